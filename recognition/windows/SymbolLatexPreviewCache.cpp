/*
 * Turns LaTeX strings into small disc pixmaps in the background and keeps them by string and pixel
 * ratio. request marks a key as pending and starts a pool job that lays out the formula and paints
 * a QImage. A queued call then brings the image to finishRequest, which stores a pixmap and emits
 * pixmapReady, or records the failure. One mutex guards the containers and the generation number,
 * by which clear disowns renders still in flight.
 */
#include "recognition/windows/SymbolLatexPreviewCache.h"

#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "tex/engine/TeXRender.h"
#include "render/LatexRenderBridge.h"

#include <QMutexLocker>

#include <cmath>

SymbolLatexPreviewCache::SymbolLatexPreviewCache()
{
    // Each entry is inserted at cost 1, so this limit counts pixmaps; beyond it QCache drops the
    // least recently used.
    m_cache.setMaxCost(256);
}

SymbolLatexPreviewCache &SymbolLatexPreviewCache::instance()
{
    // Never deleted, so the plain this pointer that pool jobs capture stays valid however late
    // they finish.
    static SymbolLatexPreviewCache *cache = new SymbolLatexPreviewCache;
    return *cache;
}

QString SymbolLatexPreviewCache::cacheKey(const QString &latex, double devicePixelRatio)
{
    // Two decimals let ratios that differ only by rounding noise share a key: "x" at 1.5 gives
    // "x|1.50".
    return QStringLiteral("%1|%2").arg(latex, QString::number(devicePixelRatio, 'f', 2));
}

QPixmap SymbolLatexPreviewCache::cachedPixmap(const QString &latex, double devicePixelRatio)
{
    QMutexLocker lock(&m_mutex);
    // Copied out under the lock, because a later insert may evict and delete the cached object.
    if (const QPixmap *pixmap = m_cache.object(cacheKey(latex, devicePixelRatio)))
        return *pixmap;
    return {};
}

bool SymbolLatexPreviewCache::isPending(const QString &latex, double devicePixelRatio)
{
    QMutexLocker lock(&m_mutex);
    return m_pending.contains(cacheKey(latex, devicePixelRatio));
}

bool SymbolLatexPreviewCache::hasFailed(const QString &latex, double devicePixelRatio)
{
    QMutexLocker lock(&m_mutex);
    return m_failed.contains(cacheKey(latex, devicePixelRatio));
}

void SymbolLatexPreviewCache::request(const QString &latex, double devicePixelRatio)
{
    if (latex.isEmpty())
        return;
    const QString key = cacheKey(latex, devicePixelRatio);
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_cache.contains(key) || m_pending.contains(key) || m_failed.contains(key))
            return;
        m_pending.insert(key);
        // Read under the same lock that marks the key pending, so a clear falls either before both
        // steps or after both.
        generation = m_generation;
        ++m_startedJobs;
    }
    PreviewRenderJobs::start([this, key, latex, devicePixelRatio, generation] {
        const std::shared_ptr<tex::TeXRender> render = PreviewRenderJobs::layOut(latex, 17, 400);
        const QImage image = render ? renderSymbolImage(render, devicePixelRatio) : QImage();
        // A null image is sent too: finishRequest must run for the key to leave m_pending.
        QMetaObject::invokeMethod(this, "finishRequest", Qt::QueuedConnection, Q_ARG(QString, key),
                                  Q_ARG(QString, latex), Q_ARG(double, devicePixelRatio),
                                  Q_ARG(qulonglong, generation), Q_ARG(QImage, image));
    });
}

void SymbolLatexPreviewCache::finishRequest(const QString &key, const QString &latex, double devicePixelRatio,
                                            qulonglong generation, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // clear has already emptied m_pending, and the same key may have been requested anew, so an
    // outdated result must not touch its entry.
    if (generation != m_generation)
        return;
    m_pending.remove(key);
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    if (pixmap.isNull()) {
        m_failed.insert(key);
        return;
    }
    m_failed.remove(key);
    m_cache.insert(key, new QPixmap(pixmap), 1);
    // Released before the signal, since a directly connected slot may call back into the cache and
    // the mutex is not recursive.
    lock.unlock();
    emit pixmapReady(latex, devicePixelRatio);
}

void SymbolLatexPreviewCache::clear()
{
    QMutexLocker lock(&m_mutex);
    ++m_generation;
    m_cache.clear();
    m_pending.clear();
    m_failed.clear();
}

QImage SymbolLatexPreviewCache::renderSymbolImage(const std::shared_ptr<tex::TeXRender> &render,
                                                  double devicePixelRatio)
{
    const int side = std::max(1, int(std::lround(48 * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    const std::shared_ptr<LaTeXEngine> engine = LatexRenderBridge::instance().engine();
    bool drawn = false;
    {
        auto surface = gfx::Surface::makeRasterDirect(image.bits(), side, side, int(image.bytesPerLine()));
        gfx::Canvas canvas(*surface);
        gfx::Path disc;
        disc.addOval(gfx::RectF{0, 0, float(side), float(side)});
        canvas.clipPath(disc, true);
        canvas.clear(0xFFFFFFFFu);
        const double w = render->getWidth();
        const double h = render->getHeight();
        // The formula is fitted to the square inscribed in a circle of radius inner, whose side is
        // the square root of 2 times inner. At ratio 1 inner is 24 - 6 = 18 and the square about
        // 25.5 wide, so a formula 50 wide and 20 high is scaled by about 0.51. Small formulas are
        // enlarged the same way.
        const double inner = side * 0.5 - 6 * devicePixelRatio;
        double scale = 1;
        if (inner > 0)
            scale = std::min(M_SQRT2 * inner / std::max(h, 1.0), M_SQRT2 * inner / std::max(w, 1.0));
        canvas.save();
        canvas.translate(float(side / 2.0), float(side / 2.0));
        canvas.scale(float(scale), float(scale));
        canvas.translate(float(-w / 2), float(-h / 2));
        if (engine) {
            Graphics2D_cairo graphics(&canvas, 0);
            drawn = engine->draw(render, graphics, 0, 0);
        }
        canvas.restore();
    }
    if (!drawn)
        return {};
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
