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
