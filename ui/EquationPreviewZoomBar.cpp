/*
 * Builds a fixed-size zoom control around one piece of state, the slider's value in whole percent.
 * Dragging and the two buttons change that value, and its change handler updates the label and
 * emits the scale. A scale set from outside takes the other path: it changes slider and label with
 * the slider's signals blocked. The slider leaves value and mouse handling to QSlider but paints
 * its groove, fill and knob itself.
 */
#include "ui/EquationPreviewZoomBar.h"

#include "ui/AssetIcons.h"
#include "ui/StyleSheets.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGrooveHeight = 5;
constexpr int kHandleSize = 18;
constexpr int kHandleMargin = 6;
// In percentage points, the unit of the slider's value.
constexpr int kStep = 10;

// One Fusion style for every zoom slider; it lives until the process ends.
QStyle *sharedSliderStyle()
{
    // QWidget::setStyle takes no ownership, so one instance can serve many sliders and must not be
    // deleted with any of them.
    static QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

QPushButton *createZoomButton(QWidget *bar, QWidget *iconContext, const QString &iconName,
                              const QString &toolTip)
{
    auto *button = new QPushButton(bar);
    button->setObjectName(QStringLiteral("equationPreviewZoomButton"));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(false);
    button->setAttribute(Qt::WA_StyledBackground);
    button->setAutoFillBackground(true);
    button->setStyleSheet(previewZoomButtonStyleSheet());
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(14, 14));
    button->setIcon(assetIconForWidget(iconName, iconContext));
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 38));
    button->setGraphicsEffect(shadow);
    return button;
}

} // namespace

EquationPreviewZoomSlider::EquationPreviewZoomSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("equationPreviewZoomSlider"));
    if (QStyle *style = sharedSliderStyle())
        setStyle(style);
    // The sheet makes the styled parts invisible but still sets the groove and handle sizes that
    // QSlider uses to map the mouse to values. They come from the constants paintEvent draws with;
    // if the two differed, the knob would not sit where it can be grabbed.
    setStyleSheet(QStringLiteral(
        "QSlider#equationPreviewZoomSlider::groove:horizontal {  height: %1px;  background: transparent;"
        "  border: none;}"
        "QSlider#equationPreviewZoomSlider::sub-page:horizontal {  background: transparent;}"
        "QSlider#equationPreviewZoomSlider::add-page:horizontal {  background: transparent;}"
        "QSlider#equationPreviewZoomSlider::handle:horizontal {  width: %2px;  height: %2px;"
        "  min-width: %2px;  max-width: %2px;  min-height: %2px;  max-height: %2px;  margin: -%3px 0;"
        "  background: transparent;  border: none;}")
        .arg(kGrooveHeight).arg(kHandleSize).arg(kHandleMargin));
}

void EquationPreviewZoomSlider::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int w = width(), h = height();
    // An empty range would divide by zero, so it counts as 0. With the range 10 to 500, a value of
    // 100 gives 90 / 490, about 0.18.
    const double ratio = maximum() > minimum()
        ? double(value() - minimum()) / double(maximum() - minimum()) : 0.0;
    // The knob needs half its size free at each end, so the groove is one handle shorter than the
    // widget. A 96 px wide slider gets a 78 px groove starting at x = 9, and a value of 100 fills
    // lround(78 * 0.18) = 14 px of it.
    const int groove = std::max(0, w - kHandleSize);
    const int top = (h - kGrooveHeight) / 2;
    const QRect grooveRect(kHandleSize / 2, top, groove, kGrooveHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 20));
    painter.drawRoundedRect(grooveRect, 2, 2);

    const int filled = int(std::lround(groove * ratio));
    const int clip = std::min(groove, filled);
    if (clip > 0) {
        painter.save();
        // Clipping the full groove, instead of drawing a shorter one, keeps the left corners the
        // same shape at small values; the straight right edge lies under the knob.
        painter.setClipRect(QRect(kHandleSize / 2, top, clip, kGrooveHeight));
        painter.setBrush(QColor(QLatin1String(theme::accent)));
        painter.drawRoundedRect(grooveRect, 2, 2);
        painter.restore();
    }

    const bool active = option.activeSubControls & QStyle::SC_SliderHandle;
    painter.setPen(QPen(active ? QColor(176, 176, 181) : QColor(198, 198, 200), 1));
    painter.setBrush(Qt::white);
    // The knob's left edge is simply the filled length: the groove's offset of half a handle and
    // the knob's radius cancel out, which puts its centre at the end of the fill.
    painter.drawEllipse(QRectF(filled, (h - kHandleSize) * 0.5, kHandleSize, kHandleSize));
}

