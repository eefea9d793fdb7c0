#pragma once
// A visual scene in its widget on the X server, as the frame benchmarks use
// it: frames counted by the OpenGL surface's frameSwapped, so a measure can
// run from an input to the frame that shows it.
#include "bench/QtBenchSupport.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QOpenGLWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// A scene with the installed text fonts and TeX Gyre Termes Math.
inline std::shared_ptr<TypesetScene> makeBenchScene()
{
    const std::string mathFont = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
    return createQtTypesetScene(TypographySettings::defaultSetting(), installedEditorFontSet(mathFont), 0);
}

struct SceneOnScreen
{
    // Shows the scene in an 800 x 200 widget and waits for its surface.
    void show(std::shared_ptr<TypesetScene> shown)
    {
        scene = std::move(shown);
        scene->inputEnabled = true;
        widget = new TypesetSceneQtWidget(scene);
        attachSceneWidget(scene, widget);
        widget->resize(800, 200);
        widget->show();
        qtbench::runUntil([&] { return widget->isVisible() && widget->surfaceWidth() > 0; });
        if (QOpenGLWidget *surface = widget->glSurface()) {
            hasSurface = true;
            QObject::connect(surface, &QOpenGLWidget::frameSwapped, [this] { ++swaps; });
        }
    }

    // Everything pending drawn: one more frame after the events.
    void settle()
    {
        QApplication::processEvents();
        const int before = swaps;
        widget->refresh();
        qtbench::runUntil([&] { return swaps > before; });
    }

    // Milliseconds from a key press of "x" to the frame that shows it.
    double keystrokeToFrame()
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(widget, &press);
        qtbench::runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    std::shared_ptr<TypesetScene> scene;
    TypesetSceneQtWidget *widget = nullptr;
    bool hasSurface = false;
    int swaps = 0;
};

// The two keystroke measures of a scene on screen: an "x" typed at the caret
// and taken back each round, timed to the frame that shows it (needs the
// OpenGL surface) or through the editing call alone. `back` puts the caret
// back where the key goes. Empty when the measure cannot run (the state
// then carries the error).
template <class Back>
std::vector<double> keystrokeToFrameTimes(benchmark::State &state, SceneOnScreen &b, Back back)
{
    std::vector<double> times;
    if (!b.scene || !b.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return times;
    }
    for (auto _ : state) {
        times.push_back(b.keystrokeToFrame());
        state.PauseTiming();
        b.scene->cursor()->deleteBackward();
        back();
        b.settle();
        state.ResumeTiming();
    }
    return times;
}

template <class Back>
std::vector<double> keystrokeLayoutTimes(benchmark::State &state, SceneOnScreen &b, Back back)
{
    std::vector<double> times;
    if (!b.scene) {
        state.SkipWithError("no scene");
        return times;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        b.scene->cursor()->insertString(u"x");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        b.scene->cursor()->deleteBackward();
        back();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    return times;
}
