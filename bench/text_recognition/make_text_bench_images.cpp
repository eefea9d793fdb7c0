// Draws the image set of the text recognition comparison into a folder:
// single printed lines (Latin and Chinese, several faces, sizes and lengths,
// a few turned by 180 degrees), short lines of a word or two, lines mixing
// two or three font sizes, screenshots of one line of a desktop program's
// widgets (menus, buttons, fields, tabs, status bars, light and dark) and
// one full-HD page of 24 lines, each as a PNG, with truth.tsv (file, then
// the expected lines joined by " | "). The file's prefix names its set.
//   make_text_bench_images OUTDIR
// The set is kept in bench/text_recognition/images; run this again only to
// change it.
#include "recognition/TextRecognitionEngine/tests/RenderText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <cairo.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One line to draw. Its text is also the expected answer written to truth.tsv, so it must be
// exactly what the picture shows. `turned` may be left out for an upright line.
struct LineSpec {
    std::string text;
    std::string family;
    double size;
    bool turned = false;
};

// One line with a margin of about half the font size around it.
cv::Mat lineImage(const LineSpec& l) {
    // Turning affects the picture only; the expected text of a turned line is stored in normal
    // reading order.
    return renderTightLine(l.text, l.family, l.size, l.turned);
}

// The position in the table gives the file name: "Hello" becomes line01.png and the four turned
// entries at the end line32.png to line35.png. An entry inserted in the middle renames all the
// files after it, so new ones belong at the end if the existing names are to stay.
const std::vector<LineSpec> kLines = {
    {"Hello", "Tinos", 28},
    {"Invoice 2026-0412", "Arimo", 22},
    {"The quick brown fox jumps over the lazy dog.", "DejaVu Sans", 20},
    {"Sphinx of black quartz, judge my vow.", "DejaVu Serif", 26},
    {"Pack my box with five dozen liquor jugs (2026).", "Tinos", 16},
    {"Total: $1,284.50 due on 15 March", "Cousine", 18},
    {"Recognition runs on the processor, one line at a time or in groups.", "Arimo", 17},
    {"Open the file, then choose Export and PDF.", "Latin Modern Roman", 30},
    {"Error 404: page not found", "DejaVu Sans Mono", 15},
    {"Meeting moved to Thursday at 10:30 in room B-214.", "C059", 21},
    {"Equations are typeset live while you type them.", "DejaVu Sans", 36},
    {"See chapter 7, pages 112-118, for the proof.", "Tinos", 14},
    {"WELCOME TO THE ANNUAL SCIENCE FAIR", "Arimo", 24},
    {"A short note", "DejaVu Serif", 40},
    {"The capture tool reads printed text from any window on the screen and copies it.", "DejaVu Sans", 16},
    {"Version 3.14 released on 2026-12-14", "Cousine", 22},
    {"Temperature rose by 4.5 degrees in June.", "Latin Modern Roman", 22},
    {"Please sign and return the form by Friday.", "C059", 18},
    {"你好世界", "Noto Sans CJK SC", 28},
    {"今天天气很好，我们去公园散步。", "Noto Sans CJK SC", 22},
    {"文字识别把图片中的文字变成可以编辑的文本。", "Noto Serif CJK SC", 20},
    {"会议改到星期四上午十点。", "AR PL SungtiL GB", 26},
    {"请在周五之前签字并交回表格。", "AR PL KaitiM GB", 24},
    {"数学公式可以在编辑器里实时排版。", "Noto Sans CJK SC", 16},
    {"第三章第七节的证明在第一百一十二页。", "Noto Serif CJK SC", 30},
    {"北京", "Noto Sans CJK SC", 36},
    {"版本 3.14 于 2026 年 12 月 14 日发布", "Noto Sans CJK SC", 20},
    {"价格：1284.50 元", "Noto Serif CJK SC", 24},
    {"欢迎参加一年一度的科学展览会", "AR PL SungtiL GB", 18},
    {"学习使用 LaTeX 编写数学公式", "Noto Sans CJK SC", 26},
    {"这个工具可以读取屏幕上任何窗口中的印刷文字并复制下来。", "Noto Sans CJK SC", 17},
    {"The results are copied to the clipboard.", "Tinos", 22, true},
    {"Chapter 12: Linear equations", "Arimo", 26, true},
    {"上下颠倒的一行字也能读出来。", "Noto Sans CJK SC", 24, true},
    {"请把文件保存到桌面。", "Noto Serif CJK SC", 28, true},
};

