// Office MathML written into a Word document of three parts, read back by
// pandoc into LaTeX and by our LaTeX route into native data: the structure
// survives.
#include "ConstructSamples.h"
#include "NativeFixtures.h"
#include "NativeShape.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

// Low byte first, as zip files want it: 0x1234 is written as 34 12. Bits above the lowest sixteen
// are dropped.
void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

// The low half goes first, so 0x04034b50 becomes the bytes 50 4b 03 04.
void put32(QByteArray &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip of stored (uncompressed) entries.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    // Two buffers grow side by side: out takes each entry's local header and data, directory takes
    // the matching central record. The directory can be appended only at the end, since its
    // records hold the offsets of all entries.
    QByteArray out, directory;
    for (const auto &[name, data] : entries) {
        // The checksum covers the uncompressed bytes, which for a stored entry are also the bytes
        // written.
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        // Taken before the local header is written, because the central record must point at that
        // header's first byte.
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        // Version needed, flags, method, time and date. Method 0 means stored.
        put16(out, 20), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
        // Compressed and uncompressed size are the same number here, as nothing is compressed.
        put32(out, crc), put32(out, uint32_t(data.size())), put32(out, uint32_t(data.size()));
        put16(out, uint16_t(name.size())), put16(out, 0);
        out += name + data;
        put32(directory, 0x02014b50);
        // As in the local header, but with the version that made the entry put in front.
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, 0), put16(directory, 0),
            put16(directory, 0);
        put32(directory, crc), put32(directory, uint32_t(data.size())), put32(directory, uint32_t(data.size()));
        put16(directory, uint16_t(name.size())), put16(directory, 0), put16(directory, 0), put16(directory, 0),
            put16(directory, 0);
        // The external attributes, then the offset by which a reader finds the local header.
        put32(directory, 0), put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, or the end record would point past it.
    const uint32_t start = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    // Two disk numbers, then the entry count twice: for this disk and for the whole archive.
    put16(out, 0), put16(out, 0), put16(out, uint16_t(entries.size())), put16(out, uint16_t(entries.size()));
    put32(out, uint32_t(directory.size())), put32(out, start), put16(out, 0);
    return out;
}

// The formula is pasted into the paragraph unescaped, so it must be well-formed XML using the m
// prefix that the root element declares.
QByteArray wordDocument(const std::string &omml)
{
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"><w:body><w:p>" +
        QByteArray::fromStdString(omml) + "</w:p></w:body></w:document>";
    // The name word/document.xml has to match both the relationship's target and the content type
    // override, or a reader cannot find the body.
    return storedZip({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", document}});
}

// pandoc's LaTeX of the equation, without its math delimiters.
std::string pandocLatex(const QByteArray &docx)
{
    // The folder is deleted on return, so pandoc has to be done with the file by then.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("eq.docx")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(docx);
    // Closing flushes the bytes to disk before another process reads them.
    file.close();
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
                                             QStringLiteral("latex"), file.fileName()});
    // Also true when pandoc could not be started. The error text is returned in place of LaTeX, so
    // it shows up in the test's failure message.
    if (!pandoc.waitForFinished(60000) || pandoc.exitCode() != 0)
        return "pandoc failed: " + pandoc.readAllStandardError().toStdString();
    // Trimming first puts the delimiters at the very ends. Two characters then go from each side:
    // \(x\) has five, and mid(2, 1) leaves x.
    QString latex = QString::fromUtf8(pandoc.readAllStandardOutput()).trimmed();
    if (latex.startsWith(QLatin1String("\\(")) || latex.startsWith(QLatin1String("\\[")))
        latex = latex.mid(2, latex.size() - 4);
    return latex.toStdString();
}

TEST(OmmlPandocReadBack, KeepsTheStructure)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        GTEST_SKIP() << "pandoc is not installed";
    // Kinds whose structure pandoc reads back as the LaTeX route's own round trip does.
    const ViewType kinds[] = {ViewType_Fraction, ViewType_SquareRoot, ViewType_ScriptedRoot, ViewType_Superscript,
                              ViewType_Subscript, ViewType_Dualscript, ViewType_Group, ViewType_Matrix,
                              ViewType_BigOperatorWithSubAndSuper, ViewType_IntegralWithSubAndSuper,
                              ViewType_OverLine, ViewType_Accent};
    for (const ConstructSample &s : constructSamples()) {
        if (std::find(std::begin(kinds), std::end(kinds), s.kind) == std::end(kinds))
            continue;
        // One document is written out twice, as Office MathML and as LaTeX. Both texts end up in
        // the same LaTeX reader, so structures are compared and differences in LaTeX spelling do
        // not matter.
        const View doc = documentOf(*s.message);
        std::string omml, ours, error;
        ASSERT_TRUE(writeNativeFormula(doc, FormulaLanguage::Omml, omml, error));
        ASSERT_TRUE(writeNativeFormula(doc, FormulaLanguage::Latex, ours, error));
        const std::string theirs = pandocLatex(wordDocument(omml));
        LatexToNativeResult fromPandoc, fromOurs;
        ASSERT_TRUE(latexToNative(theirs, attribute(), fromPandoc, error)) << ViewType_Name(s.kind) << theirs << error;
        ASSERT_TRUE(latexToNative(ours, attribute(), fromOurs, error)) << ours;
        // Kinds and slot texts; pandoc's faces are its own.
        std::string a = shapeOfRoot(fromPandoc.view), b = shapeOfRoot(fromOurs.view);
        // These three characters are removed from both strings, so a difference in them does not
        // count; whatever else the shapes contain must match exactly.
        for (std::string *s2 : {&a, &b}) {
            s2->erase(std::remove(s2->begin(), s2->end(), '/'), s2->end());
            s2->erase(std::remove(s2->begin(), s2->end(), '*'), s2->end());
            s2->erase(std::remove(s2->begin(), s2->end(), ' '), s2->end());
        }
        EXPECT_EQ(a, b) << ViewType_Name(s.kind) << "\npandoc: " << theirs << "\nours: " << ours;
    }
}

}  // namespace
