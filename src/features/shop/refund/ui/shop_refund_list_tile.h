// A refund's tile in the refund lists, looking as the after-sale kit's
// ShopRefundTile: its number and state tag, kind and reason, the amount and
// the deadline on a card that opens the refund on a tap, Enter or Space. The
// texts and the tag are items of the card's own column, sized as the labels
// and badge they stand for (by hidden ones made as the kit's tile makes them)
// and drawn by the card: a tile was eight widgets to make, polish, show and
// lay out, a list's frame often a dozen tiles. A screen reader reads the
// texts from the card.
//
// Object name: "shopr_card_" + refund id.
#pragma once

#include "models/shop/refund/shop_refund.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_form_card.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace zk {

class AppBadge;

// The hidden labels and tag a list's tiles are measured and drawn as, with the
// measures and amount texts its tiles repeat.
class ShopRefundTileStamps : public QWidget {
    Q_OBJECT
public:
    explicit ShopRefundTileStamps(QWidget* parent = nullptr);

    enum Kind { number, kind, amount, noAmount, due, kinds };
    QLabel* label(Kind k) const { return m_labels[k]; }
    AppBadge* badge() const { return m_badge; }
    // The amount as the kit's tile shows it, formatted once per currency and amount.
    QString amountText(const QString& currency, const QString& minor);
    // A stamp's size hint, minimum and maximum with text (kept per text), and its height at a width.
    struct Sizes {
        QSize hint, min, max;
    };
    const Sizes& sizes(Kind k, const QString& text);
    const Sizes& badgeSizes(const QString& text);
    int heightForWidth(Kind k, const QString& text, int width);

    // The colour the kit's tile gives a text of that kind, in the present skin; none: the palette's.
    static std::optional<QColor> colour(Kind k);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_labels[kinds] = {};
    AppBadge* m_badge = nullptr;
    QHash<QString, Sizes> m_sizes;
    QHash<QString, int> m_heights;
    QHash<QString, QString> m_amounts;
};

class ShopRefundListTile : public AppFormCard {
    Q_OBJECT
public:
    ShopRefundListTile(const ShopRefund& refund, bool merchant, ShopRefundTileStamps* stamps, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    // What the tile shows: the state's tag, the amount ("" for kind 3), the deadline ("" for none).
    const QString& stateText() const { return m_state; }
    const QString& amountText() const { return m_amount; }
    const QString& dueText() const { return m_due; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Item;
    QPointer<ShopRefundTileStamps> m_stamps;
    std::function<void()> m_onTap;
    QString m_state, m_amount, m_due;
    BadgeTone m_tone;
    QList<Item*> m_items;  // owned by the layouts
};

}  // namespace zk
