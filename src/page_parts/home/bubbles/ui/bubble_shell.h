// The frame both floating bubbles are drawn in: a rounded card of a fixed size
// at the bubbles' one position (BubbleSlots::bubbleAt), holding the bubble's
// content and a small close mark at its top-right corner. A tap runs onTap, the
// mark runs onClose, a drag moves the shared position and the release snaps it
// to the nearer side edge. The shell takes its pointer events itself, so a
// click on it never reaches a web view lying below. Its parent is the layer
// that covers the page area; the layer's size is the window size the shell
// snaps in.
//
// Object names: the caller's name for the shell, that name + "_close" for the mark.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace zk {

class BubbleSlots;

class BubbleShell : public QWidget {
    Q_OBJECT
public:
    // slots: where the bubbles' one position is kept.
    // content: taken over and made to fill the shell.
    BubbleShell(BubbleSlots& slots, const QString& name, QSize size, double radius, QWidget* content,
                std::function<void()> onTap, std::function<void()> onClose, QWidget* layer);

    // The top-left corner in the layer: bubbleAt once placed, else the right
    // edge 35 % down (not written back).
    QPointF placed() const;
    // Moves the shell to placed().
    void place();
    QToolButton* closeMark() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QSizeF layerSize() const;

    QPointer<BubbleSlots> m_slots;
    double m_radius;
    std::function<void()> m_onTap;
    std::function<void()> m_onClose;
    QToolButton* m_close;
    std::optional<QPointF> m_press;
    QPointF m_last;
    bool m_dragging = false;
};

}  // namespace zk
