// The one view of every buyer listing of products or stores: a grid of cards
// painted by ShopCardDelegate (ShopCardPainter), no widget per card. Text and
// thumb modes are one card per row with a divider between cards; the large
// mode is a grid of 4 columns from 1,200 points of width, 3 from 840, else 2.
// Every cell of a mode has the same width; a row is as tall as its tallest
// card. Rows are measured as far as something asks for (the rows in view, a
// card's place) and the rest over later turns, the scroll range counting the
// rows not measured yet at the measured rows' mean, so a long page never
// holds a frame for measuring cards out of view; a move past the measured
// rows measures through the new place first, so its frame has the right
// range. An appended page only
// extends the range and paints its own rows; a paint draws only the rows in view. A header widget may sit above the cards
// and a footer widget below them; the list always scrolls a little, so the
// scroll trigger and pull to refresh work on short lists.
//
// Row keys are the model's KeyRole ("shop_card_<m>:<p>", "shop_store_card_<m>:<l>").
#pragma once

#include "services/shop/kit/shop_view_mode.h"
#include "services/shop/kit/ui/shop_card_painter.h"
#include "widgets/part_builder.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace zk {

class ShopCardListModel;
class ShopCardPictures;
struct ShopCategoryTree;

class ShopCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ShopCardDelegate(ShopCardListModel* model, QObject* parent = nullptr);

    void setMode(ShopViewMode mode) { m_mode = mode; }
    void setPaint(ShopCardPaint paint) { m_paint = paint; }
    const ShopCardPaint& paintArgs() const { return m_paint; }
    const ShopCardPainter& painter() const { return *m_painter; }
    void setFont(const QFont& font) { m_painter = std::make_unique<ShopCardPainter>(font); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ShopCardListModel* m_model;
    ShopViewMode m_mode = ShopViewMode::thumb;
    ShopCardPaint m_paint;
    std::unique_ptr<ShopCardPainter> m_painter;
};

class ShopCardListView : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int kBottomInset = 24;

    // The columns of a mode at a width.
    static int columnsFor(ShopViewMode mode, int width);

    ShopCardListView(ShopCardListModel* model, ShopViewMode mode, QWidget* parent = nullptr);

    ShopViewMode mode() const { return m_mode; }
    void setMode(ShopViewMode mode);
    int columns() const;
    // Pictures and the cached tree the cards paint with; noImage hides pictures.
    void setPaint(ShopCardPictures* pictures, const ShopCategoryTree* tree, bool noImage);
    // Above the first card / below the last; the list takes them. Null removes.
    void setHeader(QWidget* header);
    void setFooter(QWidget* footer);
    QWidget* footer() const { return m_footer; }
    // What a tap on a card does; the product or store page by default.
    void setOnTap(std::function<void(int row)> onTap) { m_onTap = std::move(onTap); }
    // A control over a card's lower end corner (a store's buy control), none
    // for a card without one. Made only for the cards in view and dropped when
    // they leave it, so a long list still holds no widget per card.
    void setActionOf(std::function<QWidget*(const ShopCardValue& card, QWidget* parent)> actionOf);
    // The control shown over a row; null when none is in view.
    QWidget* actionAt(int row) const { return m_actions.value(row); }
    // The card's rect in the viewport, by its key; empty when not listed.
    QRect cardRect(const QString& key) const;
    int contentHeight() const;
    // How many rows were painted in the last paint (the benchmark's check).
    int paintedRows() const { return m_painted; }
    // Whether every grid row is measured at the present width (the scroll range exact).
    bool measuredAll() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

Q_SIGNALS:
    // Every scroll: the offset and the range (the paged list's trigger).
    void scrolled(int value, int maximum);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected Q_SLOTS:
    void rowsInserted(const QModelIndex& parent, int first, int last) override;

private:
    int cellWidth() const;
    // At the present width, the first rows grid rows measured and then
    // more until the measured rows end below reachY; the rest in later turns.
    void measureTo(int rows, int reachY = -1) const;
    // The next batch measured in a later turn, then the range and footer placed.
    // The next grid row measured: whether any is left.
    bool measureNext();
    // Where the rows end: measured, plus the rest at the measured rows' mean.
    int rowsEnd() const;
    int rowTop(int row) const;
    int rowHeight(int row) const;
    // The grid row at y under the header (clamped to the rows).
    int rowAt(int y) const;
    int rowCount() const;
    int headerHeight() const;
    // The inset on each side of the cards.
    int side() const;
    int gap() const;
    void place();
    // The range, the header, the footer and the card controls placed.
    void placeParts();
    // The cards or how they paint changed: the rows are measured again.
    void remeasure();
    void tap(int row);
    void updateRow(int row);
    void syncActions(bool drop = false);

    ShopCardListModel* m_model;
    ShopCardDelegate* m_delegate;
    ShopViewMode m_mode;
    QWidget* m_header = nullptr;
    QWidget* m_footer = nullptr;
    std::function<void(int row)> m_onTap;
    std::function<QWidget*(const ShopCardValue&, QWidget*)> m_actionOf;
    QHash<int, QPointer<QWidget>> m_actions;
    // The measured grid rows' tops under the header (one more: the end of
    // the last measured), each row as tall as its tallest card, at the cell
    // width they were measured at; -1: measure again.
    mutable QList<int> m_tops;
    mutable int m_topsWidth = -1;
    // The rows below those measured, measured over later turns.
    mutable PartBuilder m_measureMore{this};
    std::function<bool()> m_measureNext{[this] { return measureNext(); }};
    // The rows in view are measured already: after a turn only the range and the footer move.
    std::function<void()> m_measuredPart{[this] { placeParts(); }};
    // While the constructor runs: its scroll mode asks for places at a width
    // the view never shows, so no card is measured until it is built.
    bool m_building = true;
    int m_hover = -1;
    int m_pressed = -1;
    int m_painted = 0;
    bool m_keyboard = false;
    QMetaObject::Connection m_picturesReady;
};

}  // namespace zk
