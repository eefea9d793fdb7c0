#pragma once

#include <cstdint>

// The environments and commands the engine defines in LaTeX at start-up, in
// the order they are defined. Their texts are the behaviour.

namespace parser_data {

struct EnvironmentDefinition {
  const wchar_t* name;
  int32_t count;
  const wchar_t* begin;
  const wchar_t* end;
};

struct CommandDefinition {
  const wchar_t* name;
  int32_t count;
  const wchar_t* text;
};

inline constexpr EnvironmentDefinition kLaTeXEnvironments[] = {
    {L"array", 1, LR"(\array@@env{#1}{)", L"}"},
    {L"tabular", 1, LR"(\array@@env{#1}{)", L"}"},
    {L"matrix", 0, LR"(\matrix@@env{)", L"}"},
    {L"smallmatrix", 0, LR"(\smallmatrix@@env{)", L"}"},
    // amsmath's stacked limits with a column alignment; \substack is its c form.
    {L"subarray", 1, LR"({\scriptstyle\begin{array}{#1})", LR"(\end{array}})"},
    {L"pmatrix", 0, LR"(\left(\begin{matrix})", LR"(\end{matrix}\right))"},
    {L"bmatrix", 0, LR"(\left[\begin{matrix})", LR"(\end{matrix}\right])"},
    {L"Bmatrix", 0, LR"(\left\{\begin{matrix})", LR"(\end{matrix}\right\})"},
    {L"vmatrix", 0, LR"(\left|\begin{matrix})", LR"(\end{matrix}\right|)"},
    {L"Vmatrix", 0, LR"(\left\|\begin{matrix})", LR"(\end{matrix}\right\|)"},
    {L"eqnarray", 0, LR"(\begin{array}{rcl})", LR"(\end{array})"},
    {L"align", 0, LR"(\align@@env{)", L"}"},
    {L"flalign", 0, LR"(\flalign@@env{)", L"}"},
    {L"alignat", 1, LR"(\alignat@@env{#1}{)", L"}"},
    {L"aligned", 0, LR"(\aligned@@env{)", L"}"},
    {L"alignedat", 1, LR"(\alignedat@@env{#1}{)", L"}"},
    {L"multline", 0, LR"(\multline@@env{)", L"}"},
    {L"cases", 0, LR"(\left\{{\makeatletter\cases@@env{)", LR"(}\makeatother}\right.)"},
    // amsmath sets split's lines as aligned's.
    {L"split", 0, LR"(\split@@env{)", L"}"},
    {L"gather", 0, LR"(\gather@@env{)", L"}"},
    {L"gathered", 0, LR"(\gathered@@env{)", L"}"},
    {L"math", 0, LR"(\()", LR"(\))"},
    {L"displaymath", 0, LR"(\[)", LR"(\])"},
    {L"equation", 0, LR"(\begin{align})", LR"(\end{align})"},
};

inline constexpr CommandDefinition kLaTeXCommands[] = {
    // The kern keeps a one-letter name (\operatorname{d}) a box on the
    // baseline, as amsmath's does, rather than a character centred on the axis.
    {L"operatorname", 1, LR"(\mathop{\kern0pt\mathrm{#1}}\nolimits )"},
    {L"DeclareMathOperator", 2, LR"(\newcommand{#1}{\mathop{\kern0pt\mathrm{#2}}\nolimits})"},
    // The starred forms take limits above and below in display, as \lim does.
    {L"operatorname*", 1, LR"(\mathop{\kern0pt\mathrm{#1}})"},
    {L"DeclareMathOperator*", 2, LR"(\newcommand{#1}{\mathop{\kern0pt\mathrm{#2}}})"},
    {L"substack", 1, LR"({\scriptstyle\begin{array}{c}#1\end{array}})"},
    {L"dfrac", 2, LR"(\genfrac{}{}{}{}{#1}{#2})"},
    {L"tfrac", 2, LR"(\genfrac{}{}{}{1}{#1}{#2})"},
    {L"dbinom", 2, LR"(\genfrac{(}{)}{0pt}{}{#1}{#2})"},
    {L"tbinom", 2, LR"(\genfrac{(}{)}{0pt}{1}{#1}{#2})"},
    {L"pmod", 1, LR"(\makeatletter\pod@@kern\makeatother(\mathrm{mod}\mkern6mu #1))"},
    {L"mod", 1, LR"(\makeatletter\mod@@kern\makeatother\mathrm{mod}\,\,#1)"},
    {L"pod", 1, LR"(\makeatletter\pod@@kern\makeatother(#1))"},
    {L"dddot", 1, LR"(\mathop{#1}\limits^{...})"},
    {L"ddddot", 1, LR"(\mathop{#1}\limits^{....})"},
    {L"spdddot", 0, LR"(^{\mathrm{...}})"},
    {L"spbreve", 0, LR"(^{\makeatletter\sp@breve\makeatother})"},
    {L"sphat", 0, LR"(^{\makeatletter\sp@hat\makeatother})"},
    {L"spddot", 0, LR"(^{\displaystyle..})"},
    {L"spcheck", 0, LR"(^{\vee})"},
    {L"sptilde", 0, LR"(^{\sim})"},
    {L"spdot", 0, LR"(^{\displaystyle.})"},
    {L"d", 1, LR"(\underaccent{\dot}{#1})"},
    {L"b", 1, LR"(\underaccent{\bar}{#1})"},
    {L"Bra", 1, LR"(\left\langle{#1}\right\vert)"},
    {L"Ket", 1, LR"(\left\vert{#1}\right\rangle)"},
    {L"textsuperscript", 1, LR"({}^{\text{#1}})"},
    {L"textsubscript", 1, LR"({}_{\text{#1}})"},
    {L"textit", 1, LR"(\mathit{\text{#1}})"},
    {L"textbf", 1, LR"(\mathbf{\text{#1}})"},
    {L"textsf", 1, LR"(\mathsf{\text{#1}})"},
    {L"texttt", 1, LR"(\mathtt{\text{#1}})"},
    {L"textrm", 1, LR"(\text{#1})"},
    {L"degree", 0, LR"(^\circ)"},
    // As LaTeX defines them: the accent over nothing, which text sets as a
    // character of its own.
    {L"textasciicircum", 0, LR"(\^{})"},
    {L"textasciitilde", 0, LR"(\~{})"},
    {L"with", 0, LR"(\mathbin{\&})"},
    {L"parr", 0, LR"(\mathbin{\rotatebox[origin=c]{180}{\&}})"},
    {L"copyright", 0, LR"(\textcircled{\raisebox{0.2ex}{c}})"},
    {L"L", 0, LR"(\mathrm{\polishlcross L})"},
    {L"l", 0, LR"(\mathrm{\polishlcross l})"},
    {L"Join", 0, LR"(\mathop{\rlap{\ltimes}\rtimes})"},
};

}  // namespace parser_data
