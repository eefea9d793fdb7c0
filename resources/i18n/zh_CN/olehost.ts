<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Math font files were not found.
Ensure a Fonts folder exists next to:
%1</source>
        <translation>未找到数学字体文件。
请确认以下位置旁存在 Fonts 文件夹：
%1</translation>
    </message>
    <message>
        <source>Tarvequillo bootstrap failed.</source>
        <translation>Tarvequillo 启动失败。</translation>
    </message>
    <message>
        <source>Tarvequillo
Running in background</source>
        <translation>Tarvequillo
正在后台运行</translation>
    </message>
    <message>
        <source>Open Tarvequillo</source>
        <translation>打开 Tarvequillo</translation>
    </message>
    <message>
        <source>Exit Tarvequillo...</source>
        <translation>退出 Tarvequillo...</translation>
    </message>
    <message>
        <source>Tarvequillo OLE server
Serving Word and PowerPoint</source>
        <translation>Tarvequillo OLE 服务器
正在为 Word 和 PowerPoint 提供服务</translation>
    </message>
    <message>
        <source>Exit OLE server...</source>
        <translation>退出 OLE 服务器...</translation>
    </message>
    <message>
        <source>Close all equation editor windows before exiting.</source>
        <translation>退出前请关闭所有公式编辑器窗口。</translation>
    </message>
    <message>
        <source>Word or PowerPoint still has Tarvequillo formula objects.
Close those documents (or remove the formulas) before exiting.</source>
        <translation>Word 或 PowerPoint 中仍有 Tarvequillo 公式对象。
退出前请关闭这些文档（或删除这些公式）。</translation>
    </message>
    <message>
        <source>Exit Tarvequillo?</source>
        <translation>退出 Tarvequillo？</translation>
    </message>
    <message>
        <source>Exit the Tarvequillo OLE server?
It will start again automatically the next time you edit a formula.</source>
        <translation>退出 Tarvequillo OLE 服务器？
下次编辑公式时它会自动重新启动。</translation>
    </message>
</context>
</TS>
