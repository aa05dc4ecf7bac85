/*
 * Runs one store's console: it paints the cached record, loads a newer one and carries out the
 * store-level actions through the functions in m_deps. Public action methods launch a coroutine
 * that checks the acting flag and the store, asks the user where needed, writes, then reloads or
 * leaves the page. All of them share m_state, whose store is replaced but not cleared once set, so
 * a failed load leaves the last record on show. After a wait, the coroutines check that the
 * controller still exists and is open before they touch members. A function missing from m_deps
 * turns its step into a no-op.
 */
#include "features/shop/manage/shop_manage_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "page_parts/shop/manage/shop_entity_choice.h"

#include <QPointer>

namespace zk {

namespace shop_manage_controller_detail {

const QString kConflict = QStringLiteral("shop.conflict");
const QString kUncertain = QStringLiteral("shop.uncertain");

}  // namespace shop_manage_controller_detail

ShopManageController::ShopManageController(ShopManageDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {
    // No store is known yet, so the title starts as the general "shopm_manage" text; show and load
    // set it again once they have a name.
    retranslate();
}

void ShopManageController::onClose() {
    // Makes the ticket of a load still in flight stale, so its answer is dropped.
    m_gen.invalidate();
    BaseController::onClose();
}

QString ShopManageController::uiLang() const {
    const QString lang = m_deps.uiLang ? m_deps.uiLang() : QString();
    return lang.isEmpty() ? QStringLiteral("zh") : lang;
}

void ShopManageController::retranslate() {
    const ShopManageState& s = m_state.get();
    updateTitle(s.store ? s.store->displayName(uiLang()) : zk::tr(QStringLiteral("shopm_manage")));
}

void ShopManageController::show(std::optional<ShopManage> store) {
    // An empty cache must not wipe a store already on show.
    if (!store) return;
    m_state.update([&](ShopManageState& s) { s.store = std::move(store); });
    retranslate();
}

void ShopManageController::start() {
    if (m_started) return;
    // Set before the id check, so a later start does nothing even when the id was refused.
    m_started = true;
    if (!shopIdOk(m_merchantid)) return;
    // A store seen before paints before the server answers.
    if (m_deps.peek) show(m_deps.peek(m_merchantid));
    if (m_deps.watch) {
        // The callback may run after the controller is gone, so it holds a guarded pointer instead
        // of this.
        QPointer<ShopManageController> self = this;
        m_deps.watch(this, m_merchantid, [self] {
            if (self && !self->isClosed() && self->m_deps.peek) self->show(self->m_deps.peek(self->m_merchantid));
        });
    }
    launch(load(false));
}

QCoro::Task<> ShopManageController::load(bool force) {
    if (!shopIdOk(m_merchantid) || !m_deps.load) co_return;
    QPointer<ShopManageController> self = this;
    // Newest load wins: if a reload starts while the first load waits, the first one's ticket is
    // no longer current and its answer is discarded, even if it arrives last.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopManageState& s) { s.loading = true; });
    std::optional<ShopManage> store = co_await m_deps.load(m_merchantid, force);
    // self is tested first because isClosed() and the members may not be touched once the object
    // is destroyed. A superseded load also leaves the loading flag alone, since the newer load
    // will clear it.
    if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // Asked only when nothing came back, to tell a switched-off shop from an ordinary failure.
    const bool off = !store && m_deps.featureOff && m_deps.featureOff();
    m_state.update([&](ShopManageState& s) {
        s.loading = false;
        s.failed = !store;
        s.featureOff = off;
        if (store) s.store = std::move(store);
    });
    retranslate();
}

void ShopManageController::setActing(bool on) {
    m_state.update([on](ShopManageState& s) { s.acting = on; });
}

QCoro::Task<bool> ShopManageController::confirm(ConfirmDialogArgs args) {
    // Without a dialog to ask with, the answer is no, so closing, leaving and binding do not go
    // ahead unconfirmed.
    if (!m_deps.confirm) co_return false;
    co_return co_await m_deps.confirm(std::move(args));
}

void ShopManageController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

QCoro::Task<> ShopManageController::afterChange() {
    // The cached records are dropped before the reload, so other readers of the cache do not keep
    // the old one.
    if (m_deps.changed) m_deps.changed(m_merchantid);
    co_await load(true);
}

void ShopManageController::openPage(std::function<QCoro::Task<>()> page) {
    launch(runPage(std::move(page)));
}

// page is taken by value so that the callable lives in this coroutine's frame for as long as the
// page is open.
QCoro::Task<> ShopManageController::runPage(std::function<QCoro::Task<>()> page) {
    if (!page) co_return;
    QPointer<ShopManageController> self = this;
    co_await page();
    if (!self || isClosed()) co_return;
    co_await afterChange();
}

void ShopManageController::toggle() {
    launch(runToggle());
}

QCoro::Task<> ShopManageController::runToggle() {
    namespace d = shop_manage_controller_detail;
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.setState) co_return;
    QPointer<ShopManageController> self = this;
    // State 2 goes to 1 and any other state goes to 2.
    const qint64 next = s.store->state == 2 ? 1 : 2;
    setActing(true);
    const Result r = co_await m_deps.setState(m_merchantid, s.store->version, next);
    if (!self || isClosed()) co_return;
    setActing(false);
    // A conflict is handled like a change: the record here is out of date, so it is reloaded.
    // Other failures end here without a reload, as the client has already shown them.
    const bool conflict = !r.isSuccess() && r.key() == d::kConflict;
    if (!r.isSuccess() && !conflict) co_return;
    co_await afterChange();
    if (!self || isClosed()) co_return;
    // Another manager changed the store meanwhile: it now shows as the server has it.
    if (conflict) toast(zk::tr(QStringLiteral("shopm_conflict_reloaded")), MessageType::warn);
}

void ShopManageController::close() {
    launch(runClose());
}

QCoro::Task<> ShopManageController::runClose() {
    namespace d = shop_manage_controller_detail;
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.close) co_return;
    QPointer<ShopManageController> self = this;
    // A copy, because a refresh may replace the store in m_state while the dialog is open. The
    // version sent below is then the one the user was asked about, not a newer one.
    const ShopManage store = *s.store;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopm_close_title"));
    ask.content = zk::tr(QStringLiteral("shopm_close_body"), {{QStringLiteral("name"), store.displayName(uiLang())}});
    ask.confirmText = zk::tr(QStringLiteral("shopm_close"));
    ask.danger = true;
    const bool yes = co_await confirm(std::move(ask));
    // acting is not set while the dialog is open, so another action may have begun meanwhile; it
    // is checked again before this one takes the flag.
    if (!self || isClosed() || !yes || m_state.get().acting) co_return;
    setActing(true);
    const std::optional<Result> r = co_await m_deps.close(m_merchantid, store.version);
    if (!self || isClosed()) co_return;
    setActing(false);
    // Done whatever the answer, since after an uncertain result the store may have been closed all
    // the same.
    if (m_deps.changed) m_deps.changed(m_merchantid);
    // On success the page is left without a reload. A cancelled verification (no result), a
    // failure and an unknown outcome go on to load the store again.
    if (r && r->isSuccess()) {
        if (m_deps.leavePage) m_deps.leavePage();
        co_return;
    }
    if (r && r->key() == d::kUncertain) toast(zk::tr(QStringLiteral("shopm_uncertain")), MessageType::warn);
    co_await load(true);
}

