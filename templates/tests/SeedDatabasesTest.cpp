/*
 * Checks the two seed databases built into the program, one English and one Chinese, down to the
 * single entry. Each resource is copied to a temporary file and read with plain SQL, then compared
 * with a row of kSeeds for its groups, modes and entry counts. Every stored record is parsed and
 * its LaTeX rendered by one shared engine. Records in the engine groups must also carry a one-page
 * PDF and a preamble with the document class of their language.
 */
#include "TqTestPaths.h"
#include "TemplateTestSupport.h"

#include "proto/EquationTemplateData.h"

#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// What one seed file must hold. The four group names occur twice in a file, first for the LaTeX
// groups and then for the engine groups, and each count list runs parallel to the names.
struct Expected
{
    const char *resource;
    const char *preambleClass;
    QStringList groups;
    QList<int> latexCounts;
    QList<int> engineCounts;
};

// The English file has the same counts on both sides, 88 and 88. The Chinese one has 92 LaTeX
// entries but 86 engine entries, which is why the counts are two lists.
const Expected kSeeds[] = {
    {":/database/tarvequillo_en.db",
     "{article}",
     {QStringLiteral("Elementary School"), QStringLiteral("Junior High School"), QStringLiteral("High School"),
      QStringLiteral("University")},
     {22, 37, 19, 10},
     {22, 37, 19, 10}},
    {":/database/tarvequillo_zh_cn.db",
     "{ctexart}",
     {QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("大学")},
     {22, 41, 19, 10},
     {20, 39, 17, 10}},
};

// Set up on the first call and kept by the static pointer, so the fonts and LaTeX resources load
// once for all entries.
LaTeXEngine &engine()
{
    static std::shared_ptr<LaTeXEngine> instance = [] {
        auto e = LaTeXEngine::instance();
        const std::string tinos = "/usr/share/fonts/truetype/croscore/Tinos-";
        e->init(std::string(TQ_SOURCE_DIR) + "/build-resources/latex", tinos + "Regular.ttf", tinos + "Bold.ttf",
                tinos + "Italic.ttf", tinos + "BoldItalic.ttf");
        return e;
    }();
    return *instance;
}

// Gives -1 when the data does not load as a PDF. The bytes and the buffer are declared before the
// document because it reads from them and must be destroyed first.
int pdfPageCount(const QByteArray &pdf)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : -1;
}

} // namespace

TEST(SeedDatabases, HoldTheGroupsAndTemplatesOfEachLanguageAndEveryEntryRenders)
{
    templateTestApplication();
    for (const Expected &seed : kSeeds) {
        // Read through a copy: SQLite does not open resources.
        QTemporaryFile copy;
        ASSERT_TRUE(copy.open());
        copy.write(fileBytes(QString::fromLatin1(seed.resource)));
        // Closing flushes the bytes, while the file stays on disk until the object goes, so rawSql
        // can open it by name.
        copy.close();
        ASSERT_EQ(rawSql(copy.fileName(), {QStringLiteral("PRAGMA user_version")}), QVariantList{1}) << seed.resource;
        // Ids 1 to 4 are the LaTeX groups and 5 to 8 the engine groups. For g = 5 the id is 6, the
        // name is groups.at(1) and the mode is 2.
        for (int g = 0; g < 8; ++g) {
            const bool engineGroup = g >= 4;
            // rawSql returns only the first column, so name and mode are joined into one value,
            // such as "University|0".
            const QVariantList row = rawSql(
                copy.fileName(),
                {QStringLiteral("SELECT name || '|' || mode FROM EquationTemplateGroup WHERE id = %1").arg(g + 1)});
            ASSERT_EQ(row, QVariantList{QStringLiteral("%1|%2").arg(seed.groups.at(g % 4)).arg(engineGroup ? 2 : 0)})
                << seed.resource << g;
            const QVariantList ids = rawSql(
                copy.fileName(), {QStringLiteral("SELECT id FROM EquationTemplateTable WHERE groupId = %1").arg(g + 1)});
            EXPECT_EQ(ids.size(), (engineGroup ? seed.engineCounts : seed.latexCounts).at(g % 4)) << seed.resource << g;
            for (const QVariant &id : ids) {
                const QString where = QStringLiteral(" FROM EquationTemplateTable WHERE id = %1").arg(id.toLongLong());
                const QByteArray image = rawSql(copy.fileName(), {QStringLiteral("SELECT image") + where}).value(0).toByteArray();
                const QByteArray data = rawSql(copy.fileName(), {QStringLiteral("SELECT data") + where}).value(0).toByteArray();
                EXPECT_FALSE(QImage::fromData(image, "PNG").isNull()) << seed.resource << id.toLongLong();
                OvexIM::Node::Equation record;
                ASSERT_TRUE(record.ParseFromArray(data.constData(), int(data.size()))) << id.toLongLong();
                EXPECT_EQ(record.version(), engineGroup ? 5 : 3);
                EXPECT_EQ(record.foreground(), 0xFF000000u);
                const QString latex = templateLatex(data);
                auto [render, failed, message] =
                    engine().render({.latex = utf8ToWide(latex.toStdString()), .textSize = 12, .lineSpace = 4});
                EXPECT_TRUE(render && !failed) << qPrintable(latex) << " " << message;
                if (engineGroup) {
                    TarvequilloWexel::Message::TWLEquationInfo info;
                    ASSERT_TRUE(parseEngineEquationInfo(data, &info));
                    EXPECT_EQ(info.templatename(), "Display");
                    EXPECT_EQ(info.enginetype(), TarvequilloWexel::Message::TWLEquationInfo::XeLaTeX);
                    EXPECT_EQ(pdfPageCount(QByteArray::fromStdString(info.content())), 1) << id.toLongLong();
                    // The braces are part of the search text, so a longer class name that merely
                    // contains the word does not match.
                    EXPECT_NE(info.preamble().find(seed.preambleClass),
                              std::string::npos);
                }
            }
        }
    }
}
