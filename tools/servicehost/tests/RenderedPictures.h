// What the picture tests ask of a rendered image, and a wait for a render
// client's answer.
#pragma once

#include "services/ServiceRenderResult.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>

#include <functional>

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
