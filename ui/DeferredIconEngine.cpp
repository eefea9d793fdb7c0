/*
 * Wraps an icon factory in an icon engine that runs the factory on first need and then forwards to
 * the engine inside the icon it made. Painting, measuring and naming go through made(), which does
 * the one-time creation, while the null test and the key never trigger it.
 */
#include "ui/DeferredIconEngine.h"

#include <QPixmap>
#include <private/qicon_p.h>

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make, bool present)
    : m_make(std::move(make))
    , m_present(present)
{
}

QIcon DeferredIconEngine::icon(std::function<QIcon()> make, bool present)
{
    return QIcon(new DeferredIconEngine(std::move(make), present));
}

// The made icon's own engine; null when it made no image.
QIconEngine *DeferredIconEngine::made()
{
    // The optional records that the factory ran even if it gave a null icon, so an empty result is
    // not tried again. Clearing m_make releases what the callable captured.
    if (!m_icon) {
        m_icon = m_make ? m_make() : QIcon();
        m_make = nullptr;
    }
    // The engine still belongs to m_icon, so callers must not delete it.
    const QIconPrivate *d = m_icon->data_ptr();
    return d ? d->engine : nullptr;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (QIconEngine *engine = made())
        engine->paint(painter, rect, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QIconEngine *engine = made();
    return engine ? engine->actualSize(size, mode, state) : QSize();
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QIconEngine *engine = made();
    return engine ? engine->pixmap(size, mode, state) : QPixmap();
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QIconEngine *engine = made();
    return engine ? engine->scaledPixmap(size, mode, state, scale) : QPixmap();
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QIconEngine *engine = made();
    return engine ? engine->availableSizes(mode, state) : QList<QSize>();
}

QString DeferredIconEngine::iconName()
{
    QIconEngine *engine = made();
    return engine ? engine->iconName() : QString();
}

bool DeferredIconEngine::isNull()
{
    // Before creation the promise stands in for the answer; an icon promised as present can
    // therefore turn null once made.
    if (!m_icon)
        return !m_present;
    QIconEngine *engine = made();
    return !engine || engine->isNull();
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

// A copy shares what was made already, or makes it on its own later.
QIconEngine *DeferredIconEngine::clone() const
{
    return new DeferredIconEngine(*this);
}
