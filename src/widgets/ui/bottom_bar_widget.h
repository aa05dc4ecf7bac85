// The shells' bottom navigation: a row of items spread evenly, or two halves
// with a 64-wide gap between them where the round centre button docks. The
// frame draws the bar (with a round notch when it holds a centre button) and
// grows with the text size, never below 64.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

struct BottomBarItem {
    QIcon icon;
    QString label;  // translated
    std::function<void()> onTap;
    bool selected = false;
    bool dot = false;
    int count = 0;  // drawn on the icon's corner from 1 on, "99+" from 100
    QString key;  // the item's objectName
};

class NavItem;

class BottomBarWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 64;
    static constexpr int kGap = 64;
    // How far a docked centre button rises above the bar.
    static constexpr int kCentreRise = 16;

    // With rightItems the bar is split: items on the left half, rightItems on the right.
    explicit BottomBarWidget(QList<BottomBarItem> items, std::optional<QList<BottomBarItem>> rightItems = std::nullopt,
                             QWidget* parent = nullptr);

    bool isSplit() const { return m_split; }
    // The item of key, null when none.
    NavItem* item(const QString& key) const;
    // A badge changed in place: a count or dot follows often (every message
    // that arrives), and a whole new bar for it would be built and drawn anew.
    void setCount(const QString& key, int count);
    void setDot(const QString& key, bool dot);
    // The gap between the halves, null when the bar is not split.
    QWidget* gap() const { return m_gap; }

    // Wraps bar (taken over) in the bar's frame; a centre button (taken over)
    // docks in a round notch in the middle, rising above the bar.
    static QWidget* frame(QWidget* bar, QWidget* parent = nullptr, QWidget* centre = nullptr);
    // The bar's height at a text scale: the larger of 64 and the label line
    // (1.3 × 11 points, scaled) plus 32.
    static int heightFor(double textScale);

    // The shop shell's bar: store, messages, cart and me, keys "shop_tab_0" to
    // "shop_tab_3"; split two and two when the scan button shows.
    static BottomBarWidget* shop(bool split, std::function<void(int)> onTab, int currentIndex,
                                 QWidget* parent = nullptr);

private:
    bool m_split;
    QWidget* m_gap = nullptr;
    QList<NavItem*> m_items;
};

// The round button in the middle of a bar (the scan entry): the skin colour
// with its icon, a ring while selected and an optional attention dot.
//
// Object names: the caller's key; the dot "app_nav_center_dot".
class AppNavCenterButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 56;

    AppNavCenterButton(AppIcon icon, std::function<void()> onPressed, const QString& tooltip, bool dot, bool selected,
                       QWidget* parent = nullptr);

    // The scan button: scanner icon, the "home_bar_scan" tooltip, no dot.
    static AppNavCenterButton* scan(const QString& key, std::function<void()> onPressed, bool selected = false,
                                    QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIcon m_icon;
    bool m_selected;
    QWidget* m_dot = nullptr;
};

}  // namespace zk
