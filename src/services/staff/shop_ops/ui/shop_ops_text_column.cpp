/*
 * Stacks text rows, gaps, dividers and child widgets in a host widget and paints the text rows
 * itself instead of making a label for each. The add calls append rows from top to bottom;
 * heightForWidth(), place() and paint() then walk them, all through itemHeight(), which is what
 * keeps painted rows and child widgets aligned. Measurements are made when first needed and kept
 * per row and, for all hosts together, per font. ShopOpsTextColumn and ShopOpsTextCard own such a
 * stack and pass their size, resize, paint and layout events to it.
 */
#include "services/staff/shop_ops/ui/shop_ops_text_column.h"

#include "themes/themes.h"
#include "widgets/ui/app_badge_paint.h"
#include "widgets/ui/app_form_card_paint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace shop_ops_text_column_detail {
constexpr int kBadgeGap = 8;

// Used for both counting and drawing lines, so the breaks agree. A word longer than the line, such
// as a long id, is broken rather than run past the edge.
QTextOption wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
}  // namespace shop_ops_text_column_detail

// A painted line has no widget of its own, so a bare child object of the host carries its name and
// text for lookup. It is a copy made at adding, and the host deletes it.
void ShopOpsTextLines::keep(const QString& key, const QString& text) {
    if (key.isEmpty()) return;
    auto* o = new QObject(m_host);
    o->setObjectName(key);
    o->setProperty("text", text);
}

const ShopOpsTextLines::Metrics& ShopOpsTextLines::metricsOf(const QFont& font) {
    // Shared by every console page: a queue of 100 cards or an order of hundreds of
    // lines uses a few fonts, each laid out twice once per process rather than per card.
    static QList<Metrics> known;
    // Font equality does not cover the resolve mask, so it is compared too: equal fonts may differ
    // in which attributes were set explicitly.
    for (const Metrics& m : known)
        if (m.font == font && m.font.resolveMask() == font.resolveMask()) return m;
    // Clearing, like the append below, may invalidate references returned earlier. Callers must be
    // done with one before they ask for another font.
    if (known.size() >= 64) known.clear();
    const QFontMetrics fm(font);
    const QRect room(0, 0, 1 << 20, 1 << 20);
    // Measures one line and two: with heights 17 and 33 each further line adds 16, so three lines
    // take 17 + 2 * 16 = 49.
    const int one = fm.boundingRect(room, Qt::TextWordWrap, QStringLiteral("X")).height();
    const int two = fm.boundingRect(room, Qt::TextWordWrap, QStringLiteral("X\nX")).height();
    // Spacing or letter case would move glyphs away from their own advances.
    QList<qreal> ascii;
    if (font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase) {
        const QFontMetricsF fmf(font);
        ascii.reserve(0x7f - 0x20);
        // Entry c - 0x20 belongs to character c, from the space to 0x7e; widthAbove() relies on
        // the same range. The list stays empty for fonts whose widths cannot be summed this way.
        for (char16_t c = 0x20; c < 0x7f; ++c) ascii.append(fmf.horizontalAdvance(QChar(c)));
    }
    // A badge's height does not depend on its label.
    known.append({font, one, std::max(1, two - one), appBadgeSize(QString(), font).height(), {}, std::move(ascii)});
    return known.last();
}

// A cheap upper bound for the text's width, found without shaping it; -1 when a character is
// outside the table or the font has none. Ten characters adding up to 65 give 72 + 2 + 10 = 84.
int ShopOpsTextLines::Metrics::widthAbove(const QString& text) const {
    if (ascii.isEmpty()) return -1;
    qreal sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f) return -1;
        sum += ascii[u - 0x20];
    }
    // Kerning moves a pair by a fraction of a glyph: the room keeps the sum above the shaped width.
    return int(std::ceil(sum * 1.1)) + 2 + int(text.size());
}

// Lines of 1 means a single line with an ellipsis, a larger number is a limit, and 0 sets none.
// Heights are copied from the font's metrics because that reference does not last.
void ShopOpsTextLines::addText(const QString& text, const QFont& font, Tone tone, int lines, const QString& key,
                               Qt::Alignment alignment) {
    Item item;
    item.kind = Kind::text;
    item.text = text;
    item.font = font;
    item.tone = tone;
    item.lines = lines;
    item.alignment = alignment & Qt::AlignHorizontal_Mask;
    const Metrics& m = metricsOf(font);
    // The known font's copy: its engine is looked up once, not for each line's new font.
    item.font = m.font;
    item.fitsWithin = m.widthAbove(text);
    item.lineHeight = m.line;
    item.lineSpacing = m.spacing;
    m_items.append(std::move(item));
    keep(key, text);
}

