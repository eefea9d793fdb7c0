/*
 * Copies a reply's body and four of its headers into one record, reading each header as a number
 * and falling back to 0.
 */
#include "services/ServiceRenderResult.h"

#include <QNetworkReply>
#include <QString>

#include <cmath>

namespace {

double headerNumber(const QNetworkReply *reply, const char *name)
{
    bool ok = false;
    const double value = QString::fromUtf8(reply->rawHeader(name)).toDouble(&ok);
    // "nan" and "inf" read as numbers; a baseline must be finite.
    return ok && std::isfinite(value) ? value : 0;
}

quint32 headerUnsigned(const QNetworkReply *reply, const char *name)
{
    bool ok = false;
    // Base 10 only, so "0x10" gives 0, as do "-1" and "4294967296", which do not fit the type.
    const uint value = QString::fromUtf8(reply->rawHeader(name)).toUInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

ServiceRenderResult renderResultFromReply(const QByteArray &body, const QNetworkReply *reply)
{
    ServiceRenderResult result;
    result.content = body;
    result.baseline = headerNumber(reply, "X-Baseline");
    result.baselineOffset = headerNumber(reply, "X-Baseline-Offset");
    result.a = headerUnsigned(reply, "a");
    result.b = headerUnsigned(reply, "b");
    return result;
}
