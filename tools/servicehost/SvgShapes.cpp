#include "tools/servicehost/SvgShapes.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

gfx::Matrix matrixOf(const QString &transform)
{
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    const auto m = matrix.match(transform);
    if (!m.hasMatch())
        return {};
    const QStringList parts = m.captured(1).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return {};
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = parts[i].toDouble();
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// "rgb(r%, g%, b%)" or "rgb(r, g, b)" or "#rrggbb"; false for "none".
bool colorOf(QString text, uint32_t &argb)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')) && text.size() == 7) {
        bool ok = false;
        argb = 0xFF000000u | text.mid(1).toUInt(&ok, 16);
        return ok;
    }
    if (!text.startsWith(QLatin1String("rgb(")))
        return false;
    const QStringList parts = text.mid(4).chopped(1).split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    uint32_t c = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        QString p = parts[i].trimmed();
        double v = p.endsWith(QLatin1Char('%')) ? p.chopped(1).toDouble() * 2.55 : p.toDouble();
        c |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << (16 - 8 * i);
    }
    argb = c;
    return true;
}

bool pathOf(const QString &d, gfx::Path &path)
{
    const QStringList tokens = d.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    qsizetype i = 0;
    auto numbers = [&](int n, float *out) {
        for (int k = 0; k < n; ++k) {
            if (i >= tokens.size())
                return false;
            bool ok = false;
            out[k] = tokens[i++].toFloat(&ok);
            if (!ok || !std::isfinite(out[k]))
                return false;
        }
        return true;
    };
    QChar command;
    while (i < tokens.size()) {
        bool isNumber = false;
        tokens[i].toDouble(&isNumber);
        if (!isNumber)
            command = tokens[i++][0];
        float p[6];
        switch (command.unicode()) {
        case 'M':
            if (!numbers(2, p))
                return false;
            path.moveTo(p[0], p[1]);
            command = QLatin1Char('L');
            break;
        case 'L':
            if (!numbers(2, p))
                return false;
            path.lineTo(p[0], p[1]);
            break;
        case 'C':
            if (!numbers(6, p))
                return false;
            path.cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case 'Z':
        case 'z':
            path.close();
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool shapesOfSvg(const std::vector<uint8_t> &svg, std::vector<RecordedShape> &out)
{
    QXmlStreamReader xml(QByteArray(reinterpret_cast<const char *>(svg.data()), qsizetype(svg.size())));
    std::vector<gfx::Matrix> groups{gfx::Matrix{}};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") && groups.size() > 1)
            groups.pop_back();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        const gfx::Matrix own = matrixOf(attributes.value(QLatin1String("transform")).toString());
        if (xml.name() == QLatin1String("g")) {
            groups.push_back(groups.back() * own);
            continue;
        }
        // Definitions (glyph symbols, clips) are not drawn where they stand.
        if (xml.name() == QLatin1String("defs") || xml.name() == QLatin1String("clipPath")) {
            xml.skipCurrentElement();
            continue;
        }
        if (xml.name() != QLatin1String("path"))
            continue;
        QMap<QString, QString> style;
        for (const auto &a : attributes)
            style[a.name().toString()] = a.value().toString();
        for (const QString &item : attributes.value(QLatin1String("style")).toString().split(QLatin1Char(';'))) {
            const qsizetype colon = item.indexOf(QLatin1Char(':'));
            if (colon > 0)
                style[item.left(colon).trimmed()] = item.mid(colon + 1).trimmed();
        }
        gfx::Path path;
        if (!pathOf(style.value(QStringLiteral("d")), path))
            return false;
        const gfx::Matrix m = groups.back() * own;
        path.transform(m);
        uint32_t argb = 0;
        if (colorOf(style.value(QStringLiteral("fill"), QStringLiteral("rgb(0,0,0)")), argb))
            out.push_back({path, argb, false, 0});
        if (colorOf(style.value(QStringLiteral("stroke"), QStringLiteral("none")), argb)) {
            const double scale = std::sqrt(std::fabs(m.sx * m.sy - m.kx * m.ky));
            out.push_back({path, argb, true, style.value(QStringLiteral("stroke-width"), QStringLiteral("1")).toDouble() * scale});
        }
    }
    return !xml.hasError();
}
