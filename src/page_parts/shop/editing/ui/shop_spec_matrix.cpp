/*
 * Builds the editor for a product's spec dimensions, their values and the SKUs that come out of
 * them, as widgets over a ShopSpecMatrixModel. User actions go to the model, and its change
 * signals come back either as refresh(), which goes over the whole column, or as refreshSkus(),
 * which touches the SKU section alone. That section is a table of painted rows at kTableWidth and
 * wider and a list of cards below it, and both are filled up to what the window can show, with the
 * rest made one by one in later turns. To stay light, rows and cards paint their text themselves,
 * and value fields are pictures of a shared hidden field until they are used. Callbacks hold
 * indexes rather than objects, so a widget must be made again or refilled when the thing at its
 * index changes.
 */
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/ready_task.h"
#include "page_parts/shop/editing/ui/shop_sku_sheet.h"
#include "services/shop/editing/shop_spec_logic.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_spec_matrix_detail {

// Object names are built here, so n("shop_spec_dim_", 2) gives shop_spec_dim_2.
QString n(const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); }
// The underscore keeps pairs apart: 1 and 12 end in 1_12, while 11 and 2 end in 11_2.
QString n2(const char* prefix, qint64 i, qint64 j) {
    return QString::fromLatin1(prefix) + QString::number(i) + QLatin1Char('_') + QString::number(j);
}

// The notice carries one named argument, which also serves as the count that picks the plural
// form. Attaching has no count and uses the plain lookup. A key that matches none of the three
// tests gets the text for lost SKUs.
QString noticeText(const ShopMatrixNotice& n) {
    const QMap<QString, QString> arg{{n.arg, n.value}};
    if (n.key == QLatin1String("shopp_spec_values_max")) return zk::trCountOf(QStringLiteral("shopp_spec_values_max"), arg, n.arg);
    if (n.key == QLatin1String("shopp_spec_skus_max")) return zk::trCountOf(QStringLiteral("shopp_spec_skus_max"), arg, n.arg);
    if (n.key == QLatin1String("shopp_spec_attach")) return zk::tr(QStringLiteral("shopp_spec_attach"), arg);
    return zk::trCountOf(QStringLiteral("shopp_spec_lost"), arg, n.arg);
}

// The lines argument just switches wrapping: 1 keeps the text on one line, and a larger number
// lets it wrap without limiting how many lines it takes.
QLabel* muted(const QString& text, QWidget* parent, int lines = 2) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(lines > 1);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    label->setPalette(p);
    label->setFont(KitTextScale::sized(label->font(), 12));
    return label;
}

// The icon is coloured when the button is made, so the enabled state has to be known here.
// Enabling the button later would leave it in the faint colour.
QToolButton* iconButton(AppIcon icon, const QColor& color, const QString& tip, const QString& key, bool enabled,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(icon, enabled ? color : presentThemeColor().onSurfaceFaint(), 20));
    b->setAutoRaise(true);
    setPlainToolTip(b, tip);
    b->setEnabled(enabled);
    return b;
}

// One SKU row of the table: its text cells painted, the picture cell and the
// switch as children. A tap on a text cell opens the sheet, on the stock cell
// the stock editor, when there is one.
struct SkuCell {
    QString col;
    QString text;
    // Weight of the column against the others when the free width is divided. The last cell's
    // weight is ignored, because cellRect() sizes that cell from its content.
    double share;
    // A cell with a child paints no text. The row takes the child over as its parent, so the maker
    // may leave it without one.
    QWidget* child = nullptr;
};

class SkuRow : public QWidget {
public:
    using Cell = SkuCell;

    SkuRow(QList<Cell> cells, bool off, bool header, std::function<void(const QString& col)> onTap, QWidget* parent)
        : QWidget(parent), m_cells(std::move(cells)), m_off(off), m_header(header), m_onTap(std::move(onTap)) {
        setMinimumHeight(header ? 28 : 52);
        if (off) {
            setAutoFillBackground(true);
            setPalette(offPalette());
        }
        // Cells are built before their row exists, so their children get their parent here. They
        // then appear together with the row.
        for (const Cell& c : m_cells)
            if (c.child) c.child->setParent(this);
        if (header) {
            setFont(KitTextScale::sized(font(), 12));
            // A heading wraps onto a second line rather than being cut.
            setMinimumHeight(std::max(28, 2 * QFontMetrics(font()).lineSpacing() + 6));
        }
    }

    // The last cell gets a fixed width, its child's hint plus 16, or 56 without a child, and the
    // others divide the rest by weight. With a width of 856, weights 2, 1, 1, 0 and no child in
    // the last cell, 800 is divided by 4: the cells are 400, 200, 200 and 56 wide, and index 1
    // starts at x 400. The list must not be empty, since the last cell is read. The floor of 1.0
    // avoids dividing by zero when the last cell stands alone.
    QRect cellRect(int index) const {
        double total = 0;
        for (const Cell& c : m_cells) total += c.share;
        const double fixed = m_cells.last().child ? m_cells.last().child->sizeHint().width() + 16 : 56;
        const double flex = std::max(0.0, width() - fixed);
        double x = 0;
        for (int i = 0; i < m_cells.size(); ++i) {
            const bool last = i == m_cells.size() - 1;
            const double w = last ? fixed : flex * m_cells[i].share / std::max(total - m_cells.last().share, 1.0);
            if (i == index) return QRect(int(x), 0, int(w), height());
            x += w;
        }
        return {};
    }

    // Gives an empty name for a point outside the cells, which mouseReleaseEvent() takes as no
    // tap.
    QString colAt(const QPoint& at) const {
        for (int i = 0; i < m_cells.size(); ++i)
            if (cellRect(i).contains(at)) return m_cells[i].col;
        return {};
    }

    // Null both for a column the row lacks and for one that holds text. skuCells() uses this to
    // find the switch it may keep.
    QWidget* childOf(const QString& col) const {
        for (const Cell& c : m_cells)
            if (c.col == col) return c.child;
        return nullptr;
    }

