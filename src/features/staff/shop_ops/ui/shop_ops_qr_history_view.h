// A store's payment-code history: one card per entry in server order, the
// busy logo before the first answer, its failure with a retry only before any
// entries were shown.
//
// Object names: "shopops_qr_history_view", "shopops_qrh_list", "shopops_qrh_error",
// "shopops_qrh_empty", "shopops_qrh_<n>" (the nth entry, from 0),
// "admin_shop_ops_denied_qrh".
#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOpsQrHistoryController;

class ShopOpsQrHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsQrHistoryView(ShopOpsQrHistoryController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopOpsQrHistoryController& m_c;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
