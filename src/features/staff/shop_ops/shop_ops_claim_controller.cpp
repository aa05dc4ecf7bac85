/*
 * Loads one claim together with the operator's access summary, then runs the claim and verdict
 * writes and reads the claim again after each. Loads take a ticket from a shared generation, so a
 * reply overtaken by a newer load or by closing changes nothing. The writes share one in-flight
 * flag, which keeps a claim and a verdict from being sent side by side. Coroutines hold a QPointer
 * to the controller and check it after each wait before touching members. Visible changes bump the
 * revision, which the page can follow.
 */
#include "features/staff/shop_ops/shop_ops_claim_controller.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_claim_verdict.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace shop_ops_claim_controller_detail {

// A free coroutine: the picture's loader may outlive the page's controller.
QCoro::Task<std::optional<QByteArray>> fetchShot(std::shared_ptr<AdminShopOpsApi> api, QString merchantid,
                                                 QString payid, QString key) {
    // A missing client gives the same empty answer as a failed fetch.
    if (!api) co_return std::nullopt;
    try {
        auto call = api->qrShot(std::move(merchantid), std::move(payid), std::move(key));
        QByteArray bytes = co_await call;
        co_return bytes;
    } catch (...) {
        // The picture shows as broken; the proof does not count as seen.
        co_return std::nullopt;
    }
}

}  // namespace shop_ops_claim_controller_detail

ShopOpsClaimController::ShopOpsClaimController(ShopOpsClaimDeps deps, VerdictSheet verdictSheet, QString merchantid,
                                               QString payid, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_verdictSheet(std::move(verdictSheet)),
      m_merchantid(std::move(merchantid)),
      m_payid(std::move(payid)) {}

// Repeats the release steps of onClose() for a controller destroyed without being closed; after a
// close they find nothing left to release.
ShopOpsClaimController::~ShopOpsClaimController() {
    m_released = true;
    m_generation.invalidate();
    setSecure(false);
}

void ShopOpsClaimController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_qr_detail")));
    reload();
}

// The flag goes up first, so the secure hold's alive check already answers false when the hold is
// released. The proof is dropped from memory before the base closes.
void ShopOpsClaimController::onClose() {
    m_released = true;
    m_generation.invalidate();
    setSecure(false);
    m_detail.reset();
    BaseController::onClose();
}

std::optional<QString> ShopOpsClaimController::failText() const {
    if (m_failKey == QLatin1String("shop.forbidden")) return zk::tr(QStringLiteral("shopops_qr_forbidden"));
    if (m_failKey == QLatin1String("system.rate_limit")) return zk::tr(QStringLiteral("shopops_qr_rate_limit"));
    return std::nullopt;
}

// With a screenshot, the painted key must equal the current one: detail "a" with nothing painted
// gives false, and true after shotShown("a"). The emptiness check keeps an empty shot key from
// matching an empty painted key.
bool ShopOpsClaimController::proofShown() const {
    if (!m_detail || !m_detail->proofComplete()) return false;
    return !m_detail->hasShot || (!m_shownShot.isEmpty() && m_shownShot == m_detail->shot);
}

// An access summary that could not be had counts as no permission, so the button is withheld
// rather than offered on a guess.
bool ShopOpsClaimController::mayClaim() const {
    return m_detail && !m_detail->row.closed() && m_home && m_home->can(QStringLiteral("qr_claim"));
}

bool ShopOpsClaimController::mayJudge() const {
    return m_detail && !m_detail->row.closed() && m_home && m_home->can(QStringLiteral("qr_verdict"));
}

// The returned loader carries copies of the client, ids and key instead of this, so it can still
// run after the controller is gone. It stays tied to the screenshot current when it was made.
std::function<QCoro::Task<std::optional<QByteArray>>()> ShopOpsClaimController::shotLoader() const {
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    const QString merchantid = m_merchantid, payid = m_payid;
    const QString key = m_detail ? m_detail->shot : QString();
    return [api, merchantid, payid, key] {
        return shop_ops_claim_controller_detail::fetchShot(api, merchantid, payid, key);
    };
}

// A late paint report for a replaced screenshot is ignored, since its key no longer matches the
// detail. A repeated report does not bump the revision again.
void ShopOpsClaimController::shotShown(const QString& key) {
    if (m_released || isClosed() || key.isEmpty() || !m_detail || key != m_detail->shot) return;
    if (m_shownShot == key) return;
    m_shownShot = key;
    bump();
}

// A non-empty m_release is itself the record that the hold is taken, so asking for the state
// already in force does nothing.
void ShopOpsClaimController::setSecure(bool on) {
    if (on == static_cast<bool>(m_release)) return;
    if (!on) {
        // Emptied before the call, so a nested setSecure(false) returns at once and the hold is
        // released a single time.
        std::function<void()> release = std::exchange(m_release, {});
        release();
        return;
    }
    if (!m_deps.holdSecure) return;
    QPointer<ShopOpsClaimController> self = this;
    // The check captures a QPointer, so it can still be asked after the controller is deleted and
    // then answers false.
    m_release = m_deps.holdSecure(QStringLiteral("admin_shop_qr"),
                                  [self] { return self && !self->isClosed() && !self->m_released; });
    if (!m_release) m_release = [] {};
}

