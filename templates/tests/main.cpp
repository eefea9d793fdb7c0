// Widget tests need one QApplication for the whole run: the one the test
// support makes, with its temporary home (a second application object would
// leak the first one's colour map).
#include "TemplateTestSupport.h"

#include "ui/CjkFontFallback.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test listing at discovery time runs without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    templateTestApplication();
    // The program's own fonts: labels are measured as users see them.
    preferSansCjkFallback();
    return RUN_ALL_TESTS();
}
