// What happens to an error that nobody handles: an exception escaping an event
// handler, an error of a task that nobody awaits, a critical message of the
// toolkit. They all take one path, so each is printed once, with what may be a
// secret masked, and the user sees the generic error instead of a silent stop.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <utility>

namespace zk {

class UncaughtError {
public:
    // The text shown to the user for any uncaught error.
    static QString userText() { return QStringLiteral("An unexpected error occurred. Please try again."); }

    // Prints "未捕获异常: " with where it was caught and the error (scrubbed),
    // then shows userText() as a snackbar unless the application is going down.
    // Never throws.
    static void report(const std::exception_ptr& error, const QString& where = {}) noexcept;

    // Runs deliver and hands back its answer; an exception it lets escape is
    // reported and fallback is answered instead.
    template <typename Fn, typename R>
    static R guard(Fn&& deliver, R fallback, const QString& where = {}) noexcept {
        try {
            return std::forward<Fn>(deliver)();
        } catch (...) {
            report(std::current_exception(), where);
        }
        return fallback;
    }

    // The error's type and message with what may be secret masked.
    static QString describe(const std::exception_ptr& error);
    // Masks e-mail addresses, runs of seven or more digits and token-like runs
    // (sixteen or more letters, digits and "+/_-", with any base64 padding,
    // holding both a letter and a digit).
    static QString scrub(const QString& text);

    // Where uncaught errors are also recorded (the local error log), with
    // where they were caught; none by default. Never called while going down.
    using Recorder = std::function<void(const std::exception_ptr& error, const QString& where)>;
    static void setRecorder(Recorder recorder);

    // Installs the toolkit's error hook: every message is passed on to the
    // handler that was installed before (Qt's own printing when none was), and
    // critical and fatal ones are scrubbed first; the text shaper's notes of
    // fonts without OpenType tables for a script are dropped. Installing twice
    // keeps one hook.
    static void installToolkitHook();

    // What the hook prints after a toolkit message (on the UI thread) that
    // says two parts claim the same key ("same" and a key type, one after the
    // other): "外壳撞 key：" and the outlet clash when there is one; or that
    // something was used after being disposed: "最近关掉的控制器：" and the
    // recent closes when there are any, then "当前路由：" and the route. The
    // composition root installs them; each may be empty.
    struct ToolkitContext {
        std::function<QString()> outletClash;
        std::function<QString()> recentCloses;
        std::function<QString()> currentRoute;
    };
    static void setToolkitContext(ToolkitContext context);
    // The lines the hook adds after message; empty when it adds none.
    static QStringList toolkitContextLines(const QString& message);
};

namespace uncaught_error_detail {
template <typename T>
QCoro::Task<> reporting(QCoro::Task<T> task, QString where) {
    try {
        co_await task;
    } catch (...) {
        UncaughtError::report(std::current_exception(), where);
    }
}
}  // namespace uncaught_error_detail

// Lets a task run on with nobody awaiting it; an error it lets escape is
// reported instead of being dropped with the task.
template <typename T>
void runDetached(QCoro::Task<T> task, const QString& where = {}) {
    // The wrapper's own task may go at once: a started coroutine runs to its end.
    uncaught_error_detail::reporting(std::move(task), where);
}

}  // namespace zk
