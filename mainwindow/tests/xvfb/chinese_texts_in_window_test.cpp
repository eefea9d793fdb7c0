// The Chinese interface walked as a user meets it: the three modes, the
// visual tool bar's menus and dialogs, the editor's context menu, the
// engine page's margin popover and the recognition history. Lists every
// text of the program's own that stays English: looked up without a
// Chinese entry, or shown without passing through translation at all.
// Qt's stock texts (contexts of Qt's own classes) are not the program's.
#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/UnicodeSymbolLookupDialog.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "editor/frontend/tests/vtoolbar_modal_helper.h"
#include "mainwindow/EquationEditorToolBarButton.h"
#include "mainwindow/EquationEditorWindow.h"
#include "ui/AppLocale.h"
#include "ui/fonts/MathFontCatalog.h"
#include "ui/tests/TestApplication.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Installed before the Chinese translation, so it is asked last: only for
// the texts the Chinese translation has no entry for.
class MissedLookups : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString where = QString::fromLatin1(context);
        const bool qtOwn = where.startsWith(QLatin1Char('Q')) && where != QLatin1String("QObject");
        // The LaTeX palette's symbol names and section titles stay English
        // in Chinese too (two section titles aside, which are translated).
        const bool keptEnglish = where == QLatin1String("LatexTemplate");
        if (!qtOwn && !keptEnglish && source && *source)
            missed.insert(where + QStringLiteral(": ") + QString::fromUtf8(source));
        return {};
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QString> missed;
};

MissedLookups &missedLookups()
{
    static MissedLookups spy;
    return spy;
}

QApplication &chineseApplication()
{
    static QApplication *instance = [] {
        QApplication *created = &testApplication();
        QSettings().setValue(QStringLiteral("uiLanguage"), QStringLiteral("zh"));
        for (const char *endpoint : {"visualViewStateUrl", "tqdataConvertUrl", "latexParseUrl", "mtefParseUrl"})
            QSettings().setValue(QStringLiteral("services/") + QLatin1String(endpoint),
                                 QStringLiteral("http://127.0.0.1:1/closed"));
        QCoreApplication::installTranslator(&missedLookups());
        AppLocale::instance().installTranslator(created);
        return created;
    }();
    return *instance;
}

// Words that are names, the same in every language: the product, formats,
// TeX engines, fonts, and the choices and placeholder whose English the
// program keeps on purpose (the LaTeX page's text/path/mixed, the visual
// bar's Font/Path, the palettes' "Search ...").
const QSet<QString> &keptWords()
{
    static const QSet<QString> words = {
        QStringLiteral("Tarvequillo"), QStringLiteral("LaTeX"),    QStringLiteral("TeX"),
        QStringLiteral("XeLaTeX"),     QStringLiteral("PdfLaTeX"), QStringLiteral("LuaLaTeX"),
        QStringLiteral("PNG"),         QStringLiteral("SVG"),      QStringLiteral("EMF"),
        QStringLiteral("PDF"),         QStringLiteral("png"),      QStringLiteral("svg"),
        QStringLiteral("emf"),         QStringLiteral("Office"),   QStringLiteral("MathML"),
        QStringLiteral("text"),        QStringLiteral("path"),     QStringLiteral("mixed"),
        QStringLiteral("Font"),        QStringLiteral("Path"),     QStringLiteral("Search"),
        QStringLiteral("Unknow"),      QStringLiteral("Times"),    QStringLiteral("New"),
        QStringLiteral("Roman"),       QStringLiteral("Tinos"),    QStringLiteral("pt"),
        QStringLiteral("Unicode"),     QStringLiteral("OCR"),      QStringLiteral("WPS"),
        QStringLiteral("Log"),
    };
    return words;
}

bool fontName(const QString &text)
{
    static const QSet<QString> families = [] {
        QSet<QString> all;
        for (const QString &f : QFontDatabase::families())
            all.insert(f);
        for (const QString &f : MathFontCatalog::instance().names)
            all.insert(f);
        return all;
    }();
    return families.contains(text);
}

// The English words of a text that are not kept names.
QStringList englishWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!keptWords().contains(w))
            found << w;
    }
    return found;
}

class ShownTexts
{
public:
    void add(const QString &where, const QString &text)
    {
        if (text.isEmpty() || fontName(text) || englishWords(text).isEmpty())
            return;
        english.insert(where + QStringLiteral(": ") + text);
    }

