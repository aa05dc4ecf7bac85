/*
 * Runs the review of one catalogue entry inside a flow page and decides whether approval is held
 * back. A reference is read from the flow's form or subject, the entry is loaded with it, and its
 * media keys then wait for onMedia to report each one. Load state, self-review and media results
 * are folded by shopCatalogGate into one gate, which goes to the host after the frame. m_shown is
 * raised with these changes as the signal to draw again. Since load() is a coroutine, the
 * controller may be gone when it resumes.
 */
#include "features/staff/shop_moderation/shop_catalog_review_controller.h"

#include "core/json.h"
#include "core/controller/base_controller.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/shop/kit/shop_category_repo.h"

#include <QPointer>

namespace zk {

namespace shop_catalog_review_detail {

// Error keys matched both against failed decisions reported by the host and against the key of a
// ShopAdminError thrown by the read.
const QString kSelf = QStringLiteral("shop.review_self");
const QString kGone = QStringLiteral("shop.catalog_not_found");

// Takes an id or version sent as a string or as an integer, so 12 and "12" give the same text; any
// other JSON type gives an empty string.
QString textOf(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    return {};
}

FlowApproveGate gateOf(const QString& messageKey, bool warn, const QString& key) {
    return FlowApproveGate{zk::tr(messageKey), warn, key};
}

}  // namespace shop_catalog_review_detail

ShopCatalogReviewRef shopCatalogReviewRef(const Json& form, const QString& subject) {
    namespace d = shop_catalog_review_detail;
    // The fields may sit under "ref" or directly in the form; a "ref" that is not an object is
    // ignored.
    const Json& f = form.is_object() && form.contains("ref") && form["ref"].is_object() ? form["ref"] : form;
    if (f.is_object()) {
        const QString id = f.contains("catalogid") ? d::textOf(f["catalogid"]) : QString();
        bool ok = false;
        const qint64 ver = f.contains("ver") ? d::textOf(f["ver"]).toLongLong(&ok) : 0;
        // An empty or "0" id falls through to the subject, while an unreadable version alone only
        // becomes 0.
        if (!id.isEmpty() && id != QLatin1String("0")) return {id, ok ? ver : 0};
    }
    // The fallback needs exactly three parts: "catalog:12:3" gives id 12, version 3, and
    // "catalog:12:x" gives id 12, version 0.
    const QStringList parts = subject.split(QLatin1Char(':'));
    if (parts.size() == 3 && parts[0] == QLatin1String("catalog")) {
        bool ok = false;
        const qint64 ver = parts[2].toLongLong(&ok);
        return {parts[1], ok ? ver : 0};
    }
    return {};
}

// Codes 1 to 4 and 9 have a label, so 9 looks up shoplib_reject_9 while 5 returns nullopt.
std::optional<QString> shopCatalogRejectLabel(int code) {
    if ((code >= 1 && code <= 4) || code == 9) return zk::tr(QStringLiteral("shoplib_reject_") + QString::number(code));
    return std::nullopt;
}

FlowApproveGate shopCatalogApproveGateWait() {
    return shop_catalog_review_detail::gateOf(QStringLiteral("shopadm_review_wait"), false, QStringLiteral("shoplib_review_wait"));
}

// The first match wins, so the order is the priority: self-review outranks loading, and a failed
// file outranks one still pending. Returning nullopt means nothing here holds approval back.
std::optional<FlowApproveGate> shopCatalogGate(const ShopCatalogGateInputs& in) {
    namespace d = shop_catalog_review_detail;
    if (in.selfReview) return d::gateOf(QStringLiteral("shopadm_review_self"), true, QStringLiteral("shoplib_review_self_gate"));
    if (in.loading || !in.loaded) return shopCatalogApproveGateWait();
    if (in.anyFailed || in.mediaMoving) return d::gateOf(QStringLiteral("shopadm_review_media_blocked"), true, QStringLiteral("shoplib_review_media_blocked"));
    if (in.anyPending) return d::gateOf(QStringLiteral("shopadm_review_media_loading"), false, QStringLiteral("shoplib_review_media_loading"));
    return std::nullopt;
}

QStringList shopCatalogMediaKeys(const AdminCatalogDetail& entry) {
    QStringList keys;
    for (const ShopMedia& m : entry.detail().media) keys << m.k;
    for (auto it = entry.detail().desc.cbegin(); it != entry.detail().desc.cend(); ++it)
        for (const ShopDescBlock& b : *it)
            if (b.media) keys << b.media->k;
    return keys;
}

ShopCatalogReviewController::ShopCatalogReviewController(ShopCatalogReviewRef ref, bool open, FlowDetailHost* host,
                                                         Read read, QObject* parent)
    : QObject(parent), m_ref(std::move(ref)), m_open(open), m_host(host), m_read(std::move(read)) {}

ShopCatalogReviewController::~ShopCatalogReviewController() { m_disposed = true; }

// A failed decision reloads the entry only for the two keys above and while the review is open, as
// those say the entry on screen can no longer be decided here.
void ShopCatalogReviewController::start() {
    namespace d = shop_catalog_review_detail;
    if (m_host) {
        QPointer<ShopCatalogReviewController> self = this;
        m_host->watchActFailures(this, [self](const QString& key) {
            if (!self || self->m_disposed || !self->m_open) return;
            if (key != d::kSelf && key != d::kGone) return;
            self->m_reloadOnGone = true;
            runDetached(self->load(), QStringLiteral("shop catalog review"));
        });
    }
    if (m_open) runDetached(load(), QStringLiteral("shop catalog review"));
}

QString ShopCatalogReviewController::uiLang() { return ShopCategoryRepo::shopLangOf(presentLanguageCode()); }

void ShopCatalogReviewController::retry() {
    m_reloadOnGone = true;
    runDetached(load(), QStringLiteral("shop catalog review"));
}

std::optional<FlowApproveGate> ShopCatalogReviewController::gate() const {
    ShopCatalogGateInputs in;
    in.selfReview = m_selfReview;
    in.loading = m_loading;
    in.loaded = m_detail.has_value();
    in.anyFailed = !m_failed.isEmpty();
    in.mediaMoving = m_detail && m_detail->mediaMoving();
    in.anyPending = !m_pending.isEmpty();
    return shopCatalogGate(in);
}

void ShopCatalogReviewController::chooseGate(std::optional<FlowApproveGate> gate) {
    if (!m_host) return;
    QPointer<ShopCatalogReviewController> self = this;
    // The host is copied out so the delayed call reads no member before self has been checked.
    FlowDetailHost* host = m_host;
    // After the frame being built, as the page's own gate goes in then too.
    BaseController::afterFrame([self, host, gate] {
        if (self && !self->m_disposed) host->setApproveGate(gate);
    });
}

QCoro::Task<> ShopCatalogReviewController::load() {
    namespace d = shop_catalog_review_detail;
    QPointer<ShopCatalogReviewController> self = this;
    m_loading = true;
    m_errorText.clear();
    chooseGate(m_selfReview ? shopCatalogGate({true}) : shopCatalogApproveGateWait());
    m_shown.set(m_shown.get() + 1);
    QString key;
    QString text;
    try {
        // Thrown inside the try so that a missing id or reader ends in the same general load error
        // as a failed read.
        if (m_ref.catalogid.isEmpty() || !m_read) throw std::runtime_error("no catalogue entry named");
        AdminCatalogDetail entry = co_await m_read(m_ref.catalogid);
        // self must be tested first: after the wait this object may be destroyed, and reading
        // m_disposed would then touch freed memory.
        if (!self || m_disposed || !m_open) co_return;
        m_detail = std::move(entry);
        m_selfReview = false;
        m_loading = false;
        m_failed.clear();
        const QStringList keys = shopCatalogMediaKeys(*m_detail);
        // Each key counts as pending until onMedia reports it; the set folds duplicates. An entry
        // without media has nothing to wait for, so its gate can open at once.
        m_pending = QSet<QString>(keys.begin(), keys.end());
        chooseGate(gate());
        m_shown.set(m_shown.get() + 1);
        co_return;
    } catch (const ShopAdminError& e) {
        // Only locals are written in the handlers, because the read may have thrown after the
        // controller was destroyed; members wait for the check below.
        key = e.key();
        text = e.text();
    } catch (const std::exception&) {
        text = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!self || m_disposed || !m_open) co_return;
    // Without a detail, gate() returns the wait gate even though loading has ended, so a failed
    // load keeps approval held until a later one succeeds, unless the self-review gate applies.
    m_detail.reset();
    m_loading = false;
    m_selfReview = key == d::kSelf;
    m_errorText = m_selfReview ? zk::tr(QStringLiteral("shopadm_review_self")) : text;
    chooseGate(gate());
    m_shown.set(m_shown.get() + 1);
    // Only after a retry or a failed decision: the page builds a new review on
    // every reload, and that review's first load would reload it again.
    if (key == d::kGone && m_host && m_reloadOnGone) runDetached(m_host->load(), QStringLiteral("shop catalog review: flow reload"));
}

// A later success clears an earlier failure. With a and b pending, a failing gives the blocked
// gate; a then succeeding gives the loading gate until b arrives. A repeated report that changes
// neither set returns early, without a new gate or redraw.
void ShopCatalogReviewController::onMedia(const QString& key, bool ok) {
    if (m_disposed) return;
    const bool wasPending = m_pending.remove(key);
    const bool failedChanged = ok ? m_failed.remove(key) : (!m_failed.contains(key) && (m_failed.insert(key), true));
    if (!wasPending && !failedChanged) return;
    chooseGate(gate());
    m_shown.set(m_shown.get() + 1);
}

}  // namespace zk
