/*
 * Turns shop statistics into a scrolling page of totals on and off the platform, share bars, a
 * daily table and a ranked list. ShopStatsBody groups the days once per side, then hands each
 * group to a card whose rows come from groupRows or barRows. Most of those rows paint their own
 * text: their constructors measure it through a Measures shared by one build call and keep the
 * resulting numbers, so painting and resizing work from stored widths. Measures is gone when the
 * build call returns, so no row may hold on to it. Painted values can be found by key on child
 * objects that carry them in a "text" property.
 */
#include "services/staff/shop_ops/ui/shop_stats_body.h"

#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <deque>

namespace zk {

namespace shop_stats_body_detail {

// The side's part of the object names, as in "shop_stats_group_off" or "shop_stats_on_gmv_0";
// changing either word renames the keys of cards, totals and bars together.
QString sideOf(bool offPlatform) { return offPlatform ? QStringLiteral("off") : QStringLiteral("on"); }

QLabel* line(const QString& text, const char* role, int lines, double points) { return shopFormLine(text, role, lines, points); }

QLabel* mono(const QString& text, double points, bool muted) {
    auto* l = new QLabel(text);
    // Asset names and merchant ids come through here; as plain text, a "<" in one is shown as it
    // stands and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(monoStyle(points));
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    return l;
}

// A count in figures of one width, so the column's digits line up.
QLabel* count(qint64 n, const QString& key) {
    QLabel* l = line(QString::number(n), "", 1, 14);
    QFont f = l->font();
    f.setStyleHint(QFont::Monospace);  // tabular figures
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(key);
    return l;
}

// The text widths and line heights of one card's rows, measured once per font
// and text: every total repeats the same labels, and shaping a text is most of
// what making a row costs.
class Measures {
public:
    // The text is shaped on the first request for this font and answered from the hash after that,
    // so a caption repeated in twenty totals is measured once. The key is the exact text, so each
    // different amount adds an entry.
    int width(const QFont& font, const QString& text) {
        Face& f = face(font);
        const auto it = f.widths.constFind(text);
        if (it != f.widths.cend()) return *it;
        const int w = f.metrics.horizontalAdvance(text);
        f.widths.insert(text, w);
        return w;
    }
    // A line's height as a label lays it out (its rounding differs from
    // QFontMetrics::height() for some sizes).
    int wrappedLine(const QFont& font) {
        Face& f = face(font);
        // -1 stands for not measured yet. The box of 1 << 20 a side is far wider than one "X", so
        // the wrap flag takes effect without breaking the line and the result is the height of a
        // single line.
        if (f.wrappedLine < 0)
            f.wrappedLine = f.metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, QStringLiteral("X")).height();
        return f.wrappedLine;
    }
    // The reference points into a stored Face and is good for as long as this Measures lives;
    // callers read a number from it at once.
    const QFontMetrics& metrics(const QFont& font) { return face(font).metrics; }

private:
    struct Face {
        QFont font;
        QFontMetrics metrics;
        QHash<QString, int> widths;
        int wrappedLine = -1;
    };
    // Finds the font by comparing with each kept face, which is cheap for a handful, and adds a
    // face when none matches. The reference stays valid when later fonts are added, because
    // push_back on a deque does not move its elements; a QList could move them and leave callers
    // with a dangling reference.
    Face& face(const QFont& font) {
        for (Face& f : m_faces)
            if (f.font == font) return f;
        m_faces.push_back(Face{font, QFontMetrics(font), {}, -1});
        return m_faces.back();
    }
    std::deque<Face> m_faces;  // a handful of fonts; kept in place as more come
};

// Label and value lines drawn by one widget: a page of 90 days holds hundreds
// of them, and a widget each costs more than the frame has. Each value keeps
// its automation key on a child object with its text in the "text" property.
class Sheet : public QWidget {
public:
    struct Line {
        QString label;
        QString value;
        bool figures = true;  // counts in figures of one width
    };

