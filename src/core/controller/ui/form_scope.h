// The widget that shows a controller's form: registers itself as the
// controller's form provider (so BaseController::validateForm checks it) and
// attaches the view like a ViewScope. Fields add their validators.
#pragma once

#include "core/controller/base_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace zk {

class ViewScope;

class FormScope : public QWidget {
    Q_OBJECT
public:
    FormScope(BaseController* controller, QWidget* content, QWidget* parent = nullptr);
    ~FormScope() override;

    // A field's check: shows or clears the field's error text and answers
    // whether the field passes. Runs while the field lives (context).
    void addValidator(QObject* context, std::function<bool()> validate);

    // Moves the form to another controller.
    void setController(BaseController* controller);
    BaseController* controller() const { return m_controller; }
    // The provider registered on the controller.
    FormProvider provider();

private:
    class State : public FormState {
    public:
        bool validate() override;
        std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> checks;
    };

    QPointer<BaseController> m_controller;
    ViewScope* m_view = nullptr;
    State m_state;
};

}  // namespace zk
