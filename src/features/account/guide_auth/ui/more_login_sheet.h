// The more sign-in options sheet: the title "login_more", the tabs of the
// wallets and the providers (only with "wallet_login" on), and the rows to
// pick. It answers a provider id, "walletlogin:local" or "walletlogin:external",
// or nothing when dismissed.
//
// Object names: "more_login_sheet", its title row "more_login_title" (the
// kit's sheet title) with the close button "more_login_close", provider rows "oauth-" + provider, their
// titles "oauth-title-" + provider, "wallet-login-local",
// "wallet-login-external", "login-crypto", "login-crypto-loading",
// "login-providers-loading", "login-more-soon".
#pragma once

#include "features/account/guide_auth/more_login_state.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class OverlayHost;

class MoreLoginSheet : public QWidget {
    Q_OBJECT
public:
    // onAnswer: the pick (the sheet does not close itself).
    MoreLoginSheet(MoreLoginPorts ports, std::function<void(const QString&)> onAnswer, QWidget* parent = nullptr);

    MoreLoginState& state() const { return *m_state; }
    // Whether rows must show the bare provider name for this width.
    static bool nameOnly(const QWidget* context, int maxWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTab(int tab);
    void fillProviders(const std::optional<QStringList>& providers);
    void fillCrypto(const std::optional<CryptoEntries>& crypto);
    void relabelRows();

    MoreLoginState* m_state;
    std::function<void(const QString&)> m_onAnswer;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_providersPage = nullptr;
    QWidget* m_cryptoPage = nullptr;
    QList<QPair<QString, class QLabel*>> m_titles;
};

// Shows the sheet on host and waits for its answer; none without a host.
QCoro::Task<std::optional<QString>> showMoreLoginSheet(MoreLoginPorts ports, OverlayHost* host);

}  // namespace zk
