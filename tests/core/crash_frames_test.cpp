// The test main's crash handler: a test process that dies on a signal writes
// its frames to standard error, then still dies of that signal (so CTest
// reports the crash and a core file can be written).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

namespace zk::crash_frames_test {

// Under AddressSanitizer its own handler reports the crash instead.
#if !defined(__SANITIZE_ADDRESS__)
[[noreturn]] void dieOf(int sig) {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);  // a death on purpose leaves no core file
    if (sig == SIGABRT) std::abort();
    std::raise(sig);
    std::_Exit(0);  // not reached: the handler ends the process with the signal
}

TEST(CrashFramesTest, ASignalThatEndsTheProcessWritesItsFramesFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, its handler installed by the test main
    const struct {
        int sig;
        const char* said;
    } cases[] = {{SIGABRT, "got SIGABRT"}, {SIGSEGV, "got SIGSEGV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The frames as backtrace_symbols_fd writes them: "binary(symbol+offset) [address]".
        EXPECT_EXIT(dieOf(c.sig), ::testing::KilledBySignal(c.sig),
                    std::string(c.said) + "; its frames.*\\(.*\\+0x[0-9a-f]+\\) *\\[0x[0-9a-f]+\\]");
    }
}
#endif

}  // namespace zk::crash_frames_test
