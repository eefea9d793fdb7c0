// The container against an equation server in the same process: the class
// table serves the object, a probe stands in for the editor, and the
// written documents are read back by independent readers (python3's
// zipfile and olefile).
#include "ContainerTestSupport.h"
#include "OleContainerProgram.h"

#include "platform/registry/Registry.h"
#include "platform/storage/StructuredStorage.h"

#include <fstream>
#include <sstream>

namespace {

// What an independent reader finds in the object's storage (a compound file
// on its own, or the .docx part).
const std::string kStorageFacts = "import olefile,struct,sys,io,zipfile\n"
                                  "f=sys.argv[1]\n"
                                  "if zipfile.is_zipfile(f):\n"
                                  "  z=zipfile.ZipFile(f); data=io.BytesIO(z.read(\"word/embeddings/oleObject1.bin\"))\n"
                                  "else:\n"
                                  "  data=f\n"
                                  "o=olefile.OleFileIO(data)\n"
                                  "print(\"streams\",sorted(\"/\".join(e) for e in o.listdir()))\n"
                                  "print(\"class\",o.root.clsid)\n"
                                  "e=o.openstream(\"E\").read(); n=struct.unpack(\"<Q\",e[:8])[0]\n"
                                  "print(\"E\",e[8:8+n].decode())\n"
                                  "print(\"ole\",o.openstream(\"\\x01Ole\").read().hex())\n"
                                  "p=o.openstream(\"\\x02OlePres000\").read()\n"
                                  "print(\"pres\",struct.unpack(\"<10I\",p[:40]))\n"
                                  "print(\"pres comment\",b\"MathType\\x00\\x00\\xa0\\x00\" in p[40:])\n";

// The main document's object and its picture part.
const std::string kDocxFacts = "import re,struct,sys,zipfile\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "d=z.read(\"word/document.xml\").decode()\n"
                               "print(\"progid\",re.search(r\"ProgID=\\\"([^\\\"]*)\\\"\",d).group(1))\n"
                               "print(\"twips\",re.search(r\"w:dxaOrig=\\\"(\\d+)\\\" w:dyaOrig=\\\"(\\d+)\\\"\",d).groups())\n"
                               "print(\"style\",re.search(r\"style=\\\"([^\\\"]*)\\\"\",d).group(1))\n"
                               "w=z.read(\"word/media/image1.wmf\")\n"
                               "h=struct.unpack(\"<IH4hHIH\",w[:22])\n"
                               "c=0\n"
                               "for i in range(10): c^=struct.unpack(\"<H\",w[2*i:2*i+2])[0]\n"
                               "print(\"placeable\",hex(h[0]),h[2:7],c==h[8])\n"
                               "print(\"comment\",b\"MathType\\x00\\x00\\xa0\\x00\" in w)\n"
                               "print(\"parts\",sorted(z.namelist()))\n";

using OleContainerTest = OleContainerFixture;

// Runs one job twice, to a .docx and to a bare compound file, and holds both to the same call
// order and the same object storage. The markup and picture part exist only in the .docx, so they
// are read once, after the loop.
TEST_F(OleContainerTest, ANewDocumentHoldsTheEditItsPresentationAndPicture)
{
    // A non-empty frame makes the probe post an answer. With an empty one the edit would stay open
    // and run() would give up after its 10 seconds.
    server.frame = "first edit";
    // A new job has no input whose form it could copy, so the output's name is all that tells the
    // two forms apart.
    for (const std::string name : {"new.docx", "new.ole"}) {
        SCOPED_TRACE(name);
        // The fixture's log grows across runs, and the comparison below is with the calls of this
        // run alone.
        log.clear();
        ASSERT_TRUE(run({OleContainerJob::Mode::New, {}, path(name)})) << error;
        // The calls in their order, each answered.
        const std::vector<std::string> expected = {
            "-> CoCreateInstance {0002CE03-0000-0000-C000-000000000046} CLSCTX_LOCAL_SERVER IOleObject = 0x00000000",
            "-> QueryInterface IPersistStorage = 0x00000000",
            "-> QueryInterface IDataObject = 0x00000000",
            "-> InitNew = 0x00000000",
            "-> SetClientSite = 0x00000000",
            "-> Advise = 0x00000000",
            "-> DAdvise CF_METAFILEPICT = 0x00000000",
            // In one process the editor answers while DoVerb waits.
            "<- SaveObject",
            "-> Save same-as-load = 0x00000000",
            "<- OnSave",
            "-> SaveCompleted = 0x00000000",
            "-> write \\1Ole = 0x00000000",
            "<- OnDataChange 3",
            "<- RequestNewObjectLayout",
            "<- ShowObject",
            "-> DoVerb 0 = 0x00000000",
            // Then, with no call to the object under way, the picture and the document.
            "-> GetData CF_METAFILEPICT = 0x00000000",
            "-> write \\2OlePres000 = 0x00000000",
            "-> GetExtent = 0x00000000",
            "-- wrote " + path(name),
            "-> Close OLECLOSE_NOSAVE = 0x00000000",
            "-> Release IDataObject",
            "-> Release IPersistStorage",
            "-> Release IOleObject",
        };
        // The whole vector is compared, so an extra, missing or reordered call fails the test.
        // Only the "wrote" line differs between the two names.
        EXPECT_EQ(log, expected);
        // The log shows that the container released its pointers; this shows that no other
        // reference, such as the finished edit's, keeps the object alive.
        EXPECT_EQ(liveEquationObjectCount(), 0);

        // The script takes the object part out of a zip and opens any other file as the storage
        // itself, so the checks below serve both forms.
        const std::string facts = runPython(kStorageFacts, path(name));
        EXPECT_NE(facts.find("streams ['\\x01CompObj', '\\x01Ole', '\\x02OlePres000', 'E']"), std::string::npos)
            << facts;
        // A later edit needs this class on the root storage: a storage without one is refused, as
        // the "noclass.ole" case shows.
        EXPECT_NE(facts.find("class 0002CE03-0000-0000-C000-000000000046"), std::string::npos) << facts;
        // E starts with an eight-byte little-endian length. For "first edit" that is 10, so the
        // script decodes bytes 8 to 17.
        EXPECT_NE(facts.find("E first edit"), std::string::npos) << facts;
        // These are 20 bytes: the little-endian dword 0x02000001, then sixteen zero bytes.
        EXPECT_NE(facts.find("ole 0100000200000000000000000000000000000000"), std::string::npos) << facts;
        // Standard format 3 (metafile), no target device, content aspect,
        // lindex -1, the extent in HIMETRIC.
        EXPECT_NE(facts.find("pres (4294967295, 3, 4, 1, 4294967295, 2, 0, 2540, 1270,"), std::string::npos) << facts;
        // The search starts after the ten header dwords, so the marker has to be in the metafile
        // data that follows them.
        EXPECT_NE(facts.find("pres comment True"), std::string::npos) << facts;
    }

    const std::string docx = runPython(kDocxFacts, path("new.docx"));
    // The main class's registered ProgID, never the one other programs import.
    EXPECT_NE(docx.find("progid Equation.DSMT5"), std::string::npos) << docx;
    // The extent of 2540 x 1270 is in 0.01 mm, and 2540 of these make an inch of 1440 twips: 1270
    // / 2540 * 1440 = 720.
    EXPECT_NE(docx.find("twips ('1440', '720')"), std::string::npos) << docx;
    // The same extent in points, at 72 to the inch: 2540 gives 72 and 1270 gives 36.
    EXPECT_NE(docx.find("style width:72.00pt;height:36.00pt"), std::string::npos) << docx;
    // A placeable header whose box is the metafile's window (0.01 mm, 2540 to the inch).
    EXPECT_NE(docx.find("placeable 0x9ac6cdd7 (0, 0, 2540, 1270, 2540) True"), std::string::npos) << docx;
    EXPECT_NE(docx.find("comment True"), std::string::npos) << docx;
}

// Edits a document into a second file, then a bare storage in place. Each run uses its own frame
// text, so the text found in E tells which edit was written.
TEST_F(OleContainerTest, AnEditReplacesTheObjectAndKeepsEveryOtherPart)
{
    server.frame = "first edit";
    ASSERT_TRUE(run({OleContainerJob::Mode::New, {}, path("a.docx")})) << error;
    // Parts the container knows nothing of, and a document text.
    runPython("import sys,zipfile\n"
              "z=zipfile.ZipFile(sys.argv[1],\"a\")\n"
              "z.writestr(\"customXml/item1.xml\",\"<keep a=\\\"1\\\">  spaced  </keep>\")\n"
              "z.writestr(\"word/media/other.png\",bytes(range(256)))\n",
              path("a.docx"));
    server.frame = "second edit";
    // Input and output differ here, so the parts found in b.docx must have been carried over from
    // a.docx.
    ASSERT_TRUE(run({OleContainerJob::Mode::Edit, path("a.docx"), path("b.docx")})) << error;
    // The object got the stored edit back to start from.
    EXPECT_EQ(server.lastData, QByteArray("first edit"));
    // Both scripts run as one. The cut at "z=zipfile" drops the import line of kDocxFacts; of its
    // modules only re is not already imported by kStorageFacts, hence the added import.
    const std::string facts = runPython(kStorageFacts + "import re\n" + kDocxFacts.substr(kDocxFacts.find("z=zipfile")) +
                                            "print(\"kept\",z.read(\"customXml/item1.xml\"),"
                                            "z.read(\"word/media/other.png\")==bytes(range(256)))\n",
                                        path("b.docx"));
    EXPECT_NE(facts.find("E second edit"), std::string::npos) << facts;
    // The doubled spaces and the 256 different byte values would show any trimming, reformatting
    // or text conversion of a part that should be copied as it is.
    EXPECT_NE(facts.find("kept b'<keep a=\"1\">  spaced  </keep>' True"), std::string::npos) << facts;
    // The names are sorted, so these eight must stand next to each other: a part that is lost,
    // renamed or added between them breaks the match.
    EXPECT_NE(facts.find("'[Content_Types].xml', '_rels/.rels', 'customXml/item1.xml', 'word/_rels/document.xml.rels', "
                         "'word/document.xml', 'word/embeddings/oleObject1.bin', 'word/media/image1.wmf', "
                         "'word/media/other.png'"),
              std::string::npos)
        << facts;

    // A bare compound file edited in place.
    server.frame = "first edit";
    ASSERT_TRUE(run({OleContainerJob::Mode::New, {}, path("c.ole")})) << error;
    server.frame = "third edit";
    // An empty output path writes the result back to the input, which is why c.ole itself is read
    // next.
    ASSERT_TRUE(run({OleContainerJob::Mode::Edit, path("c.ole"), {}})) << error;
    EXPECT_NE(runPython(kStorageFacts, path("c.ole")).find("E third edit"), std::string::npos);
}

// Renames the picture part of a written document to .emf and edits it in place. The script changes
// the part's name and its relationship but not its bytes, so the new metafile is not a reaction to
// different content.
TEST_F(OleContainerTest, APictureOfAnotherFormatGetsAWindowsMetafileBesideIt)
{
    server.frame = "first edit";
    ASSERT_TRUE(run({OleContainerJob::Mode::New, {}, path("emf.docx")})) << error;
    // As a document whose object shows an EMF preview.
    runPython("import sys,zipfile\n"
              "src=zipfile.ZipFile(sys.argv[1]); parts={n:src.read(n) for n in src.namelist()}; src.close()\n"
              "r=\"word/_rels/document.xml.rels\"\n"
              "parts[r]=parts[r].replace(b\"media/image1.wmf\",b\"media/image1.emf\")\n"
              "parts[\"word/media/image1.emf\"]=parts.pop(\"word/media/image1.wmf\")\n"
              "z=zipfile.ZipFile(sys.argv[1],\"w\")\n"
              "for n,d in parts.items(): z.writestr(n,d)\n",
              path("emf.docx"));
    server.frame = "second edit";
    ASSERT_TRUE(run({OleContainerJob::Mode::Edit, path("emf.docx"), {}})) << error;
    // Reports the media parts, whether a relationship targets the new metafile, and that
    // metafile's first four bytes.
    const std::string facts = runPython("import sys,zipfile\n"
                                        "z=zipfile.ZipFile(sys.argv[1])\n"
                                        "print(sorted(n for n in z.namelist() if n.startswith(\"word/media\")))\n"
                                        "print(b\"Target=\\\"media/tarvequillo1.wmf\\\"\" in z.read(\"word/_rels/document.xml.rels\"))\n"
                                        "print(z.read(\"word/media/tarvequillo1.wmf\")[:4].hex())\n",
                                        path("emf.docx"));
    // The old picture stays in the package while the relationship moves to the new part. The bytes
    // d7cdc69a are the placeable key 0x9ac6cdd7 in little-endian order.
    EXPECT_EQ(facts, "['word/media/image1.emf', 'word/media/tarvequillo1.wmf']\nTrue\nd7cdc69a\n");
}

// Drives the container by hand instead of through run(), which would wait for an end that an
// unanswered edit never brings. The second half then answers that edit after the container has
// closed.
TEST_F(OleContainerTest, EndOfInputEndsAnOpenEditWithoutWriting)
{
    server.frame.clear();  // the editor stays open
    OleContainer container(logger());
    ASSERT_TRUE(container.start({OleContainerJob::Mode::New, {}, path("never.docx")}));
    // The edit must have reached the probe first, or the end of input would not meet an open edit
    // and lastObject would still be null.
    TQ_TRY_COMPARE(server.requests, 1);
    // No event loop runs between this call and the checks, so the container has to close and
    // release everything before it returns.
    container.endOfInput();
    EXPECT_TRUE(container.finished());
    EXPECT_FALSE(container.written());
    // Ending this way is not a failure: written() is false, yet there is no error text.
    EXPECT_TRUE(container.error().empty());
    EXPECT_FALSE(std::ifstream(path("never.docx")).good());
    // The object pointer is the last one released, so this line at the end of the log shows that
    // the closing sequence ran through.
    EXPECT_EQ(log.back(), "-> Release IOleObject");
    // The editor answers after the container left: the object tells a site
    // with no container behind it, and goes once the bridge lets it go.
    OleEditResult late;
    // The answer is built by hand, because with an empty frame the probe posted none.
    late.ok = true;
    late.frame = "late";
    late.picture = framedPicture();
    // lastObject is a plain pointer and holds no reference. It is still valid here because the
    // open edit keeps the object alive, and it must not be used after this call.
    postEditResult(server.lastObject, late);
    // The count is read without a turn of the event loop, so the answer itself must let the object
    // go.
    EXPECT_EQ(liveEquationObjectCount(), 0);
    EXPECT_FALSE(std::ifstream(path("never.docx")).good());
}

// Feeds the container four inputs that each fail for a different reason, then a class with no
// server. No case may leave an output file.
TEST_F(OleContainerTest, DocumentsThatCannotBeEditedAreRefusedWithoutWriting)
{
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the container reads it.
        std::ofstream(path("text.docx")) << "not a document";
    }
    // A package without an object, and a storage that names no class.
    runPython("import sys,zipfile\n"
              "z=zipfile.ZipFile(sys.argv[1],\"w\")\n"
              "z.writestr(\"word/document.xml\",\"<w:document xmlns:w=\\\"x\\\"><w:body/></w:document>\")\n",
              path("plain.docx"));
    // No class is ever set on this storage, so its root CLSID stays null.
    IStorage *empty = nullptr;
    ASSERT_EQ(StgCreateDocfile(utf8ToU16(path("noclass.ole")).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, &empty),
              S_OK);
    empty->Commit(STGC_DEFAULT);
    // The storage is open for exclusive use, so it has to be released before the container can
    // open the same file.
    empty->Release();
    // Each message is a fragment searched for in the error. Despite its name, text.docx is
    // reported as a bad storage and not as a package without an object, since it is no zip.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"missing.ole", "missing.ole: cannot be read"},
        {"text.docx", "the object's storage is not a compound file"},
        {"plain.docx", "the document embeds no OLE object"},
        {"noclass.ole", "the object's storage names no class"},
    };
    for (const auto &c : cases) {
        log.clear();
        EXPECT_FALSE(run({OleContainerJob::Mode::Edit, path(c.input), path("out.docx")})) << c.input;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.input << ": " << error;
        // An empty log means the input was refused before the first COM call, so no server is
        // started for a document that cannot be edited.
        EXPECT_TRUE(log.empty()) << c.input;
    }
    EXPECT_FALSE(std::ifstream(path("out.docx")).good());

