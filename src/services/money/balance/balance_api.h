// The client of the user-side balance endpoints. Each call posts a plain body
// map, reads the reply into a balance record or throws BalanceApiError, and
// runs the server's step-up for calls that move money, binding each payment
// to the transaction summary the client expects (TransferTxExpect).
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/money/balance/balance_pay_records.h"
#include "models/money/balance/balance_receive_records.h"
#include "models/money/balance/balance_records.h"
#include "models/money/balance/balance_resolved_records.h"
#include "models/money/balance/pay_method_records.h"
#include "services/money/balance/transfer_tx_expect.h"
#include "services/account/step_up/step_up_request.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class BalanceRepository;
class StepUpVerifier;

class BalanceApiError : public std::runtime_error {
public:
    explicit BalanceApiError(Result result);
    const Result& result() const { return m_result; }
    const QString& key() const { return m_result.key(); }

private:
    Result m_result;
};

class BalanceApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    using OpenValidate = std::function<QCoro::Task<>(StepUpRequest request, StepUpCompletion onFinish)>;
    using AskTradingPwd = std::function<QCoro::Task<>()>;

    BalanceApi(Post post, OpenValidate openValidate, AskTradingPwd askTradingPwd);
    // The defaults: the repository's post, the registered step-up dialog and
    // the window's trading-password prompt.
    static BalanceApi over(BalanceRepository* repo, StepUpVerifier* stepUp);
    static Post httpPost(BalanceRepository* repo);
    static OpenValidate openValidateWith(StepUpVerifier* stepUp);

    QCoro::Task<BalanceHome> home(QString fiat = {}) const;
    QCoro::Task<BalanceAccountResp> account(QString asset) const;
    QCoro::Task<BalanceEntriesPage> entries(std::optional<QString> asset, QString cursor, int dir,
                                            std::optional<qint64> from, std::optional<qint64> to,
                                            QList<qint64> types) const;
    QCoro::Task<BalanceBill> bill(QString asset, QString month, int tzOffset) const;
    QCoro::Task<BalanceTxn> txnDetail(QString txnid) const;
    // silent: the caller shows its own text for a failure.
    QCoro::Task<BalancePeerLookup> lookup(QString sn, QString asset = {}, bool silent = false) const;
    // Nothing when the step-up closed or asked for a trading password first.
    // source: 1 the payee was picked on the page, 2 fixed by its arguments.
    QCoro::Task<std::optional<BalanceSendResult>> transfer(BigInt amount, QString asset, int decimals, QString idem,
                                                           QString payeeName, QString payeeSn, QString remark,
                                                           int source) const;
    // A pay code for a source; prev: the code it replaces.
    QCoro::Task<BalanceCode> paycodeNew(std::optional<BigInt> amount, QString contract, QString network,
                                        std::optional<QString> prev, QString source, qint64 tokenId) const;
    QCoro::Task<> codeCancel(QString codeHash) const;
    // The collect request waiting after the one seen last, or none.
    QCoro::Task<std::optional<BalancePending>> pendingWatch(QString after) const;
    QCoro::Task<BalancePending> pendingStatus(QString pendid) const;
    QCoro::Task<BalancePending> pendingReject(QString pendid) const;
    // Nothing when the step-up closed; the transaction guard is keyed by the pendid.
    QCoro::Task<std::optional<BalancePendingConfirm>> pendingConfirm(QString pendid, BigInt amount, QString asset,
                                                                     int decimals, QString payeeName,
                                                                     QString payeeSn) const;
    // Face-to-face payments after a scan (balance_api_pay.cpp).
    QCoro::Task<BalanceCryptoConfirm> pendingConfirmCrypto(QString pendid) const;
    // Not silent: the transport shows a refusal.
    QCoro::Task<BalancePending> pendingCancel(QString pendid) const;
    QCoro::Task<> pendingTxid(QString pendid, QString txid) const;
    QCoro::Task<BalanceCollect> paycodeCollect(QString ch, std::optional<BigInt> amount, QString remark) const;
    // Not silent; the token is the 43 characters after "zemko://p/".
    QCoro::Task<BalanceResolved> resolve(QString token) const;
    // Nothing when the step-up closed; fixed: the code names the amount.
    QCoro::Task<std::optional<BalanceSendResult>> pay(BigInt amount, QString asset, int decimals, bool fixed,
                                                      QString idem, QString payeeName, QString payeeSn,
                                                      QString remark, QString rh) const;
    // A payment of another area posted through the trading-password step-up.
    QCoro::Task<std::optional<Json>> stepUpTrading(QString path, Json body, step_up::TxGuard guard = {}) const;

    // Off-platform pay methods (balance_api_paymethods.cpp).
    QCoro::Task<BalancePayMethodList> methods() const;
    QCoro::Task<QList<BalanceQrKind>> qrKinds() const;
    QCoro::Task<QList<BalanceBank>> banks(QString country) const;
    // The new pmid, or nothing when the step-up closed.
    QCoro::Task<std::optional<QString>> addBank(QString country, QString bankid, QString bankName, QString bankcode,
                                                QString cardNo, QStringList currencies) const;
    QCoro::Task<std::optional<QString>> addQr(QStringList currencies, QString filekey, QString label,
                                              QString payeeName, QString qrContent, qint64 qrKind) const;
    QCoro::Task<> sortMethods(QStringList pmids) const;
    // False when the step-up closed.
    QCoro::Task<bool> removeMethod(QString pmid) const;
    QCoro::Task<bool> setDefaultMethod(QString pmid) const;
    // Receiving (balance_receive_api.cpp).
    QCoro::Task<BalanceStaticCode> staticCode() const;
    // A new static code under the balance-setting step-up; nothing when the
    // user closed it or was sent to set a trading password first.
    QCoro::Task<std::optional<BalanceStaticCode>> staticCodeReset() const;
    QCoro::Task<BalanceCode> receiveCode(BigInt amount, QString asset, QString remark) const;
    QCoro::Task<BalancePmQr> methodQr(QString pmid) const;
    // The full card number; an answer without one is a format error.
    QCoro::Task<QString> methodCardNo(QString pmid) const;

    // A version-4 UUID text from the secure random source.
    static QString newIdem();
    static QString maskSn(const QString& sn);
    static QString sourceBalance(const QString& asset) { return QStringLiteral("balance:") + asset; }
    static QString sourceCrypto(const QString& family) { return QStringLiteral("crypto:") + family; }

private:
    QCoro::Task<Json> value(QString path, Json body, bool silent) const;
    QCoro::Task<std::optional<Json>> stepUp(QString path, Json body, ValidateType type,
                                            step_up::TxGuard guard) const;

    Post m_post;
    OpenValidate m_openValidate;
    AskTradingPwd m_askTradingPwd;
};

// The trading-password prompt: a confirmation leading to the page where the
// password is set; descKey says what asked for it.
QCoro::Task<> balanceAskTradingPwd(QString descKey = QStringLiteral("balance_tradingpwd_desc"));

}  // namespace zk
