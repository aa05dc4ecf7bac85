/*
 * Keeps the address, title and progress in step with the view's events and decides which
 * navigations the view follows. A link meant for another application passes through offerToSystem,
 * lookUpAndOffer, the waiting list, askNext and confirmAndOpen, and its scheme stays in
 * m_linkSchemes until it is answered or dropped. The two coroutines suspend on the way, so each
 * takes the link generation first and compares it afterwards: dropLinks raises it, which makes
 * answers for an earlier page stale.
 */
#include "services/home/web_host/web_controller.h"

#include "core/diag/app_diag.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/oauth/external_launchers.h"
#include "platform/webview/web_view_port.h"

#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace web_controller_detail {

// xdg-mime may take seconds: it runs on a worker, never on the UI thread.
QCoro::Task<bool> lookUpOffThread(QString scheme) {
    std::function<bool()> ask = [scheme] { return systemOpensScheme(scheme); };
    QFuture<bool> looking = QtConcurrent::run(std::move(ask));
    co_return co_await looking;
}

// Fills each empty port, so the methods call them without a null check. The default confirmation
// answers no, so nothing goes to the system until a real question is wired in.
WebControllerPorts withDefaults(WebControllerPorts p) {
    if (!p.timers) p.timers = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
    if (!p.systemOpens) p.systemOpens = &lookUpOffThread;
    if (!p.confirmExternal) p.confirmExternal = [](QString, QUrl) -> QCoro::Task<bool> { co_return false; };
    if (!p.openExternal) p.openExternal = [](const QUrl& url) { launchExternal(url); };
    if (!p.log) p.log = [](const QString& line) { qDebug().noquote() << line; };
    return p;
}

}  // namespace web_controller_detail

WebController::WebController(WebControllerPorts ports, QObject* parent)
    : QObject(parent), m_ports(web_controller_detail::withDefaults(std::move(ports))) {}

WebController::~WebController() { m_progressTimer.reset(); }

ConfirmDialogArgs WebController::externalLinkQuestion(const QString& scheme) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("web_open_app_title"));
    args.content = zk::tr(QStringLiteral("web_open_app_body"), {{QStringLiteral("scheme"), scheme}});
    return args;
}

// Returns the trimmed text itself, not a form rewritten by QUrl. Strict parsing rejects malformed
// text rather than repairing it, and the scheme is compared in lower case.
QString WebController::safeInitialUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    return trimmed;
}

void WebController::load(const QVariantMap& args) {
    dropLinks();
    m_url.set(safeInitialUrl(args.value(QStringLiteral("value")).toString()));
    m_title.set(args.value(QStringLiteral("title")).toString());
    const QVariant lock = args.value(QStringLiteral("locktitle"));
    // toBool would also turn the string "true" or the number 1 into true, so the type is checked
    // first.
    m_lockTitle = lock.typeId() == QMetaType::Bool && lock.toBool();
    m_progress.set(0.0);
}

// Only forgets the view; it does not destroy it.
void WebController::reset() {
    dropLinks();
    m_progressTimer.reset();
    m_view = nullptr;
    m_url.set(QString());
    m_title.set(QString());
    m_lockTitle = false;
}

void WebController::reload() {
    if (m_view) m_view->reload();
}

void WebController::pauseWeb() {
    if (m_view) m_view->setPaused(true);
}

void WebController::resumeWeb() {
    if (m_view) m_view->setPaused(false);
}

void WebController::onWebViewCreated(EmbeddedWebView* view) { m_view = view; }

void WebController::onWebViewGone(EmbeddedWebView* view) {
    // A newer view may have registered before the old one reports its end, so only the matching
    // pointer is cleared.
    if (m_view == view) m_view = nullptr;
}

void WebController::onLoadStart(const QUrl& url) {
    if (url.isEmpty()) return;
    m_progress.set(0.0);
    m_url.set(url.toString());
}

void WebController::onProgressChanged(int percent) { m_progress.set(percent / 100.0); }

// The bar does not fill at once: stopProgress starts a timer and progress becomes 1.0 when it
// fires, kProgressDoneMs later. An empty address leaves the last one on show.
void WebController::onLoadStop(const QUrl& url) {
    stopProgress();
    if (!url.isEmpty()) m_url.set(url.toString());
}

void WebController::onTitleChanged(const QString& title) {
    if (m_lockTitle || title.isEmpty()) return;
    m_title.set(title);
}