    // Shows other cells in the same row: the children it no longer holds go, new ones become its own.
    void setCells(QList<Cell> cells, bool off) {
        // Children are compared by pointer, so one that is in both the old and the new list, such
        // as a kept switch, is left in place with its state and focus.
        for (const Cell& c : m_cells) {
            if (!c.child || std::any_of(cells.cbegin(), cells.cend(), [&c](const Cell& n) { return n.child == c.child; })) continue;
            c.child->hide();
            c.child->setParent(nullptr);
            // Deleted later because the new cells may come from a signal this very child is still
            // sending.
            c.child->deleteLater();
        }
        m_cells = std::move(cells);
        for (const Cell& c : m_cells) {
            // A kept child already belongs to this row. A new one does not, and Qt leaves a child
            // added to a visible parent hidden until it is shown.
            if (!c.child || c.child->parentWidget() == this) continue;
            c.child->setParent(this);
            c.child->show();
        }
        if (off != m_off) {
            m_off = off;
            setAutoFillBackground(off);
            // An empty palette removes the row's own colours, so it inherits from its parent
            // again. The off palette would otherwise stay after the SKU is switched on.
            setPalette(off ? offPalette() : QPalette());
        }
        // New cells do not resize the row, so no resize event would place the new children.
        placeChildren();
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeChildren(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ThemeColor& theme = presentThemeColor();
        QColor text = m_header ? theme.onSurfaceFaint() : palette().color(QPalette::WindowText);
        if (m_off) text.setAlphaF(0.5);
        p.setPen(text);
        for (int i = 0; i < m_cells.size(); ++i) {
            const Cell& c = m_cells[i];
            if (c.child || c.text.isEmpty()) continue;
            const QRect r = cellRect(i).adjusted(6, 0, -6, 0);
            QFont f = font();
            // Amounts shrink to fit their cell.
            const QFontMetrics fm(f);
            // Scales the font by cell width over text width: a 10 point text 120 wide in a cell of
            // 90 gets 7.5 points. The size stops at 6 points, and what is still too wide is elided
            // below. The combination keeps its full size and is elided straight away.
            if (!m_header && fm.horizontalAdvance(c.text) > r.width() && r.width() > 0 && c.col != QLatin1String("combo")) {
                f.setPointSizeF(std::max(6.0, f.pointSizeF() * r.width() / fm.horizontalAdvance(c.text)));
                p.setFont(f);
            } else {
                p.setFont(font());
            }
            const Qt::Alignment align =
                Qt::AlignVCenter | (c.col == QLatin1String("combo") ? Qt::AlignLeft : Qt::AlignHCenter);
            if (m_header) {
                const QFontMetrics hm(p.font());
                const QRect wrapped = hm.boundingRect(r, int(align) | Qt::TextWordWrap, c.text);
                // A heading is wrapped when the wrapped text fits the cell both ways. If it does
                // not, it falls through to the single elided line that other cells use.
                if (wrapped.width() <= r.width() && wrapped.height() <= r.height()) {
                    p.drawText(r, int(align) | Qt::TextWordWrap, c.text);
                    continue;
                }
            }
            const QString shown = QFontMetrics(p.font()).elidedText(c.text, Qt::ElideRight, r.width());
            p.drawText(r, align, shown);
        }
        if (!m_header) {
            p.setPen(theme.divider());
            p.drawLine(0, height() - 1, width(), height() - 1);
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_header || e->button() != Qt::LeftButton || !m_onTap) return;
        // The row receives the release even when the pointer has left it, and colAt() then finds
        // no cell, so sliding off the row cancels the tap.
        const QString col = colAt(e->position().toPoint());
        if (!col.isEmpty()) m_onTap(col);
    }

private:
    QPalette offPalette() const {
        // Starts from the current palette, so just the background changes and the text colour is
        // kept for paintEvent() to fade.
        QPalette p = palette();
        p.setColor(QPalette::Window, presentThemeColor().fieldFill());
        return p;
    }

    // Centres each child in its cell at its hinted size, cut down to the cell if needed. A 40 by
    // 40 child in a cell of 100 by 52 sits 30 in and 6 down.
    void placeChildren() {
        for (int i = 0; i < m_cells.size(); ++i) {
            QWidget* child = m_cells[i].child;
            if (!child) continue;
            const QRect r = cellRect(i);
            const QSize s = child->sizeHint().boundedTo(r.size());
            child->setGeometry(QRect(QPoint(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2), s));
        }
    }

    QList<Cell> m_cells;
    // Drives both the filled background, set when it changes, and the half transparent text,
    // applied on painting. setCells() keeps the two in step.
    bool m_off;
    bool m_header;
    std::function<void(const QString&)> m_onTap;
};

// A value's field until it is first used: it draws the field it stands for
// (a stamp field of the same kind, given its text, drawn once per size and
// text) and takes the stamp's sizes, so a card of 20 values shows 20 light
// widgets instead of 20 forms of nine. Focused or pressed, it puts the real
// field in its place and hands it the focus and the cursor.
class LazyField : public QWidget {
public:
    LazyField(AppTextFieldArgs args, AppTextField* stamp, QWidget* parent)
        : QWidget(parent), m_args(std::move(args)), m_stamp(stamp) {
        setObjectName(m_args.fieldKey);
        // Strong focus lets both the Tab key and a click reach focusInEvent(), which swaps in the
        // real field.
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        setCursor(Qt::IBeamCursor);
        setAccessibleName(m_args.label);
        // This subscription is the one place m_text is set. A new text can change the height as
        // well as the picture, so both caches are dropped and the layout is told before the
        // repaint.
        if (m_args.controller)
            m_args.controller->text().subscribe(this, [this](const QString& t) {
                m_text = t;
                m_sizes.reset();
                m_pixmap = {};
                updateGeometry();
                update();
            });
    }

    QString text() const { return m_text; }

    QSize sizeHint() const override { return sizes().hint; }
    QSize minimumSizeHint() const override { return sizes().min; }
    bool hasHeightForWidth() const override { return sizes().hfw; }
    // Layouts ask for the same few widths again and again, so the last four answers are kept and
    // the oldest is dropped first. The list is cleared along with the other sizes when text, font,
    // palette or style changes. Without a stamp the answer is -1, Qt's value for no preferred
    // height.
    int heightForWidth(int w) const override {
        Sizes& s = sizes();
        for (const auto& [width, height] : s.heights)
            if (width == w) return height;
        AppTextField* stamp = ready();
        const int h = stamp ? stamp->heightForWidth(w) : -1;
        if (s.heights.size() >= 4) s.heights.removeFirst();
        s.heights.append({w, h});
        return h;
    }

    // The real field, made now if it is not yet; null once it is made.
    AppTextField* open(Qt::FocusReason reason) {
        QWidget* row = parentWidget();
        // The swap needs a parent with a layout. A single press can ask twice, through the focus
        // it brings and through the press itself, and m_opened makes the second call return null
        // rather than add a second field.
        if (!row || !row->layout() || m_opened) return nullptr;
        m_opened = true;
        auto* field = new AppTextField(m_args, row);
        // In the tab order where this stood, not at the window's end.
        setTabOrder(this, field->input());
        // This widget lives on until the event loop deletes it, so it gives up its name at once
        // and a search by name no longer finds it.
        setObjectName(QString());
        field->show();
        field->input()->setFocus(reason);
        // Kept in the tree until deleted: this may be in the middle of its own press.
        replaceInLayout(row->layout(), this, field, ReplacedWidget::keep);
        deleteLater();
        return field;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        // The picture is kept in device pixels: a field of 200 by 56 at a ratio of 2 needs 400 by
        // 112. A resize or a move to a screen with another ratio therefore fails this test and
        // draws it again.
        if (m_pixmap.isNull() || m_pixmap.size() != size() * dpr) {
            AppTextField* stamp = ready();
            if (!stamp) return;
            // A hidden widget gets no layout pass of its own, so the stamp is sized and laid out
            // by hand before it is rendered.
            stamp->resize(size());
            stamp->layout()->activate();
            QPixmap pm(size() * dpr);
            pm.setDevicePixelRatio(dpr);
            pm.fill(Qt::transparent);
            // With DrawChildren alone the stamp's window background is left out, and the
            // transparent pixmap lets whatever is behind this widget show through.
            stamp->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
            m_pixmap = pm;
        }
        QPainter(this).drawPixmap(0, 0, m_pixmap);
    }

    void focusInEvent(QFocusEvent* e) override { open(e->reason()); }

    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        AppTextField* field = open(Qt::MouseFocusReason);
        if (!field || e->button() != Qt::LeftButton) return;
        field->layout()->activate();
        if (QLineEdit* le = field->lineEdit()) le->setCursorPosition(le->cursorPositionAt(le->mapFromGlobal(mapToGlobal(at))));
    }

    void changeEvent(QEvent* e) override {
        // These changes alter how the stamp looks and measures, so both caches go. The stamp
        // itself gets the new font and palette at the next ready().
        if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
            m_sizes.reset();
            m_pixmap = {};
        }
        QWidget::changeEvent(e);
    }

