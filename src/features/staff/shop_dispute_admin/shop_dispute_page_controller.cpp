/*
 * Drives the page of a single dispute. load() fetches the dispute and then its merchant's credit,
 * while claim() and judge() each act on the dispute and end in another load(). State that the view
 * shows is followed by changed(), which bumps the revision. The controller may be closed or
 * destroyed while a coroutine waits, so load(), claim() and judge() hold a guarded pointer to it
 * and test that before touching members again.
 */
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"

#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"

#include <QPointer>

namespace zk {

ShopDisputePageController::ShopDisputePageController(ShopDisputePageDeps deps, ShopDisputeQueueItem row,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_row(std::move(row)) {
    retranslate();
}

void ShopDisputePageController::onInit() {
    BaseController::onInit();
    launch(load());
}

void ShopDisputePageController::onClose() {
    // Outdates the ticket of a load still waiting, so its reply is dropped.
    m_generation.invalidate();
    BaseController::onClose();
}

void ShopDisputePageController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("admin_shopd_no"), {{QStringLiteral("no"), m_row.disputeid}}));
}

bool ShopDisputePageController::claimVisible() const {
    // Nothing can be claimed before the first successful load. m_claimedHere goes along because
    // m_row stays the queue's copy and does not learn of a claim made on this page.
    return m_dispute && adminShopClaimVisible(*m_dispute, m_row, m_claimedHere);
}

bool ShopDisputePageController::judgeVisible() const { return m_dispute && adminShopJudgeVisible(*m_dispute); }

QCoro::Task<> ShopDisputePageController::load() {
    QPointer<ShopDisputePageController> guard = this;
    // Taking a new ticket outdates the previous one: of two overlapping loads, only the later may
    // write its result.
    const quint64 ticket = m_generation.next();
    const std::shared_ptr<AdminShopDisputeApi> api = m_deps.api;
    std::optional<ShopDispute> dispute;
    std::optional<AdminShopDisputeError> error;
    try {
        // A missing client takes the same path as a failed request, with a blank error.
        if (!api) throw AdminShopDisputeError({}, {});
        auto call = api->detail(m_row.merchantid, m_row.disputeid);
        dispute = co_await call;
    } catch (const AdminShopDisputeError& e) {
        error = e;
    } catch (const std::exception&) {
        error = AdminShopDisputeError({}, {});
    }
    // The guard has to come first, since the other two tests read members.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_busy = false;
    // A failed read leaves the dispute, the credit and the judge lock as they were.
    if (!dispute) {
        m_failed = true;
        m_failure = error.value_or(AdminShopDisputeError({}, {}));
        changed();
        co_return;
    }
    m_failed = false;
    m_failure.reset();
    m_dispute = std::move(dispute);
    m_judgeLocked = false;
    changed();
    // judgeVisible() reads the dispute stored just above, so this test has to follow the
    // assignment.
    if (m_sheet && !judgeVisible()) m_sheet->dismiss();
    // The loaded dispute names the merchant, not the row.
    std::optional<ShopCredit> credit;
    // The dispute is already on show while the credit is fetched. api cannot be null here, because
    // without a client the load has ended above. When this call fails, the credit of an earlier
    // load stays.
    try {
        auto call = api->credit(m_dispute->merchantid);
        credit = co_await call;
    } catch (const std::exception&) {
        credit.reset();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket) || !credit) co_return;
    m_credit = std::move(credit);
    changed();
}

QCoro::Task<> ShopDisputePageController::claim() {
    QPointer<ShopDisputePageController> guard = this;
    if (m_claiming) co_return;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("admin_shopd_claim_title"));
    ask.content = zk::tr(QStringLiteral("admin_shopd_claim_desc"));
    ask.confirmText = zk::tr(QStringLiteral("admin_shopd_act_claim"));
    bool confirmed = false;
    // With neither a callback nor window dialogs, confirmed stays false and nothing is claimed.
    if (m_deps.confirm) {
        auto asking = m_deps.confirm(ask);
        confirmed = co_await asking;
    } else if (Dialogs* dialogs = windowDialogs()) {
        auto asking = dialogs->confirmDialog(ask);
        confirmed = co_await asking;
    }
    // m_claiming is tested again because a second claim() may have passed the first test while the
    // question was open.
    if (!guard || isClosed() || !confirmed || m_claiming) co_return;
    m_claiming = true;
    changed();
    bool ok = false;
    try {
        if (m_deps.api) {
            auto call = m_deps.api->claim(m_row.disputeid);
            ok = co_await call;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!guard || isClosed()) co_return;
    m_claiming = false;
    // Once true it stays true: a later attempt that fails gives true || false.
    m_claimedHere = m_claimedHere || ok;
    if (ok) showSnackBar(zk::tr(QStringLiteral("admin_shopd_claimed")), MessageType::success);
    changed();
    co_await load();
}

QCoro::Task<> ShopDisputePageController::judge() {
    QPointer<ShopDisputePageController> guard = this;
    if (!m_dispute || !m_deps.judge || m_judgeLocked || m_sheet) co_return;
    // Made without a parent, because the judge callback takes it over. The page keeps a QPointer,
    // which turns null when the sheet's controller is destroyed and so lets judge() run again.
    auto* sheet = new ShopDisputeJudgeController(m_deps.api, *m_dispute);
    m_sheet = sheet;
    auto shown = m_deps.judge(sheet);
    const bool changedThere = co_await shown;
    if (!guard || isClosed() || !changedThere) co_return;
    // Locked before the read starts, and unlocked by load() on success only. If that read fails,
    // judge() keeps returning at once until a reload succeeds.
    m_judgeLocked = true;
    changed();
    co_await load();
}

void ShopDisputePageController::openReview() {
    if (m_dispute && !m_dispute->reviewInst.isEmpty() && m_deps.openReview) m_deps.openReview(m_dispute->reviewInst);
}

// The client and both ids are copied before the wait and no member is read after it, so no guard
// is needed. An empty file comes back as empty bytes, not as none.
QCoro::Task<std::optional<QByteArray>> ShopDisputePageController::file(QString key) {
    const std::shared_ptr<AdminShopDisputeApi> api = m_deps.api;
    if (!api || !m_dispute) co_return std::nullopt;
    const QString merchantid = m_dispute->merchantid;
    const QString disputeid = m_dispute->disputeid;
    try {
        auto call = api->file(merchantid, disputeid, std::move(key));
        QByteArray bytes = co_await call;
        co_return bytes;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace zk
