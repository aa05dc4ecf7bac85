/*
 * Loads a list of points rules with its version and writes the whole list back whenever a rule is
 * added or removed. A new rule is built in a ShopPointsRuleDraft held by the sheet controller; the
 * admin controller gets it from the ruleSheet callback. addTask() and removeTask() change a copy
 * of the loaded rules and pass it to saveList(), which reads the server's state back where needed.
 * The rules on the page change only through load().
 */
#include "features/shop/pay/shop_points_admin_controller.h"

#include "core/translator.h"
#include "core/util/load_fail.h"

#include <QPointer>

#include <algorithm>

namespace zk {

void ShopPointsRuleDraft::toggleKind(qint64 kind, bool on) {
    if (on)
        m_kinds.insert(kind);
    else
        m_kinds.remove(kind);
}

bool ShopPointsRuleDraft::addCountry(const QString& code) {
    if (code.isEmpty() || m_countries.contains(code)) return false;
    m_countries.append(code);
    return true;
}

// A QSet has no fixed iteration order, so the kinds are sorted to give equal drafts equal rules:
// 7, 2, 5 becomes 2, 5, 7. Countries keep the order in which they were added.
ShopPointsRule ShopPointsRuleDraft::rule() const {
    ShopPointsRule r;
    r.asset = QStringLiteral("PTS");
    r.kinds = QList<qint64>(m_kinds.begin(), m_kinds.end());
    std::sort(r.kinds.begin(), r.kinds.end());
    r.countries = m_countries;
    return r;
}

void ShopPointsRuleSheetController::toggleKind(qint64 kind, bool on) {
    m_draft.update([kind, on](ShopPointsRuleDraft& d) { d.toggleKind(kind, on); });
}

void ShopPointsRuleSheetController::removeCountry(const QString& code) {
    m_draft.update([&code](ShopPointsRuleDraft& d) { d.removeCountry(code); });
}

QCoro::Task<> ShopPointsRuleSheetController::addCountryTask() {
    if (!m_pick) co_return;
    QPointer guard = this;
    const std::optional<QString> code = co_await m_pick(zk::tr(QStringLiteral("shoppay_points_country")));
    // A sheet closed meanwhile adds nothing.
    if (!guard || isClosed() || !code) co_return;
    ShopPointsRuleDraft next = m_draft.get();
    // A code that is empty or already listed leaves the draft untouched and notifies nobody.
    if (next.addCountry(*code)) m_draft.set(std::move(next));
}

ShopPointsAdminController::ShopPointsAdminController(ShopPointsAdminDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

QString ShopPointsAdminController::kindLabel(qint64 kind) {
    const QString key = shopKindLabelKey(kind);
    return key.isEmpty() ? QString::number(kind) : zk::tr(key);
}

QString ShopPointsAdminController::countryText(const QString& code) const {
    const std::optional<QString> name = m_deps.countryName ? m_deps.countryName(code) : std::nullopt;
    return name ? *name + QStringLiteral(" (") + code + QLatin1Char(')') : code;
}

// An empty country list means the rule holds everywhere, so it gets words of its own instead of a
// blank.
QString ShopPointsAdminController::ruleText(const ShopPointsRule& rule) const {
    const QString sep = zk::tr(QStringLiteral("shoppay_sep"));
    QStringList kinds;
    for (qint64 k : rule.kinds) kinds << kindLabel(k);
    QString where;
    if (rule.countries.isEmpty()) {
        where = zk::tr(QStringLiteral("shoppay_points_all_countries"));
    } else {
        QStringList names;
        for (const QString& c : rule.countries) names << countryText(c);
        where = names.join(sep);
    }
    return kinds.join(sep) + QStringLiteral(" · ") + where;
}

void ShopPointsAdminController::start() {
    // Later calls do nothing; a repeated read goes through reload().
    if (std::exchange(m_started, true)) return;
    reload();
}

QCoro::Task<> ShopPointsAdminController::load() {
    if (!m_deps.get) co_return;
    QPointer guard = this;
    m_state.update([](ShopPointsAdminState& s) {
        s.loading = true;
        s.error.reset();
    });
    std::optional<ShopPointsRules> got;
    std::exception_ptr failure;
    QString message;
    try {
        got = co_await m_deps.get();
    } catch (const LoadFailError& e) {
        failure = std::current_exception();
        message = e.result().message();
    } catch (...) {
        failure = std::current_exception();
    }
    // Both outcomes meet here, so one check covers success and failure. A failed read keeps the
    // earlier rules and version and only adds the error.
    if (!guard || isClosed()) co_return;
    m_state.update([&](ShopPointsAdminState& s) {
        s.loading = false;
        if (got) {
            s.rules = got->rules;
            s.version = got->version;
            s.failure = nullptr;
            return;
        }
        s.failure = failure;
        s.error = message.isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : message;
    });
}

QCoro::Task<> ShopPointsAdminController::addTask() {
    if (!m_deps.ruleSheet || m_state.get().saving) co_return;
    QPointer guard = this;
    // The sheet may outlive this controller, so the callback holds a guarded pointer and falls
    // back to the bare code.
    std::function<QString(const QString&)> countryText = [guard](const QString& code) {
        return guard ? guard->countryText(code) : code;
    };
    const std::optional<ShopPointsRule> rule = co_await m_deps.ruleSheet(std::move(countryText));
    if (!guard || isClosed() || !rule) co_return;
    // Read after the sheet has closed, so the new rule joins the list as it is now and not as it
    // was when the sheet opened.
    QList<ShopPointsRule> rules = m_state.get().rules;
    rules.append(*rule);
    co_await saveList(std::move(rules));
}

QCoro::Task<> ShopPointsAdminController::removeTask(int index) {
    QList<ShopPointsRule> rules = m_state.get().rules;
    if (index < 0 || index >= rules.size()) co_return;
    rules.removeAt(index);
    co_await saveList(std::move(rules));
}

QCoro::Task<> ShopPointsAdminController::saveList(QList<ShopPointsRule> rules) {
    if (!m_deps.save || m_state.get().saving) co_return;
    QPointer guard = this;
    m_state.update([](ShopPointsAdminState& s) { s.saving = true; });
    // Nothing suspends between a caller's copy of the rules and this read, so the version belongs
    // to the list that was changed.
    const QString version = m_state.get().version;
    const WriteOutcome<Json> outcome = co_await m_deps.save(std::move(rules), version);
    if (!guard || isClosed()) co_return;
    m_state.update([](ShopPointsAdminState& s) { s.saving = false; });
    // Done or not known, the server's state is read back; a conflict rereads so
    // the next write carries the new version.
    if (outcome.mayStand() || (outcome.isRefused() && outcome.failure().key() == QLatin1String("shop.conflict")))
        co_await load();
}

}  // namespace zk