void ShopOpsTextLines::addBadged(const QString& text, const QFont& font, const QString& badge, BadgeTone tone,
                                 bool badgeTop, int lines, const QString& key, const QString& badgeKey) {
    addText(text, font, Tone::plain, lines, key);
    // addText() has just appended this row, so it is the last one. The badge's height is taken
    // from the host's font now, so that font has to be set before badged rows are added.
    Item& item = m_items.last();
    item.badge = badge;
    item.badgeTone = tone;
    item.badgeTop = badgeTop;
    item.badgeHeight = metricsOf(m_host->font()).badgeHeight;
    keep(badgeKey, badge);
}

// Acts on the newest row only, and only if it is text, so it belongs right after the add call. A
// cap of 0 or less means no cap.
void ShopOpsTextLines::capLast(int px) {
    if (!m_items.isEmpty() && m_items.last().kind == Kind::text) m_items.last().cap = std::max(0, px);
}

void ShopOpsTextLines::addGap(int px) {
    Item item;
    item.kind = Kind::gap;
    item.height = px;
    m_items.append(std::move(item));
}

void ShopOpsTextLines::addDivider() {
    Item item;
    item.kind = Kind::divider;
    item.height = 1;
    m_items.append(std::move(item));
}

// Text format and font are set before addWidget(), which works out the row's height from the
// label's font.
QLabel* ShopOpsTextLines::addLabel(const QString& text, const QFont& font, const char* role, const QString& key) {
    // Made as the host's child: reparenting a label made alone costs as much again.
    auto* label = new QLabel(text, m_host);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (role && *role) label->setProperty("textRole", QString::fromLatin1(role));
    if (!key.isEmpty()) label->setObjectName(key);
    addWidget(label);
    return label;
}

void ShopOpsTextLines::addWidget(QWidget* widget, Qt::Alignment alignment) {
    if (!widget) return;
    // Skipped for a child already in place, since setParent() hides the widget even when the
    // parent stays the same.
    if (widget->parentWidget() != m_host) widget->setParent(m_host);
    Item item;
    item.kind = Kind::widget;
    item.widget = widget;
    item.alignment = alignment & Qt::AlignHorizontal_Mask;
    // A one-line label is as tall as its font's line: it is not asked (its
    // size hint shapes the text), and sized now it is not adjusted when shown.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && label->margin() == 0) {
        const QMargins m = label->contentsMargins();
        // This height is kept for good: a later change of the label's font or wrapping does not
        // alter the row.
        item.height = metricsOf(label->font()).line + m.top() + m.bottom();
        label->resize(label->width(), item.height);
    }
    m_items.append(std::move(item));
}

// The text's width on one line, shaped once and then kept in the row; below 0 means not measured
// yet.
int ShopOpsTextLines::naturalOf(const Item& item) const {
    if (item.natural < 0) item.natural = QFontMetrics(item.font).horizontalAdvance(item.text) + 1;
    return item.natural;
}

bool ShopOpsTextLines::fitsOn(const Item& item, int width) const {
    // With a bound of 84, a width of 90 is settled here without shaping, while 80 needs the real
    // measurement. Once that exists it is used instead.
    if (item.natural < 0 && item.fitsWithin >= 0 && item.fitsWithin <= width) return true;
    return naturalOf(item) <= width;
}

// Looks in the row, then among the widths shared by hosts of the same font, and measures only if
// both lack it.
int ShopOpsTextLines::badgeWidthOf(const Item& item) const {
    if (item.badgeWidth < 0) {
        QHash<QString, int>& widths = metricsOf(m_host->font()).badgeWidths;
        auto it = widths.constFind(item.badge);
        if (it == widths.cend()) {
            // Emptied before the insert, so the iterator taken from it stays valid.
            if (widths.size() >= 64) widths.clear();
            it = widths.insert(item.badge, appBadgeSize(item.badge, m_host->font()).width());
        }
        item.badgeWidth = *it;
    }
    return item.badgeWidth;
}

// The badge takes its room from every line of the text, not just the first: a row of 300 with a
// badge of 60 leaves 300 - 60 - 8 = 232.
int ShopOpsTextLines::textWidth(const Item& item, int width) const {
    namespace d = shop_ops_text_column_detail;
    if (item.badge.isEmpty()) return std::max(0, width);
    return std::max(0, width - badgeWidthOf(item) - d::kBadgeGap);
}

