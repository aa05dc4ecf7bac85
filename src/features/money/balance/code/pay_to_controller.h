// The payer's side of a scanned receive code ("/balance_pay_to"): pay the
// payee from one of the payer's balance assets through the shared send flow
// (one idempotency key per payment, so a retry after a lost answer is paid
// once), see the payee's off-platform methods, or open a wallet transfer
// locked to the payee's address on a chain the payee receives on.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/money/balance/balance_resolved_records.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_page_phase.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/balance_send_flow.h"
#include "services/money/balance/pay_source.h"
#include "widgets/text_controller.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class PayToStep { form, result };

class PayToController;

struct PayToDeps {
    BalanceApi api;
    std::optional<BalanceResolvedReceive> code{};  // none: the load error
    std::function<bool()> walletOn{};
    // The payer's coins on these chain families (mainnet); empty: none.
    std::function<QCoro::Task<QList<PaySource>>(QSet<QString> families)> cryptoAssets{};
    // Empty: crypto sources say they are unavailable.
    std::function<QCoro::Task<>(BalancePeer payee, BalanceCryptoLock lock, std::function<void(QString)> onSent)>
        openCryptoTransfer{};
    // Replaces the page (the transaction page of an open result).
    std::function<void(RouteId, std::any)> sendNav{};
    // The send flow's confirm sheet, done when it closed; empty: the confirm closes at once.
    std::function<QCoro::Task<>(BalanceSendFlow& flow, QPointer<QObject> owner)> showConfirm{};
    // The pay-method sheet: the source picked, none when it was left.
    std::function<QCoro::Task<std::optional<PaySource>>(PayToController& page)> pickMethod{};
    // The page of one of the payee's off-platform options, done when it closed.
    std::function<QCoro::Task<>(BalancePayOption option, BalancePeer payee)> openOffPlatform{};
    std::function<void(QString)> logLine{};
};

class PayToController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kRemarkMax = 50;

    explicit PayToController(PayToDeps deps, QObject* parent = nullptr);
    ~PayToController() override;

    void onInit() override;
    void onClose() override;

    BalanceSendFlow flow;
    TextController amountInput;
    TextController remarkInput;
    // An edit of a field whose error shows: the error goes.
    void amountEdited() { m_amountError.set(std::nullopt); }
    void remarkEdited() { m_remarkError.set(std::nullopt); }
    const Rx<QList<PaySource>>& cryptoSources() const { return m_cryptoSources; }
    const Rx<std::optional<PaySource>>& chosenSource() const { return m_chosenSource; }
    const Rx<PayToStep>& step() const { return m_step; }
    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceHome>>& home() const { return m_home; }
    const Rx<std::optional<QString>>& chosenOption() const { return m_chosenOption; }
    const Rx<std::optional<QString>>& amountError() const { return m_amountError; }
    const Rx<std::optional<QString>>& remarkError() const { return m_remarkError; }

    QCoro::Task<> load();
    void select(const BalancePayOption& option);
    void pick(const PaySource& source);
    // The form checked, the confirm sheet until it closes.
    void requestConfirm();
    void requestPickMethod();
    // The option's off-platform page over this one.
    void openOffPlatform(const BalancePayOption& option);
    QCoro::Task<> payCrypto();

    const std::optional<BalanceResolvedReceive>& code() const { return m_deps.code; }
    QList<BalancePayGroup> groups() const;
    std::optional<BalanceFixed> fixed() const;
    QList<BalancePayOption> balanceOptions() const;
    QList<BalanceChainAddr> cryptoChains() const;
    PayeeNetworks payee() const;
    QString cryptoOffKey() const;
    std::optional<BalanceAsset> assetOf(const QString& code) const;
    bool payable(const BalancePayOption& option) const;
    std::optional<BalancePayOption> selectedOption() const;
    QList<PaySource> sources() const;
    QString sendRemark() const;
    std::optional<BalanceAsset> resultAsset() const;
    bool walletOn() const { return m_deps.walletOn && m_deps.walletOn(); }

    static QString reasonKeyOf(const QString& reason);

private:
    Rx<QList<PaySource>> m_cryptoSources;
    Rx<std::optional<PaySource>> m_chosenSource;
    Rx<PayToStep> m_step{PayToStep::form};
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    Rx<std::optional<BalanceHome>> m_home;
    Rx<std::optional<QString>> m_chosenOption;
    Rx<std::optional<QString>> m_amountError;
    Rx<std::optional<QString>> m_remarkError;
    static BalanceSendHooks hooksFor(PayToController* self);
    std::optional<BigInt> checkForm();
    QStringList fingerprintParts(const BigInt& amount) const;
    QCoro::Task<std::optional<BalanceSendResult>> send(BigInt amount, QString idem);
    QCoro::Task<> confirmSheet();
    QCoro::Task<> pickMethodSheet();
    QCoro::Task<> offPlatformPage(BalancePayOption option);

    PayToDeps m_deps;
    bool m_closed = false;
    Liveness m_live;
};

}  // namespace zk
