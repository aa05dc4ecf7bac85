// A store's product as buyers will see it, as last saved: read in the buyer's
// format through the resident cache ("shop_product", the store-wide detail
// key without the public mark), the variant picks starting at the first SKU in
// stock, a quantity that changes nothing else. A product the server no longer
// has drops its cached pictures; a failed reload keeps the product shown.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_detail.h"
#include "services/shop/media/shop_media_signer.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ResidentCache;

// The SKU the picks select: without dimensions the first SKU; else the first
// whose variant values give the picked one for every dimension (an unpicked
// dimension matches none).
std::optional<Json> shopPreviewSku(const ShopProductDetail& detail, const QMap<QString, QString>& picks);
// The selected SKU's unit price in the product's currency, else the price range; "" without a minimum.
QString shopPreviewPrice(const ShopProductDetail& detail, const std::optional<Json>& sku);
// The stock line's hint: the selected SKU's own, else the product's.
std::optional<ShopStockHint> shopPreviewHint(const ShopProductDetail& detail, const std::optional<Json>& sku);
// True when the hint is drawn faint: in stock without a "left" count.
bool shopPreviewHintFaint(const std::optional<ShopStockHint>& hint);
// The stock line's text (sold out, until a time, n left, presale), "" when none.
QString shopPreviewStockText(const std::optional<ShopStockHint>& hint);
// Why the product is not for sale: "shopp_reason_<reason>", else "shopp_reason_na".
QString shopPreviewReason(const ShopProductDetail& detail);
// The policy's text ("shopp_as_days_text", "_2", else "shopp_as_policy_0"), then " · " and the note.
QString shopPreviewAftersale(const Json& aftersale);

struct ShopPreviewDeps {
    // The product in the buyer's format; throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopProductDetail>(QString merchantid, QString productid)> preview;
    ResidentCache* cache = nullptr;  // null: every load asks
    std::function<QString()> uiLang;
    // The media store forgets the product's pictures.
    std::function<void(const ShopMediaRef& ref)> forget;
    // The signed addresses that came with the product.
    std::function<void(const ShopMediaRef& ref, const QList<ShopMedia>& media)> absorb;
};

struct ShopPreviewState {
    std::optional<ShopProductDetail> detail;
    bool loading = false;
    bool failed = false;
    bool featureOff = false;
    bool gone = false;
    QMap<QString, QString> picks;  // dimid -> value id
    QString qty;
    quint64 serial = 0;  // a new detail always redraws

    bool operator==(const ShopPreviewState& o) const {
        return detail.has_value() == o.detail.has_value() && loading == o.loading && failed == o.failed &&
               featureOff == o.featureOff && gone == o.gone && picks == o.picks && qty == o.qty && serial == o.serial;
    }
};

class ShopProductPreviewController : public BaseController {
    Q_OBJECT
public:
    ShopProductPreviewController(ShopPreviewDeps deps, QString merchantid, QString productid, QObject* parent = nullptr);

    const Rx<ShopPreviewState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    // merchantid:productid::lang in the zone "shop_product".
    QString key() const;
    // The pictures' owner: this product, store-wide, as a draft.
    ShopMediaRef ref() const;
    std::optional<Json> selectedSku() const;

    // Shows the cached detail and loads without force; runs once.
    void start();
    void reload() { launch(load(true)); }
    void pick(const QString& dimid, const QString& valueId);
    void setQty(const QString& qty);
    // A picture still pending after its wait: one reload at a time.
    void pendingRefresh();

    QCoro::Task<> load(bool force = false);

private:
    QCoro::Task<> refreshOnce();

    ShopPreviewDeps m_deps;
    QString m_merchantid;
    QString m_productid;
    Rx<ShopPreviewState> m_state;
    bool m_started = false;
    bool m_refreshing = false;
    quint64 m_serial = 0;
};

}  // namespace zk