    // A class that nobody serves fails at once.
    server.stop();
    // Stopping ends the running server, and this removes the registration through which another
    // could be started. With both gone, creating the object has to fail.
    unregisterOleServer();
    EXPECT_FALSE(run({OleContainerJob::Mode::New, {}, path("out.docx")}));
    EXPECT_NE(error.find("class not registered (0x80040154)"), std::string::npos) << error;
    EXPECT_FALSE(std::ifstream(path("out.docx")).good());
    // TearDown stops the server, so it is started again to match that call.
    ASSERT_TRUE(server.start());
}

// Checks the name for each of the three classes, then registers Equation.3 as the ProgID of one of
// them and expects its answer not to change.
TEST_F(OleContainerTest, DocumentsNameTheRegisteredProgIdButNeverTheImportedOne)
{
    EXPECT_EQ(OleContainer::documentProgId(CLSID_TarvequilloEquationOop), "Equation.DSMT5");
    EXPECT_EQ(OleContainer::documentProgId(CLSID_TarvequilloEquation), "Tarvequillo.Equation.1");
    EXPECT_EQ(OleContainer::documentProgId(CLSID_OlderEquation), "TarvequilloEquation.1");
    const std::u16string key = u"Software\\Classes\\CLSID\\" + guidString(CLSID_OlderEquation) + u"\\ProgID";
    HKEY progId = nullptr;
    // Creates the key or opens the one already there, so the test does not depend on what
    // registration wrote.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &progId, nullptr),
              ERROR_SUCCESS);
    const char16_t value[] = u"Equation.3";
    // The size is in bytes and counts the terminating null, as REG_SZ expects: 11 code units of
    // two bytes, 22 in all.
    RegSetValueExW(progId, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
    RegCloseKey(progId);
    EXPECT_EQ(OleContainer::documentProgId(CLSID_OlderEquation), "TarvequilloEquation.1");
}

// Needs no fixture: a bad command line has to be refused before COM or a server is used. The input
// descriptor is -1, so there is nothing to read either.
TEST(OleContainerProgram, BadCommandLinesPrintTheUsage)
{
    // In order: nothing at all, each mode without a path, one path too many for each mode, an
    // unknown option and an unknown mode.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {}, {"new"}, {"edit"}, {"new", "a", "b"}, {"edit", "a", "b", "c"}, {"--bogus", "new", "a"}, {"open", "a"}}) {
        // New streams for each case, so the usage text of an earlier one cannot satisfy the check.
        std::ostringstream out, err;
        EXPECT_EQ(runOleContainer(args, -1, out, err), kContainerUsage);
        EXPECT_NE(err.str().find("usage: tarvequillo-olecontainer"), std::string::npos);
    }
}

} // namespace
