// A frame that reports taps and long presses: a left click, Return, Enter or
// Space taps; holding the pointer for kLongPressMs, a secondary click or the
// menu key is a long press, and a long press does not also tap. Hover and
// keyboard focus are kept for the subclass to draw.
#pragma once

#include <QFrame>
#include <QTimer>

#include <functional>

namespace zk {

class TapTarget : public QFrame {
    Q_OBJECT
public:
    explicit TapTarget(QWidget* parent = nullptr);
    void setOnTap(std::function<void()> fn) { m_onTap = std::move(fn); }
    void setOnLongPress(std::function<void()> fn) { m_onLongPress = std::move(fn); }
    bool hasTap() const { return static_cast<bool>(m_onTap); }
    bool hasLongPress() const { return static_cast<bool>(m_onLongPress); }
    // The pointer's hold time for a long press.
    static constexpr int kLongPressMs = 500;
    void tap();
    void longPress();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool hovered() const { return m_hovered; }
    // Focus that came from the keyboard, which is the only focus drawn.
    bool keyboardFocus() const { return m_keyboardFocus && hasFocus(); }

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    QTimer m_hold;
    bool m_held = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

}  // namespace zk
