// The address sheet's state: a buyer's delivery address revealed only after
// the operator names a reason, through the staff step-up (see ShopOpsSheet).
#pragma once

#include "features/staff/shop_ops/shop_ops_sheet.h"
#include "models/shop/order/shop_order.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopOpsAddressController : public ShopOpsSheet {
    Q_OBJECT
public:
    using Reveal =
        std::function<QCoro::Task<WriteOutcome<ShopOrderAddress>>(QString merchantid, QString orderid, QString reason)>;

    ShopOpsAddressController(ShopOpsSheetDeps deps, Reveal reveal, QString merchantid, QString orderid,
                             QObject* parent = nullptr);
    ~ShopOpsAddressController() override;

    // The failure key's notice text key, "" for none.
    static QString failTextKey(const QString& key);

    const std::optional<ShopOrderAddress>& address() const { return m_address; }
    bool canView() const { return !busy() && !forbidden() && !closed(); }

    QCoro::Task<> view();
    // The sheet's button: the call runs on its own.
    void requestView();

private:
    void forget() override { m_address.reset(); }

    Reveal m_reveal;
    std::optional<ShopOrderAddress> m_address;
};

}  // namespace zk
