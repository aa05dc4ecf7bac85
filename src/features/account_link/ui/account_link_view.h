// The account link page: the identity rows (badge, name, status, link or
// unlink) and the wallet logins (name, address, unlink).
//
// Object names: "account_link_view", "account_link_loading", rows "link-<provider>",
// their names "link-name-<provider>", buttons "unlink-<provider>" / "link-btn-<provider>";
// wallet rows "wallet-login-<address>", names "wallet-login-name-<address>",
// buttons "wallet-login-unlink-<address>", the limit note "wallet-login-limit".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AccountLinkController;

class AccountLinkView : public QWidget {
    Q_OBJECT
public:
    explicit AccountLinkView(AccountLinkController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    AccountLinkController& m_controller;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
