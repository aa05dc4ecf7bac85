/*
 * Loads the submitted revision of a product, and the live one when it differs, and keeps the flow
 * page's approve gate in step with what is on screen. start() runs the first load; retry() and
 * some failed acts run later ones. A load that succeeds fills m_pending with the picture keys, and
 * onMedia() takes them off as thumbnails report. gate() turns this state into one gate value for
 * the host, while bump() tells the views to read again.
 */
#include "features/staff/shop_moderation/shop_product_review_controller.h"

#include "core/translator.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/flow/engine/flow_registries.h"

#include <QPointer>
#include <QTimer>

namespace zk {

ShopProductReviewController::ShopProductReviewController(ShopProductReviewDeps deps, FlowDetailHost& host, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_host(host) {
    QPointer<ShopProductReviewController> self = this;
    // A failed act with one of these two keys means the state shown is out of date, so it is
    // loaded again. The flag is set before load(), which reads it when the answer is
    // shop.not_found.
    m_host.watchActFailures(this, [self](const QString& key) {
        if (!self || self->isClosed() || !self->m_deps.running) return;
        if (key != QLatin1String("shop.review_self") && key != QLatin1String("shop.not_found")) return;
        self->m_reloadOnGone = true;
        self->launch(self->load());
    });
}

void ShopProductReviewController::start() {
    if (m_started || !m_deps.running) return;
    m_started = true;
    launch(load());
}

void ShopProductReviewController::retry() {
    m_reloadOnGone = true;
    launch(load());
}

void ShopProductReviewController::setStopped() {
    // Cleared first: a load still waiting for its answer checks this flag on resuming and drops
    // what it got.
    m_deps.running = false;
    m_submitted.reset();
    m_live.reset();
    m_errorText.clear();
    m_loading = false;
    bump();
}

QCoro::Task<> ShopProductReviewController::load() {
    if (!m_deps.running || !m_deps.api) co_return;
    QPointer<ShopProductReviewController> self = this;
    m_loading = true;
    m_errorText.clear();
    bump();
    gate();
    std::shared_ptr<ShopProductAdminApi> api = m_deps.api;
    const ShopProductReviewRef ref = m_deps.ref;
    // Filled in the handlers and used after them, because co_await is not allowed inside a catch
    // block.
    QString key, failText;
    try {
        AdminProductDetail submitted = co_await api->detail(ref.merchantid, ref.productid, ref.rev);
        std::optional<AdminProductDetail> live;
        // Submitted 7 with live 5 asks twice; live 7 or live 0 leaves live empty, and the
        // comparison then has no former values.
        if (submitted.liveRev() > 0 && submitted.liveRev() != submitted.rev())
            live = co_await api->detail(ref.merchantid, ref.productid, submitted.liveRev());
        if (!self || isClosed() || !m_deps.running) co_return;
        m_submitted = std::move(submitted);
        m_live = std::move(live);
        m_self = false;
        m_loading = false;
        m_failed.clear();
        m_pending.clear();
        // A set, so a key used in both the pictures and the description counts once. It is filled
        // before bump(), so a thumbnail that reports at once finds its key.
        for (const QString& k : shopReviewMediaKeys(*m_submitted)) m_pending.insert(k);
        bump();
        gate();
        co_return;
    } catch (const ShopAdminError& e) {
        key = e.key();
        failText = e.text();
    } catch (const std::exception&) {
        failText = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!self || isClosed() || !m_deps.running) co_return;
    m_submitted.reset();
    m_live.reset();
    m_loading = false;
    m_self = key == QLatin1String("shop.review_self");
    m_errorText = m_self ? zk::tr(QStringLiteral("shopadm_review_self")) : failText;
    bump();
    gate();
    // The product or revision went: the instance may have moved on meanwhile.
    // Only after a retry or a failed decision: the page builds a new review on
    // every reload, and that review's first load would reload it again.
    if (key == QLatin1String("shop.not_found") && m_reloadOnGone) co_await m_host.load();
}

void ShopProductReviewController::onMedia(const QString& key, bool shown) {
    if (isClosed()) return;
    // A report that changes neither set leaves the gate alone. A picture that fails moves from
    // pending to failed, and a later success takes it out of failed again.
    const bool wasPending = m_pending.remove(key);
    bool failedChanged = false;
    if (shown) {
        failedChanged = m_failed.remove(key);
    } else if (!m_failed.contains(key)) {
        m_failed.insert(key);
        failedChanged = true;
    }
    if (wasPending || failedChanged) gate();
}

void ShopProductReviewController::gate() {
    ShopReviewGateState s;
    s.selfReview = m_self;
    s.loading = m_loading;
    s.loaded = m_submitted.has_value();
    s.failedMedia = int(m_failed.size());
    s.pendingMedia = int(m_pending.size());
    const std::optional<FlowApproveGate> g = shopReviewGate(s);
    QPointer<ShopProductReviewController> self = this;
    // Never while the engine's page is being built.
    QTimer::singleShot(0, this, [self, g] {
        if (self && !self->isClosed()) self->m_host.setApproveGate(g);
    });
}

QCoro::Task<> ShopProductReviewController::zoom(ShopMedia media) {
    if (!m_deps.openViewer) co_return;
    // Read before the viewer opens; no member is touched after the wait, so no guard is needed.
    const QString title = m_submitted ? m_submitted->text("title") : QString();
    auto viewer = m_deps.openViewer(std::move(media), title);
    co_await viewer;
}

}  // namespace zk