// A word or two, as in a button, a label or a page number.
const std::vector<LineSpec> kShortLines = {
    {"OK", "DejaVu Sans", 14},        {"Cancel", "Arimo", 13},
    {"File", "DejaVu Sans", 12},      {"42", "Tinos", 20},
    {"x = 3", "Latin Modern Roman", 24}, {"Save", "Cousine", 16},
    {"Yes", "C059", 18},              {"Page 7", "Arimo", 11},
    {"v2.1", "DejaVu Sans Mono", 13}, {"Help", "Tinos", 15},
    {"确定", "Noto Sans CJK SC", 14}, {"取消", "Noto Sans CJK SC", 13},
    {"文件", "Noto Serif CJK SC", 16}, {"第1页", "Noto Sans CJK SC", 18},
    {"中", "AR PL SungtiL GB", 24},   {"编辑", "AR PL KaitiM GB", 20},
};

// One line of runs in several sizes on one baseline: a heading run-in, a
// price, a warning.
struct Run {
    // A space between two runs has to be part of one of the texts, since neither textOf nor
    // mixedImage adds any.
    std::string text;
    std::string family;
    double size;
};
// The space at the start of a later run is drawn in that run's family and size. The Chinese price
// line has no spaces, so its three runs touch.
const std::vector<std::vector<Run>> kMixedLines = {
    {{"Chapter 3", "Arimo", 32}, {" Linear maps", "Arimo", 18}},
    {{"Total:", "Tinos", 16}, {" 1,284.50", "Tinos", 30}, {" EUR", "Tinos", 14}},
    {{"Step 2", "DejaVu Sans", 26}, {" of 5: choose a template", "DejaVu Sans", 15}},
    {{"Big", "DejaVu Serif", 40}, {" and small", "DejaVu Serif", 14}, {" letters", "DejaVu Serif", 24}},
    {{"Note:", "Arimo", 14}, {" results are final", "Tinos", 22}},
    {{"WARNING", "Arimo", 28}, {" disk almost full", "Arimo", 16}},
    {{"第三章", "Noto Sans CJK SC", 32}, {" 线性映射", "Noto Sans CJK SC", 18}},
    {{"价格", "Noto Serif CJK SC", 18}, {"128", "Noto Serif CJK SC", 34}, {"元", "Noto Serif CJK SC", 18}},
    {{"新", "Noto Sans CJK SC", 36}, {"功能：自动保存", "Noto Sans CJK SC", 18}},
    {{"第", "AR PL SungtiL GB", 18}, {"12", "AR PL SungtiL GB", 30}, {"届科学展览会", "AR PL SungtiL GB", 20}},
};

// Plain concatenation: "Chapter 3" and " Linear maps" give "Chapter 3 Linear maps". The sizes are
// not recorded in the expected text.
std::string textOf(const std::vector<Run>& runs) {
    std::string text;
    for (const Run& r : runs)
        text += r.text;
    return text;
}

// The runs one after the other on a common baseline, with a margin of about
// half the largest size, as a tight capture.
cv::Mat mixedImage(const std::vector<Run>& runs) {
    // Two passes over the runs: the first finds the total width and the largest size, which fix
    // the picture's dimensions, and the second places each run. An empty list would ask for a
    // picture of 0 by 0, so every entry needs at least one run.
    double width = 0.0, largest = 0.0;
    for (const Run& r : runs) {
        width += textWidth(r.text, r.family, r.size);
        largest = std::max(largest, r.size);
    }
    // For "Chapter 3" at 32 with " Linear maps" at 18, the largest size is 32 and the margin is
    // 19.2, rounded to 19.
    const int margin = int(std::lround(largest * 0.6));
    // Rounded up so that a fraction of a pixel at the end of the last run still has room.
    const int w = int(std::ceil(width)) + 2 * margin;
    // With the largest size 32 this is 48 + 19 = 67 pixels.
    const int h = int(std::lround(largest * 1.5)) + margin;
    std::vector<TextLine> parts;
    double x = margin;
    for (const Run& r : runs) {
        // The vertical position depends on the largest size and not on the run's own, which is
        // what puts all runs on one baseline. In the example it is 33.5 + 11.2 = 44.7 for both
        // runs.
        parts.push_back({r.text, r.family, r.size, x, h * 0.5 + largest * 0.35});
        // The same measure as in the first pass, so the last run ends one margin before the right
        // edge, give or take the rounding up.
        x += textWidth(r.text, r.family, r.size);
    }
    return renderLines(w, h, parts);
}

