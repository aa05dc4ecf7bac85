// The minimised web page's bubble over every page: a 108 × 148 BubbleShell at
// the bubbles' shared position with the last screenshot (a globe while there
// is none) and the page's host on a strip below. A tap brings the page back,
// the close mark closes the host. The layer fills the page area, takes pointer
// events only on the bubble and hides itself while a video plays full screen.
//
// Object names: "web_bubble_layer", "web_bubble", "web_bubble_close", "web_bubble_host".
// Without its host (gone before the window) the layer shows nothing.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace zk {

class BubbleShell;
class BubbleSlots;
class WebHostRouter;
class WebHostService;

class WebBubbleLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 108;
    static constexpr int kHeight = 148;

    // slots: the bubbles' shared position.
    WebBubbleLayer(WebHostRouter* router, BubbleSlots& slots, QWidget* parent = nullptr);
    BubbleShell* bubble() const { return m_bubble; }
    // The bubble's top-left corner in this layer.
    QPointF placed() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Whoever shows the layer (the window adding it) does not decide whether a
    // bubble is due: the layer checks again on the next turn.
    void showEvent(QShowEvent* e) override;

private:
    bool due() const;
    void sync();

    QPointer<WebHostService> m_host;
    BubbleShell* m_bubble;
    QLabel* m_picture;
    QLabel* m_hostLabel;
};

}  // namespace zk
