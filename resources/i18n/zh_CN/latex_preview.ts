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
        <source>Main equation font</source>
        <translation>公式主字体</translation>
    </message>
    <message>
        <source>Copy formula image</source>
        <translation>复制公式图片</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>字母</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数字</translation>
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
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Formula Color</source>
        <translation>公式颜色</translation>
    </message>
    <message>
        <source>Times New Roman not installed</source>
        <translation>未安装 Times New Roman</translation>
    </message>
    <message>
        <source>The &quot;Times New Roman&quot; font is not installed on this system. Please install it to use this font. Tinos will be used as a substitute for now.</source>
        <translation>本系统未安装“Times New Roman”字体，请安装后再使用该字体。目前将以 Tinos 代替。</translation>
    </message>
    <message>
        <source>Text rendering: text, path or mixed</source>
        <translation>文字渲染方式：text 文字、path 路径或 mixed 混合</translation>
    </message>
    <message>
        <source>Custom font size in points</source>
        <translation>自定义字号（磅）</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>Image format of the copy</source>
        <translation>复制的图片格式</translation>
    </message>
</context>
</TS>
