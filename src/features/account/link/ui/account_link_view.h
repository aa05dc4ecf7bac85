// The account link page: the identity rows (badge, name, status, link or
// unlink) and the wallet logins (source icon, name, address, unlink), with the
// add button. A row too narrow for its text beside the action puts the action
// under the text.
//
// Object names: "account_link_view", "account_link_loading", rows "link-<provider>",
// their names "link-name-<provider>", buttons "unlink-<provider>" / "link-btn-<provider>";
// wallet rows "wallet-login-<address>", names "wallet-login-name-<address>",
// buttons "wallet-login-unlink-<address>", the add button "wallet-login-add", the limit
// note "wallet-login-limit".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AccountLinkController;

class AccountLinkView : public QWidget {
    Q_OBJECT
public:
    explicit AccountLinkView(AccountLinkController& controller, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    bool narrowNow() const;

    AccountLinkController& m_controller;
    QVBoxLayout* m_box = nullptr;
    bool m_narrow = false;
};

}  // namespace zk
