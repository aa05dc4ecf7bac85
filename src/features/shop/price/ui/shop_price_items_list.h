// The rows of a price list's items page, painted: no widget per row, so a
// list of 1,000 SKUs lays out in the time of the rows in view. Every row has
// the same height; the list's last row holds the page's footer widget (the
// failed page's retry, or "more"). A row shows the title and spec label and
// the base price, and at the right the price the list gives (muted while it
// follows the list) over "follows the list" or "own price".
#pragma once

#include "features/shop/price/shop_price_items_controller.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace zk {

class ShopPriceItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, FooterRole };

    explicit ShopPriceItemsModel(const ShopPriceItemsController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Follows the controller's rows: a page that only grew is inserted, a
    // changed row is told, anything else resets the model.
    void follow(const QList<ShopPriceItem>& rows);
    int items() const { return int(m_rows.size()); }
    const ShopPriceItemRowText& text(int row) const { return m_texts.at(row); }
    int rowOf(const QString& skuid) const;

private:
    const ShopPriceItemsController& m_c;
    QList<ShopPriceItem> m_rows;
    QList<ShopPriceItemRowText> m_texts;
};

class ShopPriceItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ShopPriceItemDelegate(const ShopPriceItemsModel& model, bool tappable, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int rowHeight(const QFont& base) const;
    // The footer row's height, from the widget it holds.
    void setFooterHeight(int height) { m_footerHeight = height; }

    static constexpr int kSide = 16;

private:
    // The row's fonts and height for the view's font, made once rather than for each row.
    struct Fonts {
        QFont base, title, small;
        int rowHeight = 0;
    };
    const Fonts& fontsFor(const QFont& base) const;

    const ShopPriceItemsModel& m_model;
    bool m_tappable;
    int m_footerHeight = 24;
    mutable std::optional<Fonts> m_fonts;
};

class ShopPriceItemsList : public QListView {
    Q_OBJECT
public:
    ShopPriceItemsList(ShopPriceItemsController& controller, QWidget* parent = nullptr);

    ShopPriceItemsModel& model() { return *m_model; }
    // Shows the controller's rows and footer now.
    void follow();
    // The row's rect in the viewport, by its SKU; empty when not listed.
    QRect rowRect(const QString& skuid) const;
    QWidget* footer() const { return m_footer; }

private:
    void placeFooter();
    QWidget* makeFooter();
    QString footerKey() const;

    ShopPriceItemsController& m_c;
    ShopPriceItemsModel* m_model;
    ShopPriceItemDelegate* m_delegate;
    QPointer<QWidget> m_footer;
    QString m_footerKey;
};

}  // namespace zk
