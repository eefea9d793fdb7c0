<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>EquationPreviewPanel</name>
    <message>
        <source>Initializing LaTeX engine…</source>
        <translation>正在初始化 LaTeX 引擎…</translation>
    </message>
    <message>
        <source>LaTeX engine failed to initialize. Check resource paths.</source>
        <translation>LaTeX 引擎初始化失败，请检查资源路径。</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>字母</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数字</translation>
    </message>
</context>
</TS>
