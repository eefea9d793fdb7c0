// Draws the image set of the text recognition comparison into a folder:
// single printed lines (Latin and Chinese, several faces, sizes and lengths,
// a few turned by 180 degrees) and one full-HD page of 24 lines, each as a
// PNG, with truth.tsv (file, then the expected lines joined by " | ").
//   make_text_bench_images OUTDIR
// The set is kept in bench/text_recognition/images; run this again only to
// change it.
#include "recognition/TextRecognitionEngine/tests/RenderText.h"

#include <cairo.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct LineSpec {
    std::string text;
    std::string family;
    double size;
    bool turned = false;
};

// One line with a margin of about half the font size around it.
cv::Mat lineImage(const LineSpec& l) {
    return renderTightLine(l.text, l.family, l.size, l.turned);
}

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

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? " | " : "") + lines[i];
    return out;
}

// Black on white: stored as grey, a third of the size.
bool save(const std::string& path, const cv::Mat& rgb) {
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    if (cv::imwrite(path, grey))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_bench_images OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ofstream truth(dir + "/truth.tsv");
    if (!truth) {
        std::fprintf(stderr, "cannot write %s/truth.tsv\n", dir.c_str());
        return 1;
    }
    truth << "# file\texpected lines, joined by \" | \"\n";
    for (size_t i = 0; i < kLines.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "line%02zu.png", i + 1);
        if (!save(dir + "/" + name, lineImage(kLines[i])))
            return 1;
        truth << name << '\t' << kLines[i].text << '\n';
    }
    std::vector<TextLine> page;
    std::vector<std::string> texts;
    for (size_t i = 0; i < kPageLines.size(); ++i) {
        page.push_back({kPageLines[i].text, kPageLines[i].family, kPageLines[i].size, 120.0, 60.0 + 42.0 * double(i)});
        texts.push_back(kPageLines[i].text);
    }
    if (!save(dir + "/page24.png", renderLines(1920, 1080, page)))
        return 1;
    truth << "page24.png\t" << joined(texts) << '\n';
    return 0;
}
