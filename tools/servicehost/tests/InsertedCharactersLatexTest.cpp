// What the visual editor inserts by itself, copied as LaTeX, measured against
// pdflatex.
#include "NativeFixtures.h"
#include "editor/edit/SymbolNameTable.h"
#include "editor/frontend/PaletteActions.h"
#include "tools/servicehost/FormulaTextWriter.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

// One text typed in the editor (no font of its own) on one line, as LaTeX.
std::string typedAsLatex(const std::string &utf8)
{
    EquationModel::TextAttribute typed;
    typed.set_fontsize(12);
    std::string out, error;
    EXPECT_TRUE(writeNativeFormula(fixtures::document({{NativeData::textNode(utf8, typed)}}), FormulaLanguage::Latex,
                                   out, error))
        << error;
    return out;
}

// The formulas pdflatex with amsmath and amssymb cannot typeset, with its
// complaint, by index; one run for all of them.
std::map<int, QString> pdflatexFailures(const QStringList &formulas)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath(QStringLiteral("chars.tex")));
    if (!tex.open(QIODevice::WriteOnly))
        return {{-1, QStringLiteral("cannot write")}};
    tex.write("\\documentclass{article}\n\\usepackage{amsmath,amssymb}\n\\begin{document}\n");
    for (int i = 0; i < formulas.size(); ++i)
        tex.write("\\typeout{@@" + QByteArray::number(i) + "}$" + formulas[i].toUtf8() + "$\\par\n");
    tex.write("\\end{document}\n");
    tex.close();
    QProcess latex;
    latex.setWorkingDirectory(dir.path());
    latex.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"),
                                             QStringLiteral("-no-shell-escape"), QStringLiteral("chars.tex")});
    if (!latex.waitForFinished(240000))
        return {{-1, QStringLiteral("pdflatex did not finish")}};
    QFile log(dir.filePath(QStringLiteral("chars.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {{-1, QStringLiteral("no log")}};
    std::map<int, QString> failures;
    int current = -1;
    static const QRegularExpression marker(QStringLiteral("^@@(\\d+)$"));
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (const auto m = marker.match(text); m.hasMatch())
            current = m.captured(1).toInt();
        else if (text.startsWith(u'!') || text.contains(QStringLiteral("Missing character")))
            failures.emplace(current, text);
    }
    return failures;
}

// What the palette's symbols and quick input's symbol names insert, and the
// letters that pasted \mathbb, \mathcal, \mathfrak and their bold forms
// give, copied as LaTeX, compile with pdflatex with amsmath and amssymb and
// read back without a loss. These have nothing there to be spelled with.
TEST(NativeToLatex, InsertedCharactersCompileWithPdflatex)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty())
        GTEST_SKIP() << "pdflatex is not installed";
    const std::u32string unspelled =
        U"\u019B\u01B5\u03D8\u03D9\u03DC\u03F4\u2107\u212F\u21B5\u221F\u223F\u2263\u22F0\u22FF\u2300"
        U"\u25AD\u25B1\u2639\u2669\u266B\u26A0\u27C3\u27C4\u29E2\u29E7\u29EE";
    std::set<char32_t> characters;
    for (int action = 0; action <= PaletteActions::lastAction; ++action) {
        if (const char16_t c = PaletteActions::symbolForAction(action))
            characters.insert(c);
    }
    for (const SymbolName &row : symbolNameTable()) {
        const std::u32string text = QString::fromStdU16String(std::u16string(row.text)).trimmed().toStdU32String();
        // The blackboard digits have no spelling either.
        if (!text.empty() && !(text[0] >= U'\U0001D7D8' && text[0] <= U'\U0001D7E1'))
            characters.insert(text[0]);
    }
    for (char32_t c : std::u32string_view(U"ABCEFHIKLMNPQRZ"))
        for (char32_t first : {U'\U0001D49C', U'\U0001D4D0', U'\U0001D504', U'\U0001D538', U'\U0001D56C'})
            characters.insert(first + (c - U'A'));
    for (char32_t c = U'\U0001D51E'; c <= U'\U0001D537'; ++c)
        characters.insert(c);
    for (char32_t c : std::u32string_view(U"\u2102\u210B\u210C\u210D\u2110\u2112\u2115\u2119\u211A\u211B\u211D\u2124"
                                          U"\u2128\u212C\u212D\u2130\u2131\u2133"))
        characters.insert(c);
    std::vector<char32_t> written;
    QStringList formulas;
    for (char32_t c : characters) {
        if (unspelled.find(c) != std::u32string::npos)
            continue;
        written.push_back(c);
        formulas << QString::fromStdString(typedAsLatex("a" + utf8Of(c) + "b"));
    }
    for (const auto &[index, complaint] : pdflatexFailures(formulas)) {
        ADD_FAILURE() << (index >= 0 ? QStringLiteral("U+%1 as %2: ")
                                           .arg(uint(written[size_t(index)]), 4, 16, QChar(u'0'))
                                           .arg(formulas[index])
                                     : QString())
                             .toStdString()
                      << complaint.toStdString();
    }
    for (const QString &f : formulas) {
        LatexToNativeResult back;
        std::string error;
        ASSERT_TRUE(latexToNative(f.toStdString(), fixtures::attribute(), back, error)) << f.toStdString() << error;
        EXPECT_TRUE(back.skipped.empty()) << f.toStdString() << " skips " << back.skipped.front();
    }
}

} // namespace
