// The web host: one embedded web view for the whole app, shown over the "/web"
// page while that page is visible and uncovered, kept alive (hidden) while the
// page is covered or minimised to a bubble, and destroyed when the page closes
// or the session ends. WebHostService holds the state; WebHostRouter opens,
// minimises, restores and closes, navigating as needed. The views' cookies,
// storage and cache live in one off-the-record profile per session.
#pragma once

#include "core/rx.h"
#include "routing/open_web_page.h"

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace zk {

class WebController;
class WebProfile;
class WebViewFactory;

enum class WebMode { none, page, bubble };

struct WebHostDeps {
    WebController* ctrl = nullptr;
    // Raised while something (the unlock screen) covers the page; may be null.
    const Rx<bool>* covering = nullptr;
    // Raised while the route on top is one no bubble floats over; null: never.
    const Rx<bool>* bubbleBarred = nullptr;
    // Takes the bubbles' one slot as the page becomes a bubble: the other
    // bubble (the minimised chat) closes. Null: there is no other.
    std::function<void()> claimBubble;
};

class WebHostService : public QObject {
    Q_OBJECT
public:
    explicit WebHostService(WebHostDeps deps, QObject* parent = nullptr);
    // A host alone: nothing else floats beside its bubble.
    explicit WebHostService(WebController* ctrl, const Rx<bool>* covering = nullptr, QObject* parent = nullptr);

    WebController& ctrl() const { return *m_ctrl; }

    const Rx<WebMode>& mode() const { return m_mode; }
    const Rx<QVariantMap>& args() const { return m_args; }
    const Rx<int>& viewSeq() const { return m_viewSeq; }
    // The last screenshot as an encoded picture; empty when none.
    const Rx<QByteArray>& shot() const { return m_shot; }
    Rx<QRect>& bounds() { return m_bounds; }
    const Rx<bool>& claimed() const { return m_claimed; }
    const Rx<bool>& liveVisible() const { return m_liveVisible; }
    const Rx<bool>& bubbleVisible() const { return m_bubbleVisible; }
    int pageSeq() const { return m_pageSeq; }

    QString url() const;
    // The lower-cased host of url(), "" when none.
    QString host() const;

    // Set by the web page (it pops itself); cleared by it when still its own.
    std::function<void()> closePage;
    const void* closePageOwner = nullptr;

    void open(const QVariantMap& args);
    void minimize(const QByteArray& picture);
    void restore();
    void close();
    void setShot(const QByteArray& picture) { m_shot.set(picture); }
    int claimPage();
    void releasePage(int number);
    // Clears the claim while the page is hidden behind another one.
    void unclaim() { m_claimed.set(false); }

    // The session's profile, made on first use after the last drop; null
    // when factory is null.
    std::shared_ptr<WebProfile> profile(WebViewFactory* factory);
    // A new session starts clean: the next view gets a new profile. Views
    // still open keep theirs until they go.
    void dropProfile() { m_profile.reset(); }
    bool hasProfile() const { return m_profile != nullptr; }

private:
    void recompute();

    WebController* m_ctrl;
    const Rx<bool>* m_covering;
    const Rx<bool>* m_bubbleBarred;
    std::function<void()> m_claimBubble;
    Rx<WebMode> m_mode{WebMode::none};
    Rx<QVariantMap> m_args;
    Rx<int> m_viewSeq{0};
    Rx<QByteArray> m_shot;
    Rx<QRect> m_bounds;
    Rx<bool> m_claimed{false};
    Rx<bool> m_liveVisible{false};
    Rx<bool> m_bubbleVisible{false};
    int m_pageSeq = 0;
    std::shared_ptr<WebProfile> m_profile;
};

struct WebHostRouterPorts {
    // Shows "/web"; start-up opens it on the root router.
    std::function<void()> pushWebPage;
    // Goes back one page, to the home shell when there is none (default: safeBack).
    std::function<void()> back;
};

class WebHostRouter : public QObject, public WebPageHost {
    Q_OBJECT
public:
    explicit WebHostRouter(WebHostService* host, WebHostRouterPorts ports = {}, QObject* parent = nullptr);

    WebHostService& host() const { return *m_host; }

    void open(const QVariantMap& args) override;
    void minimize();
    void restore();
    void close();
    // Another bubble took the slot: a minimised page closes, an open one stays.
    void closeBubble();
    // The session ends (teardown, logout, wipe): closes the host and drops its
    // profile, so the next account's pages never see the last one's cookies.
    void endSession();
    // The capsule's close: back one page; the page's going closes the host.
    void closeFromCapsule();
    // Stores a picture of the live view; keeps the last one when none can be taken.
    void captureShot();

private:
    WebHostService* m_host;
    WebHostRouterPorts m_ports;
};

}  // namespace zk
