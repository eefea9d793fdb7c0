// The plug-in's pages from the web root.
#include "office/http/TarvequilloHTTPServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

QString TarvequilloHTTPServer::mimeTypeForPath(const QString &file)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("htm"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
        {QStringLiteral("js"), QStringLiteral("application/javascript; charset=utf-8")},
        {QStringLiteral("json"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("xml"), QStringLiteral("application/xml; charset=utf-8")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("ttf"), QStringLiteral("font/ttf")},
        {QStringLiteral("otf"), QStringLiteral("font/otf")},
    };
    // Only the last path component is searched, so a dot in a directory name is not taken for an
    // extension: "v1.2/readme" has none and gets the generic binary type.
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("application/octet-stream");
    // The text after the last dot decides, whatever its case: "App.Min.JS" is looked up as "js".
    return types.value(name.mid(dot + 1).toLower(), QStringLiteral("application/octet-stream"));
}

// Returns status 0 when there is nothing to serve, which route turns into its 404. The checks run
// from the plain path text to the resolved file, and contents are read only after all of them
// pass.
HttpResponse TarvequilloHTTPServer::serveStaticFile(const QString &path) const
{
    HttpResponse nothing;
    nothing.status = 0;
    // With an empty root the joined path below would start at the root of the file system.
    if (m_webRoot.isEmpty())
        return nothing;
    QString relative = path.isEmpty() || path == QLatin1String("/") ? QStringLiteral("/index.html") : path;
    // Matches two dots anywhere, so a file named "a..b.js" is not served either.
    if (relative.contains(QLatin1String("..")))
        return nothing;
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QFileInfo info(m_webRoot + QLatin1Char('/') + relative);
    // Directories fail here; only the top-level path is mapped to an index page.
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return nothing;
    // A link inside the root must not lead out of it.
    const QString root = QFileInfo(m_webRoot).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // The added slash makes the root match as a whole directory: "/srv/web" must not accept
    // "/srv/web2/a.js". An empty root means it could not be resolved.
    if (root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return nothing;
    // Opens the resolved path that was just compared, not the requested one.
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return nothing;
    HttpResponse response;
    // The type follows the requested name, not a link's target: "logo.png" linked to "data.bin" is
    // sent as image/png.
    response.headers.insert(QStringLiteral("Content-Type"), mimeTypeForPath(info.fileName()));
    response.headers.insert(QStringLiteral("Access-Control-Allow-Origin"), QStringLiteral("*"));
    response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("public, max-age=3600"));
    response.body = file.readAll();
    return response;
}
