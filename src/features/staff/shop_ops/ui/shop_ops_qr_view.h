// The payment-code claim queue: the open and closed tabs over the claims'
// cards, the busy logo while a tab loads, the kit's denied state for good
// after a denial.
//
// Object names: "shopops_qr_view", "shopops_qr_tabs", "shopops_qr_list_<tab>",
// "shopops_qr_error", "shopops_qr_empty", "shopops_qr_<payid>" (a card),
// "shopops_qr_due_<payid>", "shopops_qr_claimed_<payid>",
// "shopops_qr_due_at_<payid>" (its "textRole" "danger" once overdue),
// "shopops_cap_100", "admin_shop_ops_denied_qr".
#pragma once

#include "core/text/time_format.h"
#include "widgets/part_builder.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QScrollArea;

namespace zk {

class AppRowColumn;
class AppTabStrip;
class ShopOpsQrController;

class ShopOpsQrView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsQrView(ShopOpsQrController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    // The queue's first cards now, the rest over the turns after.
    void makeCards();

    ShopOpsQrController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    AppTabStrip* m_tabs = nullptr;
    AppRowColumn* m_cards = nullptr;
    TimeBasis m_basis;  // the zone, read once a build for all the cards' times
    QList<QWidget*> m_made;  // a turn's cards, placed at its end
    PartBuilder m_more{this};
};

}  // namespace zk
