#pragma once

#include <QFrame>

// The palette of LaTeX snippets above the LaTeX editors.
// Stand-in until the palettes land: a labelled panel of the default height.
class TemplateContainerPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TemplateContainerPanel(QWidget *parent = nullptr);

    // The height the palette asks for; 204 until it reports another.
    int preferredHeight() const { return m_preferredHeight; }

signals:
    void latexInsertRequested(const QString &latex);
    void preferredHeightChanged(int height);

private:
    int m_preferredHeight = 204;
};
