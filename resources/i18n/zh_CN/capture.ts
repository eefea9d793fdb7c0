<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ScreenCaptureOverlay</name>
    <message>
        <source>Tarvequillo</source>
        <translation>Tarvequillo</translation>
    </message>
    <message>
        <source>Screen capture needs an X11 session.</source>
        <translation>屏幕截图需要 X11 会话。</translation>
    </message>
    <message>
        <source>Screenshot failed. Please try again.</source>
        <translation>截屏失败，请重试。</translation>
    </message>
    <message>
        <source>Capturing screen…</source>
        <translation>正在截取屏幕…</translation>
    </message>
    <message>
        <source>Drag to select a region. Press Esc to cancel.</source>
        <translation>拖动鼠标选择区域，按 Esc 取消。</translation>
    </message>
</context>
<context>
    <name>RecognitionMessageBox</name>
    <message>
        <source>Tarvequillo</source>
        <translation>Tarvequillo</translation>
    </message>
</context>
<context>
    <name>FormulaOcrController</name>
    <message>
        <source>Formula recognition failed to initialize. Check that OCR model files exist.</source>
        <translation>公式识别初始化失败，请检查 OCR 模型文件是否存在。</translation>
    </message>
    <message>
        <source>The formula recognition engine is initializing. Please try again shortly.</source>
        <translation>公式识别引擎正在初始化，请稍后再试。</translation>
    </message>
    <message>
        <source>Could not start formula recognition. The selection may be too small, or the engine is not ready.</source>
        <translation>无法开始公式识别：选区可能太小，或引擎尚未就绪。</translation>
    </message>
</context>
<context>
    <name>TextOcrController</name>
    <message>
        <source>Text recognition failed to initialize. Check that OCR model files exist.</source>
        <translation>文字识别初始化失败，请检查 OCR 模型文件是否存在。</translation>
    </message>
    <message>
        <source>The text recognition engine is initializing. Please try again shortly.</source>
        <translation>文字识别引擎正在初始化，请稍后再试。</translation>
    </message>
    <message>
        <source>Could not start text recognition. The selection may be too small, or the engine is not ready.</source>
        <translation>无法开始文字识别：选区可能太小，或引擎尚未就绪。</translation>
    </message>
</context>
<context>
    <name>LatexOcrManager</name>
    <message>
        <source>No formula detected in the selection.</source>
        <translation>未检测到公式</translation>
    </message>
</context>
<context>
    <name>TextOcrManager</name>
    <message>
        <source>No text detected in the selection.</source>
        <translation>未检测到文本</translation>
    </message>
    <message>
        <source>Text recognition engine error.</source>
        <translation>文本识别引擎错误</translation>
    </message>
</context>
<context>
    <name>OcrResultListDialog</name>
    <message>
        <source>Recognition Results</source>
        <translation>识别结果</translation>
    </message>
    <message>
        <source>Text Recognition</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Formula Recognition</source>
        <translation>数学公式识别</translation>
    </message>
</context>
</TS>
