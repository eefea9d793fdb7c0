/*
 * Turns one picture request into the callbacks that the view-state export and the render service
 * answer through. Each closure keeps its own copy of the request, so the caller's may go out of
 * scope. The page is held by QPointer, which turns null when the page is destroyed.
 */
#include "export/EquationPage.h"

#include <QObject>
#include <QPointer>

namespace EquationPictureSteps {

std::function<void(const ServiceRenderResult &)> onPicture(QObject *page, const EquationPictureRequest &request,
                                                           std::function<void(EquationPagePicture &)> fill)
{
    return [page = QPointer<QObject>(page), request, fill = std::move(fill)](const ServiceRenderResult &result) {
        // Tested before the page, so an empty answer reports EmptyPicture even when the page is
        // gone too.
        if (result.content.isEmpty())
            return request.failed(EquationPictureFailure::EmptyPicture, QString());
        if (!page)
            return request.failed(EquationPictureFailure::PageGone, QString());
        EquationPagePicture picture;
        picture.result = result;
        // Runs only while the page exists, and before done, which gets the completed picture.
        fill(picture);
        request.done(picture);
    };
}

std::function<void(const QByteArray &)> onViewState(QObject *page, const EquationPictureRequest &request,
                                                    std::function<void(const QByteArray &)> render)
{
    return [page = QPointer<QObject>(page), request, render = std::move(render)](const QByteArray &bytes) {
        if (bytes.isEmpty() || !page)
            request.failed(EquationPictureFailure::EmptyViewState, QString());
        else
            render(bytes);
    };
}

std::function<void()> onViewStateFailed(const EquationPictureRequest &request)
{
    return [request] { request.failed(EquationPictureFailure::ViewStateFailed, QString()); };
}

std::function<void(const QString &title, const QString &text)> onServiceFailed(const EquationPictureRequest &request)
{
    // The title is dropped; only the text travels on.
    return [request](const QString &, const QString &text) {
        request.failed(EquationPictureFailure::ServiceFailed, text);
    };
}

} // namespace EquationPictureSteps
