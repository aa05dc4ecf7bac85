// The loading and failed states a user-content page keeps in its stack: the
// turning logo over "loading", and "msg_load_failed" with a retry. Named
// prefix + "_loading" and prefix + "_failed".
#pragma once

#include "core/clock.h"

#include <QString>

#include <functional>

class QStackedWidget;
class QWidget;

namespace zk {

struct UgcLoadStates {
    QWidget* loading = nullptr;
    QWidget* failed = nullptr;
};

UgcLoadStates ugcLoadStates(QStackedWidget* stack, const TimeSource& time, std::function<void()> retry,
                            const QString& prefix);

}  // namespace zk
