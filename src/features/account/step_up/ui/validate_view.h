// The step-up dialog's content: the steps as tabs, the shown step's input, the
// progress count, the lock notice and one action. It only reads the
// controller's state and calls its intents; the dialog service owns both.
#pragma once

#include "features/account/step_up/validate_inputs.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class FormScope;
class OverlayHost;

class ValidateView : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;
    // Draws a step's content over the controller (which outlives it).
    using StepView = std::function<QWidget*(ValidateController& controller, QWidget* parent)>;

    // onClose: the close button (a user close). walletStep: the wallet step's
    // content (none: the step says no source can sign here).
    ValidateView(ValidateController& controller, ValidateInputs& inputs, OverlayHost* host,
                 std::function<void()> onClose, StepView walletStep = {}, QWidget* parent = nullptr);
    ~ValidateView() override;

    ValidateController& controller() const { return m_controller; }
    // The progress text shown now ("" while fewer than two steps).
    QString progressText() const;
    // Rebuilds what changed at once instead of on the next turn (tests).
    void flush();
    // Whether the controller it shows is still there.
    bool live() const { return !m_live.isNull(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum Part { structure = 1, step = 2, action = 4 };
    void schedule(int parts);
    void rebuild();
    // The scroll area as tall as its content, up to what the window leaves.
    void fitHeight();
    void rebuildStructure();
    void rebuildStep();
    void rebuildAction();
    void showPosting(bool out);
    QWidget* stepView(const QString& name);
    QWidget* captchaView();
    QWidget* deviceView();
    QWidget* framed(QWidget* content);
    QString stepTitle(const QString& name) const;

    ValidateController& m_controller;
    // The dialog drops the controller when it closes, and the overlay deletes
    // this view only later: nothing is rebuilt from a controller that is gone.
    QPointer<ValidateController> m_live;
    ValidateInputs& m_inputs;
    QPointer<OverlayHost> m_host;
    std::function<void()> m_onClose;
    StepView m_walletStep;
    Rx<bool> m_sendShown{true};  // the code steps always offer sending
    bool m_shownOnce = false;
    bool m_deviceLabelAsked = false;
    int m_pending = 0;
    bool m_queued = false;

    QWidget* m_busy = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_progressTotal = nullptr;
    QLabel* m_progressDone = nullptr;
    QLabel* m_progressEnd = nullptr;
    QWidget* m_close = nullptr;
    QWidget* m_progress = nullptr;
    QVBoxLayout* m_tabsBox = nullptr;
    QPointer<AppTabStrip> m_tabs;
    QVBoxLayout* m_stepBox = nullptr;
    QPointer<QWidget> m_stepWidget;
    QVBoxLayout* m_actionBox = nullptr;
    QPointer<QWidget> m_actionWidget;
    QPointer<QWidget> m_waiting;  // the "waiting for the answer" row of the action area
    QPointer<QWidget> m_action;   // its button or slide
    bool m_actionEnabled = false;  // the action's state apart from an answer out
};

}  // namespace zk
