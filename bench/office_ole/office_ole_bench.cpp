// GetData(CF_METAFILEPICT) of an edited formula (target: 2 ms) and the Save of
// an embedding into its storage (target: 5 ms).
#include "office/OleBridge.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/EmfBuilder.h"
#include "platform/storage/StructuredStorage.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

// A formula-sized picture: glyph-like outlines of cubic curves and a text run.
QByteArray formulaEmf()
{
    EmfBuilder b(2600, 900);
    b.rec(39, {1, 0, 0, 0});
    b.rec(37, {1});
    b.rec(37, {int32_t(0x80000008)});
    b.rec(19, {2});
    for (int glyph = 0; glyph < 24; ++glyph) {
        // Start positions run from 4 to 96 in steps of 4, which sets the 24 outlines side by side.
        const int x = 4 + glyph * 4;
        b.rec(59, {});
        b.rec(27, {x, 30});
        // The 6 is the point count for the six x, y pairs after it: two cubic segments of three
        // points each, the last ending at the start point (x, 30).
        b.rec(5, {0, 0, 0, 0, 6, x + 1, 10, x + 3, 10, x + 3, 20, x + 3, 30, x + 1, 34, x, 30});
        b.rec(61, {});
        b.rec(60, {});
        b.rec(62, {0, 0, 0, 0});
    }
    b.font(2, -16, u"Times New Roman");
    b.rec(37, {2});
    b.text(10, 20, u"x = (a + b)^2");
    const auto bytes = b.finish();
    // Copies the bytes, as the buffer they come from is local to this function.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Keeps the edit open, as an editor window would, until the result is posted.
struct OpenEditor : TarvequilloOleServer {
    bool requestOleEdit(TarvequilloEquationObject *, const QByteArray &) override { return true; }
};

// Brings one object to the state after a finished edit: environment, COM, bridge, verb, then the
// posted result. Each benchmark builds its own before the timed loop, so none of this is measured.
struct Fixture {
    QObject host;
    OpenEditor server;
    TarvequilloEquationObject *object = nullptr;
    Fixture()
    {
        // Set before the first COM call, with the last argument replacing any value already in the
        // environment.
        setenv("TARVEQUILLO_USER_HIVE", "/tmp/tq-bench-user.reg", 1);
        setenv("TARVEQUILLO_MACHINE_HIVE", "/tmp/tq-bench-machine.reg", 1);
        CoInitialize(nullptr);
        setOleBridge(&host, &server);
        object = new TarvequilloEquationObject;
        // This reference is the one the destructor gives back.
        object->AddRef();
        object->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr);
        OleEditResult result;
        result.ok = true;
        result.frame = QByteArray(2000, 'f');
        result.picture = formulaEmf();
        result.baseline = 12;
        postEditResult(object, result);
        // Checks that the result has been applied by the time postEditResult returns; otherwise
        // the benchmarks would measure an object without the picture.
        if (object->picture() != result.picture)
            std::abort();
    }
    ~Fixture() { object->Release(); }
};

void GetDataMetafilePicture(benchmark::State &state)
{
    Fixture f;
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    for (auto _ : state) {
        STGMEDIUM medium{};
        if (f.object->GetData(&format, &medium) != S_OK)
            state.SkipWithError("GetData failed");
        auto *picture = static_cast<METAFILEPICT *>(GlobalLock(medium.hMetaFilePict));
        // The global block only holds the metafile's handle, so freeing the block alone would leak
        // one metafile per iteration. Both releases count towards the measured time.
        DeleteMetaFile(picture->hMF);
        GlobalFree(medium.hMetaFilePict);
    }
}
BENCHMARK(GetDataMetafilePicture)->Unit(benchmark::kMicrosecond);

void SaveEmbedding(benchmark::State &state)
{
    Fixture f;
    IStorage *root = nullptr;
    stgCreateOnMemory(&root);
    IStorage *storage = nullptr;
    root->CreateStorage(u"Obj", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &storage);
    // Gives the object its storage before the first Save, which then passes TRUE because it writes
    // to that same storage.
    f.object->InitNew(storage);
    for (auto _ : state) {
        if (f.object->Save(storage, TRUE) != S_OK)
            state.SkipWithError("Save failed");
        // After Save an object may not write to its storage until this call; null tells it to
        // carry on with the storage it has.
        f.object->SaveCompleted(nullptr);
    }
    // Makes the object let go of the storage before the child and then the root are released,
    // while the object itself lives on until the fixture is destroyed.
    f.object->HandsOffStorage();
    storage->Release();
    root->Release();
}
BENCHMARK(SaveEmbedding)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