int ShopOpsTextLines::linesFor(const Item& item, int width) const {
    namespace d = shop_ops_text_column_detail;
    if (item.lines == 1) return 1;
    const int w = textWidth(item, width);
    if (fitsOn(item, w)) return 1;
    // One width is remembered, enough for measuring, placing and painting at the same size; a new
    // width lays the text out again.
    if (item.linesAt == w) return item.linesCount;
    // Wider than the column: laid out once for this width.
    QTextLayout layout(item.text, item.font);
    layout.setTextOption(d::wrapping());
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        ++n;
        // Lines past the limit are never shown, so a long text is not laid out to its end.
        if (item.lines > 0 && n >= item.lines) break;
    }
    layout.endLayout();
    item.linesAt = w;
    item.linesCount = std::max(1, n);
    return item.linesCount;
}

int ShopOpsTextLines::itemHeight(const Item& item, int width) const {
    switch (item.kind) {
        case Kind::gap:
        case Kind::divider:
            return item.height;
        case Kind::widget:
            // A child not shown yet also counts as hidden. Only one hidden on purpose gives up its
            // row, or the first layout would come out too short.
            if (item.widget->isHidden() && item.widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) return 0;
            if (item.height > 0) return item.height;
            // With an alignment the widget need not fill the row, so its size hint decides
            // instead.
            if (item.widget->hasHeightForWidth() && !item.alignment) return item.widget->heightForWidth(width);
            return item.widget->sizeHint().height();
        case Kind::text:
            break;
    }
    // The taller of text and badge sets the row's height.
    return std::max(textHeight(item, width), item.badge.isEmpty() ? 0 : item.badgeHeight);
}

int ShopOpsTextLines::textHeight(const Item& item, int width) const {
    const int h = item.lineHeight + (linesFor(item, width) - 1) * item.lineSpacing;
    // Three lines of 49 pixels under a cap of 40 take 40; paintText() cuts the rest.
    return item.cap > 0 ? std::min(h, item.cap) : h;
}

int ShopOpsTextLines::heightForWidth(int width) const {
    int h = 0;
    for (const Item& item : m_items) h += itemHeight(item, width);
    return h;
}

// Read at each paint, so a new theme or palette shows with the next repaint.
QColor ShopOpsTextLines::toneColor(Tone tone) const {
    const ThemeColor& tc = presentThemeColor();
    QColor c = m_host->palette().color(QPalette::WindowText);
    switch (tone) {
        case Tone::plain:
            break;
        case Tone::caption:
            c.setAlpha(tc.isDark() ? 200 : 160);
            break;
        case Tone::danger:
            c = tc.dangerAction();
            break;
    }
    return c;
}

void ShopOpsTextLines::paintText(QPainter& p, const Item& item, const QRect& rect) const {
    namespace d = shop_ops_text_column_detail;
    p.setFont(item.font);
    p.setPen(toneColor(item.tone));
    const int w = textWidth(item, rect.width());
    const int n = linesFor(item, rect.width());
    const Qt::Alignment h = item.alignment ? item.alignment : Qt::AlignLeft;
    const QFontMetrics fm(item.font);
    // The text's own height within the row (a badge may make the row taller);
    // a capped text is centred on its box and cut at its edges.
    const int full = item.lineHeight + (n - 1) * item.lineSpacing;
    const int shownHeight = textHeight(item, rect.width());
    // For a text of 49 pixels shown in a row of 40, top lies 4 above the row: the clip cuts 4
    // pixels at the top and 5 at the bottom.
    const int top = rect.top() + (rect.height() - shownHeight) / 2 - (full - shownHeight) / 2;
    // QRect::right() is the last pixel inside, one less than the edge, hence the + 1.
    const int x = (h & Qt::AlignRight) ? rect.right() + 1 - w : rect.left();
    const bool cut = shownHeight < full;
    if (cut) {
        p.save();
        p.setClipRect(QRect(rect.left(), rect.top() + (rect.height() - shownHeight) / 2, rect.width(), shownHeight),
                      Qt::IntersectClip);
    }
    if (n == 1) {
        const QString shown = fitsOn(item, w) ? item.text : fm.elidedText(item.text, Qt::ElideRight, w);
        p.drawText(QRect(x, top, w, item.lineHeight), h | Qt::AlignVCenter, shown);
        if (cut) p.restore();
        return;
    }
    // Must use the same width, font and wrapping as linesFor(), or the breaks would not match the
    // n lines the row was sized for.
    QTextLayout layout(item.text, item.font);
    layout.setTextOption(d::wrapping());
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        lines.append(line);
        if (lines.size() >= n) break;
    }
    layout.endLayout();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const bool last = i + 1 == lines.size();
        // The last line drawn holds the rest of the text, cut to the width.
        QString shown = item.text.mid(line.textStart(), last ? -1 : line.textLength()).trimmed();
        if (last) shown = fm.elidedText(shown, Qt::ElideRight, w);
        p.drawText(QRect(x, top + int(i) * item.lineSpacing, w, item.lineHeight), h | Qt::AlignVCenter, shown);
    }
    if (cut) p.restore();
}

