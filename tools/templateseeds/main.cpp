// templateseeds: writes a seed template database from a seed source.
//   templateseeds [--chinese] [--jobs N] SOURCE OUTPUT.db WORKFOLDER
// LaTeX templates (groups 1-4) get thumbnails drawn by our engine in the
// preview's default style; LaTeX engine templates (groups 5-8) are compiled
// by XeLaTeX and their first page is the thumbnail.

#include "EngineSeedCompiler.h"
#include "SeedSource.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent>

#include <cstdio>

using OvexIM::Node::Equation;
using TarvequilloWexel::Message::TWLEquationInfo;

namespace {

constexpr float kFontSize = 12.0f;
constexpr quint32 kBlack = 0xFF000000u;

// Returns the exit code 1, so a caller can print the message and return or store the code in one
// statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "templateseeds: %s\n", qPrintable(message));
    return 1;
}

// The bytes are binary and may hold zeros, so they are passed on with their length and not as a C
// string.
QByteArray serialized(const google::protobuf::Message &message)
{
    std::string bytes;
    message.SerializeToString(&bytes);
    return QByteArray::fromStdString(bytes);
}

// Size and colour come from the same constants as in latexThumbnail, so the stored equation and
// its picture agree. Change them together.
QByteArray latexRecord(const QString &latex)
{
    Equation equation;
    equation.set_version(3);
    equation.set_latex(latex.toStdString());
    equation.set_fontsize(kFontSize);
    equation.set_foreground(kBlack);
    equation.set_numberfontstyle(Equation::Normal);
    equation.set_letterfontstyle(Equation::Italic);
    equation.set_baselineoffset(0);
    return serialized(equation);
}

// Two messages are nested: the inner one holds the XeLaTeX source, the PDF and its baseline, and
// its bytes become the data field of the outer Equation. The outer LaTeX is left empty because the
// formula is in the inner body.
QByteArray engineRecord(const QString &preamble, const QString &body, const EngineSeedResult &compiled)
{
    TWLEquationInfo info;
    info.set_version(1);
    info.set_servertype(TWLEquationInfo::LocalServer);
    info.set_enginetype(TWLEquationInfo::XeLaTeX);
    info.set_mode(TWLEquationInfo::Display);
    info.set_templatename("Display");
    info.set_fontsize(kFontSize);
    info.mutable_color()->set_red(0);
    info.mutable_color()->set_green(0);
    info.mutable_color()->set_blue(0);
    // The zero margins match the zero preview border with which the PDF was compiled.
    info.set_leftmargin(0);
    info.set_topmargin(0);
    info.set_rightmargin(0);
    info.set_bottommargin(0);
    info.set_format(TWLEquationInfo::PDF);
    info.set_preamble(preamble.toStdString());
    info.set_body(body.toStdString());
    info.set_content(compiled.pdf.toStdString());
    info.set_baseline(compiled.baseline);

    Equation equation;
    equation.set_version(5);
    equation.set_latex("");
    equation.set_fontsize(kFontSize);
    equation.set_foreground(kBlack);
    equation.set_numberfontstyle(Equation::Normal);
    equation.set_letterfontstyle(Equation::Italic);
    equation.set_baselineoffset(0);
    equation.set_data(serialized(info).toStdString());
    return serialized(equation);
}

// Drawn as the preview draws by default: 12 pt, black, regular letter and
// number styles, glyph text, at scale 1 on white.
QByteArray latexThumbnail(LaTeXEngine &engine, const QString &latex, QString *error)
{
    // The fields not named here keep their defaults. The line space comes to 12 / 3 = 4.
    auto [render, failed, message] = engine.render({.latex = utf8ToWide(latex.toStdString()),
                                                    .textSize = kFontSize,
                                                    .lineSpace = kFontSize / 3.0f,
                                                    .foreground = kBlack});
    if (failed || !render) {
        *error = QString::fromStdString(message);
        return {};
    }
    // A small white margin: glyph edges and antialiasing may pass the
    // box's whole-pixel size.
    constexpr int margin = 2;
    // A render of 30 by 14 gets a surface of 34 by 18 and is drawn at (2, 2), which leaves two
    // pixels on each side.
    auto surface = gfx::Surface::makeRaster(std::max(1, render->getWidth()) + 2 * margin,
                                            std::max(1, render->getHeight()) + 2 * margin);
    if (!surface)
        return {};
    {
        // The canvas and the graphics object go out of scope before the surface is encoded.
        gfx::Canvas canvas(*surface);
        canvas.clear(0xFFFFFFFFu);
        Graphics2D_cairo g(&canvas, 0);
        if (!engine.draw(render, g, margin, margin))
            return {};
    }
    const std::vector<uint8_t> png = surface->encodePng();
    return QByteArray(reinterpret_cast<const char *>(png.data()), qsizetype(png.size()));
}

