/*
 * Builds the callbacks that end a running copy, and chains the picture requests of one. The handle
 * is captured by value, so the operation lives as long as a callback that may still answer. Every
 * ending calls finish() before it shows an alert or writes the clipboard, and uses the parent only
 * after parentAlive() holds.
 */
#include "export/CopyOperation.h"

#include "export/FormulaClipboard.h"

std::function<void(const ServiceRenderResult &)> copyServicePicture(CopyOperationHandle op, int format,
                                                                   ClipboardWriter put)
{
    return [op = std::move(op), format, put](const ServiceRenderResult &result) {
        op->finish();
        if (!op->parentAlive())
            return;
        if (result.content.isEmpty())
            showCopyWarning(op->parent(), "Formula Image is empty");
        else
            put(result.content, format, op->parent());
    };
}

ServiceErrorCallback copyServiceFailure(CopyOperationHandle op)
{
    return [op = std::move(op)](const QString &title, const QString &text) {
        op->finish();
        if (op->parentAlive())
            showServiceErrorAlert(op->parent(), title, text);
    };
}

std::function<void()> copyExportFailure(CopyOperationHandle op)
{
    return [op = std::move(op)] {
        op->finish();
        if (op->parentAlive())
            showCopyWarning(op->parent(), "Failed to export formula");
    };
}

void copyPicture(CopyOperationHandle op, int format, PictureRequest request)
{
    // A PNG needs no companion picture, so one request is enough.
    if (format == 0) {
        request(0, copyServicePicture(op, 0, putImageOnClipboard), copyServiceFailure(op));
        return;
    }
    // Built before the next call because that call moves op away, and arguments have no fixed
    // order of evaluation.
    ServiceErrorCallback failed = copyServiceFailure(op);
    request(
        format,
        [op = std::move(op), format, request](const ServiceRenderResult &picture) {
            // Only an ending finishes the operation here; on success the overlay stays up through
            // the second request.
            if (!op->parentAlive() || picture.content.isEmpty()) {
                op->finish();
                if (op->parentAlive())
                    showCopyWarning(op->parent(), "Formula Image is empty");
                return;
            }
            // The first picture waits in the closure, so a failed or empty PNG leaves the
            // clipboard untouched.
            request(
                0,
                [op, format, bytes = picture.content](const ServiceRenderResult &png) {
                    op->finish();
                    if (!op->parentAlive())
                        return;
                    if (png.content.isEmpty())
                        showCopyWarning(op->parent(), "Formula Image is empty");
                    else
                        putPictureOnClipboard(bytes, format, png.content, op->parent());
                },
                copyServiceFailure(op));
        },
        std::move(failed));
}
