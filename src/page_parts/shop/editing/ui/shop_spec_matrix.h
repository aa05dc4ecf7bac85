// The SKU matrix component of the product editors: one card per option
// dimension with its values, the notices of the limits, and the SKUs the
// dimensions multiply into, as a table at 720 points and wider and as cards
// below. A SKU opens the SKU sheet; "shopp_spec_batch" opens the batch sheet.
// All edits go into the lists it is given (ShopSpecMatrixModel).
//
// Object names: "shop_spec_matrix"; "shop_spec_add_dim", "shop_spec_notice",
// "shop_spec_full", "shop_spec_batch", "shop_spec_more", "shop_spec_table",
// "shop_spec_row_<i>", "shop_spec_card_<i>", "shop_spec_enable_<i>",
// "shop_spec_stock_<i>", "shop_spec_sku_img_<i>" (and "_clear"),
// "shop_spec_dim_<i>", "shop_spec_dim_name_<i>", "shop_spec_dim_del_<i>",
// "shop_spec_attr_<i>", "shop_spec_add_val_<i>", "shop_spec_val_<dim no>_<value no>",
// "shop_spec_val_name_<i>_<j>", "shop_spec_val_del_<i>_<j>", "shop_spec_val_img_<i>_<j>".
#pragma once

#include "page_parts/shop/editing/shop_spec_matrix_model.h"
#include "widgets/part_builder.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppTextField;
class ShopSpecLabeller;
namespace shop_spec_matrix_detail {
struct SkuCell;
struct CardStamps;
}

struct ShopSpecMatrixArgs {
    ShopSpecMatrixData data;
    // Opens the SKU's stock editor; true when the stock changed.
    std::function<QCoro::Task<bool>(QWidget* context, ShopSku* sku, QString title)> onStock;
    // Picks and uploads one picture; none when cancelled.
    std::function<QCoro::Task<std::optional<ShopMedia>>()> pickImage;
    // The thumbnail of a stored picture.
    std::function<QWidget*(const ShopMedia& media, QWidget* parent)> imageOf;
};

class ShopSpecMatrix : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTableWidth = 720;

    explicit ShopSpecMatrix(ShopSpecMatrixArgs args, QWidget* parent = nullptr);
    ~ShopSpecMatrix() override;

    ShopSpecMatrixModel& model() { return m_model; }
    bool tableShown() const { return m_table; }
    // Draws everything again from the lists.
    void refresh();
    // Draws the SKU section again (a name was typed, the width crossed 720).
    void refreshSkus();
    // The table's rows made so far; the rest come in later turns.
    int skuRowsMade() const;
    // The SKU cards made so far; the rest come in later turns.
    int skuCardsMade() const;
    // Rows, cards and what held them, of dropped SKU sections, still to free.
    int skuPartsToFree() const { return int(m_spent.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A value row's handle: pressed, dragged and dropped over another row moves the value.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dimCard(int i);
    // What dimension card i shows, so a refresh keeps a card that would come out the same.
    QString cardKey(int i);
    QWidget* valueRow(int i, int j);
    QWidget* skuTable();
    // The shown table given the SKUs again, its rows kept; false when there is none for these columns.
    bool fillSkuTable();
    QWidget* skuRow(int i, const ShopSpecLabeller& labels, QWidget* table);
    // The height the window can show at once: a table made anew makes the rows that cover it first.
    int firstHeight() const;
    // The table's rows up to `end` (within the page), and on until the table is `fill` tall, made now;
    // the rest over later turns.
    void growSkuTable(int end, int fill);
    // The rest of the table's rows or of the cards over later turns.
    void laterSkuRows();
    // The next row or card of the section shown: whether any is left.
    bool nextSkuRow();
    // A turn's rows or cards laid out at once.
    QWidget* skuCard(int i);
    // A SKU section taken out now and freed over later turns.
    void spend(QWidget* section);
    // The next of what was spent freed: whether any is left.
    bool freeSpentOne();
    // Row i's cells; shownRow, when it shows row i now, lends the children that stay.
    QList<shop_spec_matrix_detail::SkuCell> skuCells(int i, const ShopSpecLabeller& labels, QWidget* shownRow);
    QWidget* moreRow(QWidget* section);
    QWidget* skuCards();
    QWidget* imageCell(const QString& key, const std::optional<ShopMedia>& image, std::function<void()> pick,
                       std::function<void()> clear);
    ShopSpecMatrixPorts ports();

    ShopSpecMatrixArgs m_args;
    ShopSpecMatrixModel m_model;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_skus;
    // The SKU table shown, its columns, heading and "more" row.
    QPointer<QWidget> m_skuTable;
    QStringList m_skuCols;
    QPointer<QLabel> m_skuHeading;
    QPointer<QWidget> m_skuMore;
    // The SKU cards shown (their list) and the labels their texts stand for.
    QPointer<QWidget> m_skuCards;
    std::unique_ptr<shop_spec_matrix_detail::CardStamps> m_cardStamps;
    // The dimension cards in order, each with the key it was built for.
    QList<std::pair<QString, QPointer<QWidget>>> m_cards;
    // The fields the value rows draw until one is used: editable and read-only.
    std::unique_ptr<AppTextField> m_stamps[2];
    bool m_table = false;
    PartBuilder m_rowsTurn{this};  // a section made anew drops the old one's run
    PartBuilder m_freeTurn{this};
    QList<QPointer<QWidget>> m_spent;  // rows and cards first, then what held them
    struct Drag {
        int dim = -1;
        int from = -1;
        bool moved = false;
    } m_drag;
};

}  // namespace zk
