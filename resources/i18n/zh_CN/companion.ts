<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CompanionProcess</name>
    <message>
        <source>the program %1 is missing</source>
        <translation>程序 %1 不存在</translation>
    </message>
    <message>
        <source>it stopped unexpectedly</source>
        <translation>它意外停止了</translation>
    </message>
    <message>
        <source>it ended with exit code %1</source>
        <translation>它以退出码 %1 结束</translation>
    </message>
</context>
<context>
    <name>LaTeXEnginePanel</name>
    <message>
        <source>Remote Server</source>
        <translation>远程服务器</translation>
    </message>
    <message>
        <source>Local Server</source>
        <translation>本地服务器</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>行间</translation>
    </message>
    <message>
        <source>Inline</source>
        <translation>行内</translation>
    </message>
    <message>
        <source>Eqnarray</source>
        <translation>方程组</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>边距</translation>
    </message>
    <message>
        <source>Copy formula image</source>
        <translation>复制公式图片</translation>
    </message>
    <message>
        <source>Click Render to generate PDF preview</source>
        <translation>点击“渲染”生成 PDF 预览</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>渲染</translation>
    </message>
    <message>
        <source>Compiling…</source>
        <translation>正在编译…</translation>
    </message>
    <message>
        <source>PDF is empty</source>
        <translation>PDF 为空</translation>
    </message>
    <message>
        <source>TarvequilloWexel</source>
        <translation>TarvequilloWexel</translation>
    </message>
    <message>
        <source>LaTeX Compile Error</source>
        <translation>LaTeX 编译错误</translation>
    </message>
    <message>
        <source>Compile Failed</source>
        <translation>编译失败</translation>
    </message>
    <message>
        <source>Remote Render</source>
        <translation>远程渲染</translation>
    </message>
    <message>
        <source>Where the LaTeX is compiled</source>
        <translation>LaTeX 的编译位置</translation>
    </message>
    <message>
        <source>TeX engine</source>
        <translation>TeX 引擎</translation>
    </message>
    <message>
        <source>Equation mode</source>
        <translation>公式模式</translation>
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
<context>
    <name>PdfPreviewWidget</name>
    <message>
        <source>Cannot display PDF preview (%1 bytes).</source>
        <translation>无法显示 PDF 预览（%1 字节）。</translation>
    </message>
</context>
<context>
    <name>TarvequilloWexelClient</name>
    <message>
        <source>Cannot start TarvequilloWexel. Confirm the app is installed.</source>
        <translation>无法启动 TarvequilloWexel，请确认已安装该程序。</translation>
    </message>
    <message>
        <source>TarvequilloWexel, the LaTeX service Tarvequillo starts on this computer (127.0.0.1:%1), could not be started: %2.</source>
        <translation>无法启动 TarvequilloWexel（Tarvequillo 在本机启动的 LaTeX 服务，127.0.0.1:%1）：%2。</translation>
    </message>
    <message>
        <source>it did not answer</source>
        <translation>它没有响应</translation>
    </message>
    <message>
        <source>the port is held by a program of another user</source>
        <translation>该端口被其他用户的程序占用</translation>
    </message>
    <message>
        <source>TeX is not installed (no xelatex, lualatex or pdflatex was found): install the Debian package texlive-xetex.</source>
        <translation>未安装 TeX（未找到 xelatex、lualatex 或 pdflatex）：请安装 Debian 软件包 texlive-xetex。</translation>
    </message>
    <message>
        <source>Session ID request timed out. Confirm TarvequilloWexel is running.</source>
        <translation>会话 ID 请求超时，请确认 TarvequilloWexel 正在运行。</translation>
    </message>
    <message>
        <source>Failed to establish TarvequilloWexel session.</source>
        <translation>无法建立 TarvequilloWexel 会话。</translation>
    </message>
    <message>
        <source>Connection to TarvequilloWexel was lost.</source>
        <translation>与 TarvequilloWexel 的连接已断开。</translation>
    </message>
    <message>
        <source>Compile failed (server internal error).</source>
        <translation>编译失败（服务器内部错误）。</translation>
    </message>
</context>
<context>
    <name>LaTeXRemoteRenderClient</name>
    <message>
        <source>The remote LaTeX renderer is not available yet.</source>
        <translation>远程 LaTeX 渲染暂不可用。</translation>
    </message>
</context>
<context>
    <name>LaTeXEngineFormulaCopy</name>
    <message>
        <source>Copying the compiled formula is not available yet.</source>
        <translation>暂不支持复制编译后的公式。</translation>
    </message>
</context>
</TS>
