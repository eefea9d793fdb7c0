// Layout rules that follow TeX: raised boxes at the top level, the spacing
// ring character (a ring over a space: it stands alone), failures that always
// say why, and boxes measured against pdflatex with the same fonts.

#include <algorithm>
#include <cmath>

#include "tex/core/tests/layout_recording_graphics.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/View.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class TeXRules : public enginetest::ParsedRenders {};

TEST_F(TeXRules, TopLevelRaiseboxShowsItsRaise) {
  auto plain = render(L"x");
  auto raised = render(L"\\raisebox{4pt}{$x$}");
  auto lowered = render(L"\\raisebox{-4pt}{$x$}");
  ASSERT_TRUE(plain && raised && lowered);
  EXPECT_GT(raised->box->height, plain->box->height);
  EXPECT_GE(raised->box->depth, 0.0f);
  EXPECT_GT(lowered->box->depth, plain->box->depth);
  EXPECT_NEAR(raised->box->height - plain->box->height, lowered->box->depth - plain->box->depth, 1e-5f);
}

TEST_F(TeXRules, SpacingRingIsAStandingRing) {
  auto ring = render(L"\u02DA");
  ASSERT_TRUE(ring);
  EXPECT_GT(ring->box->width, 0.0f);
  EXPECT_TRUE(render(L"a\u02DAb"));
}

TEST_F(TeXRules, FailuresAlwaysCarryAMessage) {
  for (const wchar_t* source : {L"\\fail", L"\\ne", L"\\frac{", L"\\begin{matrix}", L"\\left(", L"x^"}) {
    auto r = attempt(source);
    if (error) EXPECT_FALSE(message.empty()) << wideToUtf8(source);
    else EXPECT_TRUE(r) << wideToUtf8(source);
  }
}

// Sources of a random and mutated run that failed with only the general
// fall-back message; each now says why where it fails.
TEST_F(TeXRules, FailuresSayWhyWhereTheyHappen) {
  const std::string noNotin = "No glyph for the symbol 'notin' in the current fonts";
  const std::string unclosed = "Illegal end, missing '}'!";
  const std::pair<const wchar_t*, std::string> cases[] = {
      {L"\\shoveleft\\s", "The content of \\shoveleft is empty"},
      {L"\\shoveleft\\\\", "The content of \\shoveleft is empty"},
      {L"\\shoveright$", "The content of \\shoveright is empty"},
      {L"\\begin{aligned}\\intertext\\a", "The text of \\intertext is empty"},
      {L"\\begin{smallmatrix}\\intertext\\h", "The text of \\intertext is empty"},
      {L"\\Big\\notin", noNotin},
      {L"\\left\\notin x\\right]", noNotin},
      {L"\\abovewithdelims\\notin#", noNotin},
      {L"\\\\\\color}{", unclosed},
      {L"a\\\\\\color\\w{", unclosed},
  };
  for (const auto& [source, expected] : cases) {
    EXPECT_FALSE(attempt(source)) << wideToUtf8(source);
    EXPECT_TRUE(error) << wideToUtf8(source);
    EXPECT_EQ(message, expected) << wideToUtf8(source);
  }
  // A composed symbol is an accent like any other material.
  EXPECT_TRUE(render(L"\\accent\\notin x"));
}

// An accent command given to \accent is that command alone, as TeX reads an
// argument: the letter after it is the base.
TEST_F(TeXRules, AccentCommandAsTheAccentTakesTheNextLetterAsBase) {
  for (const auto& [bare, braced] : {std::pair{L"\\accent\\hat x", L"\\hat{x}"},
                                     std::pair{L"\\accent\\bar a+b", L"\\bar{a}+b"},
                                     std::pair{L"\\accent \\'e", L"\\'{e}"}}) {
    auto got = render(bare);
    auto want = render(braced);
    ASSERT_TRUE(got && want) << wideToUtf8(bare);
    EXPECT_FLOAT_EQ(got->box->width, want->box->width) << wideToUtf8(bare);
    EXPECT_FLOAT_EQ(got->box->height, want->box->height) << wideToUtf8(bare);
    EXPECT_FLOAT_EQ(got->box->depth, want->box->depth) << wideToUtf8(bare);
  }
}

// Glyphs reach past their TeX boxes (the barbs of an over-arrow stand above
// its row, an italic f hangs left, the lower dots of \therefore and \because
// reach below the baseline and the bar of \sqcap above its box, in TeX's
// fonts as here): a picture fitted to the ink holds all of it, even with no
// insets asked for, and the box stays TeX's.
TEST_F(TeXRules, PicturesFittedToTheInkHoldAllOfIt) {
  textSize = 40;
  constexpr int kMargin = 12;
  for (const wchar_t* source : {L"\\overrightarrow{AB}", L"\\underleftrightarrow{xy}", L"\\xleftarrow[n]{m}", L"f",
                                L"\\therefore", L"\\because", L"\\sqcap"}) {
    auto r = render(source);
    ASSERT_TRUE(r) << wideToUtf8(source);
    tex::TeXRender picture = *r;
    picture.fitInsetsToInk(context.get());
    const int w = picture.getWidth(), h = picture.getHeight();
    // Drawn with room around it: no ink may fall outside the picture.
    auto surface = gfx::Surface::makeRaster(w + 2 * kMargin, h + 2 * kMargin);
    {
      gfx::Canvas canvas(*surface);
      canvas.clear(0xFFFFFFFFu);
      Graphics2D_cairo g(&canvas, 0);
      picture.draw(context.get(), g, kMargin, kMargin);
    }
    int outside = 0;
    for (int y = 0; y < h + 2 * kMargin; ++y)
      for (int x = 0; x < w + 2 * kMargin; ++x) {
        const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
        if (!inside && (surface->pixel(x, y) & 0xFFu) < 0xC0u) ++outside;
      }
    EXPECT_EQ(outside, 0) << wideToUtf8(source);
    EXPECT_EQ(picture.box, r->box);
  }
  // The over-arrow's barbs need room above its box.
  auto arrow = render(L"\\overrightarrow{AB}");
  ASSERT_TRUE(arrow);
  tex::TeXRender picture = *arrow;
  picture.fitInsetsToInk(context.get());
  EXPECT_GT(picture.top, arrow->top);
}

