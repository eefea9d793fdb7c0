/*
 * Builds a fixed row of five icon buttons from one table and routes their clicks. The first three
 * buttons are passed on as the widget's own signals for the owner to handle, while the last two
 * open product pages from here. Table, button array and connections share one index order, so a
 * change to one needs the same change in the others.
 */
#include "mainwindow/EquationEditorToolBar.h"

#include "ui/AppLocale.h"
#include "ui/AssetIcons.h"
#include "ui/StyleSheets.h"
#include "mainwindow/EquationEditorToolBarButton.h"
#include "mainwindow/ProductPages.h"

#include <QDesktopServices>
#include <QHBoxLayout>

namespace {

struct ButtonSpec
{
    const char *tooltip;
    const char *iconName;
};

// The texts are only marked for translation here; tr() looks them up at run time, so the context
// named in the macro must stay equal to the class name.
const ButtonSpec kButtons[] = {
    {QT_TRANSLATE_NOOP("EquationEditorToolBar", "Text Recognition"), "textRecognitionIcon"},
    {QT_TRANSLATE_NOOP("EquationEditorToolBar", "Formula Recognition"), "formulaRecognition"},
    {QT_TRANSLATE_NOOP("EquationEditorToolBar", "Recognition History"), "formulaRecognitionHistory"},
    {QT_TRANSLATE_NOOP("EquationEditorToolBar", "Plugin for Office"), "pluginIcon"},
    {QT_TRANSLATE_NOOP("EquationEditorToolBar", "User Guide"), "userGuideIcon"},
};

EquationEditorToolBarButton *createToolBarButton(const QString &iconName, const QString &tooltip,
                                                 QWidget *toolBar)
{
    auto *button = new EquationEditorToolBarButton(toolBar);
    button->setNormalIcon(assetIconForWidget(iconName, toolBar));
    button->setHoverIcon(highlightAssetIcon(iconName, toolBar));
    button->setToolTip(tooltip);
    // A click leaves the keyboard focus where it was, for instance in the equation editor.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The page's address depends on whether the interface is Chinese; an empty one is logged and
// nothing opens.
void openProductPage(ProductPage page)
{
    const QUrl url = productPageUrl(page, AppLocale::instance().isChinese());
    if (url.isEmpty()) {
        qWarning("The product's pages are missing beside the program");
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace

EquationEditorToolBar::EquationEditorToolBar(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("equationEditorToolBar"));
    setStyleSheet(QStringLiteral("QWidget#equationEditorToolBar {  background-color: %1;  border: none;"
                                 "  border-radius: 8px;}")
                      .arg(QLatin1String(theme::panelBackground)));
    // Five 32-pixel buttons and four gaps of 10 take 200; with the right margin of 7, the leading
    // stretch gets the last 7, so the row is centred. The height is 32 + 7 + 7 = 46.
    setFixedSize(214, 46);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 7, 7, 7);
    layout->setSpacing(10);
    layout->addStretch(1);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = createToolBarButton(QLatin1String(kButtons[i].iconName), tr(kButtons[i].tooltip), this);
        layout->addWidget(m_buttons[i], 0, Qt::AlignVCenter);
    }

    // These indices are positions in kButtons.
    connect(m_buttons[0], &QPushButton::clicked, this, &EquationEditorToolBar::textRecognitionClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &EquationEditorToolBar::formulaRecognitionClicked);
    connect(m_buttons[2], &QPushButton::clicked, this, &EquationEditorToolBar::formulaRecognitionHistoryClicked);
    connect(m_buttons[3], &QPushButton::clicked, this, [] { openProductPage(ProductPage::OfficePlugin); });
    connect(m_buttons[4], &QPushButton::clicked, this, [] { openProductPage(ProductPage::UserGuide); });
}

void EquationEditorToolBar::retranslate()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setToolTip(tr(kButtons[i].tooltip));
}
