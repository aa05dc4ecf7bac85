/*
 * Keeps one audience rule between server and page: load copies the server's rule into the state,
 * the edit methods change that copy through set, which marks it dirty, and saveTask sends it back
 * as plain ids. A coroutine that touches the page after a co_await first checks a QPointer taken
 * before it, since the page may be gone by then. m_closing is set before closeWith is emitted and
 * keeps leaveTask from closing a page that is already closing.
 */
#include "features/shop/manage/shop_vis_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

// The target is worked out from m_location, not from the parameter, which has been moved from by
// then. This relies on m_location being declared before m_target in the class.
ShopVisibilityController::ShopVisibilityController(ShopVisDeps deps, ShopManage manage,
                                                   std::optional<ShopLocation> location, QString productid,
                                                   QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_manage(std::move(manage)),
      m_location(std::move(location)),
      m_target(ShopVisTarget::of(m_location, productid)) {}

// Needs a loaded rule, with neither the rule nor the store locked. Unsaved edits are no condition,
// and an empty audience is left to saveTask, which can say why it refuses.
bool ShopVisibilityController::saveEnabled() const {
    const ShopVisState& s = m_state.get();
    return !s.saving && s.rule && !s.rule->locked && !m_manage.locked() && canEdit();
}

bool ShopVisibilityController::empty() const {
    const ShopVisState& s = m_state.get();
    return shopVisEmpty(s.mode, s.accounts, s.groups, s.tiers);
}

QString ShopVisibilityController::publicLabelKey() const {
    return m_target.scope == ShopVisTarget::store ? QStringLiteral("shopm_vis_public")
                                                  : QStringLiteral("shopm_vis_follow");
}

void ShopVisibilityController::start() {
    // A second start does nothing, so it cannot load over edits; retry goes round this flag on
    // purpose of loading again.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopVisibilityController::load() {
    if (!m_deps.load) co_return;
    QPointer guard = this;
    m_state.update([](ShopVisState& s) { s.loadFailed = false; });
    try {
        auto reading = m_deps.load(m_manage.merchantid, m_target.scope, m_target.eid);
        ShopVisibility rule = co_await reading;
        if (!guard) co_return;
        m_state.update([&rule](ShopVisState& s) {
            s.mode = rule.vis;
            s.accounts = rule.accounts;
            s.groups = rule.groups;
            s.tiers = rule.tiers;
            s.dirty = false;
            // Moved last, because the lines above still copy from it. From here on s.rule tells
            // that a rule is loaded and whether it is locked, while edits go to the copies beside
            // it.
            s.rule = std::move(rule);
        });
    } catch (const std::exception&) {
        if (!guard) co_return;
        m_state.update([](ShopVisState& s) { s.loadFailed = true; });
    }
}

void ShopVisibilityController::set(const std::function<void(ShopVisState&)>& change) {
    m_state.update([&change](ShopVisState& s) {
        change(s);
        s.dirty = true;
    });
}

void ShopVisibilityController::setMode(qint64 mode) {
    if ((mode != 0 && mode != 1) || !canEdit()) return;
    set([mode](ShopVisState& s) { s.mode = mode; });
}

void ShopVisibilityController::removeAccount(const QString& sn) {
    if (!canEdit()) return;
    set([&sn](ShopVisState& s) { s.accounts.removeIf([&sn](const ShopVisAccount& a) { return a.sn == sn; }); });
}

void ShopVisibilityController::removeGroup(const QString& groupid) {
    if (!canEdit()) return;
    set([&groupid](ShopVisState& s) {
        s.groups.removeIf([&groupid](const ShopVisGroup& g) { return g.groupid == groupid; });
    });
}

void ShopVisibilityController::removeTier(int index) {
    // The index counts in the current list; checking it here keeps removeAt within range and
    // leaves the page clean when nothing is removed.
    if (!canEdit() || index < 0 || index >= m_state.get().tiers.size()) return;
    set([index](ShopVisState& s) { s.tiers.removeAt(index); });
}

QCoro::Task<> ShopVisibilityController::addTask() {
    if (!m_deps.pickAudience || !canEdit()) co_return;
    QPointer guard = this;
    const ShopVisState now = m_state.get();
    auto picking =
        m_deps.pickAudience(shopVisPickerInitial(now.accounts, now.groups), zk::tr(QStringLiteral("shopm_vis_pick")));
    const std::optional<QList<ShopAudienceItem>> picked = co_await picking;
    if (!guard || !picked) co_return;
    set([&picked](ShopVisState& s) {
        // The answer replaces both lists, so an entry deselected in the picker is gone. The
        // present lists only supply what is known of entries that stay, and are overwritten once
        // the whole result is built.
        ShopVisPicked out = shopVisFromPicked(*picked, s.accounts, s.groups);
        s.accounts = std::move(out.accounts);
        s.groups = std::move(out.groups);
    });
}

QCoro::Task<> ShopVisibilityController::addTierTask() {
    if (!m_deps.pickTier || !canEdit() || m_state.get().tiers.size() >= ShopVisLimits::tiers) co_return;
    QPointer guard = this;
    auto picking = m_deps.pickTier();
    const std::optional<ShopVisTier> tier = co_await picking;
    if (!guard || !tier || !shopTierValid(*tier)) co_return;
    // An equal tier is there already; the list may also have filled meanwhile.
    const QList<ShopVisTier>& tiers = m_state.get().tiers;
    if (tiers.contains(*tier) || tiers.size() >= ShopVisLimits::tiers) co_return;
    set([&tier](ShopVisState& s) { s.tiers.append(*tier); });
}

QCoro::Task<> ShopVisibilityController::allAccountsTask() {
    if (!m_deps.openAccounts) co_return;
    QPointer guard = this;
    // Stays empty for a user who may not edit. Otherwise it captures the guard instead of this, so
    // a call after the page is gone does nothing.
    std::function<void(QString)> remove;
    if (canEdit())
        remove = [guard](QString sn) {
            if (guard) guard->removeAccount(sn);
        };
    const ShopVisState now = m_state.get();
    auto opening = m_deps.openAccounts(now.accounts, now.bad, std::move(remove));
    co_await opening;
}

QCoro::Task<> ShopVisibilityController::saveTask() {
    if (m_state.get().saving || !saveEnabled() || !m_deps.save) co_return;
    // Stops mode 1 with no account, group or tier before any request is made; mode 0 passes
    // whatever the lists hold.
    if (empty()) {
        m_state.update([](ShopVisState& s) { s.emptyWarning = true; });
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_vis_empty")), MessageType::warn);
        co_return;
    }
    QPointer guard = this;
    const ShopVisState now = m_state.get();
    ShopVisSave body;
    body.merchantid = m_manage.merchantid;
    body.scope = m_target.scope;
    body.eid = m_target.eid;
    body.vis = now.mode;
    // Mode 0 keeps the lists on the page, never on the server.
    if (now.mode == 1) {
        for (const ShopVisAccount& a : now.accounts) body.accounts.append(a.sn);
        for (const ShopVisGroup& g : now.groups) body.groups.append(g.groupid);
        body.tiers = now.tiers;
    }
    // Set before the request goes out, which turns saveEnabled off and so refuses a second save
    // while this one runs.
    m_state.update([](ShopVisState& s) { s.saving = true; });
    auto saving = m_deps.save(std::move(body));
    const Result r = co_await saving;
    if (!guard) co_return;
    m_state.update([](ShopVisState& s) { s.saving = false; });
    if (r.isSuccess()) {
        m_state.update([](ShopVisState& s) { s.dirty = false; });
        // Set before the signal, so a leaveTask still waiting for its answer finds the page
        // closing and does not emit a second time.
        m_closing = true;
        Q_EMIT closeWith(true);
        co_return;
    }
    // This refusal replaces the earlier marks with the accounts named now. After any failure the
    // page stays open with its edits still dirty.
    if (r.key() == QLatin1String("shop.vis_bad_account")) {
        const QSet<QString> bad = shopVisBadAccounts(r.value());
        m_state.update([&bad](ShopVisState& s) { s.bad = bad; });
    }
}

QCoro::Task<> ShopVisibilityController::leaveTask() {
    if (m_closing) co_return;
    if (m_state.get().dirty && canEdit()) {
        if (!m_deps.confirmLeave) co_return;
        QPointer guard = this;
        auto asking = m_deps.confirmLeave();
        const bool leave = co_await asking;
        // m_closing is read again because a save may have closed the page while the question was
        // open.
        if (!guard || !leave || m_closing) co_return;
    }
    m_closing = true;
    Q_EMIT closeWith(std::nullopt);
}

ShopVisAccountsController::ShopVisAccountsController(QList<ShopVisAccount> accounts, QSet<QString> bad,
                                                     std::function<void(QString sn)> remove, QObject* parent)
    : BaseController(parent), m_accounts(std::move(accounts)), m_bad(std::move(bad)), m_remove(std::move(remove)) {}

// Without a callback the list is read-only. The own copy is changed here because the opener's
// removal, reached through the callback, touches only the opener's list.
void ShopVisAccountsController::remove(const QString& sn) {
    if (!m_remove) return;
    m_accounts.update(
        [&sn](QList<ShopVisAccount>& list) { list.removeIf([&sn](const ShopVisAccount& a) { return a.sn == sn; }); });
    m_remove(sn);
}

QString ShopTierForm::rankError() const {
    return valid() ? QString() : zk::tr(QStringLiteral("shopm_err_rank"));
}

void ShopTierForm::setType(qint64 v) {
    m_tier.update([v](ShopVisTier& t) { t.type = v; });
}

// Stored as given, even when the bounds cross: 5 to 3 is kept and rankError reports it until one
// of them changes, so they can be set in either order.
void ShopTierForm::setRankMin(qint64 v) {
    m_tier.update([v](ShopVisTier& t) { t.rankMin = v; });
}

void ShopTierForm::setRankMax(qint64 v) {
    m_tier.update([v](ShopVisTier& t) { t.rankMax = v; });
}

}  // namespace zk
