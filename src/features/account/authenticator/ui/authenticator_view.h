// The "/authenticator" page: one card per saved account with its live code and
// countdown, copy and remove, and the sheets that add accounts.
//
// Object names: "authenticator_view", "totp_empty", "totp_list", "totp_add";
// a card carries the account's id, with the code display ("app_code_display",
// its "app_code_label", "app_code_value", "app_code_seconds", "app_code_copy")
// and "totp_remove" inside. Add sheet:
// "totp_scan", "totp_input", "totp_paste_uri". Manual sheet: "totp_issuer",
// "totp_account_name", "totp_secret", "totp_manual_add". Link sheet:
// "totp_uri_input", "totp_uri_add". Download action: "totp_download".
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"
#include "features/account/authenticator/authenticator_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;

class AuthenticatorView : public QWidget {
    Q_OBJECT
public:
    // overlay: the window's, where the sheets open; none: they do not.
    AuthenticatorView(AuthenticatorController& controller, OverlayHost* overlay, QWidget* parent = nullptr);
    ~AuthenticatorView() override;

    // The controller the page was built for; null once it is gone.
    AuthenticatorController* controller() const { return m_controller; }

    // The sheets, on the window's overlay; null without one.
    QWidget* openAddSheet();
    QWidget* openManualSheet();
    QWidget* openUriSheet();

protected:
    // Covered by another page: the codes stop ticking until the page shows again.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The controller while it is open; null once it closed (the page left, and
    // a sheet it opened on the window's overlay may still be shown).
    AuthenticatorController* live() const;
    void rebuild();
    void followAdd(QWidget* sheet, QPushButton* submit, const QString& idleText);
    QWidget* buildCard(const AuthenticatorAccount& account);

    QPointer<AuthenticatorController> m_controller;
    QPointer<OverlayHost> m_overlay;
    Rx<QList<ActionItem>> m_actions;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listBox = nullptr;
    QWidget* m_empty = nullptr;
    RxNotifier m_tick;
};

}  // namespace zk