    // Line i belongs to key i. A key list that is too short gives an object with an empty name, as
    // value(i) returns a default past the end. The loops read m_lines and not the parameter, which
    // has been moved from by then.
    Sheet(QList<Line> lines, QList<QString> keys, Measures& measures) : m_lines(std::move(lines)) {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            auto* value = new QObject(this);
            value->setObjectName(keys.value(i));
            value->setProperty("text", m_lines[i].value);
        }
        m_label = KitTextScale::sized(font(), 12);
        m_value = KitTextScale::sized(font(), 14);
        m_figures = m_value;
        m_figures.setStyleHint(QFont::Monospace);  // tabular figures
        // Measured once: the layout asks the height for each width it tries.
        m_labelLine = measures.metrics(m_label).lineSpacing();
        // A line may use either font, so the taller of the two serves all lines and rows with
        // counts and rows with other values keep the same height.
        m_valueHeight = qMax(measures.metrics(m_value).height(), measures.metrics(m_figures).height());
        m_labelWidths.reserve(m_lines.size());
        m_valueWidths.reserve(m_lines.size());
        for (const Line& l : m_lines) {
            // Both width lists run parallel to m_lines; lineHeight and paintEvent look them up by
            // the same index.
            m_labelWidths.append(measures.width(m_label, l.label));
            m_valueWidths.append(measures.width(l.figures ? m_figures : m_value, l.value));
        }
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // Adds up the lines with a gap after each, then takes the last gap off: three lines of 20 give
    // 3 * 26 - 6 = 72. Without lines the result is 0, where the plain formula would give -6.
    int heightForWidth(int w) const override {
        int h = 0;
        for (qsizetype i = 0; i < m_lines.size(); ++i) h += lineHeight(i, w) + kGap;
        return m_lines.isEmpty() ? 0 : h - kGap;
    }
    // The height in both hints is the one for a width of 400; at other widths the layout has
    // heightForWidth to ask, as a narrow sheet may need two lines for a label.
    QSize sizeHint() const override { return {240, heightForWidth(400)}; }
    QSize minimumSizeHint() const override { return {120, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor soft = presentThemeColor().soft();
        const QColor text = palette().color(QPalette::WindowText);
        int y = 0;
        const QFontMetrics fm(m_label);
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const Line& l = m_lines[i];
            // The same lineHeight and gap as in heightForWidth, so the last line ends where the
            // height given to the layout ends. A change of spacing must reach both.
            const int h = lineHeight(i, width());
            const QFont& vf = l.figures ? m_figures : m_value;
            const int vw = m_valueWidths[i];
            p.setFont(vf);
            p.setPen(text);
            // The value gets exactly its measured width at the right edge and is not shortened;
            // when space is short it is the label that wraps or is cut.
            p.drawText(QRect(width() - vw, y, vw, h), Qt::AlignRight | Qt::AlignVCenter, l.value);
            p.setFont(m_label);
            p.setPen(soft);
            // What the value and a gap of 12 leave over, not below zero. lineHeight subtracts the
            // same 12, so a label that fails the test below has been given a row for two lines: at
            // width 300 with a value of 40 there is room for 248, and a label of 260 is split.
            const QRect lr(0, y, qMax(0, width() - vw - 12), h);
            // At most two lines; what does not fit ends in an ellipsis.
            if (m_labelWidths[i] <= lr.width()) {
                p.drawText(lr, Qt::AlignLeft | Qt::AlignVCenter, l.label);
            } else {
                // Only the first line is laid out, to learn how many characters fit by the
                // layout's own breaking rules. The remaining text becomes one elided line, so a
                // label that needs three lines still takes two.
                QTextLayout layout(l.label, m_label);
                layout.beginLayout();
                QTextLine first = layout.createLine();
                first.setLineWidth(lr.width());
                layout.endLayout();
                const QString head = l.label.left(first.textLength());
                const QString rest = fm.elidedText(l.label.mid(first.textLength()).trimmed(), Qt::ElideRight, lr.width());
                // The first part sits at the bottom of the upper half and the rest at the top of
                // the lower half, so the two meet in the middle even when the value makes the row
                // taller. The lower half takes the odd pixel: 35 is split into 17 and 18. Trimming
                // drops the space left at the break.
                p.drawText(QRect(lr.x(), y, lr.width(), h / 2), Qt::AlignLeft | Qt::AlignBottom, head.trimmed());
                p.drawText(QRect(lr.x(), y + h / 2, lr.width(), h - h / 2), Qt::AlignLeft | Qt::AlignTop, rest);
            }
            y += h + kGap;
        }
    }

private:
    static constexpr int kGap = 6;
    int lineHeight(qsizetype i, int w) const {
        // With w 200, a value of 50 and a label of 150, the room is 138 and the label needs two
        // lines. If a label line is 15 and the value 18 high, the row is 30; with a shorter label
        // it would be 18, the value's own height.
        const int labelLines = m_labelWidths[i] > w - m_valueWidths[i] - 12 ? 2 : 1;
        return qMax(m_valueHeight, m_labelLine * labelLines);
    }

