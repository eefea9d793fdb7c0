/*
 * A panel that stacks a candidate list, a loading layer and an empty layer over the same area and
 * shows what its state fields select. The owner drives it through the show methods, normally
 * showRecord, and learns of a clicked candidate through symbolLatexChosen.
 */
#pragma once

#include <QFrame>

class AutoHideScrollChrome;
class QLabel;
class QListView;
class SymbolResultListDelegate;
class SymbolResultListModel;
struct SymbolRecognitionRecord;

// The lower part of the symbol panel: "Recognizing…", an empty or failed
// state, or the candidates of the newest drawing.
class SymbolResultContainer : public QFrame
{
    Q_OBJECT
public:
    explicit SymbolResultContainer(QWidget *parent = nullptr);

    void showRecognizing();
    void showEmpty();
    void showFailure();
    void showRecord(const SymbolRecognitionRecord &record);

    QListView *listView() const { return m_view; }
    SymbolResultListModel *model() const { return m_model; }
    QWidget *loadingLayer() const { return m_loadingLayer; }
    QWidget *emptyLayer() const { return m_emptyLayer; }
    QLabel *emptyImageLabel() const { return m_emptyImage; }
    QLabel *emptyTextLabel() const { return m_emptyText; }

signals:
    // Emitted for a click on a row whose LaTeX is not empty.
    void symbolLatexChosen(const QString &latex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString emptyText() const;
    void updateLayers();
    void layoutEmptyLayer();
    void reloadEmptyImage();
    void refreshVisibleItems();

    QListView *m_view = nullptr;
    AutoHideScrollChrome *m_chrome = nullptr;
    SymbolResultListModel *m_model = nullptr;
    SymbolResultListDelegate *m_delegate = nullptr;
    QWidget *m_loadingLayer = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QWidget *m_emptyLayer = nullptr;
    QLabel *m_emptyImage = nullptr;
    QLabel *m_emptyText = nullptr;

    bool m_loading = false;
    bool m_showEmpty = true;
    // 0 when nothing was found, 1 when recognition failed; it selects the text and whether a
    // picture goes with it.
    int m_emptyMode = 0;
    int m_imageSide = 168;
    // The pixel ratio the picture was last scaled for; 0 forces a reload.
    double m_imageRatio = 0;
};
