/*
 * Fills the balance pages' points with closures over the wallet's stores, repository and signer,
 * and puts the coin icon maker into the registry. The needed parts are checked first; after that
 * each closure does its work when a page calls it: the fiat and the address check look up the
 * given account, and the receive pane is built anew. The closures keep plain pointers, so the
 * wallet's parts must outlive the points.
 */
#include "app/startup/ui/register_balance_wallet_ui.h"

#include "app/startup/startup_part.h"

#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/wallet/home/ui/wallet_receive_view.h"
#include "features/wallet/home/wallet_receive_controller.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace zk {

namespace register_balance_wallet_ui_detail {

// A controller of the pane's own, without a shell: the balance page keeps its title.
QWidget* receivePane(const WalletReceiveDeps& deps, const QString& account) {
    WalletAccountArg arg;
    arg.key = account;
    // Made without a parent: the connection to the pane's destruction below is what closes and
    // frees it.
    auto* controller = new WalletReceiveController(deps, std::move(arg));
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("balance_receive_wallet_pane"));
    auto* box = new QVBoxLayout(pane);
    box->setContentsMargins(0, 0, 0, 0);
    controller->onInit();
    box->addWidget(new WalletReceiveView(*controller, pane));
    // The controller outlives its view by one turn: closed first, freed later.
    QObject::connect(pane, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return pane;
}

// Any non-empty registered address on the net the account views its wallet
// in; a failed look-up counts as one, so the choice stays offered.
QCoro::Task<bool> registeredAny(WalletRepository* repo, const WalletStores* stores, QString sn) {
    try {
        auto listing = repo->list(stores->viewNetOf(sn));
        const Reply<QList<WalletAddressInfo>> list = co_await listing;
        // A failed reply and a good one without a value both answer true; a good but empty list
        // goes on to the false below.
        if (!list.result.isSuccess() || !list.value) co_return true;
        for (const WalletAddressInfo& info : *list.value)
            if (!info.address.isEmpty()) co_return true;
        co_return false;
    } catch (...) {
        // A thrown error becomes the same true as a failed reply instead of reaching the page.
        co_return true;
    }
}

}  // namespace register_balance_wallet_ui_detail

void fillBalanceWalletPoints(Registry& reg, const WalletUiParts& parts, BalancePoints& points) {
    namespace d = register_balance_wallet_ui_detail;
    auto* channel = &needPart(parts.vault.signer, "vault.signer");
    auto* stores = &needPart(parts.wallet.stores, "wallet.stores");
    auto* repo = &needPart(parts.wallet.repository, "wallet.repository");
    // An empty sn answers an empty fiat without asking the stores; any other sn reads the setting
    // at each call, so a later change is seen.
    points.walletFiat = [stores](QString sn) { return sn.isEmpty() ? QString() : stores->of(sn).fiat(); };
    points.receiveRegisteredAny = [repo, stores](QString sn) { return d::registeredAny(repo, stores, std::move(sn)); };
    WalletReceiveDeps receive;
    receive.channel = channel;
    receive.stores = stores;
    receive.repo = repo;
    receive.accountSn = parts.accountSn;
    receive.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    receive.copy = [](QString text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // False tells the page that nothing was copied.
        if (!clipboard) return false;
        clipboard->setText(text);
        return true;
    };
    receive.ext = parts.ext.service;
    // The deps are captured by value, because the local they were gathered in ends with this
    // method.
    points.receiveCryptoPane = [receive](QString account) { return d::receivePane(receive, account); };
    auto coins = std::make_unique<PayCoinIcons>();
    coins->make = [](const PayMethodKind& kind, int size, QWidget* parent) -> QWidget* {
        auto* icon = new CryptoIcon(kind.symbol, size, kind.network, kind.generic, {}, parent);
        icon->setFixedSize(size, size);
        return icon;
    };
    reg.put(std::move(coins), {}, true);
}

}  // namespace zk
