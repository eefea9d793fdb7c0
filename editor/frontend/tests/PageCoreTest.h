#pragma once
// A page core on the default math font, in a test program's one application.
// Included after the editor headers: Qt's keyword macros would rename their members.
#include "ui/fonts/MathFontCatalog.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

// Named after the test program, as each program's own application was.
inline void ensureTestApplication()
{
    static int argc = 1;
    static char *argv[] = {program_invocation_name, nullptr};
    static auto *application = new QApplication(argc, argv);
    (void)application;
}

class PageCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTestApplication();
        const std::string font = defaultMathFontPath();
        ASSERT_FALSE(font.empty());
        core.setMathFont(font);
        scene = core.typesetScene();
        ASSERT_TRUE(scene && scene->cursor());
    }
    VisualEquationEditorCore core;
    std::shared_ptr<TypesetScene> scene;
};
