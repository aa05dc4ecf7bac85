// The app bar of a sysadmin operations page: its title and the back button,
// which goes back one page, or home when nothing lies below.
#pragma once

#include <QString>

class QWidget;

namespace zk {

QWidget* sysOpsPageBar(const QString& title, QWidget* parent);

}  // namespace zk
