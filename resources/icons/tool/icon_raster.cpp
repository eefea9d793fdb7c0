// Build-time tool: rasterises the SVG icon sources into PNG files.
// Reads a job list, one job a line: <svg> <ink colour> <scale> <output png>.
// Sources draw in "currentColor", which becomes the job's ink colour; the
// picture's own width and height give the size at scale 1.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

bool renderJob(const QString &svgPath, const QString &ink, double scale, const QString &outPath)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "icon_raster: cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    QByteArray svg = file.readAll();
    svg.replace("currentColor", ink.toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon_raster: invalid SVG %s\n", qPrintable(svgPath));
        return false;
    }
    const QSize base = renderer.defaultSize();
    const QSize size(int(std::lround(base.width() * scale)), int(std::lround(base.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (!image.save(outPath, "PNG")) {
        std::fprintf(stderr, "icon_raster: cannot write %s\n", qPrintable(outPath));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // No display is needed: everything is drawn into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_raster <job list>\n");
        return 2;
    }
    QFile jobs(QString::fromLocal8Bit(argv[1]));
    if (!jobs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "icon_raster: cannot read %s\n", argv[1]);
        return 2;
    }
    QTextStream in(&jobs);
    int failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        bool ok = false;
        const double scale = f.size() == 4 ? f[2].toDouble(&ok) : 0.0;
        if (!ok || scale <= 0) {
            std::fprintf(stderr, "icon_raster: bad job line: %s\n", qPrintable(line));
            ++failures;
            continue;
        }
        if (!renderJob(f[0], f[1], scale, f[3]))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
