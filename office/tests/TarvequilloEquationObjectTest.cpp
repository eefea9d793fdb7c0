/*
 * Tests the equation object as a container would use it: verbs, the answer to an edit, data
 * transfer, drawing, option bits and hit tests. The fixture connects one object to a probe server
 * through the OLE bridge and gives it a single logging site for every kind of notification. A verb
 * reaches the probe through the event loop. If the probe has an answer function, the result comes
 * back on a later turn, so tests wait for isEditing() to turn false before they look at the
 * object.
 */
#include "office/OleBridge.h"
#include "office/OleServerModule.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/MetafileRecords.h"
#include "platform/gdi/tests/EmfBuilder.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A picture whose frame is 2540 x 1270 (0.01 mm) with one black square.
QByteArray framedPicture()
{
    EmfBuilder b(2540, 1270);
    b.rec(39, {1, 0, 0, 0});
    b.rec(37, {1});
    b.rec(43, {10, 10, 40, 40});  // RECTANGLE
    const auto bytes = b.finish();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Builds a successful answer; a default OleEditResult is what the tests post for a cancelled edit.
// Frame and picture may be empty.
OleEditResult resultWith(const QByteArray &frame, const QByteArray &picture, uint32_t baseline)
{
    OleEditResult r;
    r.ok = true;
    r.frame = frame;
    r.picture = picture;
    r.baseline = baseline;
    return r;
}

// Keeps one reference to the object for the whole test. The probe has no answer at first, so an
// editor that is opened stays open until the test posts a result.
class OleObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oleTestApplication();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_TRUE(setOleBridge(&host, &server));
        object = new TarvequilloEquationObject;
        object->AddRef();
        object->SetClientSite(&site);
        DWORD connection = 0;
        // The same site is registered three ways, for object, data and view notifications, so that
        // one log shows their order across all of them.
        object->Advise(&site, &connection);
        FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        object->DAdvise(&format, 0, &site, &connection);
        object->SetAdvise(DVASPECT_CONTENT, 0, &site);
    }
    void TearDown() override
    {
        // The object is still null when an assertion in SetUp failed before it was made.
        if (object)
            object->Release();
        CoUninitialize();
    }
    // The WMF records of GetData(CF_METAFILEPICT).
    std::vector<WmfRecordView> metafileRecords(std::vector<uint8_t> &bytes, METAFILEPICT *out = nullptr)
    {
        FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        STGMEDIUM medium{};
        EXPECT_EQ(object->GetData(&format, &medium), S_OK);
        EXPECT_EQ(medium.tymed, TYMED_MFPICT);
        // The medium is a global memory block holding a METAFILEPICT, which in turn names a
        // separate metafile handle. The receiver owns both and has to free both.
        auto *picture = static_cast<METAFILEPICT *>(GlobalLock(medium.hMetaFilePict));
        // The copy is good for its mode and extents only, since the metafile it names is deleted
        // below.
        if (out)
            *out = *picture;
        // Called with no buffer, the function returns the size needed; the second call fills the
        // bytes.
        bytes.resize(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
        GetMetaFileBitsEx(picture->hMF, UINT(bytes.size()), bytes.data());
        DeleteMetaFile(picture->hMF);
        GlobalFree(medium.hMetaFilePict);
        return metafile::wmfRecords(bytes.data(), bytes.size());
    }
    HiveSandbox hives;
    const std::string &dir = hives.dir;
    QObject host;
    ProbeOleServer server;
    LoggingSite site;
    TarvequilloEquationObject *object = nullptr;
};

