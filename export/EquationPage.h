#pragma once
// What the main window and the office export ask of an editor page, whatever
// its mode: the LaTeX page, the LaTeX engine page and the visual editor each
// implement it, so their callers reach the page of the current mode without
// branching on the mode.

#include "export/PictureFormat.h"
#include "services/ServiceRenderResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
namespace OvexIM::Node {
class Equation;
}

// A page's picture and what an export keeps beside it.
struct EquationPagePicture {
    ServiceRenderResult result;
    QByteArray record;   // the page's record bytes
    QString latex;       // the LaTeX page's text (empty elsewhere)
    double baseline = 0; // the engine page's last compile (0 elsewhere)
};

// Why a requested picture did not come.
enum class EquationPictureFailure {
    EmptyViewState,  // no view state came, or the page went before it did
    ViewStateFailed, // the page could not make its view state
    EmptyPicture,    // the service answered without a picture
    ServiceFailed,   // the service failed; its text comes with it
    PageGone,        // the page went before the picture came
};

struct EquationPictureRequest {
    PictureFormat format = PictureFormat::Png;
    double scale = 1;
    // Exactly one of the two runs, on the main thread.
    std::function<void(const EquationPagePicture &)> done;
    std::function<void(EquationPictureFailure, const QString &serviceText)> failed;
};

class EquationPage
{
public:
    virtual ~EquationPage() = default;

    // Nothing typed or drawn yet.
    virtual bool isEmpty() const = 0;
    // A result to copy or export: a laid-out preview, a compiled PDF, a
    // visual equation.
    virtual bool hasExportableResult() const = 0;
    // The LaTeX pages take LaTeX at the caret; the visual editor takes none.
    virtual bool acceptsLatex() const = 0;
    virtual void insertLatex(const QString &latex) = 0;
    // A template's stored record and its LaTeX.
    virtual void insertTemplate(const QByteArray &record, const QString &latex) = 0;
    // Loads an office record of this page's editor.
    virtual void loadOfficeEquation(const OvexIM::Node::Equation &equation) = 0;
    // The page's record bytes, as an export or a template stores them.
    virtual QByteArray equationRecordData() const = 0;
    // Asks the page's render service for a picture of its result; false, and
    // neither callback runs, when the page has nothing to export.
    virtual bool requestPicture(const EquationPictureRequest &request) = 0;

protected:
    EquationPage() = default;
    EquationPage(const EquationPage &) = default;
    EquationPage &operator=(const EquationPage &) = default;
};

// The steps the pages' picture requests share: each guards the page, which
// may go while a service works.
namespace EquationPictureSteps {
// The service's answer: an empty picture and a page gone meanwhile fail,
// else `fill` adds the page's record to the picture for `done`.
std::function<void(const ServiceRenderResult &)> onPicture(QObject *page, const EquationPictureRequest &request,
                                                           std::function<void(EquationPagePicture &)> fill);
// The page's view state, handed to `render` while the page exists.
std::function<void(const QByteArray &)> onViewState(QObject *page, const EquationPictureRequest &request,
                                                    std::function<void(const QByteArray &)> render);
std::function<void()> onViewStateFailed(const EquationPictureRequest &request);
std::function<void(const QString &title, const QString &text)> onServiceFailed(const EquationPictureRequest &request);
} // namespace EquationPictureSteps
