#pragma once

#include "ui/CairoGLWidget.h"

#include <QSizeF>

#include <cstdint>
#include <memory>

class QMenu;
class QScrollBar;
class QTimer;
class TypesetScene;

// Shows one typeset scene and feeds it keys, mouse, wheel and input-method
// events. The scene is held weakly: the front end owns it, and once it is
// gone every handler does nothing and painting only clears.
class TypesetSceneQtWidget : public CairoGLWidget
{
    Q_OBJECT
public:
    explicit TypesetSceneQtWidget(std::shared_ptr<TypesetScene> scene, QWidget *parent = nullptr);
    ~TypesetSceneQtWidget() override;

    void setZoom(double factor);
    double zoom() const { return zoomFactor(); }
    // Scene size, scroll bars and a repaint; called after every outside change.
    void refresh();
    bool isInputMethodComposing() const;
    void startCaretBlink();
    void stopCaretBlink();
    // Runs a context menu modally and keeps stray clicks after it away.
    void execContextMenu(QMenu *menu, const QPoint &globalPos);

    // The page's margin around the scene, in points: scene point (x, y)
    // shows at ((margin + x) * zoom - scroll x, (margin + y) * zoom - scroll y).
    double margin() const;
    // Laid-out size of the scene in widget pixels.
    QSizeF sceneSizeInPixels() const { return sceneSize; }
    QScrollBar *horizontalScrollBar() const { return horizontalBar; }
    QScrollBar *verticalScrollBar() const { return verticalBar; }
    // Index inside the caret's text where the pre-edit begins, -1 without one.
    int preeditStartIndex() const { return preeditStart; }
    int preeditLengthInCharacters() const { return preeditLength; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    static constexpr int scrollBarThickness = 11;
    static constexpr int caretBlinkMs = 500;

signals:
    void cursorSelectionChanged();

public slots:
    void onCursorSelectionChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintCanvas(gfx::Canvas *canvas) override;

private:
    // The scene when it is alive, enabled and its filter allows input.
    std::shared_ptr<TypesetScene> gatedScene() const;
    bool runShortcutChain(QKeyEvent *event);
    bool handleNavigation(TypesetScene &scene, QKeyEvent *event);
    bool handleMatrixCommand(TypesetScene &scene, QKeyEvent *event);
    void postKeyRefresh();
    void repaintNow();

    void updateSceneSize();
    void updateScrollBars();
    void clampScroll();
    void refreshAfterGeometryChange();
    double maxScrollX() const;
    double maxScrollY() const;
    void toggleCaret();

    void commitText(const QString &text);
    void clearPreedit();
    void setPreedit(const QString &text);
    QRect textRect(int startIndex, int endIndex) const;
    QRect caretRect() const;
    QRect preeditRect() const;
    void requestContextMenu(const QPoint &pos, const QPoint &globalPos);
    QPointF scenePoint(const QPointF &widgetPoint) const;

    std::weak_ptr<TypesetScene> scene;
    QSizeF sceneSize;
    QTimer *caretTimer = nullptr;
    int preeditStart = -1;
    int preeditLength = 0;
    qint64 mouseBlockedUntil = 0;
    qint64 contextMenuBlockedUntil = 0;
    qint64 lastContextMenuRequest = 0;
    bool inputMethodKeyPending = false;
    bool matrixCommandArmed = false;
    bool scrollBarsSyncing = false;
    QScrollBar *horizontalBar = nullptr;
    QScrollBar *verticalBar = nullptr;
};

// The front end's zoom access to a scene's host; inert for anything but the widget.
void setTypesetSceneWidgetZoom(QObject *widget, double factor);
double typesetSceneWidgetZoom(const QObject *widget);
