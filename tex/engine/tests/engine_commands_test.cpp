// Every predefined command and every environment or command defined in LaTeX,
// end to end: each has a handler, typesets without error to a sane size, and
// (where a reference is given) changes the result against the same source
// without it, so a command that is silently dropped shows.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/data/LaTeXMacrosData.h"

namespace {

// Renders one short source or more for each command name and checks that the result has a sane
// size and, where a reference is given, that its size differs from the reference's. The samples
// stand in two tables, one for the names in the command table and one for the definitions made in
// LaTeX. AllCommands::check does the work for a single sample, and two tests run it over the
// tables. A separate test compares the names in the tables with the names the parser knows, so a
// new command without a sample makes it fail.
struct Sample {
  // Must be spelled exactly as in the table it is matched with, since coverage is decided by this
  // name and not by what the source contains. The built-in half of an environment has its own
  // entry, such as matrix@@env, besides the matrix defined in LaTeX. A name may occur more than
  // once, as accent does, to try several arguments.
  const wchar_t* command;    // the name it exercises (no backslash)
  // Stands on its own: a sample that needs a definition makes it in the same source, as the one
  // for renewcommand does when it first creates \Q.
  const wchar_t* source;
  // Should differ from the source only by the effect under test. For mod@@kern it spells out the
  // same letters with fixed spaces, so the kern alone can make the difference. Use null where the
  // size need not change: \color{red}x, for example, changes the colour, which neither width,
  // height nor depth can show.
  const wchar_t* reference;  // differs in size from source; null: not compared
  // Has a default, so an entry may stop after the reference. When it is set, check compares the
  // whole message and returns before it looks at the reference.
  const char* error = nullptr;  // the message when the source must fail
};

// One sample per command; the reference is the same source without the command
// (or with a plainer one) where the command changes the size.
const Sample kCommandSamples[] = {
    // user definitions and parser switches
    {L"newcommand", L"\\newcommand{\\Q}{xyz}\\Q", L"x"},
    {L"renewcommand", L"\\newcommand{\\Q}{x}\\renewcommand{\\Q}{xyz}\\Q", L"x"},
    {L"fatalIfCmdConflict", L"\\fatalIfCmdConflict{false}x", nullptr},
    {L"breakEverywhere", L"\\breakEverywhere{true}x+y", nullptr},
    {L"newenvironment", L"\\newenvironment{E}{[}{]}\\begin{E}x\\end{E}", L"x"},
    {L"renewenvironment", L"\\newenvironment{E}{}{}\\renewenvironment{E}{[}{]}\\begin{E}x\\end{E}", L"x"},
    {L"makeatletter", L"\\makeatletter x", nullptr},
    {L"makeatother", L"\\makeatletter x\\makeatother", nullptr},
    // read and dropped
    {L"includegraphics", L"x\\includegraphics[width=2cm]{a.png}", nullptr},
    {L"dynamic", L"x\\dynamic[a]{b}", nullptr},
    {L"GeoGebra", L"x\\GeoGebra", nullptr},
    {L"fcscore", L"x\\fcscore{1}", nullptr},
    {L"leftroot", L"\\sqrt[\\leftroot{-2}n]{x}", nullptr},
    {L"uproot", L"\\sqrt[\\uproot{2}n]{x}", nullptr},
    // fractions
    {L"cfrac", L"\\cfrac[l]{1}{2+x}", L"12+x"},
    {L"frac", L"\\frac{a}{b}", L"ab"},
    {L"sfrac", L"\\sfrac{1}{2}", L"12"},
    {L"genfrac", L"\\genfrac{(}{)}{0pt}{0}{n}{k}", L"nk"},
    {L"over", L"{a \\over b}", L"ab"},
    {L"atop", L"{a \\atop b}", L"ab"},
    {L"overwithdelims", L"{a \\overwithdelims() b}", L"ab"},
    {L"atopwithdelims", L"{a \\atopwithdelims[] b}", L"ab"},
    {L"abovewithdelims", L"{a \\abovewithdelims() 1pt b}", L"ab"},
    {L"choose", L"{n \\choose k}", L"nk"},
    {L"brace", L"{n \\brace k}", L"nk"},
    {L"brack", L"{n \\brack k}", L"nk"},
    {L"bangle", L"{n \\bangle k}", L"nk"},
    {L"binom", L"\\binom{n}{k}", L"nk"},
    {L"above", L"{a \\above 1pt b}", L"ab"},
    {L"longdiv", L"\\longdiv{1234}{5}", nullptr},
    // stacking and side scripts
    {L"stackrel", L"\\stackrel{a}{=}", L"="},
    {L"stackbin", L"\\stackbin{a}{+}", L"+"},
    {L"underaccent", L"\\underaccent{\\dot}{x}", L"x"},
    {L"undertilde", L"\\undertilde{x}", L"x"},
    {L"overset", L"\\overset{a}{=}", L"="},
    {L"underset", L"\\underset{a}{=}", L"="},
    {L"sideset", L"\\sideset{_a^b}{_c^d}\\sum", L"\\sum"},
    {L"prescript", L"\\prescript{a}{b}{X}", L"X"},
    {L"mathcumsup", L"x\\mathcumsup{2}", L"x"},
    {L"mathcumsub", L"x\\mathcumsub{2}", L"x"},
    // roots, extensible arrows, braces and lines
    {L"xleftarrow", L"a\\xleftarrow[below]{above}b", L"ab"},
    {L"xrightarrow", L"a\\xrightarrow[below]{above}b", L"ab"},
    {L"sqrt", L"\\sqrt[3]{x}", L"x"},
    {L"overrightarrow", L"\\overrightarrow{AB}", L"AB"},
    {L"overleftarrow", L"\\overleftarrow{AB}", L"AB"},
    {L"overleftrightarrow", L"\\overleftrightarrow{AB}", L"AB"},
    {L"underrightarrow", L"\\underrightarrow{AB}", L"AB"},
    {L"underleftarrow", L"\\underleftarrow{AB}", L"AB"},
    {L"underleftrightarrow", L"\\underleftrightarrow{AB}", L"AB"},
    {L"underbrace", L"\\underbrace{a+b}_{n}", L"a+b"},
    {L"overbrace", L"\\overbrace{a+b}^{n}", L"a+b"},
    {L"underbrack", L"\\underbrack{a+b}", L"a+b"},
    {L"overbrack", L"\\overbrack{a+b}", L"a+b"},
    {L"underparen", L"\\underparen{a+b}", L"a+b"},
    {L"overparen", L"\\overparen{a+b}", L"a+b"},
    {L"sqrtsign", L"\\sqrtsign{x}", L"x"},
    {L"overline", L"\\overline{x}", L"x"},
    {L"underline", L"\\underline{x}", L"x"},
    {L"surd", L"\\surd x", L"x"},
    // laps, phantoms and smash
    {L"smash", L"\\smash[b]{y}", L"y"},
    {L"llap", L"x\\llap{/}", nullptr},
    {L"rlap", L"\\rlap{/}x", nullptr},
    {L"clap", L"x\\clap{/}", nullptr},
    {L"mathllap", L"x\\mathllap{/}", nullptr},
    {L"mathrlap", L"\\mathrlap{/}x", nullptr},
    {L"mathclap", L"x\\mathclap{/}", nullptr},
    {L"phantom", L"x\\phantom{yyy}", L"x"},
    {L"hphantom", L"x\\hphantom{yyy}", L"x"},
    {L"vphantom", L"x\\vphantom{\\sum}", L"x"},
    // accents
    {L"^", L"\\^{o}", nullptr},
    {L"'", L"\\'{o}", nullptr},
    {L"\"", L"\\\"{o}", nullptr},
    {L"`", L"\\`{o}", nullptr},
    {L"=", L"\\={o}", nullptr},
    {L".", L"\\.{o}", nullptr},
    {L"~", L"\\~{o}", nullptr},
    {L"u", L"\\u{o}", nullptr},
    {L"v", L"\\v{o}", nullptr},
    {L"H", L"\\H{o}", nullptr},
    {L"r", L"\\r{o}", nullptr},
    // cyrbreve and cyrddot come with the Cyrillic alphabet, loaded by the accent.
    {L"U", L"\\U{o}", L"o"},
    {L"T", L"\\T{o}", nullptr},
    {L"t", L"\\t{oo}", nullptr},
    {L"accent", L"\\accent{\\sim}{x}", L"x"},
    {L"accent", L"\\accent{\\hat}{x}", L"x"},
    {L"grkaccent", L"\\grkaccent{\\sim}{\\alpha}", L"\\alpha"},
    {L"grkaccent", L"\\grkaccent{\\acute}{\\alpha}", L"\\alpha"},
    {L"hat", L"\\hat{x}", L"x"},
    {L"widehat", L"\\widehat{xyz}", L"xyz"},
    {L"tilde", L"\\tilde{x}", L"x"},
    {L"acute", L"\\acute{x}", L"x"},
    {L"grave", L"\\grave{x}", L"x"},
    {L"ddot", L"\\ddot{x}", L"x"},
    {L"cyrddot", L"\\cyrddot{o}", L"o"},
    {L"mathring", L"\\mathring{x}", L"x"},
    {L"bar", L"\\bar{x}", L"x"},
    {L"breve", L"\\breve{x}", L"x"},
    {L"check", L"\\check{x}", L"x"},
    {L"vec", L"\\vec{x}", L"x"},
    {L"dot", L"\\dot{x}", L"x"},
    {L"widetilde", L"\\widetilde{xyz}", L"xyz"},
    {L"accentset", L"\\accentset{*}{x}", L"x"},
    {L"accentset", L"\\accentset{x}{y}", L"y"},
    {L"c", L"\\c{c}", nullptr},
    {L"k", L"\\k{a}", nullptr},
    // font and style switches
    {L"mathbf", L"\\mathbf{x}", nullptr},
    {L"bf", L"{\\bf x}", nullptr},
    {L"mathit", L"\\mathit{x}", nullptr},
    {L"it", L"{\\it x}", nullptr},
    {L"mathrm", L"\\mathrm{x}", nullptr},
    {L"rm", L"{\\rm x}", nullptr},
    {L"mathsf", L"\\mathsf{x}", nullptr},
    {L"sf", L"{\\sf x}", nullptr},
    {L"mathtt", L"\\mathtt{x}", nullptr},
    {L"tt", L"{\\tt x}", nullptr},
    {L"mathscr", L"\\mathscr{A}", nullptr},
    {L"mathbb", L"\\mathbb{R}", nullptr},
    {L"mathcal", L"\\mathcal{A}", nullptr},
    {L"cal", L"\\cal{A}", nullptr},
    {L"mathfrak", L"\\mathfrak{A}", nullptr},
    {L"mathds", L"\\mathds{R}", nullptr},
    {L"frak", L"\\frak{A}", nullptr},
    {L"Bbb", L"\\Bbb{R}", nullptr},
    {L"oldstylenums", L"\\oldstylenums{123}", nullptr},
    {L"bold", L"\\bold{x}", nullptr},
    {L"boldsymbol", L"\\boldsymbol{\\alpha}", nullptr},
    {L"pmb", L"a\\pmb{+}b", L"a{+}b"},
    {L"char", L"\\char{65}", nullptr},
    {L"roman", L"\\roman{14}", L"x"},
    {L"Roman", L"\\Roman{14}", L"x"},
    {L"textcircled", L"\\textcircled{a}", L"a"},
    {L"textsc", L"\\textsc{abc}", nullptr},
    {L"sc", L"{\\sc abc}", nullptr},
    // text mode
    {L"mbox", L"\\mbox{a b}", L"ab"},
    {L"text", L"\\text{a b}", L"ab"},
    {L"externalFont", L"\\externalFont{Tinos}\\text{x}", nullptr},
    {L"Text", L"\\Text{ab}", nullptr},
    {L"Textit", L"\\Textit{ab}", nullptr},
    {L"Textbf", L"\\Textbf{ab}", nullptr},
    {L"Textitbf", L"\\Textitbf{ab}", nullptr},
    {L"XML", L"x\\XML{name}", nullptr},
    // math styles and sizes
    {L"displaystyle", L"\\displaystyle\\sum x", L"\\textstyle\\sum x"},
    {L"textstyle", L"\\textstyle\\sum x", nullptr},
    {L"scriptstyle", L"\\scriptstyle x", L"x"},
    {L"scriptscriptstyle", L"\\scriptscriptstyle x", L"x"},
    {L"DeclareMathSizes", L"\\DeclareMathSizes{10}{10}{9}{8}x^2", nullptr},
    {L"magnification", L"\\magnification{2000}x", L"x"},
    {L"tiny", L"{\\tiny x}", L"x"},
    {L"scriptsize", L"{\\scriptsize x}", L"x"},
    {L"footnotesize", L"{\\footnotesize x}", L"x"},
    {L"small", L"{\\small x}", L"x"},
    {L"normalsize", L"{\\normalsize x}", nullptr},
    {L"large", L"{\\large x}", L"x"},
    {L"Large", L"{\\Large x}", L"x"},
    {L"LARGE", L"{\\LARGE x}", L"x"},
    {L"huge", L"{\\huge x}", L"x"},
    {L"Huge", L"{\\Huge x}", L"x"},
    // composed letters, dots and integrals
    {L"underscore", L"a\\underscore b", L"ab"},
    {L"vdots", L"\\vdots", nullptr},
    {L"ddots", L"\\ddots", nullptr},
    {L"iddots", L"\\iddots", nullptr},
    {L"sp@breve", L"\\makeatletter x\\sp@breve\\makeatother", nullptr},
    {L"sp@hat", L"\\makeatletter x\\sp@hat\\makeatother", nullptr},
    {L"IJ", L"\\IJ", nullptr},
    {L"ij", L"\\ij", nullptr},
    {L"TStroke", L"\\TStroke", nullptr},
    {L"tStroke", L"\\tStroke", nullptr},
    {L"Lcaron", L"\\Lcaron", nullptr},
    {L"tcaron", L"\\tcaron", nullptr},
    {L"lcaron", L"\\lcaron", nullptr},
    {L"hstrok", L"\\hstrok", nullptr},
    {L"Hstrok", L"\\Hstrok", nullptr},
    {L"dstrok", L"\\dstrok", nullptr},
    {L"Dstrok", L"\\Dstrok", nullptr},
    {L"iint", L"\\iint", L"\\int"},
    {L"iiint", L"\\iiint", L"\\int"},
    {L"iiiint", L"\\iiiint", L"\\int"},
    {L"idotsint", L"\\idotsint", L"\\int"},
    {L"int", L"\\int x", L"x"},
    {L"oint", L"\\oint x", L"x"},
    {L"-", L"ab\\-cd", nullptr},
    // delimiters
    {L"(", L"\\(x\\)", nullptr},
    {L"[", L"\\[x\\]", nullptr},
    {L"left", L"\\left(x^{2^{2}}\\right)", L"x^{2^{2}}"},
    {L"middle", L"\\left(x\\middle|y\\right)", L"\\left(xy\\right)"},
    {L"Braket", L"\\Braket{a|b}", nullptr},
    {L"Set", L"\\Set{x|x>0}", nullptr},
    {L"big", L"\\big(x", L"(x"},
    {L"Big", L"\\Big(x", L"(x"},
    {L"bigg", L"\\bigg(x", L"(x"},
    {L"Bigg", L"\\Bigg(x", L"(x"},
    {L"bigl", L"\\bigl(x", L"(x"},
    {L"Bigl", L"\\Bigl(x", L"(x"},
    {L"biggl", L"\\biggl(x", L"(x"},
    {L"Biggl", L"\\Biggl(x", L"(x"},
    {L"bigr", L"x\\bigr)", L"x)"},
    {L"Bigr", L"x\\Bigr)", L"x)"},
    {L"biggr", L"x\\biggr)", L"x)"},
    {L"Biggr", L"x\\Biggr)", L"x)"},
    {L"lmoustache", L"\\lmoustache", nullptr},
    {L"rmoustache", L"\\rmoustache", nullptr},
    // atom types, limits and spacing
    {L"hspace", L"a\\hspace{2em}b", L"ab"},
    {L"vspace", L"a\\vspace{1em}b", nullptr},
    {L"nbsp", L"a\\nbsp b", L"ab"},
    {L"mathop", L"\\mathop{x}\\limits^a_b", nullptr},
    {L"mathpunct", L"a\\mathpunct{x}b", nullptr},
    {L"mathord", L"a\\mathord{+}b", L"a+b"},
    {L"mathrel", L"a\\mathrel{x}b", L"axb"},
    {L"mathinner", L"a\\mathinner{x}b", nullptr},
    {L"mathbin", L"a\\mathbin{x}b", L"axb"},
    {L"mathopen", L"a\\mathopen{x}b", nullptr},
    {L"mathclose", L"a\\mathclose{x}b", nullptr},
    {L"joinrel", L"=\\joinrel=", L"=="},
    {L"nolimits", L"\\displaystyle\\sum\\nolimits_{i=1}^{n}", L"\\displaystyle\\sum_{i=1}^{n}"},
    {L"limits", L"\\int\\limits_{a}^{b}", L"\\int_{a}^{b}"},
    {L"normal", L"\\sum\\normal_{i}", nullptr},
    {L"kern", L"a\\kern 2em b", L"ab"},
    {L"mkern", L"a\\mkern18mu b", L"ab"},
    {L"pod@@kern", L"a\\pod{2}", L"a(2)"},
    {L"mod@@kern", L"a\\mod{2}", L"a\\mathrm{mod}\\,\\,2"},
    {L"hskip", L"a\\hskip 5pt plus 1fil minus 2pt b", L"ab"},
    {L"mskip", L"a\\mskip 9mu plus 2mu b", L"ab"},
    {L"mspace", L"a\\mspace{9mu}b", L"ab"},
    {L",", L"a\\,b", L"ab"},
    {L":", L"a\\:b", L"ab"},
    {L";", L"a\\;b", L"ab"},
    {L"thinspace", L"a\\thinspace b", L"ab"},
    {L"medspace", L"a\\medspace b", L"ab"},
    {L"thickspace", L"a\\thickspace b", L"ab"},
    {L"!", L"a\\!b", L"ab"},
    {L"negthinspace", L"a\\negthinspace b", L"ab"},
    {L"negmedspace", L"a\\negmedspace b", L"ab"},
    {L"negthickspace", L"a\\negthickspace b", L"ab"},
    {L"quad", L"a\\quad b", L"ab"},
    // composed relation symbols
    {L"questeq", L"a\\questeq b", L"ab"},
    {L"relbar", L"a\\relbar b", L"ab"},
    {L"cong", L"a\\cong b", L"ab"},
    {L"doteq", L"a\\doteq b", L"ab"},
    {L"dotminus", L"a\\dotminus b", L"ab"},
    {L"ratio", L"a\\ratio b", L"ab"},
    {L"smallfrowneq", L"a\\smallfrowneq b", L"ab"},
    {L"geoprop", L"a\\geoprop b", L"ab"},
    {L"minuscolon", L"a\\minuscolon b", L"ab"},
    {L"minuscoloncolon", L"a\\minuscoloncolon b", L"ab"},
    {L"simcolon", L"a\\simcolon b", L"ab"},
    {L"simcoloncolon", L"a\\simcoloncolon b", L"ab"},
    {L"approxcolon", L"a\\approxcolon b", L"ab"},
    {L"approxcoloncolon", L"a\\approxcoloncolon b", L"ab"},
    {L"coloncolon", L"a\\coloncolon b", L"ab"},
    {L"equalscolon", L"a\\equalscolon b", L"ab"},
    {L"equalscoloncolon", L"a\\equalscoloncolon b", L"ab"},
    {L"colonminus", L"a\\colonminus b", L"ab"},
    {L"coloncolonminus", L"a\\coloncolonminus b", L"ab"},
    {L"colonequals", L"a\\colonequals b", L"ab"},
    {L"coloncolonequals", L"a\\coloncolonequals b", L"ab"},
    {L"colonsim", L"a\\colonsim b", L"ab"},
    {L"coloncolonsim", L"a\\coloncolonsim b", L"ab"},
    {L"colonapprox", L"a\\colonapprox b", L"ab"},
    {L"coloncolonapprox", L"a\\coloncolonapprox b", L"ab"},
    // array environments and row commands
    {L"hdotsfor", L"\\begin{matrix}a&b&c\\\\a&\\hdotsfor{2}\\end{matrix}", nullptr},
    {L"smallmatrix@@env", L"\\begin{smallmatrix}a&b\\\\c&d\\end{smallmatrix}", L"abcd"},
    {L"matrix@@env", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}", L"abcd"},
    {L"array@@env", L"\\begin{array}{|c|c|}a&b\\\\c&d\\end{array}", L"abcd"},
    {L"cases@@env", L"\\begin{cases}a&b\\\\c&d\\end{cases}", L"abcd"},
    {L"align@@env", L"\\begin{align}a&=b\\\\c&=d\\end{align}", L"a=bc=d"},
    {L"aligned@@env", L"\\begin{aligned}a&=b\\\\c&=d\\end{aligned}", L"a=bc=d"},
    {L"split@@env", L"\\begin{split}a&=b\\\\c&=d\\end{split}", L"a=bc=d"},
    {L"flalign@@env", L"\\begin{flalign}a&=b\\\\c&=d\\end{flalign}", L"a=bc=d"},
    {L"alignat@@env", L"\\begin{alignat}{2}a&=b&c&=d\\\\e&=f&g&=h\\end{alignat}", nullptr},
    {L"alignedat@@env", L"\\begin{alignedat}{2}a&=b&c&=d\\\\e&=f&g&=h\\end{alignedat}", nullptr},
    {L"multline@@env", L"\\begin{multline}a+b\\\\c+d\\\\e+f\\end{multline}", L"a+bc+de+f"},
    {L"gather@@env", L"\\begin{gather}a=b\\\\c=d\\end{gather}", L"a=bc=d"},
    {L"gathered@@env", L"\\begin{gathered}a=b\\\\c=d\\end{gathered}", L"a=bc=d"},
    {L"intertext", L"\\begin{align}a&=b\\intertext{so}c&=d\\end{align}", nullptr},
    {L"cr", L"\\begin{matrix}a\\cr b\\end{matrix}", L"ab"},
    {L"multicolumn", L"\\begin{array}{cc}\\multicolumn{2}{c}{ab}\\\\a&b\\end{array}", nullptr},
    {L"shoveright", L"\\begin{multline}a+b\\\\\\shoveright{c}\\\\e+f\\end{multline}", nullptr},
    {L"shoveleft", L"\\begin{multline}a+b\\\\\\shoveleft{c}\\\\e+f\\end{multline}", nullptr},
    {L"\\", L"a\\\\b", L"ab"},
    {L"hline", L"\\begin{array}{c}a\\\\\\hline b\\end{array}", nullptr},
    // cell, row and column options
    {L"rowcolor", L"\\begin{array}{cc}\\rowcolor{red}a&b\\end{array}", nullptr},
    {L"columncolor", L"\\begin{array}{>{\\columncolor{red}}c}a\\end{array}", nullptr},
    {L"arrayrulecolor", L"\\arrayrulecolor{red}\\begin{array}{|c|}a\\end{array}", nullptr},
    {L"newcolumntype", L"\\newcolumntype{C}{c}\\begin{array}{CC}a&b\\end{array}", nullptr},
    {L"cellcolor", L"\\begin{array}{c}\\cellcolor{red}a\\end{array}", nullptr},
    {L"multirow", L"\\begin{array}{cc}\\multirow{2}{*}{a}&b\\\\&c\\end{array}", nullptr},
    // boxes, transforms and cancel
    {L"rule", L"\\rule{2em}{1em}", nullptr},
    {L"rotatebox", L"\\rotatebox{90}{abc}", L"abc"},
    {L"scalebox", L"\\scalebox{2}{x}", L"x"},
    {L"raisebox", L"\\raisebox{1em}{x}", L"x"},
    {L"fbox", L"\\fbox{x}", L"x"},
    {L"boxed", L"\\boxed{x}", L"x"},
    {L"reflectbox", L"\\reflectbox{x}", nullptr},
    {L"resizebox", L"\\resizebox{4em}{2em}{x}", L"x"},
    {L"shadowbox", L"\\shadowbox{x}", L"x"},
    {L"ovalbox", L"\\ovalbox{x}", L"x"},
    {L"cornersize", L"\\cornersize{0.2}\\ovalbox{x}", nullptr},
    {L"doublebox", L"\\doublebox{x}", L"x"},
    {L"st", L"\\st{abc}", nullptr},
    {L"cancel", L"\\cancel{x}", nullptr},
    {L"bcancel", L"\\bcancel{x}", nullptr},
    {L"xcancel", L"\\xcancel{x}", nullptr},
    // colours
    {L"definecolor", L"\\definecolor{c}{rgb}{1,0,0}\\color{c}x", nullptr},
    {L"textcolor", L"\\textcolor{red}{x}", nullptr},
    {L"fgcolor", L"\\fgcolor{red}{x}", nullptr},
    {L"bgcolor", L"\\bgcolor{red}{x}", nullptr},
    {L"colorbox", L"\\colorbox{red}{x}", nullptr},
    {L"fcolorbox", L"\\fcolorbox{red}{blue}{x}", nullptr},
    {L"color", L"\\color{red}x", nullptr},
};

// The environments and commands defined in LaTeX at start-up.
const Sample kLaTeXSamples[] = {
    {L"array", L"\\begin{array}{cc}a&b\\\\c&d\\end{array}", L"abcd"},
    {L"tabular", L"\\begin{tabular}{cc}a&b\\\\c&d\\end{tabular}", L"abcd"},
    {L"matrix", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}", L"abcd"},
    {L"smallmatrix", L"\\begin{smallmatrix}a&b\\\\c&d\\end{smallmatrix}", L"abcd"},
    {L"subarray", L"\\sum_{\\begin{subarray}{l}i\\\\jk\\end{subarray}}x", L"\\sum x"},
    {L"pmatrix", L"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
    {L"bmatrix", L"\\begin{bmatrix}a&b\\\\c&d\\end{bmatrix}", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
    {L"Bmatrix", L"\\begin{Bmatrix}a&b\\\\c&d\\end{Bmatrix}", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
    {L"vmatrix", L"\\begin{vmatrix}a&b\\\\c&d\\end{vmatrix}", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
    {L"Vmatrix", L"\\begin{Vmatrix}a&b\\\\c&d\\end{Vmatrix}", L"\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
    {L"eqnarray", L"\\begin{eqnarray}a&=&b\\\\c&=&d\\end{eqnarray}", L"a=bc=d"},
    {L"align", L"\\begin{align}a&=b\\\\c&=d\\end{align}", L"a=bc=d"},
    {L"flalign", L"\\begin{flalign}a&=b\\\\c&=d\\end{flalign}", L"a=bc=d"},
    {L"alignat", L"\\begin{alignat}{1}a&=b\\\\c&=d\\end{alignat}", L"a=bc=d"},
    {L"aligned", L"\\begin{aligned}a&=b\\\\c&=d\\end{aligned}", L"a=bc=d"},
    {L"alignedat", L"\\begin{alignedat}{1}a&=b\\\\c&=d\\end{alignedat}", L"a=bc=d"},
    {L"multline", L"\\begin{multline}a+b\\\\c+d\\end{multline}", L"a+bc+d"},
    {L"cases", L"f=\\begin{cases}1&x>0\\\\0&x\\le 0\\end{cases}", L"f=1x>00x\\le 0"},
    {L"split", L"\\begin{split}a&=b\\\\c&=d\\end{split}", L"a=bc=d"},
    {L"gather", L"\\begin{gather}a=b\\\\c=d\\end{gather}", L"a=bc=d"},
    {L"gathered", L"\\begin{gathered}a=b\\\\c=d\\end{gathered}", L"a=bc=d"},
    {L"math", L"\\begin{math}x\\end{math}", nullptr},
    {L"displaymath", L"\\begin{displaymath}x\\end{displaymath}", nullptr},
    {L"equation", L"\\begin{equation}a=b\\end{equation}", nullptr},
    {L"operatorname", L"\\operatorname{sn}x", L"x"},
    {L"DeclareMathOperator", L"\\DeclareMathOperator{\\Tr}{Tr}\\Tr x", L"x"},
    {L"operatorname*", L"\\operatorname*{max}_x", L"\\operatorname{max}_x"},
    {L"DeclareMathOperator*", L"\\DeclareMathOperator*{\\am}{max}\\am_x", L"\\operatorname{max}_x"},
    {L"substack", L"\\sum_{\\substack{i<n\\\\j<m}}x", L"\\sum x"},
    {L"dfrac", L"\\dfrac{a}{b}", L"ab"},
    {L"tfrac", L"\\tfrac{a}{b}", L"ab"},
    {L"dbinom", L"\\dbinom{n}{k}", L"nk"},
    {L"tbinom", L"\\tbinom{n}{k}", L"nk"},
    {L"pmod", L"a\\pmod{2}", L"a"},
    {L"mod", L"a\\mod{2}", L"a"},
    {L"pod", L"a\\pod{2}", L"a"},
    {L"dddot", L"\\dddot{x}", L"x"},
    {L"ddddot", L"\\ddddot{x}", L"x"},
    {L"spdddot", L"x\\spdddot", L"x"},
    {L"spbreve", L"x\\spbreve", L"x"},
    {L"sphat", L"x\\sphat", L"x"},
    {L"spddot", L"x\\spddot", L"x"},
    {L"spcheck", L"x\\spcheck", L"x"},
    {L"sptilde", L"x\\sptilde", L"x"},
    {L"spdot", L"x\\spdot", L"x"},
    {L"d", L"\\d{x}", L"x"},
    {L"b", L"\\b{x}", L"x"},
    {L"Bra", L"\\Bra{\\psi}", L"\\psi"},
    {L"Ket", L"\\Ket{\\psi}", L"\\psi"},
    {L"textsuperscript", L"x\\textsuperscript{th}", L"x"},
    {L"textsubscript", L"x\\textsubscript{th}", L"x"},
    {L"textit", L"\\textit{ab}", nullptr},
    {L"textbf", L"\\textbf{ab}", nullptr},
    {L"textsf", L"\\textsf{ab}", nullptr},
    {L"texttt", L"\\texttt{ab}", nullptr},
    {L"textrm", L"\\textrm{ab}", nullptr},
    {L"degree", L"30\\degree", L"30"},
    {L"textasciicircum", L"\\text{a\\textasciicircum b}", L"\\text{ab}"},
    {L"textasciitilde", L"\\text{a\\textasciitilde b}", L"\\text{ab}"},
    {L"with", L"a\\with b", L"ab"},
    {L"parr", L"a\\parr b", L"ab"},
    {L"copyright", L"\\copyright", nullptr},
    {L"L", L"\\L", nullptr},
    {L"l", L"\\l", nullptr},
    {L"Join", L"a\\Join b", L"ab"},
};

// Fixture for both tables. It fixes one text size and one text width for sources and references
// alike, so that any difference in size comes from the sources themselves.
class AllCommands : public enginetest::ParsedRenders {
protected:
  AllCommands() {
    // The height limit in check is written as a plain number for this size, 30 * 40 = 1200, so the
    // two have to be changed together.
    textSize = 40;
    // Equal to 50 em at this text size. Display environments spread over this width, and check
    // uses the same value as its upper limit, so a larger width raises that limit by itself.
    textWidth = 2000;
  }

  // Renders without error to a size that is neither empty nor absurd, and
  // differs from the reference where one is given.
  void check(const Sample& s) {
    // Built once and attached to every check below, because one test runs through a whole table
    // and a bare size would not tell which sample failed. The source is included since the name
    // alone is ambiguous where a command has two samples. Both are wide strings and are converted
    // for the narrow stream of the test output.
    const std::string label = wideToUtf8(s.command) + ": " + wideToUtf8(s.source);
    if (s.error) {
      // A source that is expected to fail has no size to check, so the exact message is the whole
      // test and the return below skips the rest.
      EXPECT_EQ(failure(s.source), s.error) << label;
      return;
    }
    auto r = render(s.source);
    // Guards the size calls below against a null render. In this void helper a failed assertion
    // leaves only check, so the loop in the calling test goes on with the next sample and one run
    // can report several broken commands.
    ASSERT_TRUE(r) << label << " failed: " << message;
    // Checked besides the render itself, so a source that yields a render and still raises the
    // error flag does not pass.
    EXPECT_FALSE(error) << label;
    // Kept in variables because the limits and the final failure message both use them. The height
    // already includes the depth, so the depth must not be added again when it is compared with
    // the limit.
    const int w = r->getWidth(), h = r->getHeight();  // height and depth
    // An empty result fails here. Samples for commands that are read and dropped therefore carry
    // something visible of their own, such as the x in front of \includegraphics.
    EXPECT_GT(w, 0) << label;
    EXPECT_GT(h, 0) << label;
    // 40 px text: display environments fill the text width, nothing is wider;
    // nothing here is taller than 30 em.
    EXPECT_LE(w, textWidth) << label;
    EXPECT_LT(h, 1200) << label;
    // Without a reference the sample shows only that the source typesets to a sane size, not that
    // the command had an effect. Give a reference wherever the command is meant to change the
    // size.
    if (!s.reference) return;
    // Rendered by the same fixture with the same size and width as the source, so the two can be
    // compared directly. The first render is still held in r and can be asked for its sizes
    // afterwards.
    auto ref = render(s.reference);
    // The reference has to typeset too. The text says that it was the reference that failed, so a
    // mistake in the table is not mistaken for a broken command.
    ASSERT_TRUE(ref) << label << " reference failed: " << message;
    // One differing dimension is enough, because commands act on different ones: \hphantom{yyy}
    // adds width, while \vphantom{\sum} adds only to height and depth. The depth is compared on
    // its own since getHeight is the total, and a box that only moves down against the baseline
    // could keep that total. How large the difference is, or in which direction, does not matter:
    // \! makes the row narrower and \quad makes it wider.
    EXPECT_TRUE(r->getWidth() != ref->getWidth() || r->getHeight() != ref->getHeight() ||
                r->getDepth() != ref->getDepth())
        << label << " has the size of " << wideToUtf8(s.reference) << " (" << w << "x" << h << ")";
  }
};

}  // namespace

// Needs no fixture, since it only reads tables and typesets nothing. It looks in one direction: a
// known name without a sample fails, while a sample whose name is in no table goes unreported
// here.
TEST(CommandTable, EveryPredefinedCommandHasAHandlerAndASample) {
  // A set of strings, so names are compared by their characters and not by pointer, and a command
  // with several samples counts once.
  std::set<std::wstring> sampled;
  for (const auto& s : kCommandSamples) sampled.insert(s.command);
  // Goes through every entry with EXPECT checks, which do not stop the test, so one run lists all
  // the gaps by name.
  for (const auto& [name, entry] : commandHandlers().entries()) {
    // Catches a name that was entered in the table without a function to carry it out.
    EXPECT_NE(entry.handler, nullptr) << "no handler: " << wideToUtf8(name);
    // On a set, count gives 0 or 1, so 1 means at least one sample: accent has two and still gives
    // 1.
    EXPECT_EQ(sampled.count(name), 1u) << "no sample: " << wideToUtf8(name);
  }
  // Works the other way round from the first half: it collects all the names defined in LaTeX,
  // removes those with a sample and expects nothing to remain.
  std::set<std::wstring> defined;
  for (const auto& e : parser_data::kLaTeXEnvironments) defined.insert(e.name);
  // Environments and commands go into the same set, so a name is looked up in kLaTeXSamples
  // without regard to which of the two it is.
  for (const auto& c : parser_data::kLaTeXCommands) defined.insert(c.name);
  // Erasing a name that is not in the set does nothing, so a second sample for one name does no
  // harm.
  for (const auto& s : kLaTeXSamples) defined.erase(s.command);
  // The message gives only how many definitions are left over. To find out which, compare the two
  // parser tables with kLaTeXSamples.
  EXPECT_TRUE(defined.empty()) << defined.size() << " LaTeX definitions without a sample";
}

// Runs the samples in table order on one fixture, so a setting that outlived its render could
// change the samples after it. \magnification{2000}x stands in the middle of the table, and the
// sizes that follow it are meant for normal magnification.
TEST_F(AllCommands, PredefinedCommandsTypeset) {
  for (const auto& s : kCommandSamples) check(s);
}

// Here a reference may be a plainer relative of the command instead of its bare content. pmatrix
// is compared with matrix, so that the delimiters have to show, and \operatorname*{max}_x with the
// form without the star, so that the place of the subscript has to show.
TEST_F(AllCommands, LaTeXDefinedEnvironmentsAndCommandsTypeset) {
  for (const auto& s : kLaTeXSamples) check(s);
}
