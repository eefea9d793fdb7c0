/*
 * Flattens an SVG into filled and stroked paths with the group and element transforms applied. The
 * document is parsed twice: the first pass collects the paths inside definitions by id, the second
 * walks the drawn elements with a stack of group transforms and styles. A drawn path, or a path of
 * a symbol that a use element places, goes through the same step, which parses the data,
 * transforms it and adds up to one fill and one stroke. Shapes are appended in drawing order, and
 * those added before a failure stay in the output.
 */
#include "tools/servicehost/SvgShapes.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Takes the six numbers in SVG order, the last two being the shift. Without a matrix() of exactly
// six parts the result is a default matrix, which callers multiply in like any other.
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
    // Drops the leading rgb( and the closing bracket. rgb(100%, 20%, 0%) gives 255, 51 and 0, so
    // 0xFFFF3300.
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

// Splits at spaces and commas only, so command letters have to stand apart from their numbers.
// Coordinates without a letter reuse the last M, L or C, with M going on as L. Empty data gives an
// empty path and true.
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

using Style = QMap<QString, QString>;

// The presentation attributes and the style property list of an element,
// over the ones it inherits.
Style styleOf(const QXmlStreamAttributes &attributes, Style inherited)
{
    static const QStringList kInherited = {QStringLiteral("fill"), QStringLiteral("stroke"),
                                           QStringLiteral("stroke-width")};
    // The path data in d is taken along too, because addShape reads it from the style.
    for (const auto &a : attributes) {
        if (kInherited.contains(a.name().toString()) || a.name() == QLatin1String("d"))
            inherited[a.name().toString()] = a.value().toString();
    }
    // Read after the attributes, so a property in the style list wins over the attribute of the
    // same name. Here any named property is kept.
    for (const QString &item : attributes.value(QLatin1String("style")).toString().split(QLatin1Char(';'))) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon > 0)
            inherited[item.left(colon).trimmed()] = item.mid(colon + 1).trimmed();
    }
    return inherited;
}

// Paths of the symbols that <use> elements draw (Cairo's glyphs), by id.
struct SymbolPath
{
    Style style;
    gfx::Matrix matrix;
};
using Symbols = QHash<QString, std::vector<SymbolPath>>;

// False only for path data that does not parse. The fill falls back to black and the stroke to
// none, as SVG has it, and a paint that colorOf refuses adds no shape. The fill goes first so that
// the stroke lies over it.
bool addShape(const Style &style, const gfx::Matrix &m, std::vector<RecordedShape> &out)
{
    gfx::Path path;
    if (!pathOf(style.value(QStringLiteral("d")), path))
        return false;
    path.transform(m);
    uint32_t argb = 0;
    if (colorOf(style.value(QStringLiteral("fill"), QStringLiteral("rgb(0,0,0)")), argb))
        out.push_back({path, argb, false, 0});
    if (colorOf(style.value(QStringLiteral("stroke"), QStringLiteral("none")), argb)) {
        // The path is already transformed but the pen width is not, so it grows by the square root
        // of the area factor: a matrix scaling by 2 and 8 turns a width of 1 into 4.
        const double scale = std::sqrt(std::fabs(m.sx * m.sy - m.kx * m.ky));
        out.push_back({path, argb, true, style.value(QStringLiteral("stroke-width"), QStringLiteral("1")).toDouble() * scale});
    }
    return true;
}

double number(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toDouble();
}

} // namespace

bool shapesOfSvg(const std::vector<uint8_t> &svg, std::vector<RecordedShape> &out)
{
    const QByteArray bytes(reinterpret_cast<const char *>(svg.data()), qsizetype(svg.size()));
    // The symbols first: a <use> may come before or after its symbol. Cairo
    // writes glyphs as <symbol> or <g> definitions with an id.
    Symbols symbols;
    {
        struct Open
        {
            QString id;  // of the nearest definition around, empty outside one
            gfx::Matrix matrix;
            Style style;
            bool inDefs = false;
        };
        QXmlStreamReader xml(bytes);
        // One entry for each open element over a base entry that is never popped, so back() is
        // valid even at the root.
        std::vector<Open> open{{}};
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && open.size() > 1) {
                open.pop_back();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto attributes = xml.attributes();
            Open element = open.back();
            element.inDefs = element.inDefs || xml.name() == QLatin1String("defs");
            const QString id = attributes.value(QLatin1String("id")).toString();
            if (element.inDefs && !id.isEmpty() &&
                (xml.name() == QLatin1String("symbol") || xml.name() == QLatin1String("g"))) {
                // A definition starts from a fresh matrix and style, so its paths do not depend on
                // where it stands; the use element brings place and paint.
                element.id = id;
                element.matrix = {};
                element.style = styleOf(attributes, {});
            } else {
                element.matrix = element.matrix * matrixOf(attributes.value(QLatin1String("transform")).toString());
                element.style = styleOf(attributes, element.style);
            }
            if (xml.name() == QLatin1String("path") && !element.id.isEmpty())
                symbols[element.id].push_back({element.style, element.matrix});
            open.push_back(element);
        }
        // Malformed XML also ends the loop, and is caught here before out is touched.
        if (xml.hasError())
            return false;
    }
    QXmlStreamReader xml(bytes);
    std::vector<std::pair<gfx::Matrix, Style>> groups{{gfx::Matrix{}, Style{}}};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") && groups.size() > 1)
            groups.pop_back();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        const gfx::Matrix own = matrixOf(attributes.value(QLatin1String("transform")).toString());
        // Definitions (glyph symbols, clips) are not drawn where they stand.
        if (xml.name() == QLatin1String("defs") || xml.name() == QLatin1String("clipPath") ||
            xml.name() == QLatin1String("symbol")) {
            // Jumps to the matching end tag, so groups inside are never pushed or popped and the
            // stack stays in step.
            xml.skipCurrentElement();
            continue;
        }
        // These refer into the vector. The push below builds its new entry from them first; after
        // it they must not be used, since it may move the storage.
        const auto &[matrix, inherited] = groups.back();
        if (xml.name() == QLatin1String("g")) {
            groups.push_back({matrix * own, styleOf(attributes, inherited)});
            continue;
        }
        if (xml.name() == QLatin1String("path")) {
            if (!addShape(styleOf(attributes, inherited), matrix * own, out))
                return false;
        } else if (xml.name() == QLatin1String("use")) {
            QString target = attributes.value(QLatin1String("xlink:href")).toString();
            if (target.isEmpty())
                target = attributes.value(QLatin1String("href")).toString();
            const auto found = symbols.constFind(target.mid(1));
            if (!target.startsWith(QLatin1Char('#')) || found == symbols.constEnd())
                continue;
            // The rightmost matrix applies first: x and y shift the symbol, then come the
            // element's own transform and the groups around it.
            const gfx::Matrix place = matrix * own * gfx::Matrix{1, 0, 0, 1, number(attributes, "x"), number(attributes, "y")};
            const Style style = styleOf(attributes, inherited);
            for (const SymbolPath &p : *found) {
                // What the symbol's path sets itself wins, including d; a paint it leaves open
                // comes from the use element.
                Style merged = style;
                for (auto it = p.style.begin(); it != p.style.end(); ++it)
                    merged[it.key()] = it.value();
                if (!addShape(merged, place * p.matrix, out))
                    return false;
            }
        }
    }
    return !xml.hasError();
}
