/*
 * Exercises the storage layer through its COM interfaces: the rules for names, modes and exclusive
 * opening on a tree in memory, then a file written to disk, and last input that must be refused.
 * The file is checked twice, by the Python olefile module and by opening it again here, so an
 * error that writer and reader share would still show. Python 3 with olefile must be installed for
 * that test.
 */
#include "platform/com/Com.h"
#include "platform/storage/StructuredStorage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Prints as 0002CE03-0000-0000-C000-000000000046, the text that the Python output is searched for.
constexpr CLSID kEquation{0x0002CE03, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The script stands between single quotes on the command line, so it must not contain any itself.
// Error output is merged in, so that a Python failure shows up in the assertion message.
std::string runPython(const std::string &script, const std::string &file)
{
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + file + "' 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(StructuredStorage, ElementsFollowNameAndShareRules)
{
    IStorage *root = nullptr;
    ASSERT_EQ(stgCreateOnMemory(&root), S_OK);
    IStream *stream = nullptr;
    const struct {
        const char16_t *name;
        DWORD mode;
        HRESULT expected;
    } cases[] = {
        {u"", kCreate, STG_E_INVALIDNAME},
        {u"a/b", kCreate, STG_E_INVALIDNAME},
        {u"a!b", kCreate, STG_E_INVALIDNAME},
        {u"12345678901234567890123456789012", kCreate, STG_E_INVALIDNAME},
        {u"E", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG},
        {u"1234567890123456789012345678901", kCreate, S_OK},
    };
    // The names of 32 and 31 characters sit on either side of the limit. The modes differ only for
    // "E", whose name is fine, so its refusal comes from the share mode.
    for (const auto &c : cases) {
        EXPECT_EQ(root->CreateStream(c.name, c.mode, 0, 0, &stream), c.expected) << u16ToUtf8(c.name);
        // A failed call sets the pointer to null, so only streams that were really created are
        // released.
        if (stream)
            stream->Release(), stream = nullptr;
    }
    ASSERT_EQ(root->CreateStream(u"E", kCreate, 0, 0, &stream), S_OK);
    IStream *second = nullptr;
    // The lower-case name finds the same element, which is refused because the first stream is
    // still open.
    EXPECT_EQ(root->OpenStream(u"e", nullptr, kOpen, 0, &second), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"E"), STG_E_ACCESSDENIED);
    // Without STGM_CREATE the existing name is reported before the open count is looked at, hence
    // the different error.
    EXPECT_EQ(root->CreateStream(u"E", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &second), STG_E_FILEALREADYEXISTS);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abc", 3, &written), S_OK);
    stream->Release();
    EXPECT_EQ(root->OpenStream(u"missing", nullptr, kOpen, 0, &second), STG_E_FILENOTFOUND);
    ASSERT_EQ(root->OpenStream(u"E", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &second), S_OK);
    EXPECT_EQ(second->Write("x", 1, &written), STG_E_ACCESSDENIED);
    char buf[8] = {};
    ULONG read = 0;
    // Eight bytes are asked for and three are there: a short read succeeds and tells its length.
    EXPECT_EQ(second->Read(buf, 8, &read), S_OK);
    EXPECT_EQ(read, 3u);
    second->Release();
    EXPECT_EQ(root->DestroyElement(u"E"), S_OK);
    EXPECT_EQ(root->DestroyElement(u"E"), STG_E_FILENOTFOUND);
    root->Release();
}

TEST(StructuredStorage, CompoundFilesReadBackByAnIndependentReader)
{
    char pattern[] = "/tmp/tq-storage-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string file = dir + "/doc.bin";
    IStorage *root = nullptr;
    ASSERT_EQ(StgCreateDocfile(utf8ToU16(file).c_str(), kCreate, 0, &root), S_OK);
    IStorage *sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"ObjectPool", kCreate, 0, 0, &sub), S_OK);
    ASSERT_EQ(WriteClassStg(sub, kEquation), S_OK);
    // At 5000 bytes the stream is above the usual 4096-byte cutoff of compound files, so it is
    // stored in ordinary sectors and not in the mini stream.
    ASSERT_EQ(stgWriteStream(sub, u"Equation Native", std::vector<uint8_t>(5000, 0x5A)), S_OK);
    ASSERT_EQ(WriteFmtUserTypeStg(sub, 0xE000, u"Equation"), S_OK);
    sub->Release();
    // The commit clears the dirty flag, so the release that follows does not write the file again.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();

    const std::string script = "import olefile,sys\n"
                               "o=olefile.OleFileIO(sys.argv[1])\n"
                               "print(o.getclsid(\"ObjectPool\"))\n"
                               "print(len(o.openstream(\"ObjectPool/Equation Native\").read()))\n"
                               "print(o.openstream(\"ObjectPool/\\x01CompObj\").read().hex())\n";
    const std::string out = runPython(script, file);
    EXPECT_NE(out.find("0002CE03-0000-0000-C000-000000000046"), std::string::npos) << out;
    // The line breaks on both sides make sure that 5000 is the whole printed number and not part
    // of a longer one.
    EXPECT_NE(out.find("\n5000\n"), std::string::npos) << out;
    // user type "Equation", then the format as a number (FFFFFFFE, 0xE000)
    EXPECT_NE(out.find("090000004571756174696f6e00feffffff00e00000"), std::string::npos) << out;

    // Builds a new tree from the file, so nothing checked below can come from the objects released
    // above.
    ASSERT_EQ(StgOpenStorage(utf8ToU16(file).c_str(), nullptr, kOpen, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStorage(u"ObjectPool", nullptr, kOpen, nullptr, 0, &sub), S_OK);
    CLSID clsid{};
    EXPECT_EQ(ReadClassStg(sub, &clsid), S_OK);
    EXPECT_EQ(clsid, kEquation);
    CLIPFORMAT format = 0;
    LPOLESTR type = nullptr;
    ASSERT_EQ(ReadFmtUserTypeStg(sub, &format, &type), S_OK);
    EXPECT_EQ(format, 0xE000);
    EXPECT_EQ(std::u16string(type), u"Equation");
    CoTaskMemFree(type);
    std::vector<uint8_t> native;
    EXPECT_TRUE(stgReadStream(sub, u"Equation Native", native));
    EXPECT_EQ(native, std::vector<uint8_t>(5000, 0x5A));
    sub->Release();
    root->Release();
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(StructuredStorage, RejectsWhatIsNotACompoundFile)
{
    IStorage *root = nullptr;
    std::vector<uint8_t> junk(4096, 0xAB);
    EXPECT_EQ(stgOpenOnMemory(junk.data(), junk.size(), &root), STG_E_INVALIDHEADER);
    // The output is cleared before parsing starts, so a failure leaves null and there is nothing
    // to release.
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(StgOpenStorage(u"/nonexistent/x.doc", nullptr, kOpen, nullptr, 0, &root), STG_E_FILENOTFOUND);
}

} // namespace