    QList<Line> m_lines;
    QList<int> m_labelWidths;
    QList<int> m_valueWidths;
    int m_labelLine = 0;
    int m_valueHeight = 0;
    QFont m_label;
    QFont m_value;
    QFont m_figures;
};

// An amount's text and font as shopStatsMoney draws it.
struct MoneyText {
    QString text;
    QFont font;
};

// When the asset's unit can turn the minor text into an amount, the result is the display text in
// the ordinary font; otherwise it is the minor text with its asset in monospace. The font travels
// with the text because measuring and drawing must both use it.
MoneyText moneyText(const QString& minor, const QString& asset, bool small) {
    const double size = small ? 13 : 14;
    if (const std::optional<ShopAmount> amount = ShopOpsUnit::of(asset).amount(minor)) {
        // A default QFont is the application's font, so no widget is needed here: the text is
        // prepared before the row that shows it exists.
        QFont f;
        f.setPointSizeF(KitTextScale::points(size));
        return {shopAmountDisplay(*amount), f};
    }
    return {shopOpsMinorText(minor, asset), KitTextScale::sized(monoStyle(size), size)};
}

// The money's text drawn right-aligned in rect, cut with an ellipsis when it
// does not fit (the whole stays in the key's "text" and the tooltip).
void drawMoney(QPainter& p, const QRect& rect, const MoneyText& money, int natural, const QColor& color) {
    p.setFont(money.font);
    p.setPen(color);
    // natural is the width the row stored when it was built, with its extra pixel. The rows
    // compare the same number with the same room to set their tooltips, so the text is cut here
    // exactly when the tooltip carries the whole.
    const QString shown = natural <= rect.width() ? money.text
                                                  : QFontMetrics(money.font).elidedText(money.text, Qt::ElideRight, rect.width());
    p.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, shown);
}

