/*
 * Exercises a zoom bar, a spinner and a search field through their public accessors. In the zoom
 * bar the slider holds whole percents from 10 to 500; the label follows it, and scaleChanged
 * carries the value divided by 100. setScaleFactor goes the other way, from factor to slider, and
 * emits nothing.
 */
#include "ui/EquationPreviewZoomBar.h"
#include "ui/SpinningIndicator.h"
#include "ui/TarvequilloSearchField.h"
#include "TestSupport.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(ZoomBar, LayoutAndInitialState)
{
    QWidget parent;
    EquationPreviewZoomBar bar(&parent, nullptr);
    EXPECT_EQ(bar.size(), QSize(184, 34));
    EXPECT_EQ(bar.objectName(), QStringLiteral("equationPreviewZoomBar"));
    // The parts run left to right: 0 + 24 = 24, 24 + 96 = 120, 120 + 24 = 144, then a gap of 2,
    // and 146 + 38 = 184 ends at the bar's width.
    EXPECT_EQ(bar.zoomOutButtonWidget()->geometry(), QRect(0, 5, 24, 24));
    EXPECT_EQ(bar.sliderWidget()->geometry(), QRect(24, 2, 96, 30));
    EXPECT_EQ(bar.zoomInButtonWidget()->geometry(), QRect(120, 5, 24, 24));
    EXPECT_EQ(bar.percentLabelWidget()->geometry(), QRect(146, 0, 38, 34));
    EXPECT_EQ(bar.percentLabelWidget()->text(), QStringLiteral("100%"));
    EXPECT_EQ(bar.sliderWidget()->minimum(), 10);
    EXPECT_EQ(bar.sliderWidget()->maximum(), 500);
    // A null icon context takes the parent's: the icons still load.
    EXPECT_FALSE(bar.zoomOutButtonWidget()->icon().isNull());
    EXPECT_FALSE(bar.zoomInButtonWidget()->icon().isNull());
}

TEST(ZoomBar, ButtonsStepAndClamp)
{
    EquationPreviewZoomBar bar;
    QSignalSpy spy(&bar, &EquationPreviewZoomBar::scaleChanged);
    bar.sliderWidget()->setValue(495);
    bar.zoomInButtonWidget()->click();
    EXPECT_EQ(bar.sliderWidget()->value(), 500);
    EXPECT_EQ(bar.percentLabelWidget()->text(), QStringLiteral("500%"));
    // One signal from setValue and one from the click, whose step from 495 is cut off at 500.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_FLOAT_EQ(spy.at(1).at(0).toFloat(), 5.0f);
    bar.zoomInButtonWidget()->click();
    EXPECT_EQ(spy.size(), 2) << "no change, no signal";

    bar.sliderWidget()->setValue(15);
    bar.zoomOutButtonWidget()->click();
    EXPECT_EQ(bar.sliderWidget()->value(), 10);
    EXPECT_FLOAT_EQ(spy.last().at(0).toFloat(), 0.1f);
}

TEST(ZoomBar, SetScaleFactorIsSilent)
{
    EquationPreviewZoomBar bar;
    QSignalSpy spy(&bar, &EquationPreviewZoomBar::scaleChanged);
    // 1.234 becomes 123, while 0.01 would be 1 and is raised to 10. C++ leaves converting NaN or a
    // float beyond int's range undefined, so those rows need bounding before the conversion; NaN
    // ends at the minimum.
    const QList<QPair<float, int>> table{{1.234f, 123}, {0.01f, 10}, {10.0f, 500}, {1.0f, 100},
                                         {1e30f, 500}, {-1e30f, 10}, {std::numeric_limits<float>::quiet_NaN(), 10}};
    for (const auto &[scale, expected] : table) {
        bar.setScaleFactor(scale);
        EXPECT_EQ(bar.sliderWidget()->value(), expected) << scale;
        EXPECT_EQ(bar.percentLabelWidget()->text(), QString::number(expected) + QLatin1Char('%'));
    }
    EXPECT_EQ(spy.size(), 0);
    // Silence must not come from leaving the slider blocked, or later moves by the user would go
    // unreported.
    EXPECT_FALSE(bar.sliderWidget()->signalsBlocked());
}

TEST(ZoomBar, SliderDrawsGrooveFillAndHandle)
{
    EquationPreviewZoomSlider slider;
    slider.setRange(10, 500);
    slider.resize(96, 30);
    slider.setValue(10);
    QImage atMin = slider.grab().toImage();
    const qreal dpr = atMin.devicePixelRatio();
    // The grabbed image is in device pixels, so widget coordinates are scaled by its ratio.
    auto px = [&](const QImage &img, int x, int y) { return img.pixelColor(int(x * dpr), int(y * dpr)); };
    // At the minimum no accent fill; the handle sits at x 0..18.
    EXPECT_NE(px(atMin, 30, 15), QColor(0x01, 0x7a, 0xff));
    EXPECT_EQ(px(atMin, 9, 15), QColor(Qt::white));
    slider.setValue(500);
    QImage atMax = slider.grab().toImage();
    EXPECT_EQ(px(atMax, 40, 15), QColor(0x01, 0x7a, 0xff));
}

TEST(SpinningIndicator, RunsOnlyWhileShown)
{
    SpinningIndicator spinner;
    EXPECT_EQ(spinner.size(), QSize(24, 24));
    EXPECT_TRUE(spinner.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(spinner.isSpinning());
    spinner.show();
    EXPECT_TRUE(spinner.isSpinning());
    // The angle does not move at once, so the event loop has to run before it can be checked.
    ASSERT_TRUE(waitUntil([&] { return spinner.angle() != 0; }));
    EXPECT_EQ(spinner.angle() % 12, 0);
    spinner.hide();
    EXPECT_FALSE(spinner.isSpinning());
    // The widget is still hidden here: an explicit start spins it all the same.
    spinner.start();
    spinner.start(); // already running: no restart
    EXPECT_TRUE(spinner.isSpinning());
    spinner.stop();
    EXPECT_FALSE(spinner.isSpinning());
}

TEST(SearchField, SetupAndLanguageChange)
{
    TarvequilloSearchField field;
    EXPECT_EQ(field.objectName(), QStringLiteral("tarvequilloSearchField"));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search ..."));
    EXPECT_FALSE(field.isClearButtonEnabled());
    EXPECT_EQ(field.minimumHeight(), 32);
    EXPECT_FALSE(field.styleSheet().contains(QStringLiteral("%1")));
    field.setPlaceholderText(QStringLiteral("changed"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers before it returns, so the text can be checked right away. The event
    // replaces a placeholder set by the caller.
    QCoreApplication::sendEvent(&field, &change);
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search ..."));
}
