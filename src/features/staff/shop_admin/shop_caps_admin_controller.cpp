/*
 * Reads and edits one versioned record of switch-off rules and review sampling. load() reads it
 * into m_caps and fills the text fields; add(), remove() and saveReview() each build the full pair
 * of rules and review and pass it to write(). write() is the one place that saves: it turns away a
 * second save while one is pending and sends the version last read. m_caps is replaced by load()
 * alone, so a refused save leaves the rules on show as they were.
 */
#include "features/staff/shop_admin/shop_caps_admin_controller.h"

#include "core/translator.h"
#include "services/shop/price/shop_price_values.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

// Both ends count: 0 and 10000 basis points (100%) pass, while 10001 and negative values do not.
std::optional<qint64> shopCapsSampleBp(const QString& text) {
    const std::optional<qint64> bp = shopBpParse(text);
    if (!bp || *bp < 0 || *bp > 10000) return std::nullopt;
    return bp;
}

// At most nine digits keep the value to 999999999, so the conversion cannot overflow. " 007 "
// gives 7; an empty text, "-1" and "1.5" give none.
std::optional<qint64> shopCapsCount(const QString& text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong(nullptr, 10);
}

ShopCapsAdminController::ShopCapsAdminController(ShopCapsAdminDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopCapsAdminController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopCapsAdminController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopadm_caps_title"))); }

void ShopCapsAdminController::setKeyword(bool on) {
    m_keyword = on;
    bump();
}

// Quiet until saveReview() sets m_submitted, then judged afresh from the current text at each
// call, so the error goes once the text is valid.
std::optional<QString> ShopCapsAdminController::sampleError() const {
    if (!m_submitted || shopCapsSampleBp(m_sample)) return std::nullopt;
    return zk::tr(QStringLiteral("shopadm_caps_bad_pct"));
}

std::optional<QString> ShopCapsAdminController::dailyError() const {
    if (!m_submitted || shopCapsCount(m_daily)) return std::nullopt;
    return zk::tr(QStringLiteral("shopadm_caps_bad_n"));
}

std::optional<QString> ShopCapsAdminController::newStoreError() const {
    if (!m_submitted || shopCapsCount(m_newStore)) return std::nullopt;
    return zk::tr(QStringLiteral("shopadm_caps_bad_n"));
}

QString ShopCapsAdminController::ruleTitle(const AdminCapOff& rule) const {
    if (m_caps) {
        for (const ShopCapName& c : m_caps->caps) {
            if (c.first == rule.cap) return c.second.isEmpty() ? c.first : c.second;
        }
    }
    return rule.cap;
}

// A failed read keeps m_caps and the text fields from the last good one and sets only the error
// state.
QCoro::Task<> ShopCapsAdminController::load() {
    QPointer<ShopCapsAdminController> guard = this;
    m_errorText.clear();
    std::shared_ptr<ShopCapsAdminApi> api = m_deps.api;
    if (!api) co_return;
    try {
        auto reading = api->get();
        AdminCaps caps = co_await reading;
        if (!guard || isClosed()) co_return;
        QString bp = shopBpText(caps.review.sampleBp);
        bp.chop(1);  // the "%"
        m_sample = bp;
        m_daily = QString::number(caps.review.sampleDailyMax);
        m_newStore = QString::number(caps.review.newStoreCount);
        m_keyword = caps.review.keywordReview;
        // The fields now hold stored values, so errors stay hidden until save is pressed again.
        m_submitted = false;
        m_caps = std::move(caps);
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_errorText = e.text();
        m_error = e.result();
    } catch (const std::exception&) {
        if (!guard || isClosed()) co_return;
        m_errorText = zk::tr(QStringLiteral("sys_load_failed"));
    }
    bump();
}

// Sets m_submitted before checking, so that invalid fields show their errors although nothing is
// sent.
QCoro::Task<> ShopCapsAdminController::saveReview() {
    m_submitted = true;
    bump();
    const std::optional<qint64> bp = shopCapsSampleBp(m_sample);
    const std::optional<qint64> daily = shopCapsCount(m_daily);
    const std::optional<qint64> fresh = shopCapsCount(m_newStore);
    if (!bp || !daily || !fresh || !m_caps) co_return;
    const AdminCapsReview review{*bp, *daily, *fresh, m_keyword};
    co_await write(m_caps->off, review);
}

QCoro::Task<> ShopCapsAdminController::add() {
    if (!m_caps || m_saving || m_caps->caps.isEmpty() || !m_deps.pickRule) co_return;
    QPointer<ShopCapsAdminController> guard = this;
    auto picking = m_deps.pickRule(m_caps->caps);
    const std::optional<AdminCapOff> rule = co_await picking;
    if (!guard || isClosed() || !rule || !m_caps) co_return;
    // The rule joins a copy of the list as it stands after the picker closes. The review goes back
    // as last read, so text typed into the sampling fields is not sent.
    QList<AdminCapOff> rules = m_caps->off;
    rules.append(*rule);
    co_await write(std::move(rules), m_caps->review);
}

// index is a position in the list as last read, and one outside it is ignored. The rule is removed
// from a copy, so the list on show changes only with the reread.
QCoro::Task<> ShopCapsAdminController::remove(int index) {
    if (!m_caps || index < 0 || index >= m_caps->off.size()) co_return;
    QList<AdminCapOff> rules = m_caps->off;
    rules.removeAt(index);
    co_await write(std::move(rules), m_caps->review);
}

QCoro::Task<> ShopCapsAdminController::write(QList<AdminCapOff> rules, AdminCapsReview review) {
    if (!m_caps || m_saving || !m_deps.api) co_return;
    QPointer<ShopCapsAdminController> guard = this;
    std::shared_ptr<ShopCapsAdminApi> api = m_deps.api;
    m_saving = true;
    bump();
    auto saving = api->save(std::move(rules), review, m_caps->version);
    const WriteOutcome<Json> outcome = co_await saving;
    if (!guard || isClosed()) co_return;
    // Cleared before the reread, so saving() covers the write alone.
    m_saving = false;
    bump();
    // Done or not known, the server's state is read back; a conflict rereads so
    // the next write carries the new version.
    if (outcome.mayStand() || (outcome.isRefused() && outcome.failure().key() == QLatin1String("shop.conflict")))
        co_await load();
}

}  // namespace zk
