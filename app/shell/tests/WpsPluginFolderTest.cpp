/*
 * Checks which folder findWpsPluginFolder picks as candidates appear one by one in a temporary
 * tree around a bin folder.
 */
#include "TqTestPaths.h"
#include "app/shell/ApplicationMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WpsPluginFolder, FirstExistingCandidateBesideTheExecutableElseTheSourceCopy)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString sourceCopy = QDir::cleanPath(QStringLiteral(TQ_SOURCE_DIR "/resources/TarvequilloPluginForWPS"));

    // No candidate folder exists beside bin yet, so the lookup falls back to the source tree.
    EXPECT_EQ(findWpsPluginFolder(bin), sourceCopy);

    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/resource/TarvequilloPluginForWPS")));
    EXPECT_EQ(findWpsPluginFolder(bin), bin + QStringLiteral("/resource/TarvequilloPluginForWPS"));

    // Both candidates exist from here on, and the one under Resources must win over bin/resource.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Resources/TarvequilloPluginForWPS"))));
    const QString bundled = findWpsPluginFolder(bin);
    EXPECT_EQ(bundled, bin + QStringLiteral("/../Resources/TarvequilloPluginForWPS"));
    EXPECT_TRUE(QFileInfo(bundled).isDir());
}

} // namespace