// A label on the left and its money on the right, drawn by one widget (a side
// of twenty totals has forty); the money's key is on a child object with the
// whole amount in its "text" property.
class MoneyRow : public QWidget {
public:
    MoneyRow(const QString& label, MoneyText money, const QString& key, Measures& measures)
        : m_label(label), m_money(std::move(money)) {
        auto* value = new QObject(this);
        value->setObjectName(key);
        // Reads the member, as the parameter was moved into it in the initializer list.
        value->setProperty("text", m_money.text);
        m_labelFont = KitTextScale::sized(font(), 12);
        m_labelWidth = measures.width(m_labelFont, m_label);
        // One pixel more than the measured advance leaves slack for rounding, so an amount given
        // just its own width is still drawn whole.
        m_moneyWidth = measures.width(m_money.font, m_money.text) + 1;
        // As high as a label of each lays its line out.
        m_labelHeight = measures.wrappedLine(m_labelFont);
        m_labelBox = measures.metrics(m_labelFont).lineSpacing() + 4;
        m_moneyHeight = measures.wrappedLine(m_money.font);
        // The sheets' gap between lines above and below.
        setFixedHeight(3 + qMax(m_labelHeight, m_moneyHeight) + 3);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The preferred width holds both texts; the minimum keeps only the label and the gap, so the
    // money is what gives way. A label of 80 and money of 120 give 212 and 92.
    QSize sizeHint() const override { return {m_labelWidth + 12 + m_moneyWidth, height()}; }
    QSize minimumSizeHint() const override { return {m_labelWidth + 12, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Takes off the 3 above and 3 below that the constructor added to the fixed height; the
        // three numbers have to change together.
        const int h = height() - 6;
        const int labelWidth = qMin(m_labelWidth, width());
        // The label's box is at most a line and 4 high, centred in the row, as the row's layout placed it.
        const int box = qMin(h, m_labelBox);
        // The row has no layout to mirror it, so the sides are swapped by hand for right-to-left
        // reading. With h 24 and a label box of 19 the label starts at 3 + 5 / 2 = 5.
        const QRect label(rtl ? width() - labelWidth : 0, 3 + (h - box) / 2, labelWidth, box);
        p.setFont(m_labelFont);
        p.setPen(presentThemeColor().soft());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, m_label);
        // The label is served first and the money gets the remainder after a gap of 12, down to
        // zero in a very narrow row.
        const int room = qMax(0, width() - labelWidth - 12);
        const QRect money(rtl ? 0 : width() - room, 3, room, h);
        drawMoney(p, money, m_money, m_moneyWidth, palette().color(QPalette::WindowText));
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The whole amount in the tooltip while it is cut.
        const int room = qMax(0, width() - qMin(m_labelWidth, width()) - 12);
        // The room is worked out as in paintEvent. At width 200 with a label of 80 it is 108, so
        // money of 121 is cut and the tooltip gets the whole; once the row is wide enough an empty
        // text replaces it.
        setPlainToolTip(this, m_moneyWidth > room ? m_money.text : QString());
    }

private:
    QString m_label;
    MoneyText m_money;
    QFont m_labelFont;
    int m_labelWidth = 0;
    int m_moneyWidth = 0;
    int m_labelHeight = 0;
    int m_labelBox = 0;
    int m_moneyHeight = 0;
};

// The day table's rows drawn by one widget, three columns of 3, 2 and 2 parts;
// each row keeps its key on a child object ("text": the day, or the count).
class DayGrid : public QWidget {
public:
    explicit DayGrid(QList<ShopStatsDayOrders> rows) : m_rows(std::move(rows)) {
        // Three child objects for each day, named by the day's text, so a single cell can be
        // looked up although the whole table is one widget.
        for (const ShopStatsDayOrders& r : m_rows) {
            keep(QStringLiteral("shop_stats_day_") + r.day, r.day);
            keep(QStringLiteral("shop_stats_day_on_") + r.day, QString::number(r.on));
            keep(QStringLiteral("shop_stats_day_off_") + r.day, QString::number(r.off));
        }
        m_head = KitTextScale::sized(font(), 12);
        m_day = monoStyle(13);
        m_count = KitTextScale::sized(font(), 14);
        m_count.setStyleHint(QFont::Monospace);  // tabular figures
        m_heads = {zk::tr(QStringLiteral("shopops_dash_day")), zk::tr(QStringLiteral("shopops_dash_col_on")),
                   zk::tr(QStringLiteral("shopops_dash_col_off"))};
        // One row more than there are days, for the column heads: 90 days at a row height of 24
        // need 91 * 24 = 2184. rowHeight reads m_day and m_count, so this has to come after both
        // fonts are set.
        setMinimumHeight(rowHeight() * (int(m_rows.size()) + 1));
    }
    QSize sizeHint() const override { return {300, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const int h = rowHeight();
        // Whole pixels for each of the seven parts; the last column takes what the division drops.
        // At width 300 a part is 42 and the columns are 126, 84 and 90, so the counts still end at
        // the right edge.
        const int unit = width() / 7;
        const QRect cols[] = {QRect(0, 0, unit * 3, h), QRect(unit * 3, 0, unit * 2, h), QRect(unit * 5, 0, width() - unit * 5, h)};
        p.setPen(presentThemeColor().soft());
        p.setFont(m_head);
        p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter, m_heads[0]);
        p.drawText(cols[1], Qt::AlignRight | Qt::AlignVCenter, m_heads[1]);
        p.drawText(cols[2], Qt::AlignRight | Qt::AlignVCenter, m_heads[2]);
        p.setPen(palette().color(QPalette::WindowText));
        // Only the rows in the exposed part.
        const int first = qMax(0, e->rect().top() / h - 1);
        // last is exclusive and leaves one row to spare: a bottom of 719 gives 30, so drawing
        // stops after day 29, or sooner at the end of the list.
        const int last = qMin(int(m_rows.size()), e->rect().bottom() / h + 1);
        for (int i = first; i < last; ++i) {
            const ShopStatsDayOrders& r = m_rows[i];
            const int y = (i + 1) * h;
            p.setFont(m_day);
            p.drawText(cols[0].translated(0, y), Qt::AlignLeft | Qt::AlignVCenter, r.day);
            p.setFont(m_count);
            p.drawText(cols[1].translated(0, y), Qt::AlignRight | Qt::AlignVCenter, QString::number(r.on));
            p.drawText(cols[2].translated(0, y), Qt::AlignRight | Qt::AlignVCenter, QString::number(r.off));
        }
    }

private:
    void keep(const QString& key, const QString& text) {
        auto* o = new QObject(this);
        o->setObjectName(key);
        o->setProperty("text", text);
    }
    // Used for both the minimum height and the painting, so the rows drawn match the space asked
    // for. The taller of the two cell fonts decides, plus 6 of air.
    int rowHeight() const { return qMax(QFontMetrics(m_count).height(), QFontMetrics(m_day).height()) + 6; }

