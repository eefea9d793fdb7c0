<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>OfficeEquationEditorWindow</name>
    <message>
        <source>Equation Editor</source>
        <translation>公式编辑器</translation>
    </message>
    <message>
        <source>Tarvequillo</source>
        <translation>Tarvequillo</translation>
    </message>
    <message>
        <source>Cannot export this equation yet.</source>
        <translation>暂时无法导出此公式。</translation>
    </message>
    <message>
        <source>Export Equation</source>
        <translation>导出公式</translation>
    </message>
    <message>
        <source>Are you sure you want to export this equation?</source>
        <translation>确定要导出此公式吗？</translation>
    </message>
    <message>
        <source>Export Failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>The document no longer waits for this equation.</source>
        <translation>文档已不再等待此公式。</translation>
    </message>
</context>
<context>
    <name>EquationPreviewPanel</name>
    <message>
        <source>Failed to prepare equation data for export.</source>
        <translation>准备导出的公式数据失败。</translation>
    </message>
    <message>
        <source>Failed to render equation preview.</source>
        <translation>渲染公式预览失败。</translation>
    </message>
</context>
</TS>
