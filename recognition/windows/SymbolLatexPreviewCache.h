#pragma once

#include <QCache>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <memory>

namespace tex {
class TeXRender;
}

// Typeset candidate discs for the symbol list: rendered on the thread pool,
// kept (at most 256), and announced through pixmapReady. A key that failed is
// not tried again until clear().
class SymbolLatexPreviewCache : public QObject
{
    Q_OBJECT
public:
    static SymbolLatexPreviewCache &instance();

    static QString cacheKey(const QString &latex, double devicePixelRatio);

    QPixmap cachedPixmap(const QString &latex, double devicePixelRatio);
    void request(const QString &latex, double devicePixelRatio);
    void clear();

    // The formula centred in a white disc of 48 logical pixels at the ratio;
    // null when there is no engine or the draw fails. Any thread.
    static QImage renderSymbolImage(const std::shared_ptr<tex::TeXRender> &render, double devicePixelRatio);

    // For tests: how many renders have been started.
    int startedJobs() const { return m_startedJobs; }
    bool isPending(const QString &latex, double devicePixelRatio);
    bool hasFailed(const QString &latex, double devicePixelRatio);

signals:
    void pixmapReady(const QString &latex, double devicePixelRatio);

private slots:
    // The pixmap is made here, on the main thread: pool threads cannot make
    // pixmaps on every platform.
    void finishRequest(const QString &key, const QString &latex, double devicePixelRatio, qulonglong generation,
                       const QImage &image);

private:
    SymbolLatexPreviewCache();

    QMutex m_mutex;
    QCache<QString, QPixmap> m_cache;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    quint64 m_generation = 0;
    int m_startedJobs = 0;
};
