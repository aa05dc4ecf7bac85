// The price simulation: what one SKU of a product would cost for a chosen
// buyer, quantity, location and moment under the store's price lists and
// rules, as the server works it out. Changes nothing on the server. A new
// product or SKU drops the breakdown shown; every other change keeps it until
// the next run replaces it, and a failed run leaves it in place.
#pragma once

#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"
#include "models/shop/cart/shop_price_breakdown.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopPriceApi;
class ShopProductApi;

struct ShopPriceSimDeps {
    // The store's locations; throws on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // (skuid, spec text) of a product; throws on failure.
    std::function<QCoro::Task<QList<QPair<QString, QString>>>(QString merchantid, QString productid)> productSkus;
    // The server's breakdown; none when the call failed (the transport said why).
    std::function<QCoro::Task<std::optional<ShopPriceBreakdown>>(QString merchantid, ShopSimQuery query)> simulate;
    // The product pick page: (productid, title), none after back.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QString merchantid)> pickProduct;
    // The date-time wheel from now: the moment in epoch milliseconds, none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>()> pickTime;
    // An error toast of a text.
    std::function<void(const QString& text)> toastError;
};

// The reads and the simulation over the pricing client and the store's
// locations; pickProduct, pickTime and toastError are the caller's.
ShopPriceSimDeps shopPriceSimDeps(ShopPriceApi* api, ShopProductApi* products);

struct ShopPriceSimState {
    std::optional<QString> productid;
    QString title;
    QList<QPair<QString, QString>> skus;
    std::optional<QString> skuid;
    QList<ShopLocation> locations;  // in use (state not 0)
    QString locationid;             // "" online
    ShopSimAs as;
    qint64 atMs = 0;  // 0 now
    bool busy = false;
    std::optional<ShopPriceBreakdown> result;
};

class ShopPriceSimController : public BaseController {
    Q_OBJECT
public:
    // A quantity as a condition bound takes it: up to 7 whole digits and 3 decimals.
    static constexpr int kQtyWholeDigits = 7;
    static constexpr int kQtyPlaces = 3;

    ShopPriceSimController(ShopPriceSimDeps deps, ShopManage store, QObject* parent = nullptr);

    const Rx<ShopPriceSimState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    bool personal() const { return m_store.kind == 1; }
    TextController& qty() { return m_qty; }
    // The field's text trimmed, "1" when blank; qtyOk judges its form, the server the rest.
    QString qtyText() const;
    // Whether the quantity reads as a quantity condition's bound does; a run sends no other.
    bool qtyOk() const;
    // A location's name in the app's language, then the store's, then zh, en, ms.
    QString locationName(const ShopLocation& location) const;
    bool canRun() const;

    void start() { launch(load()); }
    void chooseNow() { launch(choose()); }
    void setSku(const QString& skuid);
    void setLocation(const QString& locationid);
    void setGuest(bool on);
    void setType(qint64 type);
    void setRank(qint64 rank);
    void setPro(bool on);
    void pickTimeNow() { launch(pickTime()); }
    void clearTime();
    void runNow() { launch(run()); }

    QCoro::Task<> load();
    QCoro::Task<> choose();
    QCoro::Task<> pickProduct(QString productid);
    QCoro::Task<> pickTime();
    QCoro::Task<> run();

private:
    ShopPriceSimDeps m_deps;
    ShopManage m_store;
    TextController m_qty{QStringLiteral("1")};
    Rx<ShopPriceSimState> m_state;
};

}  // namespace zk
