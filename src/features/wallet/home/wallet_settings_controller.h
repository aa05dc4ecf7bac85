// The wallet settings page ("/main/wallet_settings"): the backup state, the
// wallet password, biometric unlock, the fiat currency, who may see each
// registered address (behind step-up) and the deletion of the wallet from this
// device, with its warnings, the way out of an unreadable vault store and the
// choice to unregister the addresses. Password keys are zero-filled on every
// path. Everything works on the net the wallet home last showed.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_net.h"
#include "platform/channels/app_lock_bio.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_homes.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;
class PageChrome;
class ShellSlot;
class WalletAutoLock;
class WalletPassword;
class WalletRepository;
class WalletStores;

enum class WalletSettingsPhase { loading, error, ready };

// One row of the visibility list: a top-level network, or a family when the configuration named none.
struct WalletVisibilityRow {
    QString key;     // the network key, or the family
    QString family;  // "evm", "tron", "btc" or "sol"
    std::optional<WalletNetwork> network;
};

struct WalletSettingsDeps {
    IWalletSigner* channel = nullptr;      // required
    WalletPassword* password = nullptr;    // required
    const WalletStores* stores = nullptr;  // required
    WalletRepository* repo = nullptr;      // required
    std::function<QString()> accountSn;    // required
    std::function<void(QString text, MessageType type)> say;
    // Who may see a registered address, behind step-up; none when the user gave up.
    std::function<QCoro::Task<std::optional<Result>>(QString family, int visibility, WalletNet net)> setVisibility;
    // The picker of who may see an address; none when dismissed.
    std::function<QCoro::Task<std::optional<int>>(QString family, int current)> askVisibility;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: every question is a no
    // The wallet password sheet: check answers the text to show, none to close it; true when closed after a pass.
    using Check = std::function<QCoro::Task<std::optional<QString>>(QString password)>;
    std::function<QCoro::Task<bool>(QString title, QString subtitle, QString action, bool danger, Check check)> ask;
    // The typed word of the last step before deleting an unreadable wallet.
    std::function<QCoro::Task<bool>(QString word)> typedConfirm;
    // The change-password sheet over submit (old, new: none on success, else the text to show) and the vault's status.
    using ChangeSubmit = std::function<QCoro::Task<std::optional<QString>>(QString oldPassword, QString newPassword)>;
    using StatusReader = std::function<QCoro::Task<WalletVaultState>()>;
    std::function<QCoro::Task<>(ChangeSubmit submit, StatusReader status)> changeSheet;
    // Why biometrics cannot be used for the app lock; none: other.
    std::function<QCoro::Task<AppLockBioStatus>()> bioStatus;
    std::function<void()> openBackup;
    std::function<void()> leave;
    WalletHomes* homes = nullptr;     // reloaded after a change; their configuration is read first
    AppLifecycle* lifecycle = nullptr;  // none: no locking while the page is left open
    const ShellSlot* shell = nullptr;
    TimeSource time;  // the configuration's wait and the idle lock
};

class WalletSettingsController : public BaseController {
    Q_OBJECT
public:
    WalletSettingsController(WalletSettingsDeps deps, QObject* parent = nullptr);
    ~WalletSettingsController() override;

    void onInit() override;
    void onClose() override;

    const Rx<WalletSettingsPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<bool>& canSign() const { return m_canSign; }
    const Rx<bool>& hasWallet() const { return m_hasWallet; }
    const Rx<bool>& soft() const { return m_soft; }
    const Rx<WalletVaultState>& vaultStatus() const { return m_vaultStatus; }
    const Rx<bool>& backedUp() const { return m_backedUp; }
    const Rx<bool>& bioAvailable() const { return m_bioAvailable; }
    const Rx<AppLockBioStatus>& bioStatus() const { return m_bioStatus; }
    const Rx<bool>& biometric() const { return m_biometric; }
    const Rx<bool>& bioChanged() const { return m_bioChanged; }
    const Rx<bool>& bioBusy() const { return m_bioBusy; }
    const Rx<QString>& fiat() const { return m_fiat; }
    const Rx<QStringList>& fiats() const { return m_fiats; }
    const Rx<QStringList>& families() const { return m_families; }
    const Rx<QList<WalletNetwork>>& networks() const { return m_networks; }
    const Rx<QMap<QString, QString>>& addresses() const { return m_addresses; }
    const Rx<QMap<QString, int>>& visibility() const { return m_visibility; }
    const Rx<QString>& listError() const { return m_listError; }
    const Rx<QString>& savingFamily() const { return m_savingFamily; }
    const Rx<bool>& deleting() const { return m_deleting; }
    bool keyItems() const { return m_canSign.get() && m_hasWallet.get(); }
    WalletNet net() const { return m_net; }
    WalletTier tier() const;

