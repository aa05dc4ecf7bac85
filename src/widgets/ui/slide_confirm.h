// Confirms a consequential action by dragging a knob across a track (or by
// Enter or Space while focused); a plain click never fires it. Released at
// 90 % of the travel or more it fires once and re-arms 350 ms later; short of
// that the knob slides back. A resting knob nudges right and back as a hint
// when first shown and when its label changes.
//
// Object name: the caller's key, "slide_confirm" by default.
#pragma once

#include "core/clock.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace zk {

class KitAnimation;
class OneShotTimer;

struct SlideConfirmArgs {
    QString label;
    std::function<void()> onConfirm;  // none: disabled
    int height = 45;
    QString key = QStringLiteral("slide_confirm");
    TimeSource time;
};

// A button to accessibility, named by its label and enabled with an action.
class SlideConfirm : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;
    static constexpr double kFireAt = 0.9;
    static constexpr qint64 kRearmMs = 350;
    static constexpr qint64 kSlideMs = 220;
    static constexpr qint64 kFireMs = 140;
    static constexpr qint64 kHintMs = 1200;
    static constexpr int kHintPasses = 3;
    static constexpr double kLabelPoints = 14;
    // A long label is drawn smaller to fit whole, down to this share of its size, before it is elided.
    static constexpr double kLabelFloor = 0.75;

    explicit SlideConfirm(SlideConfirmArgs args, QWidget* parent = nullptr);
    ~SlideConfirm() override;

    // A new label forgets a pending firing, puts the knob back and hints again.
    void setLabel(const QString& label);
    void setOnConfirm(std::function<void()> onConfirm);

    QString label() const { return m_label; }
    bool isArmed() const { return !m_fired; }
    bool hasAction() const { return static_cast<bool>(m_onConfirm); }
    // Knob position, 0 at rest to 1 at the end.
    double progress() const;
    // The hint's sideways shift of the resting knob, 0 to 4.
    double hintNudge() const;
    // Knob travel in pixels at the present width (at least 1).
    double travel() const;
    QRectF trackRect() const;
    QRectF knobRect() const;
    // Where the label stands: right of the resting knob, clear of the far end.
    QRectF labelRect() const;
    // The label's font and text as the track shows them at the present width.
    QFont labelFont() const;
    QString shownLabel() const;

    // The reject button beside the control stretched to the same width (at
    // most 300, centred); the returned holder owns it.
    static QWidget* sameWidth(QWidget* button, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fire();
    void playHint(int passesLeft);
    void updateEnabledLook();

    TimeSource m_time;
    QString m_label;
    std::function<void()> m_onConfirm;
    int m_height;
    std::unique_ptr<KitAnimation> m_anim;
    std::unique_ptr<KitAnimation> m_hint;
    std::unique_ptr<OneShotTimer> m_rearm;
    bool m_fired = false;
    bool m_hintedOnce = false;
    bool m_dragging = false;
    double m_dragStartX = 0;
    double m_dragStartProgress = 0;
};

}  // namespace zk
