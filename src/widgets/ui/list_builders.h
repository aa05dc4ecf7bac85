// Thin builders of the settings-style list row and group and of the bottom
// navigation item, so that pages read like the layout they describe.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace zk {

class ElidedLabel;

// One settings row: icon, title, then (right-aligned) an optional trailing
// view, a check mark when done and a chevron. The trailing area never takes
// more than 40 % of the row.
class ListRow : public QWidget {
    Q_OBJECT
public:
    ListRow(const QIcon& icon, const QString& title, const QColor& iconColor, QWidget* trailing, bool done,
            std::function<void()> onTap, QWidget* parent = nullptr);
    ElidedLabel* titleLabel() const { return m_title; }
    QWidget* trailingArea() const { return m_trailing; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ElidedLabel* m_title;
    QWidget* m_trailing;
    std::function<void()> m_onTap;
};

// A bottom navigation item: icon over a small label, with an optional dot.
class NavItem : public QAbstractButton {
    Q_OBJECT
public:
    NavItem(const QIcon& icon, const QString& label, bool selected, bool dot, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    bool hasDot() const { return m_dot; }
    void setDot(bool dot);
    // A count drawn on the icon's corner; none below 1.
    void setCount(int count);
    int count() const { return m_count; }
    // The count as the badge shows it: "" below 1, "99+" from 100, else the number.
    static QString countText(int count);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_label;
    bool m_selected;
    bool m_dot;
    int m_count = 0;
};

// The user's text-size factor around w, as the nearest text-scale scope
// published it (property textScaleProperty()); 1 outside any.
double textScaleOf(const QWidget* w);
inline const char* textScaleProperty() { return "zkTextScale"; }

class ListBuilders {
public:
    static ListRow* buildListItem(const QIcon& icon, const QString& title, const QColor& iconColor,
                                  QWidget* trailing, bool done, std::function<void()> onTap,
                                  QWidget* parent = nullptr);
    // One form card with the rows and an indented divider between neighbours,
    // 16 px of margin left and right.
    static QWidget* buildListGroup(const QList<QWidget*>& rows, QWidget* parent = nullptr);
    // The same card with no margin of its own ("list_group_card"), for a column
    // that already keeps the page's side margin, so it is as wide as the headings there.
    static QWidget* buildListCard(const QList<QWidget*>& rows, QWidget* parent = nullptr);
    static NavItem* buildBottomNavItem(const QIcon& icon, const QString& label, std::function<void()> onTap,
                                       bool selected, bool dot = false, QWidget* parent = nullptr);
    // The larger of minimum and the label line (1.3 x 11 pt at the user's text
    // scale around context) plus icon and gaps.
    static int bottomNavHeight(const QWidget* context, int minimum);
    // The text-scale factor for a navigation label in availableWidth: the
    // user's own while the label's first character still shows, else the
    // largest factor (down to 0.05) at which it does.
    static double navLabelScale(const QWidget* context, const QString& label, const QFont& style,
                                double availableWidth);
    // Whether the first character of label shows, laid out in one line at
    // width with an ellipsis in font.
    static bool firstCharacterShows(const QString& label, const QFont& font, double width);
};

}  // namespace zk
