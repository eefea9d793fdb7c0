// The controller's LaTeX render: the engine lays the text out on the global
// pool and exports its view state; the view-state service turns that into
// an EMF picture on the GUI thread.
#include "office/OfficeEquationExport.h"
#include "office/TarvequilloServerController.h"

#include "export/PictureFormat.h"
#include "render/LatexRenderBridge.h"
#include "services/LaTeXVantirRenderClient.h"
#include "tex/engine/LaTeXEngine.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEmf = static_cast<int>(PictureFormat::Emf);

// The codes combine like bits: 1 for bold, 2 for italic, 3 for both. Normal and other values fall
// to 0.
int32_t fontStyleCode(OvexIM::Node::Equation::FontStyle style)
{
    switch (style) {
    case OvexIM::Node::Equation::Bold: return 1;
    case OvexIM::Node::Equation::Italic: return 2;
    case OvexIM::Node::Equation::ItalicBold: return 3;
    default: return 0;
    }
}

// Holds copies of what one render needs, so it does not depend on the caller's arguments staying
// alive. The pool task and the later callbacks share it; its fields are filled before the task
// starts and only read afterwards, which is why there is no lock.
struct LatexRenderJob
{
    QPointer<TarvequilloServerController> controller;
    OvexIM::Node::Equation equation;
    LatexRenderStyle style;
    std::string latex;
    std::function<void(const TarvequilloServer::RenderResult &)> onSuccess;
    std::function<void()> onFailure;

    // Runs the callback on the current thread, which is a pool thread when typesetting fails, so
    // onFailure must not assume the GUI thread.
    void fail() const
    {
        if (onFailure)
            onFailure();
    }
};

// The engine's part, on a pool thread: the view state, or empty.
QByteArray typesetViewState(const LatexRenderJob &job)
{
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    if (!bridge.waitUntilReady())
        return {};
    std::string error;
    // The error text goes no further: an empty result is the only sign of failure the caller gets.
    const auto formula = bridge.render(job.latex, job.style, error);
    if (!formula)
        return {};
    // Held as a shared pointer so that the engine lives through the export even if the bridge lets
    // go of it.
    const std::shared_ptr<LaTeXEngine> engine = bridge.engine();
    if (!engine)
        return {};
    std::vector<uint8_t> bytes;
    if (!engine->exportViewState(formula, bytes) || bytes.empty())
        return {};
    // This constructor copies the bytes, so the result stays valid after the vector is gone.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// The service's part, on the GUI thread.
void renderViewState(const std::shared_ptr<LatexRenderJob> &job, const QByteArray &viewState)
{
    if (!job->controller)
        return;
    LaTeXVantirRenderClient::instance().renderContent(
        viewState, kEmf, officeExportScale(),
        [job](const ServiceRenderResult &result) {
            // A reply without picture bytes counts as a failure, even though it came through the
            // success callback.
            if (result.content.isEmpty()) {
                job->fail();
                return;
            }
            TarvequilloServer::RenderResult out;
            // Starts from the caller's record so that fields not set below are kept. The size
            // written back is the one used: a request for 250 returns as 100.
            out.equation = job->equation;
            out.equation.set_version(3);
            out.equation.set_latex(job->latex);
            out.equation.set_foreground(job->style.foreground);
            out.equation.set_fontsize(job->style.fontSize);
            out.equation.set_numberfontstyle(OvexIM::Node::Equation::Normal);
            out.equation.set_letterfontstyle(OvexIM::Node::Equation::Italic);
            out.equation.set_baselineoffset(result.baselineOffset);
            out.content = result.content;
            out.baseline = result.baseline;
            out.a = result.a;
            out.b = result.b;
            if (job->onSuccess)
                job->onSuccess(out);
        },
        [job](const QString &, const QString &) { job->fail(); }, job->controller);
}

} // namespace

LatexRenderStyle latexRenderStyleOf(const OvexIM::Node::Equation &equation)
{
    LatexRenderStyle style;
    // Without a schema, or with one not named here, the style keeps its own default render mode.
    if (equation.has_textrenderschema()) {
        if (equation.textrenderschema() == OvexIM::Node::Equation::Path)
            style.renderMode = 1;
        else if (equation.textrenderschema() == OvexIM::Node::Equation::FontAndPath)
            style.renderMode = 2;
    }
    if (equation.has_numberfontstyle())
        style.numberFontStyle = fontStyleCode(equation.numberfontstyle());
    if (equation.has_letterfontstyle())
        style.letterFontStyle = fontStyleCode(equation.letterfontstyle());
    style.greekFontStyle = 0;
    const double size = equation.fontsize();
    // NaN is tested apart because std::clamp would hand it back unchanged. A missing or NaN size
    // gives 12, 0.5 gives 1 and 250 gives 100.
    style.fontSize = equation.has_fontsize() && !std::isnan(size) ? float(std::clamp(size, 1.0, 100.0)) : 12.0f;
    style.textWidth = 720;
    style.foreground = equation.has_foreground() ? equation.foreground() : 0xFF000000u;
    return style;
}

void TarvequilloServerController::renderEquationWithLatex(
    const OvexIM::Node::Equation &equation, const QString &latex,
    std::function<void(const TarvequilloServer::RenderResult &)> onSuccess, std::function<void()> onFailure)
{
    auto job = std::make_shared<LatexRenderJob>();
    job->controller = this;
    job->equation = equation;
    job->style = latexRenderStyleOf(equation);
    // Blank text becomes a single space, so the engine is not given an empty string. Trimming
    // serves only the test: other text keeps its outer spaces.
    job->latex = (latex.trimmed().isEmpty() ? QStringLiteral(" ") : latex).toStdString();
    job->onSuccess = std::move(onSuccess);
    job->onFailure = std::move(onFailure);
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    // The future is not waited for, and dropping it does not stop the task; the outcome arrives
    // through the job's callbacks after this method has returned.
    const QFuture<void> running = QtConcurrent::run(pool, [job] {
        const QByteArray viewState = typesetViewState(*job);
        if (viewState.isEmpty()) {
            job->fail();
            return;
        }
        // The controller is only looked at on its own thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [job, viewState] { renderViewState(job, viewState); },
                                      Qt::QueuedConnection);
    });
    Q_UNUSED(running);
}
