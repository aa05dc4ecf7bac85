// The check rows the staff sheet and the role editor list roles and
// permissions with: a checkbox named key, and a faint line under its title.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zk {

// A round tile of size points with the first letter of name on a colour chosen from it.
QWidget* shopStaffLetter(const QString& name, int size);

QWidget* shopStaffCheckRow(const QString& key, const QString& title, const QString& subtitle, bool checked,
                           bool enabled, std::function<void(bool)> onToggle);

}  // namespace zk
