// The token sheet's logic: one token of a network, new or existing, with its
// symbol, name, contract, decimals, price feed, bridge, display mode, icon and
// sort position, and for an existing token its enabling or disabling. A new
// icon is picked and uploaded while the sheet is open; a save stores only the
// reference the upload gave. The texts are filled once, when the sheet opens.
#pragma once

#include "features/staff/sys_chain/sys_chain_node_editor.h"

#include <QByteArray>

namespace zk {

struct SysChainIconDeps {
    // One image file chosen by the administrator, none when cancelled.
    std::function<QCoro::Task<std::optional<SysChainIconFile>>()> pick;
    // The stored file's reference, none when the upload failed.
    std::function<QCoro::Task<std::optional<QString>>(SysChainIconFile file)> upload;
    std::function<void(QString)> error;  // an error toast, translated
};

class SysChainTokenEditor : public QObject {
    Q_OBJECT
public:
    SysChainTokenEditor(SysChainModel* model, QString networkid, std::optional<SysChainToken> token, SysChainSheetDeps deps,
                        SysChainIconDeps icon = {}, QObject* parent = nullptr);

    QString symbol, name, contract, decimals, coingecko, seq;  // as typed
    const Rx<quint64>& changes() const { return m_changes; }

    bool creating() const { return !m_token; }
    const QString& bridge() const { return m_bridge; }
    std::int64_t display() const { return m_display; }
    const QString& icon() const { return m_icon; }
    const QByteArray& iconBytes() const { return m_iconBytes; }
    bool saving() const { return m_saving; }
    bool stateBusy() const { return m_stateBusy; }
    bool iconBusy() const { return m_iconBusy; }
    bool busy() const { return m_saving || m_stateBusy || m_iconBusy; }
    bool dirty() const { return m_dirty; }
    bool tried() const { return m_tried; }
    bool canPickIcon() const { return m_iconDeps.pick && m_iconDeps.upload; }

    std::optional<SysChainNetwork> network() const;
    QString family() const;
    std::int64_t decimalsMax() const;
    std::optional<SysChainToken> live() const;
    bool enabled() const;
    // "_official" for the empty bridge, "binance", and the token's own other value.
    QList<std::pair<QString, QString>> bridgeOptions() const;
    // The first failing rule's key, none when the input is valid.
    std::optional<QString> firstError() const;
    SysChainTokenDraft draft() const;

    void touch();
    void pickBridge(const QString& value);
    void pickDisplay(std::int64_t display);
    void clearIcon();
    QCoro::Task<bool> pickIcon();
    QCoro::Task<bool> save();
    QCoro::Task<bool> setEnabled(bool on);
    QCoro::Task<> leave();

    // The sheet's intents: each starts its coroutine and returns.
    void startSave();
    void startEnable(bool on);
    void startPickIcon();
    void startLeave();

private:
    void told() { m_changes.set(m_changes.get() + 1); }
    SysChainHold hold(bool* flag);

    QPointer<SysChainModel> m_model;
    QString m_networkid;
    std::optional<SysChainToken> m_token;
    SysChainSheetDeps m_deps;
    SysChainIconDeps m_iconDeps;
    QString m_bridge;
    std::int64_t m_display = 1;
    QString m_icon;
    QByteArray m_iconBytes;
    bool m_saving = false;
    bool m_stateBusy = false;
    bool m_iconBusy = false;
    bool m_dirty = false;
    bool m_tried = false;
    bool m_asking = false;
    Rx<quint64> m_changes{0};
};

}  // namespace zk
