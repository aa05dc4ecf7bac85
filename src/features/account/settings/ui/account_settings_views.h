// The account settings pages. Each view paints its controller's state and
// sends its intents; the sheets and dialogs are the controllers' ports.
//
// Object names: hub "settings_view", "antiphish_remind" (the reminder, its
// button "antiphish_remind_action"), rows "settings_row_<label key>" (the
// address book "settings_address", the entity row "settings_entity"),
// "settings_logout", "settings_delete_account"; bind pages "bind_view",
// "bind_loading", "bind_state" ("bound"/"unbound" in its property "state"),
// "bind_confirm"; "login_password_view", "trading_password_view" with
// "password_confirm"; "username_view", "username_loading", "username_confirm";
// "profile_view", "profile_confirm"; "antiphish_view", "antiphish_confirm".
// The settings page body's own names are the kit's (SettingsPageWidget).
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AntiPhishController;
class BindBaseController;
class LoginPasswordController;
class ProfileController;
class SettingsController;
class TradingPasswordController;
class UsernameController;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    SettingsController& m_controller;
    QVBoxLayout* m_column = nullptr;
};

class BindPageView : public QWidget {
    Q_OBJECT
public:
    explicit BindPageView(BindBaseController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    BindBaseController& m_controller;
    QVBoxLayout* m_box = nullptr;
};

class LoginPasswordView : public QWidget {
    Q_OBJECT
public:
    explicit LoginPasswordView(LoginPasswordController& controller, QWidget* parent = nullptr);
};

class TradingPasswordView : public QWidget {
    Q_OBJECT
public:
    explicit TradingPasswordView(TradingPasswordController& controller, QWidget* parent = nullptr);
};

class UsernameView : public QWidget {
    Q_OBJECT
public:
    explicit UsernameView(UsernameController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void showRemaining();

    UsernameController& m_controller;
    QVBoxLayout* m_box = nullptr;
};

class ProfileView : public QWidget {
    Q_OBJECT
public:
    explicit ProfileView(ProfileController& controller, QWidget* parent = nullptr);
};

class AntiPhishView : public QWidget {
    Q_OBJECT
public:
    explicit AntiPhishView(AntiPhishController& controller, QWidget* parent = nullptr);
};

}  // namespace zk
