// The frame both add pages share: the bar with the controller's title and a
// back that leaves through the controller, a frameless scroll over the form
// body, all under one FormScope so the controller's checks reach the fields.
#pragma once

#include "core/rx.h"

#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

// Fills view with the frame and answers the body layout the form is built in.
QVBoxLayout* pmFormFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                         std::function<void()> back);

}  // namespace zk