void ShopManageController::leave() {
    launch(runLeave());
}

QCoro::Task<> ShopManageController::runLeave() {
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.leave) co_return;
    QPointer<ShopManageController> self = this;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopm_leave_title"));
    ask.content = s.store->displayName(uiLang());
    ask.confirmText = zk::tr(QStringLiteral("shopm_leave"));
    ask.danger = true;
    const bool yes = co_await confirm(std::move(ask));
    if (!self || isClosed() || !yes || m_state.get().acting) co_return;
    setActing(true);
    const Result r = co_await m_deps.leave(m_merchantid);
    if (!self || isClosed()) co_return;
    setActing(false);
    // A failed leave changes nothing here: the cache stays and the page remains open.
    if (!r.isSuccess()) co_return;
    if (m_deps.changed) m_deps.changed(m_merchantid);
    if (m_deps.leavePage) m_deps.leavePage();
}

void ShopManageController::transfer() {
    launch(runTransfer());
}

QCoro::Task<> ShopManageController::runTransfer() {
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.transferSheet) co_return;
    QPointer<ShopManageController> self = this;
    // The flag acting is tested above but not set for the sheet. True also covers an unknown
    // outcome, so the reload shows what the server holds.
    const bool started = co_await m_deps.transferSheet(*s.store);
    if (!self || isClosed() || !started) co_return;
    co_await afterChange();
}

