#pragma once
// For tests that need a real TeX compile. Where no sandbox can be made (no
// user namespaces, as in some containers) every compile is refused: such a
// test checks the refusal instead and is skipped.
#include "tools/wexel/core/TexJobRunner.h"

#include <gtest/gtest.h>

#define TQ_REQUIRE_TEX_SANDBOX()                                                                   \
    do {                                                                                           \
        if (const QString refusal_ = texjob::sandboxRefusal(); !refusal_.isEmpty()) {              \
            texjob::Job job_;                                                                      \
            job_.document = "\\documentclass{article}\\begin{document}x\\end{document}";           \
            const texjob::Result result_ = texjob::runTexJob(job_);                                \
            EXPECT_EQ(result_.outcome, texjob::Outcome::Failed);                                   \
            EXPECT_EQ(result_.message, refusal_);                                                  \
            GTEST_SKIP() << refusal_.toStdString();                                                \
        }                                                                                          \
    } while (0)
