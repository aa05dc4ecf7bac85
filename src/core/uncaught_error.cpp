#include "core/uncaught_error.h"

#include "core/owner_gone.h"
#include "core/result.h"
#include "core/registry.h"
#include "core/snackbar_util.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace zk {

namespace uncaught_error_detail {

QString demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString out = QString::fromUtf8(status == 0 && name ? name : type.name());
    std::free(name);
    return out;
}

// The handler that was there before the hook; Qt's message handler is process-wide.
std::atomic<QtMessageHandler>& previousHandler() {
    static std::atomic<QtMessageHandler> previous{nullptr};
    return previous;
}

bool ownerGone(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const OwnerGone&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct RecorderSlot {
    UncaughtError::Recorder recorder;
    UncaughtError::ToolkitContext toolkit;
};
// Harfbuzz's note, one line per script and font, that a font has no OpenType
// tables for a script: Qt shapes the text all the same (or falls back to a font
// that has the script). A page listing languages in their own scripts printed
// hundreds, and they buried the test peer's codes in the terminal. It has no
// category of its own that a logging rule could turn off.
bool shapingNote(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.trimmed().startsWith(QLatin1String("OpenType support missing for"));
}

void toolkitHook(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QtMessageHandler previous = previousHandler().load();
    if (!previous) return;
    if (shapingNote(type, message)) return;
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        previous(type, context, UncaughtError::scrub(message));
    } else {
        previous(type, context, message);
    }
    // The context lives on the UI thread; messages of other threads go as they are.
    const QCoreApplication* app = QCoreApplication::instance();
    if (type == QtFatalMsg || !app || QThread::currentThread() != app->thread()) return;
    for (const QString& line : UncaughtError::toolkitContextLines(message)) previous(QtDebugMsg, context, line);
}

}  // namespace uncaught_error_detail

void UncaughtError::setToolkitContext(ToolkitContext context) {
    findOrPut<uncaught_error_detail::RecorderSlot>().toolkit = std::move(context);
}

QStringList UncaughtError::toolkitContextLines(const QString& message) {
    static const QRegularExpression sameKey(QStringLiteral(R"(\bsame\s+\w*Key\b)"), QRegularExpression::CaseInsensitiveOption);
    const bool clash = message.contains(QLatin1String("same"), Qt::CaseInsensitive) && message.contains(sameKey);
    const bool disposed = message.contains(QLatin1String("used after being disposed"));
    if (!clash && !disposed) return {};
    const auto* slot = Registry::instance().tryFind<uncaught_error_detail::RecorderSlot>();
    if (!slot) return {};
    const ToolkitContext& c = slot->toolkit;
    QStringList out;
    try {
        if (clash && c.outletClash) {
            if (const QString report = c.outletClash(); !report.isEmpty())
                out << QStringLiteral("外壳撞 key：\n") + report;
        }
        if (disposed) {
            if (const QString closes = c.recentCloses ? c.recentCloses() : QString(); !closes.isEmpty())
                out << QStringLiteral("最近关掉的控制器：\n") + closes;
            out << QStringLiteral("当前路由：") + (c.currentRoute ? c.currentRoute() : QString());
        }
    } catch (...) {
        // The hook never becomes an error of its own.
    }
    return out;
}

void UncaughtError::setRecorder(Recorder recorder) {
    findOrPut<uncaught_error_detail::RecorderSlot>().recorder = std::move(recorder);
}

QString UncaughtError::describe(const std::exception_ptr& error) {
    if (!error) return QStringLiteral("no error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return uncaught_error_detail::demangled(typeid(e)) + QStringLiteral(": ") + scrub(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("an error that is not a std::exception");
    }
}

QString UncaughtError::scrub(const QString& text) {
    static const QRegularExpression email(QStringLiteral(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)"));
    static const QRegularExpression token(QStringLiteral(R"([A-Za-z0-9+/_-]{16,}={0,2})"));
    static const QRegularExpression digits(QStringLiteral(R"(\d{7,})"));
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    QString out = text;
    out.replace(email, QStringLiteral("[email]"));
    // Words of one kind ("QNetworkAccessManager") stay; mixed runs look like keys and tokens.
    QString masked;
    qsizetype from = 0;
    for (auto it = token.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const QString run = m.captured();
        if (!run.contains(letter) || !run.contains(digit)) continue;
        masked += QStringView(out).mid(from, m.capturedStart() - from);
        masked += QStringLiteral("[secret]");
        from = m.capturedEnd();
    }
    masked += QStringView(out).mid(from);
    masked.replace(digits, QStringLiteral("[number]"));
    return masked;
}

void UncaughtError::report(const std::exception_ptr& error, const QString& where) noexcept {
    try {
        if (uncaught_error_detail::ownerGone(error)) return;
        const QString text = describe(error);
        qCritical().noquote() << QStringLiteral("未捕获异常: ") + (where.isEmpty() ? text : where + QStringLiteral(": ") + text);
        // Nothing is shown while the application goes down: there is no window to show it in.
        if (QCoreApplication::closingDown() || !QCoreApplication::instance()) return;
        if (auto* slot = Registry::instance().tryFind<uncaught_error_detail::RecorderSlot>(); slot && slot->recorder) {
            try {
                slot->recorder(error, where);
            } catch (...) {
                qCritical().noquote() << QStringLiteral("未捕获异常没记下来");
            }
        }
        try {
            SnackbarUtil::show(Result::fromError(userText()));
        } catch (const std::exception& e) {
            qCritical().noquote() << QStringLiteral("未捕获异常的提示没弹出来: ") + scrub(QString::fromUtf8(e.what()));
        }
    } catch (...) {
        // Reporting must never become a second uncaught error.
    }
}

void UncaughtError::installToolkitHook() {
    // Qt answers its own printing when nothing was installed before.
    const QtMessageHandler before = qInstallMessageHandler(&uncaught_error_detail::toolkitHook);
    if (before != &uncaught_error_detail::toolkitHook) uncaught_error_detail::previousHandler().store(before);
}

}  // namespace zk