EquationPreviewZoomBar::EquationPreviewZoomBar(QWidget *parent, QWidget *iconContext)
    : QWidget(parent), iconContext(iconContext ? iconContext : parent)
{
    setObjectName(QStringLiteral("equationPreviewZoomBar"));
    setFixedSize(184, 34);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The parameter hides the member of the same name; only the member has the fallback to the
    // parent applied.
    zoomOutButton = createZoomButton(this, this->iconContext, QStringLiteral("minus2"), tr("Zoom Out"));
    slider = new EquationPreviewZoomSlider(this);
    slider->setRange(10, 500);
    // Set before the signal is connected, so construction emits no scale; the label below needs
    // its matching text given directly.
    slider->setValue(100);
    slider->setCursor(Qt::PointingHandCursor);
    zoomInButton = createZoomButton(this, this->iconContext, QStringLiteral("plus3"), tr("Zoom In"));

    percentLabel = new QLabel(QStringLiteral("100%"), this);
    percentLabel->setObjectName(QStringLiteral("equationPreviewZoomLabel"));
    percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percentLabel->setStyleSheet(QStringLiteral(
        "QLabel#equationPreviewZoomLabel {  color: rgba(60, 60, 67, 0.6);  font-size: 11px;"
        "  background: transparent;  padding: 0px;  margin: 0px;  border: none;}"));

    connect(slider, &QSlider::valueChanged, this, [this](int v) {
        percentLabel->setText(QString::number(v) + QLatin1Char('%'));
        emit scaleChanged(float(v) / 100.0f);
    });
    connect(zoomOutButton, &QPushButton::clicked, this, [this] {
        // Clamping makes the last step shorter: from 15 a click leads to 10. At the limit the
        // value stays the same and nothing is emitted.
        slider->setValue(std::max(slider->minimum(), slider->value() - kStep));
    });
    connect(zoomInButton, &QPushButton::clicked, this, [this] {
        slider->setValue(std::min(slider->maximum(), slider->value() + kStep));
    });
    placeChildren();
}

void EquationPreviewZoomBar::setScaleFactor(float scaleFactor)
{
    if (!slider || !percentLabel)
        return;
    // The added half makes the later cast round to the nearest percent: a factor of 1.256 gives
    // 126.1 and so 126.
    const float scaled = scaleFactor * 100.0f + 0.5f;
    // Out-of-range and non-finite input clamps instead of overflowing the cast.
    int v;
    // Only NaN differs from itself. It would fail both range tests below and reach the cast.
    if (!(scaled == scaled))
        v = slider->minimum();
    else if (scaled >= float(slider->maximum()))
        v = slider->maximum();
    else if (scaled <= float(slider->minimum()))
        v = slider->minimum();
    else
        v = int(scaled);
    v = std::max(slider->minimum(), std::min(slider->maximum(), v));
    if (v == slider->value())
        return;
    // Blocking keeps the change handler from running, so a listener that hands back the scale it
    // was sent starts no loop. The label must then be set here, and the earlier blocking state is
    // put back afterwards.
    const bool wasBlocked = slider->blockSignals(true);
    slider->setValue(v);
    percentLabel->setText(QString::number(v) + QLatin1Char('%'));
    slider->blockSignals(wasBlocked);
}

void EquationPreviewZoomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void EquationPreviewZoomBar::placeChildren()
{
    // Positions count from the right edge. At the fixed width of 184 the minus button spans 0 to
    // 24, the slider 24 to 120, the plus button 120 to 144 and the label 146 to 184. The null
    // tests allow a call before every child exists.
    const int w = width();
    if (zoomOutButton)
        zoomOutButton->move(w - 184, 5);
    if (slider)
        slider->setGeometry(w - 160, 2, 96, 30);
    if (zoomInButton)
        zoomInButton->move(w - 64, 5);
    if (percentLabel)
        percentLabel->setGeometry(w - 38, 0, 38, 34);
}
