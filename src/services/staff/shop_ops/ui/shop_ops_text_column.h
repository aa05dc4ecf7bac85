// Text lines, gaps, dividers and badged lines drawn by one widget in place of
// a label each: a console page of hundreds of lines (an order's items and
// funds, a claim queue of 100 cards) spent frames creating, polishing and
// measuring the labels and their box layouts. A line's text is measured when
// first needed; only a line wider than the column is laid out again, once per
// width. Child widgets (buttons, a line whose colour the style sheet gives)
// sit at their rows and are placed by the lines. A key on a drawn line names
// a child object of the widget holding the line's text in its "text" property
// (tests, automation).
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/tap_target.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;

namespace zk {

class ShopOpsTextLines {
public:
    // plain: the palette's text; caption: the console's caption (the text at alpha
    // 200 dark, 160 light); danger: the theme's danger colour.
    enum class Tone { plain, caption, danger };

    // host draws the lines and holds their keys and child widgets.
    explicit ShopOpsTextLines(QWidget* host) : m_host(host) {}

    // lines: at most that many (the last cut with an ellipsis), 0 for no limit;
    // one line never wraps. alignment: left or right.
    void addText(const QString& text, const QFont& font, Tone tone = Tone::plain, int lines = 1,
                 const QString& key = {}, Qt::Alignment alignment = Qt::AlignLeft);
    // A line of text with a badge at its end: at the row's top, else centred in
    // the row; badgeKey names the badge's child object ("text": its label).
    void addBadged(const QString& text, const QFont& font, const QString& badge, BadgeTone tone, bool badgeTop,
                   int lines = 1, const QString& key = {}, const QString& badgeKey = {});
    // The last line's text at most px high, centred and cut in it (a label of a
    // smaller font's height).
    void capLast(int px);
    void addGap(int px);
    // A one-pixel line in the theme's divider colour.
    void addDivider();
    // A one-line label at this row, a child of host: where its colour comes from
    // the style sheet's text role (role, when given) or a test reads it as a label.
    QLabel* addLabel(const QString& text, const QFont& font, const char* role = "", const QString& key = {});
    // A child widget of host at this row, as wide as the lines unless aligned right.
    void addWidget(QWidget* widget, Qt::Alignment alignment = {});
    bool isEmpty() const { return m_items.isEmpty(); }

    int heightForWidth(int width) const;
    void paint(QPainter& p, const QRect& area, const QRect& exposed) const;
    // The child widgets to their rows within area.
    void place(const QRect& area) const;

private:
    enum class Kind { text, gap, divider, widget };
    struct Item {
        Kind kind = Kind::gap;
        QString text;
        QFont font;
        Tone tone = Tone::plain;
        int lines = 1;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString badge;
        BadgeTone badgeTone = BadgeTone::neutral;
        bool badgeTop = false;
        int badgeHeight = 0;
        mutable int badgeWidth = -1;  // measured when first needed
        QWidget* widget = nullptr;
        int height = 0;  // a gap's or a one-line label's
        int lineHeight = 0;
        int lineSpacing = 0;
        int cap = 0;  // the text's height at most, 0 for none
        // The text's width on one line, measured when first needed; at most
        // fitsWithin (-1: unknown) without measuring it.
        mutable int natural = -1;
        int fitsWithin = -1;
        // The lines at the last width asked.
        mutable int linesAt = -1;
        mutable int linesCount = 1;
    };
    int itemHeight(const Item& item, int width) const;
    int textWidth(const Item& item, int width) const;
    int naturalOf(const Item& item) const;
    bool fitsOn(const Item& item, int width) const;
    int textHeight(const Item& item, int width) const;
    int badgeWidthOf(const Item& item) const;
    int linesFor(const Item& item, int width) const;
    void paintText(QPainter& p, const Item& item, const QRect& rect) const;
    QColor toneColor(Tone tone) const;
    void keep(const QString& key, const QString& text);

    // A font's line height and spacing as a label lays its text out (its
    // rounding differs from QFontMetrics::height() for some sizes), kept per
    // process for the few fonts the console uses.
    struct Metrics {
        QFont font;
        int line = 0;
        int spacing = 0;
        int badgeHeight = 0;  // a badge's on a host of this font
        mutable QHash<QString, int> badgeWidths;  // per label: a few states
        QList<qreal> ascii;  // the advance of each printable ASCII character; empty: not kept
        // More than the width of text on one line, or -1 when that is not known
        // without laying it out (a character outside printable ASCII).
        int widthAbove(const QString& text) const;
    };
    static const Metrics& metricsOf(const QFont& font);

    QWidget* m_host;
    QList<Item> m_items;
};

// The lines as a widget of a height for its width.
class ShopOpsTextColumn : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsTextColumn(QWidget* parent = nullptr);
    ShopOpsTextLines& lines() { return m_lines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_lines.heightForWidth(width); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    ShopOpsTextLines m_lines;
};

// The lines on a form card (its surface and shadow) within padding, tapped as a whole.
class ShopOpsTextCard : public TapTarget {
    Q_OBJECT
public:
    explicit ShopOpsTextCard(QMargins padding, QWidget* parent = nullptr);
    ShopOpsTextLines& lines() { return m_lines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect area() const { return rect().marginsRemoved(m_padding); }

    QMargins m_padding;
    ShopOpsTextLines m_lines;
};

}  // namespace zk
