// The sign-request pages: create (asset, recipient, amount, memo, the locked
// form after an uncertain outcome), wait (the request's status and what can be
// done next), the request list with its cards, and the detail sheet of one
// request with its sign, continue, reject and cancel actions. The wait and
// list pages sit in a visibility gate: hidden behind another page they stop
// polling, and shown again they look at once.
#pragma once

#include <QString>
#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletRelayCreateController;
class WalletRelayListController;
class WalletRelayWaitController;
struct WalletRelayRequest;

class WalletRelayCreateView : public QWidget {
    Q_OBJECT
public:
    explicit WalletRelayCreateView(WalletRelayCreateController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* form();
    WalletRelayCreateController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

class WalletRelayWaitView : public QWidget {
    Q_OBJECT
public:
    explicit WalletRelayWaitView(WalletRelayWaitController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    WalletRelayWaitController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

class WalletRelayListView : public QWidget {
    Q_OBJECT
public:
    explicit WalletRelayListView(WalletRelayListController& controller, QWidget* parent = nullptr);
    // The detail sheet of one request, on the window's overlay.
    void openDetail(const QString& reqid);

private:
    void rebuild();
    void autoOpen();
    void tapped(const WalletRelayRequest& request);
    WalletRelayListController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

class WalletSendController;
// The send page's part for a sign request: where it comes from, the reject action and its error.
QWidget* walletSendRelayActions(WalletSendController& controller);

// The rows describing one request ("wallet_relay_amount_" and the id, ...).
QWidget* walletRelaySummary(const WalletRelayListController& controller, const WalletRelayRequest& request,
                            bool selectable = true);

}  // namespace zk
