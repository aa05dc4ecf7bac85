// The "My" page ("/home/my"): who the user is (name, user number, remark, tier)
// from the session's active account, reloaded from the server when the page
// opens and on each pull; the own QR code's text for others to scan.
#pragma once

#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AvatarController;

// The account's kind, level and professional mark as the tier badge shows them.
struct UserTier {
    int type = 0;
    int rank = 0;
    bool pro = false;
    friend bool operator==(const UserTier&, const UserTier&) = default;
};
size_t qHash(const UserTier& t, size_t seed = 0);

// What the page reads of the active account.
struct MyAccount {
    QString sn, name, remark;
    qint64 type = 0, rank = 0, pro = 0;
};

struct MyDeps {
    // The session's active account (default: the session service's store).
    std::function<MyAccount()> account;
    // Reloads the account from the server; true when it did (default: AuthService::refreshMy).
    std::function<QCoro::Task<bool>()> refreshMy;
    // The pull's short pause before the reload (default: the system's timers).
    OneShotTimerFactory timers;
    // The chrome's one avatar controller (required).
    AvatarController* avatar = nullptr;
    // Opens the own QR code page, completing when it closes (none: the header's QR button does nothing).
    std::function<QCoro::Task<>()> openQrCode;
};

// "im:friend:" and the sn: what the universal scanner turns into the add-friend page.
QString myFriendQr(const QString& sn);

class MyController : public BaseController {
    Q_OBJECT
public:
    explicit MyController(MyDeps deps = {}, QObject* parent = nullptr);

    void onInit() override;

    const Rx<QString>& name() const { return m_name; }
    const Rx<QString>& sn() const { return m_sn; }
    const Rx<QString>& remark() const { return m_remark; }
    const Rx<UserTier>& tier() const { return m_tier; }
    AvatarController& avatarCtrl() const { return *m_avatar; }

    // Reloads the account and shows it when the reload succeeded.
    QCoro::Task<> loadMy();
    // The page's pull-to-refresh: 500 ms, then loadMy.
    void onRefresh();
    // The header's QR button.
    void openQrCode();

protected:
    // The name's and number's placeholders, while the session has none.
    void retranslate() override;

private:
    void apply();

    MyDeps m_deps;
    Rx<QString> m_name;
    Rx<QString> m_sn;
    Rx<QString> m_remark;
    Rx<UserTier> m_tier;
    AvatarController* m_avatar = nullptr;
    std::unique_ptr<OneShotTimer> m_pull;
};

}  // namespace zk
