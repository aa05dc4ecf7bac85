// The small pieces the price rule pages are made of: texts in a theme role,
// the delete button, action rows and switch rows.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QToolButton;
class QWidget;

namespace zk {

// role: a theme text role ("muted", "danger" or empty).
QLabel* shopRuleLine(const QString& text, const char* role, int lines, double points = 12);
// The close button with the tooltip of tooltipKey.
QToolButton* shopRuleDelete(const QString& key, const QString& tooltipKey, std::function<void()> onClick);
QWidget* shopRuleAction(const QString& key, const QString& label, AppIcon icon, bool primary, std::function<void()> onTap);
// A title with an optional muted subtitle and a switch named key.
QWidget* shopRuleSwitch(const QString& key, const QString& title, const QString& subtitle, bool on, bool enabled,
                        std::function<void(bool)> onToggle);

}  // namespace zk
