// The frames the balance pages share: the bar with the controller's title and
// a back that leaves through the controller, over a frameless scroll, all
// under the scope that attaches the view to its controller.
#pragma once

#include "core/rx.h"

#include <QString>
#include <qcorotask.h>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

// A form page (the add pages): a FormScope, so the controller's checks reach
// the fields. Answers the body layout the form is built in.
QVBoxLayout* balanceFormFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                              std::function<void()> back);

// A list page pulled to refresh: a ViewScope, the scroll bar always shown.
// Answers the scroll area the page fills.
QScrollArea* balanceListFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                              std::function<void()> back, std::function<QCoro::Task<>()> refresh,
                              const QString& scrollName);

}  // namespace zk