TEST_F(OleObjectTest, VerbsOpenTheEditorOnceAndBringItForward)
{
    // Hiding succeeds without doing anything, and none of the verbs in this group may reach the
    // server.
    EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    // For an unknown verb the answer depends on the site argument: with a site it is a success
    // code that reports the invalid verb, without one it is an error.
    EXPECT_EQ(object->DoVerb(3, nullptr, &site, 0, nullptr, nullptr), OLEOBJ_S_INVALIDVERB);
    EXPECT_EQ(object->DoVerb(3, nullptr, nullptr, 0, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, &site, 0, nullptr, nullptr), OLEOBJ_S_CANNOT_DOVERB_NOW);
    EXPECT_EQ(server.requests, 0);

    EXPECT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_TRUE(object->isEditing());
    // A verb during an open edit becomes an activation, so the request count stays at one.
    EXPECT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    TQ_TRY_COMPARE(server.activations, 1);
    EXPECT_EQ(server.requests, 1);

    // Cancelled: nothing changes but the editing state; verb 1 opens again.
    postEditResult(object, OleEditResult{});
    EXPECT_FALSE(object->isEditing());
    EXPECT_TRUE(site.log.isEmpty());
    EXPECT_EQ(object->DoVerb(1, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    TQ_TRY_COMPARE(server.requests, 2);
    postEditResult(object, OleEditResult{});

    // A server of another kind cannot take the request.
    TarvequilloOleServer *none = nullptr;
    struct Other : TarvequilloServer {
        bool start() override { return true; }
        void stop() override {}
        void sendResult(const QString &, const OvexIM::Node::Equation &, const QByteArray &, uint32_t, uint32_t,
                        uint32_t, TarvequilloClient *, const QByteArray &) override
        {
        }
        void finishEdit(const QString &, TarvequilloClient *) override {}
    } other;
    // The bridge accepts this server, and the mismatch shows only when a verb runs. The failed
    // verb must not leave the object in its editing state.
    ASSERT_TRUE(setOleBridge(&host, &other));
    EXPECT_EQ(object->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, nullptr, nullptr), OLE_E_NOTRUNNING);
    EXPECT_FALSE(object->isEditing());
    (void)none;
}

TEST_F(OleObjectTest, AResultUpdatesTheObjectAndTellsTheContainerInOrder)
{
    server.answer = [](const QByteArray &) { return resultWith("frame-1", framedPicture(), 10); };
    // AddRef returns the count after adding, so one less is the count before it. The Release below
    // undoes the probe.
    const ULONG refsBefore = object->AddRef() - 1;
    object->Release();
    ASSERT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    TQ_TRY_VERIFY(!object->isEditing());
    // The numbers are the content aspect (1) with index -1, and CF_METAFILEPICT (3), the format
    // passed to DAdvise. The save is asked for before any redraw or layout.
    EXPECT_EQ(site.log, (QStringList{"SaveObject", "OnViewChange 1 -1", "OnDataChange 3", "RequestNewObjectLayout",
                                     "ShowObject"}));
    EXPECT_EQ(object->payload(), QByteArray("frame-1"));
    SIZEL extent{};
    object->GetExtent(DVASPECT_CONTENT, &extent);
    // The extent is the picture's frame, in units of 0.01 mm: 2540 by 1270 is 25.4 mm by 12.7 mm.
    EXPECT_EQ(extent.cx, 2540);
    EXPECT_EQ(extent.cy, 1270);
    // S_OK means changed. The logging site only notes SaveObject and stores nothing, so the object
    // is still dirty.
    EXPECT_EQ(object->IsDirty(), S_OK);
    // Both references of the edit were given back.
    EXPECT_EQ(object->AddRef() - 1, refsBefore);
    object->Release();
    // A second answer to the same request is dropped.
    postEditResult(object, resultWith("frame-2", {}, 0));
    EXPECT_EQ(object->payload(), QByteArray("frame-1"));

    std::vector<uint8_t> bytes;
    METAFILEPICT picture{};
    auto records = metafileRecords(bytes, &picture);
    EXPECT_EQ(picture.mm, MM_ANISOTROPIC);
    EXPECT_EQ(picture.xExt, 2540);
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(records[0].function, 0x0626);
    // The text and two zero bytes are followed by the baseline times 16, low byte first: 10 gives
    // 160, which is 0xA0 and then 0. The comparison starts after the first four parameter bytes.
    const uint8_t expected[] = {'M', 'a', 't', 'h', 'T', 'y', 'p', 'e', 0, 0, 0xA0, 0};
    EXPECT_EQ(std::memcmp(records[0].params + 4, expected, 12), 0);

    FORMATETC icon{CF_ENHMETAFILE, nullptr, DVASPECT_ICON, -1, TYMED_ENHMF};
    FORMATETC enhanced{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM medium{};
    // This request has both a wrong aspect and a wrong format. The aspect error comes back, so the
    // aspect is checked first.
    EXPECT_EQ(object->GetData(&icon, &medium), DV_E_DVASPECT);
    EXPECT_EQ(object->GetData(&enhanced, &medium), DV_E_FORMATETC);
    EXPECT_EQ(object->GetData(nullptr, &medium), E_POINTER);
}

TEST_F(OleObjectTest, BaselineCommentValues)
{
    // Zero writes no comment record, which -1 stands for here. Ten gives 10 * 16 = 160. For 5000
    // the product is 80000, more than 16 bits hold, so the value stops at 65535.
    for (const auto &[baseline, value] : {std::pair{0u, -1}, {10u, 160}, {5000u, 65535}}) {
        // The baseline is copied into the function because the server keeps it beyond this turn of
        // the loop.
        server.answer = [baseline = baseline](const QByteArray &) { return resultWith({}, framedPicture(), baseline); };
        ASSERT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
        TQ_TRY_VERIFY(!object->isEditing());
        std::vector<uint8_t> bytes;
        auto records = metafileRecords(bytes);
        ASSERT_FALSE(records.empty());
        if (value < 0) {
            EXPECT_NE(records[0].function, 0x0626);
        } else {
            ASSERT_EQ(records[0].function, 0x0626);
            // The value follows the ten bytes of text and zeros, hence the offset of 4 + 10.
            EXPECT_EQ(metafile::u16(records[0].params + 4 + 10), value);
        }
    }
    // An empty frame keeps the payload the object had.
    EXPECT_TRUE(object->payload().isEmpty());
}

TEST_F(OleObjectTest, DrawsOnRasterAndMetafileContexts)
{
    auto surface = gfx::Surface::makeRaster(200, 100);
    gfx::Canvas canvas(*surface);
    // The surface starts opaque black, so the white and grey found below must come from Draw.
    canvas.clear(0xFF000000);
    HDC raster = createCanvasDC(canvas, 200, 100);
    const RECTL bounds{0, 0, 200, 100};
    EXPECT_EQ(object->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr, nullptr, 0),
              E_POINTER);
    ASSERT_EQ(object->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, raster, &bounds, nullptr, nullptr, 0), S_OK);
    auto pixel = [&](int x, int y) {
        // The mask drops the alpha byte, leaving just the colour to compare.
        return reinterpret_cast<const uint32_t *>(surface->pixels() + y * surface->stride())[x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(100, 50), 0xFFFFFFu);  // the white placeholder picture
    EXPECT_EQ(pixel(0, 50), 0xB4B4B4u);    // the grey frame
    DeleteDC(raster);

    // The baseline must not be zero here, or the metafile drawn further down would have no comment
    // record.
    server.answer = [](const QByteArray &) { return resultWith("f", framedPicture(), 3); };
    object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr);
    TQ_TRY_VERIFY(!object->isEditing());
    // The edited picture: its square (10..40 of a 96 dpi frame of 96 x 48 px)
    // lands scaled into the bounds.
    canvas.clear(0xFF000000);
    raster = createCanvasDC(canvas, 200, 100);
    ASSERT_EQ(object->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, raster, &bounds, nullptr, nullptr, 0), S_OK);
    DeleteDC(raster);
    // The scale is 200 / 96, about 2.08, so the square from 10 to 40 covers roughly 21 to 83 both
    // ways. (50, 50) lies inside it; (150, 80) lies outside and shows the white background.
    EXPECT_EQ(pixel(50, 50), 0u);
    EXPECT_EQ(pixel(150, 80), 0xFFFFFFu);
    // With no file name the metafile is recorded in memory, and closing it gives a handle that has
    // to be deleted.
    HDC recording = CreateMetaFileW(nullptr);
    ASSERT_EQ(object->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recording, &bounds, nullptr, nullptr, 0),
              S_OK);
    HMETAFILE wmf = CloseMetaFile(recording);
    ASSERT_NE(wmf, nullptr);
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, UINT(bytes.size()), bytes.data());
    // Each flag stays set once its record has been seen, so the order and number of the records do
    // not matter.
    bool comment = false, viewport = false, picture = false;
    for (const auto &r : metafile::wmfRecords(bytes.data(), bytes.size())) {
        comment = comment || r.function == 0x0626;
        viewport = viewport || r.function == 0x020E;
        picture = picture || r.function == 0x0324;
    }
    EXPECT_TRUE(comment && viewport && picture);
    DeleteMetaFile(wmf);
}

