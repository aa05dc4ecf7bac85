/*
 * Loads one product in the buyer's format and turns it, with the current picks, into the state and
 * texts a preview page draws. The free functions keep no state: shopPreviewSku() finds the SKU,
 * and its result goes into the price and stock hint functions. The controller holds m_state;
 * start() fills it from the cache when it can and then launches load(), while reload() and
 * pendingRefresh() launch load(true). A load raises loading, reads through the cache or directly,
 * and writes its result in one update.
 */
#include "features/shop/editing/shop_product_preview_controller.h"

#include "core/cache/resident_cache.h"
#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/store/shop_resident_load.h"
#include "services/shop/editing/shop_edit_rules.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace shop_product_preview_detail {

namespace rd = shop_read;

// Shared by load() and the loader: the loader's result can only be a detail or nothing, so the
// reason "no longer there" travels beside it.
struct Outcome {
    bool gone = false;
};

// The loader with its arguments by value; "shop.not_found" is noted, every failure gives no detail.
QCoro::Task<std::optional<ShopProductDetail>> read(
    std::function<QCoro::Task<ShopProductDetail>(QString, QString)> preview, QString merchantid, QString productid,
    std::shared_ptr<Outcome> outcome) {
    try {
        co_return co_await preview(std::move(merchantid), std::move(productid));
    } catch (const ShopManageError& e) {
        if (e.key() == QLatin1String("shop.not_found")) outcome->gone = true;
    } catch (const ShopFeatureOffError&) {
        // Rethrown so that load() can tell a switched-off feature from a failure, which only ends
        // in an empty result.
        throw;
    } catch (const std::exception&) {
        // no detail: the error state or row shows
    }
    co_return std::nullopt;
}

}  // namespace shop_product_preview_detail

std::optional<Json> shopPreviewSku(const ShopProductDetail& detail, const QMap<QString, QString>& picks) {
    namespace rd = shop_product_preview_detail::rd;
    if (detail.specs.isEmpty()) {
        if (detail.skus.isEmpty()) return std::nullopt;
        return detail.skus.first();
    }
    // With dimensions A and B and the picks A=1, B=2, a SKU whose spec is A=1, B=3 fails on B and
    // the next one is tried. With only A picked no SKU matches and the result is empty.
    for (const Json& sku : detail.skus) {
        const Json& spec = rd::map(rd::at(sku, "spec"));
        bool all = true;
        for (const Json& dim : detail.specs) {
            const QString dimid = rd::str(rd::at(dim, "dimid"));
            const auto picked = picks.constFind(dimid);
            if (picked == picks.constEnd() || rd::str(rd::at(spec, dimid.toUtf8().constData())) != *picked) {
                all = false;
                break;
            }
        }
        if (all) return sku;
    }
    return std::nullopt;
}

QString shopPreviewPrice(const ShopProductDetail& detail, const std::optional<Json>& sku) {
    namespace rd = shop_product_preview_detail::rd;
    // The minimum decides even when a SKU is selected: without it the SKU's own price is not shown
    // either.
    if (detail.priceMin.isEmpty()) return {};
    // A selected SKU without a unit price falls through to the range below.
    if (sku) {
        const QString unit = rd::str(rd::at(rd::map(rd::at(*sku, "price")), "unit_price"));
        if (!unit.isEmpty()) return ShopMoney::text(unit, detail.currency);
    }
    return ShopMoney::range(detail.priceMin, detail.priceMax, detail.currency);
}

std::optional<ShopStockHint> shopPreviewHint(const ShopProductDetail& detail, const std::optional<Json>& sku) {
    if (sku)
        if (std::optional<ShopStockHint> own = ShopProductDetail::skuStock(*sku)) return own;
    return detail.stock;
}

bool shopPreviewHintFaint(const std::optional<ShopStockHint>& hint) { return hint && hint->inStock && hint->left.isEmpty(); }

QString shopPreviewStockText(const std::optional<ShopStockHint>& hint) { return shopStockHintText(hint); }

QString shopPreviewReason(const ShopProductDetail& detail) {
    return shopTrOr(QStringLiteral("shopp_reason_") + detail.reason, QStringLiteral("shopp_reason_na"));
}

QString shopPreviewAftersale(const Json& aftersale) {
    namespace rd = shop_product_preview_detail::rd;
    const Json& m = rd::map(aftersale);
    // Policies 1 and 2 name a number of days, and a missing "days" counts as 0; every other value
    // gets the policy 0 text. Policy 1 with days 7 and the note "unopened" gives the first text
    // filled with 7, then " · unopened".
    const qint64 policy = rd::integer(rd::at(m, "policy"));
    const QString days = rd::has(m, "days") ? rd::str(rd::at(m, "days")) : QStringLiteral("0");
    const QString note = rd::str(rd::at(m, "note"));
    QString text = policy == 1   ? zk::trCountOf(QStringLiteral("shopp_as_days_text"), {{QStringLiteral("n"), days}})
                   : policy == 2 ? zk::trCountOf(QStringLiteral("shopp_as_days_text_2"), {{QStringLiteral("n"), days}})
                                 : zk::tr(QStringLiteral("shopp_as_policy_0"));
    if (!note.isEmpty()) text += QStringLiteral(" · ") + note;
    return text;
}

