/*
 * Lays out and paints a list of notice rows by hand; one real widget at most is laid over a row. A
 * single measuring function turns a row and a width into rectangles and broken lines, and the size
 * hint, the painting and the overlay's position all go through it, so they agree. New rows reach
 * the model as a small diff, after which the overlay is put back over the row that has its key.
 * Clicks and keys become callbacks that carry a copy of the row, and scrolling reports how far the
 * end still is.
 */
#include "features/content/notice/ui/notice_row_list.h"

#include "core/text/time_format.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace zk {

namespace notice_row_list_detail {

// The kit's notice row, measured by hand.
constexpr int kInset = 16;
constexpr int kTop = 12;
constexpr int kBottom = 12;
// Width kept free for the 6 pixel unread dot, also when the row is read, so the text keeps its
// left edge when the dot goes away.
constexpr int kDotSlot = 10;
constexpr int kGap = 6;      // between the parts of the title line
constexpr int kLeadGap = 8;  // around the leading avatar
constexpr int kColumnGap = 4;
constexpr int kLead = 40;
constexpr int kChevron = 16;
constexpr int kAccent = 3;
constexpr int kBadgePadX = 6;
constexpr int kBadgePadY = 2;
// Upper limits for badge and time as shares of the title line, so that the title keeps some room.
// With a line of 368 pixels the badge gets at most 147 and the time at most 128.
constexpr double kBadgeShare = 0.40;
constexpr double kTimeShare = 0.35;
constexpr int kFooter = 42;
constexpr int kSpinner = 18;

// The text broken into lines of width; with maxLines the last one takes the rest, elided.
QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList out;
    if (text.isEmpty() || width <= 0) return out;
    QString flow = text;
    // QTextLayout breaks at the Unicode line separator and not at a newline character. The
    // replacement is one character for one, so positions in flow stay valid.
    flow.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flow, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics fm(font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Only the last permitted line can be elided, and only if text remains after it. With
        // maxLines 2 this is checked once one line is stored; a text that ends exactly on its
        // second line is kept whole. A maxLines of 0 means no limit.
        if (maxLines > 0 && out.size() == maxLines - 1) {
            QString rest = flow.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < flow.size();
            if (more) {
                // The elided remainder is drawn as one line, so breaks inside it become spaces.
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                out << fm.elidedText(rest, Qt::ElideRight, width);
                break;
            }
        }
        QString part = flow.mid(line.textStart(), line.textLength());
        // A line's length includes the separator that ended it, which must not reach the painter.
        part.remove(QChar::LineSeparator);
        out << part;
    }
    layout.endLayout();
    return out;
}

// Falls back to the part before the first space when the full text is wider than room. The result
// can still be too wide, so the caller limits the rectangle itself.
QString timeText(qint64 seconds, const QFontMetrics& fm, int room) {
    const QString full = localShortTimeText(seconds * 1000);
    if (fm.horizontalAdvance(full) <= room || !full.contains(QLatin1Char(' '))) return full;
    return full.section(QLatin1Char(' '), 0, 0);
}

// Positions are relative to the row's top left corner. A part the row lacks keeps an empty
// rectangle or an empty line list, which is how painting knows to skip it; the dot is placed even
// for a read row. Each step is the line height of its text block.
struct Geometry {
    int height = 0;
    QRect dot, lead, badge, title, time, chevron, summary, bar, content, expiry;
    QString badgeText, timeText;
    QStringList titleLines, summaryLines, contentLines, expiryLines;
    int titleStep = 0, summaryStep = 0, contentStep = 0, expiryStep = 0;
};

