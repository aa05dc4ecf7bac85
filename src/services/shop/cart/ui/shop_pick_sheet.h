// The pick sheet over the whole window: loads one product, lets the buyer pick
// its dimension values, options, combo items, inputs and quantity with the live
// price line, and hands the request to the opener's add action. It closes on
// a line added or kept on the device and stays open, pick kept, when the add
// was refused. Outdated loads and quotes are dropped, also after closing.
//
// Object names: "shop_pick_sheet"; "shop_pick_loading", "shop_pick_gone",
// "shop_pick_error"; the pick panel ("shop_pick_panel"), "shop_pick_qty_row",
// "shop_pick_qty" (inner keys "shop_pick_qty_"), "shop_pick_price",
// "shop_pick_not_orderable", and the add button "shop_pick_ok".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/cart/shop_cart_add.h"
#include "models/shop/cart/shop_price_breakdown.h"
#include "models/shop/cart/shop_pick_state.h"
#include "services/shop/cart/ui/shop_pick_args.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;
class ShopBrowseApi;
class ShopPickPanel;
class ShopPickQuoter;

struct ShopPickSheetDeps {
    ShopBrowseApi* api = nullptr;
    // The buyer's position sent with the product request; none when unknown.
    std::function<std::optional<ShopNear>()> near;
    TimeSource time;
};

class ShopPickSheet : public QWidget {
    Q_OBJECT
public:
    ShopPickSheet(ShopPickSheetArgs args, ShopPickSheetDeps deps, QWidget* parent = nullptr);
    ~ShopPickSheet() override;

    // The footer the form sheet shows under the body.
    QPushButton* addButton() const { return m_ok; }
    // The title as it should read now.
    QString title() const;

    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool notFound() const { return m_notFound; }
    bool busy() const { return m_busy; }
    bool checked() const { return m_checked; }
    int focusTick() const { return m_focusTick; }
    const std::optional<ShopProductDetail>& detail() const { return m_detail; }
    const QMap<QString, QString>& spec() const { return m_spec; }
    const ShopPickState& pick() const { return m_pick; }
    QString qty() const { return m_qty; }
    ShopPickPanel* panel() const { return m_panel; }
    // None while the dimension values resolve to no SKU.
    std::optional<ShopCartAddReq> request() const;
    bool orderable() const;
    bool addEnabled() const;

    QCoro::Task<> load();
    // The add button.
    QCoro::Task<> submit();
    void setQty(const QString& qty);

Q_SIGNALS:
    void titleChanged(const QString& title);
    // An add the opener's action took (added or kept on the device).
    void added(const ShopCartAddResult& result);

private:
    void changed();
    void requote();
    void rebuild();
    void refreshFooter();
    QString loc() const { return m_args.locationid.isEmpty() ? QStringLiteral("0") : m_args.locationid; }

    ShopPickSheetArgs m_args;
    ShopPickSheetDeps m_deps;
    std::unique_ptr<ShopPickQuoter> m_quoter;
    std::optional<ShopProductDetail> m_detail;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_notFound = false;
    bool m_busy = false;
    bool m_checked = false;
    QMap<QString, QString> m_spec;
    ShopPickState m_pick;
    QString m_qty;
    QString m_quoteKey;
    std::optional<ShopPriceBreakdown> m_quote;
    int m_loadSeq = 0;
    int m_focusTick = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    QVBoxLayout* m_box = nullptr;
    QWidget* m_body = nullptr;
    ShopPickPanel* m_panel = nullptr;
    QWidget* m_price = nullptr;
    QVBoxLayout* m_priceBox = nullptr;
    QWidget* m_notOrderable = nullptr;
    QWidget* m_stepper = nullptr;
    QPointer<QPushButton> m_ok;  // the form sheet may own it
};

// Opens the pick sheet on host (the window's when null) and waits: the add's
// result when a line went in, none when the buyer closed it.
QCoro::Task<std::optional<ShopCartAddResult>> showShopPickAndAdd(ShopPickSheetArgs args, ShopPickSheetDeps deps,
                                                                 OverlayHost* host = nullptr);

}  // namespace zk
