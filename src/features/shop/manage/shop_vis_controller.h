// The visibility page of a store, one location or one product: everybody (or,
// for a location or product, the store's own audience) or a restricted
// audience of chosen accounts, chat groups and member tiers. The rule loads
// once (again by retry), edits stay on the page until a save, and a save that
// the server refuses for unknown accounts marks exactly those. Closes with
// true after a successful save, with nothing otherwise.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/manage/shop_vis_rules.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopVisSave {
    QString merchantid;
    qint64 scope = ShopVisTarget::store;
    QString eid;
    qint64 vis = 0;
    QStringList accounts;  // serial numbers
    QStringList groups;    // group ids
    QList<ShopVisTier> tiers;
};

struct ShopVisDeps {
    // Throws on any failure.
    std::function<QCoro::Task<ShopVisibility>(QString merchantid, qint64 scope, QString eid)> load;
    // A plain write: the transport has toasted a failure.
    std::function<QCoro::Task<Result>(ShopVisSave save)> save;
    // The audience picker in multi mode with contacts; none when left.
    std::function<QCoro::Task<std::optional<QList<ShopAudienceItem>>>(QList<ShopAudienceItem> initial, QString title)>
        pickAudience;
    // The tier sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopVisTier>>()> pickTier;
    // The all-accounts page over a copy; remove is none when the rule cannot be edited. Ends when it closes.
    std::function<QCoro::Task<>(QList<ShopVisAccount> accounts, QSet<QString> bad,
                                std::function<void(QString sn)> remove)>
        openAccounts;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
};

struct ShopVisState {
    std::optional<ShopVisibility> rule;  // none until loaded
    bool loadFailed = false;
    bool dirty = false;
    bool saving = false;
    qint64 mode = 0;
    QList<ShopVisAccount> accounts;
    QList<ShopVisGroup> groups;
    QList<ShopVisTier> tiers;
    QSet<QString> bad;  // serial numbers the server refused
    bool emptyWarning = false;
};

class ShopVisibilityController : public BaseController {
    Q_OBJECT
public:
    ShopVisibilityController(ShopVisDeps deps, ShopManage manage, std::optional<ShopLocation> location = std::nullopt,
                             QString productid = {}, QObject* parent = nullptr);

    const Rx<ShopVisState>& state() const { return m_state; }
    const ShopManage& manage() const { return m_manage; }
    const ShopVisTarget& target() const { return m_target; }
    // The user holds the scope's permission.
    bool canEdit() const { return m_target.canEdit(m_manage.my); }
    bool saveEnabled() const;
    bool empty() const;
    // Mode 0's label: "shopm_vis_public" for the store, else "shopm_vis_follow".
    QString publicLabelKey() const;

    void start();
    void retry() { launch(load()); }
    void setMode(qint64 mode);
    void removeAccount(const QString& sn);
    void removeGroup(const QString& groupid);
    void removeTier(int index);
    void add() { launch(addTask()); }
    void addTier() { launch(addTierTask()); }
    void openAllAccounts() { launch(allAccountsTask()); }
    void save() { launch(saveTask()); }
    // The window's back: leaves freely when nothing changed or nothing may change, else asks first.
    void back() { launch(leaveTask()); }

    QCoro::Task<> load();
    QCoro::Task<> addTask();
    QCoro::Task<> addTierTask();
    QCoro::Task<> allAccountsTask();
    QCoro::Task<> saveTask();
    QCoro::Task<> leaveTask();

Q_SIGNALS:
    void closeWith(std::optional<bool> saved);

private:
    // Every edit: applies the change, marks the page dirty.
    void set(const std::function<void(ShopVisState&)>& change);

    ShopVisDeps m_deps;
    ShopManage m_manage;
    std::optional<ShopLocation> m_location;
    ShopVisTarget m_target;
    Rx<ShopVisState> m_state;
    bool m_started = false;
    bool m_closing = false;
};

// The all-accounts page: its own copy of the accounts; a removal also reaches the page that opened it.
class ShopVisAccountsController : public BaseController {
    Q_OBJECT
public:
    ShopVisAccountsController(QList<ShopVisAccount> accounts, QSet<QString> bad, std::function<void(QString sn)> remove,
                              QObject* parent = nullptr);

    const Rx<QList<ShopVisAccount>>& accounts() const { return m_accounts; }
    const QSet<QString>& bad() const { return m_bad; }
    bool canRemove() const { return static_cast<bool>(m_remove); }
    void remove(const QString& sn);

private:
    Rx<QList<ShopVisAccount>> m_accounts;
    QSet<QString> m_bad;
    std::function<void(QString sn)> m_remove;
};

// The tier sheet's choice: a user type and two rank bounds, all starting at 0.
class ShopTierForm : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const Rx<ShopVisTier>& tier() const { return m_tier; }
    bool valid() const { return shopTierValid(m_tier.get()); }
    // "shopm_err_rank" translated while the bounds cross, else "".
    QString rankError() const;
    void setType(qint64 v);
    void setRankMin(qint64 v);
    void setRankMax(qint64 v);

private:
    Rx<ShopVisTier> m_tier;
};

}  // namespace zk
