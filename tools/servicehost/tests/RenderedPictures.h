// What the picture tests ask of a rendered image, and a wait for a render
// client's answer.
#pragma once

#include "services/ServiceRenderResult.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// How much ink a picture holds: the sum of its darkness.
inline double darkness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum;
}

// The box around the pixels darker than mid-grey.
inline QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline int inkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// Drawing records of an enhanced metafile: paths filled or stroked,
// polygons, text and bitmaps; a metafile of state records alone draws nothing.
inline int emfDrawingRecords(const QByteArray &emf)
{
    const auto u32 = [&emf](qsizetype at) {
        return quint32(quint8(emf[at])) | quint32(quint8(emf[at + 1])) << 8 | quint32(quint8(emf[at + 2])) << 16 |
               quint32(quint8(emf[at + 3])) << 24;
    };
    static const QList<quint32> drawing = {2,  3,  4,  5,  6,  7,  8,  42, 43, 44, 45, 46, 47, 54, 56, 62, 63,
                                           64, 76, 77, 81, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 96, 97};
    int n = 0;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 type = u32(at), size = u32(at + 4);
        n += drawing.contains(type);
        if (size < 8 || size % 4)
            break;
        at += size;
    }
    return n;
}

// The ink LibreOffice draws from a picture file it opens (an outside reader
// of metafiles): none when it is not installed, 0 when it cannot read it.
inline std::optional<int> inkOfOutsideReader(const QByteArray &picture, const QString &suffix)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("picture.") + suffix));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
        return 0;
    file.close();
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    // A profile of its own, so that runs side by side do not wait for each other.
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                           QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), file.fileName()});
    if (!convert.waitForFinished(120000) || convert.exitCode() != 0)
        return 0;
    const QImage image(dir.filePath(QStringLiteral("out/picture.png")));
    if (qEnvironmentVariableIsSet("TQ_DUMP")) {
        static int n = 0;
        image.save(QStringLiteral("/tmp/outside_%1.png").arg(n++));
    }
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128;
    return n;
}

// An SVG as rsvg-convert draws it at `zoom` pixels per point, on white: none
// when it is not installed, a null image when it cannot read the SVG.
inline std::optional<QImage> svgOfOutsideReader(const QByteArray &svg, double zoom)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        return std::nullopt;
    QProcess convert;
    convert.start(rsvg, {QStringLiteral("--zoom"), QString::number(zoom), QStringLiteral("--dpi-x"), QStringLiteral("72"),
                         QStringLiteral("--dpi-y"), QStringLiteral("72"), QStringLiteral("--background-color"),
                         QStringLiteral("white"), QStringLiteral("--format"), QStringLiteral("png")});
    if (!convert.waitForStarted(10000))
        return QImage();
    convert.write(svg);
    convert.closeWriteChannel();
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return QImage();
    return QImage::fromData(convert.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Ink on the outermost rows and columns of a picture on white.
inline bool inkOnEdge(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) && qGray(image.pixel(x, y)) < 250)
                return true;
    return false;
}

struct Rendered
{
    bool ok = false;
    ServiceRenderResult result;
    QString error;
};

using RenderSuccess = std::function<void(const ServiceRenderResult &)>;
using RenderFailure = std::function<void(const QString &, const QString &)>;

// Starts a render with the two callbacks and waits for one of them.
inline Rendered awaitRendered(const std::function<void(RenderSuccess, RenderFailure)> &start)
{
    Rendered r;
    bool done = false;
    start([&](const ServiceRenderResult &result) { r.ok = true, r.result = result, done = true; },
          [&](const QString &title, const QString &text) { r.error = title + QLatin1String(": ") + text, done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        r.error = QStringLiteral("no answer");
    return r;
}
