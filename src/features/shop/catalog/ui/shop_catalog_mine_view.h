// The store's submissions: by precedence the feature-off panel, the busy logo
// or error, or the list under pull to refresh with a block per submission
// (picture, title, state badge, the note, withdraw and resubmit), the "more"
// row and the empty state. The focused submission's block is tinted and
// scrolled into view once.
//
// Object names: "shopcat_mine_page", "shopcat_mine_off", "shopcat_mine_loading",
// "shopcat_mine_error", "shopcat_mine_list", "shopcat_mine_error_inline",
// "shopcat_mine_empty", "shopcat_mine_more", per submission "shopcat_mine_block_<id>",
// "shopcat_mine_row_<id>", "shopcat_mine_state_<id>", "shopcat_mine_note_<id>",
// "shopcat_mine_withdraw_<id>", "shopcat_mine_resubmit_<id>"; "shopcat_mine_note_dialog".
#pragma once

#include "core/clock.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCatalogMineController;

struct ShopCatalogMineViewParts {
    // A submission's cover at 48 points.
    std::function<QWidget*(const ShopCatalogItem& item, QWidget* parent)> cover;
    // The whole note in a dialog titled with the item's title.
    std::function<void(const QString& title, const QString& note)> showNote;
    std::function<void()> back;
    TimeSource time;
};

class ShopCatalogMineView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogMineView(ShopCatalogMineController& controller, ShopCatalogMineViewParts parts,
                        QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();
    QWidget* block(const ShopCatalogMine& entry, bool busy, bool focused);
    void bringFocus();

    ShopCatalogMineController& m_c;
    ShopCatalogMineViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_focusSeen = 0;
};

}  // namespace zk
