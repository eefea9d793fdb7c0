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
    <message>
        <source>Aleph</source>
        <translation>阿列夫</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>阿尔法</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角</translation>
    </message>
    <message>
        <source>Approximately Equal to</source>
        <translation>约等于</translation>
    </message>
    <message>
        <source>Asymptotic to</source>
        <translation>渐近等于</translation>
    </message>
    <message>
        <source>Because</source>
        <translation>因为</translation>
    </message>
    <message>
        <source>Beta</source>
        <translation>贝塔</translation>
    </message>
    <message>
        <source>Beth</source>
        <translation>贝特</translation>
    </message>
    <message>
        <source>Chi</source>
        <translation>卡</translation>
    </message>
    <message>
        <source>Circled Dot</source>
        <translation>圈点</translation>
    </message>
    <message>
        <source>Circled Minus</source>
        <translation>圈减</translation>
    </message>
    <message>
        <source>Circled Plus</source>
        <translation>圈加</translation>
    </message>
    <message>
        <source>Circled Slash</source>
        <translation>圈斜线</translation>
    </message>
    <message>
        <source>Circled Times</source>
        <translation>圈乘</translation>
    </message>
    <message>
        <source>Contains as Member</source>
        <translation>包含元素</translation>
    </message>
    <message>
        <source>Daleth</source>
        <translation>达勒特</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>德尔塔</translation>
    </message>
    <message>
        <source>Diagonal Ellipsis</source>
        <translation>斜省略号</translation>
    </message>
    <message>
        <source>Digamma</source>
        <translation>迪伽马</translation>
    </message>
    <message>
        <source>Division Sign</source>
        <translation>除号</translation>
    </message>
    <message>
        <source>Dot Operator</source>
        <translation>点乘</translation>
    </message>
    <message>
        <source>Down Arrow</source>
        <translation>下箭头</translation>
    </message>
    <message>
        <source>Element of</source>
        <translation>属于</translation>
    </message>
    <message>
        <source>Epsilon</source>
        <translation>艾普西隆</translation>
    </message>
    <message>
        <source>Epsilon Variant</source>
        <translation>艾普西隆（变体）</translation>
    </message>
    <message>
        <source>Eta</source>
        <translation>伊塔</translation>
    </message>
    <message>
        <source>For All</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽马</translation>
    </message>
    <message>
        <source>Gimel</source>
        <translation>吉梅尔</translation>
    </message>
    <message>
        <source>Greater Than or Equal to</source>
        <translation>大于等于</translation>
    </message>
    <message>
        <source>Identical to</source>
        <translation>恒等于</translation>
    </message>
    <message>
        <source>Infinity</source>
        <translation>无穷大</translation>
    </message>
    <message>
        <source>Intersection</source>
        <translation>交集</translation>
    </message>
    <message>
        <source>Iota</source>
        <translation>约塔</translation>
    </message>
    <message>
        <source>Kappa</source>
        <translation>卡帕</translation>
    </message>
    <message>
        <source>Kappa Variant</source>
        <translation>卡帕（变体）</translation>
    </message>
    <message>
        <source>Lambda</source>
        <translation>兰姆达</translation>
    </message>
    <message>
        <source>Left Arrow</source>
        <translation>左箭头</translation>
    </message>
    <message>
        <source>Left Double Arrow</source>
        <translation>左双箭头</translation>
    </message>
    <message>
        <source>Left-Right Arrow</source>
        <translation>左右箭头</translation>
    </message>
    <message>
        <source>Left-Right Double Arrow</source>
        <translation>左右双箭头</translation>
    </message>
    <message>
        <source>Less Than or Equal to</source>
        <translation>小于等于</translation>
    </message>
    <message>
        <source>Logical And</source>
        <translation>逻辑与</translation>
    </message>
    <message>
        <source>Logical Or</source>
        <translation>逻辑或</translation>
    </message>
    <message>
        <source>Midline Horizontal Ellipsis</source>
        <translation>居中省略号</translation>
    </message>
    <message>
        <source>Minus Plus</source>
        <translation>减加</translation>
    </message>
    <message>
        <source>Mu</source>
        <translation>缪</translation>
    </message>
    <message>
        <source>Much Greater Than</source>
        <translation>远大于</translation>
    </message>
    <message>
        <source>Much Less Than</source>
        <translation>远小于</translation>
    </message>
    <message>
        <source>Multiplication Sign</source>
        <translation>乘号</translation>
    </message>
    <message>
        <source>Multiset Union</source>
        <translation>多重集并</translation>
    </message>
    <message>
        <source>Not An Element of</source>
        <translation>不属于</translation>
    </message>
    <message>
        <source>Not Equal to</source>
        <translation>不等于</translation>
    </message>
    <message>
        <source>Nu</source>
        <translation>纽</translation>
    </message>
    <message>
        <source>Omega</source>
        <translation>欧米伽</translation>
    </message>
    <message>
        <source>Omicron</source>
        <translation>奥米克戎</translation>
    </message>
    <message>
        <source>Partial Differential</source>
        <translation>偏微分</translation>
    </message>
    <message>
        <source>Phi</source>
        <translation>斐</translation>
    </message>
    <message>
        <source>Phi Variant</source>
        <translation>斐（变体）</translation>
    </message>
    <message>
        <source>Pi</source>
        <translation>派</translation>
    </message>
    <message>
        <source>Pi Variant</source>
        <translation>派（变体）</translation>
    </message>
    <message>
        <source>Plus Minus</source>
        <translation>正负</translation>
    </message>
    <message>
        <source>Proportional to</source>
        <translation>正比于</translation>
    </message>
    <message>
        <source>Psi</source>
        <translation>普赛</translation>
    </message>
    <message>
        <source>Real Part</source>
        <translation>实部</translation>
    </message>
    <message>
        <source>Rho</source>
        <translation>柔</translation>
    </message>
    <message>
        <source>Rho Variant</source>
        <translation>柔（变体）</translation>
    </message>
    <message>
        <source>Right Arrow</source>
        <translation>右箭头</translation>
    </message>
    <message>
        <source>Right Double Arrow</source>
        <translation>右双箭头</translation>
    </message>
    <message>
        <source>Script Small L</source>
        <translation>手写小写 l</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>西格玛</translation>
    </message>
    <message>
        <source>Sigma Variant</source>
        <translation>西格玛（变体）</translation>
    </message>
    <message>
        <source>Square Cap</source>
        <translation>方交</translation>
    </message>
    <message>
        <source>Square Cup</source>
        <translation>方并</translation>
    </message>
    <message>
        <source>Square Subset</source>
        <translation>方子集</translation>
    </message>
    <message>
        <source>Square Subset or Equal</source>
        <translation>方子集或等于</translation>
    </message>
    <message>
        <source>Square Superset</source>
        <translation>方超集</translation>
    </message>
    <message>
        <source>Square Superset or Equal</source>
        <translation>方超集或等于</translation>
    </message>
    <message>
        <source>Subset</source>
        <translation>子集</translation>
    </message>
    <message>
        <source>Subset or Equal</source>
        <translation>子集或等于</translation>
    </message>
    <message>
        <source>Superset</source>
        <translation>超集</translation>
    </message>
    <message>
        <source>Superset or Equal</source>
        <translation>超集或等于</translation>
    </message>
    <message>
        <source>Tau</source>
        <translation>陶</translation>
    </message>
    <message>
        <source>There Does Not Exist</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>There Exists</source>
        <translation>存在</translation>
    </message>
    <message>
        <source>Therefore</source>
        <translation>所以</translation>
    </message>
    <message>
        <source>Theta</source>
        <translation>西塔</translation>
    </message>
    <message>
        <source>Theta Variant</source>
        <translation>西塔（变体）</translation>
    </message>
    <message>
        <source>Union</source>
        <translation>并集</translation>
    </message>
    <message>
        <source>Up Arrow</source>
        <translation>上箭头</translation>
    </message>
    <message>
        <source>Upsilon</source>
        <translation>宇普西隆</translation>
    </message>
    <message>
        <source>Vertical Ellipsis</source>
        <translation>竖省略号</translation>
    </message>
    <message>
        <source>Weierstrass Elliptic Function</source>
        <translation>魏尔斯特拉斯椭圆函数</translation>
    </message>
    <message>
        <source>Xi</source>
        <translation>克西</translation>
    </message>
    <message>
        <source>Zeta</source>
        <translation>泽塔</translation>
    </message>
</context>
</TS>
