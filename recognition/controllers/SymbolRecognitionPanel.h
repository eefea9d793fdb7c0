#pragma once

#include <QFrame>

// The handwritten-symbol whiteboard with its candidate list.
// Stand-in until the symbol recogniser lands: a labelled panel.
class SymbolRecognitionPanel : public QFrame
{
    Q_OBJECT
public:
    explicit SymbolRecognitionPanel(QWidget *parent = nullptr);

signals:
    void latexInsertRequested(const QString &latex);
};