private:
    struct Sizes {
        QSize hint, min;
        bool hfw = false;
        QList<std::pair<int, int>> heights;  // width, height
    };

    // The stamp with this field's text, font and palette.
    AppTextField* ready() const {
        if (!m_stamp) return nullptr;
        bool changed = false;
        if (m_stamp->font() != font()) {
            m_stamp->setFont(font());
            changed = true;
        }
        if (m_stamp->palette() != palette()) {
            m_stamp->setPalette(palette());
            changed = true;
        }
        if (m_stamp->controller().text().get() != m_text) {
            m_stamp->controller().setText(m_text);
            changed = true;
        }
        // A stamp is never shown: its layouts answer for the new text once made again.
        if (changed) m_stamp->layout()->activate();
        return m_stamp;
    }

    // Measured on first use and kept until m_sizes is reset. If the stamp is gone, default sizes
    // are stored, so layouts still get an answer while the matrix is being torn down.
    Sizes& sizes() const {
        if (!m_sizes) {
            AppTextField* stamp = ready();
            m_sizes = stamp ? Sizes{stamp->sizeHint(), stamp->minimumSizeHint(), stamp->hasHeightForWidth(), {}} : Sizes{};
        }
        return *m_sizes;
    }

    AppTextFieldArgs m_args;
    // The matrix owns the stamp as a member, and members are destroyed before child widgets, so
    // this field can outlive it. The guarded pointer then reads as null.
    QPointer<AppTextField> m_stamp;
    QString m_text;
    mutable std::optional<Sizes> m_sizes;
    mutable QPixmap m_pixmap;
    // Set once and not cleared: after open() this widget is just waiting to be deleted.
    bool m_opened = false;
};

// The labels a SKU card's texts are measured and drawn as: never shown, they
// stand in the card list so they take the fonts its cards would.
struct CardStamps {
    // Guarded, because a text can be asked to draw or measure after the list that owns the labels
    // has gone. CardText checks for null in both cases.
    QPointer<QLabel> title, name, value;
};

// One text of a SKU card, laid out as the label it stands for would be (its
// sizes are that label's) and drawn by the widget holding it: a card of five
// lines is then two widgets, not a dozen to show, hide and free.
class CardText : public QLayoutItem {
public:
    CardText(QString text, QPointer<QLabel> stamp) : m_text(std::move(text)), m_stamp(std::move(stamp)) {}

    QSize sizeHint() const override { return sizes().hint; }
    QSize minimumSize() const override { return sizes().min; }
    QSize maximumSize() const override { return sizes().max; }
    Qt::Orientations expandingDirections() const override { return sizes().expanding; }
    // An empty item would be skipped by the layout, so even a blank text reports itself as
    // present.
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& r) override { m_rect = r; }
    QRect geometry() const override { return m_rect; }
    // Also called by CardTextRow when fonts change. The next size question measures the text with
    // the label again.
    void invalidate() override { m_sizes.reset(); }

    // As QLabel paints plain text: the style's item text in its rect, clipped to it.
    void draw(QPainter& p, const QWidget* host) const {
        QLabel* stamp = m_stamp;
        if (!stamp || m_text.isEmpty()) return;
        QPalette pal = stamp->palette();
        // The colours come from the label but the state from the widget drawing it, so a disabled
        // or inactive host gets the matching colour group.
        pal.setCurrentColorGroup(host->palette().currentColorGroup());
        // The direction follows the text, not the widget. Right to left text mirrors the
        // alignment, so a right aligned value in such a script is drawn at the left.
        int flags = int(QStyle::visualAlignment(m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, stamp->alignment())) |
                    Qt::TextExpandTabs | (m_text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        if (stamp->wordWrap()) flags |= Qt::TextWordWrap;
        p.save();
        // Intersecting keeps the clip the painter already has for the region being repainted,
        // instead of replacing it.
        p.setClipRect(m_rect, Qt::IntersectClip);
        p.setFont(stamp->font());
        host->style()->drawItemText(&p, m_rect, flags, pal, host->isEnabled(), m_text, stamp->foregroundRole());
        p.restore();
    }

private:
    struct Sizes {
        QSize hint, min, max;
        Qt::Orientations expanding;
    };
    const Sizes& sizes() const {
        if (!m_sizes) {
            QLabel* stamp = m_stamp;
            if (stamp) {
                // One label measures many texts, so this text has to be put in first. Results are
                // kept, because the next text overwrites the label.
                stamp->setText(m_text);
                // The layout item is asked, not the label, since that is where size policy and
                // limits are applied. It reports a hidden widget as empty unless the widget
                // retains its size, which skuCards() sets up. Destroying the item leaves the label
                // alone.
                const QWidgetItem item(stamp);
                m_sizes = Sizes{item.sizeHint(), item.minimumSize(), item.maximumSize(), item.expandingDirections()};
            } else {
                m_sizes = Sizes{};
            }
        }
        return *m_sizes;
    }

    QString m_text;
    QPointer<QLabel> m_stamp;
    QRect m_rect;
    mutable std::optional<Sizes> m_sizes;
};

// A tap row drawing the texts its layout holds (a SKU card, the stock line of one).
class CardTextRow : public AppTapRow {
public:
    using AppTapRow::AppTapRow;

    // Registers a text for painting and does not take ownership. The same text must also be in a
    // layout of this widget, which places it and deletes it.
    void addText(CardText* text) { m_texts.append(text); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const CardText* t : m_texts) t->draw(p, this);
    }

    void changeEvent(QEvent* e) override {
        // The stamps took the new font first: the texts are measured again at the next layout.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            // Both levels hold sizes: the texts their measurements and the layout its own sums.
            // Clearing one alone would leave the other answering with the old font. A palette
            // change needs nothing here, since draw() reads the label's colours at each paint.
            for (CardText* t : m_texts) t->invalidate();
            if (layout()) layout()->invalidate();
        }
        AppTapRow::changeEvent(e);
    }

private:
    QList<CardText*> m_texts;  // owned by the layouts
};

// The matrix's column: given a width across 720, it has the SKU section
// swapped first, so the section dropped is not laid out at the new width.
class Column : public QVBoxLayout {
public:
    Column(QWidget* parent, std::function<void(int width)> beforeWidth) : QVBoxLayout(parent), m_beforeWidth(std::move(beforeWidth)) {}

    void setGeometry(const QRect& r) override {
        // Must run before the base call, because that is what hands the new width to the children.
        m_beforeWidth(r.width());
        QVBoxLayout::setGeometry(r);
    }

private:
    std::function<void(int)> m_beforeWidth;
};

}  // namespace shop_spec_matrix_detail

ShopSpecMatrix::ShopSpecMatrix(ShopSpecMatrixArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_model([&] {
          ShopSpecMatrixData d = m_args.data;
          d.images = static_cast<bool>(m_args.pickImage);
          return d;
      }()) {
    setObjectName(QStringLiteral("shop_spec_matrix"));
    m_column = new shop_spec_matrix_detail::Column(this, [this](int w) {
        // refreshSkus() chooses the form from width(), so the swap is made just when the layout's
        // width is the widget's real one. With any other width it would pick the form for the
        // wrong size.
        if ((w >= kTableWidth) != m_table && w == width()) refreshSkus();
    });
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_model.setPorts(ports());
    m_model.revision().changes(this, [this](int) { refresh(); });
    // These two signals leave the dimension cards alone, so a field being typed into keeps its
    // focus and cursor while the SKU section follows.
    m_model.names().changes(this, [this](int) { refreshSkus(); });
    m_model.skuFields().changes(this, [this](int) { refreshSkus(); });
    refresh();
}

ShopSpecMatrix::~ShopSpecMatrix() {
    // Rows and cards before the sections that held them.
    for (const QPointer<QWidget>& w : std::exchange(m_spent, {})) delete w.data();
}

void ShopSpecMatrix::spend(QWidget* section) {
    // Out of the tree at once (the tap that got here may come from inside it),
    // freed over later turns: 200 cards freed at once held a frame.
    section->hide();
    section->setParent(nullptr);
    // The order is innermost first: rows, then the list or other part that held them, then the
    // section. Each deletion then frees little. With the section first, all its rows would go
    // along with it in one step.
    for (QWidget* part : section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        for (QWidget* row : part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) m_spent.append(row);
        m_spent.append(part);
    }
    m_spent.append(section);
    // A turn already running picks up the new entries from the same list, so it is not started
    // again.
    if (!m_freeTurn.running()) m_freeTurn.startWhile([this] { return freeSpentOne(); });
}

// Deletes one entry for each call and reports whether more remain, which is what keeps the turn
// going.
bool ShopSpecMatrix::freeSpentOne() {
    if (m_spent.isEmpty()) return false;
    delete m_spent.takeFirst().data();
    return !m_spent.isEmpty();
}

void ShopSpecMatrix::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column usually has made the swap by now, and m_table then matches, so nothing is built
    // twice. This covers a width the column's callback passed over.
    if ((width() >= kTableWidth) != m_table) refreshSkus();
}

