#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace tex {
class TeXRender;
}

// The recognised LaTeX typeset on white, rendered on the thread pool for the
// widget's width once it is shown; a new render starts on every real size
// change while shown and only the newest one is shown.
class FormulaLatexPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    FormulaLatexPreviewWidget(const QString &latex, QWidget *parent = nullptr);

    void startRender();
    // Takes the record's text once it arrives; a change drops the old picture
    // and renders the new text when shown.
    void setLatex(const QString &latex);
    QString latex() const { return m_latex; }

    QLabel *label() const { return m_label; }
    int startedRenders() const { return m_started; }

    // The formula at the top-left of a white image at least the width wide;
    // null without an engine, on a failed draw, or above 16384 device pixels
    // a side. Any thread.
    static QImage renderFormulaPreviewImage(const std::shared_ptr<tex::TeXRender> &render, double ratio,
                                            int widgetWidth);

signals:
    // After each applied result (tests wait on it).
    void previewUpdated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyResult(int sequence, const QImage &image);

    QString m_latex;
    QLabel *m_label = nullptr;
    int m_sequence = 0;
    int m_started = 0;
    // No render yet for the current width (the widget was hidden).
    bool m_stale = true;
};
