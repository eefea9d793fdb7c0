/*
 * Renders the preview's view state to a picture in two steps: the input is checked and a token
 * requested, then the content is posted with that token and the reply turned into a render result
 * or an error.
 */
#include "services/LaTeXVantirRenderClient.h"

LaTeXVantirRenderClient &LaTeXVantirRenderClient::instance()
{
    // Never destroyed: requests may still be settling while the program ends.
    static auto *client = new LaTeXVantirRenderClient;
    return *client;
}

void LaTeXVantirRenderClient::renderContent(const QByteArray &content, int format, double scaleFactor,
                                            std::function<void(const RenderResult &)> onSuccess,
                                            ServiceErrorCallback onError, QObject *)
{
    const QString formatName = pictureFormatName(format);
    if (!checkPictureRequest(formatName, content, onError))
        return;
    // The arguments are captured by value because the token may arrive after the caller has
    // returned. The bare this relies on the instance never being destroyed.
    requestServiceToken(
        [this, content, formatName, scaleFactor, onSuccess, onError](const QString &tokenType, const QString &token) {
            renderWithToken(content, formatName, scaleFactor, tokenType, token, onSuccess, onError);
        },
        onError);
}

void LaTeXVantirRenderClient::renderWithToken(const QByteArray &content, const QString &formatName,
                                              double scaleFactor, const QString &tokenType, const QString &token,
                                              std::function<void(const RenderResult &)> onSuccess,
                                              ServiceErrorCallback onError)
{
    // The address is read from the settings only once the token is there, so a change made in
    // between already applies.
    const QUrl url = pictureRenderUrl(ServiceEndpoint::LatexViewState, formatName, scaleFactor);
    sendAuthorizedServiceRequest(
        this, url, content, tokenType, token,
        [onSuccess, onError](QNetworkReply *reply) { return renderReplyHandler(reply, onSuccess, onError); },
        onError);
}
