// The body of every pick: a product's dimensions, the option groups of
// the chosen SKU, the combo groups with the options of their chosen items,
// and the input fields, each with its rule and, once errors are shown, its
// error. It edits the owner's dimension pick and pick state in place, tells the
// owner after every change and redraws itself, keeping its tiles and fields
// (a field keeps its focus and caret while the buyer types). A new error tick
// with errors shown scrolls the first group or input in error into view.
//
// Object names: "shop_pick_panel"; "shop_pick_spec_<dimid>", "shop_pick_og_<ogid>",
// "shop_pick_cg_<cgid>", "shop_pick_cg_<cgid>_<skuid>_og_<ogid>" (tiles, their
// inner keys after the key and "_"); "shop_pick_in_<inid>" with "_field" and
// "_err"; "shop_pick_image_skipped".
#pragma once

#include "models/shop/common/shop_detail.h"
#include "services/shop/cart/ui/shop_pick_args.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace zk {

// A plain word-wrapped text of the pick at px pixels (scaled with the user's text size).
QLabel* shopPickLabel(const QString& text, int px, bool semibold, QWidget* parent, const QString& name);

class KitAnimation;
class ShopOptionTiles;

class ShopPickPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;
    static constexpr int kIndent = 16;

    explicit ShopPickPanel(ShopPickPanelArgs args, QWidget* parent = nullptr);
    ~ShopPickPanel() override;

    // The owner's redraw: errors shown or not, busy or not, a new error tick.
    void setArgs(ShopPickPanelArgs args);
    // Redraws over the pick as it is now.
    void rebuild();

    // The error keys of the groups and inputs in display order.
    const QStringList& order() const { return m_order; }
    // The errors shown now ("og:", "co:", "cg:" and "in:" keys).
    const QMap<QString, QString>& errors() const { return m_errors; }
    // The element under an error key, null when it is not shown.
    QWidget* anchor(const QString& errorKey) const;
    ShopOptionTiles* tiles(const QString& valueKey) const;
    // Whether the scroll to the first error is still moving.
    bool scrolling() const;
    // "+" and the amount in the product's currency; "" for none, "0" or no currency.
    static QString addPriceText(const ShopProductDetail& detail, const Json& addPrice);

private:
    struct Section;
    class InputBlock;

    void scheduleFocus();
    void bringFirstErrorIntoView();
    void changed();
    Section& section(const QString& key);

    ShopPickPanelArgs m_args;
    QVBoxLayout* m_box = nullptr;
    QMap<QString, std::shared_ptr<Section>> m_sections;
    QStringList m_order;
    QMap<QString, QString> m_errors;
    int m_shownTick = 0;
    std::unique_ptr<KitAnimation> m_scroll;
    bool m_building = false;
};

}  // namespace zk