QCoro::Task<> ShopOpsClaimController::load() {
    QPointer<ShopOpsClaimController> guard = this;
    const quint64 ticket = m_generation.next();
    m_errorText.reset();
    bump();
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    std::optional<AdminShopQrDetail> detail;
    std::exception_ptr failure;
    try {
        // A missing client is turned into an ordinary load failure with no key or message, so it
        // takes the same path as a refused read.
        if (!api) throw AdminShopOpsError(QString(), QString());
        auto call = api->qrDetail(m_merchantid, m_payid);
        detail = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before any member is written: the newer load, or the close, now owns the state.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    std::optional<AdminShopOpsHome> home;
    if (!failure && m_deps.access) {
        auto asking = m_deps.access();
        home = co_await asking;
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    }
    m_busy = false;
    // A failed reload leaves the detail, the access summary and the secure hold as they were, so a
    // proof still on the page stays covered.
    if (failure) {
        m_error = failure;
        m_failKey = shopOpsFailKey(failure);
        m_errorText = shopOpsFailMessage(failure);
        bump();
        co_return;
    }
    m_error = {};
    m_detail = std::move(detail);
    m_home = std::move(home);
    // A different screenshot counts only once it was painted.
    if (m_shownShot != m_detail->shot) m_shownShot.clear();
    m_failKey.clear();
    // Either a revealed reference or a screenshot key takes the hold; a reload that brings neither
    // gives it back.
    setSecure(!m_detail->ref.isEmpty() || !m_detail->shot.isEmpty());
    bump();
}

QCoro::Task<> ShopOpsClaimController::claimTask() {
    QPointer<ShopOpsClaimController> guard = this;
    if (m_inFlight || !m_detail) co_return;
    if (m_deps.confirm) {
        ShopOpsConfirm ask;
        ask.title = zk::tr(QStringLiteral("shopops_qr_claim"));
        ask.content = zk::tr(QStringLiteral("shopops_qr_claim_desc"));
        ask.confirmText = zk::tr(QStringLiteral("shopops_qr_claim"));
        auto asking = m_deps.confirm(std::move(ask));
        const bool yes = co_await asking;
        if (!guard || isClosed() || !yes) co_return;
    }
    // Asked again because a verdict may have been sent while the confirmation was open.
    if (m_inFlight) co_return;
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    if (!api) co_return;
    m_inFlight = true;
    bump();
    // The transport shows a refusal; the reload shows the claim as the server has it.
    auto call = api->qrClaim(m_merchantid, m_payid);
    co_await call;
    if (!guard || isClosed()) co_return;
    m_inFlight = false;
    bump();
    co_await load();
}

QCoro::Task<> ShopOpsClaimController::verdictTask() {
    QPointer<ShopOpsClaimController> guard = this;
    if (m_inFlight || !m_detail || !m_verdictSheet) co_return;
    // The sheet gets the proof state as it is at opening; a screenshot painted later does not
    // widen the options of a sheet already shown.
    auto* sheet = new ShopOpsVerdictController(
        proofShown(),
        [guard](qint64 result) -> QCoro::Task<bool> {
            // The lambda is a plain function that returns a task, not a coroutine, so nothing
            // depends on its captures once it has returned. If the page is gone, the sheet is told
            // the verdict was not recorded.
            if (!guard) return readyTask(false);
            return guard->submitVerdict(result);
        },
        m_deps.confirm);
    auto shown = m_verdictSheet(sheet);
    co_await shown;
}

// Returns whether the sheet may close. A refusal gives false, so the sheet keeps its pick for
// another try. If the page closed during the call, there is no reload and just a confirmed write
// counts as recorded.
QCoro::Task<bool> ShopOpsClaimController::submitVerdict(qint64 result) {
    QPointer<ShopOpsClaimController> guard = this;
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    if (!api || m_inFlight) co_return false;
    m_inFlight = true;
    m_failKey.clear();
    bump();
    auto call = api->qrVerdict(m_merchantid, m_payid, result);
    const WriteOutcome<Json> outcome = co_await call;
    // Sent without an answer: no refusal to show; the claim read again says
    // whether it was recorded, and the sheet closes on it.
    if (!guard || isClosed()) co_return outcome.isDone();
    m_inFlight = false;
    m_failKey = outcome.isRefused() ? outcome.failure().key() : QString();
    bump();
    co_await load();
    co_return outcome.mayStand();
}

// Does nothing when the reference is empty, so the clipboard is not overwritten with blank text.
void ShopOpsClaimController::copyRef() {
    if (!m_detail || m_detail->ref.isEmpty() || !m_deps.copy) return;
    m_deps.copy(m_detail->ref);
}

QString ShopOpsClaimController::minorText(const QString& minor, const QString& asset) { return shopOpsMinorText(minor, asset); }

}  // namespace zk
