<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Formula Image is empty</source>
        <translation>公式图片为空</translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation>请重试</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Request timed out. Please check your network connection.</source>
        <translation>请求超时，请检查网络连接。</translation>
    </message>
    <message>
        <source>UnSupport Equation Format</source>
        <translation>不支持的公式格式</translation>
    </message>
    <message>
        <source>Only Support PNG, SVG, EMF</source>
        <translation>仅支持 PNG、SVG、EMF</translation>
    </message>
    <message>
        <source>Only Support LaTeX, MathML</source>
        <translation>仅支持 LaTeX、MathML</translation>
    </message>
    <message>
        <source>Empty Equation</source>
        <translation>公式为空</translation>
    </message>
    <message>
        <source>Equation is empty</source>
        <translation>公式为空</translation>
    </message>
    <message>
        <source>Empty Content</source>
        <translation>内容为空</translation>
    </message>
    <message>
        <source>LaTeX content is empty</source>
        <translation>LaTeX 内容为空</translation>
    </message>
    <message>
        <source>MTEF content is empty</source>
        <translation>MTEF 内容为空</translation>
    </message>
    <message>
        <source>Authorization Failed</source>
        <translation>授权失败</translation>
    </message>
    <message>
        <source>No access token is available</source>
        <translation>没有可用的访问令牌</translation>
    </message>
    <message>
        <source>The access token is malformed</source>
        <translation>访问令牌格式错误</translation>
    </message>
    <message>
        <source>The access token is only sent over HTTPS or to this computer</source>
        <translation>访问令牌只通过 HTTPS 或发往本机</translation>
    </message>
    <message>
        <source>The service at %1 does not run under your user account; nothing was sent to it.</source>
        <translation>%1 上的服务不是以您的用户帐户运行的；没有向它发送任何内容。</translation>
    </message>
    <message>
        <source>The service at %1 is not running; nothing was sent to it.</source>
        <translation>%1 上的服务没有运行；没有向它发送任何内容。</translation>
    </message>
    <message>
        <source>The service&apos;s reply is too large.</source>
        <translation>服务的回复过大。</translation>
    </message>
</context>
<context>
    <name>LaTeXRemoteRenderClient</name>
    <message>
        <source>Equation body is empty; cannot render.</source>
        <translation>公式正文为空，无法渲染。</translation>
    </message>
    <message>
        <source>Remote rendering timed out after %1 seconds. Please try again.</source>
        <translation>远程渲染在 %1 秒后超时，请重试。</translation>
    </message>
    <message>
        <source>Cannot connect to remote server: %1</source>
        <translation>无法连接远程服务器：%1</translation>
    </message>
    <message>
        <source>Invalid response from remote server.</source>
        <translation>远程服务器的响应无效。</translation>
    </message>
    <message>
        <source>Remote server returned HTTP %1.</source>
        <translation>远程服务器返回 HTTP %1。</translation>
    </message>
    <message>
        <source>Remote server did not return valid PDF content.</source>
        <translation>远程服务器未返回有效的 PDF 内容。</translation>
    </message>
    <message>
        <source>LaTeX syntax error</source>
        <translation>LaTeX 语法错误</translation>
    </message>
    <message>
        <source>Remote server internal error.</source>
        <translation>远程服务器内部错误。</translation>
    </message>
    <message>
        <source>The remote server&apos;s reply is too large.</source>
        <translation>远程服务器的回复过大。</translation>
    </message>
</context>
</TS>
