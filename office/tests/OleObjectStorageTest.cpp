/*
 * Takes an equation object through InitNew, Load, Save and HandsOffStorage on a compound file in
 * memory and checks which bytes its streams hold. An edit runs through DoVerb, with the probe
 * server answering with a frame chosen by the test. The stream E holds an eight-byte little-endian
 * length followed by the frame, while older equations keep their data in Equation Native. Streams
 * are read back once the object has let go of the storage, by HandsOffStorage or by its release.
 */
#include "office/OleBridge.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"
#include "platform/storage/StructuredStorage.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// STGM_CREATE replaces an element of the same name, which lets a loop start each round with a
// fresh `Obj`.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class OleStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oleTestApplication();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_TRUE(setOleBridge(&host, &server));
        object = new TarvequilloEquationObject;
        object->AddRef();
        ASSERT_EQ(stgCreateOnMemory(&root), S_OK);
    }
    void TearDown() override
    {
        // The object goes first, as it may still hold a storage inside `root`, and COM is shut
        // down after both.
        object->Release();
        root->Release();
        CoUninitialize();
    }
    // The caller owns the returned reference and releases it; a failed creation gives null.
    IStorage *child(const char16_t *name)
    {
        IStorage *s = nullptr;
        EXPECT_EQ(root->CreateStorage(name, kCreate, 0, 0, &s), S_OK);
        return s;
    }
    // DoVerb only starts the edit. The event loop then runs until the object has stopped editing,
    // so the new frame is in place on return. The frame is captured by value because the answer
    // stays set in `server` after this call.
    void edit(const QByteArray &frame)
    {
        server.answer = [frame](const QByteArray &) {
            OleEditResult r;
            r.ok = true;
            r.frame = frame;
            return r;
        };
        ASSERT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
        TQ_TRY_VERIFY(!object->isEditing());
    }
    // The compound file as an independent reader lists it.
    std::string olefileDump()
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(stgSaveToBytes(root, bytes), S_OK);
        const std::string file = dir + "/doc.ole";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        const std::string script = "import olefile,sys\n"
                                   "o=olefile.OleFileIO(sys.argv[1])\n"
                                   "for e in sorted(o.listdir()):\n"
                                   "  n='/'.join(e)\n"
                                   "  print(repr(n), o.openstream(n).read().hex())\n"
                                   "print('class', o.getclsid('Obj'))\n";
        std::string out;
        // The script stands between double quotes for the shell, so it uses only single quotes
        // itself. Error output is merged in, which puts a Python failure into the message of the
        // failed check.
        if (FILE *p = popen(("/usr/bin/python3 -c \"" + script + "\" " + file + " 2>&1").c_str(), "r")) {
            char buf[4096];
            while (size_t n = fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    HiveSandbox hives;
    // Refers into `hives`, so it has to be declared after it.
    const std::string &dir = hives.dir;
    QObject host;
    ProbeOleServer server;
    TarvequilloEquationObject *object = nullptr;
    IStorage *root = nullptr;
};

TEST_F(OleStorageTest, ANewObjectSavesItsFrameClassAndFormat)
{
    IStorage *storage = child(u"Obj");
    ASSERT_EQ(object->InitNew(storage), S_OK);
    EXPECT_EQ(object->InitNew(nullptr), E_INVALIDARG);
    edit("abc");
    ASSERT_EQ(object->Save(storage, TRUE), S_OK);
    EXPECT_EQ(object->IsDirty(), S_FALSE);
    EXPECT_EQ(object->SaveCompleted(nullptr), S_OK);
    object->HandsOffStorage();
    storage->Release();
    const std::string dump = olefileDump();
    // Length 3 in eight bytes, lowest first, then 61 62 63 for "abc".
    EXPECT_NE(dump.find("'Obj/E' 0300000000000000616263"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Equation Native"), std::string::npos) << dump;
    EXPECT_NE(dump.find("4571756174696f6e00feffffff00e00000"), std::string::npos) << dump;  // "Equation", 0xE000
    EXPECT_NE(dump.find("class 0002CE03-0000-0000-C000-000000000046"), std::string::npos) << dump;
}

TEST_F(OleStorageTest, AnOlderEquationKeepsItsNativeBytesExactly)
{
    IStorage *storage = child(u"Obj");
    std::vector<uint8_t> native(3000);
    for (size_t i = 0; i < native.size(); ++i)
        native[i] = uint8_t(i * 7);
    ASSERT_EQ(stgWriteStream(storage, u"Equation Native", native), S_OK);
    // Marks the storage as belonging to the older class; the save below must leave that mark as it
    // is.
    ASSERT_EQ(WriteClassStg(storage, CLSID_OlderEquation), S_OK);
    ASSERT_EQ(object->Load(storage), S_OK);
    // There is no E stream to read, so the object has no frame of its own.
    EXPECT_TRUE(object->payload().isEmpty());
    ASSERT_EQ(object->Save(storage, TRUE), S_OK);
    object->HandsOffStorage();
    std::vector<uint8_t> back;
    EXPECT_TRUE(stgReadStream(storage, u"Equation Native", back));
    EXPECT_EQ(back, native);
    IStream *e = nullptr;
    // Saving without an edit must not add an E stream beside the older data.
    EXPECT_EQ(storage->OpenStream(u"E", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &e), STG_E_FILENOTFOUND);
    CLSID clsid{};
    ReadClassStg(storage, &clsid);
    EXPECT_EQ(clsid, CLSID_OlderEquation);
    storage->Release();
}

TEST_F(OleStorageTest, LoadingAnEmptyStorageCreatesBothStreams)
{
    IStorage *storage = child(u"Obj");
    ASSERT_EQ(object->Load(storage), S_OK);
    // Released without a save, the object leaves the streams it made.
    object->Release();
    object = new TarvequilloEquationObject;
    object->AddRef();
    std::vector<uint8_t> data;
    // stgReadStream() returning true with no data tells an empty stream from a missing one.
    EXPECT_TRUE(stgReadStream(storage, u"Equation Native", data) && data.empty());
    EXPECT_TRUE(stgReadStream(storage, u"E", data) && data.empty());
    EXPECT_EQ(object->Load(nullptr), E_INVALIDARG);
    storage->Release();
}

TEST_F(OleStorageTest, AnELengthTheStreamDoesNotHoldIsLeftAloneUntilAnEdit)
{
    // In the first row, adding the 8 bytes of the length field would wrap round to 7, which a
    // check of the sum against the 9 stored bytes would accept. The second announces 10 bytes
    // where 2 follow.
    const std::vector<std::vector<uint8_t>> lies = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x'},  // 2^64 - 1
        {10, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'},                   // longer than the stream
        {1, 2, 3},                                               // shorter than the length
    };
    for (const auto &stored : lies) {
        // A new object for each row, so that the edit of the previous round cannot influence this
        // one.
        object->Release();
        object = new TarvequilloEquationObject;
        object->AddRef();
        IStorage *storage = child(u"Obj");
        ASSERT_EQ(stgWriteStream(storage, u"E", stored), S_OK);
        ASSERT_EQ(object->Load(storage), S_OK);
        EXPECT_TRUE(object->payload().isEmpty());
        // Letting go without an edit must not rewrite E, even though its content could not be
        // read.
        ASSERT_EQ(object->HandsOffStorage(), S_OK);
        std::vector<uint8_t> back;
        ASSERT_TRUE(stgReadStream(storage, u"E", back));
        EXPECT_EQ(back, stored);

        // Saved elsewhere, the unread stream goes along unchanged.
        ASSERT_EQ(object->Load(storage), S_OK);
        IStorage *other = child(u"Other");
        // FALSE says that this is not the storage the object was loaded from, so the streams have
        // to be written anew.
        ASSERT_EQ(object->Save(other, FALSE), S_OK);
        ASSERT_EQ(object->HandsOffStorage(), S_OK);
        ASSERT_TRUE(stgReadStream(other, u"E", back));
        EXPECT_EQ(back, stored);
        ASSERT_EQ(object->Load(other), S_OK);
        edit("new");
        ASSERT_EQ(object->Save(other, TRUE), S_OK);
        ASSERT_EQ(object->HandsOffStorage(), S_OK);
        ASSERT_TRUE(stgReadStream(other, u"E", back));
        // The edit replaces the unreadable stream as a whole: 8 length bytes and 3 of frame, with
        // nothing left of the old content.
        EXPECT_EQ(back, (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 'n', 'e', 'w'}));
        storage->Release();
        other->Release();
    }
}

TEST_F(OleStorageTest, AFailedWriteIsReportedAndTheObjectStaysDirty)
{
    IStorage *storage = child(u"Obj");
    ASSERT_EQ(object->InitNew(storage), S_OK);
    edit("abc");
    // A read-only storage cannot take the streams.
    IStorage *sub = nullptr;
    // The storage was created for exclusive use, so both the object and the test give it up before
    // it is opened again.
    object->HandsOffStorage();
    storage->Release();
    ASSERT_EQ(root->OpenStorage(u"Obj", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
    // Edited while the object holds no storage, so there is an unsaved change when the write
    // fails.
    edit("def");
    EXPECT_TRUE(FAILED(object->Save(sub, FALSE)));
    // S_OK means dirty: had the failed save cleared the flag, a container could drop the edit as
    // already stored.
    EXPECT_EQ(object->IsDirty(), S_OK);
    sub->Release();
}

} // namespace
