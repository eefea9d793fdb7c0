/*
 * Holds a constant table that pairs symbol names with the atom type that decides how TeX spaces
 * them. It has no glyphs or fonts, just names and types, and it is built at compile time from
 * string literals, so the name pointers stay valid for the whole run. The group headings help the
 * reader but carry no meaning in the data: lhook and rhook stand among the ordinary symbols and
 * are still relations. Texts in kPredefinedFormulas refer to these names, as Longrightarrow does
 * to Relbar and Rightarrow, so renaming an entry here means changing those texts too.
 */
#pragma once

// Built-in symbols: name and atom type, in insertion order.

#include <cstdint>

namespace tex::data {

// One table entry, filled by position as {name, type}. Leaving out the type would still compile
// and give 0, an ordinary symbol. Synonyms need an entry each, with the same type if they are to
// be spaced alike: le and leq, ne and neq, to and rightarrow are all listed as relations. The same
// name may also be defined in kPredefinedFormulas: colon is a relation here, but there it is a
// text that sets a braced colon between its own skips, so a change to one does not reach the
// other.
struct PredefinedSymbol {
  // Written without a backslash and case-sensitive: cup and Cup, or rightarrow and Rightarrow, are
  // different symbols. These are narrow strings, while the names in kPredefinedFormulas are wide,
  // so comparing the two needs a conversion. Not every name can be typed as an ordinary TeX
  // command word: minus_for_arrow contains underscores and "|" is a single character.
  const char* name;
  // 0 ordinary, 1 large operator, 2 binary operator, 3 relation, 4 opening, 5 closing, 6
  // punctuation, 10 accent; 7 to 9 do not occur in this table. The values 0 to 6 match TeX's math
  // classes. Symbols that look alike in TeX can differ just here: vert is 0 but mid is 3,
  // backslash is 0 but setminus is 2, bot is 0 but perp is 3. Formula texts override the type
  // where they need another: dagger is 2, so textdagger wraps it in \mathord, and bowtie wraps its
  // triangles, also 2, in \mathrel. Changing a type here changes the spacing wherever the symbol
  // stands unwrapped.
  uint8_t type;
};

// Packed by hand, a group per atom type.
// clang-format off
inline constexpr PredefinedSymbol kPredefinedSymbols[] = {
    // ordinary
    {"ae", 0}, {"AE", 0}, {"OE", 0}, {"oe", 0}, {"ss", 0}, {"o", 0}, {"O", 0}, {"i", 0}, {"j", 0},
    {"euler", 0}, {"textapos", 0}, {"mathlapos", 0}, {"mathcedilla", 0}, {"polishlcross", 0}, {"lq", 0},
    {"rq", 0}, {"textdbend", 0}, {"dbend", 0}, {"lightning", 0}, {"maltese", 0}, {"textregistered", 0},
    // The hooks are relations, as TeX has them: \hookrightarrow is spaced as
    // a relation on both sides.
    {"lhook", 3}, {"rhook", 3}, {"angle", 0}, {"hbar", 0}, {"mho", 0}, {"square", 0}, {"lozenge", 0},
    {"Box", 0}, {"blacksquare", 0}, {"blacklozenge", 0}, {"backprime", 0}, {"bigstar", 0},
    {"blacktriangledown", 0}, {"blacktriangle", 0}, {"triangledown", 0}, {"measuredangle", 0},
    {"sphericalangle", 0}, {"circledS", 0}, {"complement", 0}, {"diagup", 0}, {"diagdown", 0},
    {"varnothing", 0}, {"nexists", 0}, {"Finv", 0}, {"Game", 0}, {"eth", 0}, {"beth", 0}, {"gimel", 0},
    {"daleth", 0}, {"digamma", 0}, {"varkappa", 0}, {"Bbbk", 0}, {"hslash", 0}, {"textperthousand", 0},
    {"textpertenthousand", 0}, {"textminus", 0}, {"textendash", 0}, {"textemdash", 0}, {"S", 0}, {"P", 0},
    {"normaldot", 0}, {"slash", 0}, {"faculty", 0}, {"question", 0}, {"questiondown", 0}, {"mathsharp", 0},
    {"textdollar", 0}, {"textpercent", 0}, {"textampersand", 0}, {"textfractionsolidus", 0},
    {"matharobase", 0}, {"underscore", 0}, {"checkmark", 0}, {"mathsterling", 0}, {"yen", 0}, {"vert", 0},
    {"Vert", 0}, {"bracevert", 0}, {"alpha", 0}, {"beta", 0}, {"gamma", 0}, {"delta", 0}, {"epsilon", 0},
    {"varepsilon", 0}, {"zeta", 0}, {"eta", 0}, {"theta", 0}, {"vartheta", 0}, {"iota", 0}, {"kappa", 0},
    {"lambda", 0}, {"mu", 0}, {"nu", 0}, {"xi", 0}, {"omicron", 0}, {"pi", 0}, {"varpi", 0}, {"rho", 0},
    {"varrho", 0}, {"sigma", 0}, {"varsigma", 0}, {"tau", 0}, {"upsilon", 0}, {"phi", 0}, {"varphi", 0},
    {"chi", 0}, {"psi", 0}, {"omega", 0}, {"Gamma", 0}, {"Delta", 0}, {"Theta", 0}, {"Lambda", 0}, {"Xi", 0},
    {"Pi", 0}, {"Sigma", 0}, {"Upsilon", 0}, {"Phi", 0}, {"Psi", 0}, {"Omega", 0}, {"varGamma", 0},
    {"varDelta", 0}, {"varTheta", 0}, {"varLambda", 0}, {"varXi", 0}, {"varPi", 0}, {"varSigma", 0},
    {"varUpsilon", 0}, {"varPhi", 0}, {"varPsi", 0}, {"varOmega", 0}, {"aleph", 0}, {"imath", 0},
    {"jmath", 0}, {"ell", 0}, {"wp", 0}, {"Re", 0}, {"Im", 0}, {"partial", 0}, {"infty", 0}, {"prime", 0},
    {"emptyset", 0}, {"nabla", 0}, {"surdsign", 0}, {"top", 0}, {"bot", 0}, {"|", 0}, {"triangle", 0},
    {"backslash", 0}, {"forall", 0}, {"exists", 0}, {"neg", 0}, {"lnot", 0}, {"flat", 0}, {"natural", 0},
    {"sharp", 0}, {"clubsuit", 0}, {"diamondsuit", 0}, {"heartsuit", 0}, {"spadesuit", 0}, {"lacc", 0},
    {"racc", 0}, {"textmu", 0}, {"texteuro", 0}, {"euro", 0}, {"dT", 0}, {"dE", 0}, {"dX", 0},
    {"varparallel", 0}, {"nvarparallel", 0}, {"varparalleleq", 0}, {"parallelogram", 0},
    // large operator
    {"bigcurlyvee", 1}, {"bigcurlywedge", 1}, {"bigsqcap", 1},
    {"bigbox", 1}, {"bigparallel", 1}, {"biginterleave", 1}, {"bignplus", 1}, {"bigcap", 1}, {"bigcup", 1},
    {"bigodot", 1}, {"bigoplus", 1}, {"bigotimes", 1}, {"bigsqcup", 1}, {"biguplus", 1}, {"bigvee", 1},
    {"bigwedge", 1}, {"coprod", 1}, {"int", 1}, {"oint", 1}, {"sum", 1}, {"prod", 1}, {"smallint", 1},
    // binary operator
    {"bigtriangledown", 2}, {"bigtriangleup", 2}, {"Yup", 2}, {"Ydown", 2}, {"Yleft", 2}, {"Yright", 2}, {"varcurlyvee", 2}, {"varcurlywedge", 2},
    {"minuso", 2}, {"baro", 2}, {"sslash", 2}, {"bbslash", 2}, {"moo", 2}, {"varotimes", 2}, {"varoast", 2},
    {"varobar", 2}, {"varodot", 2}, {"varoslash", 2}, {"varobslash", 2}, {"varocircle", 2}, {"varoplus", 2},
    {"varominus", 2}, {"boxast", 2}, {"boxbar", 2}, {"boxdot", 2}, {"boxslash", 2}, {"boxbslash", 2},
    {"boxcircle", 2}, {"boxbox", 2}, {"boxempty", 2}, {"merge", 2}, {"vartimes", 2}, {"fatsemi", 2},
    {"fatslash", 2}, {"fatbslash", 2}, {"lbag", 2}, {"rbag", 2}, {"varbigcirc", 2}, {"leftslice", 2},
    {"rightslice", 2}, {"varolessthan", 2}, {"varogreaterthan", 2}, {"varovee", 2}, {"varowedge", 2},
    {"talloblong", 2}, {"interleave", 2}, {"obar", 2}, {"obslash", 2}, {"olessthan", 2}, {"ogreaterthan", 2},
    {"ovee", 2}, {"owedge", 2}, {"oblong", 2}, {"nplus", 2}, {"leftrightarrowtriangle", 2}, {"boxplus", 2},
    {"boxtimes", 2}, {"centerdot", 2}, {"boxminus", 2}, {"veebar", 2}, {"barwedge", 2}, {"doublebarwedge", 2},
    {"Cup", 2}, {"Cap", 2}, {"curlywedge", 2}, {"curlyvee", 2}, {"leftthreetimes", 2}, {"rightthreetimes", 2},
    {"dotplus", 2}, {"intercal", 2}, {"circledcirc", 2}, {"circledast", 2}, {"circleddash", 2},
    {"divideontimes", 2}, {"lessdot", 2}, {"gtrdot", 2}, {"ltimes", 2}, {"rtimes", 2}, {"smallsetminus", 2},
    {"minus", 2}, {"minus_for_arrow", 2}, {"plus", 2}, {"pm", 2}, {"mp", 2}, {"setminus", 2}, {"cdot", 2},
    {"times", 2}, {"ast", 2}, {"star", 2}, {"diamond", 2}, {"circ", 2}, {"bullet", 2}, {"div", 2}, {"cap", 2},
    {"cup", 2}, {"uplus", 2}, {"sqcap", 2}, {"sqcup", 2}, {"triangleleft", 2}, {"triangleright", 2},
    {"wr", 2}, {"bigcirc", 2}, {"vee", 2}, {"lor", 2}, {"land", 2}, {"wedge", 2}, {"oplus", 2}, {"ominus", 2},
    {"otimes", 2}, {"oslash", 2}, {"odot", 2}, {"dagger", 2}, {"ddagger", 2}, {"amalg", 2},
    // relation
    {"shortleftarrow", 3}, {"shortrightarrow", 3}, {"shortuparrow", 3}, {"shortdownarrow", 3},
    {"sswarrow", 3}, {"ssearrow", 3}, {"curlywedgeuparrow", 3}, {"curlywedgedownarrow", 3},
    {"leftrightarroweq", 3}, {"curlyveedownarrow", 3}, {"curlyveeuparrow", 3}, {"nnwarrow", 3},
    {"nnearrow", 3}, {"inplus", 3}, {"niplus", 3}, {"subsetplus", 3}, {"supsetplus", 3}, {"subsetpluseq", 3},
    {"supsetpluseq", 3}, {"trianglelefteqslant", 3}, {"trianglerighteqslant", 3}, {"ntrianglelefteqslant", 3},
    {"ntrianglerighteqslant", 3}, {"arrownot", 3}, {"Arrownot", 3}, {"Mapstochar", 3}, {"mapsfromchar", 3},
    {"Mapsfromchar", 3}, {"leftarrowtriangle", 3}, {"rightarrowtriangle", 3}, {"mapstochar", 3},
    {"sqsubset", 3}, {"sqsupset", 3}, {"vartriangleright", 3}, {"vartriangleleft", 3}, {"trianglerighteq", 3},
    {"trianglelefteq", 3}, {"rightsquigarrow", 3}, {"lhd", 3}, {"unlhd", 3}, {"rhd", 3}, {"unrhd", 3},
    {"circlearrowright", 3}, {"circlearrowleft", 3}, {"leftrightharpoons", 3}, {"rightleftharpoons", 3},
    {"Vdash", 3}, {"Vvdash", 3}, {"vDash", 3}, {"twoheadrightarrow", 3}, {"twoheadleftarrow", 3},
    {"leftleftarrows", 3}, {"rightrightarrows", 3}, {"upuparrows", 3}, {"downdownarrows", 3},
    {"upharpoonright", 3}, {"downharpoonright", 3}, {"upharpoonleft", 3}, {"downharpoonleft", 3},
    {"rightarrowtail", 3}, {"leftarrowtail", 3}, {"leftrightarrows", 3}, {"rightleftarrows", 3}, {"Lsh", 3},
    {"Rsh", 3}, {"leftrightsquigarrow", 3}, {"looparrowleft", 3}, {"looparrowright", 3}, {"circeq", 3},
    {"succsim", 3}, {"gtrsim", 3}, {"gtrapprox", 3}, {"multimap", 3}, {"therefore", 3}, {"because", 3},
    {"doteqdot", 3}, {"triangleq", 3}, {"precsim", 3}, {"lesssim", 3}, {"lessapprox", 3}, {"eqslantless", 3},
    {"eqslantgtr", 3}, {"curlyeqprec", 3}, {"curlyeqsucc", 3}, {"preccurlyeq", 3}, {"leqq", 3},
    {"leqslant", 3}, {"lessgtr", 3}, {"risingdotseq", 3}, {"fallingdotseq", 3}, {"succcurlyeq", 3},
    {"geqq", 3}, {"geqslant", 3}, {"gtrless", 3}, {"between", 3}, {"blacktriangleright", 3},
    {"blacktriangleleft", 3}, {"vartriangle", 3}, {"eqcirc", 3}, {"lesseqgtr", 3}, {"gtreqless", 3},
    {"lesseqqgtr", 3}, {"gtreqqless", 3}, {"Rrightarrow", 3}, {"Lleftarrow", 3}, {"varpropto", 3},
    {"smallsmile", 3}, {"smallfrown", 3}, {"Subset", 3}, {"Supset", 3}, {"subseteqq", 3}, {"supseteqq", 3},
    {"bumpeq", 3}, {"Bumpeq", 3}, {"lll", 3}, {"ggg", 3}, {"pitchfork", 3}, {"backsim", 3}, {"backsimeq", 3},
    {"lvertneqq", 3}, {"gvertneqq", 3}, {"nleq", 3}, {"ngeq", 3}, {"nless", 3}, {"ngtr", 3}, {"nprec", 3},
    {"nsucc", 3}, {"lneqq", 3}, {"gneqq", 3}, {"nleqslant", 3}, {"ngeqslant", 3}, {"lneq", 3}, {"gneq", 3},
    {"npreceq", 3}, {"nsucceq", 3}, {"precnsim", 3}, {"succnsim", 3}, {"lnsim", 3}, {"gnsim", 3},
    {"nleqq", 3}, {"ngeqq", 3}, {"precneqq", 3}, {"succneqq", 3}, {"precnapprox", 3}, {"succnapprox", 3},
    {"lnapprox", 3}, {"gnapprox", 3}, {"nsim", 3}, {"ncong", 3}, {"varsubsetneq", 3}, {"varsupsetneq", 3},
    {"nsubseteqq", 3}, {"nsupseteqq", 3}, {"subsetneqq", 3}, {"supsetneqq", 3}, {"varsubsetneqq", 3},
    {"varsupsetneqq", 3}, {"subsetneq", 3}, {"supsetneq", 3}, {"nsubseteq", 3}, {"nsupseteq", 3},
    {"nparallel", 3}, {"nmid", 3}, {"nshortmid", 3}, {"nshortparallel", 3}, {"nvdash", 3}, {"nVdash", 3},
    {"nvDash", 3}, {"nVDash", 3}, {"ntrianglerighteq", 3}, {"ntrianglelefteq", 3}, {"ntriangleleft", 3},
    {"ntriangleright", 3}, {"nleftarrow", 3}, {"nrightarrow", 3}, {"nLeftarrow", 3}, {"nRightarrow", 3},
    {"nLeftrightarrow", 3}, {"nleftrightarrow", 3}, {"eqsim", 3}, {"shortmid", 3}, {"shortparallel", 3},
    {"thicksim", 3}, {"thickapprox", 3}, {"approxeq", 3}, {"succapprox", 3}, {"precapprox", 3},
    {"curvearrowleft", 3}, {"curvearrowright", 3}, {"backepsilon", 3}, {"Diamond", 3}, {"leadsto", 3},
    {"uparrow", 3}, {"Uparrow", 3}, {"downarrow", 3}, {"Downarrow", 3}, {"updownarrow", 3},
    {"Updownarrow", 3}, {"Relbar", 3}, {"equals", 3}, {"ne", 3}, {"neq", 3}, {"gt", 3}, {"lt", 3}, {"leq", 3},
    {"le", 3}, {"prec", 3}, {"preceq", 3}, {"ll", 3}, {"subset", 3}, {"subseteq", 3}, {"sqsubseteq", 3},
    {"in", 3}, {"notin", 3}, {"vdash", 3}, {"smile", 3}, {"frown", 3}, {"geq", 3}, {"ge", 3}, {"succ", 3}, {"succeq", 3},
    {"gg", 3}, {"supset", 3}, {"supseteq", 3}, {"sqsupseteq", 3}, {"ni", 3}, {"owns", 3}, {"dashv", 3},
    {"mid", 3}, {"parallel", 3}, {"equiv", 3}, {"sim", 3}, {"simeq", 3}, {"asymp", 3}, {"approx", 3},
    {"propto", 3}, {"perp", 3}, {"not", 3}, {"colon", 3}, {"nearrow", 3}, {"searrow", 3}, {"swarrow", 3},
    {"nwarrow", 3}, {"leftarrow", 3}, {"gets", 3}, {"Leftarrow", 3}, {"rightarrow", 3}, {"to", 3},
    {"Rightarrow", 3}, {"leftrightarrow", 3}, {"Leftrightarrow", 3}, {"leftharpoonup", 3},
    {"leftharpoondown", 3}, {"rightharpoonup", 3}, {"rightharpoondown", 3},
    // opening
    {"Lbag", 4}, {"llbracket", 4}, {"llparenthesis", 4}, {"binampersand", 4}, {"llfloor", 4}, {"llceil", 4},
    {"ulcorner", 4}, {"llcorner", 4}, {"lbrace", 4}, {"lbrack", 4}, {"lsqbrack", 4}, {"langle", 4},
    {"lfloor", 4}, {"lceil", 4}, {"slashdel", 4}, {"lgroup", 4}, {"lmoustache", 4},
    // closing
    {"Rbag", 5}, {"rrbracket", 5}, {"rrparenthesis", 5}, {"bindnasrepma", 5}, {"rrfloor", 5}, {"rrceil", 5},
    {"urcorner", 5}, {"lrcorner", 5}, {"rbrace", 5}, {"rbrack", 5}, {"rsqbrack", 5}, {"rangle", 5},
    {"rfloor", 5}, {"rceil", 5}, {"rgroup", 5}, {"rmoustache", 5},
    // punctuation
    {"guillemotleft", 6}, {"guillemotright", 6}, {"guilsinglleft", 6}, {"guilsinglright", 6}, {"fg", 6},
    {"og", 6}, {"comma", 6}, {"ldotp", 6}, {"cdotp", 6}, {"textnormaldot", 6}, {"semicolon", 6},
    // accent
    {"ogonek", 10}, {"acute", 10}, {"grave", 10}, {"ddot", 10}, {"doubleacute", 10}, {"tilde", 10},
    {"mathring", 10}, {"bar", 10}, {"breve", 10}, {"check", 10}, {"hat", 10}, {"vec", 10}, {"dot", 10},
    {"widehat", 10}, {"widetilde", 10}, {"tie", 10},
};
// clang-format on

}  // namespace tex::data
