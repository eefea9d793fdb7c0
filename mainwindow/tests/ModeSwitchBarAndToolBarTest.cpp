/*
 * Drives the mode tabs, the icon tool bar with its buttons and the help page lookup through
 * clicks, hover events and direct calls. Widgets are found by Qt's child search, so the tests
 * depend on object names and child order. Texts are compared in English, then while a translation
 * object is alive, then after it is gone, with retranslate() called at each change. The last test
 * catches the pages the tool bar opens through a process-wide URL handler and compares them with
 * what productPageUrl() returns.
 */
#include "WindowTestSupport.h"
#include "ui/AppLocale.h"
#include "mainwindow/EquationEditorToolBar.h"
#include "mainwindow/EquationEditorToolBarButton.h"
#include "mainwindow/EquationModeSwitchBar.h"
#include "mainwindow/ProductPages.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The callers index this list by position: 0 is "Express LaTeX", 1 "LaTeX Engine" and 2 "Visual",
// so a new or reordered tab shifts the meaning of the indices below.
QList<QPushButton *> tabsOf(const EquationModeSwitchBar &bar)
{
    return bar.findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
}

QStringList activeFlags(const EquationModeSwitchBar &bar)
{
    QStringList flags;
    for (QPushButton *tab : tabsOf(bar))
        flags << (tab->property("active").toBool() ? QStringLiteral("on") : QStringLiteral("off"));
    return flags;
}

QColor textColourOf(QPushButton *tab)
{
    // Qt styles a widget lazily. Polishing first makes the palette hold the styled colour rather
    // than the default one.
    tab->ensurePolished();
    return tab->palette().color(QPalette::ButtonText);
}

// It is a QObject so that it can be the context of the connection. Being declared after the bar,
// it is destroyed first and takes the connection with it, so the lambda cannot write into a dead
// list.
struct ModeLog : QObject
{
    QList<EquationEditorMode> modes;
};

TEST(EquationModeSwitchBar, StartsOnTheFirstTabAndEmitsOnlyForClicks)
{
    testApplication();
    EquationModeSwitchBar bar;
    bar.show();
    ModeLog log;
    QObject::connect(&bar, &EquationModeSwitchBar::modeChanged, &log,
                     [&log](EquationEditorMode mode) { log.modes << mode; });

    ASSERT_EQ(tabsOf(bar).size(), 3);
    EXPECT_EQ(activeFlags(bar), (QStringList{"on", "off", "off"}));
    EXPECT_EQ(textColourOf(tabsOf(bar)[0]), QColor(0x01, 0x7a, 0xff));
    EXPECT_EQ(textColourOf(tabsOf(bar)[1]), QColor(0x6b, 0x72, 0x80));
    EXPECT_EQ(bar.height(), 39);

    // The window's own setting moves the highlight silently.
    bar.setMode(EquationEditorMode::Visual, false);
    // The false passed to setMode() is what keeps the signal back. The highlight moves from tab 0
    // to tab 2 while the log stays empty.
    EXPECT_EQ(activeFlags(bar), (QStringList{"off", "off", "on"}));
    EXPECT_EQ(textColourOf(tabsOf(bar)[2]), QColor(0x01, 0x7a, 0xff));
    EXPECT_TRUE(log.modes.isEmpty());

    QTest::mouseClick(tabsOf(bar)[1], Qt::LeftButton);
    QTest::mouseClick(tabsOf(bar)[1], Qt::LeftButton); // the active tab reports again
    // Two clicks on one tab give two entries, so a listener of modeChanged must cope with being
    // told the mode it already has.
    EXPECT_EQ(log.modes, (QList<EquationEditorMode>{EquationEditorMode::LaTeXEngine, EquationEditorMode::LaTeXEngine}));
    EXPECT_EQ(bar.mode(), EquationEditorMode::LaTeXEngine);
    EXPECT_EQ(activeFlags(bar), (QStringList{"off", "on", "off"}));
}