void ShopManageController::cancelTransfer() {
    launch(runCancelTransfer());
}

QCoro::Task<> ShopManageController::runCancelTransfer() {
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.cancelTransfer) co_return;
    QPointer<ShopManageController> self = this;
    setActing(true);
    const Result r = co_await m_deps.cancelTransfer(m_merchantid);
    if (!self || isClosed()) co_return;
    setActing(false);
    // Runs after a failure too: the transfer may no longer be as shown, and the reload brings the
    // current record.
    if (m_deps.changed) m_deps.changed(m_merchantid);
    if (r.isSuccess()) toast(zk::tr(QStringLiteral("shopm_transfer_cancelled")), MessageType::success);
    co_await load(true);
}

void ShopManageController::bindEntity() {
    launch(runBindEntity());
}

QCoro::Task<> ShopManageController::runBindEntity() {
    namespace d = shop_manage_controller_detail;
    const ShopManageState& s = m_state.get();
    if (s.acting || !s.store || !m_deps.openCheck || !m_deps.bindEntity) co_return;
    QPointer<ShopManageController> self = this;
    // Covers the check alone. The flag is released before the picker and the dialog, and taken
    // again for the write.
    setActing(true);
    std::optional<ShopOpenCheck> check;
    try {
        check = co_await m_deps.openCheck();
    } catch (const std::exception&) {
        // Any failure reads as no answer.
    }
    if (!self || isClosed()) co_return;
    setActing(false);
    if (!check) {
        toast(zk::tr(QStringLiteral("sys_load_failed")), MessageType::warn);
        co_return;
    }
    // Read after the wait so the options fit the newest record; the dereference holds because a
    // store once set is not cleared.
    const ShopManage store = *m_state.get().store;
    const QList<ShopEntityOption> options = shopEntityBindOptions(check->entities, store);
    if (options.isEmpty()) {
        toast(zk::tr(QStringLiteral("shopm_entity_bind_none")), MessageType::warn);
        co_return;
    }
    if (!m_deps.pickEntity) co_return;
    const std::optional<QString> picked = co_await m_deps.pickEntity(shopEntitySelectOptions(options));
    if (!self || isClosed() || !picked) co_return;
    const auto chosen =
        std::find_if(options.begin(), options.end(), [&](const ShopEntityOption& o) { return o.value() == *picked; });
    // A picked value that matches no option ends the action without a message.
    if (chosen == options.end()) co_return;
    const ShopEntityOption option = *chosen;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopm_entity_bind_title"));
    ask.content =
        zk::tr(QStringLiteral("shopm_entity_bind_body"), {{QStringLiteral("label"), shopEntityOptionLabel(option)}});
    ask.confirmText = zk::tr(QStringLiteral("shopm_entity_bind_do"));
    ask.danger = true;
    const bool yes = co_await confirm(std::move(ask));
    if (!self || isClosed() || !yes || m_state.get().acting || !m_state.get().store) co_return;
    setActing(true);
    const std::optional<Result> r =
        co_await m_deps.bindEntity(m_merchantid, m_state.get().store->version, option.lineid);
    if (!self || isClosed()) co_return;
    setActing(false);
    if (m_deps.changed) m_deps.changed(m_merchantid);
    // No result means the verification was cancelled: neither message shows, but the store is
    // still reloaded.
    if (r && r->key() == d::kUncertain) toast(zk::tr(QStringLiteral("shopm_uncertain")), MessageType::warn);
    if (r && r->isSuccess()) toast(zk::tr(QStringLiteral("shopm_entity_bind_done")), MessageType::success);
    co_await load(true);
}

}  // namespace zk
