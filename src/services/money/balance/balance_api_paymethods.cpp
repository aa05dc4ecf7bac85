/*
 * Manages the user's off-platform pay methods. The reads and the reordering post through value,
 * while adding, removing and choosing the default go through stepUp, where an empty optional means
 * that nothing came back to read. The two add calls share the helpers below, one to build JSON
 * lists and one to take the new id from the reply.
 */
#include "services/money/balance/balance_api.h"

namespace zk {

namespace balance_api_paymethods_detail {

// Starts from an explicit array, so an empty list is sent as [] and not as null. The order of the
// items is kept, which sortMethods depends on.
Json textList(const QStringList& items) {
    Json list = Json::array();
    for (const QString& s : items) list.push_back(toStd(s));
    return list;
}

QString newPmid(const Json& v) { return balanceId(balance_read::at(v, "pmid"), QStringLiteral("pmid")); }

}  // namespace balance_api_paymethods_detail

QCoro::Task<BalancePayMethodList> BalanceApi::methods() const {
    co_return BalancePayMethodList::fromJson(
        co_await value(QStringLiteral("/balance/paymethod/list"), Json::object(), true));
}

QCoro::Task<QList<BalanceQrKind>> BalanceApi::qrKinds() const {
    const Json v = co_await value(QStringLiteral("/balance/paymethod/qr-kinds"), Json::object(), true);
    co_return balance_read::listOf<BalanceQrKind>(balance_read::at(v, "items"), QStringLiteral("items"),
                                                  &BalanceQrKind::fromJson);
}

QCoro::Task<QList<BalanceBank>> BalanceApi::banks(QString country) const {
    Json body{{"country", toStd(country)}};
    const Json v = co_await value(QStringLiteral("/balance/paymethod/banks"), std::move(body), true);
    co_return balance_read::listOf<BalanceBank>(balance_read::at(v, "items"), QStringLiteral("items"),
                                                &BalanceBank::fromJson);
}

QCoro::Task<std::optional<QString>> BalanceApi::addBank(QString country, QString bankid, QString bankName,
                                                        QString bankcode, QString cardNo,
                                                        QStringList currencies) const {
    namespace d = balance_api_paymethods_detail;
    Json body{{"country", toStd(country)}, {"bankid", toStd(bankid)}, {"bank_name", toStd(bankName)}};
    // An empty bankcode is left out of the body, not sent as an empty text.
    if (!bankcode.isEmpty()) body["bankcode"] = toStd(bankcode);
    body["card_no"] = toStd(cardNo);
    body["currencies"] = d::textList(currencies);
    // The empty guard binds no transaction summary, as adding a method pays nothing. The same
    // holds for the other step-up calls here.
    const std::optional<Json> v = co_await stepUp(QStringLiteral("/balance/paymethod/add-bank"), std::move(body),
                                                  ValidateType::verifyBalanceRisky, {});
    // Leaves before newPmid, which needs a reply to read.
    if (!v) co_return std::nullopt;
    co_return d::newPmid(*v);
}

QCoro::Task<std::optional<QString>> BalanceApi::addQr(QStringList currencies, QString filekey, QString label,
                                                      QString payeeName, QString qrContent, qint64 qrKind) const {
    namespace d = balance_api_paymethods_detail;
    Json body = Json::object();
    body["currencies"] = d::textList(currencies);
    body["qr_kind"] = qrKind;
    body["label"] = toStd(label);
    body["qr_content"] = toStd(qrContent);
    body["filekey"] = toStd(filekey);
    // The payee name picks both the route and the body. An empty name posts to add-qr without
    // payee_name; a name such as "Ann" posts to add-qr-other with it. Keep the two choices tied to
    // this one flag.
    const bool other = !payeeName.isEmpty();
    if (other) body["payee_name"] = toStd(payeeName);
    const QString path = other ? QStringLiteral("/balance/paymethod/add-qr-other") : QStringLiteral("/balance/paymethod/add-qr");
    const std::optional<Json> v = co_await stepUp(path, std::move(body), ValidateType::verifyBalanceRisky, {});
    if (!v) co_return std::nullopt;
    co_return d::newPmid(*v);
}

QCoro::Task<> BalanceApi::sortMethods(QStringList pmids) const {
    Json body{{"pmids", balance_api_paymethods_detail::textList(pmids)}};
    // The list order is the message: pmids go out in the order given. The reply is awaited only so
    // that a failure reaches the caller.
    co_await value(QStringLiteral("/balance/paymethod/sort"), std::move(body), false);
}

QCoro::Task<bool> BalanceApi::removeMethod(QString pmid) const {
    Json body{{"pmid", toStd(pmid)}};
    const std::optional<Json> v = co_await stepUp(QStringLiteral("/balance/paymethod/remove"), std::move(body),
                                                  ValidateType::verifyBalanceSetting, {});
    // Only the presence of a reply counts; its content is not read. A refusal arrives as an
    // exception, not as false.
    co_return v.has_value();
}

QCoro::Task<bool> BalanceApi::setDefaultMethod(QString pmid) const {
    Json body{{"pmid", toStd(pmid)}};
    const std::optional<Json> v = co_await stepUp(QStringLiteral("/balance/paymethod/default"), std::move(body),
                                                  ValidateType::verifyBalanceRisky, {});
    co_return v.has_value();
}

}  // namespace zk
