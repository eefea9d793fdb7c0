#pragma once

#include <QMainWindow>

class QLabel;

// The main editor window. This first form carries the frame (title, size,
// background, the large product name); the editor columns come later.
class EquationEditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit EquationEditorWindow(QWidget *parent = nullptr);
    ~EquationEditorWindow() override;

    // Reloads the template library's groups.
    void refreshTemplatePanel();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_titleLabel = nullptr;
};
