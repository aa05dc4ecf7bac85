// Push notifications: reports this device's push token while a session is
// active, turns each pushed payload into one action (open the owning page,
// refresh a counter, show a pushed verification code) and holds a notification
// opened before start-up has decided about the session, or while the app lock
// covers the window, for up to 120 s. This host delivers no push, so only the
// routing, the hold and the code banner run here; the pages of areas built
// later are reached through targets those areas fill. A permanent service.
#pragma once

#include "core/extension_point.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/rx.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class PushCodeChannel { email, sms, device };

// A verification code taken from a payload.
struct PushedCode {
    QString code;     // six digits
    QString reqcode;  // five digits: the send request the code answers
    PushCodeChannel source = PushCodeChannel::device;
    QString action{};  // empty when none
    QString txLine{};  // empty when none
    std::optional<qint64> expiresAtMs{};
    std::optional<qint64> validForMs{};
    bool operator==(const PushedCode&) const = default;
};

// Shows a pushed code; the window phase hands the service the banner. Without
// one a code is not shown anywhere (never logged).
class PushCodePresenter {
public:
    virtual ~PushCodePresenter() = default;
    // locked: true while the app lock covers the window (may be null); the
    // banner waits for it to clear.
    virtual void present(const PushedCode& code, const Rx<bool>* locked) = 0;
};

// A shop notice recognised in a payload: where it opens and its id.
struct PushShopNotice {
    QString route;
    QMap<QString, QString> params;
    Json args;
    QString noticeId;
};

// The host's push client. Empty members mean "no push on this host".
struct PushPlatform {
    std::function<bool()> supportsPush;
    std::function<QString()> pushProvider;
    std::function<QCoro::Task<bool>()> requestPermission;
    std::function<QCoro::Task<std::optional<QString>>()> getToken;
    std::function<QCoro::Task<std::optional<Json>>()> initialPushData;
    std::function<QMetaObject::Connection(QObject* ctx, std::function<void(const Json&)>)> onForeground;
    std::function<QMetaObject::Connection(QObject* ctx, std::function<void(const Json&)>)> onOpened;
    std::function<QMetaObject::Connection(QObject* ctx, std::function<void(const QString&)>)> onTokenRefresh;
};

// Where an opened notification leads in the areas that own the pages. Each
// area fills its targets when it registers; a payload for an empty one does
// nothing.
struct PushTargets : ExtensionBag {
    PushTargets() : ExtensionBag(QStringLiteral("push")) {}

    Ext<void()> refreshApprovals{this, "refreshApprovals"};                                 // notices
    Ext<void(const std::optional<QString>& id)> openWalletRelay{this, "openWalletRelay"};  // wallet signing requests
    Ext<void(const QString& pendid)> openBalancePending{this, "openBalancePending"};          // balance
    Ext<void(const QString& bcastid)> requestShopBcast{this, "requestShopBcast"};            // shop operations
    Ext<std::optional<PushShopNotice>(const Json& payload)> shopNotice{this, "shopNotice"};  // shop notices
    Ext<void(const QString& noticeId)> readShopNotice{this, "readShopNotice"};
    Ext<void()> refreshShopBadge{this, "refreshShopBadge"};
    Ext<void(const QString& id)> openFlowDetail{this, "openFlowDetail"};  // approval flows
    Ext<void()> openKycFromPush{this, "openKycFromPush"};                  // identity verification
    Ext<void()> openEntityFromPush{this, "openEntityFromPush"};
    Ext<void(const QString& page)> refreshOpenPage{this, "refreshOpenPage"};
};

