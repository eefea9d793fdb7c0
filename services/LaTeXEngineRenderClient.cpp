/*
 * Posts a compiled PDF to the PDF rendering endpoint and hands back a picture, checking the format
 * and input before the shared token-and-post step runs.
 */
#include "services/LaTeXEngineRenderClient.h"

LaTeXEngineRenderClient &LaTeXEngineRenderClient::instance()
{
    static auto *client = new LaTeXEngineRenderClient;
    return *client;
}

void LaTeXEngineRenderClient::renderPdfContent(const QByteArray &pdf, int format, double scaleFactor,
                                               std::function<void(const RenderResult &)> onSuccess,
                                               ServiceErrorCallback onError, QObject *)
{
    // A code outside 0 to 2 gives an empty name, which the check below reports through onError
    // before a token is requested.
    const QString formatName = pictureFormatName(format);
    if (!checkPictureRequest(formatName, pdf, onError))
        return;
    const QUrl url = pictureRenderUrl(ServiceEndpoint::PdfRender, formatName, scaleFactor);
    postWithServiceToken(
        this, url, pdf,
        [onSuccess, onError](QNetworkReply *reply) { return renderReplyHandler(reply, onSuccess, onError); },
        onError);
}
