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
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *mime = new QMimeData;
    switch (format) {
    case 0:
        if (QImage::fromData(bytes, "PNG").isNull()) {
            delete mime;
            showCopyWarning(parent, "Formula Image is empty");
            return;
        }
        mime->setData(QStringLiteral("image/png"), bytes);
        mime->setData(QStringLiteral("PNG"), bytes);
        break;
    case 1:
        mime->setData(QStringLiteral("image/svg+xml"), bytes);
        break;
    case 2:
        mime->setData(QStringLiteral("image/x-emf"), bytes);
        break;
    default:
        delete mime;
        return;
    }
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
