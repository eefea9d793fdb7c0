#pragma once

// Commands defined by a short LaTeX text: name (without the backslash) and text.

namespace tex::data {

struct PredefinedFormula {
  const wchar_t* name;
  const wchar_t* text;
};

inline constexpr PredefinedFormula kPredefinedFormulas[] = {
    // control symbols
    {L" ", LR"(\nbsp)"},
    {L"{", LR"(\lbrace)"},
    {L"}", LR"(\rbrace)"},
    {L"|", LR"(\Vert)"},
    {L"&", LR"(\textampersand)"},
    {L"%", LR"(\textpercent)"},
    {L"_", LR"(\underscore)"},
    {L"$", LR"(\textdollar)"},
    {L"@", LR"(\matharobase)"},
    {L"#", LR"(\mathsharp)"},
    // spaces and dots
    {L"qquad", LR"(\quad\quad)"},
    {L"ldots", LR"(\mathinner{\ldotp\ldotp\ldotp})"},
    {L"dotsc", LR"(\ldots)"},
    {L"dots", LR"(\ldots)"},
    {L"cdots", LR"(\mathinner{\cdotp\cdotp\cdotp})"},
    // The dots themselves, not \cdots: alone in its own text \cdots would end
    // that text and take the thin space of closing dots wherever they stand.
    {L"dotsb", LR"(\mathinner{\cdotp\cdotp\cdotp})"},
    {L"dotsm", LR"(\mathinner{\cdotp\cdotp\cdotp})"},
    {L"dotso", LR"(\ldots)"},
    {L"dotsi", LR"(\!\mathinner{\cdotp\cdotp\cdotp})"},
    {L"hdots", LR"(\ldots)"},
    // The colon of a map (f\colon A\to B) as amsmath sets it: 2mu before, 6mu after, no relation spacing
    {L"colon", LR"(\mskip2mu{:}\mskip6mu)"},
    // relations and arrows built from pieces
    {L"bowtie", LR"(\mathrel\triangleright\joinrel\mathrel\triangleleft)"},
    {L"models", LR"(\mathrel|\joinrel\equals)"},
    {L"Doteq", LR"(\doteqdot)"},
    {L"relbar", LR"(\mathrel{\smash-})"},
    // One \joinrel, as TeX has it: three pulled the arrow over the hook.
    {L"hookrightarrow", LR"(\lhook\joinrel\rightarrow)"},
    {L"hookleftarrow", LR"(\leftarrow\joinrel\rhook)"},
    {L"Longrightarrow", LR"(\Relbar\joinrel\Rightarrow)"},
    {L"longrightarrow", LR"(\relbar\joinrel\rightarrow)"},
    {L"Longleftarrow", LR"(\Leftarrow\joinrel\Relbar)"},
    {L"longleftarrow", LR"(\leftarrow\joinrel\relbar)"},
    {L"Longleftrightarrow", LR"(\Leftarrow\joinrel\Rightarrow)"},
    {L"longleftrightarrow", LR"(\leftarrow\joinrel\rightarrow)"},
    {L"iff", LR"(\;\Longleftrightarrow\;)"},
    {L"implies", LR"(\;\Longrightarrow\;)"},
    {L"impliedby", LR"(\;\Longleftarrow\;)"},
    {L"mapsto", LR"(\mapstochar\rightarrow)"},
    {L"longmapsto", LR"(\mapstochar\longrightarrow)"},
    {L"Mapsto", LR"(\Mapstochar\Rightarrow)"},
    {L"mapsfrom", LR"(\leftarrow\mapsfromchar)"},
    {L"Mapsfrom", LR"(\Leftarrow\Mapsfromchar)"},
    {L"Longmapsto", LR"(\Mapstochar\Longrightarrow)"},
    {L"longmapsfrom", LR"(\longleftarrow\mapsfromchar)"},
    {L"Longmapsfrom", LR"(\Longleftarrow\Mapsfromchar)"},
    {L"mathstrut", LR"(\vphantom{(})"},
    // operator names
    {L"log", LR"(\mathop{\mathrm{log}}\nolimits)"},
    {L"lg", LR"(\mathop{\mathrm{lg}}\nolimits)"},
    {L"ln", LR"(\mathop{\mathrm{ln}}\nolimits)"},
    {L"sin", LR"(\mathop{\mathrm{sin}}\nolimits)"},
    {L"arcsin", LR"(\mathop{\mathrm{arcsin}}\nolimits)"},
    {L"sinh", LR"(\mathop{\mathrm{sinh}}\nolimits)"},
    {L"cos", LR"(\mathop{\mathrm{cos}}\nolimits)"},
    {L"arccos", LR"(\mathop{\mathrm{arccos}}\nolimits)"},
    {L"cot", LR"(\mathop{\mathrm{cot}}\nolimits)"},
    {L"arccot", LR"(\mathop{\mathrm{arccot}}\nolimits)"},
    {L"cosh", LR"(\mathop{\mathrm{cosh}}\nolimits)"},
    {L"tan", LR"(\mathop{\mathrm{tan}}\nolimits)"},
    {L"arctan", LR"(\mathop{\mathrm{arctan}}\nolimits)"},
    {L"tanh", LR"(\mathop{\mathrm{tanh}}\nolimits)"},
    {L"coth", LR"(\mathop{\mathrm{coth}}\nolimits)"},
    {L"sec", LR"(\mathop{\mathrm{sec}}\nolimits)"},
    {L"arcsec", LR"(\mathop{\mathrm{arcsec}}\nolimits)"},
    {L"arccsc", LR"(\mathop{\mathrm{arccsc}}\nolimits)"},
    {L"sech", LR"(\mathop{\mathrm{sech}}\nolimits)"},
    {L"csc", LR"(\mathop{\mathrm{csc}}\nolimits)"},
    {L"csch", LR"(\mathop{\mathrm{csch}}\nolimits)"},
    {L"arg", LR"(\mathop{\mathrm{arg}}\nolimits)"},
    {L"ker", LR"(\mathop{\mathrm{ker}}\nolimits)"},
    {L"dim", LR"(\mathop{\mathrm{dim}}\nolimits)"},
    {L"hom", LR"(\mathop{\mathrm{hom}}\nolimits)"},
    {L"exp", LR"(\mathop{\mathrm{exp}}\nolimits)"},
    {L"deg", LR"(\mathop{\mathrm{deg}}\nolimits)"},
    {L"lim", LR"(\mathop{\mathrm{lim}})"},
    {L"max", LR"(\mathop{\mathrm{max}})"},
    {L"min", LR"(\mathop{\mathrm{min}})"},
    {L"sup", LR"(\mathop{\mathrm{sup}})"},
    {L"inf", LR"(\mathop{\mathrm{inf}})"},
    {L"det", LR"(\mathop{\mathrm{det}})"},
    {L"Pr", LR"(\mathop{\mathrm{Pr}})"},
    {L"gcd", LR"(\mathop{\mathrm{gcd}})"},
    {L"limsup", LR"(\mathop{\mathrm{lim\,sup}})"},
    {L"liminf", LR"(\mathop{\mathrm{lim\,inf}})"},
    {L"injlim", LR"(\mathop{\mathrm{inj\,lim}})"},
    {L"projlim", LR"(\mathop{\mathrm{proj\,lim}})"},
    {L"varinjlim", LR"(\mathop{\underrightarrow{\mathrm{lim}}})"},
    {L"varprojlim", LR"(\mathop{\underleftarrow{\mathrm{lim}}})"},
    {L"varliminf", LR"(\mathop{\underline{\mathrm{lim}}})"},
    {L"varlimsup", LR"(\mathop{\overline{\mathrm{lim}}})"},
    {L"bmod", LR"(\mkern1mu\mathbin{\mathrm{mod}}\mkern1mu)"},
    // other names for symbols
    {L"arrowvert", LR"(\vert)"},
    {L"Arrowvert", LR"(\Vert)"},
    {L"aa", LR"(\mathring{a})"},
    {L"AA", LR"(\mathring{A})"},
    {L"ddag", LR"(\ddagger)"},
    {L"dag", LR"(\dagger)"},
    {L"doublecup", LR"(\Cup)"},
    {L"doublecap", LR"(\Cap)"},
    {L"llless", LR"(\lll)"},
    {L"gggtr", LR"(\ggg)"},
    {L"restriction", LR"(\upharpoonright)"},
    {L"micro", LR"(\textmu)"},
    {L"rVert", LR"(\Vert)"},
    {L"lVert", LR"(\Vert)"},
    {L"lvert", LR"(\vert)"},
    {L"rvert", LR"(\vert)"},
    // LaTeX's text names of the characters its text fonts lack: the glyphs
    // pdflatex takes from the math fonts, as ordinary characters
    {L"textbackslash", LR"(\backslash)"},
    {L"textbar", LR"(\vert)"},
    {L"textbraceleft", LR"(\lbrace)"},
    {L"textbraceright", LR"(\rbrace)"},
    {L"textless", LR"(\mathord{<})"},
    {L"textgreater", LR"(\mathord{>})"},
    {L"textunderscore", LR"(\underscore)"},
    // pdflatex takes these from its text companion font, which we lack; the
    // math fonts' glyphs have its widths (heights within 2%). The dagger and
    // the bullet are ordinary here, as in text; \dag stays the operator.
    {L"textsection", LR"(\S)"},
    {L"textparagraph", LR"(\P)"},
    {L"textdagger", LR"(\mathord{\dagger})"},
    {L"textdaggerdbl", LR"(\mathord{\ddagger})"},
    {L"textbullet", LR"(\mathord{\bullet})"},
    {L"textperiodcentered", LR"(\mathord{\cdotp})"},
    // The quotes of the text fonts; two make their ligature (' in math
    // would be a prime).
    {L"textquoteleft", LR"(\mathlapos)"},
    {L"textquoteright", LR"(\textapos)"},
    {L"textquotedblleft", LR"(\mathlapos\mathlapos)"},
    {L"textquotedblright", LR"(\textapos\textapos)"},
    // In math \pounds is \mathsterling, italic's sterling, as pdflatex sets
    // it; text takes the same glyph, the companion font's upright one being
    // none of ours (6.39pt there, 7.69 here).
    {L"pounds", LR"(\mathsterling)"},
    {L"textcopyright", LR"(\copyright)"},
    // Nor is its trade mark sign: the face's T and M shrunk into that
    // glyph's box, whose width follows the face's T and M (6.67pt in roman,
    // 7.66 in bold, half a superscript TM) and whose top is at 0.75em.
    {L"texttrademark", LR"(\raisebox{0.3528em}{\scalebox{0.40668}[0.581]{\text{TM}}})"},
    // Greek capitals that look like Latin letters
    {L"Alpha", LR"(\mathord{\mathrm{A}})"},
    {L"Beta", LR"(\mathord{\mathrm{B}})"},
    {L"Epsilon", LR"(\mathord{\mathrm{E}})"},
    {L"Zeta", LR"(\mathord{\mathrm{Z}})"},
    {L"Eta", LR"(\mathord{\mathrm{H}})"},
    {L"Iota", LR"(\mathord{\mathrm{I}})"},
    {L"Kappa", LR"(\mathord{\mathrm{K}})"},
    {L"Mu", LR"(\mathord{\mathrm{M}})"},
    {L"Nu", LR"(\mathord{\mathrm{N}})"},
    {L"Omicron", LR"(\mathord{\mathrm{O}})"},
    {L"Rho", LR"(\mathord{\mathrm{P}})"},
    {L"Tau", LR"(\mathord{\mathrm{T}})"},
    {L"Chi", LR"(\mathord{\mathrm{X}})"},
    // units and block marks
    {L"celsius", LR"(\mathord{{}^\circ\mathrm{C}})"},
    {L"marker", LR"(\kern{0.25ex}\rule{0.5ex}{1.2ex}\kern{0.25ex})"},
    {L"hybull", LR"(\rule[0.6ex]{1ex}{0.2ex})"},
    {L"block", LR"(\rule{1ex}{1.2ex})"},
    {L"uhblk", LR"(\rule[0.6ex]{1ex}{0.6ex})"},
    {L"lhblk", LR"(\rule{1ex}{0.6ex})"},
};

}  // namespace tex::data