// Measures a row from top to bottom, with y as the running lower edge. The fonts chosen here must
// match those in Delegate::paint, size and weight alike, or text will be broken for one width and
// drawn at another. Any new part has to add to y, since the row height comes from it.
Geometry geometryOf(const QWidget* w, const NoticeRow& row, int width) {
    Geometry g;
    if (row.footer) {
        g.height = kFooter;
        // A footer has no text, only a centred square for the overlay: (42 - 18) / 2 leaves 12
        // pixels above and below it.
        g.bar = QRect((width - kSpinner) / 2, (kFooter - kSpinner) / 2, kSpinner, kSpinner);
        return g;
    }
    const bool lead = row.lead != NoticeRow::Lead::none;
    const int left = kInset;
    const int right = width - kInset;
    const int top = kTop;
    int lineX = left;
    // With a leading avatar, the dot and the avatar stand in a column of their own: the avatar
    // starts at 16 + 10 + 8 = 34, is 40 wide, and the text starts at 82. Without one, the dot sits
    // in the title line and the title or badge starts at 32.
    if (lead) {
        g.dot = QRect(left + 2, top + 6, 6, 6);
        g.lead = QRect(left + kDotSlot + kLeadGap, top, kLead, kLead);
        lineX = g.lead.right() + 1 + kLeadGap;
    }
    const int lineW = std::max(1, right - lineX);
    int x = lineX;
    if (!lead) {
        g.dot = QRect(x + 2, top + 6, 6, 6);
        x += kDotSlot + kGap;
    }
    int lineH = 0;
    if (!row.badge.isEmpty()) {
        const QFontMetrics fm(KitTextScale::sized(w, 11, QFont::DemiBold));
        const int full = fm.horizontalAdvance(row.badge) + 2 * kBadgePadX + 1;
        const int bw = std::min(full, int(lineW * kBadgeShare));
        g.badge = QRect(x, top, bw, fm.height() + 2 * kBadgePadY);
        g.badgeText = fm.elidedText(row.badge, Qt::ElideRight, std::max(0, bw - 2 * kBadgePadX));
        x += bw + kGap;
        lineH = std::max(lineH, g.badge.height());
    }
    // The title line is filled from both sides: x has moved right past the badge, and end now
    // moves left past the chevron and then the time. The title gets what lies between, at least
    // one pixel.
    int end = right + 1;
    if (row.chevron) {
        end -= kChevron;
        g.chevron = QRect(end, top, kChevron, kChevron);
        end -= kGap;
        lineH = std::max(lineH, kChevron);
    }
    if (row.time > 0) {
        const QFontMetrics fm(KitTextScale::sized(w, 12));
        const int room = int(lineW * kTimeShare);
        g.timeText = timeText(row.time, fm, room);
        const int tw = std::min(fm.horizontalAdvance(g.timeText), room);
        end -= tw;
        g.time = QRect(end, top, tw, fm.height());
        end -= kGap;
        lineH = std::max(lineH, fm.height());
    }
    const QFont titleFont = KitTextScale::sized(w, 14, row.unread ? QFont::DemiBold : QFont::Normal);
    const int titleW = std::max(1, end - x);
    g.titleLines = linesOf(row.title, titleFont, titleW, row.fullTitle ? 0 : 2);
    g.titleStep = QFontMetrics(titleFont).lineSpacing();
    // An empty title still takes the height of one line, so the row does not collapse.
    g.title = QRect(x, top, titleW, std::max(1, int(g.titleLines.size())) * g.titleStep);
    lineH = std::max(lineH, g.title.height());
    int y = top + lineH;
    if (!row.summary.isEmpty()) {
        const QFont f = KitTextScale::sized(w, 13);
        // The summary lines up with the text column beside an avatar, or else with the place where
        // a title without a badge starts, 32 pixels in.
        const int sx = lead ? lineX : left + kDotSlot + kGap;
        const int sw = std::max(1, right - sx);
        g.summaryLines = linesOf(row.summary, f, sw, 2);
        g.summaryStep = QFontMetrics(f).lineSpacing();
        y += kColumnGap;
        g.summary = QRect(sx, y, sw, int(g.summaryLines.size()) * g.summaryStep);
        y += g.summary.height();
    }
    // Short text must not let later parts run into the avatar, which ends at 12 + 40 = 52. A row
    // with an avatar is therefore at least 52 + 12 + 1 = 65 pixels high.
    if (lead) y = std::max(y, g.lead.bottom() + 1);
    // Reserves space only; nothing is painted here. The overlay widget is placed over this
    // rectangle.
    if (row.barHeight > 0) {
        y += kColumnGap;
        g.bar = QRect(left, y, right - left, row.barHeight);
        y += row.barHeight;
    }
    const int textX = left + 16;
    const int textW = std::max(1, right - textX);
    if (!row.content.isEmpty()) {
        const QFont f = KitTextScale::sized(w, 14);
        g.contentLines = linesOf(row.content, f, textW, 0);
        g.contentStep = QFontMetrics(f).lineSpacing();
        y += kColumnGap + 8;
        g.content = QRect(textX, y, textW, int(g.contentLines.size()) * g.contentStep);
        y += g.content.height();
    }
    if (!row.expiry.isEmpty()) {
        const QFont f = KitTextScale::sized(w, 11);
        g.expiryLines = linesOf(row.expiry, f, textW, 0);
        g.expiryStep = QFontMetrics(f).lineSpacing();
        y += kColumnGap + 6;
        g.expiry = QRect(textX, y, textW, int(g.expiryLines.size()) * g.expiryStep);
        y += g.expiry.height();
    }
    // One pixel under every row for the divider.
    g.height = y + kBottom + 1;
    return g;
}

