// Test entry: an offscreen Qt application so that widgets, timers and
// coroutines work in every test executable. Every test starts from an empty
// registry and the application's first font, palette and style sheet: a test
// that themes the application leaves it so for the next one otherwise.
#include "core/crypto_runtime.h"
#include "core/registry.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

// A test process that dies on a signal (glibc's "double free or corruption"
// aborts, a wild read segfaults) writes its frames to standard error first,
// then dies of the same signal, so CTest shows where and a core file is still
// written. Only async-signal-safe calls: write, backtrace (libgcc is loaded at
// start, see installCrashFrames) and backtrace_symbols_fd, which does not allocate.
// Under AddressSanitizer its own handler reports more, so this one stays out.
#if !defined(__SANITIZE_ADDRESS__)
void writeText(const char* text) {
    const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(n);
}

void printFramesAndDie(int sig) {
    writeText("\n*** test process got ");
    writeText(sig == SIGABRT ? "SIGABRT" : sig == SIGSEGV ? "SIGSEGV" : sig == SIGBUS ? "SIGBUS"
              : sig == SIGFPE ? "SIGFPE" : "SIGILL");
    writeText("; its frames (addr2line -f -C -e <executable> <+offset> names one without a symbol):\n");
    void* frames[128];
    const int n = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    // The handler was reset on entry (SA_RESETHAND): the same signal now ends the process.
    ::raise(sig);
}

void installCrashFrames() {
    void* warm[1];
    ::backtrace(warm, 1);  // loads libgcc's unwinder now, not inside the handler
    static char altStack[64 * 1024];  // a stack overflow's SIGSEGV needs a stack of its own
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_handler = printFramesAndDie;
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &sa, nullptr);
}
#else
void installCrashFrames() {}
#endif

class FreshRegistry : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        zk::Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (qApp->styleSheet() != m_sheet) qApp->setStyleSheet(m_sheet);
        if (QApplication::font() != m_font) QApplication::setFont(m_font);
        if (QApplication::palette() != m_palette) QApplication::setPalette(m_palette);
    }

private:
    const QString m_sheet = qApp->styleSheet();
    const QFont m_font = QApplication::font();
    const QPalette m_palette = QApplication::palette();
};

}  // namespace

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before any test starts a worker (core/crypto_runtime.h)
    installCrashFrames();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("zemko-tests"));
    QApplication::setApplicationName(QStringLiteral("zemko-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRegistry);
    return RUN_ALL_TESTS();
}
