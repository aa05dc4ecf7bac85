// A product or store card named by ids only (favourites, the browsing trail,
// a payment's store, the share sheet's extras), loaded through the shared
// card batcher and painted like a list's card. A value the batcher knows is
// shown at once; a stale one stays on screen while it loads again. Before any
// value it shows a 48-point skeleton, after a failed load with nothing shown
// a retry row, and for a gone item the line "shop_card_gone". A new reference
// drops the answers still on their way for the old one.
//
// Object names: "shop_card_ref" (the view), "shop_card_skeleton",
// "shop_card_retry", "shop_card_gone", or the card's key once shown
// ("shop_card_<m>:<p>", "shop_store_card_<m>:<l>"), read by state().
#pragma once

#include "models/shop/common/shop_browse.h"
#include "services/shop/kit/shop_view_mode.h"
#include "services/shop/kit/ui/shop_card_painter.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopCardBatcher;
class ShopCardPictures;
struct ShopCategoryTree;

struct ShopCardRefArgs {
    ShopCardBatcher* batcher = nullptr;  // null: the skeleton stays
    ShopCardPictures* pictures = nullptr;
    const ShopCategoryTree* tree = nullptr;
    bool noImage = false;
    // What a tap on the card does; the product or store page by default.
    std::function<void(const ShopCardValue&)> onTap;
};

class ShopCardRefView : public QWidget {
    Q_OBJECT
public:
    ShopCardRefView(ShopCardRef ref, ShopViewMode mode, ShopCardRefArgs args, QWidget* parent = nullptr);

    // Another reference: the old one's answers are dropped and the new one loads.
    void setRef(ShopCardRef ref);
    const ShopCardRef& ref() const { return m_ref; }
    const std::optional<ShopCardValue>& value() const { return m_value; }
    bool failed() const { return m_failed; }
    // "shop_card_skeleton", "shop_card_retry", "shop_card_gone" or the card's key.
    QString state() const;
    // The retry row's action: loads again.
    void retry();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void enter();
    QCoro::Task<> load();
    void changed();

    ShopCardRef m_ref;
    ShopViewMode m_mode;
    ShopCardRefArgs m_args;
    ShopCardPainter m_painter;
    std::optional<ShopCardValue> m_value;
    bool m_failed = false;
    bool m_hover = false;
    quint64 m_generation = 0;
};

}  // namespace zk