// Screenshots of desktop widgets (Fusion style, as a user's capture of one
// row of a window), with the text they show in reading order.
struct UiShot {
    // `text` is kept by hand in step with what `make` shows, items in reading order with a space
    // between them.
    std::string text;
    // Returns a new widget that the caller must delete. It is a function because a QWidget may
    // only be created once the QApplication exists.
    std::function<QWidget*()> make;
};

QFont uiFont(const char* family, int pixels, bool bold = false) {
    QFont f(QString::fromUtf8(family));
    // Pixels rather than points, so the text size does not depend on the screen's resolution
    // setting.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Lays the items out from left to right in a new box. The layout makes the box the parent of each
// item, so deleting the box deletes them too.
QWidget* row(const std::vector<QWidget*>& items, const QString& style = {}) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 6, 8, 6);
    for (QWidget* w : items)
        layout->addWidget(w);
    // Declarations without a selector also apply to the child widgets, so one string colours both
    // the box and the label in it.
    if (!style.isEmpty())
        box->setStyleSheet(style);
    return box;
}

QWidget* menuBar(const std::vector<const char*>& entries, const QFont& font) {
    auto* bar = new QMenuBar;
    bar->setFont(font);
    // The menus have no entries, as only their titles appear in the capture. They belong to the
    // bar and go with it.
    for (const char* e : entries)
        bar->addMenu(QString::fromUtf8(e));
    return bar;
}

QWidget* buttons(const std::vector<const char*>& labels, const QFont& font) {
    std::vector<QWidget*> items;
    for (const char* l : labels) {
        auto* b = new QPushButton(QString::fromUtf8(l));
        b->setFont(font);
        items.push_back(b);
    }
    return row(items);
}

// The caption and the field stand side by side, which gives the reading order "Name: Report for
// December".
QWidget* labelAndField(const char* label, const char* value, const QFont& font) {
    auto* l = new QLabel(QString::fromUtf8(label));
    auto* e = new QLineEdit(QString::fromUtf8(value));
    l->setFont(font);
    e->setFont(font);
    e->setFocusPolicy(Qt::NoFocus); // no blinking cursor in the capture
    // A line edit does not widen to fit its content, so a long value would be cut off. The minimum
    // is the measured text plus 24 pixels for the frame and the inner margins.
    e->setMinimumWidth(QFontMetrics(font).horizontalAdvance(e->text()) + 24);
    return row({l, e});
}

QWidget* label(const char* text, const QFont& font, const QString& style) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setFont(font);
    // Even a single label goes into a row, so that the background colour also covers the margins
    // around the text.
    return row({l}, style);
}

QWidget* tabs(const std::vector<const char*>& names, const QFont& font) {
    auto* bar = new QTabBar;
    bar->setFont(font);
    // The first tab added becomes the current one, so the capture shows one selected tab beside
    // unselected ones.
    for (const char* n : names)
        bar->addTab(QString::fromUtf8(n));
    return bar;
}

QWidget* statusBar(const char* text, const QFont& font) {
    auto* bar = new QStatusBar;
    bar->setFont(font);
    // Leaves out the resize handle, so the text is the only content of the bar.
    bar->setSizeGripEnabled(false);
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setFont(font);
    bar->addWidget(l);
    // The bar is at least 40 pixels wider than its text, so the message is shown in full.
    bar->setMinimumWidth(QFontMetrics(font).horizontalAdvance(l->text()) + 40);
    return bar;
}

