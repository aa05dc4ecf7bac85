// The software-wallet notice. Object names: "wallet_soft_intro_view",
// "wallet_soft_ack", "wallet_soft_import_hint", "wallet_soft_import",
// "wallet_soft_create".
#pragma once

#include "features/wallet/setup/wallet_soft_intro_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletSoftIntroView : public QWidget {
    Q_OBJECT
public:
    explicit WalletSoftIntroView(WalletSoftIntroController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    WalletSoftIntroController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

}  // namespace zk
