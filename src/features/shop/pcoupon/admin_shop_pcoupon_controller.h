// The staff page of platform coupons: four tabs (all, then states 1 to 3),
// pages fetched by cursor, and the editor for a new or an existing coupon.
// Only the newest first-page load, and next pages started since, change the
// rows; closing the editor, whatever it answers, loads the first page again.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/promo/shop_pcoupon.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

class ShopPCouponAdminApi;

struct AdminShopPCouponDeps {
    ShopPCouponAdminApi* api = nullptr;  // outliving the page
    // The editor page (none: a new coupon); completes when it closes.
    std::function<QCoro::Task<>(std::optional<ShopPCoupon> coupon, ShopPCouponAdminApi* api)> openEditor;
};

struct AdminShopPCouponState {
    int tab = 0;  // 0 all, else that state
    QList<ShopPCoupon> rows;
    QString next;
    bool loading = true;
    bool loadingMore = false;
    std::optional<QString> error;  // of a first-page load
    std::exception_ptr failure;    // the stored failure, for the lock-out panel
};

// What one coupon's card shows.
struct AdminShopPCouponCard {
    QString key;  // "admin_pcoupon_item_" + pcouponid
    QString name;
    QString kindLabel;
    QString stateLabel;
    bool running = false;
    QString rule;
    QString period;
    QString budget;  // "spromo_budget_used" used / budget; "" unless both are there
};

class AdminShopPCouponController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kNextPageMargin = 200;

    explicit AdminShopPCouponController(AdminShopPCouponDeps deps, QObject* parent = nullptr);
    ~AdminShopPCouponController() override;

    const Rx<AdminShopPCouponState>& state() const { return m_state; }
    static AdminShopPCouponCard cardOf(const ShopPCoupon& coupon);
    // The tab labels in order: all, then states 1 to 3.
    static QStringList tabLabels();

    void start();
    void selectTab(int tab);
    void reload() { launch(load(false)); }
    // From the list's scroll: the distance left to the end.
    void scrolled(int distanceToEnd);
    void add() { launch(openTask(std::nullopt)); }
    void open(const ShopPCoupon& coupon) { launch(openTask(coupon)); }

    QCoro::Task<> load(bool more);
    QCoro::Task<> openTask(std::optional<ShopPCoupon> coupon);

private:
    AdminShopPCouponDeps m_deps;
    Rx<AdminShopPCouponState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
