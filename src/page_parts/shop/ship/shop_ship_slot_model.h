// The product editor's shipping slot: the store's template list it offers, as
// the resident cache holds it, and the product fields it writes. The list
// loads once when the slot is made and again only through the retry; a
// failed load (the cache answered nothing, a switched-off shop included)
// leaves the slot failed. A chosen template the list no longer holds stays
// chosen: the slot never clears a choice by itself.
#pragma once

#include "core/rx.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_slot.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopShipSlotState {
    std::optional<ShopShipTplList> list;  // none until loaded
    bool failed = false;
};

class ShopShipSlotModel : public QObject {
    Q_OBJECT
public:
    // The store's list; none when the fetch failed.
    using Load = std::function<QCoro::Task<std::optional<ShopShipTplList>>(QString merchantid)>;

    // product is the editor's record; it outlives the model (the editor's page holds both).
    ShopShipSlotModel(QString merchantid, ShopProductEdit& product, Load load, std::function<void()> changed,
                      QObject* parent = nullptr);

    const Rx<ShopShipSlotState>& state() const { return m_state; }
    const ShopProductEdit& product() const { return m_product; }

    void start() { retry(); }
    void retry();
    QCoro::Task<> load();

    // The choice of a field goes into the product, the slot is drawn again, then the editor hears of it.
    void chooseExpress(const QString& tplid);
    void chooseLocal(const QString& tplid);

    ShopShipSlotModes modes() const { return ShopShipSlotModes::of(m_product); }
    // The warning codes shown; needs the list.
    QStringList warnings() const;
    // The choices of a field of kind 1 or 2 with the product's chosen id of that kind.
    QList<ShopShipSlotOption> options(int kind) const;

private:
    void chosen();

    QString m_merchantid;
    ShopProductEdit& m_product;
    Load m_load;
    std::function<void()> m_changed;
    Rx<ShopShipSlotState> m_state;
};

}  // namespace zk
