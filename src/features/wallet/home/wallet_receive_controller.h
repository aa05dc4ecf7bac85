// The receive page ("/main/wallet_receive"): the address of the account's
// own-key wallet, or of an external address bound to the account, for one
// network, as QR code and text, with the networks to choose from and the
// warnings against receiving on the wrong network or at an address the server
// does not know. On a device without keys the registered address is shown
// instead. External addresses live on the mainnet only.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_records.h"

#include <QMap>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PageChrome;
class ExtWalletService;
class ShellSlot;
class IWalletSigner;
class WalletRepository;
class WalletStores;

enum class WalletReceivePhase { loading, error, ready };
enum class WalletReceiveSource { local, registered, none, external };

struct WalletReceiveDeps {
    IWalletSigner* channel = nullptr;      // required
    const WalletStores* stores = nullptr;  // required
    WalletRepository* repo = nullptr;      // required
    std::function<QString()> accountSn;    // required; "" when signed out
    std::function<void(QString text, MessageType type)> say;
    std::function<bool(QString text)> copy;  // false when the clipboard refused
    const ShellSlot* shell = nullptr;
    ExtWalletService* ext = nullptr;  // none: an external account ends in "wallet_ext_gone"
};

class WalletReceiveController : public BaseController {
    Q_OBJECT
public:
    // account: the wallet shown; its network is the one to show first (none: the first one).
    WalletReceiveController(WalletReceiveDeps deps, WalletAccountArg account, QObject* parent = nullptr);
    ~WalletReceiveController() override;

    void onInit() override;
    void onClose() override;

    const Rx<WalletReceivePhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const Rx<QString>& selectedKey() const { return m_selectedKey; }
    const Rx<bool>& canSign() const { return m_canSign; }
    const Rx<bool>& hasWallet() const { return m_hasWallet; }
    const Rx<QMap<QString, QString>>& addresses() const { return m_addresses; }
    const Rx<QMap<QString, QString>>& registered() const { return m_registered; }
    const Rx<bool>& needsRepair() const { return m_needsRepair; }
    const Rx<QString>& addressError() const { return m_addressError; }
    const Rx<QList<WalletNetwork>>& extNetworks() const { return m_extNetworks; }
    const WalletAccountArg& account() const { return m_account; }

    WalletNet net() const { return m_net; }
    QList<WalletNetwork> networks() const;
    std::optional<WalletNetwork> network() const;
    WalletReceiveSource source() const;
    QString address() const;
    bool unregistered() const;
    QStringList symbols() const;
    QString onlyText() const;

    void reload() { launch(load()); }
    QCoro::Task<> load();
    void select(const QString& key);
    void copy();

protected:
    void retranslate() override;

private:
    void fail(const QString& text);
    QCoro::Task<> loadExternal(quint64 gen);
    void pick(const QList<WalletNetwork>& candidates, const WalletConfig& config);
    bool stale(quint64 gen) const { return m_closed || !m_gen.isCurrent(gen); }

    WalletReceiveDeps m_deps;
    WalletAccountArg m_account;
    WalletNet m_net = WalletNet::mainnet;
    Rx<WalletReceivePhase> m_phase{WalletReceivePhase::loading};
    Rx<QString> m_error;
    Rx<std::optional<WalletConfig>> m_config;
    Rx<QString> m_selectedKey;
    Rx<bool> m_canSign{false};
    Rx<bool> m_hasWallet{false};
    Rx<QMap<QString, QString>> m_addresses;
    Rx<QMap<QString, QString>> m_registered;
    Rx<bool> m_needsRepair{false};
    Rx<QString> m_addressError;
    Rx<QList<WalletNetwork>> m_extNetworks;
    bool m_closed = false;
    LoadGeneration m_gen;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