void ShopOpsTextLines::paint(QPainter& p, const QRect& area, const QRect& exposed) const {
    const int w = area.width();
    int y = area.top();
    for (const Item& item : m_items) {
        const int h = itemHeight(item, w);
        const QRect row(area.left(), y, w, h);
        // Moved on before anything is skipped, so rows above the exposed part still count for
        // those below.
        y += h;
        if (item.kind == Kind::widget || item.kind == Kind::gap || !row.intersects(exposed)) {
            // Rows only go down, so nothing after this one can be exposed. Child widgets are
            // passed over because they paint themselves.
            if (row.top() > exposed.bottom()) break;
            continue;
        }
        if (item.kind == Kind::divider) {
            p.fillRect(QRect(row.left(), row.top(), w, 1), presentThemeColor().divider());
            continue;
        }
        paintText(p, item, row);
        if (!item.badge.isEmpty()) {
            const QSize s(badgeWidthOf(item), item.badgeHeight);
            const int top = item.badgeTop ? row.top() : row.top() + (row.height() - s.height()) / 2;
            paintAppBadge(p, QRect(row.right() + 1 - s.width(), top, s.width(), s.height()), item.badge,
                          item.badgeTone, m_host->font());
        }
    }
}

// Gives child widgets their places from the same heights paint() uses, so both must get the same
// area. A row of height 0, such as a hidden widget's, keeps its old geometry.
void ShopOpsTextLines::place(const QRect& area) const {
    const int w = area.width();
    int y = area.top();
    for (const Item& item : m_items) {
        const int h = itemHeight(item, w);
        if (item.kind == Kind::widget && h > 0) {
            if (item.alignment & Qt::AlignRight) {
                // Right-aligned widgets keep their preferred width, at most the row's; any other
                // alignment fills the row.
                const int iw = std::min(w, item.widget->sizeHint().width());
                item.widget->setGeometry(area.right() + 1 - iw, y, iw, h);
            } else {
                item.widget->setGeometry(area.left(), y, w, h);
            }
        }
        y += h;
    }
}

ShopOpsTextColumn::ShopOpsTextColumn(QWidget* parent) : QWidget(parent), m_lines(this) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth(), as wrapped lines make the height depend on the
    // width.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// The height fits the present width, with 400 assumed while there is none.
QSize ShopOpsTextColumn::sizeHint() const { return {240, heightForWidth(width() > 0 ? width() : 400)}; }

QSize ShopOpsTextColumn::minimumSizeHint() const { return {120, heightForWidth(width() > 0 ? width() : 400)}; }

void ShopOpsTextColumn::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    m_lines.paint(p, rect(), event->rect());
}

void ShopOpsTextColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_lines.place(rect());
}

// The rows have no QLayout to react to a child's request. The parent is told of the new height,
// and the rows are placed at once because no resize follows if the size stays the same.
bool ShopOpsTextColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A child widget's size changed: the rows below it move.
        updateGeometry();
        m_lines.place(rect());
        update();
    }
    return QWidget::event(event);
}

ShopOpsTextCard::ShopOpsTextCard(QMargins padding, QWidget* parent) : TapTarget(parent), m_padding(padding), m_lines(this) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// The rows get the width inside the padding: with 16 on each side, a card of 332 measures them at
// 300 and adds 32 to their height.
int ShopOpsTextCard::heightForWidth(int width) const {
    return m_lines.heightForWidth(width - m_padding.left() - m_padding.right()) + m_padding.top() + m_padding.bottom();
}

QSize ShopOpsTextCard::sizeHint() const { return {240, heightForWidth(width() > 0 ? width() : 400)}; }

QSize ShopOpsTextCard::minimumSizeHint() const { return {120, heightForWidth(width() > 0 ? width() : 400)}; }

void ShopOpsTextCard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The form card's shadow within the card's own box, as a form card inside a
    // tap target of its size shows it.
    paintAppFormCardShadow(p, QRectF(rect()));
    // Painted after the shadow and before the rows, since each covers what lies under it.
    paintAppFormCardSurface(p, QRectF(rect()));
    m_lines.paint(p, area(), event->rect());
}

void ShopOpsTextCard::resizeEvent(QResizeEvent* event) {
    TapTarget::resizeEvent(event);
    m_lines.place(area());
}

bool ShopOpsTextCard::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Uses the area inside the padding, the same one paintEvent() hands to the rows.
        m_lines.place(area());
        update();
    }
    return TapTarget::event(event);
}

}  // namespace zk
