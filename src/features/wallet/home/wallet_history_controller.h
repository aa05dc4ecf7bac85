// The history page ("/main/wallet_history"): the transfers of the account's
// own-key wallet, or of an external address bound to it (mainnet only), on one
// network, newest first with pending ones on top, in pages behind the
// server's cursor. Runs of empty pages are followed up to five, then paging
// waits for the user; a cursor the server no longer accepts
// ("verify.invalid_params") starts the list again once per run.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_tx_url.h"

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ExtWalletService;
class PageChrome;
class ShellSlot;
class WalletRepository;
class WalletStores;

enum class WalletHistoryPhase { loading, error, ready };

// year-month-day hour:minute of a Unix time in seconds, in the local time zone.
QString walletTimeText(qint64 seconds);
bool walletSelfTransfer(const WalletTransfer& t);
QString walletTransferKey(const WalletTransfer& t);

struct WalletHistoryDeps {
    const WalletStores* stores = nullptr;  // required
    WalletRepository* repo = nullptr;      // required
    std::function<QString()> accountSn;    // required
    std::function<void(QString url)> openUrl;
    const ShellSlot* shell = nullptr;
    ExtWalletService* ext = nullptr;  // none: an external account ends in "wallet_ext_gone"
    // Asks the server for receipts of the account's external payments no send page
    // follows; none: nothing swept.
    std::function<QCoro::Task<int>(QString sn)> extSweep;
};

class WalletHistoryController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kEmptyPagesMax = 5;

    // account: whose history; its network is the one listed first.
    WalletHistoryController(WalletHistoryDeps deps, WalletAccountArg account, QObject* parent = nullptr);
    ~WalletHistoryController() override;

    void onInit() override;
    void onClose() override;

    const Rx<WalletHistoryPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const Rx<QString>& selectedKey() const { return m_selectedKey; }
    const Rx<QList<WalletTransfer>>& items() const { return m_items; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& reachedEnd() const { return m_reachedEnd; }
    const Rx<bool>& paused() const { return m_paused; }
    const Rx<QString>& pageError() const { return m_pageError; }
    WalletNet net() const { return m_net; }
    const WalletAccountArg& account() const { return m_account; }
    // The networks that keep a history: the configured ones, or those the external address can use.
    QList<WalletNetwork> networks() const;
    std::optional<WalletNetwork> network() const;
    std::optional<QString> txUrl(const WalletTransfer& t) const;

    QCoro::Task<> load(std::optional<QString> initial = std::nullopt);
    QCoro::Task<> reload();
    QCoro::Task<> loadMore(bool manual = false);
    void retry() { launch(load()); }
    void refresh() { launch(reload()); }
    void more(bool manual) { launch(loadMore(manual)); }
    void select(const QString& key);
    void open(const WalletTransfer& t);

protected:
    void retranslate() override;

private:
    WalletHistoryDeps m_deps;
    WalletAccountArg m_account;
    QList<WalletNetwork> m_extNetworks;
    WalletNet m_net = WalletNet::mainnet;
    Rx<WalletHistoryPhase> m_phase{WalletHistoryPhase::loading};
    Rx<QString> m_error;
    Rx<std::optional<WalletConfig>> m_config;
    Rx<QString> m_selectedKey;
    Rx<QList<WalletTransfer>> m_items;
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_reachedEnd{false};
    Rx<bool> m_paused{false};
    Rx<QString> m_pageError;
    QString m_cursor;
    LoadGeneration m_gen;
    bool m_closed = false;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
