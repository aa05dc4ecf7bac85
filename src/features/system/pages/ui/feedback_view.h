// The feedback page over a FeedbackController.
//
// Object names: "feedback_view", "feedback_kind" (the kind field),
// "feedback_content", "feedback_images" (the row), each thumbnail
// "feedback_thumb", "feedback_add", "feedback_contact", "feedback_submit".
#pragma once

#include <QWidget>

class QPushButton;

namespace zk {

class FeedbackController;
class WrapLayout;

class FeedbackView : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackView(FeedbackController& controller, QWidget* parent = nullptr);

private:
    void rebuildImages();
    void syncButton();
    // While the form holds something, a system back asks first.
    void armGuard();

    FeedbackController& m_controller;
    QWidget* m_images = nullptr;
    WrapLayout* m_wrap = nullptr;
    QPushButton* m_submit = nullptr;
    bool m_guardArmed = false;
};

}  // namespace zk
