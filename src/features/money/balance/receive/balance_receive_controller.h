// The receive page ("/pay/receive"): what the signed-in user shows to be paid
// with. The platform receive code (its own part, `BalanceReceiveCode`), an off-platform QR method (its sealed picture), a bank method (the
// full card number shown for 30 s under the secure screen) or the crypto pane.
// Only the newest picture load, card request and crypto look-up may change the
// page; every answer after close is dropped.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/snackbar_util.h"
#include "features/money/balance/receive/balance_receive_code.h"
#include "models/money/balance/balance_receive_records.h"
#include "routing/app_pages.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_page_phase.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

enum class ReceiveKind { platform, qr, bank, crypto };
enum class ReceiveQrPhase { none, loading, error, ready, redrawn };

struct ReceiveChoice {
    ReceiveKind kind = ReceiveKind::platform;
    std::optional<BalancePayMethod> method;  // for qr and bank

    static ReceiveChoice platform() { return {}; }
    static ReceiveChoice crypto() { return {ReceiveKind::crypto, std::nullopt}; }
    // bank for a method of kind 1, else qr.
    static ReceiveChoice of(const BalancePayMethod& m) { return {m.bank() ? ReceiveKind::bank : ReceiveKind::qr, m}; }
    // "platform", "crypto" or "pm:" and the method's id.
    QString id() const;
    bool operator==(const ReceiveChoice&) const = default;
};

// What the page is built with; the composition root fills it.
class BalanceReceiveController;

struct ReceivePageDeps {
    std::function<BalanceApi()> api;
    std::function<BalancePeer()> me;  // the signed-in user (sn, name, avatar)
    TimeSource time;
    // The danger confirmation: true when the user confirmed.
    std::function<QCoro::Task<bool>(QString title, QString content, QString verb)> askDanger;
    // Saves the picture region as "receive_code.png".
    std::function<void(QPointer<QObject> region)> saveRegion;
    std::function<void(QString text, MessageType type)> toast;
    // The crypto receive account's key ("local" or "ext:..."), none without one.
    std::function<QCoro::Task<std::optional<QString>>()> cryptoAccount;
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url)> fetchSealed;
    std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray sealed, QByteArray key)> openSealed;
    // Opens a route and completes when it returns.
    std::function<QCoro::Task<>(RouteId route)> go;
    // Copies through the clipboard guard (cleared after 60 s); false on failure.
    std::function<bool(QString text)> copy;
    // Takes the secure screen while alive() holds; the result releases it.
    std::function<std::function<void()>(std::function<bool()> alive)> holdSecure;
    std::function<bool()> walletOn;  // the feature "wallet"
    // The amount sheet over the page; shown once the assets are known.
    std::function<void(BalanceReceiveController& page)> showAmountSheet;
};

class BalanceReceiveController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kCardShowMs = 30000;
    static constexpr int kQrMaxSide = 1600;
    static constexpr qint64 kSealedCap = 8 * 1024 * 1024;

    explicit BalanceReceiveController(ReceivePageDeps deps, QObject* parent = nullptr);
    ~BalanceReceiveController() override;

    void onInit() override;
    void onClose() override;

    // Platform code (its part's state).
    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const BalanceReceiveCode& code() const { return *m_code; }
    const Rx<std::optional<BalanceStaticCode>>& staticCode() const { return m_code->staticCode(); }
    const Rx<std::optional<BalanceCode>>& amountCode() const { return m_code->amountCode(); }
    const Rx<std::optional<BalanceReceiveAmount>>& amount() const { return m_code->amount(); }
    const Rx<int>& secondsLeft() const { return m_code->secondsLeft(); }
    const Rx<QList<BalanceAsset>>& assets() const { return m_code->assets(); }
    const Rx<bool>& resetting() const { return m_code->resetting(); }
    const BalancePeer& me();
    QString content() const { return m_code->content(); }
    // Choices and methods.
    const Rx<ReceiveChoice>& choice() const { return m_choice; }
    const Rx<std::optional<BalancePayMethodList>>& methods() const { return m_methods; }
    const Rx<bool>& methodsFailed() const { return m_methodsFailed; }
    const Rx<std::optional<bool>>& hasCrypto() const { return m_hasCrypto; }
    // The account the crypto pane shows; none while there is no pane.
    const Rx<std::optional<QString>>& cryptoPane() const { return m_cryptoPane; }
    const Rx<ReceiveQrPhase>& qrPhase() const { return m_qrPhase; }
    const Rx<QString>& qrContent() const { return m_qrContent; }
    const QImage& qrImage() const { return m_qrImage; }
    const QByteArray& qrBytes() const { return m_qrBytes; }
    const Rx<QString>& cardNo() const { return m_cardNo; }
    const Rx<bool>& cardLoading() const { return m_cardLoading; }
    bool secureHeld() const { return static_cast<bool>(m_release); }
    bool walletOn() const { return m_deps.walletOn && m_deps.walletOn(); }
    bool usable(const BalancePayMethod& m) const;
    qint64 nowSec() const;
    bool closed() const { return m_closed; }

    // Intents.
    QCoro::Task<> load();
    QCoro::Task<bool> makeAmountCode(BalanceAsset asset, BigInt amount, QString remark) {
        return m_code->makeAmountCode(std::move(asset), std::move(amount), std::move(remark));
    }
    // The amount sheet's intents: the sheet once the assets loaded, and its code.
    void requestAmountSheet();
    void requestAmountCode(BalanceAsset asset, BigInt amount, QString remark);
    // An amount code on its way, and the count of those issued (the sheet closes on one).
    const Rx<bool>& issuingAmount() const { return m_issuingAmount; }
    const Rx<int>& amountIssued() const { return m_amountIssued; }
    void clearAmount() { m_code->clearAmount(); }
    void reset() { launch(resetTask()); }
    QCoro::Task<> resetTask() { return m_code->resetTask(); }
    // The picture regions the two save entries capture (set by the view).
    void setCodeRegion(QObject* region) { m_codeRegion = region; }
    void setMethodQrRegion(QObject* region) { m_methodQrRegion = region; }
    void save();
    void saveMethodQr();
    QCoro::Task<bool> loadAssets() { return m_code->loadAssets(); }
    void retryStatic() { launch(retryStaticTask()); }
    void select(const ReceiveChoice& choice);
    // The app's life cycle: active, inactive, or gone to the background.
    enum class AppState { resumed, inactive, background };
    void onAppState(AppState state);
    void onCovered() { leave(); }
    void onUncovered();
    void onSheetOpen();
    QCoro::Task<> refreshMethods();
    void retryMethods() { launch(refreshMethods()); }
    void retryQr();
    void showCardNo() { launch(showCardNoTask()); }
    QCoro::Task<> showCardNoTask();
    void hideCardNo();
    void copyCardNo() { copyText(m_cardNo.get()); }
    void copyBankCode(const QString& code) { copyText(code); }
    QCoro::Task<> checkWallet();
    void openManage() { launch(openManageTask()); }
    void openWallet() { launch(openWalletTask()); }
    void openKyc() { launch(go(RouteId::mainIdentityVerify)); }

