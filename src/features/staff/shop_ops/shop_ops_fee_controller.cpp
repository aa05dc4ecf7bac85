/*
 * Loads the fee rules, groups them for display and starts the approval flow that adds or changes
 * one. Members hold the state, and bump raises m_revision to tell the page to read them again, so
 * a change to them needs a bump after it. Loading and the startable check run side by side;
 * m_mayEdit, m_denied and m_unsure together decide what is offered. A launch that yields an
 * outcome runs load again, and a successful load is what clears m_unsure.
 */
#include "features/staff/shop_ops/shop_ops_fee_controller.h"

#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace zk {

ShopOpsFeeController::ShopOpsFeeController(ShopOpsFeeDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOpsFeeController::~ShopOpsFeeController() { m_generation.invalidate(); }

void ShopOpsFeeController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_rules")));
    // Both at once; neither waits for the other.
    reload();
    launch(checkStartable());
}

void ShopOpsFeeController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

qint64 ShopOpsFeeController::nowMs() const {
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

bool ShopOpsFeeController::editOffered(const AdminShopFeeRule& newest) const {
    // An id past 64 bits cannot be sent as the number the form reads.
    return newOffered() && adminShopFeeRulePrefill(newest).has_value();
}

void ShopOpsFeeController::toggle(const QString& ruleid) {
    // remove tells whether the id was there: the first toggle finds nothing and inserts it, the
    // second takes it out.
    if (!m_expanded.remove(ruleid)) m_expanded.insert(ruleid);
    bump();
}

void ShopOpsFeeController::launchNew(QWidget* context) {
    if (!newOffered() || m_launching) return;
    launch(launchTask(context, Json::object()));
}

void ShopOpsFeeController::launchEdit(QWidget* context, const AdminShopFeeRule& newest) {
    if (!editOffered(newest) || m_launching) return;
    // editOffered has just shown that the prefill has a value, so it can be dereferenced.
    launch(launchTask(context, *adminShopFeeRulePrefill(newest)));
}

void ShopOpsFeeController::openInstance(const QString& instid) {
    if (m_deps.openInstance && !instid.isEmpty()) m_deps.openInstance(instid);
}

QCoro::Task<> ShopOpsFeeController::load() {
    QPointer<ShopOpsFeeController> guard = this;
    const quint64 ticket = m_generation.next();
    // Only a shown error changes the page; else it stays as it is until the reply.
    if (std::exchange(m_errorText, std::nullopt)) bump();
    QList<AdminShopFeeRule> rules;
    std::exception_ptr failure;
    try {
        // An unset call becomes an ordinary failure, so the page shows an error instead of waiting
        // for a reply.
        if (!m_deps.rules) throw AdminShopOpsError(QString(), QString());
        auto call = m_deps.rules();
        rules = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    if (!failure) {
        // Grouped on the turn after: the one that read a thousand versions also
        // freed the reply they were read from.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // The sleep gave up control again, so the page may have closed or a newer load begun since
        // the first check.
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        // Grouping comes before the move: afterwards rules no longer holds the list to group.
        m_groups = adminShopFeeRuleGroups(rules);
        m_rules = std::move(rules);
        m_error = {};
        // Read back: the rules as the server has them after a start without an answer.
        m_unsure = false;
    } else if (shopOpsFailKey(failure) == QLatin1String("system.permission_denied")) {
        // No line here sets m_denied back to false, so newOffered stays false even if a later load
        // succeeds.
        m_denied = true;
        m_error = failure;
    } else {
        // An exception_ptr does not show its type, so it is thrown again to find out. An
        // AdminShopOpsError keeps its own message and is stored; anything else gets the general
        // text and an empty m_error. Rules from an earlier load stay in place.
        bool ops = false;
        try {
            std::rethrow_exception(failure);
        } catch (const AdminShopOpsError&) {
            ops = true;
        } catch (...) {
        }
        m_error = ops ? failure : std::exception_ptr();
        m_errorText = ops ? shopOpsFailMessage(failure) : zk::tr(QStringLiteral("msg_load_failed"));
    }
    bump();
}

QCoro::Task<> ShopOpsFeeController::checkStartable() {
    QPointer<ShopOpsFeeController> guard = this;
    // Stays none when canStart is unset; with m_startableChecked set below, startableUnknown then
    // turns true.
    std::optional<bool> may;
    if (m_deps.canStart) {
        auto asking = m_deps.canStart(QStringLiteral("shop_fee_rule"));
        may = co_await asking;
    }
    if (!guard || isClosed()) co_return;
    m_mayEdit = may;
    m_startableChecked = true;
    bump();
}

QCoro::Task<> ShopOpsFeeController::launchTask(QWidget* context, Json data) {
    QPointer<ShopOpsFeeController> guard = this;
    // Between this test and setting m_launching there is no wait, so two launches cannot both
    // pass.
    if (m_launching || m_unsure || !m_deps.launch) co_return;
    m_launching = true;
    bump();
    auto launching = m_deps.launch(context, QStringLiteral("shop_fee_rule"), std::move(data));
    const std::optional<ShopOpsStartResult> outcome = co_await launching;
    if (!guard || isClosed()) co_return;
    m_launching = false;
    // A form that was left gives none, which does not equal unsure, so the flag stays false.
    m_unsure = outcome == ShopOpsStartResult::unsure;
    bump();
    // Must follow the line that sets m_unsure, because a load that succeeds clears it. If the load
    // fails, the flag stays and nothing new is offered.
    if (outcome) co_await load();
}

}  // namespace zk
