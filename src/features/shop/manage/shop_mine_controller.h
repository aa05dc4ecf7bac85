// The signed-in user's stores: those they own or work in, the staff
// invitations and store transfers waiting for an answer, and their closed
// stores, kept in the resident cache. Answers run one per store at a time; a
// successful one drops the cached list and that store's record and reloads,
// and the store's buttons stay off until the new list is in.
// Opening a store goes to its console once the open page names the new store.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "models/shop/common/shop_manage.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMineDeps {
    // The cached list of any age; none when the cache holds nothing.
    std::function<std::optional<ShopMine>()> peek;
    // The list through the cache (force: past a fresh entry); none when nothing came back.
    std::function<QCoro::Task<std::optional<ShopMine>>(bool force)> load;
    std::function<bool()> featureOff;
    // Drops the cached list and, with a store, that store's record.
    std::function<void(std::optional<QString> merchantid)> changed;
    // Runs onChange (bound to context) when the cached list was refreshed (true) or invalidated (false).
    std::function<void(QObject* context, std::function<void(bool refreshed)> onChange)> watch;

    // Writes, each shown by the transport when it fails.
    std::function<QCoro::Task<Result>(QString merchantid)> acceptInvite, declineInvite, acceptTransfer, declineTransfer;
    // True when confirmed.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;

    // The store's console; completes when it is left.
    std::function<QCoro::Task<>(QString merchantid)> manage;
    // The store's public page.
    std::function<void(QString merchantid)> storefront;
    // The open page; completes with the new store's id, "" when none was opened.
    std::function<QCoro::Task<QString>()> openStore;
    // The clone job list; completes when it is left.
    std::function<QCoro::Task<>()> cloneJobs;
};

struct ShopMineState {
    std::optional<ShopMine> mine;
    bool loading = false;
    bool refreshFailed = false;
    bool featureOff = false;
    bool closedOpen = false;
    QSet<QString> acting;  // stores whose answer is in flight
};

class ShopMineController : public BaseController {
    Q_OBJECT
public:
    explicit ShopMineController(ShopMineDeps deps, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopMineState>& state() const { return m_state; }

    void start();
    void reload() { launch(load(true)); }
    void toggleClosed();
    void manage(const QString& merchantid) { launch(runManage(merchantid)); }
    void storefront(const QString& merchantid);
    void acceptInvite(const ShopInviteItem& invite) { launch(runAcceptInvite(invite)); }
    void declineInvite(const ShopInviteItem& invite) { launch(runDeclineInvite(invite)); }
    void acceptTransfer(const ShopTransferItem& transfer) { launch(runAcceptTransfer(transfer)); }
    void declineTransfer(const ShopTransferItem& transfer) { launch(runDeclineTransfer(transfer)); }
    void openStore() { launch(runOpenStore()); }
    void cloneJobs() { launch(runCloneJobs()); }

    QCoro::Task<> load(bool force);
    QCoro::Task<> runManage(QString merchantid);
    QCoro::Task<> runAcceptInvite(ShopInviteItem invite);
    QCoro::Task<> runDeclineInvite(ShopInviteItem invite);
    QCoro::Task<> runAcceptTransfer(ShopTransferItem transfer);
    QCoro::Task<> runDeclineTransfer(ShopTransferItem transfer);
    QCoro::Task<> runOpenStore();
    QCoro::Task<> runCloneJobs();

protected:
    void retranslate() override;

private:
    using Call = std::function<QCoro::Task<Result>(QString merchantid)>;
    QCoro::Task<> act(QString merchantid, Call call);
    QCoro::Task<bool> ask(ConfirmDialogArgs args);

    ShopMineDeps m_deps;
    Rx<ShopMineState> m_state;
    quint64 m_gen = 0;
    bool m_started = false;
};

}  // namespace zk
