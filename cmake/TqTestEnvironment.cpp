// Linked into every test program: the environment its tests expect, set
// before main runs. (CTest cannot carry several variables through GoogleTest
// discovery, so the test program sets them itself.)
#include "TqTestPaths.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_ASAN 1
#endif
#endif

#ifdef TQ_ASAN
#include <dlfcn.h>
#endif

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
#ifdef TQ_ASAN
        // Mesa's software driver keeps a few blocks for good and is unloaded
        // when its last GL context goes; its leaks are then reported without
        // the library's name and no suppression can match them. Held loaded,
        // they carry the name the suppression file gives.
        static const char *const drivers[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                              "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                              "/usr/lib/dri/swrast_dri.so"};
        for (const char *driver : drivers) {
            if (::dlopen(driver, RTLD_LAZY | RTLD_NODELETE))
                break;
        }
#endif
    }
};

const TestEnvironment testEnvironment;

} // namespace
