// The compact save button of the staff editors' app bars: a filled button of
// at most 72 wide whose label shrinks to fit, disabled while it has no action.
#pragma once

#include <QPushButton>

#include <functional>

namespace zk {

class SaveAction : public QPushButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    static constexpr int kMaxWidth = 72;

    // label: a translated text; empty shows "save".
    explicit SaveAction(Action action = {}, const QString& label = {}, QWidget* parent = nullptr);

    // None disables the button; holders call it again on every re-evaluation.
    void setAction(Action action);
    bool hasAction() const { return static_cast<bool>(m_action); }
    void setLabel(const QString& label);

    // The share of the natural text size the label is drawn at (1 when it fits).
    double labelScale() const { return m_scale; }

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refit();
    Action m_action;
    double m_scale = 1.0;
    double m_basePoints = 0;
    bool m_fitting = false;
};

}  // namespace zk