void WebController::onReceivedError(const QUrl& url, const QString& kind, const QString& description) {
    // Addresses carry tokens.
    m_ports.log(AppDiag::scrub(QStringLiteral("web[error] ") + url.toString() + QStringLiteral(" -> ") + kind +
                               QLatin1Char(' ') + description));
}

bool WebController::shouldOverrideUrlLoading(const QUrl& url, bool mainFrame) {
    if (url.isEmpty()) return true;
    const QString scheme = url.scheme().toLower();
    // Whether the system has a handler is learnt later: the link is held back as one it may take.
    switch (webNavigation(scheme, mainFrame, webNavAsksSystem(scheme, mainFrame))) {
    case WebNav::allow: return true;
    case WebNav::cancel: return false;
    case WebNav::handToSystem:
        offerToSystem(scheme, url);
        return false;
    }
    return false;
}

void WebController::offerToSystem(const QString& scheme, const QUrl& url) {
    // One link per scheme at a time, and few schemes: a page cannot pile up lookups or dialogs.
    if (m_linkSchemes.contains(scheme) || m_linkSchemes.size() >= kMaxPendingSchemes) {
        m_ports.log(QStringLiteral("web: a link for ") + scheme + QStringLiteral(" dropped while another waits"));
        return;
    }
    m_linkSchemes.insert(scheme);
    runDetached(lookUpAndOffer(scheme, url), QStringLiteral("web: external link"));
}

QCoro::Task<> WebController::lookUpAndOffer(QString scheme, QUrl url) {
    // The controller may be destroyed while the lookup is suspended, so self is tested before
    // members are touched again.
    QPointer<WebController> self(this);
    const int generation = m_linkGeneration;
    bool handles = false;
    try {
        auto looking = m_ports.systemOpens(scheme);
        handles = co_await looking;
    } catch (const std::exception& e) {
        if (self) m_ports.log(QStringLiteral("web: no answer for ") + scheme + QStringLiteral(" links: ") + QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    // The scheme is not removed here: the set was cleared, and the same name in it now would
    // belong to a link of the new page.
    if (generation != m_linkGeneration) co_return;  // dropLinks forgot it
    if (!handles) {
        m_linkSchemes.remove(scheme);
        m_ports.log(QStringLiteral("web: nothing here opens ") + scheme + QStringLiteral(" links"));
        co_return;
    }
    // The scheme stays in the set while its link waits, so the list holds at most one link per
    // scheme.
    m_waitingLinks.append({scheme, url});
    askNext();
}

// Runs when a link arrives and after each answer; m_asking keeps it to one dialog. The flag is
// raised before the coroutine starts, since that may finish without suspending and clear it again.
void WebController::askNext() {
    if (m_asking || m_waitingLinks.isEmpty()) return;
    const auto [scheme, url] = m_waitingLinks.takeFirst();
    m_asking = true;
    runDetached(confirmAndOpen(scheme, url), QStringLiteral("web: external link"));
}

QCoro::Task<> WebController::confirmAndOpen(QString scheme, QUrl url) {
    QPointer<WebController> self(this);
    const int generation = m_linkGeneration;
    bool agreed = false;
    try {
        auto asking = m_ports.confirmExternal(scheme, url);
        agreed = co_await asking;
    } catch (...) {
        // The queue moves on before the error is passed up; otherwise m_asking would stay true and
        // no later link would be asked about.
        if (self) {
            m_asking = false;
            if (generation == m_linkGeneration) m_linkSchemes.remove(scheme);
            askNext();
        }
        throw;
    }
    if (!self) co_return;
    // Cleared whatever the generation, because the dialog has closed even if its page was
    // replaced. The scheme is freed only for the current generation.
    m_asking = false;
    if (generation == m_linkGeneration) m_linkSchemes.remove(scheme);
    // The user agreed to this link: it opens even when its page has gone meanwhile.
    if (agreed) m_ports.openExternal(url);
    askNext();
}

// m_asking is left alone: an open dialog outlives its page, and links of the next page wait until
// it is answered.
void WebController::dropLinks() {
    ++m_linkGeneration;
    m_linkSchemes.clear();
    m_waitingLinks.clear();
}

void WebController::stopProgress() {
    // A second stop within the delay restarts the wait, so at most one timer is pending.
    m_progressTimer.reset();
    m_progressTimer = m_ports.timers(kProgressDoneMs, [this] { finishProgress(); });
}

void WebController::finishProgress() {
    // A timer handle may be dropped from inside its own callback.
    m_progressTimer.reset();
    m_progress.set(1.0);
}

}  // namespace zk
