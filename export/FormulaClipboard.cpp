// The clipboard writers of the copy paths. What a copy offers, by format:
//
//   PNG            image/png, PNG                      (300 dpi x screen scale)
//   SVG            image/svg+xml, and image/png, PNG   (the same picture)
//   EMF            image/x-emf, and image/png, PNG     (the same picture)
//   LaTeX, MathML  text/plain, text/plain;charset=utf-8
//
// No office program of this desktop reads SVG or EMF from the clipboard:
// LibreOffice Writer, Draw and Impress, GIMP and the browsers take the PNG
// (at print resolution and stamped with it, so a document places it at its
// size in points), Inkscape the SVG, programs that read metafiles the EMF.
// The Office MathML copy stays text, which word processors that read OMML
// take as an equation (LibreOffice pastes it as text).
#include "export/FormulaClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>

#include "ui/TarvequilloAlerts.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString productName()
{
    return tr("Tarvequillo");
}

} // namespace

void showCopyWarning(QWidget *parent, const char *text)
{
    showWarningAlert(parent, productName(), tr(text));
}

void showServiceErrorAlert(QWidget *parent, const QString &title, const QString &text)
{
    showWarningAlert(parent, title.isEmpty() ? productName() : title, text.isEmpty() ? title : text);
}

double copyScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void putImageOnClipboard(const QByteArray &bytes, int format, QWidget *parent)
{
    putPictureOnClipboard(bytes, format, format == 0 ? bytes : QByteArray(), parent);
}

void putPictureOnClipboard(const QByteArray &picture, int format, const QByteArray &png, QWidget *parent)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || format < 0 || format > 2)
        return;
    if (QImage::fromData(png, "PNG").isNull()) {
        showCopyWarning(parent, "Formula Image is empty");
        return;
    }
    auto *mime = new QMimeData;
    // The picture's own type first: programs that read it take it before the PNG.
    if (format == 1)
        mime->setData(QStringLiteral("image/svg+xml"), picture);
    else if (format == 2)
        mime->setData(QStringLiteral("image/x-emf"), picture);
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("PNG"), png);
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    showInfoAlert(parent, productName(), tr("Formula image copied to clipboard"));
}

void putFormulaOnClipboard(const QByteArray &bytes, int format, QWidget *parent)
{
    if (format >= 0 && format <= 2) {
        putImageOnClipboard(bytes, format, parent);
        return;
    }
    if (format != 3 && format != 4)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // Plain text, also under the explicit UTF-8 type that some programs ask for first.
    auto *mime = new QMimeData;
    mime->setText(QString::fromUtf8(bytes));
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), QString::fromUtf8(bytes).toUtf8());
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    showInfoAlert(parent, productName(),
                  format == 3 ? tr("LaTeX copied to clipboard") : tr("MathML copied to clipboard"));
}
