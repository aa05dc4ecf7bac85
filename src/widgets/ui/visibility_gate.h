// Tells a page when its subtree is hidden behind another page or an inactive
// tab, and when it shows again, so costly live work (codes, scanners, web
// views) pauses meanwhile. Visible means no widget between the gate and its
// window is hidden; a hidden or minimised window does not count. The first
// reading (on the next turn after the gate joins its tree, or its first show
// or hide) only records; each later change
// calls exactly one callback. Nothing is called when the gate goes away.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class VisibilityGate : public QWidget {
    Q_OBJECT
public:
    VisibilityGate(QWidget* child, std::function<void()> onHide, std::function<void()> onShow,
                   QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The last reading; none before the first.
    std::optional<bool> lastVisible() const { return m_visible; }
    // Reads again (the gate also reads on its show, hide and parent changes).
    void recheck();
    // Visible within its window: no ancestor up to the window is hidden.
    static bool visibleInWindow(const QWidget* w);

protected:
    bool event(QEvent* e) override;

private:
    void readSoon();

    QWidget* m_child;
    std::function<void()> m_onHide;
    std::function<void()> m_onShow;
    std::optional<bool> m_visible;
    bool m_pending = false;
};

}  // namespace zk