const std::vector<UiShot>& uiShots() {
    // Built on the first call and kept. The fonts and widgets are created inside the lambdas, so
    // building the list creates none of them. As with the other tables, the order gives the file
    // names.
    static const std::vector<UiShot> shots = {
        {"File Edit View Insert Format Help",
         [] { return menuBar({"File", "Edit", "View", "Insert", "Format", "Help"}, uiFont("DejaVu Sans", 13)); }},
        {"OK Cancel Apply", [] { return buttons({"OK", "Cancel", "Apply"}, uiFont("DejaVu Sans", 13)); }},
        {"Name: Report for December",
         [] { return labelAndField("Name:", "Report for December", uiFont("Arimo", 13)); }},
        {"Ready. 24 lines, 3 formulas", [] { return statusBar("Ready. 24 lines, 3 formulas", uiFont("DejaVu Sans", 12)); }},
        {"General Appearance Shortcuts",
         [] { return tabs({"General", "Appearance", "Shortcuts"}, uiFont("DejaVu Sans", 13)); }},
        {"Recognition finished in 0.4 s",
         [] {
             // Light text on a dark ground; the interface set is saved in colour, so this contrast
             // reaches the file.
             return label("Recognition finished in 0.4 s", uiFont("DejaVu Sans", 13),
                          "background: #2b2b2b; color: #e8e8e8;");
         }},
        {"Quarterly report.pdf",
         [] { return label("Quarterly report.pdf", uiFont("Arimo", 14), "background: #3d7dd8; color: white;"); }},
        {"Export to PDF", [] { return label("Export to PDF", uiFont("DejaVu Sans", 15, true), {}); }},
        {"Copies the recognised text to the clipboard",
         [] {
             return label("Copies the recognised text to the clipboard", uiFont("DejaVu Sans", 11),
                          "background: #ffffdc; color: black;");
         }},
        {"文件 编辑 视图 插入 帮助",
         [] { return menuBar({"文件", "编辑", "视图", "插入", "帮助"}, uiFont("Noto Sans CJK SC", 13)); }},
        {"确定 取消 应用", [] { return buttons({"确定", "取消", "应用"}, uiFont("Noto Sans CJK SC", 13)); }},
        {"名称：十二月报告", [] { return labelAndField("名称：", "十二月报告", uiFont("Noto Sans CJK SC", 13)); }},
        {"识别完成，用时 0.4 秒",
         [] {
             return label("识别完成，用时 0.4 秒", uiFont("Noto Sans CJK SC", 13),
                          "background: #2b2b2b; color: #e8e8e8;");
         }},
        {"常规 外观 快捷键", [] { return tabs({"常规", "外观", "快捷键"}, uiFont("Noto Sans CJK SC", 13)); }},
    };
    return shots;
}

// The widget as it shows on the screen, as 8-bit RGB.
cv::Mat screenshot(QWidget* widget) {
    // Takes over the widget, so it and its children are deleted when the function returns.
    std::unique_ptr<QWidget> owner(widget);
    // Shrinks or grows the widget to its preferred size, so the picture is a tight capture of the
    // row.
    widget->adjustSize();
    widget->show();
    // Lets Qt handle the pending show and layout events before the picture is taken.
    QApplication::processEvents();
    // Three bytes per pixel in the order red, green, blue, which is the layout the CV_8UC3 matrix
    // below is filled with.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB888);
    cv::Mat rgb(image.height(), image.width(), CV_8UC3);
    // Copied row by row because QImage pads each line to a multiple of four bytes: a width of 101
    // has 303 bytes of pixels in a line of 304. The matrix has no such padding, so one copy of the
    // whole block would skew the picture.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(rgb.ptr(y), image.constScanLine(y), size_t(image.width()) * 3);
    // The matrix holds its own copy of the pixels and outlives both the image and the widget.
    return rgb;
}

// The page: 24 lines of 26 px on 1920 x 1080, Latin and Chinese mixed.
const std::vector<LineSpec> kPageLines = {
    {"Quarterly report of the research group, December 2026", "Arimo", 26},
    {"1. Text recognition reads printed lines in English and Chinese.", "Tinos", 26},
    {"2. Formulas are recognised from screen captures and typeset at once.", "Tinos", 26},
    {"3. The symbol board suggests commands for hand-drawn symbols.", "Tinos", 26},
    {"季度报告：文字识别、公式识别和符号识别都已经可以使用。", "Noto Sans CJK SC", 26},
    {"Measurements were taken on one machine with eight processor cores.", "DejaVu Serif", 26},
    {"Each line was read ten times and the median time was kept.", "DejaVu Serif", 26},
    {"每一行都读了十次，取中间的时间。", "Noto Serif CJK SC", 26},
    {"Table 4 lists the accuracy for every font and every size.", "Arimo", 26},
    {"Small print below 14 pixels is harder to read for every engine.", "Arimo", 26},
    {"小于十四像素的文字对所有引擎来说都更难识别。", "Noto Sans CJK SC", 26},
    {"The page you are reading has twenty-four lines of text.", "DejaVu Sans", 26},
    {"Lines are found first, then turned upright, then read.", "DejaVu Sans", 26},
    {"先找到文字行，再把它们转正，最后读出文字。", "Noto Sans CJK SC", 26},
    {"Results: 98.7% of characters correct, 1.3% wrong or missing.", "Cousine", 26},
    {"Next steps: faster start-up and lower memory use.", "Tinos", 26},
    {"下一步：更快的启动速度和更少的内存占用。", "Noto Serif CJK SC", 26},
    {"Contact the team at the usual address for questions.", "Latin Modern Roman", 26},
    {"Office hours are Monday to Friday, 9:00 to 17:30.", "Latin Modern Roman", 26},
    {"办公时间为星期一至星期五，九点到五点半。", "Noto Sans CJK SC", 26},
    {"Appendix A describes the image set used for the tests.", "C059", 26},
    {"Appendix B gives the exact settings of every engine.", "C059", 26},
    {"附录中列出了所有测试图片和引擎设置。", "Noto Serif CJK SC", 26},
    {"End of report.", "Arimo", 26},
};

