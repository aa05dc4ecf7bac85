/*
 * Keeps the signed-in user's store list on screen and answers the invitations and transfers in it.
 * start paints the cached list, follows cache changes and loads; the answers pass through act,
 * which marks the store in the acting set, makes the call and reloads on success. Loads are
 * numbered by m_gen so that the latest one decides what is shown. Coroutines hold a guarded
 * pointer and check it after a wait before they use members again.
 */
#include "features/shop/manage/shop_mine_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopMineController::ShopMineController(ShopMineDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    retranslate();
}

void ShopMineController::onClose() {
    // Outdates any load in flight, so its answer is not applied.
    ++m_gen;
    BaseController::onClose();
}

void ShopMineController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("shopm_mine")));
}

void ShopMineController::start() {
    // exchange sets the flag and returns its old value, so a second call stops here and the watch
    // is registered once.
    if (std::exchange(m_started, true)) return;
    if (m_deps.peek)
        if (std::optional<ShopMine> held = m_deps.peek())
            m_state.update([&](ShopMineState& s) { s.mine = std::move(held); });
    if (m_deps.watch) {
        QPointer<ShopMineController> self = this;
        m_deps.watch(this, [self](bool refreshed) {
            if (!self || self->isClosed()) return;
            // After an invalidation there is no fresh copy to read, so the list is loaded; after a
            // refresh the new copy is taken straight from the cache below.
            if (!refreshed) {
                self->launch(self->load(false));
                return;
            }
            if (!self->m_deps.peek) return;
            if (std::optional<ShopMine> held = self->m_deps.peek())
                self->m_state.update([&](ShopMineState& s) { s.mine = std::move(held); });
        });
    }
    launch(load(false));
}

QCoro::Task<> ShopMineController::load(bool force) {
    if (!m_deps.load) co_return;
    QPointer<ShopMineController> self = this;
    // If one load takes number 1 and the next takes 2, the first finds m_gen at 2 when it resumes
    // and drops its answer, whichever arrives last.
    const quint64 gen = ++m_gen;
    m_state.update([](ShopMineState& s) {
        s.loading = true;
        s.refreshFailed = false;
    });
    std::optional<ShopMine> mine = co_await m_deps.load(force);
    if (!self || isClosed() || gen != m_gen) co_return;
    const bool off = !mine && m_deps.featureOff && m_deps.featureOff();
    m_state.update([&](ShopMineState& s) {
        s.loading = false;
        if (mine) {
            s.mine = std::move(mine);
            s.refreshFailed = false;
            s.featureOff = false;
        } else {
            // The list is left as it was, so a failed refresh still shows the earlier stores
            // beside the failure flag.
            s.refreshFailed = true;
            s.featureOff = off;
        }
    });
}

void ShopMineController::toggleClosed() {
    // Loads do not touch this flag, so the closed section stays open or shut across a reload.
    m_state.update([](ShopMineState& s) { s.closedOpen = !s.closedOpen; });
}

void ShopMineController::storefront(const QString& merchantid) {
    if (m_deps.storefront) m_deps.storefront(merchantid);
}

QCoro::Task<> ShopMineController::runManage(QString merchantid) {
    if (!m_deps.manage) co_return;
    QPointer<ShopMineController> self = this;
    co_await m_deps.manage(std::move(merchantid));
    if (!self || isClosed()) co_return;
    // The console may have changed the store, so the list is loaded past the cache once it is
    // left.
    co_await load(true);
}

QCoro::Task<bool> ShopMineController::ask(ConfirmDialogArgs args) {
    // No dialog means no consent, so the answers that need confirming are not sent.
    if (!m_deps.confirm) co_return false;
    co_return co_await m_deps.confirm(std::move(args));
}

QCoro::Task<> ShopMineController::act(QString merchantid, Call call) {
    // Guards per store: a second answer for the same id is dropped while the first runs, but
    // answers for other stores go ahead. call is a copy, so it lasts through the wait.
    if (!call || m_state.get().acting.contains(merchantid)) co_return;
    QPointer<ShopMineController> self = this;
    m_state.update([&](ShopMineState& s) { s.acting.insert(merchantid); });
    const Result r = co_await call(merchantid);
    if (!self || isClosed()) co_return;
    if (r.isSuccess()) {
        if (m_deps.changed) m_deps.changed(merchantid);
        // The answered card keeps its buttons off until the list no longer shows it.
        co_await load(true);
        if (!self || isClosed()) co_return;
    }
    // After a failure this runs at once, with no reload, so the user can try again.
    m_state.update([&](ShopMineState& s) { s.acting.remove(merchantid); });
}

QCoro::Task<> ShopMineController::runAcceptInvite(ShopInviteItem invite) {
    // Accepting an invitation is the one answer sent without a confirmation.
    co_await act(invite.merchantid, m_deps.acceptInvite);
}

QCoro::Task<> ShopMineController::runDeclineInvite(ShopInviteItem invite) {
    // Spares the user a dialog while an answer is in flight. act checks again afterwards, because
    // the store is not marked while the dialog is open.
    if (m_state.get().acting.contains(invite.merchantid)) co_return;
    QPointer<ShopMineController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopm_invite_decline_title"));
    args.content = invite.name;
    args.confirmText = zk::tr(QStringLiteral("shopm_decline"));
    args.danger = true;
    const bool yes = co_await ask(std::move(args));
    if (!self || isClosed() || !yes) co_return;
    co_await act(invite.merchantid, m_deps.declineInvite);
}

QCoro::Task<> ShopMineController::runAcceptTransfer(ShopTransferItem transfer) {
    if (m_state.get().acting.contains(transfer.merchantid)) co_return;
    QPointer<ShopMineController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopm_transfer_accept_title"));
    args.content = zk::tr(QStringLiteral("shopm_transfer_accept_body"), {{QStringLiteral("name"), transfer.name}});
    args.confirmText = zk::tr(QStringLiteral("shopm_accept"));
    const bool yes = co_await ask(std::move(args));
    if (!self || isClosed() || !yes) co_return;
    co_await act(transfer.merchantid, m_deps.acceptTransfer);
}

QCoro::Task<> ShopMineController::runDeclineTransfer(ShopTransferItem transfer) {
    if (m_state.get().acting.contains(transfer.merchantid)) co_return;
    QPointer<ShopMineController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopm_transfer_decline_title"));
    args.content = transfer.name;
    args.confirmText = zk::tr(QStringLiteral("shopm_decline"));
    args.danger = true;
    const bool yes = co_await ask(std::move(args));
    if (!self || isClosed() || !yes) co_return;
    co_await act(transfer.merchantid, m_deps.declineTransfer);
}

QCoro::Task<> ShopMineController::runOpenStore() {
    if (!m_deps.openStore) co_return;
    QPointer<ShopMineController> self = this;
    const QString merchantid = co_await m_deps.openStore();
    if (!self || isClosed() || merchantid.isEmpty()) co_return;
    // No id is passed: the new store has no old record to drop, only the list is out of date.
    if (m_deps.changed) m_deps.changed(std::nullopt);
    // Reloaded before the console opens, so the list behind it can already hold the new store;
    // runManage reloads again when the console closes.
    co_await load(true);
    if (!self || isClosed()) co_return;
    co_await runManage(merchantid);
}

QCoro::Task<> ShopMineController::runCloneJobs() {
    if (!m_deps.cloneJobs) co_return;
    QPointer<ShopMineController> self = this;
    co_await m_deps.cloneJobs();
    if (!self || isClosed()) co_return;
    co_await load(true);
}

}  // namespace zk
