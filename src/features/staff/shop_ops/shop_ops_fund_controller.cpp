/*
 * Runs five tabs of fund lists over one shared store id, with one load routine for all of them.
 * m_tab picks the part that builds the request and keeps the rows, while loading, error and denial
 * are held once for the whole page. A fetch returns a function that applies its result, run only
 * when the ticket is still current. Flow launches pass through launchTask, which blocks a second
 * start and reloads the current tab after an outcome. Members change first and bump then raises
 * m_revision, which tells the page to draw again.
 */
#include "features/staff/shop_ops/shop_ops_fund_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "core/text/search_query.h"

#include <QPointer>

namespace zk {

// A tab outside 0 to kTabs - 1 falls back to 0, so 7 opens the reconciliations.
ShopOpsFundController::ShopOpsFundController(ShopOpsFundDeps deps, QString merchantid, int tab, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_tab(tab >= 0 && tab < kTabs ? tab : 0),
      m_initialText(shopOpsId(Json(toStd(merchantid)))),
      m_settles(shopOpsFundSettlesAsk()),
      m_adjusts(shopOpsFundAdjustsAsk()) {}

ShopOpsFundController::~ShopOpsFundController() { m_generation.invalidate(); }

void ShopOpsFundController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_fund")));
    // Set before reload, because the first request already reads it.
    m_merchantid = m_initialText;
    reload();
    launch(checks());
}

void ShopOpsFundController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

// These numbers are shared with needMerchant (2 and 4), filtered (0 and 1) and startableUnknown (1
// and 3), so a change of tab order has to reach them all. The default serves tab 0.
ShopOpsFundPart& ShopOpsFundController::part(int tab) {
    switch (tab) {
        case 1:
            return m_holds;
        case 2:
            return m_settles;
        case 3:
            return m_debts;
        case 4:
            return m_adjusts;
        default:
            return m_recon;
    }
}

const ShopOpsFundPart& ShopOpsFundController::part(int tab) const {
    // Borrows the switch above instead of repeating it; the part is handed out as const again.
    return const_cast<ShopOpsFundController*>(this)->part(tab);
}

QString ShopOpsFundController::minorText(const QString& minor, const QString& asset) {
    return shopOpsMinorText(minor, asset);
}

bool ShopOpsFundController::filtered() const {
    if (m_tab == 0) return m_recon.onlyMismatch;
    if (m_tab == 1) return m_holds.releasedOnly;
    return false;
}

bool ShopOpsFundController::startableUnknown() const {
    // Until checks has finished, an empty answer means not yet asked, so no notice is due.
    if (!m_checked) return false;
    if (m_tab == 1) return !m_mayHold.has_value();
    if (m_tab == 3) return !m_mayAdjust.has_value();
    return false;
}

void ShopOpsFundController::setTab(int tab) {
    if (tab == m_tab || tab < 0 || tab >= kTabs) return;
    // m_tab changes before reload, since load picks its part from it. The error cleared next
    // belonged to the tab being left.
    m_tab = tab;
    m_errorText.reset();
    m_error = {};
    bump();
    reload();
}

void ShopOpsFundController::search(const QString& text) {
    // The box keeps what was typed: what is no store id ("3001,2", "0", "0123", past 2^63 - 1) is refused, never
    // read as another store or as all of them; only a blank box reads every store.
    const QString typed = text.trimmed();
    // A refused text returns before m_merchantid is touched, so the present list and its store
    // stay as they are.
    if (const std::optional<QString> error = idSearchError(typed, kIdDigits)) {
        SnackbarUtil::say(*error, MessageType::warn);
        return;
    }
    m_merchantid = shopOpsId(Json(toStd(typed)));
    reload();
}

void ShopOpsFundController::more() {
    // m_loading counts as well: a further page borrows the current ticket, so one sent during a
    // first load would pass the same check as that load. An empty cursor means there is no page to
    // continue with.
    if (m_loading || m_loadingMore || m_denied || part(m_tab).cursor().isEmpty() || rowsEmpty()) return;
    launch(load(true));
}

void ShopOpsFundController::toggleRecon(const QString& key) {
    m_recon.toggle(key);
    bump();
}

void ShopOpsFundController::toggleNote(const QString& holdid) {
    m_holds.toggleNote(holdid);
    bump();
}

void ShopOpsFundController::openFlow(const QString& instid) {
    if (m_deps.openFlow && !instid.isEmpty()) m_deps.openFlow(instid);
}

void ShopOpsFundController::placeHold(QWidget* context) {
    // The offer is tested again at the call, as the state may have changed since the button was
    // drawn.
    if (!offersHoldAdd()) return;
    launch(launchTask(context, kShopSettleHoldType, adminShopHoldPlaceValues(m_merchantid)));
}

void ShopOpsFundController::release(const AdminShopHold& hold, QWidget* context) {
    if (!offersRelease(hold)) return;
    launch(launchTask(context, kShopSettleHoldType, adminShopHoldReleaseValues(hold)));
}

void ShopOpsFundController::decide(const AdminShopDebt& debt, QWidget* context) {
    if (!offersDecide(debt)) return;
    launch(launchTask(context, kShopAdjustType, adminShopDebtDecideValues(debt)));
}

QCoro::Task<> ShopOpsFundController::load(bool more) {
    QPointer<ShopOpsFundController> guard = this;
    // Say the list came under ticket 5: its next page runs under 5 too, and a search started
    // meanwhile takes a new ticket, so the late page is dropped.
    const quint64 ticket = more ? m_generation.current() : m_generation.next();
    // The new ticket is already taken, so a reply still on its way for another tab or store is
    // dropped although nothing is asked here. That dropped load will not clear the loading flags,
    // so this branch has to.
    if (needMerchant() && m_merchantid.isEmpty()) {
        m_settles.reset();
        m_adjusts.reset();
        m_loading = false;
        m_loadingMore = false;
        m_errorText.reset();
        m_error = {};
        bump();
        co_return;
    }
    ShopOpsFundPart& tabPart = part(m_tab);
    if (!more) tabPart.reset();
    if (more) {
        m_loadingMore = true;
    } else {
        m_loading = true;
        m_errorText.reset();
        m_error = {};
    }
    bump();
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    ShopOpsFundApply apply;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopOpsError(QString(), QString());
        auto fetching = tabPart.fetch(api, m_merchantid, more);
        apply = co_await fetching;
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale reply leaves the loading flags alone, because they now belong to the load that
    // replaced it.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_loading = false;
    m_loadingMore = false;
    if (!failure) {
        if (apply) apply();
        // The tab as the server has it now: a request filed without an answer shows there or not at all.
        if (!more) m_unsure.clear();
    } else {
        m_error = failure;
        // The error is kept in both cases, but only a failed first page sets a text; after a
        // failed further page the rows stay without one.
        if (shopOpsFailKey(failure) == QLatin1String("system.permission_denied")) {
            m_denied = true;
        } else if (!more) {
            m_errorText = shopOpsFailMessage(failure);
        }
    }
    bump();
}

// The two questions go out one after the other, each wait followed by its own check. The answers
// stay in locals until both are in, so the page does not see one without the other. With canStart
// unset both remain none and still count as checked.
QCoro::Task<> ShopOpsFundController::checks() {
    QPointer<ShopOpsFundController> guard = this;
    std::optional<bool> hold, adjust;
    if (m_deps.canStart) {
        auto asking = m_deps.canStart(kShopSettleHoldType);
        hold = co_await asking;
        if (!guard || isClosed()) co_return;
        auto second = m_deps.canStart(kShopAdjustType);
        adjust = co_await second;
        if (!guard || isClosed()) co_return;
    }
    m_mayHold = hold;
    m_mayAdjust = adjust;
    m_checked = true;
    bump();
}

QCoro::Task<> ShopOpsFundController::filterTask(QWidget* context) {
    QPointer<ShopOpsFundController> guard = this;
    // Remembered now because m_tab may change while the sheet is open; the pick then goes to the
    // tab it was made for.
    const int tab = m_tab;
    if (!m_deps.filter || m_denied || tab > 1) co_return;
    auto asking = m_deps.filter(context, tab, filtered());
    const std::optional<bool> picked = co_await asking;
    if (!guard || isClosed() || !picked) co_return;
    // Picking the same value again still reloads.
    if (tab == 0) {
        m_recon.onlyMismatch = *picked;
    } else {
        m_holds.releasedOnly = *picked;
    }
    co_await load(false);
}

QCoro::Task<> ShopOpsFundController::launchTask(QWidget* context, QString biztype, Json values) {
    QPointer<ShopOpsFundController> guard = this;
    // Only the same flow is held back: an unanswered hold start still lets an adjustment begin.
    if (m_launching || !m_deps.launch || m_unsure.contains(biztype)) co_return;
    m_launching = true;
    bump();
    std::optional<ShopOpsStartResult> result;
    try {
        auto launching = m_deps.launch(context, biztype, std::move(values));
        result = co_await launching;
    } catch (...) {
        // A throw is treated like a form that was left: no unsure mark and no reload.
        result.reset();
    }
    if (!guard || isClosed()) co_return;
    m_launching = false;
    // Marked before the load below, whose success empties the set; in the other order the mark
    // would outlive the reading that settles it.
    if (result == ShopOpsStartResult::unsure) m_unsure.insert(biztype);
    bump();
    if (result) co_await load(false);
}

}  // namespace zk
