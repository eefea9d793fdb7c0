#include "tools/servicehost/PdfConverter.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "tools/servicehost/ProgramRunner.h"

namespace {

constexpr int kConversionTimeLimitMs = 20000;

} // namespace

void convertPdfFirstPage(QObject *context, const QByteArray &pdf, PictureFormat format, double scale,
                         std::function<void(const QByteArray &, const QString &)> done)
{
    auto folder = std::make_shared<QTemporaryDir>();
    QFile input(folder->filePath(QStringLiteral("in.pdf")));
    if (!folder->isValid() || !input.open(QIODevice::WriteOnly) || input.write(pdf) != pdf.size()) {
        done({}, QStringLiteral("no room for the PDF"));
        return;
    }
    input.close();
    QString program;
    QStringList arguments;
    QString output;
    switch (format) {
    case PictureFormat::Png:
        program = QStringLiteral("pdftocairo");
        arguments = {QStringLiteral("-png"), QStringLiteral("-transp"), QStringLiteral("-singlefile"),
                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                     QStringLiteral("-r"), QString::number(72.0 * scale), QStringLiteral("in.pdf"),
                     QStringLiteral("out")};
        output = QStringLiteral("out.png");
        break;
    case PictureFormat::Svg:
        program = QStringLiteral("pdftocairo");
        arguments = {QStringLiteral("-svg"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), QStringLiteral("in.pdf"), QStringLiteral("out.svg")};
        output = QStringLiteral("out.svg");
        break;
    case PictureFormat::Emf:
        program = QStringLiteral("pstoedit");
        arguments = {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("emf"), QStringLiteral("-dt"),
                     QStringLiteral("-page"), QStringLiteral("1"), QStringLiteral("in.pdf"), QStringLiteral("out.emf")};
        output = QStringLiteral("out.emf");
        break;
    }
    runProgram(context, program, arguments, folder->path(), kConversionTimeLimitMs,
               [folder, output, done](int code, const QString &problem) {
                   QFile file(folder->filePath(output));
                   if (code != 0 || !file.open(QIODevice::ReadOnly)) {
                       done({}, problem.isEmpty() ? QStringLiteral("the conversion failed") : problem);
                       return;
                   }
                   const QByteArray picture = file.readAll();
                   if (picture.isEmpty())
                       done({}, QStringLiteral("the conversion gave nothing"));
                   else
                       done(picture, {});
               });
}
