#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <optional>

// An icon whose images are made the first time it is drawn or measured,
// then answered exactly as the made icon answers. Until then whether it is
// null is taken from the creator's word (layouts ask that of every button),
// so palettes with many icons out of view decode only what is shown.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(std::function<QIcon()> make, bool present);

    // An icon over the engine; `make` runs at most once, on the GUI thread.
    // `present`: whether `make` is expected to give an image.
    static QIcon icon(std::function<QIcon()> make, bool present);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    QIconEngine *made();

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
    bool m_present = false;
};