// Prints the database's own error text, so callers only need to stop on false. It is for
// statements without bound values; the prepared inserts report their errors through fail.
bool exec(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "templateseeds: %s\n", qPrintable(query.lastError().text()));
    return false;
}

std::string tinos(const char *face)
{
    return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf";
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Options are taken out of the list wherever they stand, so that exactly the three positional
    // arguments remain for the count below.
    QStringList args = app.arguments().mid(1);
    const bool chinese = args.removeAll(QStringLiteral("--chinese")) > 0;
    int jobs = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--jobs")); at >= 0 && at + 1 < args.size()) {
        // Text that is not a number converts to 0, so "--jobs x" and "--jobs 0" both run one job.
        jobs = qMax(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    if (args.size() != 3)
        return fail(QStringLiteral("usage: templateseeds [--chinese] [--jobs N] SOURCE OUTPUT.db WORKFOLDER"));
    const QString source = args.at(0), output = args.at(1), work = args.at(2);

    QList<SeedGroup> groups;
    QString error;
    if (!readSeedSource(source, &groups, &error))
        return fail(error);
    // The ids below depend on this number: the engine groups are placed four after the LaTeX
    // groups, so a fifth group would collide with them.
    if (groups.size() != 4)
        return fail(QStringLiteral("expected four groups, found %1").arg(groups.size()));

    auto engine = LaTeXEngine::instance();
    const std::string resources = std::string(TQ_SOURCE_DIR) + "/build-resources/latex";
    if (!engine->init(resources, tinos("Regular"), tinos("Bold"), tinos("Italic"), tinos("BoldItalic")))
        return fail(QStringLiteral("the engine could not start"));

    // Compile every engine template first, a few at a time.
    const QString preamble = engineSeedPreamble(chinese);
    struct Job { QString body; QString folder; };
    // A job's folder is its position in this list, padded to four digits: the first gets
    // WORKFOLDER/0000, the thirteenth WORKFOLDER/0012. Each needs its own, because every compile
    // writes the same file names.
    QList<Job> compileJobs;
    for (const SeedGroup &group : groups)
        for (const SeedTemplate &t : group.templates)
            if (t.engineToo)
                compileJobs.append({t.latex, QStringLiteral("%1/%2").arg(work).arg(compileJobs.size(), 4, 10, QLatin1Char('0'))});
    // The mapping below runs on the global pool, so the limit has to be set before it starts.
    QThreadPool::globalInstance()->setMaxThreadCount(jobs);
    // Results come back in the order of the jobs, whichever finishes first, and the engine pass
    // below counts on that. The call blocks until all are done, so the preamble outlives the
    // workers' reference to it. A failed compile does not stop the others; it is reported when its
    // template's turn comes.
    const QList<EngineSeedResult> compiled = QtConcurrent::blockingMapped(
        compileJobs, [&preamble](const Job &job) { return compileEngineSeed(preamble, job.body, job.folder); });

    // The tables are created without IF NOT EXISTS, so an old output must be gone first. A bad
    // source has already returned by now and leaves the old file as it was.
    QFile::remove(output);
    int exitCode = 0;
    {
        // The connection and its queries live inside this block because Qt wants no object still
        // using a connection when removeDatabase is called after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(output);
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery query(db);
        // The seeds' own table definitions: the image is required there.
        if (!exec(query, QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "name TEXT NOT NULL, mode INTEGER NOT NULL, UNIQUE (mode, name))"))
            || !exec(query, QStringLiteral("CREATE TABLE EquationTemplateTable (id INTEGER PRIMARY KEY "
                                           "AUTOINCREMENT, name TEXT NOT NULL, image BLOB NOT NULL, data BLOB NOT "
                                           "NULL, groupId INTEGER NOT NULL, FOREIGN KEY (groupId) REFERENCES "
                                           "EquationTemplateGroup(id) ON DELETE CASCADE)"))
            || !exec(query, QStringLiteral("PRAGMA user_version = 1")))
            return 1;
        // All rows go into one transaction: SQLite then need not sync the file for every insert,
        // and no row is kept unless the commit is reached.
        db.transaction();
        QSqlQuery insertGroup(db);
        insertGroup.prepare(QStringLiteral("INSERT INTO EquationTemplateGroup (id, name, mode) VALUES (?, ?, ?)"));
        QSqlQuery insertTemplate(db);
        insertTemplate.prepare(QStringLiteral(
            "INSERT INTO EquationTemplateTable (name, image, data, groupId) VALUES (?, ?, ?, ?)"));
        // Advances only for templates marked "both", in the same group and template order in which
        // the compile jobs were listed. A change to either loop's order or filter must be made in
        // both, or templates get each other's PDFs.
        int compiledIndex = 0;
        // The first pass writes the LaTeX groups, the second the engine groups. Both loops test
        // exitCode because a break below leaves only the template loop.
        for (int pass = 0; pass < 2 && exitCode == 0; ++pass) {
            const bool enginePass = pass == 1;
            for (int g = 0; g < groups.size() && exitCode == 0; ++g) {
                // For the first group this gives 1 and then 5, for the fourth 4 and then 8. A
                // group is written in the engine pass even when none of its templates is marked
                // "both".
                const qint64 groupId = g + 1 + (enginePass ? 4 : 0);
                insertGroup.addBindValue(groupId);
                insertGroup.addBindValue(groups.at(g).name);
                // The two passes store different modes, so the same group name can be used twice
                // under UNIQUE (mode, name).
                insertGroup.addBindValue(enginePass ? 2 : 0);
                if (!insertGroup.exec())
                    return fail(insertGroup.lastError().text());
                for (const SeedTemplate &t : groups.at(g).templates) {
                    QByteArray image, data;
                    if (!enginePass) {
                        image = latexThumbnail(*engine, t.latex, &error);
                        data = latexRecord(t.latex);
                        if (image.isEmpty()) {
                            exitCode = fail(QStringLiteral("%1: %2").arg(t.name, error));
                            break;
                        }
                    } else {
                        // Skipped before the index moves, since a template for LaTeX only has no
                        // compile result.
                        if (!t.engineToo)
                            continue;
                        const EngineSeedResult &result = compiled.at(compiledIndex++);
                        if (!result.ok) {
                            exitCode = fail(result.error);
                            break;
                        }
                        image = rasterizeFirstPage(result.pdf);
                        data = engineRecord(preamble, t.latex, result);
                        // An empty array means that the PDF could not be loaded or drawn. The
                        // image column is NOT NULL, so the run stops here with the template's
                        // name.
                        if (image.isEmpty()) {
                            exitCode = fail(QStringLiteral("%1: the PDF does not render").arg(t.name));
                            break;
                        }
                    }
                    // Values are bound by position and must follow the column order of the INSERT.
                    // After each exec the binding starts again at the first placeholder, so the
                    // query serves for every row.
                    insertTemplate.addBindValue(t.name);
                    insertTemplate.addBindValue(image);
                    insertTemplate.addBindValue(data);
                    insertTemplate.addBindValue(groupId);
                    if (!insertTemplate.exec())
                        return fail(insertTemplate.lastError().text());
                }
            }
        }
        // SQLite refuses VACUUM inside a transaction, so it comes after the commit. Its result
        // does not change the exit code.
        if (exitCode == 0) {
            db.commit();
            exec(query, QStringLiteral("VACUUM"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    // After a failed template the file holds tables without their rows, so it is deleted and not
    // left looking like a finished database.
    if (exitCode != 0)
        QFile::remove(output);
    return exitCode;
}
