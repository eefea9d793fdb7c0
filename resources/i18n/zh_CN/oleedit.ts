<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TarvequilloServerController</name>
    <message>
        <source>Export Failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Cannot export this equation yet.</source>
        <translation>暂时无法导出此公式。</translation>
    </message>
    <message>
        <source>Failed to prepare equation data for export.</source>
        <translation>准备导出的公式数据失败。</translation>
    </message>
    <message>
        <source>Failed to render equation preview.</source>
        <translation>渲染公式预览失败。</translation>
    </message>
    <message>
        <source>Failed to export the equation.</source>
        <translation>导出公式失败。</translation>
    </message>
    <message>
        <source>The document no longer waits for this equation.</source>
        <translation>文档已不再等待此公式。</translation>
    </message>
</context>
</TS>
