#include "platform/webview/engine/web_engine_module.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

// Qt's own setter of the context every GL context shares with: exported by Qt
// GUI for modules like this one, declared in no public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace zk {

namespace web_engine_module_detail {

class EngineProfile : public WebProfile {
public:
    // No storage name: cookies, storage and cache stay in memory.
    EngineProfile() : m_profile(new QWebEngineProfile) {
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    ~EngineProfile() override { delete m_profile; }
    QWebEngineProfile* profile() const { return m_profile; }

private:
    QWebEngineProfile* m_profile;
};

QString domainName(QWebEngineLoadingInfo::ErrorDomain d) {
    switch (d) {
    case QWebEngineLoadingInfo::NoErrorDomain: return QStringLiteral("none");
    case QWebEngineLoadingInfo::InternalErrorDomain: return QStringLiteral("internal");
    case QWebEngineLoadingInfo::ConnectionErrorDomain: return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain: return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain: return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain: return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain: return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return QStringLiteral("http status");
    }
    return QStringLiteral("unknown");
}

class EngineView : public EmbeddedWebView {
public:
    EngineView(std::shared_ptr<EngineProfile> profile, WebViewCallbacks cb, QWidget* parent)
        : m_profile(std::move(profile)), m_cb(std::move(cb)), m_view(new QWebEngineView(parent)) {
        m_page = new GuardedWebPage(m_profile->profile(), m_cb.navigation, m_view.data());
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [this](const QWebEngineLoadingInfo& info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                if (m_cb.loadStarted) m_cb.loadStarted(info.url());
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                if (m_cb.loadFinished) m_cb.loadFinished(info.url(), true);
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                if (m_cb.error)
                    m_cb.error(info.url(), domainName(info.errorDomain()) + QLatin1Char(' ') +
                                               QString::number(info.errorCode()),
                               info.errorString());
                if (m_cb.loadFinished) m_cb.loadFinished(info.url(), false);
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                if (m_cb.loadFinished) m_cb.loadFinished(info.url(), false);
                break;
            }
        });
        QObject::connect(m_page, &QWebEnginePage::loadProgress, m_page, [this](int p) {
            if (m_cb.progress) m_cb.progress(p);
        });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, m_page, [this](const QString& t) {
            if (m_cb.titleChanged) m_cb.titleChanged(t);
        });
        // Frozen needs a hidden page: a pause asked while shown waits for the hide.
        QObject::connect(m_page, &QWebEnginePage::visibleChanged, m_page, [this](bool) { applyLifecycle(); });
    }
    ~EngineView() override {
        // The page goes before the profile it was made on.
        delete m_view.data();
    }

    QWidget* widget() override { return m_view.data(); }
    void load(const QUrl& url) override {
        if (m_view) m_view->load(url);
    }
    void reload() override {
        if (m_view) m_view->reload();
    }
    void setPaused(bool paused) override {
        m_wantPaused = paused;
        applyLifecycle();
    }
    bool paused() const override {
        return m_page && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen;
    }
    QImage grab() override { return m_view ? m_view->grab().toImage() : QImage(); }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    QString title() const override { return m_view ? m_view->title() : QString(); }

private:
    void applyLifecycle() {
        if (!m_view || !m_page) return;
        using S = QWebEnginePage::LifecycleState;
        if (m_wantPaused && !m_page->isVisible()) {
            if (m_page->lifecycleState() != S::Frozen) m_page->setLifecycleState(S::Frozen);
        } else if (!m_wantPaused && m_page->lifecycleState() != S::Active) {
            m_page->setLifecycleState(S::Active);
        }
    }

    std::shared_ptr<EngineProfile> m_profile;
    WebViewCallbacks m_cb;
    QPointer<QWebEngineView> m_view;
    QPointer<GuardedWebPage> m_page;
    bool m_wantPaused = false;
};

}  // namespace web_engine_module_detail

GuardedWebPage::GuardedWebPage(QWebEngineProfile* profile, std::function<bool(const QUrl&, bool)> decide,
                               QObject* parent)
    : QWebEnginePage(profile, parent), m_decide(std::move(decide)) {}

bool GuardedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (m_decide && !m_decide(url, isMainFrame)) return false;
    // The engine hands an accepted link of a scheme it does not show itself
    // to the desktop without asking anyone: such links leave the app only
    // through the app's own confirmation.
    const QString s = url.scheme().toLower();
    const bool shownHere = s.isEmpty() || s == QLatin1String("http") || s == QLatin1String("https") ||
                           s == QLatin1String("data") || s == QLatin1String("javascript") ||
                           s == QLatin1String("about") || s == QLatin1String("blob");
    if (!shownHere) return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

WebEngineModule::WebEngineModule() {
    // The engine draws through GL contexts shared with the application's. Asking
    // Qt for that share before the application starts would make every start pay
    // for a GL context; the first web page makes the same context here instead,
    // before the engine makes any of its own.
    if (!QOpenGLContext::globalShareContext()) {
        auto* share = new QOpenGLContext(qApp);
        share->create();
        qt_gl_set_global_share_context(share);
    }
}

std::shared_ptr<WebProfile> WebEngineModule::newProfile() {
    return std::make_shared<web_engine_module_detail::EngineProfile>();
}

std::unique_ptr<EmbeddedWebView> WebEngineModule::createView(std::shared_ptr<WebProfile> profile,
                                                             WebViewCallbacks callbacks, QWidget* parent) {
    namespace d = web_engine_module_detail;
    auto engineProfile = std::dynamic_pointer_cast<d::EngineProfile>(profile);
    if (!engineProfile) engineProfile = std::make_shared<d::EngineProfile>();
    return std::make_unique<d::EngineView>(std::move(engineProfile), std::move(callbacks), parent);
}

}  // namespace zk
