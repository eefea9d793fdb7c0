#pragma once

#include <QObject>

#include "tools/servicehost/HttpMessage.h"
#include "tools/servicehost/LoopbackHttpServer.h"
#include "tools/servicehost/OffThreadReplies.h"

// The routes that convert equations: native data to LaTeX or Office MathML,
// a LaTeX parse request to native data, and MTEF (which nothing here can
// read). Conversions run on threads of their own, off the HTTP thread.
class ConversionRoutes : public QObject
{
    Q_OBJECT
public:
    explicit ConversionRoutes(QObject *parent = nullptr);

    void convertNative(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);
    void parseLatex(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);
    void parseMtef(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);

    // The answers themselves, on the calling thread.
    static HttpReply nativeConversionReply(const QString &format, const QByteArray &body);
    static HttpReply latexParseReply(const QByteArray &body);
    static HttpReply mtefParseReply(const QString &format, const QByteArray &body);

private:
    OffThreadReplies m_workers{2};
};
