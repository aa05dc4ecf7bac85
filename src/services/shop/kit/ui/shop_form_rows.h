// The small pieces the shop's merchant pages (the product editor's sections,
// the stock pages) are made of: texts in a role, rows
// with a leading icon and a delete button, action rows, check and switch rows,
// the form sheet's text field and confirm button.
#pragma once

#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"

#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace zk {

class AppFormSheet;
class AppTextField;
class TextController;

// role: a theme text role ("faint", "danger", "muted" or empty).
QLabel* shopFormLine(const QString& text, const char* role, int lines, double points = 12);
// A danger line under a section; hidden while text is empty.
QLabel* shopFormError(const QString& text, const QString& key = {});
// The close button with the tooltip "delete".
QToolButton* shopFormDelete(const QString& key, std::function<void()> onClick);
// icon, title (one line, 14 points), an optional faint subtitle and a trailing button.
QWidget* shopFormRow(const QString& key, AppIcon icon, const QString& title, const QString& subtitle,
                     QWidget* trailing, std::function<void()> onTap, int titleLines = 1);
QWidget* shopFormAction(const QString& key, const QString& label, AppIcon icon, bool primary,
                        std::function<void()> onTap);
QWidget* shopFormCheckRow(const QString& key, const QString& title, bool checked, std::function<void(bool)> onToggle);
QWidget* shopFormSwitchRow(const QString& key, const QString& title, bool on, std::function<void(bool)> onToggle,
                           int titleLines = 1);
// Deletes every widget the layout holds.
void shopFormClear(QLayout* layout);

AppTextField* shopFormText(const QString& key, const QString& label, AppIcon icon, TextController& text,
                           int maxLength = 0);
QPushButton* shopFormConfirm(const QString& key);
// What a money field lets through: digits, the point and the comma. The comma
// reaches ShopMoney::parse, which takes it as a thousands separator ("1,500.00")
// and refuses it as a decimal one ("2,75"), so it is never dropped into 275.
TextInputFormatter shopMoneyFormatter();
// The form sheet with its title, children and the confirm button as footer.
AppFormSheet* shopFormSheet(const QString& key, const QString& title, QList<QWidget*> children, QPushButton* ok,
                            const QString& subtitle = {});

}  // namespace zk
