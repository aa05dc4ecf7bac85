// The one tab row of the app: text tabs that scroll sideways when they do not
// fit, the selected one underlined and kept in view, a hairline under the row.
// The strip never changes its selection itself: a tap reports the index and
// the page passes the new index back. A tab may carry a count after its label
// (the kit's badge, hidden at 0). Object names: "app_tab_strip", each tab
// "app_tab_" + index, its count "app_tab_count_" + index.
#pragma once

#include "core/clock.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QScrollArea;
class QHBoxLayout;

namespace zk {

class AppBadge;
class KitAnimation;

struct AppTabStyle {
    QColor selectedColor;
    QColor unselectedColor;
    qreal labelPointSize = 14;
    QColor indicatorColor;
    int indicatorThickness = 3;
    int indicatorRadius = 3;
    QColor dividerColor;
    int dividerThickness = 1;
    int labelInset = 16;  // left and right
    int tabHeight = 46;
    int indicatorSpace = 2;
    QColor primary;
    QColor onSurface;

    // Pressed, then hovered, then focused; none otherwise.
    std::optional<QColor> overlay(bool selected, bool pressed, bool hovered, bool focused) const;
};

// One line, 1 pixel, across the bottom of a box.
class AppTabDividerPainter {
public:
    explicit AppTabDividerPainter(QColor color) : m_color(color) {}
    static AppTabDividerPainter of(const QWidget* context);
    QColor color() const { return m_color; }
    double thickness() const { return 1; }
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const AppTabDividerPainter& old) const { return old.m_color != m_color; }

private:
    QColor m_color;
};

class AppTabButton : public QAbstractButton {
    Q_OBJECT
public:
    AppTabButton(const QString& label, int index, QWidget* parent = nullptr);
    void setSelectedTab(bool selected);
    void setTabStyle(const AppTabStyle& style, int tabHeight);
    bool isSelectedTab() const { return m_selected; }
    // The text as drawn: cut with an ellipsis at the label cap (160 pixels unless the strip says).
    QString shownText() const;
    // The label as painted at the tab's present width, beside its mark or count.
    QString drawnText() const;
    void setLabelCap(int pixels);
    int labelCap() const { return m_labelCap; }
    // A finished mark after the label (a check-circle icon), never cut with it.
    void setDone(bool done);
    bool isDone() const { return m_done; }
    // The room the mark takes after the label: its gap and the icon; 0 without one.
    int doneMarkWidth() const;
    // The count after the label, in decimal; 0 or less hides it.
    void setCount(int count);
    // Made on first use.
    AppBadge* countBadge();
    QSize sizeHint() const override;

    static constexpr int kBadgeGap = 6;
    static constexpr int kDoneGap = 4;
    static constexpr int kDoneIcon = 16;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QFont labelFont() const;
    bool badgeShown() const;
    // The label and the badge beside it, centred together.
    int contentWidth() const;
    QRect labelRect() const;
    void placeBadge();
    int m_index;
    QString m_label;  // drawn as it is; the button's own text has its "&" doubled, so it grabs no Alt key
    int m_labelCap = 160;  // AppTabStrip::kMaxLabelWidth
    bool m_done = false;
    AppBadge* m_badge = nullptr;
    bool m_selected = false;
    bool m_hovered = false;
    AppTabStyle m_style;
    int m_tabHeight = 46;
};

class AppTabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLabelWidth = 160;
    static constexpr qint64 kRevealMs = 250;

    AppTabStrip(QStringList labels, int index, std::function<void(int)> onTap, bool divider = true,
                QMargins inset = {}, TimeSource time = {}, QWidget* parent = nullptr);
    ~AppTabStrip() override;

    static AppTabStyle styleOf(const QWidget* context);
    // The tab height for a text scale, plus 2.
    static int height(const QWidget* context);
    // 46 + the growth of the label's size under the text scale (never below 0), times the line factor.
    static int tabHeightFor(qreal pointSize, qreal textScale, qreal lineFactor = 1);

    int index() const { return m_index; }
    // The page passes the selection back; a new index scrolls it into view.
    void setIndex(int index);
    bool divider() const { return m_divider; }
    AppTabButton* tab(int i) const;
    // A count after tab i's label, in a badge; 0 or less hides it.
    void setCount(int i, int count);
    // Tab i's count badge (made on first use), so a page can name it; null
    // for no such tab.
    AppBadge* countBadge(int i) const;
    int count() const { return int(m_tabs.size()); }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Where the row is scrolled to.
    int scrollOffset() const;
    // Each tab at most this share of the strip's width, its label cut to what
    // is left (instead of the fixed 160 pixels); 0 keeps the fixed cap. Such
    // a row scrolls by whole tabs: the first tab in view starts at its edge.
    void setTabShare(qreal share);
    // Tab i's finished mark.
    void setDone(int i, bool done);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void restyle();
    void applyShare();
    void scheduleReveal(qint64 durationMs);
    void reveal(qint64 durationMs);

    QStringList m_labels;
    int m_index;
    std::function<void(int)> m_onTap;
    bool m_divider;
    TimeSource m_time;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QList<AppTabButton*> m_tabs;
    std::unique_ptr<KitAnimation> m_scrollAnim;
    bool m_revealPending = false;
    qint64 m_pendingMs = 0;
    qreal m_share = 0;
    QMargins m_inset;
    int m_tail = 0;  // room after the last tab, so a shared row can scroll to its edge
};

}  // namespace zk
