// The account-name field over a UserNameController: a user name, an e-mail
// address or a phone number with its dialing code. The prefix follows the
// detected (or fixed) kind; for phones it is the dialing-code button that opens
// the country picker.
//
// Object names: "user_name_widget", the input fieldKey (default
// "user_name_input"), the dialing-code button fieldKey + "_tel" (default
// "user_name_tel"), the kind icon "user_name_kind".
#pragma once

#include "widgets/user_name_controller.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace zk {

class AppTextField;

struct UserNameWidgetArgs {
    FocusNode* nextFocusNode = nullptr;  // handed to the controller
    std::optional<int> width = 300;      // none: the available width
    QMargins padding{0, 10, 0, 10};
    bool selfValidate = true;
    QString errorText;  // shown when the field does not validate itself
    QString errorKey;
    QString fieldKey;
    bool enabled = true;
    int maxLength = 256;
    std::function<void(const QString&)> onChanged;
    bool autofocus = false;
};

class UserNameWidget : public QWidget {
    Q_OBJECT
public:
    // controller: must outlive the widget.
    UserNameWidget(UserNameController& controller, UserNameWidgetArgs args = {}, QWidget* parent = nullptr);

    AppTextField* field() const { return m_field; }
    UserNameController& controller() const { return m_controller; }
    // The kind the prefix shows: the fixed one, else the detected one.
    UserNameType shownKind() const;

private:
    void refreshPrefix();

    UserNameController& m_controller;
    UserNameWidgetArgs m_args;
    AppTextField* m_field = nullptr;
    QToolButton* m_tel = nullptr;
    QLabel* m_kind = nullptr;
};

}  // namespace zk
