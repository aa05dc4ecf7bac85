// The checkout payment page's view: lays out the page model (the feature-off
// panel, not found, loading, the full or compact load error, the done or
// closed panel or the checkout head with its countdown, the step timeline,
// one block per step, the refresh button). The clock's tick only rewrites the
// countdown texts; a model change rebuilds the page on the next turn, keeping
// its scroll place.
//
// Object names: "shop_pay_view", "shop_pay_back", "shop_pay_scroll", "shop_pay_busy",
// "shop_pay_error", "shop_pay_load_failed", "shop_pay_not_found", "shop_pay_off",
// "shop_pay_head", "shop_pay_countdown", "shop_pay_done", "shop_pay_view_orders",
// "shop_pay_closed", "shop_pay_back_cart", "shop_pay_timeline", "shop_pay_step_<i>",
// "shop_pay_refresh"; each block and part takes the key the model gives it.
#pragma once

#include "core/next_turn.h"
#include "core/rx.h"
#include "features/shop/order/shop_pay_page_model.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

struct ShopPayViewParts {
    // The actions under a QR card, given its capture area (save and share); null: none.
    std::function<QList<QWidget*>(QWidget* region, const QString& fileName, const QString& keyPrefix)> qrEntries;
    // The picture heading a QR card of a QR kind; null: none.
    std::function<QWidget*(int qrKind, QWidget* parent)> qrIcon;
};

class ShopPayView : public QWidget {
    Q_OBJECT
public:
    ShopPayView(ShopPayViewPort& page, ShopPayViewParts parts = {}, QWidget* parent = nullptr);

    // Rebuilds now (the bench and tests; the page itself rebuilds on the next turn).
    void rebuild();
    // Rewrites the countdown texts from the port's now.
    void tick();
    // Scrolls the block of key into view.
    void scrollToBlock(const QString& key);

private:
    // Rebuilds only the blocks that changed; false when the page must be built anew.
    bool patch(const ShopPayPageModel& m);
    QWidget* content();
    QWidget* checkoutBody();
    QWidget* head(QWidget* parent);
    QWidget* block(const ShopPayBlock& b, QWidget* parent);
    QWidget* part(const ShopPayPart& p, QWidget* parent);
    QLabel* countdownLabel(const QString& key, const QString& textKey, const QString& param, qint64 deadlineMs,
                           QWidget* parent);

    struct Countdown {
        QPointer<QLabel> label;
        QString textKey;
        QString param;
        qint64 deadlineMs = 0;
    };

    ShopPayViewPort& m_page;
    ShopPayViewParts m_parts;
    Rx<QString> m_title;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;  // the column holding the blocks
    ShopPayPageModel m_shown;       // what the widgets show
    QHash<QString, QPointer<QWidget>> m_blocks;
    QList<Countdown> m_countdowns;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
