#pragma once

#include <QObject>
#include <QString>

#include "tools/servicehost/ConversionRoutes.h"
#include "tools/servicehost/LatexRenderJob.h"
#include "tools/servicehost/LoopbackHttpServer.h"
#include "tools/servicehost/OffThreadReplies.h"
#include "tools/servicehost/ViewStateRenderer.h"

// The routes of the loopback stand-in for the rendering, conversion and
// parsing services. A fault mode makes every route misbehave in one way, for
// tests of the clients.
class ServiceHost : public QObject
{
    Q_OBJECT
public:
    enum class Fault { None, Echo, Empty200, ErrorJson, ErrorText, Hang, Close };

    // False for an unknown fault name.
    static bool faultFromName(const QString &name, Fault &fault);

    explicit ServiceHost(Fault fault, QObject *parent = nullptr);

    void handle(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);

private:
    bool authorised(const HttpRequest &request) const;
    bool answerFault(const HttpRequest &request, const LoopbackHttpServer::Respond &respond) const;
    // The LaTeX engine's view state (visual false) or the visual editor's.
    void renderViewState(const HttpRequest &request, const LoopbackHttpServer::Respond &respond, bool visual);
    // The picture's answer, on the calling thread.
    static HttpReply viewStateReply(const PictureOptions &options, const QByteArray &body, bool visual);
    void renderPdf(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);
    void renderLatex(const HttpRequest &request, const LoopbackHttpServer::Respond &respond);

    Fault m_fault;
    LatexRenderJobs m_latexJobs;
    ConversionRoutes m_conversions;
    // Pictures one at a time: the replay shares the editor's text caches.
    OffThreadReplies m_pictures{1};
};
