/*
 * Sorts navigations by scheme and frame, and asks the desktop about schemes the view does not
 * show. webNavAsksSystem tells whether the answer of systemOpensScheme matters, which spares a
 * blocking process run for ordinary pages; webNavigation then takes that answer and decides.
 */
#include "platform/webview/web_nav_policy.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zk {

namespace web_nav_policy_detail {

// Never followed in any frame: local files, other apps' intents, the engine's own pages.
bool blocked(const QString& s) {
    return s == QLatin1String("file") || s == QLatin1String("content") || s == QLatin1String("chrome") ||
           s == QLatin1String("chrome-extension") || s == QLatin1String("devtools") || s == QLatin1String("intent");
}

// What the view shows itself.
bool ownScheme(const QString& s) {
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("data") ||
           s == QLatin1String("javascript") || s == QLatin1String("about");
}

}  // namespace web_nav_policy_detail

bool webNavAsksSystem(const QString& scheme, bool mainFrame) {
    namespace d = web_nav_policy_detail;
    const QString s = scheme.toLower();
    return mainFrame && !s.isEmpty() && !d::blocked(s) && !d::ownScheme(s);
}

WebNav webNavigation(const QString& scheme, bool mainFrame, bool systemHandles) {
    namespace d = web_nav_policy_detail;
    const QString s = scheme.toLower();
    if (s.isEmpty()) return WebNav::allow;
    if (d::blocked(s)) return WebNav::cancel;
    // The frame is tested again, so systemHandles has no effect in a subframe: "mailto" with a
    // handler gives handToSystem in the main frame but allow in a subframe.
    if (webNavAsksSystem(s, mainFrame) && systemHandles) return WebNav::handToSystem;
    return WebNav::allow;
}

bool systemOpensScheme(const QString& scheme, int timeoutMs) {
    // Anchored to the whole string: one letter and up to 63 more characters, 64 at most.
    static const QRegularExpression kScheme(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9+.-]{0,63}")));
    const QString s = scheme.toLower();
    if (!kScheme.match(s).hasMatch()) return false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + s});
    // Blocks the calling thread, and is also false when the tool fails to start. Ending the
    // process may add 1000 ms, so the default limit can take about 4000 ms.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // Empty output means no handler, even with exit code 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           !p.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace zk