    QCoro::Task<> load();
    void reload() { launch(load()); }
    // Reads the registered addresses of the net; gen: the load it belongs to (0: the current one).
    QCoro::Task<> loadList(quint64 gen = 0);
    void reloadList() { launch(loadList()); }
    // The families with a registered visibility, in the fixed order.
    QStringList visibleFamilies() const;
    QList<WalletVisibilityRow> visibilityRows() const;
    // The names of the other rows' networks of the same family: they share the row's address.
    QStringList sharedWith(const WalletVisibilityRow& row) const;
    // Stores another fiat currency and reloads the homes.
    QCoro::Task<> pickFiat(QString code);
    void chooseFiat(const QString& code) { launch(pickFiat(code)); }
    QCoro::Task<WalletVaultState> unlockStatus();
    // None on success, else the translated reason; the first failing rule answers.
    QCoro::Task<std::optional<QString>> changePassword(QString oldPassword, QString newPassword);
    // Opens the change-password sheet.
    void openPasswordChange();
    QCoro::Task<> toggleBiometric(bool on);
    void switchBiometric(bool on) { launch(toggleBiometric(on)); }
    // Saves a value other than the present one; "wallet.no_address" reads the list again.
    QCoro::Task<> setVisibility(QString family, int visibility);
    void pickVisibility(const QString& family, int visibility) { launch(setVisibility(family, visibility)); }
    // Asks the picker, then saves a value other than the present one.
    QCoro::Task<> chooseVisibility(QString family);
    void openVisibility(const QString& family) { launch(chooseVisibility(family)); }
    QCoro::Task<> deleteWallet();
    void startDelete() { launch(deleteWallet()); }
    void openBackup();

    // 1 only the user, 2 friends, 3 everyone; anything else reads as 1.
    static int visibilityOf(qint64 value) { return value == 2 || value == 3 ? int(value) : 1; }
    // The vault's store or the account's salt is missing or unreadable.
    static bool storeBroken(std::exception_ptr error);
    // How long the configuration may take before the page goes on without it.
    static constexpr qint64 kConfigLimitMs = 8000;

protected:
    void retranslate() override;

private:
    QCoro::Task<std::optional<WalletConfig>> loadConfig();
    void fail(const QString& text);
    bool stale(quint64 gen) const { return m_closed || !m_gen.isCurrent(gen); }
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    // The warnings, the password and the broken-store question, then the deletion.
    QCoro::Task<> deleteSteps();
    QCoro::Task<bool> confirmBroken();
    QCoro::Task<> finishDelete();
    void say(const QString& text, MessageType type) const;

    WalletSettingsDeps m_deps;
    Rx<WalletSettingsPhase> m_phase{WalletSettingsPhase::loading};
    Rx<QString> m_error;
    Rx<bool> m_canSign{false};
    Rx<bool> m_hasWallet{false};
    Rx<bool> m_soft{false};
    Rx<WalletVaultState> m_vaultStatus;
    Rx<bool> m_backedUp{false};
    Rx<bool> m_bioAvailable{false};
    Rx<AppLockBioStatus> m_bioStatus{AppLockBioStatus::other};
    Rx<bool> m_biometric{false};
    Rx<bool> m_bioChanged{false};
    Rx<bool> m_bioBusy{false};
    Rx<QString> m_fiat;
    Rx<QStringList> m_fiats;
    Rx<QStringList> m_families;
    Rx<QList<WalletNetwork>> m_networks;
    Rx<QMap<QString, QString>> m_addresses;
    Rx<QMap<QString, int>> m_visibility;
    Rx<QString> m_listError;
    Rx<QString> m_savingFamily;
    Rx<bool> m_deleting{false};
    QString m_sn;
    WalletNet m_net = WalletNet::mainnet;
    LoadGeneration m_gen;
    bool m_closed = false;
    std::unique_ptr<PageChrome> m_chrome;
    std::unique_ptr<WalletAutoLock> m_autoLock;
};

}  // namespace zk
