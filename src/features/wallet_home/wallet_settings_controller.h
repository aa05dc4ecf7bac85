// The wallet settings page ("/main/wallet_settings"): the backup state, the
// wallet password, who may see each registered address (behind step-up) and
// the deletion of the wallet from this device, with its warnings, the way out
// of an unreadable vault store and the choice to unregister the addresses.
// Password keys are zero-filled on every path; no biometric row on this host.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "models/wallet/wallet_net.h"
#include "services/wallet/wallet_homes.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PageChrome;
class ShellSlot;
class WalletChannel;
class WalletPassword;
class WalletRepository;
class WalletStores;

enum class WalletSettingsPhase { loading, error, ready };

struct WalletSettingsDeps {
    WalletChannel* channel = nullptr;      // required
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
    std::function<void()> openBackup;
    std::function<void()> leave;
    WalletHomes* homes = nullptr;
    const ShellSlot* shell = nullptr;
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
    const Rx<bool>& backedUp() const { return m_backedUp; }
    const Rx<QString>& fiat() const { return m_fiat; }
    const Rx<QMap<QString, QString>>& addresses() const { return m_addresses; }
    const Rx<QMap<QString, int>>& visibility() const { return m_visibility; }
    const Rx<QString>& listError() const { return m_listError; }
    const Rx<QString>& savingFamily() const { return m_savingFamily; }
    const Rx<bool>& deleting() const { return m_deleting; }
    bool keyItems() const { return m_canSign.get() && m_hasWallet.get(); }
    WalletNet net() const { return m_net; }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    // None on success, else the translated reason; the first failing rule answers.
    QCoro::Task<std::optional<QString>> changePassword(QString oldPassword, QString newPassword);
    // The page's change form: the outcome lands in passwordMessage ("" after a change, counted by passwordDone).
    void submitPassword(QString oldPassword, QString newPassword);
    const Rx<QString>& passwordMessage() const { return m_passwordMessage; }
    const Rx<bool>& passwordBusy() const { return m_passwordBusy; }
    const Rx<int>& passwordDone() const { return m_passwordDone; }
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

protected:
    void retranslate() override;

private:
    QCoro::Task<> submitPasswordTask(QString oldPassword, QString newPassword);
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    QCoro::Task<bool> confirmBroken();
    QCoro::Task<> finishDelete();
    void say(const QString& text, MessageType type) const;

    WalletSettingsDeps m_deps;
    Rx<WalletSettingsPhase> m_phase{WalletSettingsPhase::loading};
    Rx<QString> m_error;
    Rx<bool> m_canSign{false};
    Rx<bool> m_hasWallet{false};
    Rx<bool> m_backedUp{false};
    Rx<QString> m_fiat;
    Rx<QMap<QString, QString>> m_addresses;
    Rx<QMap<QString, int>> m_visibility;
    Rx<QString> m_listError;
    Rx<QString> m_savingFamily;
    Rx<bool> m_deleting{false};
    Rx<QString> m_passwordMessage;
    Rx<bool> m_passwordBusy{false};
    Rx<int> m_passwordDone{0};
    QString m_sn;
    WalletNet m_net = WalletNet::mainnet;
    LoadGeneration m_gen;
    bool m_closed = false;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
