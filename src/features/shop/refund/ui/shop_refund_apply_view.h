// The refund application page: one card per order line (pick, quantity,
// amount with its cap), then kind, reason, note and pictures, the deadline,
// the validation message once a submit was refused, and the submit button.
// The parts that belong to other areas (the quantity field, amounts in their
// unit, the picture picker) come built by the page's registration.
#pragma once

#include "core/clock.h"
#include "features/shop/refund/shop_refund_apply_controller.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zk {

class ShopRefundApplyController;
struct ShopAmount;

// What a picture picker shows and reports.
struct ShopRefundShotsPart {
    QList<ShopRefundShot> shots;
    std::function<void(QList<ShopRefundShot>)> onChanged;
    bool enabled = true;
    int max = 9;
    QString error;  // "" for none
    QString keyPrefix;
};

struct ShopRefundQtyPart {
    QString value;
    int scale = 0;
    QString max;
    bool enabled = true;
    QString keyPrefix;
    std::function<void(const QString&)> onChanged;
};

struct ShopRefundApplyViewParts {
    TimeSource time;
    std::function<QWidget*(ShopRefundShotsPart, QWidget* parent)> shots;
    std::function<QWidget*(ShopRefundQtyPart, QWidget* parent)> qty;
    // An amount of minor units in the unit ("—" without one), at the given size.
    std::function<QWidget*(const std::optional<ShopAmount>& unit, const QString& minor, int size, QWidget* parent)> money;
    std::function<void()> back;
};

class ShopRefundApplyView : public QWidget {
    Q_OBJECT
public:
    ShopRefundApplyView(ShopRefundApplyController& controller, ShopRefundApplyViewParts parts,
                        QWidget* parent = nullptr);

private:
    void refresh();
    void rebuild();
    QWidget* body();
    QWidget* form();
    QWidget* lineCard(int index);
    QWidget* whatCard();
    // What decides the body's widgets; typing only updates the message.
    QString shape() const;

    ShopRefundApplyController& m_controller;
    ShopRefundApplyViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QString m_shape;
    int m_scrollAt = 0;
};

}  // namespace zk
