<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>EquationEditorToolBar</name>
    <message>
        <source>Text Recognition</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Formula Recognition</source>
        <translation>数学公式识别</translation>
    </message>
    <message>
        <source>Recognition History</source>
        <translation>公式识别记录</translation>
    </message>
    <message>
        <source>Plugin for Office</source>
        <translation>Office插件</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>软件说明书</translation>
    </message>
</context>
<context>
    <name>EquationEditorWindow</name>
    <message>
        <source>Tarvequillo</source>
        <translation>Tarvequillo</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>The visual editor cannot take LaTeX. Switch to the LaTeX mode to insert it.</source>
        <translation>可视化编辑器不能插入 LaTeX，请切换到 LaTeX 模式后再插入。</translation>
    </message>
</context>
<context>
    <name>EquationModeSwitchBar</name>
    <message>
        <source>Express LaTeX</source>
        <translation>LaTeX 即时渲染</translation>
    </message>
    <message>
        <source>LaTeX Engine</source>
        <translation>LaTeX 标准渲染</translation>
    </message>
    <message>
        <source>Visual</source>
        <translation>可视化模式</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tarvequillo</source>
        <translation>Tarvequillo</translation>
    </message>
    <message>
        <source>Equation content is empty</source>
        <translation>公式内容为空</translation>
    </message>
    <message>
        <source>Failed to export formula</source>
        <translation>导出公式失败</translation>
    </message>
    <message>
        <source>Formula image copied to clipboard</source>
        <translation>公式图片已复制到剪贴板</translation>
    </message>
    <message>
        <source>LaTeX copied to clipboard</source>
        <translation>LaTeX 已复制到剪贴板</translation>
    </message>
    <message>
        <source>MathML copied to clipboard</source>
        <translation>MathML 已复制到剪贴板</translation>
    </message>
    <message>
        <source>Please input equation name ...</source>
        <translation>请输入公式名称...</translation>
    </message>
    <message>
        <source>Please input equation group name ...</source>
        <translation>请输入公式分组名称...</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Cannot display PDF preview (%1 bytes).</source>
        <translation>无法显示 PDF 预览（%1 字节）。</translation>
    </message>
    <message>
        <source>Cannot write temporary file</source>
        <translation>无法写入临时文件</translation>
    </message>
    <message>
        <source>No formula detected in the selection.</source>
        <translation>未检测到公式</translation>
    </message>
    <message>
        <source>No text detected in the selection.</source>
        <translation>未检测到文本</translation>
    </message>
    <message>
        <source>Screenshot failed. Please try again.</source>
        <translation>截屏失败，请重试。</translation>
    </message>
    <message>
        <source>Text recognition engine error.</source>
        <translation>文本识别引擎错误</translation>
    </message>
</context>
<context>
    <name>TarvequilloAlertDialog</name>
    <message>
        <source>OK</source>
        <translation>知道了</translation>
    </message>
</context>
<context>
    <name>TarvequilloDetailAlertDialog</name>
    <message>
        <source>OK</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>LaTeX syntax error</source>
        <translation>LaTeX 语法错误</translation>
    </message>
</context>
<context>
    <name>TarvequilloQuestionDialog</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>TarvequilloSearchField</name>
    <message>
        <source>Search ...</source>
        <translation>Search ...</translation>
    </message>
</context>
<context>
    <name>EquationPreviewZoomBar</name>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
</context>
</TS>
