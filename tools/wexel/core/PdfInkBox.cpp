/*
 * Measures ink by running Ghostscript on a copy of the PDF in a temporary folder and reading the
 * box it prints. The page is drawn shifted right and up by kRoom on a fixed medium, so ink left of
 * the page or below it still has positive coordinates; the shift is taken off again at the end.
 * Every failure on the way gives nothing, the same answer as a page without ink.
 */
#include "tools/wexel/core/PdfInkBox.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace texjob {
namespace {

// Room measured around the page, points: more than any glyph overhangs.
constexpr double kRoom = 200;
constexpr double kMaxPage = 15000;

} // namespace

std::optional<InkBox> pdfInkBox(const QByteArray &pdf, std::chrono::milliseconds timeLimit)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    QTemporaryDir folder;
    if (gs.isEmpty() || !folder.isValid())
        return std::nullopt;
    QFile file(folder.filePath(QStringLiteral("page.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return std::nullopt;
    file.close();
    // The medium leaves kRoom on both sides of kMaxPage: 15000 + 2 * 200 = 15400 points.
    const QString side = QString::number(kMaxPage + 2 * kRoom);
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=bbox"), QStringLiteral("-dFIXEDMEDIA"),
                       QStringLiteral("-dDEVICEWIDTHPOINTS=") + side, QStringLiteral("-dDEVICEHEIGHTPOINTS=") + side,
                       QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"), QStringLiteral("-c"),
                       QStringLiteral("<</PageOffset [%1 %1]>> setpagedevice").arg(kRoom), QStringLiteral("-f"),
                       QStringLiteral("page.pdf")});
    if (!process.waitForFinished(int(timeLimit.count()))) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    static const QRegularExpression box(
        QStringLiteral("%%HiResBoundingBox: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)"));
    const auto match = box.match(QString::fromLatin1(process.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    // Back to the page's own corner: ink reported at 197 began 3 points left of the page and
    // becomes -3.
    const InkBox ink{match.captured(1).toDouble() - kRoom, match.captured(2).toDouble() - kRoom,
                     match.captured(3).toDouble() - kRoom, match.captured(4).toDouble() - kRoom};
    // An empty page reports a box of no size.
    if (!(ink.right > ink.left) || !(ink.top > ink.bottom))
        return std::nullopt;
    return ink;
}

} // namespace texjob
