/*
 * Carries the editor's native bytes and plain text to and from Qt's clipboard in standard strings.
 * The free functions do the work, each fetching the clipboard anew, and SystemClipboard only
 * forwards to them so that a scene can use them through its interface.
 */
#include "editor/frontend/NativeClipboard.h"

#include "editor/view/SceneClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *applicationClipboard()
{
    // The cast fails for a missing application and for one without a GUI, and both then give null.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

class SystemClipboard : public SceneClipboard
{
public:
    bool setNativeData(const std::string &bytes) override { return clipboardSetNativeData(bytes); }
    bool nativeData(std::string &bytes) override { return clipboardNativeData(bytes); }
    bool text(std::u16string &text) override { return clipboardText(text); }
};

} // namespace

bool clipboardSetNativeData(const std::string &bytes)
{
    QClipboard *clipboard = applicationClipboard();
    if (bytes.empty() || !clipboard)
        return false;
    // Has no parent and is not deleted here: setMimeData takes ownership.
    auto *mime = new QMimeData;
    // The explicit length keeps zero bytes inside the data.
    mime->setData(QString::fromLatin1(nativeDataMimeType), QByteArray(bytes.data(), qsizetype(bytes.size())));
    clipboard->setMimeData(mime);
    return true;
}

bool clipboardNativeData(std::string &bytes)
{
    QClipboard *clipboard = applicationClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    const QString native = QString::fromLatin1(nativeDataMimeType);
    if (!mime || !mime->hasFormat(native))
        return false;
    const QByteArray data = mime->data(native);
    if (data.isEmpty())
        return false;
    // Reached only with data in hand, so a failed call leaves bytes as it was.
    bytes.assign(data.constData(), size_t(data.size()));
    return true;
}

bool clipboardText(std::u16string &text)
{
    QClipboard *clipboard = applicationClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasText() || mime->text().isEmpty())
        return false;
    text = mime->text().toStdU16String();
    return true;
}

std::shared_ptr<SceneClipboard> systemClipboard()
{
    return std::make_shared<SystemClipboard>();
}