TEST(EquationModeSwitchBar, TabTextsAndWidthsFollowTheLanguage)
{
    testApplication();
    EquationModeSwitchBar bar;
    const QStringList english = {"Express LaTeX", "LaTeX Engine", "Visual"};
    const QStringList chinese = {QStringLiteral("LaTeX 即时渲染"), QStringLiteral("LaTeX 标准渲染"),
                                 QStringLiteral("可视化模式")};
    // Collects the texts and checks the widths in passing, so each language is tested for tabs
    // exactly as wide as their own text wants.
    auto texts = [&] {
        QStringList result;
        for (QPushButton *tab : tabsOf(bar)) {
            result << tab->text();
            EXPECT_EQ(tab->width(), tab->sizeHint().width()) << tab->text().toStdString();
            // Equal minimum and maximum mean a fixed width, which a layout can neither stretch nor
            // squeeze.
            EXPECT_EQ(tab->minimumWidth(), tab->maximumWidth());
        }
        return result;
    };
    EXPECT_EQ(texts(), english);
    const int englishVisualWidth = tabsOf(bar)[2]->width();
    {
        ChineseTranslation translation;
        ASSERT_TRUE(translation.loaded());
        bar.retranslate();
        EXPECT_EQ(texts(), chinese);
        // Shows that retranslate() recomputes the fixed width; a width left over from the English
        // text would still pass the minimum against maximum check.
        EXPECT_NE(tabsOf(bar)[2]->width(), englishVisualWidth);
    }
    // The translation object ended with the block above, so this second call has to bring back
    // both the English texts and the first width.
    bar.retranslate();
    EXPECT_EQ(texts(), english);
    EXPECT_EQ(tabsOf(bar)[2]->width(), englishVisualWidth);
}

TEST(EquationEditorToolBar, FiveIconButtonsOfFixedSizeWithTranslatedTooltips)
{
    testApplication();
    EquationEditorToolBar toolBar;
    const QList<EquationEditorToolBarButton *> buttons = toolBar.findChildren<EquationEditorToolBarButton *>();
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_EQ(toolBar.size(), QSize(214, 46));
    for (EquationEditorToolBarButton *button : buttons) {
        EXPECT_FALSE(button->icon().isNull()) << button->toolTip().toStdString();
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->size(), QSize(32, 32));
        EXPECT_EQ(button->iconSize(), QSize(32, 32));
    }

    auto tooltips = [&] {
        QStringList result;
        for (EquationEditorToolBarButton *button : buttons)
            result << button->toolTip();
        return result;
    };
    EXPECT_EQ(tooltips(), (QStringList{"Text Recognition", "Formula Recognition", "Recognition History",
                                       "Plugin for Office", "User Guide"}));
    {
        ChineseTranslation translation;
        ASSERT_TRUE(translation.loaded());
        toolBar.retranslate();
        EXPECT_EQ(tooltips(), (QStringList{QStringLiteral("文字识别"), QStringLiteral("数学公式识别"),
                                           QStringLiteral("公式识别记录"), QStringLiteral("Office插件"),
                                           QStringLiteral("软件说明书")}));
        // The buttons carry icons and no text, so a change of language may alter the tooltips but
        // not the size of the bar.
        EXPECT_EQ(toolBar.size(), QSize(214, 46));
    }
    toolBar.retranslate();
    EXPECT_EQ(tooltips().first(), QStringLiteral("Text Recognition"));
}

TEST(EquationEditorToolBarButton, HoverSwapsIconsAndKeepsTheNormalOneWithoutHighlight)
{
    testApplication();
    QPixmap normalPixmap(8, 8), hoverPixmap(8, 8);
    normalPixmap.fill(Qt::black);
    hoverPixmap.fill(Qt::blue);
    const QIcon normal(normalPixmap), hover(hoverPixmap);

    // Sends one enter and one leave event and returns the icon's key after each. sendEvent()
    // delivers before it returns, so no event loop is needed. Copies of a QIcon share their cache
    // key, which lets the test tell which icon is set without comparing pixels.
    auto hoverOnce = [](EquationEditorToolBarButton &button) {
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(&button, &enter);
        const qint64 whileHovered = button.icon().cacheKey();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
        return std::pair{whileHovered, button.icon().cacheKey()};
    };

    EquationEditorToolBarButton withHover;
    withHover.setNormalIcon(normal);
    withHover.setHoverIcon(hover);
    EXPECT_EQ(withHover.icon().cacheKey(), normal.cacheKey());
    EXPECT_EQ(hoverOnce(withHover), std::pair(hover.cacheKey(), normal.cacheKey()));

    EquationEditorToolBarButton withoutHover;
    withoutHover.setNormalIcon(normal);
    withoutHover.setHoverIcon(QIcon()); // a missing "_highlight" asset
    // Both keys are the normal icon's: a null hover icon must be ignored, or the button would go
    // blank under the mouse.
    EXPECT_EQ(hoverOnce(withoutHover), std::pair(normal.cacheKey(), normal.cacheKey()));
}

