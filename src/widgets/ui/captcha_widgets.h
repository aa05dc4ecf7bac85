// The two picture captchas of the step-up dialog's captcha step.
//
// ChooseWidget: the challenge picture on which the user taps points (numbered
// marks, taken back by tapping near them), and under it the prompt picture
// beside a confirm button. Object names: "choose_widget", "choose_image",
// "choose_prompt", "choose_confirm".
//
// SlideWidget: a background picture and a piece that moves sideways with a
// handle on a track below; releasing the handle answers. Object names:
// "slide_widget", "slide_bg", "slide_block", "slide_track", "slide_handle",
// "slide_handle_hit".
//
// Each owns its controller for its lifetime and reads the pictures from the
// step (CaptchaStep) whenever they change; at most 300 points wide.
#pragma once

#include "widgets/captcha_controllers.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;

namespace zk {

class ChooseWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;
    static constexpr int kPromptHeight = 36;
    static constexpr int kConfirmWidth = 80;

    explicit ChooseWidget(CaptchaStep& captcha, QWidget* parent = nullptr);
    ~ChooseWidget() override;

    ChooseController& controller() const { return *m_controller; }
    // The display width W: the available width below 300, else 300.
    int displayWidth() const { return m_width; }
    // The size taps are measured against: the picture's shown size, W by W before it is decoded.
    QSizeF tapSize() const;
    const QImage& picture() const { return m_picture; }
    QSize sizeHint() const override { return {kMaxWidth, static_cast<int>(tapSize().height()) + kPromptHeight}; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class TapArea;
    void decode(const QList<QByteArray>& images);
    void relayout();

    ChooseController* m_controller = nullptr;
    QImage m_picture;
    QImage m_prompt;
    int m_width = kMaxWidth;
    TapArea* m_area = nullptr;
    QWidget* m_promptRow = nullptr;
    QLabel* m_promptPicture = nullptr;
    QToolButton* m_confirm = nullptr;
};

class SlideWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;
    static constexpr int kTrackHeight = 48;
    static constexpr int kBarHeight = 25;

    explicit SlideWidget(CaptchaStep& captcha, QWidget* parent = nullptr);
    ~SlideWidget() override;

    SlideController& controller() const { return *m_controller; }
    int displayWidth() const { return m_width; }
    QSize sizeHint() const override { return {kMaxWidth, minimumHeight()}; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Track;
    class Grab;
    void decode(const QList<QByteArray>& images);
    void relayout();
    void place();

    SlideController* m_controller = nullptr;
    QImage m_background;
    QImage m_block;
    int m_width = kMaxWidth;
    QWidget* m_pictureBox = nullptr;
    QLabel* m_bg = nullptr;
    QLabel* m_piece = nullptr;
    Track* m_track = nullptr;
    QWidget* m_handle = nullptr;
    Grab* m_grab = nullptr;
};

}  // namespace zk