    QList<ShopStatsDayOrders> m_rows;
    QStringList m_heads;
    QFont m_head;
    QFont m_day;
    QFont m_count;
};

// A total's head drawn by one widget: the pay method in bold, the asset in
// monospace and, off the platform, the neutral badge beside them.
class HeadLine : public QWidget {
public:
    // spaced is set for each total after the first and puts 8 between the divider and the text;
    // m_top then shifts both the painted text and the badge.
    HeadLine(QString method, QString asset, bool offPlatform, bool spaced, Measures& measures)
        : m_method(std::move(method)), m_asset(std::move(asset)), m_top(spaced ? 8 : 0) {
        m_bold = KitTextScale::sized(font(), 14);
        m_bold.setBold(true);
        m_mono = monoStyle(13);
        m_methodWidth = measures.width(m_bold, m_method);
        int h = qMax(measures.metrics(m_bold).height(), measures.metrics(m_mono).height());
        if (offPlatform) {
            auto* badge = new AppBadge(zk::tr(QStringLiteral("shopops_dash_off_badge")), BadgeTone::neutral, std::nullopt, this);
            const QSize size = badge->sizeHint();
            // The height grows to the badge's before the badge is placed, so the centring offset
            // below cannot turn negative and the badge is not clipped at the top.
            h = qMax(h, size.height());
            // Placed by hand, once, after the painted texts: a method of 60 and an asset of 45 put
            // it at 60 + 8 + 45 + 8 = 121. paintEvent uses the same first gap of 8, so a change
            // there must be made here as well.
            badge->setGeometry(m_methodWidth + 8 + measures.width(m_mono, m_asset) + 8, m_top + (h - size.height()) / 2,
                               size.width(), size.height());
        }
        m_height = h;
        setFixedHeight(m_top + h + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(m_bold);
        p.drawText(QRect(0, m_top, m_methodWidth, m_height), Qt::AlignLeft | Qt::AlignVCenter, m_method);
        p.setFont(m_mono);
        p.drawText(QRect(m_methodWidth + 8, m_top, width(), m_height), Qt::AlignLeft | Qt::AlignVCenter, m_asset);
    }

private:
    QString m_method;
    QString m_asset;
    int m_top;
    int m_methodWidth = 0;
    int m_height = 0;
    QFont m_bold;
    QFont m_mono;
};

// One bar row: the pay method's text over a bar 8 high from the reading start
// to permille of the width, its outer end rounded; the money sits beside it.
class BarRow : public QWidget {
public:
    // The color is fixed when the row is built, while the text colours are read from the palette
    // at each painting.
    BarRow(QString method, int permille, QColor color, MoneyText money, Measures& measures)
        : m_method(std::move(method)), m_permille(permille), m_color(color), m_money(std::move(money)) {
        m_font = KitTextScale::sized(font(), 13);
        m_text = measures.metrics(m_font).height();
        m_moneyWidth = measures.width(m_money.font, m_money.text) + 1;
        m_moneyHeight = measures.wrappedLine(m_money.font);
        // 4 above the text, 4 between text and bar, 8 for the bar and 4 below: a text of 17 gives
        // 37. The money's line height is the lower bound, so a taller money font is not clipped.
        setFixedHeight(qMax(4 + m_text + 4 + 8 + 4, m_moneyHeight));
        // Lets the bar's share be read from the widget without looking at its pixels.
        setProperty("permille", permille);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.setFont(m_font);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, 4, width(), m_text), (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, m_method);
        // The money at the top of the row's trailing half: it never takes more than half the row.
        const int half = (width() - 8) / 2;
        // At width 308 a half is 150 after the gap of 8. Shorter money keeps its own width and
        // stays at the trailing edge; longer money is cut to 150 by drawMoney.
        const int moneyWidth = qMin(m_moneyWidth, half);
        const QRect money(rtl ? 0 : width() - moneyWidth, 0, moneyWidth, m_moneyHeight);
        drawMoney(p, money, m_money, m_moneyWidth, palette().color(QPalette::WindowText));
        // A zero share leaves the method and the money, already drawn above, without a bar.
        if (m_permille <= 0) return;
        // Dividing by 1000.0 keeps fractions of a pixel: 255 permille of 310 is 79.05, not 79.
        const qreal w = width() * m_permille / 1000.0;
        const qreal top = 4 + m_text + 4;
        const qreal radius = 4;
        const QRectF r(rtl ? width() - w : 0, top, w, 8);
        QPainterPath path;
        // This rounds all four corners. The rectangle added next covers the first 4 pixels at the
        // reading start, or the full bar when it is narrower, so it cannot stick out past a very
        // short bar.
        path.addRoundedRect(r, radius, radius);
        // Square at the reading start, round at the outer end.
        path.addRect(rtl ? QRectF(r.right() - qMin(w, radius), top, qMin(w, radius), 8) : QRectF(r.left(), top, qMin(w, radius), 8));
        p.setRenderHint(QPainter::Antialiasing);
        // The two shapes overlap, and a path's default odd-even fill would leave the overlap
        // empty; simplified() merges them into one outline first.
        p.fillPath(path.simplified(), m_color);
    }

    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The whole amount in the tooltip while it is cut.
        setPlainToolTip(this, m_moneyWidth > (width() - 8) / 2 ? m_money.text : QString());
    }

private:
    QString m_method;
    int m_permille;
    QColor m_color;
    MoneyText m_money;
    QFont m_font;
    int m_text = 0;
    int m_moneyWidth = 0;
    int m_moneyHeight = 0;
};

