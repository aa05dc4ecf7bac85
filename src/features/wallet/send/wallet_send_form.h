// The send page's form: the assets the payer may send and the chosen one, the
// balances, the recipient and the amount (with send-max and send-all), what a
// preset locks (a chat peer's registered address, a payment code, a shop
// order, a sign request), the scanner, and the form's error and note lines.
#pragma once

#include "core/rx.h"
#include "features/wallet/send/wallet_scan_fill.h"
#include "features/wallet/send/wallet_send_context.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

class WalletSendForm : public QObject {
public:
    explicit WalletSendForm(WalletSendContext& context);

    // --- the user's edits (ignored where the preset locks the field)
    // False when the page is busy or the asset is not offered.
    bool select(const WalletSendAsset& asset);
    void setAmount(const QString& text);
    void setAddress(const QString& text);
    void toggleSendMax(bool on);
    // Fills the recipient (and amount) from a scanned payment code; answers the recipient text.
    QString applyScanned(const QString& text);
    bool canScan() const { return !m_context.addressLocked() && m_scan.offered(); }
    // The scanner's text applied to the form, once; none while one is open or when the user left.
    QCoro::Task<std::optional<QString>> scan();
    // The quick amounts (smallest units) of the selected token the preset asks for; none when the amount is fixed.
    QStringList presetAmounts() const;

    // --- what the form says
    // The amount in smallest units when it reads as one above zero.
    std::optional<QString> parsedAmount() const;
    // The recipient is an address the asset can be sent to and the amount reads.
    bool valid() const;
    // Shows why the form cannot go on (the address, else the amount).
    void showInvalid();
    // The transfer the form describes; none when it is not valid.
    std::optional<WalletSendInput> input() const;

    // --- set by the steps that load and prepare
    void setAssets(QList<WalletSendAsset> assets) { m_assets = std::move(assets); }
    // Takes asset as the chosen one and applies what the preset locks.
    void choose(const WalletSendAsset& asset);
    void setUnregistered(QStringList families) { m_unregistered = std::move(families); }
    void setFormError(const QString& text) { m_formError = text; }
    void setNote(const QString& text) { m_note = text; }
    // The amount set by send-max (Bitcoin's vault plan): kept as the send-max text.
    void showSendMax(const QString& text);
    // Drops the previous payer's balances.
    void clearBalances();
    QCoro::Task<> refreshBalances(quint64 ticket);
    // The peer preset's checked addresses and the assets they leave; none: the page failed or went stale.
    QCoro::Task<std::optional<QList<WalletSendAsset>>> applyPeer(quint64 ticket, QList<WalletSendAsset> assets);
    // The merchant target's one asset; none: the page failed.
    std::optional<QList<WalletSendAsset>> applyMerchant(const QList<WalletSendAsset>& assets);

    // --- send-all: the amount set to the most the selected asset can send after the fee (a token: its
    // whole balance); the amount text, or none (see note()). external answers a native coin's amount for
    // an external payer (asset, recipient, balance).
    using ExternalFill = std::function<QCoro::Task<std::optional<QString>>(WalletSendAsset, QString, QString)>;
    QCoro::Task<std::optional<QString>> fillAll(ExternalFill external);

    // --- state
    const Rx<QList<WalletSendAsset>>& assets() const { return m_assets; }
    const Rx<std::optional<WalletSendAsset>>& asset() const { return m_asset; }
    const Rx<QStringList>& unregistered() const { return m_unregistered; }
    const Rx<QMap<QString, QList<WalletBalance>>>& balances() const { return m_balances; }
    const Rx<QMap<QString, QString>>& balanceErrors() const { return m_balanceErrors; }
    const Rx<QString>& address() const { return m_address; }
    const Rx<QString>& amount() const { return m_amount; }
    const Rx<QString>& formError() const { return m_formError; }
    const Rx<QString>& note() const { return m_note; }
    const Rx<bool>& fillingAll() const { return m_fillingAll; }
    const Rx<bool>& sendMax() const { return m_sendMax; }

private:
    void applyLocks(const WalletSendAsset& asset);
    // Send-all of Bitcoin: the send amount of the vault's send-max plan; balance in satoshi.
    QCoro::Task<std::optional<QString>> fillAllBtc(WalletSendAsset asset, QString to, QString balance);

    WalletSendContext& m_context;
    WalletScanFill m_scan;
    QMap<QString, QString> m_peerAddresses;  // family -> the peer's checked address
    std::optional<QString> m_sendMaxText;

    Rx<QList<WalletSendAsset>> m_assets;
    Rx<std::optional<WalletSendAsset>> m_asset;
    Rx<QStringList> m_unregistered;
    Rx<QMap<QString, QList<WalletBalance>>> m_balances;
    Rx<QMap<QString, QString>> m_balanceErrors;
    Rx<QString> m_address;
    Rx<QString> m_amount;
    Rx<QString> m_formError;
    Rx<QString> m_note;
    Rx<bool> m_fillingAll{false};
    Rx<bool> m_sendMax{false};
};

}  // namespace zk