TEST_F(OleObjectTest, SafetyOptionsAndHitTests)
{
    DWORD supported = 0, enabled = 0;
    EXPECT_EQ(object->GetInterfaceSafetyOptions(IID_IDataObject, &supported, &enabled), S_OK);
    // Two option bits, 1 and 2, are supported. An interface the object does not handle here also
    // sets the supported mask back to zero.
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(object->GetInterfaceSafetyOptions(IID_IStorage, &supported, &enabled), E_NOINTERFACE);
    EXPECT_EQ(supported, 0u);
    // Bit 4 is outside the supported mask of 3, so the call is refused.
    EXPECT_EQ(object->SetInterfaceSafetyOptions(IID_IDataObject, 4, 4), E_FAIL);
    // The mask 3 names both bits and the value 1 sets only the first, so reading back gives 1.
    EXPECT_EQ(object->SetInterfaceSafetyOptions(IID_IDataObject, 3, 1), S_OK);
    object->GetInterfaceSafetyOptions(IID_IDataObject, &supported, &enabled);
    EXPECT_EQ(enabled, 1u);
    const RECT box{0, 0, 10, 10};
    DWORD hit = 0;
    EXPECT_EQ(object->QueryHitPoint(DVASPECT_CONTENT, &box, POINT{5, 5}, 0, &hit), S_OK);
    EXPECT_EQ(hit, HITRESULT_HIT);
    // With the box from 0 to 10, x = 50 is outside. The result arrives through the last argument,
    // and only the content aspect is answered.
    object->QueryHitPoint(DVASPECT_CONTENT, &box, POINT{50, 5}, 0, &hit);
    EXPECT_EQ(hit, HITRESULT_OUTSIDE);
    EXPECT_EQ(object->QueryHitPoint(DVASPECT_ICON, &box, POINT{5, 5}, 0, &hit), E_FAIL);
    IUnknown *unknown = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IStream, reinterpret_cast<void **>(&unknown)), E_NOINTERFACE);
}

} // namespace