    void addWidget(QWidget *w)
    {
        const QString kind = QString::fromLatin1(w->metaObject()->className());
        if (kind != QLatin1String("LatexTemplateButton")) // its tip is a symbol's English name
            add(kind + QStringLiteral(" tool tip"), w->toolTip());
        if (w->isWindow())
            add(kind + QStringLiteral(" title"), w->windowTitle());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(kind, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(kind, button->text());
        if (auto *line = qobject_cast<QLineEdit *>(w))
            add(kind + QStringLiteral(" placeholder"), line->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(kind + QStringLiteral(" item"), combo->itemText(i));
        if (auto *menu = qobject_cast<QMenu *>(w))
            for (QAction *action : menu->actions())
                add(QStringLiteral("menu entry"), action->text());
    }

    // Everything under `root` except what lies under `data`.
    void addTree(QWidget *root, const QWidget *data = nullptr)
    {
        if (!root)
            return;
        addWidget(root);
        for (QWidget *w : root->findChildren<QWidget *>())
            if (!data || (w != data && !data->isAncestorOf(w)))
                addWidget(w);
    }

    QSet<QString> english;
};

QString listed(const QSet<QString> &texts)
{
    QStringList sorted(texts.begin(), texts.end());
    sorted.sort();
    return sorted.join(QLatin1Char('\n'));
}

TEST(ChineseInterface, EveryTextOfTheProgramIsTranslated)
{
    chineseApplication();
    ASSERT_TRUE(AppLocale::instance().isChinese());
    ShownTexts shown;
    auto window = std::make_unique<EquationEditorWindow>();
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
    ASSERT_EQ(tabs.size(), 3);
    shown.addTree(window.get());

    QTest::mouseClick(tabs.at(1), Qt::LeftButton);
    ASSERT_NE(window->latexEnginePage(), nullptr);
    shown.addTree(window.get());
    if (auto *margin = window->latexEnginePage()->findChildren<QToolButton *>(QStringLiteral("latexEngineIconButton"))
                           .value(0)) {
        QTest::mouseClick(margin, Qt::LeftButton);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != window.get())
                shown.addTree(top);
        QTest::mouseClick(margin, Qt::LeftButton);
    }

    QTest::mouseClick(tabs.at(2), Qt::LeftButton);
    ASSERT_NE(window->visualPage(), nullptr);
    VisualEquationToolBar *bar = window->visualToolBar();
    ASSERT_NE(bar, nullptr);
    TQ_TRY_VERIFY(bar->isVisible());
    shown.addTree(window.get());

    whenShown<QMenu>([&](QMenu *menu) {
        shown.addTree(menu);
        for (QAction *action : menu->actions())
            if (action->menu())
                shown.addTree(action->menu());
        menu->close();
    });
    QTest::mouseClick(bar->sizeLabel(), Qt::LeftButton);

    TypesetSceneQtWidget *editor = window->visualPage()->editorWidget();
    QTest::keyClicks(editor, QStringLiteral("x"));
    whenShown<QMenu>([&](QMenu *menu) {
        shown.addTree(menu);
        menu->close();
    });
    QTest::mousePress(editor, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(editor, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));

    QTest::mouseClick(bar->symbolsButton(), Qt::LeftButton);
    TQ_TRY_VERIFY(window->symbolLookup() && window->symbolLookup()->isVisible());
    // Its entries are Unicode's character names and its headings stay as
    // they stand: data, not texts of the program.
    shown.addTree(window->symbolLookup(), window->symbolLookup()->contentWidget());
    window->symbolLookup()->hide();

    // The recognition history from the tool bar.
    const auto toolButtons = window->findChildren<EquationEditorToolBarButton *>();
    ASSERT_EQ(toolButtons.size(), 5);
    QTest::mouseClick(toolButtons.at(2), Qt::LeftButton);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != window.get()) {
            shown.addTree(top);
            top->hide();
        }

    // With TQ_SCREENSHOT_DIR set, the window as the walk left it.
    if (const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR"); !dir.isEmpty())
        window->screen()->grabWindow(window->winId())
            .save(QStringLiteral("%1/window-chinese.png").arg(QString::fromLocal8Bit(dir)));

    EXPECT_TRUE(missedLookups().missed.isEmpty())
        << "looked up without a Chinese entry:\n" << qPrintable(listed(missedLookups().missed));
    EXPECT_TRUE(shown.english.isEmpty()) << "shown in English:\n" << qPrintable(listed(shown.english));
    window.reset();
}

} // namespace
