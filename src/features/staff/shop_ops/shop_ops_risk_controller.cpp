/*
 * Runs the risk page: tab 0 lists cases, tab 1 lists orders, and both share one cursor, one set of
 * busy flags and one ticket counter. load() fetches pages for whichever tab is selected, while
 * access() separately finds out what the user may do. closeTask() ties these together: it shows
 * the close sheet, starts the penalty flow if it was asked for, and reloads the list. The free
 * functions at the top turn a case's detail JSON into labelled lines and order ids.
 */
#include "features/staff/shop_ops/shop_ops_risk_controller.h"

#include "core/json.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_risk_close.h"
#include "models/staff/shop_ops/shop_ops_credit_records.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

QString adminShopRiskDetailLabelKey(const QString& key) {
    static const QStringList labelled = {
        QStringLiteral("orders"), QStringLiteral("hours"),   QStringLiteral("orders_24h"),
        QStringLiteral("offline_24h"), QStringLiteral("orders_prev7d"), QStringLiteral("agree"),
        QStringLiteral("paid"),   QStringLiteral("rejects"), QStringLiteral("days"),
        QStringLiteral("stores")};
    // An empty result means the key has no label, and adminShopRiskDetailLines leaves such entries
    // out. A new detail key therefore stays hidden until it is added to the list above.
    if (!labelled.contains(key)) return {};
    return QStringLiteral("shopops_rd_") + key;
}

QList<QPair<QString, QString>> adminShopRiskDetailLines(const Json& detail) {
    QList<QPair<QString, QString>> out;
    if (!detail.is_object()) return out;
    for (auto it = detail.begin(); it != detail.end(); ++it) {
        const QString label = toQString(it.key());
        if (adminShopRiskDetailLabelKey(label).isEmpty()) continue;
        const Json& v = it.value();
        // Integers have to be tested before is_number(), which is true for them as well: as a
        // double, 1234567 would be written "1.23457e+06". Booleans, nulls, arrays and objects
        // produce no line.
        if (v.is_string()) {
            out.append({label, toQString(v.get<std::string>())});
        } else if (v.is_number_integer()) {
            out.append({label, QString::number(v.get<qint64>())});
        } else if (v.is_number()) {
            out.append({label, QString::number(v.get<double>())});
        }
    }
    return out;
}

// Keeps the order and any duplicates of the array; a missing or non-array "orderids" gives an
// empty list.
QStringList adminShopRiskOrderIds(const Json& detail) {
    QStringList out;
    if (!detail.is_object()) return out;
    const auto it = detail.find("orderids");
    if (it == detail.end() || !it->is_array()) return out;
    for (const Json& id : *it) {
        // Only ids written as text count.
        if (!id.is_string()) continue;
        const QString text = shopOpsId(id);
        if (!text.isEmpty()) out << text;
    }
    return out;
}

ShopOpsRiskController::ShopOpsRiskController(ShopOpsClaimDeps deps, Ports ports, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_ports(std::move(ports)) {}

ShopOpsRiskController::~ShopOpsRiskController() { m_generation.invalidate(); }

void ShopOpsRiskController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_risk")));
    // The list and the access answers are asked for independently, so cases can appear before it
    // is known whether they may be closed.
    reload();
    launch(access());
}

void ShopOpsRiskController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

bool ShopOpsRiskController::mayClose(const AdminShopRiskCase& c) const {
    // False until access() has delivered a summary, and for any case whose state is not 1.
    return c.state == 1 && m_home && m_home->can(QStringLiteral("risk_close"));
}

void ShopOpsRiskController::selectTab(int tab) {
    if (tab == m_tab || tab < 0 || tab > 1) return;
    m_tab = tab;
    reload();
}

void ShopOpsRiskController::more() {
    // The m_busy test matters because a further page borrows the current ticket: started during a
    // first page, it would pass as current alongside it.
    if (m_busy || m_busyMore || m_cursor.isEmpty() || empty()) return;
    launch(load(true));
}

void ShopOpsRiskController::openOrder(const AdminShopOrderItem& order) {
    if (!m_ports.openOrder) return;
    launch(m_ports.openOrder(order));
}

void ShopOpsRiskController::openHistory(const QString& merchantid) {
    if (!m_ports.openHistory || merchantid.isEmpty()) return;
    launch(m_ports.openHistory(merchantid));
}

