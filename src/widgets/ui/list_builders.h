// Thin builders of the settings-style list row and group and of the bottom
// navigation item, so that pages read like the layout they describe.
#pragma once

#include <QAbstractButton>
#include <QColor>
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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_label;
    bool m_selected;
    bool m_dot;
};

class ListBuilders {
public:
    static ListRow* buildListItem(const QIcon& icon, const QString& title, const QColor& iconColor,
                                  QWidget* trailing, bool done, std::function<void()> onTap,
                                  QWidget* parent = nullptr);
    // One form card with the rows and an indented divider between neighbours,
    // 16 px of margin left and right.
    static QWidget* buildListGroup(const QList<QWidget*>& rows, QWidget* parent = nullptr);
    static NavItem* buildBottomNavItem(const QIcon& icon, const QString& label, std::function<void()> onTap,
                                       bool selected, bool dot = false, QWidget* parent = nullptr);
    // The larger of minimum and the label line (1.3 x 11 pt) plus icon and gaps.
    static int bottomNavHeight(int minimum);
};

}  // namespace zk
