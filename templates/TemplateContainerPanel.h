#pragma once

#include <QWidget>

class TemplateCategoryTabBar;

// The LaTeX palette as the main window hosts it: a strip of fixed height over
// the LaTeX editor. Its height follows the tab bar's; a clicked snippet comes
// out as latexInsertRequested.
class TemplateContainerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateContainerPanel(QWidget *parent = nullptr);
    ~TemplateContainerPanel() override;

    // The height the palette has fixed for itself; 204 until it reports another.
    int preferredHeight() const { return currentHeight; }

signals:
    void latexInsertRequested(const QString &latex);
    void preferredHeightChanged(int height);

private:
    TemplateCategoryTabBar *tabBar = nullptr;
    int currentHeight = 204;
};
