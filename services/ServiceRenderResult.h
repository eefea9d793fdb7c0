#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

// What a render service returns: the picture or markup and the numbers of
// its reply headers. Each render client names this record its RenderResult.
struct ServiceRenderResult
{
    QByteArray content;
    double baseline = 0;
    double baselineOffset = 0;
    quint32 a = 0;
    quint32 b = 0;
};

// The record of a successful reply: the body and the headers "X-Baseline",
// "X-Baseline-Offset", "a" and "b"; a header that is missing, unreadable or
// not a finite number gives 0.
ServiceRenderResult renderResultFromReply(const QByteArray &body, const QNetworkReply *reply);