// Returns the rows in display order, made without a parent, for the card's constructor to take. An
// empty list still gives one row saying there is nothing, so the card is not blank.
QList<QWidget*> groupRows(const QList<ShopStatsTotal>& totals, bool offPlatform, bool showBuyers, bool showMedians) {
    const QString side = sideOf(offPlatform);
    // One for the whole list, so all totals share the measured captions. The widgets below use it
    // in their constructors only, which is what allows it to end with this call.
    Measures measures;
    QList<QWidget*> rows;
    if (totals.isEmpty()) {
        QLabel* none = line(zk::tr(QStringLiteral("shopops_dash_none")), "muted", 2, 13);
        none->setObjectName(QStringLiteral("shop_stats_none_") + side);
        rows << none;
        return rows;
    }
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const ShopStatsTotal& t = totals[i];
        const QString at = QLatin1Char('_') + QString::number(i);
        // Names a value by side, metric and the total's position: the first off-platform total's
        // "gmv" becomes "shop_stats_off_gmv_0". The number is an index in this list and does not
        // identify the method or asset.
        const auto key = [&side, &at](const char* metric) {
            return QStringLiteral("shop_stats_") + side + QLatin1Char('_') + QLatin1String(metric) + at;
        };
        if (i > 0) rows << new AppDivider;
        auto* head = new HeadLine(shopOpsMethodText(t.method), t.asset, offPlatform, i > 0, measures);
        rows << head;
        // Counts, then the money as amounts, then the rest.
        QList<Sheet::Line> counts{{zk::tr(QStringLiteral("shopops_dash_orders")), QString::number(t.orders)},
                                  {zk::tr(QStringLiteral("shopops_dash_paid_n")), QString::number(t.paidN)}};
        rows << new Sheet(counts, {key("orders"), key("paid")}, measures);
        rows << new MoneyRow(zk::tr(offPlatform ? QStringLiteral("shopops_dash_gmv_off") : QStringLiteral("shopops_dash_gmv")),
                             moneyText(t.gmv, t.asset, false), key("gmv"), measures);
        rows << new MoneyRow(zk::tr(QStringLiteral("shopops_dash_refunded")), moneyText(t.refunded, t.asset, false), key("refunded"),
                             measures);
        QList<Sheet::Line> rest{{zk::tr(QStringLiteral("shopops_dash_cancel_n")), QString::number(t.cancelN)},
                                {zk::tr(QStringLiteral("shopops_dash_agree_n")), QString::number(t.agreeN)}};
        // Sheet pairs lines and keys by position, so each optional line below adds its key in the
        // same branch. A line added without one would shift the following values to the wrong
        // keys.
        QList<QString> restKeys{key("cancel"), key("agree")};
        if (showBuyers) {
            rest.append({zk::tr(QStringLiteral("shopops_dash_buyers")), QString::number(t.buyers)});
            restKeys << key("buyers");
        }
        // The false marks text that is not a bare count, so it is drawn in the ordinary value font
        // and not in figures of one width. Both rates are taken over the paid orders.
        rest.append({zk::tr(QStringLiteral("shopops_dash_refund_rate")), shopOpsRatioText(t.refundN, t.paidN), false});
        rest.append({zk::tr(QStringLiteral("shopops_dash_dispute_rate")), shopOpsRatioText(t.disputeN, t.paidN), false});
        restKeys << key("rrate") << key("drate");
        // The check for an empty list comes first, so no median is asked of zero samples and the
        // line is left out altogether.
        if (showMedians && !t.judgeTimes.isEmpty()) {
            rest.append({zk::tr(QStringLiteral("shopops_dash_judge_p50")), shopStatsDurationText(shopStatsMedian(t.judgeTimes)), false});
            restKeys << key("judge");
        }
        if (showMedians && !t.qrConfTimes.isEmpty()) {
            rest.append({zk::tr(QStringLiteral("shopops_dash_qr_p50")), shopStatsDurationText(shopStatsMedian(t.qrConfTimes)), false});
            restKeys << key("qrconf");
        }
        rows << new Sheet(rest, restKeys, measures);
    }
    return rows;
}

