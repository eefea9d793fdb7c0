// Rows of a Pile (or of a document's lines) in LaTeX and OMML.
#include <string_view>

#include "tools/servicehost/ConstructColumns.h"

namespace {

using namespace EquationModel;

// Relations a relational Pile aligns at, as the text writer spells them.
constexpr std::string_view kRelations[] = {"=",        "<",       ">",        "\\leq ",  "\\geq ",   "\\neq ",
                                           "\\approx ", "\\equiv ", "\\sim ",   "\\simeq ", "\\cong ", "\\propto ",
                                           "\\in ",    "\\subset ", "\\subseteq ", "\\rightarrow ", "\\Rightarrow ",
                                           "\\Leftrightarrow "};

// Says whether an alignment point starts at row[i]. The relations spelt as commands end in a
// space, so "\in " does not match the start of "\int" or "\infty".
bool anchorAt(std::string_view row, size_t i, HorizontalAlignment alignment)
{
    if (alignment == DecimalPointAlignment)
        return row[i] == '.';
    for (std::string_view r : kRelations) {
        if (row.substr(i, r.size()) == r)
            return true;
    }
    return false;
}

// The row with "&" before its first anchor outside every group, or at its end.
std::string anchored(const std::string &row, HorizontalAlignment alignment)
{
    // Counts open braces, \left and \right pairs and environments. "{a=b}<c" becomes "{a=b}&<c",
    // because the = sits at depth 1.
    int depth = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '\\' && i + 1 < row.size()) {
            const std::string_view rest = std::string_view(row).substr(i);
            // Relations are tried first, so \rightarrow at depth 0 is an anchor. Inside a group,
            // the letter test below keeps it from counting as a \right.
            if (depth == 0 && anchorAt(row, i, alignment))
                return row.substr(0, i) + "&" + row.substr(i);
            // \begin{array} adds one level here; its own braces then add and remove another, which
            // leaves one open until \end.
            if (rest.substr(0, 5) == "\\left" && (rest.size() == 5 || !isalpha(static_cast<unsigned char>(rest[5]))))
                ++depth;
            else if (rest.substr(0, 6) == "\\right" && (rest.size() == 6 || !isalpha(static_cast<unsigned char>(rest[6]))))
                --depth;
            else if (rest.substr(0, 7) == "\\begin{")
                ++depth;
            else if (rest.substr(0, 5) == "\\end{")
                --depth;
            ++i;  // an escaped character is never an anchor or a brace
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        else if (depth == 0 && anchorAt(row, i, alignment))
            return row.substr(0, i) + "&" + row.substr(i);
    }
    // A row without an anchor ends at the alignment point: "12" gives "12&", so above "3&.14" its
    // last digit meets the decimal point.
    return row + "&";
}

}  // namespace

std::string latexPile(const std::vector<std::string> &rows, HorizontalAlignment alignment)
{
    // A lone row has nothing to align with, so it goes out with no & and no environment.
    if (rows.size() == 1)
        return rows.front();
    std::string body;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i)
            body += " \\\\ ";
        const bool aligned = alignment == RelationalOperatorAlignment || alignment == DecimalPointAlignment;
        // The array and gathered forms have a single column, where an & would be one column too
        // many, so their rows stay as they are.
        body += aligned ? anchored(rows[i], alignment) : rows[i];
    }
    switch (alignment) {
    case LeftJustification: return "\\begin{array}{l} " + body + " \\end{array}";
    case RightJustification: return "\\begin{array}{r} " + body + " \\end{array}";
    case RelationalOperatorAlignment:
    case DecimalPointAlignment: return "\\begin{aligned} " + body + " \\end{aligned}";
    default: return "\\begin{gathered} " + body + " \\end{gathered}";
    }
}

std::string ommlPile(const std::vector<std::string> &rows)
{
    // A single row needs no array around it. Rows are inserted unchanged, so they must already be
    // OMML markup.
    if (rows.size() == 1)
        return rows.front();
    std::string out = "<m:eqArr>";
    for (const std::string &row : rows)
        out += "<m:e>" + row + "</m:e>";
    return out + "</m:eqArr>";
}
