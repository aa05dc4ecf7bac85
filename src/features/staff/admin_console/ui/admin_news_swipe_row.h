// A queue row that decides by a swipe: toward the end approves, toward the
// start rejects. Let go past a third of its width, the row stays out while
// the decision runs and springs back unless the entry left the queue; a
// shorter swipe springs back at once. Under it, the decision's colour, mark
// and label. A press that moves up or down first is the queue's (a pull to
// refresh); a swipe under way takes the drag from it.
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

namespace zk {

class AdminNewsSwipeRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDragStart = 8;
    // done hears whether the entry left the queue.
    using OnSwipe = std::function<void(bool approve, std::function<void(bool gone)> done)>;

    AdminNewsSwipeRow(QWidget* child, OnSwipe onSwipe, QWidget* parent = nullptr);

    int offset() const { return m_offset; }
    bool deciding() const { return m_deciding; }
    QWidget* child() const { return m_child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(int offset);
    void letGo();
    void setDragging(bool on);

    QWidget* m_child;
    OnSwipe m_onSwipe;
    int m_offset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_deciding = false;
    QPoint m_pressAt;
};

}  // namespace zk
