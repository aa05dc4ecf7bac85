// The external wallet detail page ("/main/wallet_ext_detail"): one bound
// address, the wallet app that holds it, the networks it may use, whether a
// live session reaches it, receiving on it and who may see it, and unbinding.
// Everything follows the external-wallet service; nothing is copied but the
// page's own view of receiving while a save runs.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_source.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PageChrome;
class ShellSlot;

struct ExtDetailDeps {
    ExtWalletService* service = nullptr;  // required
    WalletRepository* repo = nullptr;     // required (the wallet configuration)
    // "/wallet/ext/receive" under step-up; none when the user closed the dialog.
    std::function<QCoro::Task<std::optional<Result>>(QString address, int visibility)> setReceive;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: every question is a no
    std::function<QCoro::Task<std::optional<int>>(int current)> askVisibility;
    std::function<void(QString text, MessageType type)> say;
    std::function<void()> leave;
    std::function<void(QString address)> connectNow;  // opens the connect page to reconnect
    const ShellSlot* shell = nullptr;
};

class ExtDetailController : public BaseController {
    Q_OBJECT
public:
    ExtDetailController(ExtDetailDeps deps, QString address, QObject* parent = nullptr);
    ~ExtDetailController() override;

    void onInit() override;
    void onClose() override;

    const QString& address() const { return m_address; }
    const Rx<std::optional<ExtAddress>>& bound() const { return m_bound; }
    const Rx<ExtConn>& conn() const { return m_conn; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& disconnecting() const { return m_disconnecting; }
    const Rx<bool>& unbinding() const { return m_unbinding; }
    const Rx<bool>& disconnectFailed() const { return m_disconnectFailed; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const Rx<bool>& curatedReady() const { return m_curatedReady; }
    const Rx<bool>& receive() const { return m_receive; }
    const Rx<int>& visibility() const { return m_visibility; }
    const Rx<bool>& savingReceive() const { return m_savingReceive; }
    const Rx<bool>& savingVisibility() const { return m_savingVisibility; }

    bool canReceive() const { return m_bound.get() && m_bound.get()->kind == 1; }
    QList<qint64> chainIds() const;
    QString walletName() const;
    // The curated wallet's logo asset; empty when it is not a curated one.
    QString walletAsset() const;
    // The initial the wallet's icon shows (no logos ship).
    QString walletInitial() const;
    bool extOff() const;
    // The configuration's EVM network of a chain id; none when it lacks it.
    std::optional<WalletNetwork> networkOf(qint64 chainId) const;
    // The network's name of a chain id, "eip155:<id>" when the configuration lacks it.
    QString networkName(qint64 chainId) const;
    // The address as a payer source (name, kind, connected); none without a record.
    std::optional<WalletSource> source() const;

    QCoro::Task<> load();
    void retry() { launch(load()); }
    void connectNow();
    void disconnect() { launch(disconnectTask()); }
    void unbind() { launch(unbindTask()); }
    void toggleReceive(bool on) { launch(toggleReceiveTask(on)); }
    void changeVisibility() { launch(changeVisibilityTask()); }

    QCoro::Task<> disconnectTask();
    QCoro::Task<> unbindTask();
    QCoro::Task<> toggleReceiveTask(bool on);
    QCoro::Task<> changeVisibilityTask();
    // Whether the account has a pending external payment from this address (true when unreadable).
    QCoro::Task<bool> pendingFromHere();

protected:
    void retranslate() override;

private:
    void sync();
    void syncConn();
    QCoro::Task<> loadExtras();
    void applyLocal(bool on, std::optional<int> visibility);
    void afterFailure(const std::optional<Result>& result);
    void say(const QString& text, MessageType type) const;
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);

    ExtDetailDeps m_deps;
    QString m_address;
    Rx<std::optional<ExtAddress>> m_bound;
    Rx<ExtConn> m_conn{ExtConn::disconnected};
    Rx<bool> m_loading{true};
    Rx<bool> m_failed{false};
    Rx<bool> m_disconnecting{false};
    Rx<bool> m_unbinding{false};
    Rx<bool> m_disconnectFailed{false};
    Rx<std::optional<WalletConfig>> m_config;
    Rx<bool> m_curatedReady{false};
    Rx<bool> m_receive{false};
    Rx<int> m_visibility{1};
    Rx<bool> m_savingReceive{false};
    Rx<bool> m_savingVisibility{false};
    bool m_closed = false;
    bool m_gone = false;
    bool m_confirming = false;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
