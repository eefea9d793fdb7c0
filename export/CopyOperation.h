#pragma once

// One running copy: the busy overlay over the parent's window and a guarded
// parent. Callbacks hold copies; the last copy gone takes the overlay along.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "services/ServiceRenderResult.h"
#include "services/ServiceRequest.h"

#include "ui/TarvequilloBusyOverlay.h"

class CopyOperation
{
public:
    explicit CopyOperation(QWidget *parent)
        : m_parent(parent)
        , m_hadParent(parent != nullptr)
        , m_overlay(TarvequilloBusyOverlay::show(parent))
    {
    }

    void finish()
    {
        if (m_overlay)
            m_overlay->dismiss();
    }
    // False when the parent given at the start has been destroyed since: the
    // copy then ends silently (an office window's panel may be long gone).
    bool parentAlive() const { return !m_hadParent || m_parent; }
    QWidget *parent() const { return m_parent; }

private:
    QPointer<QWidget> m_parent;
    bool m_hadParent;
    std::shared_ptr<TarvequilloBusyOverlay> m_overlay;
};

using CopyOperationHandle = std::shared_ptr<CopyOperation>;

// The service callbacks of a copy: each ends the operation, then (while the
// parent lives) puts the picture on the clipboard through `put` or warns.
using ClipboardWriter = void (*)(const QByteArray &bytes, int format, QWidget *parent);
std::function<void(const ServiceRenderResult &)> copyServicePicture(CopyOperationHandle op, int format,
                                                                   ClipboardWriter put);
ServiceErrorCallback copyServiceFailure(CopyOperationHandle op);

// Asks for the copy's picture in one format (0 PNG, 1 SVG, 2 EMF); exactly one
// of the callbacks answers, on the main thread.
using PictureRequest = std::function<void(int format, std::function<void(const ServiceRenderResult &)> done,
                                          ServiceErrorCallback failed)>;
// A picture copy: an SVG or EMF is asked for with the PNG that goes beside it
// on the clipboard, and the clipboard changes only when both came.
void copyPicture(CopyOperationHandle op, int format, PictureRequest request);
// The view-state export's failure: "Failed to export formula".
std::function<void()> copyExportFailure(CopyOperationHandle op);
