// "/shop/coupons": the coupons the buyer holds, over three tabs paged by the
// server's cursor, and on the first tab the running platform coupons with a
// claim on those the buyer claims. Only the newest fresh load of the tab shown
// lands; a claim runs once per coupon at a time.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopPromoApi;

// A held coupon's state 1 to 5; 1 is the plain state and carries no badge.
struct ShopCouponState {
    // "spromo_cstate_" and the state clamped into 1..5.
    static QString labelKey(qint64 state);
};

// The coupon's name; without one, the label of its kind (a platform coupon's
// platform kind, else the store coupon kind).
QString shopMyCouponTitle(const ShopMyCoupon& coupon);

struct ShopCouponsDeps {
    ShopPromoApi* api = nullptr;
    // The claim's success message.
    std::function<void(QString text)> said;
    // Opens a store's page.
    std::function<void(QString merchantid)> openStore;
};

struct ShopCouponsState {
    int tab = 0;  // 0..2; the server's tabs are 1..3
    QList<ShopMyCoupon> items;
    QList<ShopPCoupon> platform;
    QSet<QString> busy;  // platform coupons being claimed
    QString cursor;
    bool loading = true;
    bool loadingMore = false;
    bool featureOff = false;
    std::optional<QString> error;
};

class ShopCouponsController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTabs = 3;

    explicit ShopCouponsController(ShopCouponsDeps deps, QObject* parent = nullptr);
    ~ShopCouponsController() override;
    void onInit() override;
    void onClose() override;

    const ShopCouponsState& state() const { return m_state; }
    // Bumped at every change the view shows.
    const Rx<int>& changes() const { return m_changes; }

    QCoro::Task<> load(bool more = false);
    QCoro::Task<> loadPlatform();
    // Pull to refresh: the platform list reloads beside the fresh load it waits for.
    QCoro::Task<> refresh();
    void retry();
    void setTab(int index);
    // The next page, when one is there and nothing loads.
    void more();
    QCoro::Task<> claim(QString pcouponid);
    void claimTapped(const QString& pcouponid);
    // The rule of a held or a platform coupon in words, worded by its kind.
    static QString ruleText(const ShopMyCoupon& coupon);
    static QString ruleText(const ShopPCoupon& coupon);
    // A store coupon leads to its store; platform coupons stay.
    void open(const ShopMyCoupon& coupon);

protected:
    void retranslate() override;

private:
    void touch() { m_changes.set(m_changes.get() + 1); }

    ShopCouponsDeps m_deps;
    ShopCouponsState m_state;
    LoadGeneration m_gen;
    bool m_closed = false;
    Rx<int> m_changes{0};
};

}  // namespace zk