// Gives a heading for each asset followed by its bars, in the order the bar rules return them.
QList<QWidget*> barRows(const QList<ShopStatsTotal>& totals, bool offPlatform) {
    const QString side = sideOf(offPlatform);
    const ThemeColor& tc = presentThemeColor();
    const QColor color = offPlatform ? tc.soft() : tc.primary();
    Measures measures;
    QList<QWidget*> rows;
    bool first = true;
    for (const ShopOpsBarAsset& a : ShopOpsBarRules::of(totals)) {
        QLabel* heading = mono(a.asset, 12, true);
        // The first heading sits at the card's own padding; later ones get 10 above to set their
        // asset apart from the bars before.
        heading->setContentsMargins(0, first ? 0 : 10, 0, 2);
        rows << heading;
        first = false;
        for (const ShopOpsBar& b : a.bars) {
            // Side, method number and asset together tell the bars apart: method 2 in an asset
            // "ABC" off the platform gives "shop_bar_off_2_ABC".
            const QString id = side + QLatin1Char('_') + QString::number(b.method) + QLatin1Char('_') + a.asset;
            auto* bar = new BarRow(shopOpsMethodText(b.method), b.permille, color, moneyText(b.gmv, a.asset, true), measures);
            bar->setObjectName(QStringLiteral("shop_bar_") + id);
            (new QObject(bar))->setObjectName(QStringLiteral("shop_bars_") + id);
            rows << bar;
        }
    }
    return rows;
}

// Keeps the list's order as the ranking and does no sorting. The shown rank starts at 1 while the
// key starts at 0, so the entry keyed "_hot_0" shows "1".
QWidget* hotCard(const QList<ShopStatsHot>& hot, const QString& prefix) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12));
    card->setObjectName(prefix + QStringLiteral("_hot"));
    for (qsizetype i = 0; i < hot.size(); ++i) {
        const ShopStatsHot& h = hot[i];
        auto* row = new QWidget;
        row->setObjectName(prefix + QStringLiteral("_hot_") + QString::number(i));
        auto* line1 = new QHBoxLayout(row);
        line1->setContentsMargins(0, 4, 0, 4);
        line1->setSpacing(10);
        QLabel* rank = line(QString::number(i + 1), "muted", 1, 14);
        // Room for a wider number, so titles beside one- and two-digit ranks start at the same
        // place.
        rank->setMinimumWidth(20);
        line1->addWidget(rank);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // A dash stands in for an empty title, so the row keeps its upper line and the id below
        // stays in position.
        texts->addWidget(line(h.title.isEmpty() ? QStringLiteral("-") : h.title, "", 1, 14));
        texts->addWidget(mono(h.merchantid, 12, true));
        // The stretch gives the texts all spare width and pushes the sales to the row's end.
        line1->addLayout(texts, 1);
        line1->addWidget(line(zk::tr(QStringLiteral("shopops_dash_sales"), {{QStringLiteral("n"), h.sales30d}}), "", 1, 13));
        card->addChild(row);
    }
    return card;
}

}  // namespace shop_stats_body_detail

