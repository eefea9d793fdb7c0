/*
 * Packs pictures and equations into a minimal .docx, one per page, and reads back what LibreOffice
 * Writer makes of it. throughWriter builds the document body, the relationships and the list of
 * zip parts side by side, then writeZip stores them in a temporary folder. There soffice converts
 * the file to PDF and flat ODF, pdftoppm turns the PDF into page images, and a pattern picks the
 * formula texts out of the ODF. The first step that fails sets the error and ends the run.
 * emfFramePoints stands apart and measures a metafile from its header.
 */
#include "mainwindow/tests/xvfb/WriterRoundTrip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <cmath>
#include <optional>

namespace writertest {

namespace {

// An inch is 914400 EMU or 72 points, so a point is 914400 / 72 = 12700.
constexpr double kEmuPerPoint = 12700.0;

// Picture types are declared by file extension, so an item kind stored as a picture needs its
// Default entry here. The main document needs an Override because its .xml extension would
// otherwise make it plain application/xml.
QByteArray contentTypes()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Default Extension=\"svg\" ContentType=\"image/svg+xml\"/>"
           "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "</Types>";
}

// A reader enters the package here: this relationship leads from the root to word/document.xml.
QByteArray packageRelationships()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/>"
           "</Relationships>";
}

// An inline picture as a word processor places a pasted one.
QByteArray inlinePicture(int index, const QString &part, QSizeF points)
{
    // The index serves as drawing id and also forms the rIdPicture name, which must match the
    // relationship throughWriter writes for the same item.
    const QByteArray n = QByteArray::number(index);
    // Extents are whole EMU: a width of 36 points gives 36 * 12700 = 457200. Both the inline
    // extent and the shape's own size use these values, so the two agree.
    const QByteArray cx = QByteArray::number(qint64(std::lround(points.width() * kEmuPerPoint)));
    const QByteArray cy = QByteArray::number(qint64(std::lround(points.height() * kEmuPerPoint)));
    return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
           "<wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + n + "\" name=\"Picture " + n + "\"/>"
           "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:nvPicPr><pic:cNvPr id=\"" + n + "\" name=\"" + part.toUtf8() + "\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"rIdPicture" + n + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
           "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// Returns nothing on success and the error text on failure.
std::optional<QString> writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &parts)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return QStringLiteral("zip_open failed (%1)").arg(code);
    for (const auto &[name, bytes] : parts) {
        // The bytes stay alive (in parts) until zip_close reads them.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A successful add hands the source to the archive; after a failed one it is still ours
        // and has to be freed.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return QStringLiteral("cannot add %1").arg(name);
        }
    }
    // The file is written only here, so write errors surface now. A failed close leaves the
    // archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return QStringLiteral("zip_close failed");
    }
    return std::nullopt;
}

// True only if the program starts within 10 seconds, ends within 180, does not crash and returns
// 0. The checks short-circuit, so a program that fails to start is not waited for further.
bool run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForStarted(10000) && process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

// The 40 bytes required reach just past the frame's last field, at offsets 36 to 39. Shorter input
// or another record type gives a default QSizeF, which counts as empty.
QSizeF emfFramePoints(const QByteArray &emf)
{
    // EMR_HEADER: type 1, then the bounds and the frame (in 0.01 mm).
    if (emf.size() < 40 || qFromLittleEndian<quint32>(emf.constData()) != 1)
        return {};
    // EMF fields are little-endian signed 32-bit: left at 24, top at 28, right at 32, bottom at
    // 36.
    const auto at = [&](int offset) { return qFromLittleEndian<qint32>(emf.constData() + offset); };
    // Points per 0.01 mm: a frame 2540 units wide is 25.4 mm, which comes to 72 points.
    const double mm = 72.0 / 25.4 / 100.0;
    return QSizeF((at(32) - at(24)) * mm, (at(36) - at(28)) * mm);
}

ReadBack throughWriter(const std::vector<Item> &items)
{
    ReadBack result;
    // Removed with all its contents on return, so everything in the result has to be loaded into
    // memory before then.
    QTemporaryDir dir;
    QByteArray body;
    QByteArray relationships = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<QString, QByteArray>> parts;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        // Each paragraph after the first starts a new page, which lets a caller match pages[i] to
        // items[i].
        body += i == 0 ? "<w:p>" : "<w:p><w:pPr><w:pageBreakBefore/></w:pPr>";
        if (item.kind == QLatin1String("omml")) {
            body += item.bytes;
        } else {
            // Numbers follow the item's position, equations included: a png, an omml and an svg
            // give copy1.png and copy3.svg.
            const int n = int(i) + 1;
            const QString part = QStringLiteral("media/copy%1.%2").arg(n).arg(item.kind);
            parts.emplace_back(QStringLiteral("word/") + part, item.bytes);
            // The target is relative to the word folder, while the zip entry above carries the
            // full path: media/copy1.png against word/media/copy1.png.
            relationships += "<Relationship Id=\"rIdPicture" + QByteArray::number(n)
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\""
                + part.toUtf8() + "\"/>";
            body += inlinePicture(n, part, item.points);
        }
        body += "</w:p>";
    }
    relationships += "</Relationships>";
    // The root declares the prefixes w, r, m and wp for everything inserted in the body, m being
    // the one for equations; inlinePicture declares a and pic itself.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
        " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<w:body>" + body + "</w:body></w:document>";
    parts.emplace_back(QStringLiteral("[Content_Types].xml"), contentTypes());
    parts.emplace_back(QStringLiteral("_rels/.rels"), packageRelationships());
    parts.emplace_back(QStringLiteral("word/document.xml"), document);
    parts.emplace_back(QStringLiteral("word/_rels/document.xml.rels"), relationships);
    if (auto error = writeZip(dir.filePath(QStringLiteral("copies.docx")), parts)) {
        result.error = *error;
        return result;
    }

    // A profile of its own, so that no other office process is joined.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile"));
    // Both conversions start from the same .docx: the PDF shows what is drawn, the flat ODF what
    // was taken as a formula.
    for (const char *format : {"pdf", "fodt"}) {
        if (!run(QStringLiteral("soffice"),
                 {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QLatin1String(format),
                  QStringLiteral("--outdir"), dir.path(), QStringLiteral("copies.docx")},
                 dir.path())) {
            result.error = QStringLiteral("Writer did not convert the document to %1").arg(QLatin1String(format));
            return result;
        }
    }
    // At 72 dpi one pixel is one point.
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("copies.pdf"),
              QStringLiteral("page")},
             dir.path())) {
        result.error = QStringLiteral("pdftoppm did not read Writer's PDF");
        return result;
    }
    // pdftoppm pads page numbers to equal width, so sorting by name keeps page order: page-02
    // comes before page-10.
    const QStringList pages =
        QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString &page : pages)
        result.pages.push_back(QImage(dir.filePath(page)).convertToFormat(QImage::Format_RGB32));

    // The pages are already filled by now, so a failure here returns them together with an error.
    QFile flat(dir.filePath(QStringLiteral("copies.fodt")));
    if (!flat.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("no flat text from Writer");
        return result;
    }
    const QString text = QString::fromUtf8(flat.readAll());
    // Matches with or without the math: prefix and captures up to the next tag. The text stays as
    // XML, so a less-than sign in a formula arrives as &lt;.
    static const QRegularExpression annotation(
        QStringLiteral("<(?:math:)?annotation[^>]*StarMath[^>]*>([^<]*)</(?:math:)?annotation>"));
    for (auto it = annotation.globalMatch(text); it.hasNext();)
        result.formulas.append(it.next().captured(1));
    return result;
}

} // namespace writertest