// A text size too small to divide by puts the box at infinity; such a
// picture draws nothing (cairo would spend seconds on it), a normal one draws.
TEST(TeXRenderDraw, ATextSizeTooSmallToDivideByDrawsNothing) {
  const auto rule = std::make_shared<view::RuleView>(1.0f, 2.0f, 0.0f, 0xFF000000u, false);
  for (const float size : {1e-40f, 1e-38f, 10.0f}) {
    tex::TeXRender picture(rule, size, true);
    picture.left = 5;
    picture.top = 5;
    layouttest::RecordingGraphics g;
    picture.draw(nullptr, g, 0, 0);
    const auto lines = std::count_if(g.calls.begin(), g.calls.end(),
                                     [](const std::string& call) { return call.rfind("drawLine", 0) == 0; });
    EXPECT_EQ(lines, size < 1 ? 0 : 1) << size;
  }
}

// At 10 px a point of TeX's is a pixel: the engine's TeX fonts (no Times
// faces) give TeX's boxes, in points, of $\displaystyle ...$ set by pdflatex.
class TeXBoxes : public enginetest::ParsedRenders {
protected:
  TeXBoxes() { textSize = 10; }
};

TEST_F(TeXBoxes, MatchPdflatexMeasurements) {
  struct Case {
    const wchar_t* source;
    double width, height, depth;  // pdflatex, pt
  };
  const Case cases[] = {
      // Scripts in the 7pt and 5pt designs, with their own font parameters;
      // a lone subscript ends with the space after scripts.
      {L"x_i", 9.04456, 4.30554, 1.49998},
      {L"x^2", 10.2014, 8.64003, 0.0},
      {L"a_{i_{j_k}}", 16.42772, 4.30554, 4.24998},
      {L"x^{n+1}_{k-1}", 21.28365, 8.78888, 3.84993},
      // A math letter ends with its italic correction.
      {L"y", 5.2616, 4.30554, 1.94444},
      {L"x+y", 23.199, 5.83333, 1.94444},
      // mu glue, \hskip with stretch, amsmath's \bmod spacing.
      {L"a\\mkern18mu b", 19.5773, 6.94444, 0.0},
      {L"a\\hskip 5pt plus 1fil minus 2pt b", 14.57755, 6.94444, 0.0},
      {L"a\\bmod b", 34.2997, 6.94444, 0.0},
      // amsmath's \pmod, \pod and \mod: 18mu before them anywhere in a
      // display (the formula is one), whatever the style there, as pdflatex
      // sets them in \[ \]; 8mu (\mod 12mu) in inline math, even in display style.
      {L"a\\equiv b\\pmod{n}", 69.19066, 7.5, 2.5},
      {L"\\textstyle a\\pmod{b}", 49.85509, 7.5, 2.5},
      {L"x^{a\\pmod{b}}", 46.43307, 9.37892, 0.0},
      {L"a\\pod{b}", 27.3551, 7.5, 2.5},
      {L"\\(\\displaystyle a\\pmod{b}\\)", 44.29967, 7.5, 2.5},
      {L"\\(\\displaystyle x^{a\\pmod{b}}\\)", 41.88062, 9.37892, 0.0},
      {L"\\(a\\pod{b}\\)", 21.79968, 7.5, 2.5},
      {L"a\\mod{b}", 42.07729, 6.94444, 0.0},
      {L"\\(a\\mod{b}\\)", 38.74403, 6.94444, 0.0},
      // Math in text keeps the display or inline math around it.
      {L"\\text{$a\\pmod b$}", 49.85509, 7.5, 2.5},
      {L"\\text{\\(a\\pmod b\\)}", 49.85509, 7.5, 2.5},
      {L"\\(\\text{$a\\pmod b$}\\)", 44.29967, 7.5, 2.5},
      // Frames: 3pt padding, a 0.4pt rule; a colour box has no rule.
      {L"\\fbox{$a+b$}", 28.59967, 10.34444, 4.23332},
      {L"\\fcolorbox{red}{white}{$a$}", 12.08588, 7.70554, 3.4},
      {L"\\colorbox{yellow}{$x+y$}", 29.199, 8.83333, 4.94444},
      {L"\\boxed{E=mc^2}", 45.68535, 12.04002, 3.4},
      // Array rows hold a strut of 0.7/0.3 baselineskip and touch; cells are
      // in text style; cases stretches rows by 1.2; aligned adds \jot.
      {L"\\begin{matrix}a&b\\\\c&d\\end{matrix}", 20.49075, 14.5, 9.5},
      {L"\\begin{pmatrix}\\frac{1}{2}&0\\\\0&\\frac{1}{3}\\end{pmatrix}", 37.49454, 14.54846, 9.54846},
      {L"f(x)=\\begin{cases}1&x>0\\\\0&x\\le 0\\end{cases}", 81.10268, 17.50014, 12.50015},
      // Generalized fractions: delimiters of delim1 size, no null space beside
      // them; a "." delimiter keeps the null space.
      {L"\\binom{n}{k}", 20.72464, 14.5001, 9.50012},
      {L"\\genfrac{[}{]}{1pt}{}{a}{b}", 15.84149, 14.5001, 9.50012},
      {L"\\left.a\\right.", 7.68588, 4.30554, 0.0},
      // Operators with scripts: the italic correction goes when a subscript
      // comes, nothing follows the scripts; stacked limits keep the widest
      // part's width.
      {L"\\int_0^1", 14.48615, 15.65013, 9.11122},
      {L"\\int\\limits_0^1", 10.00002, 21.12231, 15.789},
      // A lone letter as a script, numerator, radicand or fenced formula
      // keeps its italic correction; Greek in scripts comes from the 7pt design.
      {L"x_C", 12.44125, 4.30554, 1.49998},
      {L"x_\\alpha", 11.41403, 4.30554, 1.49998},
      // So do the math alphabets: bold and bold math italic and symbols in
      // their 7pt and 5pt designs, italic in cmti7, sans-serif and
      // typewriter in their 8pt designs.
      {L"x_{\\mathbf{f}}", 9.85345, 4.30554, 1.49998},
      {L"x_{x_{\\mathbf{f}}}", 14.2812, 4.30554, 2.5611},
      {L"x_{\\mathit{f}}", 10.3167, 4.30554, 2.86108},
      {L"x_{\\mathsf{ab}}", 13.62854, 4.30554, 1.49998},
      {L"x_{\\mathtt{f}}", 9.93407, 4.30554, 1.49998},
      {L"x_{\\boldsymbol{f}}", 11.44656, 4.30554, 2.86108},
      {L"x_{x_{\\boldsymbol{\\infty}}}", 18.83322, 4.30554, 2.49998},
      {L"\\frac{f}{2}", 8.37225, 13.70952, 6.85951},
      {L"\\left\\lfloor x\\right\\rfloor+\\left\\lceil y\\right\\rceil", 40.97678, 7.5, 2.5},
      {L"\\left( f\\right)", 13.75006, 7.5, 2.5},
      // Radicals: nothing after the radicand; an index as \\root sets it.
      {L"\\sqrt{y}", 13.59496, 7.51869, 2.88127},
      {L"\\sqrt[n]{x}", 15.67491, 8.49092, 1.90904},
      // The null delimiter space is 1.2pt in every style.
      {L"a^{\\frac{1}{2}}", 11.58871, 10.03845, 0.0},
      // Within a word of one text font only the last letter keeps its
      // italic correction.
      {L"\\mathit{diff}", 16.43047, 6.94444, 1.94444},
      // Rules in scripts are cmex7's 0.34pt: over- and underlines, radicals,
      // a subarray's line skip.
      {L"\\scriptstyle\\overline{a}", 4.33765, 4.71379, 0.0},
      {L"\\scriptscriptstyle\\underline{a}", 3.87215, 2.15277, 1.21422},
      {L"\\scriptstyle\\sqrt{a}", 10.90712, 5.7294, 1.61057},
      {L"\\prod_{\\substack{p\\text{ prime}\\\\p<n}} p", 33.44533, 10.50006, 20.64693},
      {L"\\sum_{\\begin{subarray}{l}i\\in\\Lambda\\\\0<j<n\\end{subarray}}P(i,j)", 54.97655, 10.50006, 20.49275},
      // Text in a script spaces words by its own design's space.
      {L"\\scriptstyle\\text{a b}", 11.09727, 4.8611, 0.0},
      {L"\\scriptscriptstyle \\text{ prime}", 19.37527, 3.3988, 0.97221},
      // A cancelled box reaches the stroke's top, and below to the axis under
      // its centre; a lone letter in it keeps its italic correction.
      {L"\\xcancel{z}", 5.0903, 7.15277, 0.34723},
      {L"\\bcancel{y}", 5.2616, 6.18054, 1.94444},
      {L"\\cancel{x}", 5.71527, 7.15277, 0.34723},
      {L"\\cancel{a+b}", 21.79968, 6.02931, 0.83333},
      // \overset, \underset and \stackrel set their base as an operator
      // with \limits, as \limits does in text style; a box is never less
      // than zero deep.
      {L"\\overset{!}{=}", 7.7778, 11.52983, 0.0},
      {L"\\underset{x}{\\max}", 18.61118, 4.30554, 7.0},
      // \operatorname* takes its scripts as limits in display style only.
      {L"\\operatorname*{argmax}_x f", 40.16676, 6.94444, 8.94444},
      {L"\\textstyle\\operatorname*{argmax}_x f", 45.20149, 6.94444, 2.44443},
      {L"\\stackrel{def}{=}", 12.64107, 12.00206, 0.0},
      // An operator of one ordinary character is centred on the axis, with
      // its italic correction, and its scripts drop as from a box; not so
      // \operatorname's (a kern stands before the letter), \overset's base
      // or a relation.
      {L"\\mathop{A}", 7.50002, 5.91666, 0.91666},
      {L"\\mathop{\\mathbf{A}}", 8.6944, 5.93056, 0.93056},
      {L"\\mathop{f}\\nolimits_a^b", 9.98892, 9.33334, 2.47217},
      {L"\\mathop{A}\\limits^{abcdef}", 24.06912, 14.24997, 0.91666},
      {L"x_{\\mathop{A}}", 12.22919, 4.30554, 2.14166},
      {L"\\stackrel{a}{b}", 4.33765, 11.98608, 0.97223},
      {L"\\operatorname{d}^2", 10.0417, 8.98335, 0.0},
      {L"\\overset{a}{b}", 4.33765, 12.95831, 0.0},
      {L"\\mathop{=}", 7.7778, 3.66875, 0.0},
      {L"\\textstyle\\sum\\limits_{i=1}^n", 12.95433, 13.51393, 9.79865},
      // \cong: a tilde box over an equals box, 0.5pt of line skip taken
      // away, lowered by 0.5pt, also alone.
      {L"\\cong", 7.7778, 6.3375, 0.5},
      // \vdots and \ddots: 6pt or 7pt of kern over dots 4pt or 3pt apart;
      // \mathstrut is a phantom parenthesis.
      {L"\\ldots\\cdots\\vdots\\ddots", 42.7775, 15.05554, 0.0},
      {L"\\mathstrut x", 5.71527, 7.5, 2.5},
      // An accent box is as wide as its base with the base's italic
      // correction, whatever the accent's skew; not before a subscript.
      {L"\\ddot{y}", 5.2616, 6.67859, 1.94444},
      {L"\\mathring{A}", 7.50002, 9.47221, 0.0},
      {L"\\bar{z}_1", 9.13663, 5.67776, 1.49998},
      // \joinrel pulls the pieces of a long arrow 3mu together.
      {L"\\longrightarrow", 16.11119, 3.66875, 0.0},
      {L"{\\rm ab}{\\bf cd}{\\it ef}", 31.84158, 6.94444, 1.94444},
      // Vertical lists and arrays (amsmath, plain TeX). smallmatrix: script
      // cells a thick space apart, baselines 6pt apart or 1.5pt of line skip,
      // centred on the axis, a thin space either side; \substack (subarray):
      // num3 + denom2 of the script font; gathered: display lines with the
      // rows of aligned (struts, \jot, \lineskip once rows stand taller).
      {L"\\begin{smallmatrix}a&b\\\\c&d\\end{smallmatrix}", 14.61072, 8.1111, 3.1111},
      {L"\\begin{smallmatrix}b\\\\b\\end{smallmatrix}", 6.84991, 8.1111, 3.1111},
      {L"\\left(\\begin{smallmatrix}a&b\\\\c&d\\end{smallmatrix}\\right)", 23.77744, 8.50005, 3.50006},
      {L"\\sum_{\\substack{i\\\\j}} a_{ij}", 28.43983, 10.50006, 19.86768},
      {L"\\begin{gathered}a=b\\\\c=d+e\\end{gathered}", 39.74405, 16.0, 11.0},
      {L"\\begin{gathered}\\frac{1}{2}\\\\b\\end{gathered}", 7.40001, 20.53452, 15.53452},
      // \cfrac: an ordinary atom, a strut in the numerator, the closing null
      // delimiter space taken back.
      {L"\\cfrac{1}{x}", 6.91527, 15.89993, 6.85951},
      {L"a\\cfrac{1}{x}b", 16.49281, 15.89993, 6.85951},
      // Array rules: a single rule takes no width, a double one 2pt; \hline 0.4pt.
      {L"\\begin{array}{|c|c|}\\hline a&b\\\\\\hline c&d\\\\\\hline\\end{array}", 30.49075, 15.09999, 10.09999},
      {L"\\begin{array}{||c||}a\\end{array}", 19.28589, 8.5, 3.5},
      // Braces: an operator, 3pt + 1.2pt + 3pt over or under the base, at
      // least 18pt wide, the script placed as a limit.
      {L"\\overbrace{x}", 18.00018, 11.50551, 0.0},
      {L"\\overbrace{a+b+c}^{n}", 38.34938, 20.15828, 0.83333},
      {L"\\underbrace{a+b+c}_{k}", 38.34938, 6.94444, 15.56105},
      {L"a+\\overbrace{x}+b", 49.2443, 11.50551, 0.83333},
      // amsmath's \dots: \cdots before an operator, a thin space after dots
      // that end the formula or stand before a closing delimiter.
      {L"1,2,3,\\dots", 41.66652, 6.44444, 1.94444},
      {L"a+\\dots+b", 45.68843, 6.94444, 0.83333},
      {L"\\left(1,\\dots\\right)", 30.55547, 7.5, 2.5},
      {L"{1,\\dots}", 21.11104, 6.44444, 1.94444},
      {L"\\dots,", 16.11102, 1.05554, 1.94444},
      // \dotsb and \dotsm are \cdots, a thin space after them only where they
      // close; \dotsi is \cdots a thin space closer and never takes one.
      {L"a\\dotsm b", 24.57741, 6.94444, 0.0},
      {L"(a\\dotsb)", 28.06355, 7.5, 2.5},
      {L"a\\dotsb", 20.28575, 4.44444, 0.0},
      {L"a\\dotsi b", 22.91078, 6.94444, 0.0},
      {L"(a\\dotsi)", 24.7303, 7.5, 2.5},
      {L"\\text{a\\dots}", 18.33334, 4.30554, 0.0},  // text dots take no thin space
      {L"\\begin{pmatrix}1&\\cdots&1\\end{pmatrix}", 52.49998, 8.50005, 3.50006},
      // A cell is a formula of its own: a lone letter keeps its italic correction.
      {L"\\begin{bmatrix}a&b&c\\\\d&e&f\\end{bmatrix}", 46.47002, 14.5001, 9.50012},
      // An aligned block's right-hand cells start with an empty atom: a
      // relation there is spaced; rows taller than the baselineskip gain \lineskip.
      {L"\\begin{aligned}a&=\\frac{1}{2}\\\\b&=c\\end{aligned}", 26.01912, 20.53452, 15.53452},
      {L"\\begin{aligned}a&=b\\\\c&=d\\end{aligned}", 23.82397, 16.0, 11.0},
      // So a + or - there is a binary operator, after a \quad too, and an
      // operator or inner atom there gets its thin space; left-hand cells
      // start bare. split is set so as well (measured in \[ \]).
      {L"\\begin{aligned}a&=b\\\\&\\quad+e\\end{aligned}", 32.1643, 16.0, 11.0},
      {L"\\begin{aligned}a&+b\\\\c&-d\\end{aligned}", 22.71289, 16.0, 11.0},
      {L"\\begin{aligned}a&\\left(b\\right)\\\\c&\\sum d\\end{aligned}", 28.26848, 18.50006, 13.50006},
      {L"\\begin{aligned}+a&=b\\\\c&=d\\end{aligned}", 31.60178, 16.0, 11.0},
      {L"\\begin{alignedat}{2}a&+b&c&=d\\\\e&\\quad-f&g&\\le h\\end{alignedat}", 57.70357, 16.0, 11.0},
      {L"\\begin{split}a&=b\\\\&\\quad+e\\end{split}", 32.1643, 16.0, 11.0},
      {L"\\begin{split}a&+b\\\\c&-d\\end{split}", 22.71289, 16.0, 11.0},
      {L"\\begin{split}a&+e\\end{split}", 22.16429, 8.5, 3.5},
      // aligned keeps its 10pt between column pairs after the last pair too;
      // a \\ ending a line of all the columns takes it back (\cr does not).
      {L"\\begin{aligned}a&=b\\end{aligned}", 32.91077, 8.5, 3.5},
      {L"\\begin{aligned}a&=b\\\\\\end{aligned}", 22.91077, 8.5, 3.5},
      {L"\\begin{aligned}a\\\\c&=d\\end{aligned}", 33.82397, 16.0, 11.0},
      {L"\\begin{aligned}a&=b\\cr c&=d\\end{aligned}", 33.82397, 16.0, 11.0},
      // \\[length]: an array's row strut is deeper by the length (a negative
      // one takes room away); amsmath's alignments add it under the row.
      {L"\\begin{array}{c}a\\\\[2pt]b\\end{array}", 15.28589, 15.5, 10.5},
      {L"\\begin{array}{c}a\\\\[-2pt]b\\end{array}", 15.28589, 13.5, 8.5},
      {L"\\begin{aligned}a&=b\\\\[5pt]c&=d\\end{aligned}", 23.82397, 18.5, 13.5},
      {L"\\begin{gathered}a\\\\[2pt]b\\end{gathered}", 5.28589, 17.0, 12.0},
      // Symbols and arrows. \ne is \not overprinted on =; \notin a slash
      // over \in, as deep as \in; a relation ending the formula gets no
      // space after it (\longleftarrow ends in \relbar).
      {L"a\\ne b", 22.91077, 6.94444, 1.94443},
      {L"\\notin", 6.66669, 7.5, 0.39098},
      // The triangles of a symmetric difference are binary operators of text size.
      {L"A\\bigtriangleup B", 28.92006, 6.94444, 1.94444},
      {L"A\\bigtriangledown B", 28.92006, 6.94444, 1.94444},
      {L"\\longrightarrow\\Longrightarrow\\longleftarrow", 48.33357, 3.66875, 0.0},
      // Multiple integrals: signs 6mu closer, 9mu in display style.
      {L"\\iint", 16.66678, 13.61122, 8.61124},
      {L"\\textstyle\\iint", 11.66672, 8.0556, 3.05562},
      {L"\\iiint_V", 25.83357, 13.61122, 9.11122},
      // Extensible arrows: labels as limits of an arrow row as high as the
      // head; over and under arrows right on their base (1.3pt under it).
      {L"\\xrightarrow{f}", 11.05753, 12.00206, 0.0},
      {L"\\xleftarrow[n]{m}", 13.46956, 9.68262, 7.0},
      {L"\\overrightarrow{AB}", 15.58682, 10.50206, 0.0},
      {L"\\underrightarrow{XY}", 17.09721, 6.83331, 4.96875},
      {L"\\overleftrightarrow{PQ}", 15.71458, 10.50206, 1.94444},
      // A math alphabet or a group around one character takes its scripts as
      // the bare character does.
      {L"\\mathbb{R}^n", 12.66556, 7.1428, 0.0},
      {L"\\mathbf{A}^{-1}", 19.43054, 8.64003, 0.0},
      {L"{x}^2", 10.2014, 8.64003, 0.0},
      // \boldsymbol keeps a binary operator or relation one; other symbols
      // become ordinary, and a bold \sum takes its scripts beside it.
      {L"a\\boldsymbol{+}b", 22.96628, 6.94444, 1.33331},
      {L"a\\boldsymbol{=}b", 24.07736, 6.94444, 0.0},
      {L"a\\boldsymbol{,}b", 12.77197, 6.94444, 1.94444},
      {L"\\boldsymbol{\\sum}_{i=1}^n", 27.8988, 11.04175, 6.00005},
      // \mathbf and \bf change the letters, digits and capital Greek only: a
      // small Greek letter, an operator, a relation, a parenthesis or a prime
      // keeps its face.
      {L"\\mathbf{\\delta x}", 10.89232, 6.94444, 0.0},
      {L"\\mathbf{a+b}", 24.20122, 6.94444, 0.83333},
      {L"a\\mathbf{+}b", 17.35535, 6.94444, 0.83333},
      {L"\\mathbf{x\\delta\\Gamma 1=(y)}", 50.89908, 7.5, 2.5},
      {L"\\mathbf{\\alpha\\sum}", 22.54514, 10.50006, 5.50006},
      {L"\\mathbf{f'}", 7.40968, 8.01782, 0.0},
      {L"{\\bf \\delta+x}", 23.11446, 6.94444, 0.83333},
      // So do delimiters and the radical sign, whose clearance is its font's.
      {L"\\mathbf{\\left(x\\right)}", 13.84721, 7.5, 2.5},
      {L"\\mathbf{\\sqrt{x}}", 14.40277, 8.56036, 1.8396},
      // \mathtt and \mathit too: parentheses stay cmr10's, 7.5pt high.
      {L"\\mathtt{x\\delta\\Gamma 1=(y)}", 46.93375, 7.5, 2.5},
      {L"\\mathit{x\\delta\\Gamma 1=(y)}", 50.25601, 7.5, 2.5},
      // Every capital Greek letter in every alphabet: the glyph files number
      // Omega 171 in some fonts and 173 in others, and a variant of the one
      // must find it in the other (it drew nothing in sans, italic, typewriter).
      {L"\\mathsf{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}", 78.61134, 6.94444, 0.0},
      {L"\\mathit{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}", 80.94185, 6.83331, 0.0},
      {L"\\mathtt{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}", 57.7495, 6.11111, 0.0},
      {L"\\mathbf{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}", 92.97173, 6.86111, 0.0},
      {L"\\boldsymbol{\\mathsf{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}}", 86.4727,
       6.94444, 0.0},
      {L"\\boldsymbol{\\mathit{\\Gamma\\Delta\\Theta\\Lambda\\Xi\\Pi\\Sigma\\Upsilon\\Phi\\Psi\\Omega}}", 93.48546,
       6.86111, 0.0},
      {L"\\boldsymbol{\\varOmega\\otimes}", 18.21692, 6.86111, 1.33331},
      // An alphabet replaces the one around it, operator names are roman in
      // it, and math inside bold text is set as any other.
      {L"\\mathbf{\\mathsf{x}}", 4.61113, 4.44444, 0.0},
      {L"\\mathbf{\\pmod{A}}", 48.97194, 7.5, 2.5},
      {L"\\mathbf{\\sin x}", 20.01384, 6.67859, 0.0},
      {L"\\textbf{$x+(y)$}", 30.9768, 7.5, 2.5},
      // TeX sets some things apart in a box of their own or an alignment
      // cell, which no math alphabet reaches: a root with an index, the base
      // of an over- or under-arrow and of a brace, matrix cells, phantoms,
      // smashed, framed, raised and cancelled content; \xrightarrow draws its
      // label bold but measures it as not. A bar or a fraction keeps it.
      {L"\\mathbf{\\sqrt[3]{x}}", 14.67375, 8.49092, 1.90904},
      {L"\\mathbf{\\overrightarrow{AB}}", 15.58682, 10.50206, 0.0},
      {L"\\mathbf{\\xrightarrow{ff}}", 15.74161, 11.52983, 0.0},
      {L"\\mathbf{\\xleftarrow[nnnnn]{m}}", 31.09009, 9.77983, 7.0},
      {L"\\mathbf{\\begin{pmatrix}a\\end{pmatrix}}", 14.4526, 8.50005, 3.50006},
      {L"\\mathbf{\\phantom{a}b}", 11.67474, 6.94444, 0.0},
      {L"\\mathbf{\\smash{a}}", 5.28589, 0.0, 0.0},
      {L"\\mathbf{\\boxed{a}}", 12.08588, 7.70554, 3.4},
      {L"\\mathbf{\\cancel{a}}", 5.28589, 7.15277, 0.34723},
      {L"\\mathbf{\\raisebox{1pt}{$a$}}", 5.28589, 5.30554, 0.0},
      {L"\\mathbf{\\overline{AB}}", 16.87491, 8.86101, 0.0},
      {L"\\mathbf{\\frac{a}{b}}", 8.78885, 11.20952, 6.85951},
      // Text takes no italic corrections.
      {L"\\text{if }", 9.16669, 6.94444, 0.0},
      {L"\\textit{it}", 6.38884, 6.55359, 0.0},
      // An empty group is an ordinary atom of no size; an empty script still
      // ends with the space after scripts.
      {L"{}=b", 17.62488, 6.94444, 0.0},
      {L"{}+a", 17.50803, 5.83333, 0.83333},
      {L"x^{}", 6.21527, 4.30554, 0.0},
      // One letter under a font switch is mid-word before a character of its font.
      {L"\\mathrm{f}(x)", 16.54865, 7.5, 2.5},
      // Else it ends with its italic correction, alone, boxed or last in a
      // row, as the bare character; text takes none, math inside text does.
      {L"\\mathbf{\\delta}", 4.8229, 6.94444, 0.0},
      {L"\\mathit{f}", 5.1861, 6.94444, 1.94444},
      {L"\\sqrt{\\mathbf{f}}", 12.93748, 9.81036, 0.5896},
      {L"\\text{f}x", 8.77084, 6.94444, 0.0},
      {L"\\text{$f$}", 5.97226, 6.94444, 1.94444},
      // Text: dots are full stops, each with its face's interword stretch
      // after it (none in typewriter); the blank after a command word ends
      // the word; no math spacing.
      {L"\\text{a\\dots b}", 23.88892, 6.94444, 0.0},
      {L"\\textbf{a\\dots b}", 27.31233, 6.94444, 0.0},
      {L"\\textit{\\textellipsis}", 13.79993, 1.05554, 0.0},
      {L"\\texttt{\\textellipsis}", 15.74986, 1.25, 0.0},
      {L"x^{\\textbf{\\textellipsis}}", 18.3152, 5.26779, 0.0},
      {L"\\text{a.b}", 13.33337, 6.94444, 0.0},
      {L"\\text{\\ae b}", 12.7778, 6.94444, 0.0},
      // Signs typed in text are the face's own, kerned with its letters and
      // with no italic correction; typewriter holds < > | too, and text has
      // an at sign. Math keeps math italic's stop and comma and its spacing.
      {L"\\textit{a.}", 8.17773, 4.30554, 0.0},
      {L"\\textbf{a,b}", 15.17351, 6.94444, 1.94444},
      {L"\\texttt{a.b}", 15.74986, 6.11111, 0.0},
      {L"\\texttt{a<b>c|d}", 36.74968, 6.94444, 0.8333},
      {L"\\text{me@x.org}", 42.5279, 6.94444, 1.94444},
      {L"\\text{a*b}", 15.5556, 7.5, 0.0},
      {L"\\text{y.}", 7.22224, 4.30554, 1.94444},
      {L"\\textit{f?}", 9.2208, 6.94444, 1.94444},
      {L"x^{\\textit{a,b}}", 16.82646, 8.99002, 0.0},
      {L"a.b", 12.35533, 6.94444, 0.0},
      {L"f(x),", 22.24312, 7.5, 2.5},
      {L"\\mathbf{a,b}", 16.4235, 6.94444, 1.94444},
      // A blank or ~ of text is its face's interword space (cmbx10's and
      // cmtt10's are wider); math's control space stays the roman one.
      {L"\\textbf{a b}", 15.8124, 6.94444, 0.0},
      {L"\\text{\\bf a~b}", 15.8124, 6.94444, 0.0},
      {L"\\textit{a b}", 13.28879, 6.94444, 0.0},
      {L"\\texttt{a b}", 15.74986, 6.11111, 0.0},
      {L"\\mathbf{a\\ b}", 15.31241, 6.94444, 0.0},
      // A blank after a text command's argument stays a space.
      {L"\\text{see \\textbf{this} now}", 55.59157, 6.94444, 0.0},
      // A blank after a sentence's end gains the extra space; not after a capital's.
      {L"\\text{s.t. } x", 23.54863, 6.15079, 0.0},
      {L"\\text{A. B}", 20.69449, 6.83331, 0.0},
      // The characters a text font lacks, as LaTeX sets them: \textbackslash,
      // \textbar and the braces from the symbol font, \textless and
      // \textgreater from math italic. An accent over nothing is a character
      // of its own in text (\^{}, \textasciicircum, bold in bold), and a
      // command without arguments takes the blank after its name; in math
      // the accent keeps the empty base's width.
      {L"\\text{a\\textbackslash b}", 15.5556, 7.5, 2.5},
      {L"x_{\\text{a\\textbackslash b}}", 18.71532, 4.30554, 3.55557},
      {L"\\text{a\\textbar b}", 13.33337, 7.5, 2.5},
      {L"\\text{a\\textbraceleft b\\textbraceright}", 20.55562, 7.5, 2.5},
      {L"\\text{a\\textless b}", 18.33339, 6.94444, 0.39098},
      {L"\\text{a\\textgreater b}", 18.33339, 6.94444, 0.39098},
      // The companion font's symbols from the math fonts' glyphs, as
      // characters: no math spacing around \dag in text. \pounds is the
      // italic sterling, in math as pdflatex sets it.
      {L"\\text{a\\S b\\P c\\dag d\\ddag e}", 44.43974, 6.94444, 1.94397},
      {L"\\text{\\textsection\\textparagraph\\textdagger\\textdaggerdbl}", 19.4397, 6.8872, 1.94397},
      {L"\\text{a\\textbullet b\\textperiodcentered c}", 22.77591, 6.94444, 0.0},
      {L"\\textbf{\\S\\dag\\ddag\\P\\textbullet}", 28.28476, 6.9011, 1.94397},
      {L"\\text{\\textquoteleft a\\textquoteright\\ \\textquotedblleft b\\textquotedblright}", 29.44452, 6.94444, 0.0},
      {L"\\textbf{\\textquotedblleft a\\textquotedblright}", 17.64574, 6.94444, 0.0},
      {L"\\dag\\S\\P\\pounds\\ddag", 27.1354, 6.94444, 1.94444},
      {L"x^{\\pounds}", 12.3768, 8.99002, 0.0},
      // The dollar of italic text is the upright one as wide as the italic
      // figures, as pdflatex's italic dollar is; the pound sign stays.
      {L"\\textit{a\\$b}", 14.8209, 7.49817, 0.55542},
      {L"\\textit{\\textbf{\\$}}", 5.90967, 7.49817, 0.55542},
      {L"x^{\\textit{\\$}}", 10.43646, 9.37764, 0.0},
      {L"\\textit{\\pounds}", 7.6891, 6.94275, 0.0},
      // The trade mark sign is the companion font's one glyph in size, not
      // a superscript TM.
      {L"\\text{\\texttrademark}", 6.66504, 7.49817, 0.0},
      {L"\\textbf{\\texttrademark}", 7.6648, 7.49817, 0.0},
      {L"x^{\\text{A\\texttrademark}}", 17.39458, 9.37764, 0.0},
      // A text font command inside upright text ends in its last glyph's
      // italic correction, also after a blank and for the italic dollar, but
      // not before a full stop, inside italic text or in math; text itself
      // (the ff ligature) takes none.
      {L"\\textbf{\\textit{\\$}}", 7.22601, 7.49817, 0.55542},
      {L"\\text{\\textit{f}x}", 10.4639, 6.94444, 1.94444},
      {L"\\text{\\textit{f}.}", 5.84444, 6.94444, 1.94444},
      {L"\\text{\\textit{\\textbf{f}}}", 6.1778, 6.94444, 1.94444},
      {L"\\text{\\textit{f }x}", 14.04164, 6.94444, 1.94444},
      {L"\\text{\\textbf{f}x}", 9.88193, 6.94444, 0.0},
      {L"\\textit{f}\\textit{f}", 6.1333, 6.94444, 1.94444},
      {L"\\text{ff}", 5.83336, 6.94444, 0.0},
      {L"\\text{a\\textasciicircum b}", 15.5556, 6.94444, 0.0},
      {L"\\text{a\\textasciitilde}", 10.00003, 6.67859, 0.0},
      {L"\\textbf{a\\textasciicircum b}", 17.72905, 6.94444, 0.0},
      {L"\\text{a\\^{}b\\~{}}", 20.55562, 6.94444, 0.0},
      {L"\\text{a\\'{}b}", 15.5556, 6.94444, 0.0},
      {L"\\text{a\\^{} b}", 18.88893, 6.94444, 0.0},
      {L"\\newcommand{\\foo}{bar}\\text{\\foo baz}", 29.47229, 6.94444, 0.0},
      {L"\\newcommand{\\foo}{\\ae}\\text{\\foo b}", 12.7778, 6.94444, 0.0},
      {L"a\\hat{}b", 9.57755, 6.94444, 0.0},
      // A lone letter under a bar is boxed with its italic correction.
      {L"\\overline{z}", 5.0903, 6.30544, 0.0},
      // amsmath's \colon: 2mu before, 6mu after, no relation spacing.
      {L"f\\colon A", 20.6944, 6.94444, 1.94444},
      // \binom and {n\choose k} are ordinary atoms: no space before a letter.
      {L"\\binom{n}{k}x", 26.43991, 14.5001, 9.50012},
      {L"a{n\\choose k}", 26.01053, 14.5001, 9.50012},
      // A break before nothing but an empty group adds no line.
      {L"a\\\\{}", 5.28589, 4.30554, 0.0},
  };
  for (const auto& c : cases) {
    auto r = render(c.source);
    ASSERT_TRUE(r && r->box) << wideToUtf8(c.source);
    const double got[3] = {r->box->width * r->textSize, r->box->height * r->textSize, r->box->depth * r->textSize};
    const double want[3] = {c.width, c.height, c.depth};
    for (int k = 0; k < 3; ++k) {
      // 1% of the length, and never less than 0.02pt.
      EXPECT_NEAR(got[k], want[k], std::max(0.01 * want[k], 0.02))
          << wideToUtf8(c.source) << " " << "whd"[k];
    }
  }
}

// In math \dag is the operator \dagger, spaced as one; in text the same
// glyph is a character.
TEST_F(TeXBoxes, DaggerIsAnOperatorOnlyInMath) {
  auto math = render(L"a\\dag b");
  auto dagger = render(L"a\\dagger b");
  auto text = render(L"\\text{a\\dag b}");
  ASSERT_TRUE(math && dagger && text);
  EXPECT_EQ(math->box->width, dagger->box->width);
  EXPECT_GT(math->box->width, text->box->width);
}

// \textunderscore is LaTeX's other name of \_.
TEST_F(TeXBoxes, TextUnderscoreIsTheEscapedUnderscore) {
  auto named = render(L"\\text{a\\textunderscore b}");
  auto escaped = render(L"\\text{a\\_b}");
  auto bare = render(L"\\text{ab}");
  ASSERT_TRUE(named && escaped && bare);
  EXPECT_EQ(named->box->width, escaped->box->width);
  EXPECT_GT(named->box->width, bare->box->width);
}

}  // namespace