// Draws lines that linesOf has already broken, one step apart, without wrapping them again.
void drawLines(QPainter& p, const QRect& box, const QStringList& lines, int step) {
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(box.left(), box.top() + i * step, box.width(), step), Qt::AlignLeft | Qt::AlignVCenter,
                   lines[i]);
}

// The initial is white on a nearly opaque disc, while heart and icon take the theme colour on a
// faint disc of the same colour. Heart and icon are 20 pixels wide, hence the offset of 10 in the
// 40 pixel box.
void paintLead(QPainter& p, const QRect& box, const NoticeRow& row, const QWidget* w) {
    const ThemeColor& tc = presentThemeColor();
    const QColor skin = tc.primary();
    const bool icon = row.lead != NoticeRow::Lead::initial;
    QColor bg = skin;
    bg.setAlphaF(icon ? 0.12 : 0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(box);
    if (!icon) {
        p.setPen(Qt::white);
        p.setFont(KitTextScale::sized(w, 15, QFont::DemiBold));
        p.drawText(box, Qt::AlignCenter,
                   row.initialOf.isEmpty() ? QStringLiteral("?") : row.initialOf.left(1).toUpper());
        return;
    }
    if (row.lead == NoticeRow::Lead::heart) {
        QPainterPath heart;
        const QRectF r(box.left() + 10, box.top() + 11, 20, 18);
        heart.moveTo(r.center().x(), r.bottom());
        heart.cubicTo(r.left() - 2, r.top() + r.height() * 0.55, r.left() + 2, r.top() - 3, r.center().x(),
                      r.top() + r.height() * 0.25);
        heart.cubicTo(r.right() - 2, r.top() - 3, r.right() + 2, r.top() + r.height() * 0.55, r.center().x(),
                      r.bottom());
        p.setBrush(skin);
        p.drawPath(heart);
        return;
    }
    p.drawPixmap(box.left() + 10, box.top() + 10,
                 AppIcons::pixmap(AppIcon::campaign, skin, 20, p.device()->devicePixelRatioF()));
}

// Reads rows straight from the list by row number instead of through the model's roles. It is a
// child of the list, so the pointer it holds does not outlive the list.
class Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(NoticeRowList* list) : QAbstractItemDelegate(list), m_list(list) {}

    // The width comes from the option's rectangle and must be the one that paint later receives,
    // since a narrower row breaks into more lines and needs more height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = std::max(1, option.rect.width());
        return {width, geometryOf(m_list, m_list->rows().at(index.row()), width).height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QList<NoticeRow>& rows = m_list->rows();
        const NoticeRow& row = rows.at(index.row());
        const QRect r = option.rect;
        const ThemeColor& tc = presentThemeColor();
        const Geometry g = geometryOf(m_list, row, r.width());
        p->save();
        p->translate(r.topLeft());
        p->setRenderHint(QPainter::Antialiasing);
        // Nothing is drawn for a footer, not even hover or a divider; the overlay supplies what is
        // seen there. The early return still has to balance save().
        if (row.footer) {
            p->restore();
            return;
        }
        // Leaves out the bottom pixel, which belongs to the divider, so hover and accent do not
        // cover it.
        const QRect box(0, 0, r.width(), g.height - 1);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = m_list->palette().color(QPalette::WindowText);
            hover.setAlphaF(0.04);
            p->fillRect(box, hover);
        }
        if (row.accent.isValid()) p->fillRect(QRect(0, 0, kAccent, box.height()), row.accent);
        if (row.unread) {
            p->setPen(Qt::NoPen);
            p->setBrush(tc.primary());
            p->drawEllipse(QRectF(g.dot));
        }
        if (row.lead != NoticeRow::Lead::none) paintLead(*p, g.lead, row, m_list);
        if (!g.badge.isEmpty()) {
            const BadgeColors colors = badgeColors(tc, row.badgeTone);
            QPainterPath path;
            path.addRoundedRect(QRectF(g.badge), 6, 6);
            p->fillPath(path, colors.background);
            p->setPen(colors.foreground);
            p->setFont(KitTextScale::sized(m_list, 11, QFont::DemiBold));
            p->drawText(g.badge.adjusted(kBadgePadX, 0, -kBadgePadX, 0), Qt::AlignLeft | Qt::AlignVCenter, g.badgeText);
        }
        p->setPen(m_list->palette().color(QPalette::WindowText));
        p->setFont(KitTextScale::sized(m_list, 14, row.unread ? QFont::DemiBold : QFont::Normal));
        drawLines(*p, g.title, g.titleLines, g.titleStep);
        if (!g.time.isEmpty()) {
            p->setPen(tc.muted());
            p->setFont(KitTextScale::sized(m_list, 12));
            p->drawText(g.time, Qt::AlignRight | Qt::AlignTop, g.timeText);
        }
        if (!g.chevron.isEmpty())
            p->drawPixmap(g.chevron, AppIcons::pixmap(AppIcon::chevronRight, tc.muted(), kChevron,
                                                      p->device()->devicePixelRatioF()));
        p->setPen(tc.muted());
        if (!g.summaryLines.isEmpty()) {
            p->setFont(KitTextScale::sized(m_list, 13));
            drawLines(*p, g.summary, g.summaryLines, g.summaryStep);
        }
        if (!g.contentLines.isEmpty()) {
            p->setFont(KitTextScale::sized(m_list, 14));
            drawLines(*p, g.content, g.contentLines, g.contentStep);
        }
        if (!g.expiryLines.isEmpty()) {
            p->setFont(KitTextScale::sized(m_list, 11));
            drawLines(*p, g.expiry, g.expiryLines, g.expiryStep);
        }
        // The focus ring appears only after keyboard use; a mouse press clears m_keyed.
        if (m_list->hasFocus() && m_list->currentIndex() == index && m_list->keyed()) {
            p->setPen(QPen(tc.primary(), 1.5));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 6, 6);
        }
        // The last notice has no divider, whether it ends the list or is followed by the footer.
        const bool last = index.row() + 1 >= rows.size() || rows.at(index.row() + 1).footer;
        if (!last) p->fillRect(QRect(kInset, g.height - 1, r.width() - kInset, 1), tc.divider());
        p->restore();
    }

