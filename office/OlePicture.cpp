/*
 * Loads, records, measures and converts the pictures an equation object shows. Pictures are passed
 * around as EMF bytes and become a handle only where the metafile functions need one. Failures
 * come back as empty bytes, false or null. Handles made along the way are freed here, while a
 * Windows metafile that is returned belongs to the caller.
 */
#include "office/OlePicture.h"

#include "office/OleServerModule.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

QString placeholderPicturePath()
{
    WCHAR buffer[4096];
    const DWORD n = GetModuleFileNameW(currentModuleHandle(), buffer, 4096);
    // A result equal to the buffer size means the path was cut off, and a cut path would point at
    // the wrong folder.
    if (n == 0 || n >= 4096)
        return {};
    const QString module = QString::fromUtf16(buffer, n);
    const qsizetype slash = module.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return QFileInfo(module.left(slash) + QStringLiteral("/empty.emf")).absoluteFilePath();
}

QByteArray readPlaceholderPicture(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1 || file.size() > kMaxPlaceholderBytes)
        return {};
    const qint64 size = file.size();
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return {};
    return bytes;
}

QByteArray recordWhitePicture()
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    if (!dc)
        return {};
    const RECT area{0, 0, 240, 96};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf)
        return {};
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    QByteArray bytes;
    if (size > 0) {
        bytes.resize(qsizetype(size));
        // The first call gave only the size; a second call that fills a different number leaves
        // the bytes incomplete, so they are dropped.
        if (GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE *>(bytes.data())) != size)
            bytes.clear();
    }
    DeleteEnhMetaFile(emf);
    return bytes;
}

bool emfFrameExtent(const QByteArray &emf, SIZE &out)
{
    if (emf.isEmpty())
        return false;
    HENHMETAFILE handle = SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE *>(emf.constData()));
    if (!handle)
        return false;
    ENHMETAHEADER header{};
    const UINT copied = GetEnhMetaFileHeader(handle, sizeof header, &header);
    DeleteEnhMetaFile(handle);
    if (copied != sizeof header)
        return false;
    // Sides in 64 bits: a frame from -2^31 to 2^31 must not wrap.
    const int64_t width = int64_t(header.rclFrame.right) - header.rclFrame.left;
    const int64_t height = int64_t(header.rclFrame.bottom) - header.rclFrame.top;
    if (width < 1 || height < 1 || width > kMaxExtentHimetric || height > kMaxExtentHimetric)
        return false;
    out = SIZE{LONG(width), LONG(height)};
    return true;
}

uint16_t baselineCommentValue(uint32_t baseline)
{
    if (baseline == 0)
        return 0;
    // A baseline of 20 gives 320; from 4096 on the product exceeds 16 bits and 65535 is used
    // instead.
    const double value = std::round(double(baseline) * 16.0);
    return value > 65535 ? 65535 : uint16_t(value);
}

HMETAFILE makeWmfWithBaselineComment(HENHMETAFILE emf, HDC reference, uint16_t value)
{
    if (!emf || !reference)
        return nullptr;
    const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, reference);
    if (size == 0)
        return nullptr;
    std::vector<BYTE> bits(size, 0);
    if (GetWinMetaFileBits(emf, size, bits.data(), MM_ANISOTROPIC, reference) == 0)
        return nullptr;
    HMETAFILE first = SetMetaFileBitsEx(size, bits.data());
    if (!first || value == 0)
        return first;
    HDC dc = CreateMetaFileW(nullptr);
    if (!dc)
        return first;
    // For 320, which is 0x0140, the last two bytes are 0x40 and 0x01.
    const char comment[12] = {'M', 'a', 't', 'h', 'T', 'y', 'p', 'e', 0, 0, char(value & 0xFF), char(value >> 8)};
    // The comment has to come first, so the converted picture is replayed after it into a second
    // metafile. If that fails, the one without the comment is still returned.
    Escape(dc, MFCOMMENT, 12, comment, nullptr);
    const BOOL played = PlayMetaFile(dc, first);
    HMETAFILE second = CloseMetaFile(dc);
    if (played && second) {
        DeleteMetaFile(first);
        return second;
    }
    if (second)
        DeleteMetaFile(second);
    return first;
}
