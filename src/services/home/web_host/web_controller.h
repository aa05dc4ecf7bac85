// The in-app web page's one long-lived controller: the address, title and load
// progress of the page on show, the handle of the embedded view, and which
// navigations the view may follow. The web host wires the view's events here.
#pragma once

#include "core/controller/dialogs.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "platform/webview/web_nav_policy.h"

#include <QObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class EmbeddedWebView;

struct WebControllerPorts {
    OneShotTimerFactory timers;  // default: Qt timers
    // Whether the system opens links of a scheme (default: xdg-mime, run off
    // the UI thread: a navigation never waits for it).
    std::function<QCoro::Task<bool>(QString scheme)> systemOpens;
    // Asks the user before a link leaves the app for the system's handler of
    // scheme (start-up asks externalLinkQuestion); true when agreed (default: refused).
    std::function<QCoro::Task<bool>(QString scheme, QUrl url)> confirmExternal;
    // Hands a link to the system (default: QDesktopServices).
    std::function<void(const QUrl& url)> openExternal;
    // The developer log (default: qDebug).
    std::function<void(const QString& line)> log;
};

class WebController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kProgressDoneMs = 2000;
    // Schemes whose links are being looked up or asked about at once; a page
    // that sends more has its further links dropped.
    static constexpr int kMaxPendingSchemes = 4;

    explicit WebController(WebControllerPorts ports = {}, QObject* parent = nullptr);
    ~WebController() override;

    // The trimmed text when it is an http(s) address with a host, else "".
    static QString safeInitialUrl(const QString& text);
    // What the user is asked before a link of scheme leaves for the system.
    static ConfirmDialogArgs externalLinkQuestion(const QString& scheme);

    Rx<QString>& title() { return m_title; }
    const Rx<QString>& url() const { return m_url; }
    const Rx<double>& progress() const { return m_progress; }
    bool lockTitle() const { return m_lockTitle; }
    Rx<bool>& sheetOpen() { return m_sheetOpen; }
    EmbeddedWebView* webView() const { return m_view; }

    // The page's more-sheet action, run by the capsule's "more", and the page that set it.
    std::function<void()> onMore;
    const void* onMoreOwner = nullptr;

    // args: "value" the address, "title", "locktitle" (only the boolean true locks).
    void load(const QVariantMap& args);
    void reset();
    void reload();
    void pauseWeb();
    void resumeWeb();

    // The view's events.
    void onWebViewCreated(EmbeddedWebView* view);
    // The view is about to be destroyed.
    void onWebViewGone(EmbeddedWebView* view);
    void onLoadStart(const QUrl& url);
    void onProgressChanged(int percent);
    void onLoadStop(const QUrl& url);
    void onTitleChanged(const QString& title);
    void onReceivedError(const QUrl& url, const QString& kind, const QString& description);
    // True: the view follows the navigation. A main-frame link for another
    // application is held back at once; once the system's handler is known
    // (off the UI thread) the user is asked, one dialog at a time, and a link
    // of a scheme already waiting or asked about is dropped.
    bool shouldOverrideUrlLoading(const QUrl& url, bool mainFrame);

private:
    void stopProgress();
    void finishProgress();
    void offerToSystem(const QString& scheme, const QUrl& url);
    QCoro::Task<> lookUpAndOffer(QString scheme, QUrl url);
    void askNext();
    QCoro::Task<> confirmAndOpen(QString scheme, QUrl url);
    void dropLinks();

    WebControllerPorts m_ports;
    Rx<QString> m_title;
    Rx<QString> m_url;
    Rx<double> m_progress{0.0};
    Rx<bool> m_sheetOpen{false};
    bool m_lockTitle = false;
    EmbeddedWebView* m_view = nullptr;
    std::unique_ptr<OneShotTimer> m_progressTimer;
    // Links for other applications: the schemes in hand (looked up, waiting or
    // asked about), the links waiting for the dialog, and whether it is open.
    QSet<QString> m_linkSchemes;
    QList<QPair<QString, QUrl>> m_waitingLinks;
    bool m_asking = false;
    int m_linkGeneration = 0;  // a new page drops the links of the last one
};

}  // namespace zk
