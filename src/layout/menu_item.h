// One entry of a shell's overflow menu: a label and what choosing it does.
#pragma once

#include <QString>

#include <functional>

namespace zk {

struct MenuItem {
    QString label;
    std::function<void()> action;
};

}  // namespace zk
