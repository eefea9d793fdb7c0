/*
 * Lays out and draws a formula on a worker thread, then shows the picture in a centred label. A
 * resize or new text either starts a render or, while hidden, marks the widget stale so that the
 * next show starts it. startRender copies what the job needs and gives it a sequence number; the
 * finished image is queued back to the main thread, where applyResult takes it only if that number
 * is still the latest.
 */
#include "recognition/windows/FormulaLatexPreviewWidget.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "tex/engine/TeXRender.h"
#include "render/LatexRenderBridge.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Beyond this a side (a runaway \hspace, say) the preview stays empty.
constexpr qint64 kMaxSide = 16384;
}

FormulaLatexPreviewWidget::FormulaLatexPreviewWidget(const QString &latex, QWidget *parent)
    : QWidget(parent)
    , m_latex(latex)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setScaledContents(false);
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    layout->addStretch();
}

void FormulaLatexPreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() == event->oldSize())
        return;
    // Rows keep their preview hidden until it is toggled on: render only what shows.
    if (isVisible())
        startRender();
    else
        m_stale = true;
}

void FormulaLatexPreviewWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        startRender();
}

void FormulaLatexPreviewWidget::setLatex(const QString &latex)
{
    if (latex == m_latex)
        return;
    m_latex = latex;
    // A render of the old text still in flight must not land.
    ++m_sequence;
    m_label->clear();
    if (isVisible())
        startRender();
    else
        m_stale = true;
}

void FormulaLatexPreviewWidget::startRender()
{
    m_stale = false;
    // With no text there is nothing to draw, and clearing m_stale first keeps later shows from
    // trying again.
    if (m_latex.isEmpty())
        return;
    // Everything the job needs is taken now: the pool never touches the widget.
    const int sequence = ++m_sequence;
    ++m_started;
    const double ratio = devicePixelRatioF();
    const int width = this->width();
    QPointer<FormulaLatexPreviewWidget> guard(this);
    PreviewRenderJobs::start([guard, sequence, ratio, width, latex = m_latex]() mutable {
        const std::shared_ptr<tex::TeXRender> render = PreviewRenderJobs::layOut(latex, 28, 440);
        // A failed layout still travels on as a null image, so that applyResult clears the label
        // and signals.
        QImage image = render ? renderFormulaPreviewImage(render, ratio, width) : QImage();
        // The pixmap is made on the main thread, and only for a widget still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), sequence, image = std::move(image)] {
                if (guard)
                    guard->applyResult(sequence, image);
            },
            Qt::QueuedConnection);
    });
}

void FormulaLatexPreviewWidget::applyResult(int sequence, const QImage &image)
{
    // A result for an older width must not land over the newest one.
    if (sequence != m_sequence)
        return;
    if (image.isNull())
        m_label->clear();
    else
        m_label->setPixmap(QPixmap::fromImage(image));
    emit previewUpdated();
}

QImage FormulaLatexPreviewWidget::renderFormulaPreviewImage(const std::shared_ptr<tex::TeXRender> &render,
                                                            double ratio, int widgetWidth)
{
    const double w = render->getWidth();
    const double h = render->getHeight();
    // The image spans the wider of widget and formula: a 120 by 40 formula in a 300 wide widget at
    // ratio 2 gives 600 by 80 pixels. The 64-bit values are checked against the limit before they
    // are narrowed to int.
    const qint64 width = std::max<qint64>(1, std::llround(std::max(double(widgetWidth), w) * ratio));
    const qint64 height = std::max<qint64>(1, std::llround(h * ratio));
    if (width > kMaxSide || height > kMaxSide)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    const std::shared_ptr<LaTeXEngine> engine = LatexRenderBridge::instance().engine();
    if (!engine)
        return {};
    bool drawn = false;
    {
        // The surface draws straight into the image's own pixels, so the image must outlive it;
        // the block ends surface and canvas before the image is used further.
        auto surface = gfx::Surface::makeRasterDirect(image.bits(), image.width(), image.height(),
                                                      int(image.bytesPerLine()));
        gfx::Canvas canvas(*surface);
        canvas.save();
        canvas.scale(float(ratio), float(ratio));
        Graphics2D_cairo graphics(&canvas, 0);
        drawn = engine->draw(render, graphics, 0, 0);
        canvas.restore();
    }
    if (!drawn)
        return {};
    // With the ratio set, an image 600 pixels wide at ratio 2 counts as 300 wide in the label.
    image.setDevicePixelRatio(ratio);
    return image;
}