ShopProductPreviewController::ShopProductPreviewController(ShopPreviewDeps deps, QString merchantid, QString productid,
                                                           QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_productid(std::move(productid)) {}

QString ShopProductPreviewController::key() const {
    // The language is part of the key, so a detail cached under one interface language is not
    // found under another.
    const QString lang = m_deps.uiLang ? m_deps.uiLang() : QString();
    return ShopProductResident::detailKey(m_merchantid, m_productid, QString(), lang);
}

ShopMediaRef ShopProductPreviewController::ref() const {
    ShopMediaRef r;
    r.merchantid = m_merchantid;
    r.productid = m_productid;
    r.draft = true;
    return r;
}

std::optional<Json> ShopProductPreviewController::selectedSku() const {
    const ShopPreviewState& s = m_state.get();
    if (!s.detail) return std::nullopt;
    return shopPreviewSku(*s.detail, s.picks);
}

void ShopProductPreviewController::start() {
    // exchange() sets the flag and tests its old value in one step, so a second call does nothing.
    if (std::exchange(m_started, true)) return;
    if (m_deps.cache)
        if (auto cached = m_deps.cache->peek<ShopProductDetail>(ShopProductResident::detailZone(), key())) {
            const ShopProductDetail detail = std::move(*cached);
            m_state.update([&](ShopPreviewState& s) {
                s.detail = detail;
                s.qty = detail.qty.min;
                s.picks = shopFirstInStockPick(detail);
                s.serial = ++m_serial;
            });
        }
    launch(load());
}

void ShopProductPreviewController::pick(const QString& dimid, const QString& valueId) {
    // insert() replaces an earlier value of the same dimension, so a dimension has at most one
    // pick.
    m_state.update([&](ShopPreviewState& s) { s.picks.insert(dimid, valueId); });
}

void ShopProductPreviewController::setQty(const QString& qty) {
    m_state.update([&](ShopPreviewState& s) { s.qty = qty; });
}

void ShopProductPreviewController::pendingRefresh() {
    if (std::exchange(m_refreshing, true)) return;
    launch(refreshOnce());
}

QCoro::Task<> ShopProductPreviewController::refreshOnce() {
    // The controller can be destroyed while load() is suspended; the flag may only be cleared if
    // it still exists.
    QPointer guard = this;
    co_await load(true);
    if (guard) m_refreshing = false;
}

QCoro::Task<> ShopProductPreviewController::load(bool force) {
    namespace d = shop_product_preview_detail;
    QPointer guard = this;
    // Only loading changes here, so a detail already shown stays until the result arrives.
    m_state.update([](ShopPreviewState& s) { s.loading = true; });
    auto outcome = std::make_shared<d::Outcome>();
    std::optional<ShopProductDetail> detail;
    bool off = false;
    try {
        if (m_deps.cache) {
            // The loader gets copies and does not capture this, so it does not depend on the
            // controller's lifetime.
            ResidentCache::Loader<ShopProductDetail> loader = [preview = m_deps.preview, m = m_merchantid,
                                                               p = m_productid, outcome] { return d::read(preview, m, p, outcome); };
            detail = co_await ShopResidentLoad::load<ShopProductDetail>(*m_deps.cache, ShopProductResident::detailZone(),
                                                                        key(), std::move(loader), force);
        } else {
            detail = co_await d::read(m_deps.preview, m_merchantid, m_productid, outcome);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        detail.reset();
    }
    // No member may be touched after the wait before this check; outcome and detail are locals of
    // the coroutine and stay valid.
    if (!guard) co_return;
    const ShopMediaRef owner = ref();
    if (outcome->gone && m_deps.forget) m_deps.forget(owner);
    // Handed over before the state update, so the signed addresses are passed on by the time
    // observers redraw.
    if (detail && m_deps.absorb) m_deps.absorb(owner, detail->allMedia());
    m_state.update([&](ShopPreviewState& s) {
        s.loading = false;
        s.featureOff = off;
        s.gone = outcome->gone;
        // Must be read before detail is moved below. A switched-off feature also sets it, so
        // featureOff has to be tested first by whoever wants to tell them apart.
        s.failed = !detail;
        if (detail) {
            // Filled only when empty, so a reload does not undo what was chosen.
            if (s.qty.isEmpty()) s.qty = detail->qty.min;
            if (s.picks.isEmpty()) s.picks = shopFirstInStockPick(*detail);
            s.detail = std::move(detail);
        }
        // After other failures the old detail stays; a product that is gone must not remain on
        // show.
        if (outcome->gone) s.detail.reset();
        // The state's comparison looks only at whether a detail is present, so a reload that
        // changed just a price would count as equal without a new serial.
        s.serial = ++m_serial;
    });
}

}  // namespace zk