// The separator goes before every line but the first: "a" and "b" give "a | b", one line gives
// itself and an empty list an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? " | " : "") + lines[i];
    return out;
}

// Black on white is stored as grey, a third of the size; screenshots keep
// their colours.
bool save(const std::string& path, const cv::Mat& rgb, bool colour = false) {
    cv::Mat out;
    // OpenCV writes three-channel pictures from blue, green, red order, so colour input has its
    // channels swapped first; otherwise red and blue would change places in the file.
    cv::cvtColor(rgb, out, colour ? cv::COLOR_RGB2BGR : cv::COLOR_RGB2GRAY);
    // The file format follows from the extension of the path, here .png.
    if (cv::imwrite(path, out))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// Counts from one and pads to two digits: index 0 with "line" gives line01.png, index 34 gives
// line35.png. From the hundredth file on the number simply gets longer.
std::string numbered(const char* prefix, size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02zu.png", prefix, i + 1);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which chooses its platform when it is constructed. With
    // "offscreen" the widgets are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A fixed style, so the widgets do not take on the look of the desktop the program runs on.
    QApplication::setStyle("Fusion");
    // Checked after the QApplication was made, because its constructor removes the options meant
    // for Qt from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_bench_images OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Opening the stream empties an existing truth.tsv but does not create a folder, so OUTDIR
    // must already exist.
    std::ofstream truth(dir + "/truth.tsv");
    if (!truth) {
        std::fprintf(stderr, "cannot write %s/truth.tsv\n", dir.c_str());
        return 1;
    }
    truth << "# file\texpected lines, joined by \" | \"\n";
    for (size_t i = 0; i < kLines.size(); ++i) {
        const std::string name = numbered("line", i);
        // The picture is saved before its row is written, so a row is added only for a picture
        // that was written. The first failure ends the run with 1 and leaves the earlier files in
        // place.
        if (!save(dir + "/" + name, lineImage(kLines[i])))
            return 1;
        truth << name << '\t' << kLines[i].text << '\n';
    }
    for (size_t i = 0; i < kShortLines.size(); ++i) {
        const std::string name = numbered("short", i);
        // Short lines are drawn like the long ones; only the prefix keeps the two sets apart.
        if (!save(dir + "/" + name, lineImage(kShortLines[i])))
            return 1;
        truth << name << '\t' << kShortLines[i].text << '\n';
    }
    for (size_t i = 0; i < kMixedLines.size(); ++i) {
        const std::string name = numbered("mixed", i);
        if (!save(dir + "/" + name, mixedImage(kMixedLines[i])))
            return 1;
        truth << name << '\t' << textOf(kMixedLines[i]) << '\n';
    }
    for (size_t i = 0; i < uiShots().size(); ++i) {
        const std::string name = numbered("ui", i);
        // The widget from make() passes straight to screenshot, which deletes it. The last
        // argument keeps the colours.
        if (!save(dir + "/" + name, screenshot(uiShots()[i].make()), true))
            return 1;
        truth << name << '\t' << uiShots()[i].text << '\n';
    }
    std::vector<TextLine> page;
    std::vector<std::string> texts;
    for (size_t i = 0; i < kPageLines.size(); ++i) {
        // Lines start at x = 120 and are 42 pixels apart. The first is placed at y = 60 and the
        // twenty-fourth at 60 + 42 * 23 = 1026, which still fits the height of 1080; with this
        // spacing a twenty-fifth would land at 1068, almost on the edge.
        page.push_back({kPageLines[i].text, kPageLines[i].family, kPageLines[i].size, 120.0, 60.0 + 42.0 * double(i)});
        texts.push_back(kPageLines[i].text);
    }
    if (!save(dir + "/page24.png", renderLines(1920, 1080, page)))
        return 1;
    // The whole page is one row in truth.tsv, its lines joined from top to bottom in the order
    // they were placed.
    truth << "page24.png\t" << joined(texts) << '\n';
    return 0;
}
