#include "ui/CjkFontFallback.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

// Chinese interface text falls back to a sans CJK face, never to a Kai face
// the system may sort first.
TEST(CjkFontFallback, ChineseTextTakesASansFace)
{
    const QStringList sans = installedSansCjkFamilies();
    if (sans.isEmpty())
        GTEST_SKIP() << "no sans CJK face installed";
    const QFont before = QGuiApplication::font();
    preferSansCjkFallback();
    const QStringList families = QGuiApplication::font().families();
    EXPECT_EQ(families.mid(families.size() - sans.size()), sans);

    QTextLayout layout(QStringLiteral("公式编辑器颜色"), QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun &run : runs)
        EXPECT_TRUE(sans.contains(run.rawFont().familyName())) << run.rawFont().familyName().toStdString();
    QGuiApplication::setFont(before);
}