QCoro::Task<> ShopOpsRiskController::load(bool more) {
    QPointer<ShopOpsRiskController> guard = this;
    // A further page keeps the ticket it was started under, so a tab switch or new filter, which
    // takes a new one, makes its reply stale.
    const quint64 ticket = more ? m_generation.current() : m_generation.next();
    if (more) {
        m_busyMore = true;
    } else {
        m_busy = true;
        m_errorText.reset();
        m_error = {};
        m_cases.clear();
        m_orders.clear();
        m_cursor.clear();
    }
    bump();
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    // Tab, cursor and filter are copied before the wait, so the reply goes to the list it was
    // asked for.
    const bool ordersTab = m_tab == 1;
    QString cursor;
    if (more) cursor = m_cursor;
    const AdminShopRiskFilter filter = m_filter;
    ShopOpsPage<AdminShopRiskCase> cases;
    ShopOpsPage<AdminShopOrderItem> orders;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopOpsError(QString(), QString());
        if (ordersTab) {
            auto call = api->riskOrders(cursor);
            orders = co_await call;
        } else {
            auto call = api->riskCases(cursor, filter.kind, filter.state);
            cases = co_await call;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_busy = false;
    m_busyMore = false;
    if (!failure) {
        if (ordersTab) {
            if (!more) m_orders.clear();
            m_orders.append(orders.items);
            m_cursor = orders.cursor;
        } else {
            if (!more) m_cases.clear();
            m_cases.append(cases.items);
            m_cursor = cases.cursor;
        }
    } else {
        // A failed further page records the error but no text, and the rows and cursor stay, so
        // more() can ask for the same page again. A denial sets m_denied on any page.
        m_error = failure;
        if (shopOpsFailKey(failure) == QLatin1String("system.permission_denied")) {
            m_denied = true;
        } else if (!more) {
            m_errorText = shopOpsFailMessage(failure);
        }
    }
    bump();
}

// Asks for the summary and then for the penalty right, one after the other, and stores both with a
// single bump. A port that is not set leaves its answer as none, which the checks in this code
// treat as not allowed. No ticket is needed, since list loads do not affect these answers.
QCoro::Task<> ShopOpsRiskController::access() {
    QPointer<ShopOpsRiskController> guard = this;
    std::optional<AdminShopOpsHome> home;
    if (m_deps.access) {
        auto asking = m_deps.access();
        home = co_await asking;
        if (!guard || isClosed()) co_return;
    }
    std::optional<bool> penalise;
    if (m_deps.canStart) {
        auto asking = m_deps.canStart(QStringLiteral("shop_penalty"));
        penalise = co_await asking;
        if (!guard || isClosed()) co_return;
    }
    m_home = std::move(home);
    m_mayPenalise = penalise;
    bump();
}

QCoro::Task<> ShopOpsRiskController::filterTask() {
    QPointer<ShopOpsRiskController> guard = this;
    // The filter applies to cases, so it is not offered on the orders tab.
    if (!m_ports.filter || m_denied || m_tab != 0) co_return;
    const AdminShopRiskFilter current = m_filter;
    auto asking = m_ports.filter(current);
    const std::optional<AdminShopRiskFilter> picked = co_await asking;
    // Leaving the sheet gives none: the old filter stays and nothing is reloaded.
    if (!guard || isClosed() || !picked) co_return;
    m_filter = *picked;
    co_await load(false);
}

QCoro::Task<> ShopOpsRiskController::closeTask(AdminShopRiskCase c) {
    QPointer<ShopOpsRiskController> guard = this;
    if (!m_ports.closeSheet || !mayClose(c)) co_return;
    // The sheet closes before the penalty form opens: a form pushed while the
    // sheet is up would open beneath it, out of reach.
    ShopOpsRiskCloseController::Penalty penalty;
    // Shared with the sheet's callback, so the flag stays valid however long either side lives.
    auto penaltyAsked = std::make_shared<bool>(false);
    // Copied now because c is moved into the sheet below, while the penalty form still needs the
    // subject afterwards.
    const QString merchantid = c.subject;
    // The callback is set only when the penalty may be started, no earlier start is unsure, and
    // the subject is a non-empty one of kind 1. Otherwise it stays empty and the sheet's
    // hasPenalty() is false.
    if (m_mayPenalise.value_or(false) && !m_penaltyUnsure && c.subjectKind == 1 && !c.subject.isEmpty() &&
        m_deps.launch)
        penalty = [penaltyAsked] { *penaltyAsked = true; };
    // Created without a parent and not deleted here, so its lifetime is up to the closeSheet port.
    auto* sheet = new ShopOpsRiskCloseController(std::move(c), m_deps.api, std::move(penalty));
    auto shown = m_ports.closeSheet(sheet);
    co_await shown;
    if (!guard || isClosed()) co_return;
    if (*penaltyAsked && m_deps.launch) {
        auto started = m_deps.launch(nullptr, QStringLiteral("shop_penalty"), shopOpsPenaltyAskValues(merchantid));
        const std::optional<ShopOpsStartResult> outcome = co_await started;
        if (!guard || isClosed()) co_return;
        // An unsure start may have been filed, so later sheets no longer offer the penalty. A form
        // that was left gives none, which does not equal unsure and changes nothing.
        if (outcome == ShopOpsStartResult::unsure) m_penaltyUnsure = true;
    }
    // Runs even when the sheet was merely left, so the list starts again from its first page after
    // each visit.
    co_await load(false);
}

}  // namespace zk
