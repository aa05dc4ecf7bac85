// The small pieces the slot pages and the slot rule editor are built from:
// a text in a theme role, a switch row and an action row.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace zk {

// role: a theme text role ("faint", "danger" or empty); lines: at most that many.
QLabel* shopSlotLine(const QString& text, const char* role, int lines, double points = 12, bool semibold = false);
// A title of up to titleLines lines, an optional faint subtitle, and the switch named key.
QWidget* shopSlotSwitchRow(const QString& key, const QString& title, bool on, bool enabled,
                           std::function<void(bool)> onToggle, int titleLines = 1, const QString& subtitle = {});
// Inactive without onTap.
QWidget* shopSlotAction(const QString& key, const QString& label, AppIcon icon, bool primary,
                        std::function<void()> onTap);

}  // namespace zk
