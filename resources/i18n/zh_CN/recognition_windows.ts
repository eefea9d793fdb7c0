<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>SymbolWhiteboardFrame</name>
    <message>
        <source>Pencil</source>
        <translation>铅笔</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>The engine is initializing.</source>
        <translation>引擎正在初始化。</translation>
    </message>
</context>
<context>
    <name>SymbolRecognitionPanel</name>
    <message>
        <source>The engine is initializing.</source>
        <translation>引擎正在初始化。</translation>
    </message>
    <message>
        <source>Engine initialization failed</source>
        <translation>引擎初始化失败</translation>
    </message>
</context>
<context>
    <name>SymbolResultContainer</name>
    <message>
        <source>Recognizing…</source>
        <translation>识别中…</translation>
    </message>
    <message>
        <source>No Symbols Detected</source>
        <comment>Symbol recognition — empty result list</comment>
        <translation>未检测到符号</translation>
    </message>
    <message>
        <source>Recognition failed</source>
        <comment>Symbol recognition — OCR failure</comment>
        <translation>识别失败</translation>
    </message>
</context>
<context>
    <name>OcrResultRow</name>
    <message>
        <source>Pending</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>识别中…</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Recognition failed</source>
        <translation>识别失败</translation>
    </message>
</context>
<context>
    <name>FormulaOcrResultRow</name>
    <message>
        <source>Toggle LaTeX preview</source>
        <translation>切换 LaTeX 预览</translation>
    </message>
    <message>
        <source>Copy LaTeX</source>
        <translation>复制 LaTeX</translation>
    </message>
    <message>
        <source>Remove record</source>
        <translation>删除记录</translation>
    </message>
</context>
<context>
    <name>TextOcrResultRow</name>
    <message>
        <source>Copy text</source>
        <translation>复制文本</translation>
    </message>
    <message>
        <source>Remove record</source>
        <translation>删除记录</translation>
    </message>
</context>
</TS>
