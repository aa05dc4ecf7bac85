#include "platform/oauth/external_launchers.h"
#include "core/diag/app_diag.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrlQuery>

#include <cstdio>
#include <mutex>
#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zk {

namespace external_launchers_detail {
bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A link an opener would take as one of its options ("-x", "--help"): only a
// link without a scheme can start with "-", and such a link (a bare path) is
// nothing to hand to an outside application either. xdg-open knows no "--".
bool launchable(const QUrl& url) {
    return url.isValid() && !url.scheme().isEmpty() && !url.toEncoded().startsWith('-');
}

// While a link is with Qt's desktop services: they print the whole link,
// query and all (a download's bearer link), when they find no browser. Other
// lines wait until the app's standard error is back (see QuietChildStderr).
struct HeldLink {
    struct Line {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString message;
    };
    QtMessageHandler before = nullptr;
    QStringList forms;  // the link as Qt may print it
    bool held = false;
    QList<Line> waiting;
    std::mutex lock;  // other threads log too
};
static HeldLink* heldLink = nullptr;

void holdLinkLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!heldLink) return;
    const std::lock_guard<std::mutex> guard(heldLink->lock);
    for (const QString& form : heldLink->forms) {
        if (form.isEmpty() || !message.contains(form)) continue;
        heldLink->held = true;
        return;
    }
    heldLink->waiting.append({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                              context.line, message});
}

// Children started while it lives (the opener Qt starts for a link) get the
// null device as their standard error, which they keep: an opener's and a
// browser's complaints quote the link, and the app's standard error is its log.
class QuietChildStderr {
public:
    QuietChildStderr() {
#if defined(Q_OS_UNIX)
        std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_on = m_saved >= 0 && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0;
        if (null >= 0) ::close(null);
        if (!m_on && m_saved >= 0) ::close(m_saved);
#endif
    }
    ~QuietChildStderr() {
#if defined(Q_OS_UNIX)
        if (!m_on) return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
#endif
    }
    QuietChildStderr(const QuietChildStderr&) = delete;
    QuietChildStderr& operator=(const QuietChildStderr&) = delete;

private:
    int m_saved = -1;
    bool m_on = false;
};

// The desktop's handler (a scheme's registered handler first, as Qt does),
// with no line that carries the link.
bool openWithDesktop(const QUrl& url) {
    HeldLink held;
    held.forms = {url.toString(), url.toString(QUrl::FullyEncoded), url.query(QUrl::FullyDecoded),
                  url.query(QUrl::FullyEncoded)};
    heldLink = &held;
    held.before = qInstallMessageHandler(&holdLinkLines);
    bool opened = false;
    {
        const QuietChildStderr quiet;
        opened = QDesktopServices::openUrl(url);
    }
    qInstallMessageHandler(held.before);
    QList<HeldLink::Line> waiting;
    {
        const std::lock_guard<std::mutex> guard(held.lock);
        heldLink = nullptr;
        waiting = std::move(held.waiting);
    }
    if (held.before) {
        for (const HeldLink::Line& l : waiting) {
            const QMessageLogContext context(l.file.isEmpty() ? nullptr : l.file.constData(), l.line,
                                             l.function.isEmpty() ? nullptr : l.function.constData(),
                                             l.category.isEmpty() ? nullptr : l.category.constData());
            held.before(l.type, context, l.message);
        }
    }
    if (!opened || held.held) {
        // Only where it would have gone: the rest may be a credential.
        qWarning().noquote() << "external: no desktop opener for a" << url.scheme() << "link to"
                             << AppDiag::scrub(url.host());
    }
    return opened;
}

}  // namespace external_launchers_detail

bool launchExternal(const QUrl& url, const UrlLauncher& launcher) {
    if (!external_launchers_detail::launchable(url)) {
        qWarning().noquote() << "external: refused a link without a scheme";
        return false;
    }
    try {
        return launcher ? launcher(url) : external_launchers_detail::openWithDesktop(url);
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8("external: 打开系统浏览器失败 ") + QString::fromUtf8(e.what());
        return false;
    }
}

bool ExternalBrowserLauncher::allowsExternal(const QString& url) {
    return external_launchers_detail::isWebUrl(QUrl(url, QUrl::StrictMode));
}

QCoro::Task<bool> ExternalBrowserLauncher::openExternalUrl(const QString& url, UrlLauncher launcher) {
    if (!allowsExternal(url)) {
        // A sign-in address carries its state: only the scrubbed form is logged.
        qWarning().noquote() << QString::fromUtf8("external: 拒绝打开非 http(s) 地址 ") + AppDiag::scrub(url);
        co_return false;
    }
    co_return launchExternal(QUrl(url, QUrl::StrictMode), launcher);
}

QCoro::Task<> GoogleAuthenticatorLauncher::downloadGoogleAuthenticator(const QString& downloadLink,
                                                                        UrlLauncher launcher) {
    const QUrl url(downloadLink, QUrl::StrictMode);
    // A server-given link: only web addresses leave the app.
    if (!external_launchers_detail::isWebUrl(url)) throw std::invalid_argument("authenticator download link");
    launchExternal(url, launcher);
    co_return;
}

QCoro::Task<bool> openTel(const QString& number, UrlLauncher launcher) {
    QString kept;
    for (const QChar c : number) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')) kept.append(c);
    }
    if (kept.isEmpty()) co_return false;
    QUrl url;
    url.setScheme(QString::fromLatin1("tel"));
    url.setPath(kept);
    co_return launchExternal(url, launcher);
}

QUrl mapLinkFor(const QString& latitude, const QString& longitude, const QString& label) {
    const QString ll = latitude + QLatin1Char(',') + longitude;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("maps.apple.com"));
    url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ll"), QString::fromLatin1(QUrl::toPercentEncoding(ll, ",")));
    query.addQueryItem(QStringLiteral("q"),
                       QString::fromLatin1(QUrl::toPercentEncoding(label.isEmpty() ? ll : label, ",")));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QCoro::Task<bool> openMapAt(const QString& latitude, const QString& longitude, const QString& label,
                            UrlLauncher launcher) {
    const QUrl url = mapLinkFor(latitude, longitude, label);
    co_return launchExternal(url, launcher);
}

}  // namespace zk