protected:
    void retranslate() override;

private:
    Rx<bool> m_issuingAmount{false};
    Rx<int> m_amountIssued{0};
    QCoro::Task<> amountSheetTask();
    QCoro::Task<> amountCodeTask(BalanceAsset asset, BigInt amount, QString remark);
    QCoro::Task<> retryStaticTask();
    QCoro::Task<> openManageTask();
    QCoro::Task<> openWalletTask();
    QCoro::Task<> go(RouteId route);
    void restore(const QString& id);
    void show(const ReceiveChoice& choice);
    QCoro::Task<bool> loadMethods();
    std::optional<BalancePayMethod> find(const QString& pmid) const;
    void leave();
    void back();
    void loadQr(BalancePayMethod method);
    QCoro::Task<> loadQrTask(BalancePayMethod method, quint64 gen);
    void dropQr();
    void secure(bool on);
    void copyText(const QString& text);
    void ensureCrypto();
    void dropCrypto();
    void toast(const QString& text, MessageType type);

    ReceivePageDeps m_deps;
    BalanceApi m_api;
    std::unique_ptr<BalanceReceiveCode> m_code;
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    std::optional<BalancePeer> m_me;
    Rx<ReceiveChoice> m_choice;
    Rx<std::optional<BalancePayMethodList>> m_methods;
    Rx<bool> m_methodsFailed{false};
    Rx<std::optional<bool>> m_hasCrypto;
    std::optional<QString> m_cryptoAccount;
    Rx<std::optional<QString>> m_cryptoPane;
    QByteArray m_qrBytes;
    QImage m_qrImage;
    Rx<ReceiveQrPhase> m_qrPhase{ReceiveQrPhase::none};
    Rx<QString> m_qrContent;
    Rx<QString> m_cardNo;
    Rx<bool> m_cardLoading{false};
    std::unique_ptr<OneShotTimer> m_cardTimer;
    LoadGeneration m_cardGen;
    LoadGeneration m_qrGen;
    LoadGeneration m_walletGen;
    bool m_secureOn = false;
    bool m_closed = false;
    bool m_reloadQr = false;
    std::function<void()> m_release;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QPointer<QObject> m_codeRegion;
    QPointer<QObject> m_methodQrRegion;
};

// The crypto receive account: "local" when this device (or, without the
// capability, the server) knows the account's own wallet, else an external
// payer key "ext:" with something after it; none otherwise.
std::optional<QString> receiveCryptoAccount(const QString& extKey, bool hasLocal);

struct ReceiveWalletHost {
    std::function<QCoro::Task<>()> capabilityReady;
    std::function<bool()> supportsSigning;
    std::function<QCoro::Task<bool>(QString sn)> walletExists;
};
// registeredAny: whether the account registered wallet addresses on the
// server; extPayerKey: the external wallet's default payer key ("" none).
QCoro::Task<std::optional<QString>> receiveCryptoAccountFor(std::function<QString(QString)> extPayerKey,
                                                            ReceiveWalletHost host,
                                                            std::function<QCoro::Task<bool>(QString)> registeredAny,
                                                            QString sn);

// Default methods first, then by seq.
QList<BalancePayMethod> receiveSortedMethods(QList<BalancePayMethod> methods);

}  // namespace zk
