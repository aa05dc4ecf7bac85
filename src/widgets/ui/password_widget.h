// The app's password field over a PasswordController: hidden text with a
// show/hide button, the password rules as validator (and the confirmation
// check), at most 32 characters. A page's own error shows under the field, or
// instead of it the page's lock notice (lockedWait).
//
// Object names: "password_widget", the input fieldKey (default
// "password_input"), "password_toggle", the lock notice as given.
#pragma once

#include "widgets/password_controller.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace zk {

class AppTextField;

struct PasswordWidgetArgs {
    std::optional<int> width = 300;  // none: the available width
    QString label;
    QString errorText;
    QWidget* lockedWait = nullptr;  // shown instead of errorText; the widget takes it
    bool enabled = true;
    bool selfValidate = true;
    bool autofocus = false;
    // Replaces the default submit (focus the next field).
    std::function<void(const QString&)> onSubmitted;
    QString fieldKey;
};

class PasswordWidget : public QWidget {
    Q_OBJECT
public:
    // controller: must outlive the widget.
    PasswordWidget(PasswordController& controller, PasswordWidgetArgs args = {}, QWidget* parent = nullptr);

    AppTextField* field() const { return m_field; }
    QToolButton* toggle() const { return m_toggle; }

private:
    void showObscured(bool obscured);

    PasswordController& m_controller;
    PasswordWidgetArgs m_args;
    AppTextField* m_field = nullptr;
    QToolButton* m_toggle = nullptr;
};

}  // namespace zk
