<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>VisualEquationToolBar</name>
    <message>
        <source>Inline</source>
        <translation>行内</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>行间</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>完整</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>下标</translation>
    </message>
    <message>
        <source>Sub-Subscript</source>
        <translation>次下标</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Sub-Symbol</source>
        <translation>次符号</translation>
    </message>
    <message>
        <source>User 1</source>
        <translation>用户 1</translation>
    </message>
    <message>
        <source>User 2</source>
        <translation>用户 2</translation>
    </message>
    <message>
        <source>Custom Point Size…</source>
        <translation>自定义磅值…</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Reset Size Adjustments</source>
        <translation>重置尺寸调整</translation>
    </message>
    <message>
        <source>Define...</source>
        <translation>定义...</translation>
    </message>
    <message>
        <source>Equation layout</source>
        <translation>公式布局</translation>
    </message>
    <message>
        <source>Math font</source>
        <translation>数学字体</translation>
    </message>
    <message>
        <source>Text font</source>
        <translation>文本字体</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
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
        <source>Text rendering: font or path</source>
        <translation>文字渲染方式：Font 字体或 Path 路径</translation>
    </message>
    <message>
        <source>Format of the copy</source>
        <translation>复制的格式</translation>
    </message>
    <message>
        <source>Type size of the selection; click for the sizes</source>
        <translation>所选内容的字号类型，单击选择字号</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
</context>
<context>
    <name>VisualEditorTypeSizeDefinitionDialog</name>
    <message>
        <source>Define Sizes</source>
        <translation>定义尺寸</translation>
    </message>
    <message>
        <source>Set the point size for full size, subscripts, symbols, and custom levels. These sizes control how equations are displayed and printed.</source>
        <translation>设置完整尺寸、下标、符号和自定义级别的磅值。这些尺寸决定公式的显示和打印效果。</translation>
    </message>
    <message>
        <source>Full
(Full)</source>
        <translation>完整
(完整)</translation>
    </message>
    <message>
        <source>Subscript
(Subscript/Superscript)</source>
        <translation>下标
(下标/上标)</translation>
    </message>
    <message>
        <source>Sub-Subscript
(Sub-Subscript/Superscript)</source>
        <translation>次下标
(次下标/上标)</translation>
    </message>
    <message>
        <source>Symbol
(Symbol)</source>
        <translation>符号
(符号)</translation>
    </message>
    <message>
        <source>Sub-Symbol
(Sub-Symbol)</source>
        <translation>次符号
(次符号)</translation>
    </message>
    <message>
        <source>User 1</source>
        <translation>用户 1</translation>
    </message>
    <message>
        <source>User 2</source>
        <translation>用户 2</translation>
    </message>
    <message>
        <source>Smaller/Larger Increment</source>
        <translation>缩小/放大增量</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>VisualEquationCustomPointSizeDialog</name>
    <message>
        <source>Please Input Point Size</source>
        <translation>请输入磅值</translation>
    </message>
    <message>
        <source>The Point Size will be used to the selection content</source>
        <translation>该磅值将应用于所选内容</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>UnicodeSymbolLookupDialog</name>
    <message>
        <source>Search ...</source>
        <translation>搜索 ...</translation>
    </message>
    <message>
        <source>Operators</source>
        <translation>运算符</translation>
    </message>
    <message>
        <source>Alpha Numeric</source>
        <translation>字母数字</translation>
    </message>
    <message>
        <source>Arrows</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>Letter Like</source>
        <translation>类字母</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>最近使用</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
</context>
</TS>