// Chooses between amount and minor text by the same test and sizes as moneyText, which feeds the
// painted rows; a change to one needs the same change in the other, or equal amounts would look
// different.
QWidget* shopStatsMoney(const QString& minor, const QString& asset, bool small) {
    namespace d = shop_stats_body_detail;
    const double size = small ? 13 : 14;
    if (const std::optional<ShopAmount> amount = ShopOpsUnit::of(asset).amount(minor)) {
        ShopAmountTextArgs a;
        a.size = size;
        a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return new ShopAmountText(*amount, a);
    }
    // Up to 40 digits and the asset: cut with an ellipsis when the row is too narrow, the whole in its tooltip.
    auto* l = new ScaledLabel(shopOpsMinorText(minor, asset), size);
    l->setFont(monoStyle(size));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The rows are built as an argument to the base constructor, before this object's own part exists,
// so the work is in a free function that needs nothing from the card.
ShopStatsGroupCard::ShopStatsGroupCard(const QList<ShopStatsTotal>& totals, bool offPlatform, bool showBuyers,
                                       bool showMedians, QWidget* parent)
    : AppFormCard(shop_stats_body_detail::groupRows(totals, offPlatform, showBuyers, showMedians), QMargins(16, 12, 16, 12),
                  parent) {
    setObjectName(QStringLiteral("shop_stats_group_") + shop_stats_body_detail::sideOf(offPlatform));
}

// No object name is set here; ShopStatsBody names each instance with its own key prefix.
ShopOpsBars::ShopOpsBars(const QList<ShopStatsTotal>& totals, bool offPlatform, QWidget* parent)
    : AppFormCard(shop_stats_body_detail::barRows(totals, offPlatform), QMargins(16, 12, 16, 12), parent) {}

ShopStatsDayTable::ShopStatsDayTable(const QList<ShopStatsDay>& days, QWidget* parent)
    : AppFormCard({}, QMargins(16, 12, 16, 12), parent) {
    namespace d = shop_stats_body_detail;
    setObjectName(QStringLiteral("shop_stats_days"));
    auto* table = new d::DayGrid(shopStatsDayOrders(days));
    addChild(table);
}

ShopStatsBody::ShopStatsBody(const ShopStats& stats, ShopStatsBodyOptions options, QWidget* parent)
    : AppFormBody({}, QMargins(16, 4, 16, 32), parent) {
    namespace d = shop_stats_body_detail;
    // Refers into options, which is this constructor's own copy, so it stays valid to the end; the
    // move in the last statement takes only the refresh member.
    const QString& prefix = options.keyPrefix;
    setObjectName(prefix + QStringLiteral("_list"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Goes in before everything else, so a caller's header scrolls with the page as its first
    // item.
    if (options.header) addChild(options.header);
    QLabel* range = d::line(zk::tr(QStringLiteral("shopops_dash_local_day"), {{QStringLiteral("from"), stats.from}, {QStringLiteral("to"), stats.to}}),
                            "muted", 3, 12);
    range->setObjectName(prefix + QStringLiteral("_range"));
    range->setContentsMargins(0, 8, 0, 0);
    addChild(range);
    // The same days are grouped twice, once for each side, and each result feeds both the card and
    // the bars of that side, so the two show the same totals.
    const QList<ShopStatsTotal> on = shopStatsGroup(stats.days, false);
    const QList<ShopStatsTotal> off = shopStatsGroup(stats.days, true);
    addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_group_on")), true, true));
    addChild(new ShopStatsGroupCard(on, false, options.showBuyers, options.showMedians));
    // The card above is added even without totals and then shows its "none" line; the bars would
    // be an empty card, so they are left out.
    if (!on.isEmpty()) {
        auto* bars = new ShopOpsBars(on, false);
        bars->setObjectName(prefix + QStringLiteral("_bars_on"));
        addChild(bars);
    }
    addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_group_off"))));
    QLabel* note = d::line(zk::tr(QStringLiteral("shopops_dash_off_note")), "muted", 4, 12);
    note->setObjectName(prefix + QStringLiteral("_off_note"));
    note->setContentsMargins(0, 0, 0, 6);
    addChild(note);
    addChild(new ShopStatsGroupCard(off, true, options.showBuyers, options.showMedians));
    if (!off.isEmpty()) {
        auto* bars = new ShopOpsBars(off, true);
        bars->setObjectName(prefix + QStringLiteral("_bars_off"));
        addChild(bars);
    }
    // Heading and table are added together or not at all, so no heading stands over an empty
    // section; the ranked list below follows the same rule.
    if (!stats.days.isEmpty()) {
        addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_daily"))));
        addChild(new ShopStatsDayTable(stats.days));
    }
    if (!stats.hot.isEmpty()) {
        addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_hot"))));
        addChild(d::hotCard(stats.hot, prefix));
    }
    // Created only when a refresh was given, and with this page as its first argument. Moving from
    // options is fine here because nothing reads the refresh afterwards.
    if (options.refresh) new PullRefresh(this, std::move(options.refresh));
}

}  // namespace zk
