// The receive calls of the balance client.
#include "services/money/balance/balance_api.h"

#include "models/money/balance/balance_values.h"

namespace zk {

// Paths and bodies are bound to locals first: g++ 12 cannot build some
// temporaries inside a co_await expression.

QCoro::Task<BalanceStaticCode> BalanceApi::staticCode() const {
    const QString path = QStringLiteral("/balance/code/static");
    const Json v = co_await value(path, Json::object(), true);
    co_return BalanceStaticCode::fromJson(v);
}

// An empty stepUp result is passed on as none without parsing, so callers must handle none apart
// from a new code.
QCoro::Task<std::optional<BalanceStaticCode>> BalanceApi::staticCodeReset() const {
    const QString path = QStringLiteral("/balance/code/static/reset");
    const auto v = co_await stepUp(path, Json::object(), ValidateType::verifyBalanceSetting, {});
    if (!v) co_return std::nullopt;
    co_return BalanceStaticCode::fromJson(*v);
}

QCoro::Task<BalanceCode> BalanceApi::receiveCode(BigInt amount, QString asset, QString remark) const {
    const QString path = QStringLiteral("/balance/code/receive");
    Json body = Json::object();
    body["asset"] = toStd(asset);
    // The amount travels as text, so a BigInt too large for a JSON number keeps all its digits.
    body["amount"] = toStd(balanceAmountText(amount));
    // The remark field is left out when empty; it is not sent as an empty string.
    if (!remark.isEmpty()) body["remark"] = toStd(remark);
    const Json v = co_await value(path, std::move(body), false);
    co_return BalanceCode::fromJson(v);
}

QCoro::Task<BalancePmQr> BalanceApi::methodQr(QString pmid) const {
    const QString path = QStringLiteral("/balance/paymethod/qr");
    Json body = Json::object();
    body["pmid"] = toStd(pmid);
    const Json v = co_await value(path, std::move(body), true);
    co_return BalancePmQr::fromJson(v);
}

// Unlike its neighbours, this call has no record type to parse the answer, so it checks the one
// field itself.
QCoro::Task<QString> BalanceApi::methodCardNo(QString pmid) const {
    const QString path = QStringLiteral("/balance/paymethod/cardno");
    Json body = Json::object();
    body["pmid"] = toStd(pmid);
    const Json v = co_await value(path, std::move(body), false);
    // This reference comes from a look-up in v, so v has to stay in scope until the text is copied
    // out below.
    const Json& no = balance_read::at(v, "cardno");
    // A value that is not text, or is empty, throws, so a caller never receives an empty string as
    // a card number.
    if (!no.is_string() || no.get<std::string>().empty()) throw BalanceFormatError(QStringLiteral("balance: cardno"));
    co_return toQString(no.get<std::string>());
}

}  // namespace zk
