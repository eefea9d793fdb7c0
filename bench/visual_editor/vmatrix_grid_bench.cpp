// Matrices on a real X server, in the 800 x 200 widget of the other frame
// benchmarks. Every relayout of a matrix recomputes its whole grid and both
// fences, so the cost grows with the grid:
//
// BM_MatrixCellKeystrokeToFrame: a key press in a cell of a bracketed 10 x 10
//   matrix whose cells each hold a fraction, to the frameSwapped of the frame
//   that shows it; p50/p95 in ms (target one 60 Hz frame, 16.7 ms).
// BM_MatrixInsertRowToFrame: Ctrl+M B (a row inserted below the caret's
//   cell) in a 20 x 20 matrix, to the frame that shows it; undone between
//   iterations.
#include "editor/construct/Fraction.h"
#include "editor/construct/Matrix.h"
#include "editor/edit/Cursor.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qtbench::percentile;
using qtbench::runUntil;

struct GridBench : SceneOnScreen
{
    GridBench(int size, bool fractions)
    {
        std::shared_ptr<TypesetScene> s = makeBenchScene();
        if (!s)
            return;
        const TextAttribute a = TypesetScene::defaultAttribute();
        auto text = [&](const std::u16string &t) { return makeTextModel(*s, t, a); };
        EquationModel::Matrix m;
        for (int i = 0; i < size * size; ++i) {
            if (fractions) {
                const EquationModel::View f = EquationConstruct::Fraction::makeModel(
                    *s, makePhraseModel({text(u"a")}), makePhraseModel({text(u"b")}), a, false);
                *m.add_child() = makePhraseModel({text(u""), f, text(u"")});
            } else {
                *m.add_child() = makePhraseModel({text(u"x")});
            }
        }
        m.set_row_count(unsigned(size));
        m.set_column_count(unsigned(size));
        m.set_style(EquationModel::Bracket);
        EquationModel::View node;
        node.set_view_type(EquationModel::ViewType_Matrix);
        node.mutable_content()->PackFrom(m);
        s->cursor()->insertModel(makePhraseModelView({text(u""), node, text(u"")}));
        matrix = std::dynamic_pointer_cast<EquationConstruct::Matrix>(s->rootPile->row(0)->firstText()->nextConstruct());
        show(s);
        toCell();
        settle();
    }
    // The caret at the end of a middle cell's first run.
    void toCell()
    {
        if (!matrix)
            return;
        auto cell = matrix->cell(matrix->rows / 2, matrix->columns / 2);
        scene->cursor()->setPosition(textCursorAtEnd(cell->firstText()));
        scene->syncSelection();
    }
    double keysToFrame(std::initializer_list<std::pair<Qt::Key, QString>> keys, Qt::KeyboardModifiers first)
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        bool isFirst = true;
        for (const auto &[k, t] : keys) {
            QKeyEvent press(QEvent::KeyPress, k, isFirst ? first : Qt::NoModifier, t);
            QApplication::sendEvent(widget, &press);
            isFirst = false;
        }
        runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    std::shared_ptr<EquationConstruct::Matrix> matrix;
};

void report(benchmark::State &state, const std::vector<double> &times, const GridBench &b)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["rows"] = b.matrix ? b.matrix->rows : 0;
}

void BM_MatrixCellKeystrokeToFrame(benchmark::State &state)
{
    static GridBench *b = new GridBench(10, true);
    if (!b->matrix || !b->hasSurface) {
        state.SkipWithError("no matrix or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(b->keystrokeToFrame());
        state.PauseTiming();
        b->scene->cursor()->deleteBackward();
        b->toCell();
        b->settle();
        state.ResumeTiming();
    }
    report(state, times, *b);
}
BENCHMARK(BM_MatrixCellKeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_MatrixInsertRowToFrame(benchmark::State &state)
{
    static GridBench *b = new GridBench(20, false);
    if (!b->matrix || !b->hasSurface) {
        state.SkipWithError("no matrix or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    int grown = 0;
    for (auto _ : state) {
        times.push_back(b->keysToFrame({{Qt::Key_M, QString()}, {Qt::Key_B, QStringLiteral("b")}},
                                       Qt::ControlModifier));
        state.PauseTiming();
        grown += b->matrix->rows == 21;
        b->scene->commandStack().undo();
        b->toCell();
        b->settle();
        state.ResumeTiming();
    }
    report(state, times, *b);
    state.counters["rows_inserted"] = grown;
}
BENCHMARK(BM_MatrixInsertRowToFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
