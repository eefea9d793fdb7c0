#pragma once
// The steps that both office controllers take when the user of an office
// editor window confirms an export: the busy overlay, the picture of the
// window's current page through its mode's render client, the page's record
// bytes, and on any failure the alert that leaves the window open for
// another try.
// What is done with the picture (and which baseline it carries) is the
// controller's.

#include "export/EquationEditorMode.h"
#include "export/PictureFormat.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "services/ServiceRenderResult.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TarvequilloBusyOverlay;

// The picture of one export and what the controller needs beside it.
struct OfficeExportPicture
{
    EquationEditorMode mode = EquationEditorMode::LaTeX;
    ServiceRenderResult result;
    QByteArray record;          // the panel's record bytes
    QString latex;              // the LaTeX page's text (LaTeX mode)
    double engineBaseline = 0;  // the engine panel's last render (engine mode)
};

class OfficeEquationExport
{
public:
    struct Texts
    {
        QString title;           // of the failure alert
        QString cannotExport;    // no page, no output, empty visual editor
        QString prepareFailed;   // empty view state
        QString viewStateFailed; // the page could not make its view state
        QString renderFailed;    // an empty picture
        QString failed;          // a failure without text; empty shows no alert
    };
    using Finish = std::function<void(OfficeEquationExport &, const OfficeExportPicture &)>;

    // Shows the overlay over `window` and asks its current page for a
    // picture in `format`. `finish` runs
    // on the GUI thread with the picture while the window exists; `onFail`,
    // when given, runs before the alert of every failure.
    static void start(OfficeEquationEditorWindow *window, PictureFormat format, Texts texts, Finish finish,
                      std::function<void()> onFail = {});

    // Dismisses the overlay, clears the window's export state and shows the
    // alert with `text` (the `failed` text when empty).
    void fail(const QString &text);
    void dismiss();
    OfficeEquationEditorWindow *window() const { return m_window; }
    const Texts &texts() const { return m_texts; }

private:
    OfficeEquationExport() = default;
    void requestPicture(const std::shared_ptr<OfficeEquationExport> &self);

    QPointer<OfficeEquationEditorWindow> m_window;
    PictureFormat m_format = PictureFormat::Png;
    Texts m_texts;
    Finish m_finish;
    std::function<void()> m_onFail;
    std::shared_ptr<TarvequilloBusyOverlay> m_overlay;
};

// The primary screen's device-pixel ratio, 1 without a screen.
double officeExportScale();