private:
    NoticeRowList* m_list;
};

}  // namespace notice_row_list_detail

// These roles serve assistive tools, since the visible row is painted without them. The
// description falls back to the content when there is no summary.
QVariant NoticeRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const NoticeRow& r = m_rows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return r.title;
    if (role == Qt::AccessibleDescriptionRole) return r.summary.isEmpty() ? r.content : r.summary;
    return {};
}

// Finds the equal rows at both ends and touches only the middle, so the view keeps its state for
// the others. Appending D to A, B, C gives head 3, tail 0 and a single insertion at row 3.
void NoticeRowModel::setRows(const QList<NoticeRow>& rows) {
    const int oldN = int(m_rows.size());
    const int newN = int(rows.size());
    int head = 0;
    while (head < oldN && head < newN && m_rows[head] == rows[head]) ++head;
    // The tail stops where the head ended, so no row is counted twice: going from A to A, A gives
    // head 1, tail 0 and one inserted row.
    int tail = 0;
    while (tail < oldN - head && tail < newN - head && m_rows[oldN - 1 - tail] == rows[newN - 1 - tail]) ++tail;
    const int oldMid = oldN - head - tail;
    const int newMid = newN - head - tail;
    if (oldMid == 0 && newMid == 0) return;
    // When the middle has the same names in the same order, the rows only changed their contents.
    // Reporting that as a data change keeps the current index, which removing and inserting would
    // lose.
    bool inPlace = oldMid == newMid;
    for (int i = 0; inPlace && i < oldMid; ++i) inPlace = m_rows[head + i].name == rows[head + i].name;
    if (inPlace) {
        m_rows = rows;
        Q_EMIT dataChanged(index(head), index(head + oldMid - 1));
        return;
    }
    if (oldMid > 0) {
        beginRemoveRows({}, head, head + oldMid - 1);
        m_rows.remove(head, oldMid);
        endRemoveRows();
    }
    if (newMid > 0) {
        beginInsertRows({}, head, head + newMid - 1);
        // After the removal m_rows holds just the equal head and tail, so taking over the whole
        // list adds exactly the newMid rows announced above.
        m_rows = rows;
        endInsertRows();
    }
}

NoticeRowList::NoticeRowList(QWidget* parent) : RowListView(parent) {
    setModel(&m_model);
    // A view does not take ownership of its delegate; the parent passed here deletes it.
    setItemDelegate(new notice_row_list_detail::Delegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setCursor(Qt::PointingHandCursor);
    setHoverRows(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        placeOverlay();
        scrolled();
    });
    // The range can change without the value moving, for example when rows are added, so the
    // distance to the end has to be reported here as well.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { scrolled(); });
}

