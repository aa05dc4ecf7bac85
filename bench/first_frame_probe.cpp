// Preloaded into a Qt program (LD_PRELOAD) by startup_ratio.sh: once the first
// top-level window has drawn and flushed its first frame (or, with
// ZK_PROBE_SKIP_WINDOWS=N, the first after N others), prints the wall time
// since ZK_PROBE_T0_NS (the launch, in ns since the epoch), the process's CPU
// time (user and system) and its page faults, then ends the process. The app and the bare window are measured
// the same way, without a hook of their own.
#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double millisOf(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

class FirstFrameProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        if (window->parent() || !window->isExposed()) return false;
        if (m_skipped.contains(window)) return false;
        if (m_skipped.size() < m_skip) {
            m_skipped.insert(window);
            return false;
        }
        // Deliver the expose now: the window paints and flushes its first frame.
        QCoreApplication::instance()->removeEventFilter(this);
        static_cast<QObject*>(window)->event(event);
        report();
        return true;
    }

private:
    const qsizetype m_skip = qEnvironmentVariableIntValue("ZK_PROBE_SKIP_WINDOWS");
    QSet<QWindow*> m_skipped;

    static void report() {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const char* t0 = std::getenv("ZK_PROBE_T0_NS");
        const double wall = t0 ? (now.tv_sec * 1e9 + now.tv_nsec - std::strtod(t0, nullptr)) / 1e6 : -1;
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const double user = millisOf(usage.ru_utime);
        const double sys = millisOf(usage.ru_stime);
        std::printf("first_frame wall_ms=%.1f cpu_ms=%.1f user_ms=%.1f sys_ms=%.1f faults=%ld\n", wall, user + sys, user,
                    sys, usage.ru_minflt + usage.ru_majflt);
        std::fflush(stdout);
        _exit(0);
    }
};

void install() { QCoreApplication::instance()->installEventFilter(new FirstFrameProbe); }

__attribute__((constructor)) void registerProbe() { qAddPreRoutine(install); }

}  // namespace
