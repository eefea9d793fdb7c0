// Quick input typed with keys into the visual editor of the main window on a
// real X server: symbol names, keywords with and without argument groups,
// keywords and names inside arguments, a Chinese alias committed by an input
// method, the sources that must stay as typed, and Ctrl+Z after a conversion.
#include "editor/edit/Cursor.h"
#include "editor/edit/tests/vquick_model_description.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"

#include <QInputMethodEvent>

namespace {

class QuickInputInWindowTest : public PaletteWindowTest
{
protected:
    std::string lineModel() const
    {
        EquationModel::View v;
        scene->rootPile->row(0)->toModel(v);
        return vquick_test::describe(v);
    }

    void clearDocument()
    {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        ASSERT_EQ(lineModel(), "['']");
    }

    // As an input method hands over a composed word.
    void commitByInputMethod(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor(), &event);
    }
};

TEST_F(QuickInputInWindowTest, TypedSourcesBecomeSymbolsAndConstructs)
{
    const struct {
        QString typed;
        std::string line;
    } cases[] = {
        {"\\alpha ", "['\xCE\xB1']"},
        {"a\\Omega ", "['a\xCE\xA9']"},
        {"\\frac{1}{2} ", "['' Fraction(child=['1'] child=['2']) '']"},
        {"\\sqrt ", "['' SquareRoot(child=['']) '']"},
        {"\\sqrt{2} ", "['' SquareRoot(child=['2']) '']"},
        {"\\sqrt{x}{3} ", "['' ScriptedRoot(child=['x'] power=['3'^1]) '']"},
        {"\\sum ", "['' Character(code_point=8721 allow_overscript=true) '']"},
        // A large character takes its first group above, an integral below.
        {"\\sum{n}{i=1} ", "['' CharacterWithSubAndSuper(code_point=8721 sub_script=['i=1'^1] super_script=['n'^1]) '']"},
        {"\\int{0}{1} ", "['' IntegralWithSubAndSuper(code_point=8747 sub_script=['0'^1] super_script=['1'^1]) '']"},
        {"x\\^{2} ", "['x' Superscript(child=['2'^1]) '']"},
        {"\\lim{x}{0} ", "['' Limit(var=['x'^1] to=['0'^1]) '']"},
        // Both slots of a limit stack are read at the script level.
        {"\\max{x} ", "['' LimitStack(child=['max'^1] child=['x'^1]) '']"},
        {"\\binomal{n}{k} ",
         "['' Binomial(child=['n'] child=['k'] left_glyph_name=parenleft right_glyph_name=parenright) '']"},
        {"\\vec{v} ", "['' Accent(accent_char=8407 child=['v']) '']"},
        {"\\abs{x} ", "['' Group(child=['x'] left_glyph_name=bar right_glyph_name=bar) '']"},
        {"\\norm{x} ", "['' Group(child=['x'] left_glyph_name=uni2016 right_glyph_name=uni2016) '']"},
        {"\\floor{x} ", "['' Group(child=['x'] left_glyph_name=uni230A right_glyph_name=uni230B) '']"},
        {"\\ceil{x} ", "['' Group(child=['x'] left_glyph_name=uni2308 right_glyph_name=uni2309) '']"},
        // Keywords and names inside arguments; spaces there vanish.
        {"\\frac{\\alpha}{\\sqrt{2}} ", "['' Fraction(child=['\xCE\xB1'] child=['' SquareRoot(child=['2']) '']) '']"},
        {"\\sqrt{\\alpha b} ", "['' SquareRoot(child=['\xCE\xB1"
                               "b']) '']"},
        // Nothing happens for these: the typed text stays.
        {"\\foo ", "['\\foo ']"},
        {"\\ ", "['\\ ']"},
        {"\\frac{1}{2 ", "['\\frac{1}{2 ']"},
        {"\\frac{1 ", "['\\frac{1 ']"},
        {"{1} ", "['{1} ']"},
        {"\\frac ", "['\\frac ']"},
        {"\\frac{1}{2}{3} ", "['\\frac{1}{2}{3} ']"},
        {"\\frac{{1}}{2} ", "['\\frac{{1}}{2} ']"},
        {"a \\b} ", "['a \\b} ']"},
    };
    for (const auto &c : cases) {
        clearDocument();
        type(c.typed);
        EXPECT_EQ(lineModel(), c.line) << c.typed.toStdString();
    }
}

TEST_F(QuickInputInWindowTest, AChineseAliasFromAnInputMethodBuildsWhatTheKeywordBuilds)
{
    type("\\");
    commitByInputMethod(QStringLiteral("分式"));
    type("{1}{2} ");
    EXPECT_EQ(lineModel(), "['' Fraction(child=['1'] child=['2']) '']");
}

TEST_F(QuickInputInWindowTest, CtrlZGivesBackTheTypedSource)
{
    type("y=\\frac{1}{2} ");
    ASSERT_EQ(lineModel(), "['y=' Fraction(child=['1'] child=['2']) '']");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineModel(), "['y=\\frac{1}{2} ']");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineModel(), "['y=\\frac{1}{2}']");
    // Typing on after the undo: the source converts again.
    type(" ");
    EXPECT_EQ(lineModel(), "['y=' Fraction(child=['1'] child=['2']) '']");
    type("\\beta ");
    EXPECT_EQ(lineModel(), "['y=' Fraction(child=['1'] child=['2']) '\xCE\xB2']");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineModel(), "['y=' Fraction(child=['1'] child=['2']) '\\beta ']");
}

} // namespace