// The overlay is placed after the model changed, because its row may have moved, grown or gone.
void NoticeRowList::setRows(const QList<NoticeRow>& rows) {
    m_model.setRows(rows);
    placeOverlay();
}

int NoticeRowList::rowOfKey(const QString& key) const {
    const QList<NoticeRow>& all = rows();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name == key) return i;
    return -1;
}

QRect NoticeRowList::rowRect(const QString& key) const {
    const int row = rowOfKey(key);
    return row < 0 ? QRect() : visualRect(m_model.index(row));
}

bool NoticeRowList::dotShown(const QString& key) const {
    const int row = rowOfKey(key);
    return row >= 0 && rows()[row].unread && !rows()[row].footer;
}

// In viewport coordinates. Empty for an unknown row and for one without a bar, which makes
// placeOverlay hide the widget.
QRect NoticeRowList::overlayRect(int row) const {
    if (row < 0 || row >= rows().size()) return {};
    const QRect r = visualRect(m_model.index(row));
    return notice_row_list_detail::geometryOf(this, rows()[row], r.width()).bar.translated(r.topLeft());
}

// Takes over the widget: it becomes a child of the viewport, and a different one set earlier is
// deleted. Deleting later lets the old widget be replaced from one of its own signals. A null
// widget removes the overlay.
void NoticeRowList::setOverlay(const QString& key, QWidget* widget) {
    if (m_overlay && m_overlay != widget) m_overlay->deleteLater();
    m_overlay = widget;
    m_overlayKey = key;
    if (widget) widget->setParent(viewport());
    placeOverlay();
}

void NoticeRowList::placeOverlay() {
    if (!m_overlay) return;
    const QRect r = overlayRect(rowOfKey(m_overlayKey));
    if (r.isEmpty()) {
        m_overlay->hide();
        return;
    }
    m_overlay->setGeometry(r);
    // Needed even for a new overlay, since setParent hides a widget whose parent changes.
    m_overlay->show();
}

// The base class goes first, so that the overlay follows row positions that are already up to date
// after a resize or a new layout.
void NoticeRowList::updateGeometries() {
    RowListView::updateGeometries();
    placeOverlay();
}

void NoticeRowList::scrolled() {
    const QScrollBar* bar = verticalScrollBar();
    // Passes on what is left below: a maximum of 1200 and a value of 900 give 300, and a list that
    // fits gives 0.
    if (onScrolled) onScrolled(std::max(0, bar->maximum() - bar->value()));
}

// Remembers the row for the release and leaves out the base class, so its own selection handling
// does not run. A footer or another button leaves m_pressRow at -1.
void NoticeRowList::mousePressEvent(QMouseEvent* event) {
    m_pressRow = -1;
    m_keyed = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && !rows()[index.row()].footer) {
        m_pressRow = index.row();
        setCurrentIndex(index);
    }
    event->accept();
}

void NoticeRowList::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int pressed = m_pressRow;
    m_pressRow = -1;
    event->accept();
    // Pressing on one row and releasing on another does nothing. A valid index is never -1, so a
    // release without a remembered press fails here too.
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed) return;
    // A copy, because the callback may set new rows and a reference into the old list would then
    // dangle.
    const NoticeRow row = rows().at(index.row());
    if (onActivate) onActivate(row);
}

// The second release of the pair finds m_pressRow still at -1, so it does not activate the row
// again.
void NoticeRowList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair did it already.
    event->accept();
}

void NoticeRowList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const QModelIndex index = currentIndex();
            if (index.isValid() && !rows()[index.row()].footer && onActivate) {
                const NoticeRow row = rows().at(index.row());
                onActivate(row);
            }
            event->accept();
            return;
        }
        case Qt::Key_Delete:
        case Qt::Key_Backspace: {
            const QModelIndex index = currentIndex();
            // Without a handler, or on a footer, the key goes on to the base class, unlike the
            // activating keys above, which are accepted in any case.
            if (index.isValid() && !rows()[index.row()].footer && onDelete) {
                const NoticeRow row = rows().at(index.row());
                onDelete(row);
                event->accept();
                return;
            }
            break;
        }
        default:
            break;
    }
    RowListView::keyPressEvent(event);
    // Set after the base class has moved the current row. The update is needed for keys that do
    // not move it, as the ring would otherwise not appear.
    m_keyed = true;
    if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
}

}  // namespace zk
