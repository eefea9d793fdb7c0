// Linked into every test program: the environment its tests expect, set
// before main runs. (CTest cannot carry several variables through GoogleTest
// discovery, so the test program sets them itself.)
#include "TqTestPaths.h"

#include <cstdlib>

namespace {

struct TestEnvironment
{
    TestEnvironment()
    {
        ::setenv("TQ_SOURCE_DIR", TQ_SOURCE_DIR, 0);
        ::setenv("TQ_BINARY_DIR", TQ_BINARY_DIR, 0);
#ifdef TQ_QT_OFFSCREEN
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    }
};

const TestEnvironment testEnvironment;

} // namespace
