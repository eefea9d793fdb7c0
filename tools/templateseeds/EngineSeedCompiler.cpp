/*
 * Turns one formula into a cropped PDF with its depth, and a PDF into a PNG. The preamble text
 * goes into compileEngineSeed, which adds the page set-up and the formula, runs xelatex in the
 * work folder and reads the PDF and the log back; rasterizeFirstPage then works on those PDF bytes
 * alone. The functions share nothing but the files in the work folder, whose names are fixed, so
 * compiles running at the same time need a folder each.
 */
#include "EngineSeedCompiler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

// The text stops without a final newline and without the preview package; compileEngineSeed
// supplies both, so the page cropping stays out of the preamble that callers store.
QString engineSeedPreamble(bool chinese)
{
    return QStringList{chinese ? QStringLiteral("\\documentclass[10pt]{ctexart}")
                               : QStringLiteral("\\documentclass[10pt]{article}"),
                       QStringLiteral("\\usepackage[usenames]{color} "), QStringLiteral("\\usepackage{amssymb} "),
                       QStringLiteral("\\usepackage{amsmath} "), QStringLiteral("\\usepackage[utf8]{inputenc}")}
        .join(QLatin1Char('\n'));
}

// The result's ok is set only at the very end, so each early return reports a failure and carries
// its text in error.
EngineSeedResult compileEngineSeed(const QString &preamble, const QString &body, const QString &workFolder)
{
    EngineSeedResult result;
    QDir().mkpath(workFolder);
    const QString document = preamble
        + QStringLiteral("\n\\usepackage[active,tightpage]{preview}\n\\setlength\\PreviewBorder{0pt}\n"
                         "\\pagestyle{empty}\n\\begin{document}\n\\begin{preview}\\fontsize{12pt}{14.4pt}"
                         "\\selectfont\\color[rgb]{0,0,0}$\\displaystyle ")
        + body + QStringLiteral("$\\end{preview}\n\\end{document}\n");
    QFile tex(workFolder + QStringLiteral("/equation.tex"));
    if (!tex.open(QIODevice::WriteOnly) || tex.write(document.toUtf8()) < 0) {
        result.error = QStringLiteral("cannot write %1").arg(tex.fileName());
        return result;
    }
    // Closing flushes the buffered text to disk; xelatex must not start on a half-written file.
    tex.close();

    QProcess xelatex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed time in place of the clock lets the same seed give the same PDF dates on every run.
    // The second variable makes TeX's own date values follow it too.
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1767225600"));
    env.insert(QStringLiteral("FORCE_SOURCE_DATE"), QStringLiteral("1"));
    xelatex.setProcessEnvironment(env);
    xelatex.setWorkingDirectory(workFolder);
    // The formula cannot start shell commands, TeX does not stop to ask for input, and the first
    // error ends the run with a non-zero exit code, which the next test relies on.
    xelatex.start(QStringLiteral("xelatex"), {QStringLiteral("-no-shell-escape"), QStringLiteral("-interaction=nonstopmode"),
                                              QStringLiteral("-halt-on-error"), QStringLiteral("equation.tex")});
    // The wait also returns false when xelatex could not be started, so a missing program ends
    // here as well as a run of over three minutes.
    if (!xelatex.waitForFinished(180000) || xelatex.exitCode() != 0) {
        result.error = QStringLiteral("xelatex failed on %1").arg(body);
        return result;
    }
    QFile pdf(workFolder + QStringLiteral("/equation.pdf"));
    QFile log(workFolder + QStringLiteral("/equation.log"));
    if (!pdf.open(QIODevice::ReadOnly) || !log.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("no output for %1").arg(body);
        return result;
    }
    result.pdf = pdf.readAll();
    // "Preview: Snippet 1 ended.(height+depth/width)" in scaled points.
    static const QRegularExpression snippet(QStringLiteral("Snippet 1 ended\\.\\((\\d+)\\+(\\d+)/(\\d+)\\)"));
    // The groups are height, depth and width, and 65536 scaled points make one point: a depth of
    // 163840 gives a baseline of 2.5. Without a match the baseline stays 0 and the result still
    // counts as good.
    const QRegularExpressionMatch match = snippet.match(QString::fromUtf8(log.readAll()));
    if (match.hasMatch())
        result.baseline = match.captured(2).toDouble() / 65536.0;
    result.ok = true;
    return result;
}

QByteArray rasterizeFirstPage(const QByteArray &pdf)
{
    // The buffer needs a byte array it may point to as non-const. Both are declared before the
    // document, so they outlive it while it reads from them.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    // A page of 30.4 by 0.3 points becomes 30 by 1 pixels; the lower limit keeps a very flat
    // formula from giving an empty image.
    const QSize size(qMax(1, qRound(points.width())), qMax(1, qRound(points.height())));
    QImage page = document.render(0, size);
    if (page.isNull())
        return {};
    // Transparent where nothing was drawn: put the page on white.
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter's scope ends before the image is saved, so the drawing is finished by then.
        QPainter painter(&flat);
        painter.drawImage(0, 0, page);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    flat.save(&out, "PNG");
    return png;
}
