#pragma once
// Waits that fail the GoogleTest test. QTest's QTRY_* macros report to QTest
// and return, which a GoogleTest test takes as a pass.
#include <QTest>
#include <gtest/gtest.h>

#define TQ_TRY_VERIFY_WITH_TIMEOUT(expr, ms) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, ms)) << "timed out waiting for: " #expr
#define TQ_TRY_VERIFY(expr) TQ_TRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define TQ_TRY_COMPARE_WITH_TIMEOUT(actual, expected, ms)                        \
    do {                                                                         \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, ms);       \
        ASSERT_EQ(actual, expected) << "timed out waiting for: " #actual;        \
    } while (false)
#define TQ_TRY_COMPARE(actual, expected) TQ_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