TEST(ProductPages, LocalPagesInTheInterfaceLanguage)
{
    // An empty temporary directory plays the executable's directory, so the result does not depend
    // on what lies beside the test binary.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    struct Case
    {
        ProductPage page;
        bool chinese;
        const char *heading;
    };
    const Case cases[] = {
        {ProductPage::OfficePlugin, false, "<h1>Tarvequillo Plugin for Office</h1>"},
        {ProductPage::OfficePlugin, true, "<h1>Tarvequillo Office 插件</h1>"},
        {ProductPage::UserGuide, false, "<h1>Tarvequillo User Guide</h1>"},
        {ProductPage::UserGuide, true, "<h1>Tarvequillo 使用指南</h1>"},
    };
    for (const Case &c : cases) {
        // Nothing beside the executable: the pages of the source tree.
        const QUrl url = productPageUrl(c.page, c.chinese, bin.path());
        SCOPED_TRACE(url.toString().toStdString());
        ASSERT_TRUE(url.isLocalFile());
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(c.heading)));
    }

    // Installed beside the executable: those are opened, and a missing one is no page.
    ASSERT_TRUE(QDir().mkpath(bin.filePath(QStringLiteral("resource/pages/en"))));
    // An empty file is enough, because the lookup is tested for finding the page and not for its
    // content.
    QFile installed(bin.filePath(QStringLiteral("resource/pages/en/user-guide.html")));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    EXPECT_EQ(productPageUrl(ProductPage::UserGuide, false, bin.path()),
              QUrl::fromLocalFile(QFileInfo(installed).absoluteFilePath()));
    // Once pages are installed, the lookup no longer turns to the source tree: the Chinese guide,
    // found there a moment ago, now gives an empty URL because just the English one was created.
    EXPECT_TRUE(productPageUrl(ProductPage::UserGuide, true, bin.path()).isEmpty());
}

// Stands in for the system's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler(), so it must stay a
    // slot called "open" that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

TEST(EquationEditorToolBar, PageButtonsOpenTheShippedPagesAndRecognitionButtonsSignal)
{
    testApplication();
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");

    EquationEditorToolBar toolBar;
    int text = 0, formula = 0, history = 0;
    QObject::connect(&toolBar, &EquationEditorToolBar::textRecognitionClicked, [&] { ++text; });
    QObject::connect(&toolBar, &EquationEditorToolBar::formulaRecognitionClicked, [&] { ++formula; });
    QObject::connect(&toolBar, &EquationEditorToolBar::formulaRecognitionHistoryClicked, [&] { ++history; });
    for (EquationEditorToolBarButton *button : toolBar.findChildren<EquationEditorToolBarButton *>())
        button->click();

    // The handler is shared by the whole process and points to a local object. It is removed
    // before the assertion that may leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(std::tuple(text, formula, history), std::tuple(1, 1, 1));
    // Five clicks divide into three signals and two opened pages. The pages come in button order,
    // the Office plugin before the user guide.
    ASSERT_EQ(browser.opened.size(), 2);
    const bool chinese = AppLocale::instance().isChinese();
    EXPECT_TRUE(browser.opened[0].isLocalFile());
    EXPECT_EQ(browser.opened[0], productPageUrl(ProductPage::OfficePlugin, chinese));
    EXPECT_EQ(browser.opened[1], productPageUrl(ProductPage::UserGuide, chinese));
}

} // namespace

#include "ModeSwitchBarAndToolBarTest.moc"