bool ShopSpecMatrix::eventFilter(QObject* watched, QEvent* event) {
    auto* handle = qobject_cast<QWidget*>(watched);
    // Drag handles are recognised by the property valueRow() puts on them. Events of anything else
    // go on to the base class.
    if (!handle || !handle->property("shopSpecDim").isValid()) return QWidget::eventFilter(watched, event);
    const int dim = handle->property("shopSpecDim").toInt();
    if (event->type() == QEvent::MouseButtonPress) {
        // Holds the dimension, the index the value starts from, and whether the pointer has moved
        // yet.
        m_drag = Drag{dim, handle->property("shopSpecValue").toInt(), false};
        handle->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    // Without mouse tracking, moves arrive just while a button is held. The dimension check
    // ignores a handle whose press did not start the current drag.
    if (event->type() == QEvent::MouseMove && m_drag.dim == dim) {
        m_drag.moved = true;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_drag.dim == dim) {
        // The drag is cleared before moveValue(), because that can rebuild the rows and this
        // handle with them.
        const Drag drag = std::exchange(m_drag, Drag{});
        handle->setCursor(Qt::OpenHandCursor);
        // A press without movement is no drag. The index is checked because dimensions may have
        // been removed since the press.
        if (!drag.moved || dim >= m_model.specs().size()) return true;
        // The row under the pointer, among the value rows of the same card.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const ShopSpecDim& d = m_model.specs()[dim];
        int to = -1;
        // The last row that contains the pointer or lies above it wins. With rows 48 high and 8
        // apart, the pointer 120 below the top of the first row passes rows 0 and 1 and lands 8
        // into row 2, so the target is 2. In a gap the row above is taken. Above the first row
        // nothing matches, and the value stays where it was.
        for (int j = 0; j < d.values.size(); ++j) {
            const QString key = QStringLiteral("shop_spec_val_") + QString::number(d.localNo) + QLatin1Char('_') +
                                QString::number(d.values[j].localNo);
            auto* row = m_body ? m_body->findChild<QWidget*>(key) : nullptr;
            if (!row) continue;
            const QPoint local = row->mapFromGlobal(at);
            if (local.y() >= 0 && local.y() < row->height()) to = j;
            else if (local.y() >= row->height()) to = j;  // below the last row: the end
        }
        if (to >= 0 && to != drag.from) m_model.moveValue(dim, drag.from, to);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShopSpecMatrix::refresh() {
    namespace d = shop_spec_matrix_detail;
    // Out of the tree at once, freed later: the tap that got here may come from inside it.
    const auto discard = [](QWidget* w) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    };
    // The body and the SKU container are made once and live as long as the matrix. Later calls
    // change what is in them.
    if (!m_body) {
        m_body = new QWidget(this);
        auto* col = new QVBoxLayout(m_body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        m_skus = new QWidget(m_body);
        auto* skuCol = new QVBoxLayout(m_skus);
        skuCol->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(m_body);
    }
    QWidget* body = m_body;
    auto* col = static_cast<QVBoxLayout*>(body->layout());
    // The old list is taken out whole, so m_cards can be filled again by index while the old cards
    // are still at hand to compare.
    const QList<std::pair<QString, QPointer<QWidget>>> old = std::exchange(m_cards, {});
    // Everything but the cards and the SKU section is made again; the cards that
    // show what they showed stay (each is dozens of widgets).
    for (QWidget* w : takeLayoutWidgets(col)) {
        if (w == m_skus) continue;
        const bool card = std::any_of(old.begin(), old.end(), [w](const auto& c) { return c.second == w; });
        if (!card) discard(w);
    }
    const QList<ShopSpecDim>& specs = m_model.specs();
    for (int i = 0; i < specs.size(); ++i) {
        QString key = cardKey(i);
        QWidget* card = nullptr;
        // A card is kept when the same position has the same key. A dimension that moves to
        // another position gets a new card, since the card's callbacks hold the index.
        if (i < old.size() && old[i].second && old[i].first == key) card = old[i].second;
        if (!card) card = dimCard(i);
        col->addWidget(card);
        m_cards.append({std::move(key), card});
    }
    // Runs after all cards are placed and drops old ones not taken over: those past the new end,
    // and those whose position now has another card.
    for (int i = 0; i < old.size(); ++i)
        if (old[i].second && (i >= m_cards.size() || m_cards[i].second != old[i].second)) discard(old[i].second);
    if (m_model.canAddDim()) {
        auto* add = new AppActionRow({zk::tr(QStringLiteral("shopp_spec_add_dim")), [this] { m_model.addDim(); },
                                      AppIcon::plus, AppActionTone::primary},
                                     body);
        add->setObjectName(QStringLiteral("shop_spec_add_dim"));
        col->addWidget(add);
    }
    if (const auto& notice = m_model.notice()) {
        AppNoticeArgs a;
        a.icon = AppIcon::info;
        a.message = d::noticeText(*notice);
        a.warn = true;
        a.valueKey = QStringLiteral("shop_spec_notice");
        col->addWidget(new AppNotice(std::move(a), body));
    }
    if (m_model.full()) {
        AppNoticeArgs a;
        a.icon = AppIcon::block;
        a.message = zk::trCount(QStringLiteral("shopp_spec_skus_max"), m_model.data().maxSkus);
        a.danger = true;
        a.valueKey = QStringLiteral("shop_spec_full");
        col->addWidget(new AppNotice(std::move(a), body));
    }
    // Added again after the notices, so the section keeps its place below them although the widget
    // itself is reused.
    col->addWidget(m_skus);
    if (specs.isEmpty()) col->addWidget(d::muted(zk::tr(QStringLiteral("shopp_spec_none")), body));
    refreshSkus();
}

// Joins everything a card shows or is bound to, so equal keys mean the card can stay. What is
// typed into name fields is left out, as it arrives through the controllers. Those are listed by
// address, so a replaced controller forces a new card. The three flags read as digits: both
// removals allowed and not linked gives 110.
QString ShopSpecMatrix::cardKey(int i) {
    const ShopSpecDim& dim = m_model.specs()[i];
    const auto ptr = [](const void* p) { return QString::number(quintptr(p), 16); };
    QStringList parts{QString::number(i), QString::number(dim.localNo), ptr(&m_model.dimName(i)),
                      QString::number(int(m_model.canRemoveDim(i))) + QString::number(int(m_model.canRemoveValue(i))) +
                          QString::number(int(m_model.linked(i))),
                      ptr(&presentThemeColor()), zk::tr(QStringLiteral("shopp_spec_value")), dim.attr};
    for (const ShopField& f : m_model.data().attrs) parts << f.key << f.label;
    for (int j = 0; j < dim.values.size(); ++j) {
        const ShopSpecValue& v = dim.values[j];
        parts << QString::number(v.localNo) << ptr(&m_model.valueName(i, j));
        // Without a picker the rows have no picture cell, so pictures cannot make a card out of
        // date.
        if (m_args.pickImage) {
            parts << QString::number(int(m_model.busy(ShopSpecMatrixModel::valueImageKey(i, j))));
            if (v.image) parts << v.image->k << v.image->th << v.image->url << v.image->thUrl << QString::number(int(v.image->pending));
            else parts << QString();
        }
    }
    // A control character separates the parts, so that two neighbouring texts cannot run together
    // into the key of another card.
    return parts.join(QChar(0x1f));
}

void ShopSpecMatrix::refreshSkus() {
    if (!m_skus) return;
    // Rows can be reused when the section was a table and stays one. In the other cases, or when
    // fillSkuTable() declines, the section is built anew.
    if (width() >= kTableWidth && m_table && m_model.skuSection() && fillSkuTable()) return;
    // Cleared before the old section is retired, so a turn still adding rows finds no list and
    // stops instead of filling a dying one.
    m_skuTable = nullptr;
    m_skuCards = nullptr;
    QLayout* box = m_skus->layout();
    for (QWidget* w : takeLayoutWidgets(box)) spend(w);
    // Set even if there is no section to show, since resizeEvent() and the column compare against
    // it. skuTable(), skuCards() and nextSkuRow() rely on it too.
    m_table = width() >= kTableWidth;
    if (!m_model.skuSection()) return;
    auto* section = new QWidget(m_skus);
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* heading = new QLabel(zk::tr(QStringLiteral("shopp_spec_skus"), {{QStringLiteral("n"), QString::number(m_model.skus().size())}}), section);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("shop_spec_skus"));
    m_skuHeading = heading;
    QFont f = heading->font();
    f.setWeight(QFont::DemiBold);
    heading->setFont(f);
    col->addWidget(heading);
    auto* batchRow = new AppActionRow({zk::tr(QStringLiteral("shopp_spec_batch")), [this] { m_model.openBatch(); },
                                       AppIcon::edit},
                                      section);
    batchRow->setObjectName(QStringLiteral("shop_spec_batch"));
    col->addWidget(batchRow);
    col->addWidget(m_table ? skuTable() : skuCards());
    m_skuMore = m_model.hasMore() ? moreRow(section) : nullptr;
    if (m_skuMore) col->addWidget(m_skuMore);
    box->addWidget(section);
}

QWidget* ShopSpecMatrix::moreRow(QWidget* section) {
    auto* more = new AppActionRow({zk::tr(QStringLiteral("shopp_more")), [this] { m_model.showMore(); }, std::nullopt}, section);
    more->setObjectName(QStringLiteral("shop_spec_more"));
    return more;
}

bool ShopSpecMatrix::fillSkuTable() {
    namespace d = shop_spec_matrix_detail;
    QWidget* table = m_skuTable;
    // Returns false to ask for a full rebuild: the table or heading is gone, or the columns differ
    // and the header and cells would no longer match.
    if (!table || !m_skuHeading || m_skuCols != m_model.columns()) return false;
    // The rows shown stay, given their SKUs' cells again: a table of 200 rows made
    // and freed at every edit was most of what an edit cost.
    m_skuHeading->setText(zk::tr(QStringLiteral("shopp_spec_skus"), {{QStringLiteral("n"), QString::number(m_model.skus().size())}}));
    auto* col = static_cast<QVBoxLayout*>(table->layout());
    const ShopSpecLabeller labels(m_model.specs(), m_model.data().lang);
    const int shown = col->count() - 1;  // the header first
    const int rows = m_model.pageCount();
    for (int i = 0; i < std::min(shown, rows); ++i) {
        // The header is item 0, so the row for SKU i is item i + 1. A row's tap callback holds its
        // index, so refilling it with the SKU now at that index keeps taps right.
        auto* row = static_cast<d::SkuRow*>(col->itemAt(i + 1)->widget());
        row->setCells(skuCells(i, labels, row), m_model.skus()[i]->state != 1);
    }
    // New SKUs' rows: those the window can show now, the rest in later turns.
    growSkuTable(shown, firstHeight());
    // Runs from the end so the remaining positions stay valid. Going from 50 rows to 30, it takes
    // items 50 down to 31, and the header with rows 0 to 29 is left.
    for (int i = shown; i > rows; --i) {
        QLayoutItem* item = col->takeAt(i);
        QWidget* w = item->widget();
        // takeAt() hands the layout item to the caller. Deleting it leaves the widget, which is
        // freed separately.
        delete item;
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    QWidget* section = table->parentWidget();
    // The button is added or removed to follow the model. It is added last in the section, below
    // the table.
    if (m_model.hasMore() && !m_skuMore) {
        m_skuMore = moreRow(section);
        section->layout()->addWidget(m_skuMore);
    } else if (!m_model.hasMore() && m_skuMore) {
        QWidget* more = m_skuMore;
        m_skuMore = nullptr;
        more->hide();
        more->setParent(nullptr);
        more->deleteLater();
    }
    return true;
}

// Has no parent at first; adding it to the body's layout gives it one. The callbacks hold i, which
// stays right because cardKey() starts with the index.
QWidget* ShopSpecMatrix::dimCard(int i) {
    namespace d = shop_spec_matrix_detail;
    const ShopSpecDim& dim = m_model.specs()[i];
    const ThemeColor& theme = presentThemeColor();
    auto* card = new QFrame;
    card->setObjectName(d::n("shop_spec_dim_", i));
    card->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    AppTextFieldArgs name;
    // The controller belongs to the model and the field just points to it, so the card must not be
    // kept once the model replaces it. cardKey() sees to that by including the address.
    name.controller = &m_model.dimName(i);
    name.label = zk::tr(QStringLiteral("shopp_spec_dim_name"));
    name.icon = AppIcons::icon(AppIcon::tune, theme.muted(), 20);
    name.maxLength = 32;
    name.fieldKey = d::n("shop_spec_dim_name_", i);
    top->addWidget(new AppTextField(std::move(name), card), 1);
    auto* del = d::iconButton(AppIcon::trash, theme.dangerAction(), zk::tr(QStringLiteral("delete")), d::n("shop_spec_dim_del_", i),
                              m_model.canRemoveDim(i), card);
    connect(del, &QToolButton::clicked, this, [this, i] { m_model.removeDim(i); });
    top->addWidget(del);
    col->addLayout(top);
    if (dim.values.size() == 1) col->addWidget(d::muted(zk::tr(QStringLiteral("shopp_spec_last_value_hint")), card));
    if (dim.values.size() > 1) col->addWidget(d::muted(zk::tr(QStringLiteral("shopp_spec_dim_del_hint")), card));
    if (!m_model.data().attrs.isEmpty()) {
        AppSelectFieldArgs<QString> a;
        // The empty key is the choice of no attribute, and it is handed to setAttr() like any
        // other.
        a.options.push_back({QString(), zk::tr(QStringLiteral("shopp_spec_attr_none"))});
        for (const ShopField& f : m_model.data().attrs) a.options.push_back({f.key, f.label});
        a.value = dim.attr;
        a.label = zk::tr(QStringLiteral("shopp_spec_attr"));
        a.icon = AppIcon::hub;
        a.keyPrefix = d::n("shop_spec_attr_", i) + QLatin1Char('_');
        a.key = d::n("shop_spec_attr_", i);
        QPointer guard = this;
        // The guard makes a late choice do nothing if the matrix was destroyed while the selection
        // was open.
        a.onChanged = [this, guard, i](const QString& key) {
            if (guard) m_model.setAttr(i, key);
        };
        col->addWidget(new AppSelectField<QString>(std::move(a), card));
    }
    for (int j = 0; j < dim.values.size(); ++j) col->addWidget(valueRow(i, j));
    auto* add = new AppActionRow({zk::tr(QStringLiteral("shopp_spec_add_value")),
                                  [this, i] { m_model.tapAddValue(i); },
                                  AppIcon::plus, AppActionTone::primary},
                                 card);
    add->setObjectName(d::n("shop_spec_add_val_", i));
    col->addWidget(add);
    return card;
}

QWidget* ShopSpecMatrix::valueRow(int i, int j) {
    namespace d = shop_spec_matrix_detail;
    const ShopSpecDim& dim = m_model.specs()[i];
    const ShopSpecValue& value = dim.values[j];
    const ThemeColor& theme = presentThemeColor();
    auto* row = new QWidget;
    // Named by the lasting numbers of dimension and value, not by position. eventFilter() rebuilds
    // this same name to find the rows, so the two must change together.
    row->setObjectName(d::n2("shop_spec_val_", dim.localNo, value.localNo));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    auto* handle = new QLabel(row);
    handle->setPixmap(AppIcons::icon(AppIcon::dragIndicator, theme.onSurfaceFaint(), 20).pixmap(20, 20));
    handle->setCursor(Qt::OpenHandCursor);
    handle->setObjectName(d::n2("shop_spec_val_drag_", i, j));
    // These two properties are all eventFilter() knows about a handle: the first marks it and
    // gives the dimension, the second gives the index the value is dragged from.
    handle->setProperty("shopSpecDim", i);
    handle->setProperty("shopSpecValue", j);
    handle->setProperty(PullRefresh::kTakesDrag, true);
    handle->installEventFilter(this);
    box->addWidget(handle);
    if (m_args.pickImage) {
        box->addWidget(imageCell(ShopSpecMatrixModel::valueImageKey(i, j), value.image, [this, i, j] { m_model.pickValueImage(i, j); },
                                 [this, i, j] { m_model.setValueImage(i, j, std::nullopt); }));
    }
    AppTextFieldArgs name;
    name.label = zk::tr(QStringLiteral("shopp_spec_value"));
    name.icon = AppIcons::icon(AppIcon::localOffer, theme.muted(), 20);
    name.maxLength = 32;
    name.readOnly = m_model.linked(i);
    // One stamp for editable fields and one for read only ones, shared by all dimensions. It is
    // created before the controller and key are filled in, so it gets neither. With the model's
    // controller, LazyField::ready() would write one value's text over another's.
    std::unique_ptr<AppTextField>& stamp = m_stamps[name.readOnly ? 1 : 0];
    if (!stamp) stamp = std::make_unique<AppTextField>(name);
    name.controller = &m_model.valueName(i, j);
    name.fieldKey = d::n2("shop_spec_val_name_", i, j);
    box->addWidget(new d::LazyField(std::move(name), stamp.get(), row), 1);
    auto* del = d::iconButton(AppIcon::close, theme.muted(), zk::tr(QStringLiteral("delete")), d::n2("shop_spec_val_del_", i, j),
                              m_model.canRemoveValue(i), row);
    connect(del, &QToolButton::clicked, this, [this, i, j] { m_model.removeValue(i, j); });
    box->addWidget(del);
    return row;
}

namespace shop_spec_matrix_detail {

// The combination gets twice the width of an ordinary column. The switch column has no weight,
// because as the last column it is sized by its content.
double share(const QString& c) { return c == QLatin1String("combo") ? 2.0 : c == QLatin1String("enabled") ? 0.0 : 1.0; }

}  // namespace shop_spec_matrix_detail

QWidget* ShopSpecMatrix::skuTable() {
    namespace d = shop_spec_matrix_detail;
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("shop_spec_table"));
    auto* col = new QVBoxLayout(table);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QStringList cols = m_model.columns();
    // Maps column names to text keys. A column missing here would get the lookup of an empty key
    // as its heading.
    static const QMap<QString, QString> headers{
        {QStringLiteral("combo"), QStringLiteral("shopp_sku_combo")},     {QStringLiteral("price"), QStringLiteral("shopp_sku_price")},
        {QStringLiteral("points"), QStringLiteral("shopp_sku_points")},   {QStringLiteral("list_price"), QStringLiteral("shopp_sku_list_price")},
        {QStringLiteral("stock"), QStringLiteral("shopp_sku_stock")},     {QStringLiteral("barcode"), QStringLiteral("shopp_sku_barcode")},
        {QStringLiteral("code"), QStringLiteral("shopp_sku_code")},       {QStringLiteral("weight"), QStringLiteral("shopp_sku_weight")},
        {QStringLiteral("image"), QStringLiteral("shopp_sku_image")},     {QStringLiteral("enabled"), QStringLiteral("shopp_sku_enabled")},
    };
    QList<d::SkuRow::Cell> head;
    for (const QString& c : cols) head.append({c, zk::tr(headers.value(c)), d::share(c)});
    col->addWidget(new d::SkuRow(head, false, true, {}, table));
    // Before the rows: their cells are made for these columns.
    m_skuTable = table;
    m_skuCols = cols;
    // Ends a turn left from the previous list. growSkuTable() starts a new one if rows remain.
    m_rowsTurn.stop();
    // The rows the window can show now, the rest in later turns: 200 rows made,
    // shown and laid out at once held the frame.
    growSkuTable(0, firstHeight());
    return table;
}

// The height to fill before the rest is left to later turns.
int ShopSpecMatrix::firstHeight() const {
    // No taller than its screen: a window sized by its contents shows no more.
    const QWidget* w = window();
    int h = w->height();
    if (const QScreen* s = w->screen()) h = std::min(h, s->availableGeometry().height());
    return h;
}

// Counts the rows that exist so far, without the header. It can be below the model's page count
// while later turns are still at work.
int ShopSpecMatrix::skuRowsMade() const { return m_skuTable ? m_skuTable->layout()->count() - 1 : 0; }

int ShopSpecMatrix::skuCardsMade() const { return m_skuCards ? m_skuCards->layout()->count() : 0; }

// Adds rows until there are at least end of them and they cover at least fill pixels, or the page
// runs out. With a header of 36, rows of 52 and a fill of 800, 14 rows reach 764 and the 15th
// reaches 816, so 15 are made at once. fillSkuTable() passes the number already there as end,
// skuTable() passes 0.
void ShopSpecMatrix::growSkuTable(int end, int fill) {
    QWidget* table = m_skuTable;
    if (!table) return;
    auto* col = static_cast<QVBoxLayout*>(table->layout());
    const int rows = m_model.pageCount();
    const int made = col->count() - 1;  // the header first
    end = std::min(end, rows);
    // The table's height as made so far, the header's included: each row measured as the layout will size it,
    // none assumed. Its item says 0 for a row not shown yet.
    const auto heightOf = [col](int i) {
        QWidget* w = col->itemAt(i)->widget();
        // Polishing applies style and font first, so an unshown row is not measured with the wrong
        // ones.
        w->ensurePolished();
        const QSize hint =
            w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(w->maximumSize()).expandedTo(w->minimumSize());
        return hint.height() + col->spacing();
    };
    int covered = 0;
    // Rows already there count towards the height too, so a refilled table that covers the window
    // gets no new rows here.
    for (int i = 0; i < col->count() && covered < fill; ++i) covered += heightOf(i);
    int next = made;
    if (next < rows && (next < end || covered < fill)) {
        const ShopSpecLabeller labels(m_model.specs(), m_model.data().lang);
        // Each row shown into a shown table would lay every row out again: the
        // table's layout waits for the batch and places it once.
        const bool shown = table->isVisible();
        if (shown) col->setEnabled(false);
        for (; next < rows && (next < end || covered < fill); ++next) {
            QWidget* row = skuRow(next, labels, table);
            col->addWidget(row);
            covered += heightOf(col->count() - 1);
            if (shown) row->show();
        }
        if (shown) {
            col->setEnabled(true);
            col->activate();
        }
    }
    if (next < rows) laterSkuRows();
}

void ShopSpecMatrix::laterSkuRows() {
    // The running turn looks up the current list and count at each step, so it also serves a
    // request made while it is busy.
    if (!m_rowsTurn.running()) m_rowsTurn.startWhile([this] { return nextSkuRow(); });
}

// Makes one row or card and reports whether another is due. All is read again at each call, since
// the list, the form and the number of SKUs may have changed between turns. A missing list ends
// the turn.
bool ShopSpecMatrix::nextSkuRow() {
    QWidget* list = m_table ? m_skuTable.data() : m_skuCards.data();
    if (!list) return false;
    auto* col = static_cast<QVBoxLayout*>(list->layout());
    const int count = m_model.pageCount();
    const int made = m_table ? col->count() - 1 : col->count();  // a table's header first
    if (made >= count) return false;
    // A row added to a shown list asks for a layout on a later event, which the
    // turn's rows share. The layout stays on: turned off over a turn's rows, a
    // busy machine lost the place the view above had been scrolled to.
    const bool shown = list->isVisible();
    QWidget* w = nullptr;
    if (m_table) {
        // The labeller is made anew for the row, because specs or language may differ from the
        // turn before.
        w = skuRow(made, ShopSpecLabeller(m_model.specs(), m_model.data().lang), list);
        col->addWidget(w);
    } else {
        w = skuCard(made);
        // A later card goes after the one before it in the tab order, not after what is below the list.
        QWidget* before = made > 0 ? col->itemAt(made - 1)->widget() : nullptr;
        col->addWidget(w);
        if (before) setTabOrder(before, w);
    }
    if (shown) w->show();
    return made + 1 < count;
}

QWidget* ShopSpecMatrix::skuRow(int i, const ShopSpecLabeller& labels, QWidget* table) {
    namespace d = shop_spec_matrix_detail;
    // No shown row is passed, so all child widgets of the cells are new. The callback holds the
    // index and not the SKU, which lets fillSkuTable() reuse the row for another SKU.
    auto* row = new d::SkuRow(skuCells(i, labels, nullptr), m_model.skus()[i]->state != 1, false,
                              [this, i](const QString& c) {
                                  if (c == QLatin1String("stock"))
                                      m_model.openStock(i);
                                  else
                                      m_model.openSku(i);
                              },
                              table);
    row->setObjectName(d::n("shop_spec_row_", i));
    return row;
}

// Makes the cells of SKU i in the order of m_skuCols. shownRow is the row to be refilled, or null
// for a new one. New children have no parent until the row takes them.
QList<shop_spec_matrix_detail::SkuCell> ShopSpecMatrix::skuCells(int i, const ShopSpecLabeller& labels, QWidget* shownRow) {
    namespace d = shop_spec_matrix_detail;
    const ShopSkuRef& sku = m_model.skus()[i];
    auto* shown = static_cast<d::SkuRow*>(shownRow);
    QList<d::SkuRow::Cell> cells;
    for (const QString& c : m_skuCols) {
        d::SkuRow::Cell cell{c, {}, d::share(c)};
        if (c == QLatin1String("image")) {
            // Picture cells are made again at each refill. setCells() then drops the previous one,
            // as its pointer is not in the new list.
            cell.child = imageCell(ShopSpecMatrixModel::skuImageKey(i), sku->image, [this, i] { m_model.pickSkuImage(i); },
                                   [this, i] { m_model.setSkuImage(i, std::nullopt); });
        } else if (c == QLatin1String("enabled")) {
            // The row's switch stays while it shows the SKU's state.
            auto* kept = shown ? qobject_cast<AppSwitch*>(shown->childOf(c)) : nullptr;
            // A switch the user has just tapped already shows the new state, so it outlives the
            // refresh its own signal may cause. One showing the other state is replaced.
            if (kept && kept->isChecked() == (sku->state == 1)) {
                cell.child = kept;
            } else {
                auto* sw = new AppSwitch(sku->state == 1);
                sw->setObjectName(d::n("shop_spec_enable_", i));
                sw->setAccessibleName(zk::tr(QStringLiteral("shopp_sku_enabled")));
                connect(sw, &AppSwitch::toggled, this, [this, i](bool on) { m_model.setEnabled(i, on); });
                cell.child = sw;
            }
        } else {
            cell.text = c == QLatin1String("combo") ? labels.label(*sku) : m_model.cellText(*sku, c);
        }
        cells.append(cell);
    }
    return cells;
}

QWidget* ShopSpecMatrix::skuCards() {
    namespace d = shop_spec_matrix_detail;
    auto* cards = new QWidget;
    m_skuCards = cards;
    auto* col = new QVBoxLayout(cards);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The labels the cards' texts stand for, made as each card's own were.
    auto* stampHolder = new QWidget(cards);
    stampHolder->hide();
    // Must be ready before the first skuCard(), which reads it without a check. Texts of an
    // earlier list keep their own guarded pointers to the old labels.
    m_cardStamps = std::make_unique<d::CardStamps>();
    d::CardStamps& stamps = *m_cardStamps;
    stamps.title = new QLabel(stampHolder);
    stamps.title->setTextFormat(Qt::PlainText);
    QFont f = stamps.title->font();
    f.setWeight(QFont::DemiBold);
    stamps.title->setFont(f);
    stamps.name = d::muted(QString(), stampHolder, 1);
    stamps.value = new QLabel(stampHolder);
    stamps.value->setTextFormat(Qt::PlainText);
    stamps.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* stamp : {stamps.title.data(), stamps.name.data(), stamps.value.data()}) {
        // Measured while hidden, as a shown label would be.
        QSizePolicy policy = stamp->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        stamp->setSizePolicy(policy);
    }
    m_rowsTurn.stop();
    // The cards that fill what the window shows, the rest in later turns: 200 cards
    // made at once held the frame for 40 ms. In a view that shows part of the matrix,
    // down to the end of that part, so a place scrolled to is not clamped to the
    // first cards' end.
    const QWidget* w = window();
    int reach = w->height();
    if (const QScreen* s = w->screen()) reach = std::min(reach, s->availableGeometry().height());
    const QRect seen = visibleRegion().boundingRect();
    // Turns the bottom of the visible part into a distance from the top of the SKU section. If the
    // visible part ends at 1500 and the section starts at 400, cards must reach 1100 even in a
    // window 600 high. A matrix that is wholly visible, or not visible yet, uses the window's
    // height.
    if (!seen.isEmpty() && seen != rect() && m_skus) reach = std::max(reach, seen.bottom() - m_skus->mapTo(this, QPoint()).y());
    const int count = m_model.pageCount();
    // With a reach of 600 and cards of 112 plus 8 spacing, five cards cover exactly 600 and the
    // loop stops.
    for (int i = 0, covered = 0; i < count && covered < reach; ++i) {
        QWidget* card = skuCard(i);
        col->addWidget(card);
        covered += card->sizeHint().height() + col->spacing();
    }
    if (col->count() < count) laterSkuRows();
    return cards;
}

QWidget* ShopSpecMatrix::skuCard(int i) {
    namespace d = shop_spec_matrix_detail;
    static const QMap<QString, QString> labels{
        {QStringLiteral("price"), QStringLiteral("shopp_sku_price")},     {QStringLiteral("points"), QStringLiteral("shopp_sku_points")},
        {QStringLiteral("list_price"), QStringLiteral("shopp_sku_list_price")}, {QStringLiteral("stock"), QStringLiteral("shopp_sku_stock")},
        {QStringLiteral("barcode"), QStringLiteral("shopp_sku_barcode")}, {QStringLiteral("code"), QStringLiteral("shopp_sku_code")},
        {QStringLiteral("weight"), QStringLiteral("shopp_sku_weight")},
    };
    const d::CardStamps& stamps = *m_cardStamps;
    const ShopSkuRef& sku = m_model.skus()[i];
    auto* card = new d::CardTextRow([this, i] { m_model.openSku(i); });
    card->setObjectName(d::n("shop_spec_card_", i));
    if (sku->state != 1) {
        // The effect fades the whole card, its painted texts and its switch included, and belongs
        // to the card.
        auto* fade = new QGraphicsOpacityEffect(card);
        fade->setOpacity(0.55);
        card->setGraphicsEffect(fade);
    }
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout;
    const QString label = m_model.label(*sku);
    auto* title = new d::CardText(label, stamps.title);
    // The layout owns and places the text, and addText() below makes the card paint it. Both are
    // needed: without the second the space would stay blank.
    top->addItem(title);
    top->setStretch(0, 1);
    card->addText(title);
    auto* sw = new AppSwitch(sku->state == 1, card);
    sw->setObjectName(d::n("shop_spec_enable_", i));
    sw->setAccessibleName(zk::tr(QStringLiteral("shopp_sku_enabled")));
    connect(sw, &AppSwitch::toggled, this, [this, i](bool on) { m_model.setEnabled(i, on); });
    top->addWidget(sw);
    box->addLayout(top);
    QStringList said{label};
    for (const auto& [c, text] : m_model.cardLines(*sku)) {
        const QString name = zk::tr(labels.value(c));
        said << name + QStringLiteral(": ") + text;
        auto* lb = new QHBoxLayout;
        lb->setContentsMargins(0, 0, 0, 0);
        auto* nameText = new d::CardText(name, stamps.name);
        auto* valueText = new d::CardText(text, stamps.value);
        // A text's rectangle is in the coordinates of the widget whose layout holds it, so that
        // same widget has to paint it. For the stock line this changes from the card to the line.
        d::CardTextRow* painter = card;
        // The stock gets a tap target of its own just when a stock editor was supplied. Without
        // one it is an ordinary line, and a tap there opens the SKU like the rest of the card.
        if (c == QLatin1String("stock") && m_args.onStock) {
            // Its own tap row, in the tab order after the switch.
            auto* line = new d::CardTextRow([this, i] { m_model.openStock(i); }, card);
            line->setObjectName(d::n("shop_spec_stock_", i));
            line->setLayout(lb);
            box->addWidget(line);
            painter = line;
        } else {
            box->addLayout(lb);
        }
        lb->addItem(nameText);
        lb->addItem(valueText);
        // Name and value share the line one to two.
        lb->setStretch(0, 1);
        lb->setStretch(1, 2);
        painter->addText(nameText);
        painter->addText(valueText);
    }
    // Its texts are drawn, not labels: a screen reader gets them from the card.
    card->setAccessibleName(said.join(QStringLiteral("\n")));
    return card;
}

// The key has two uses: it names the widget and it is what the model is asked about for a running
// upload. The two actions come from the caller, so value and SKU pictures share this cell.
QWidget* ShopSpecMatrix::imageCell(const QString& key, const std::optional<ShopMedia>& image, std::function<void()> pick,
                                   std::function<void()> clearImage) {
    namespace d = shop_spec_matrix_detail;
    const ThemeColor& theme = presentThemeColor();
    const bool busy = m_model.busy(key);
    // While busy the cell gets an empty action, so a second pick cannot start from it. The early
    // return below also leaves out the clear button.
    auto* cell = new AppTapRow(busy ? std::function<void()>() : std::move(pick));
    cell->setObjectName(key);
    cell->setFixedSize(40, 40);
    cell->setAutoFillBackground(true);
    QPalette p = cell->palette();
    p.setColor(QPalette::Window, theme.fieldFill());
    cell->setPalette(p);
    auto* box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    if (busy) {
        box->addWidget(new AppInlineSpinner({}, cell), 0, Qt::AlignCenter);
        return cell;
    }
    // Without a function to draw pictures, the upload icon is shown even when there is an image.
    // The clear button still appears in that case.
    if (image && m_args.imageOf) {
        box->addWidget(m_args.imageOf(*image, cell));
    } else {
        auto* icon = new QLabel(cell);
        icon->setPixmap(AppIcons::icon(AppIcon::cloudUpload, theme.muted(), 20).pixmap(20, 20));
        icon->setAccessibleName(zk::tr(QStringLiteral("shopp_spec_image")));
        box->addWidget(icon, 0, Qt::AlignCenter);
    }
    if (image) {
        auto* clear = d::iconButton(AppIcon::close, theme.dangerAction(), zk::tr(QStringLiteral("delete")),
                                    key + QStringLiteral("_clear"), true, cell);
        clear->setFixedSize(16, 16);
        // Placed by hand over the picture, outside the layout: 24 plus its width of 16 ends at the
        // cell's right edge of 40.
        clear->move(24, 0);
        connect(clear, &QToolButton::clicked, this, std::move(clearImage));
    }
    return cell;
}

ShopSpecMatrixPorts ShopSpecMatrix::ports() {
    ShopSpecMatrixPorts p;
    const ShopSpecMatrixData& data = m_model.data();
    // The currency, columns and points flag are copied when the ports are made, in the
    // constructor. The picture functions are read from m_args at the time of the call.
    p.editSku = [this, cur = data.cur, cols = data.cols, points = data.points](ShopSkuRef sku, QString title) {
        ShopSkuSheetArgs a;
        a.title = std::move(title);
        a.cur = cur;
        a.sku = std::move(sku);
        // The points field needs both the shop data's flag and the column; one of them alone does
        // not show it.
        a.points = points && cols.contains(QStringLiteral("points"));
        a.cols = cols;
        a.pickImage = m_args.pickImage;
        a.imageOf = m_args.imageOf;
        return ShopSkuSheet::open(std::move(a), OverlayHost::of(this));
    };
    p.batch = [this, cur = data.cur, cols = data.cols](AppSelectOptions<QString> scopes) {
        return ShopBatchSheet::open(ShopBatchSheetArgs{std::move(scopes), cur, cols}, OverlayHost::of(this));
    };
    p.pickOption = [this](QList<ShopOption> free, QString title) {
        AppSelectOptions<qint64> options;
        for (const ShopOption& o : free) options.push_back({o.id, o.label});
        // Options travel as ids. The picker gives back a whole option, reduced here to its id, and
        // closing it without a choice stays an empty result.
        return mapTask(pickSelectOption<qint64>(this, QStringLiteral("shop_spec_opt_"), std::move(options), std::move(title), std::nullopt),
                       [](std::optional<AppSelectOption<qint64>> picked) {
                           return picked ? std::optional<qint64>(picked->value) : std::nullopt;
                       });
    };
    p.pickImage = m_args.pickImage;
    // Left unset without a stock editor, matching the check in skuCard().
    if (m_args.onStock)
        p.stock = [this](ShopSkuRef sku, QString title) { return m_args.onStock(this, sku.get(), std::move(title)); };
    return p;
}

}  // namespace zk
