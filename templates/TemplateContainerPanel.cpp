/*
 * Hosts the tab bar in a layout without margins and keeps this widget's fixed height equal to the
 * one the bar prefers. Later heights arrive by signal, the first is read directly, and snippet
 * requests pass through unchanged.
 */
#include "templates/TemplateContainerPanel.h"

#include "templates/TemplateCategoryTabBar.h"

#include <QVBoxLayout>

TemplateContainerPanel::TemplateContainerPanel(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: rgb(237, 240, 250);"));
    setFixedHeight(currentHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabBar = new TemplateCategoryTabBar(this);
    tabBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(tabBar, 1);

    connect(tabBar, &TemplateCategoryTabBar::latexInsertRequested, this,
            &TemplateContainerPanel::latexInsertRequested);
    connect(tabBar, &TemplateCategoryTabBar::preferredHeightChanged, this, [this](int height) {
        // A repeated height, say 204 while 204 is set, must cause neither a relayout nor a signal.
        // The member is stored before the emit, so a slot that calls preferredHeight() reads the
        // new value.
        if (height == currentHeight)
            return;
        currentHeight = height;
        setFixedHeight(height);
        emit preferredHeightChanged(height);
    });

    // The tab bar reported its height during its construction, before the
    // connection: take it without a signal.
    currentHeight = tabBar->preferredHeight();
    setFixedHeight(currentHeight);
}

TemplateContainerPanel::~TemplateContainerPanel() = default;