// The service's own collaborators, filled by its register function. Left
// empty: nextFrame queues on the event loop, toNamed opens through openRoute
// (after the targets that reload an open page), showCode goes to the code
// presenter; the rest answer "nothing".
struct PushDeps {
    std::function<bool()> loggedIn;
    std::function<QString()> activeSn;
    // The app-lock flag, or null when there is no session service.
    std::function<const Rx<bool>*()> screenLocked;
    std::function<qint64()> serverNowMs;
    std::function<qint64()> nowMs;
    // Runs fn after the next frame, never within the calling event.
    std::function<void(std::function<void()> fn)> nextFrame;
    // Opens route with its path parameters and arguments.
    std::function<void(const QString& route, const QMap<QString, QString>& params, const Json& args)> toNamed;
    // Opens a location (path and query) on the root stack with its arguments.
    std::function<void(const QString& location, const Json& args)> openRoute;
    std::function<void(const PushedCode& code)> showCode;
    // Reports a token to the server (an empty provider and token withdraw it);
    // true when the server took it.
    std::function<QCoro::Task<bool>(QString provider, QString token)> reportToken;
    // Forces a reload of the staff pending counts when that service runs.
    std::function<void()> refreshAdminPending;
};

class PushService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static constexpr qint64 kHoldMs = 120000;
    static constexpr int kTxLineMax = 200;

    // targets: filled by other areas and read at each payload; must outlive the service.
    PushService(PushDeps deps, const PushTargets& targets, PushPlatform platform = {}, QObject* parent = nullptr);
    ~PushService() override;

    // The banner a pushed code shows in (the window phase); none: codes are not shown.
    void setCodePresenter(PushCodePresenter* presenter) { m_presenter = presenter; }

    void onInit() override;
    void onClose() override;

    // Reports the push token once until the next withdrawal; never throws.
    QCoro::Task<> registerPush();
    // Withdraws the token at the server; never throws.
    QCoro::Task<> unregisterPush();
    // Start-up has decided whether a session exists: a held payload is routed
    // after the next frame, or dropped without a session.
    void sessionSettled(bool loggedIn);
    // A notification the user opened (also the one that launched the app).
    void deliverTap(const Json& payload);
    // A data message that arrived while the app is in the foreground.
    void handleForegroundData(const Json& payload);
    // Routes an opened notification now.
    void handleMessageData(const Json& payload);
    // Shows a pushed verification code, only for the signed-in account and
    // only when well formed.
    void handleVerifyCode(const Json& payload);

    // The payload's code, or none when it must not be shown (see handleVerifyCode).
    std::optional<PushedCode> readCode(const Json& payload) const;
    // A transaction line fit to show: trimmed, at most 200 code points, no
    // control characters; "" otherwise.
    static QString pushedTxLine(const Json& value);
    // Opens the user page of a verification kind; false for an unknown kind.
    bool openFlowUserPage(const QString& page);
    // Unix seconds from a number or a decimal text; none when unreadable or below 1.
    static std::optional<qint64> unixSeconds(const Json& value);

    // Inspection for tests.
    bool settled() const { return m_settled; }
    bool registered() const { return m_registered; }
    const std::optional<Json>& pendingPayload() const { return m_pending; }
    bool watchingLock() const { return static_cast<bool>(m_lockWatch); }

private:
    bool locked() const;
    void navigate(const QString& route, const QMap<QString, QString>& params = {}, const Json& args = {});
    QCoro::Task<bool> report(QString token);
    QCoro::Task<> reportRefreshed(QString token);
    void flushPending();
    void dropPending();
    void waitUnlockIfNeeded();
    void unwatchLock();
    void scheduleFlush();
    bool routeAdminPending(const Json& payload);

    PushDeps m_deps;
    const PushTargets& m_targets;
    PushCodePresenter* m_presenter = nullptr;
    PushPlatform m_platform;
    std::optional<Json> m_pending;
    qint64 m_pendingAtMs = 0;
    bool m_settled = false;
    bool m_registered = false;
    QMetaObject::Connection m_lockWatch;
    QMetaObject::Connection m_tokenSub;
    QMetaObject::Connection m_openedSub;
    QMetaObject::Connection m_foregroundSub;
};

// The host platform's push client as the service's port (Linux: no push).
class PlatformPC;
PushPlatform pushPlatformOf(PlatformPC* platform);

}  // namespace zk
