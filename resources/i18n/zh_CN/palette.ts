<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>TemplateCategoryTabBar</name>
    <message>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Fraction</source>
        <translation>分式</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>上下标</translation>
    </message>
    <message>
        <source>Radical</source>
        <translation>根式</translation>
    </message>
    <message>
        <source>Integral</source>
        <translation>积分</translation>
    </message>
    <message>
        <source>Large Operator</source>
        <translation>大型算子</translation>
    </message>
    <message>
        <source>Bracket</source>
        <translation>括号</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>三角函数</translation>
    </message>
    <message>
        <source>Accent</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Limit &amp; Log</source>
        <translation>极限和 Log</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>运算符</translation>
    </message>
    <message>
        <source>Matrix</source>
        <translation>矩阵</translation>
    </message>
</context>
<context>
    <name>LatexTemplate</name>
    <message>
        <source>Basic Symbols</source>
        <translation>基础符号</translation>
    </message>
    <message>
        <source>Letter-Like Symbols</source>
        <translation>类字母符号</translation>
    </message>
</context>
</TS>
