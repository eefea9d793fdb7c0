/*
 * Writes a PDF into a temporary folder, runs pdftocairo on its first page and turns the output
 * file into the answer. PNG bytes pass through as they are, SVG is parsed once to see that it
 * draws something, and EMF is built from the SVG's shapes, scaled from points to device units. If
 * the PDF cannot be stored, the callback runs before the function returns; other results come
 * through runProgram's callback.
 */
#include "tools/servicehost/PdfConverter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "tools/servicehost/EmfWriter.h"
#include "tools/servicehost/ProgramRunner.h"
#include "tools/servicehost/SvgShapes.h"

namespace {

constexpr int kConversionTimeLimitMs = 20000;

// The page size Cairo wrote on the SVG's root, in points.
bool svgPageSize(const QByteArray &svg, double &width, double &height)
{
    // The box reads as x, y, width, height, so "0 0 612 792" gives a page of 612 by 792 points and
    // the first two numbers are not used.
    static const QRegularExpression viewBox(QStringLiteral("<svg[^>]*viewBox=\"([-0-9.e ]+)\""));
    const auto match = viewBox.match(QString::fromUtf8(svg.left(4096)));
    if (!match.hasMatch())
        return false;
    const QStringList parts = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    width = parts[2].toDouble();
    height = parts[3].toDouble();
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// The SVG's drawing as a metafile of device units at `dpi`.
QString emfOfSvg(const QByteArray &svg, double dpi, QByteArray &emf)
{
    double width = 0, height = 0;
    if (!svgPageSize(svg, width, height))
        return QStringLiteral("the page has no size");
    std::vector<RecordedShape> shapes;
    if (!shapesOfSvg(std::vector<uint8_t>(svg.begin(), svg.end()), shapes))
        return QStringLiteral("the drawing could not be turned into paths");
    if (shapes.empty())
        return QStringLiteral("the page draws nothing");
    // At 144 dpi s is 2, and a page 100.3 points wide becomes 201 units, rounded up so that its
    // edge is not cut off. The limit below comes before the casts to int.
    const double s = dpi / 72.0;
    const double w = std::ceil(width * s), h = std::ceil(height * s);
    if (w > 1e6 || h > 1e6)
        return QStringLiteral("the picture would be too large");
    for (RecordedShape &shape : shapes) {
        shape.path.transform(gfx::Matrix::scale(s, s));
        // The width is a plain number beside the path, so the path's transform does not reach it.
        shape.strokeWidth *= s;
    }
    std::vector<uint8_t> bytes;
    if (!writeEmf(shapes, int(w), int(h), dpi, bytes))
        return QStringLiteral("the metafile could not be written");
    emf = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return {};
}

// False both for an SVG that yields no shapes and for one that cannot be parsed.
bool drawsSomething(const QByteArray &svg)
{
    std::vector<RecordedShape> shapes;
    return shapesOfSvg(std::vector<uint8_t>(svg.begin(), svg.end()), shapes) && !shapes.empty();
}

} // namespace

void convertPdfFirstPage(QObject *context, const QByteArray &pdf, PictureFormat format, double scale, double emfDpi,
                         std::function<void(const QByteArray &, const QString &)> done)
{
    // The folder is removed when its last owner goes. The callback below holds a share, so the
    // files outlive this function and last until the result has been read.
    auto folder = std::make_shared<QTemporaryDir>();
    QFile input(folder->filePath(QStringLiteral("in.pdf")));
    if (!folder->isValid() || !input.open(QIODevice::WriteOnly) || input.write(pdf) != pdf.size()) {
        done({}, QStringLiteral("no room for the PDF"));
        return;
    }
    // Closing flushes buffered bytes, so the program started below reads the whole PDF.
    input.close();
    QStringList arguments;
    QString output;
    if (format == PictureFormat::Png) {
        arguments = {QStringLiteral("-png"), QStringLiteral("-transp"), QStringLiteral("-singlefile"),
                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                     QStringLiteral("-r"), QString::number(kPrintDpi * scale), QStringLiteral("in.pdf"),
                     QStringLiteral("out")};
        output = QStringLiteral("out.png");
    } else {
        // The metafile is made from the SVG's paths, as the other modes' are.
        arguments = {QStringLiteral("-svg"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), QStringLiteral("in.pdf"), QStringLiteral("out.svg")};
        output = QStringLiteral("out.svg");
    }
    runProgram(context, QStringLiteral("pdftocairo"), arguments, folder->path(), kConversionTimeLimitMs,
               [folder, output, format, emfDpi, done](int code, const QString &problem) {
                   QFile file(folder->filePath(output));
                   // Exit code 0 alone does not prove a picture: the output file must open too,
                   // and below it must hold bytes.
                   if (code != 0 || !file.open(QIODevice::ReadOnly)) {
                       done({}, problem.isEmpty() ? QStringLiteral("the conversion failed") : problem);
                       return;
                   }
                   const QByteArray picture = file.readAll();
                   if (picture.isEmpty()) {
                       done({}, QStringLiteral("the conversion gave nothing"));
                   } else if (format == PictureFormat::Svg) {
                       if (drawsSomething(picture))
                           done(picture, {});
                       else
                           done({}, QStringLiteral("the page draws nothing"));
                   } else if (format == PictureFormat::Emf) {
                       QByteArray emf;
                       // An empty error text means success, and only then is the metafile passed
                       // on.
                       const QString error = emfOfSvg(picture, emfDpi, emf);
                       done(error.isEmpty() ? emf : QByteArray(), error);
                   } else {
                       done(picture, {});
                   }
               });
}
