/*
 * Turns wallet operations into posts. Methods that return a Result pass post's task on unread;
 * those that return a Reply await it and read the value into records; the body builders send
 * nothing and leave the post to the caller. A transfer runs from prepare through signing elsewhere
 * to broadcast, whose txid then serves txStatus. Requests name their net in the body, except for
 * prices and the sign requests, which carry none.
 */
#include "repositories/wallet/common/wallet_repository.h"

#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_signed_tx.h"

#include <QDebug>

namespace zk {

namespace wallet_repository_detail {

std::string net(WalletNet n) { return toStd(walletNetText(n)); }

// Reads a record with a wallet reader; a value it refuses gives none (logged).
template <typename T, typename Read>
Reply<T> readWith(const Result& result, const char* what, Read read) {
    // A missing value is handed on as a JSON null, so the record's own reader decides whether that
    // is acceptable.
    return Reply<T>::of(result, [&](const std::optional<Json>& value) -> std::optional<T> {
        // Just the wallet readers' own refusal is caught; an exception of another type leaves this
        // lambda.
        try {
            return read(value.value_or(Json()));
        } catch (const WalletFormatError& e) {
            // The label is the call's name after "wallet.", so a refused price list is logged as
            // "wallet.prices: " and the error's message.
            qWarning().noquote() << QStringLiteral("wallet.") + QLatin1String(what) + QStringLiteral(": ") + e.message();
            return std::nullopt;
        }
    });
}

// Starts from an explicit array, so an empty list goes out as [] and not as null.
Json textList(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(toStd(t));
    return out;
}

}  // namespace wallet_repository_detail

QCoro::Task<Reply<WalletConfig>> WalletRepository::config(WalletNet net) {
    namespace d = wallet_repository_detail;
    auto call = post(QStringLiteral("/wallet/config"), Json{{"net", d::net(net)}}, true);
    const Result result = co_await call;
    auto out = d::readWith<WalletConfig>(result, "config", [](const Json& v) { return WalletConfig::fromJson(v); });
    co_return out;
}

QCoro::Task<Reply<QList<WalletBalance>>> WalletRepository::balance(QString network, WalletNet net, QString address) {
    namespace d = wallet_repository_detail;
    Json body{{"network", toStd(network)}};
    // An empty address is sent as no key at all, not as "", so the server sees a request that
    // names none.
    if (!address.isEmpty()) body["address"] = toStd(address);
    body["net"] = d::net(net);
    auto call = post(QStringLiteral("/wallet/balance"), body, true);
    const Result result = co_await call;
    auto out = d::readWith<QList<WalletBalance>>(result, "balance",
                                                 [](const Json& v) { return WalletBalance::listFromJson(v); });
    co_return out;
}

QCoro::Task<Reply<WalletPrices>> WalletRepository::prices(QStringList fiats) {
    namespace d = wallet_repository_detail;
    Json body = Json::object();
    // With no fiats the body stays {}; an empty list is not sent as [].
    if (!fiats.isEmpty()) body["fiats"] = d::textList(fiats);
    auto call = post(QStringLiteral("/wallet/prices"), body, true);
    const Result result = co_await call;
    auto out = d::readWith<WalletPrices>(result, "prices", [](const Json& v) { return WalletPrices::fromJson(v); });
    co_return out;
}

QCoro::Task<Reply<QList<WalletAddressInfo>>> WalletRepository::list(WalletNet net) {
    namespace d = wallet_repository_detail;
    auto call = post(QStringLiteral("/wallet/address/list"), Json{{"net", d::net(net)}}, true);
    const Result result = co_await call;
    auto out = d::readWith<QList<WalletAddressInfo>>(result, "address.list",
                                                     [](const Json& v) { return WalletAddressInfo::listFromJson(v); });
    co_return out;
}

// The reply is returned raw, as the caller has to take from it what is to be signed for
// registerAddress.
QCoro::Task<Result> WalletRepository::challenge(QString chain, QString address, WalletNet net, bool silent) {
    return post(QStringLiteral("/wallet/address/challenge"),
                Json{{"chain", toStd(chain)}, {"address", toStd(address)}, {"net", wallet_repository_detail::net(net)}},
                silent);
}

// Sends the signature but not the text it signs. The server has chain, address and net to tell
// which challenge is being answered, so they have to be the ones given to challenge.
QCoro::Task<Result> WalletRepository::registerAddress(QString chain, QString address, QString signature, WalletNet net) {
    return post(QStringLiteral("/wallet/address/register"),
                Json{{"chain", toStd(chain)},
                     {"address", toStd(address)},
                     {"signature", toStd(signature)},
                     {"net", wallet_repository_detail::net(net)}},
                true);
}

// Builds the body without posting it. The signature is not among the parameters, so a caller that
// has one must set it in the returned map before sending.
Json WalletRepository::replaceBody(const QString& chain, const QString& address, WalletNet net) {
    return Json{{"chain", toStd(chain)}, {"address", toStd(address)}, {"signature", ""},
                {"net", wallet_repository_detail::net(net)}};
}

// Sends a body built beforehand to a path the caller picks; neither is checked here, and post's
// default decides whether the call is silent.
QCoro::Task<Result> WalletRepository::begin(QString path, Json body) { return post(std::move(path), std::move(body)); }

// page goes out as given and the reply stays raw, so counting pages and noticing the last one are
// the caller's work.
QCoro::Task<Result> WalletRepository::tokenSearch(QString network, QString query, int page, WalletNet net) {
    return post(QStringLiteral("/wallet/token/search"),
                Json{{"net", wallet_repository_detail::net(net)}, {"network", toStd(network)}, {"q", toStd(query)},
                     {"page", page}},
                true);
}

// family is not sent: it tells WalletPrepared::fromJson how to read the reply. The lambda may hold
// it by reference because the parameter lives in this coroutine's frame until the read is over.
QCoro::Task<Reply<WalletPreparedPtr>> WalletRepository::prepare(QString family, QString network, QString to,
                                                                QString contract, QString amount, WalletNet net) {
    namespace d = wallet_repository_detail;
    // amount travels as text, so no digit is lost to a floating-point number. contract is sent
    // even when empty, while tokenSet leaves the key out.
    const Json body{{"network", toStd(network)}, {"to", toStd(to)}, {"contract", toStd(contract)},
                    {"amount", toStd(amount)},   {"net", d::net(net)}};
    auto call = post(QStringLiteral("/wallet/prepare"), body, true);
    const Result result = co_await call;
    auto out = d::readWith<WalletPreparedPtr>(result, "prepare",
                                              [&family](const Json& v) { return WalletPrepared::fromJson(family, v); });
    co_return out;
}

// Asks once and returns; a caller waiting for a transaction to settle has to call again itself.
QCoro::Task<Result> WalletRepository::txStatus(QString network, QString txid, WalletNet net) {
    return post(QStringLiteral("/wallet/tx/status"),
                Json{{"network", toStd(network)}, {"txid", toStd(txid)}, {"net", wallet_repository_detail::net(net)}},
                true);
}

// The sign requests are read without readWith: a missing value still reaches the reader as null,
// but an exception from the reader is neither caught nor logged here.
QCoro::Task<Reply<QList<WalletRelayRequest>>> WalletRepository::signList() {
    auto call = post(QStringLiteral("/wallet/signreq/list"), Json::object(), true);
    const Result result = co_await call;
    auto out = Reply<QList<WalletRelayRequest>>::of(
        result, [](const std::optional<Json>& v) { return WalletRelayRequest::listFromJson(v.value_or(Json())); });
    co_return out;
}

QCoro::Task<Result> WalletRepository::signReject(QString reqid) {
    return post(QStringLiteral("/wallet/signreq/reject"), Json{{"reqid", toStd(reqid)}}, true);
}

QCoro::Task<Reply<WalletRelayRequest>> WalletRepository::signGet(QString reqid) {
    auto call = post(QStringLiteral("/wallet/signreq/get"), Json{{"reqid", toStd(reqid)}}, true);
    const Result result = co_await call;
    auto out = Reply<WalletRelayRequest>::of(
        result, [](const std::optional<Json>& v) { return WalletRelayRequest::fromJson(v.value_or(Json())); });
    co_return out;
}

// The reply is read as a whole request, so the caller gets the record from the same call that
// claims it and needs no signGet afterwards.
QCoro::Task<Reply<WalletRelayRequest>> WalletRepository::signClaim(QString reqid) {
    auto call = post(QStringLiteral("/wallet/signreq/claim"), Json{{"reqid", toStd(reqid)}}, true);
    const Result result = co_await call;
    auto out = Reply<WalletRelayRequest>::of(
        result, [](const std::optional<Json>& v) { return WalletRelayRequest::fromJson(v.value_or(Json())); });
    co_return out;
}

// The body equals that of signReject; the path alone tells cancelling from rejecting.
QCoro::Task<Result> WalletRepository::signCancel(QString reqid) {
    return post(QStringLiteral("/wallet/signreq/cancel"), Json{{"reqid", toStd(reqid)}}, true);
}

// One post and one record back, with no loop here: a caller that wants to keep watching calls
// again, passing the state it wants sent.
QCoro::Task<Reply<WalletRelayRequest>> WalletRepository::signWatch(QString reqid, int state) {
    auto call = post(QStringLiteral("/wallet/signreq/watch"), Json{{"reqid", toStd(reqid)}, {"state", state}}, true);
    const Result result = co_await call;
    auto out = Reply<WalletRelayRequest>::of(
        result, [](const std::optional<Json>& v) { return WalletRelayRequest::fromJson(v.value_or(Json())); });
    co_return out;
}

// Needs a txid, such as the one broadcast gives, so it belongs after the transaction has been
// sent.
QCoro::Task<Result> WalletRepository::signComplete(QString reqid, QString txid) {
    return post(QStringLiteral("/wallet/signreq/complete"), Json{{"reqid", toStd(reqid)}, {"txid", toStd(txid)}}, true);
}

// tx is a reference, but it is read into body before the first suspension, so the caller's object
// need not live until the reply arrives.
QCoro::Task<Reply<QString>> WalletRepository::broadcast(const WalletSignedTx& tx, WalletNet net) {
    const Json body{{"network", toStd(tx.network())}, {"tx", tx.payload()}, {"net", wallet_repository_detail::net(net)}};
    auto call = post(QStringLiteral("/wallet/broadcast"), body, true);
    const Result result = co_await call;
    auto out = Reply<QString>::of(result, [](const std::optional<Json>& v) -> std::optional<QString> {
        const Json reply = v.value_or(Json());
        const std::optional<QString> txid = wallet_read::textOf(wallet_read::at(reply, "txid"));
        // {"txid": ""} counts as no txid, so a value given to the caller is never empty. The
        // request itself may still have succeeded, so a missing value alone does not show that
        // nothing was broadcast.
        if (!txid || txid->isEmpty()) return std::nullopt;
        return txid;
    });
    co_return out;
}

QCoro::Task<Reply<WalletHistoryPage>> WalletRepository::history(QString network, QString cursor, WalletNet net,
                                                                QString address) {
    namespace d = wallet_repository_detail;
    // The cursor key is sent even when empty, as on a first page, while an empty address is left
    // out below.
    Json body{{"network", toStd(network)}, {"cursor", toStd(cursor)}};
    if (!address.isEmpty()) body["address"] = toStd(address);
    body["net"] = d::net(net);
    auto call = post(QStringLiteral("/wallet/history"), body, true);
    const Result result = co_await call;
    auto out = d::readWith<WalletHistoryPage>(result, "history",
                                              [](const Json& v) { return WalletHistoryPage::fromJson(v); });
    co_return out;
}

QCoro::Task<Result> WalletRepository::tokenSet(QString network, QString op, WalletNet net, QString contract,
                                               qint64 tokenId) {
    Json body{{"net", wallet_repository_detail::net(net)}, {"network", toStd(network)}, {"op", toStd(op)}};
    // The two keys are independent: tokenId 7 with an empty contract sends just tokenid, both
    // given sends both, and an id of 0 or below counts as none.
    if (tokenId > 0) body["tokenid"] = tokenId;
    if (!contract.isEmpty()) body["contract"] = toStd(contract);
    return post(QStringLiteral("/wallet/token/set"), body, false);
}

// A preview the reader refuses is logged as "wallet.token.lookup" and gives a reply without a
// record, so callers must check for the value and not just for success.
QCoro::Task<Reply<WalletTokenPreview>> WalletRepository::tokenLookup(QString network, QString contract, WalletNet net) {
    namespace d = wallet_repository_detail;
    auto call = post(QStringLiteral("/wallet/token/lookup"),
                     Json{{"net", d::net(net)}, {"network", toStd(network)}, {"contract", toStd(contract)}}, true);
    const Result result = co_await call;
    auto out = d::readWith<WalletTokenPreview>(result, "token.lookup",
                                               [](const Json& v) { return WalletTokenPreview::fromJson(v); });
    co_return out;
}

// The body holds no address: chain and net are all that identify what is removed, so a wrong net
// would point at a different entry.
QCoro::Task<Result> WalletRepository::remove(QString chain, WalletNet net, bool silent) {
    return post(QStringLiteral("/wallet/address/remove"),
                Json{{"chain", toStd(chain)}, {"net", wallet_repository_detail::net(net)}}, silent);
}

QCoro::Task<Result> WalletRepository::addressOf(QString sn, WalletNet net, QString chain) {
    return post(QStringLiteral("/wallet/address/of"),
                Json{{"sn", toStd(sn)}, {"chain", toStd(chain)}, {"net", wallet_repository_detail::net(net)}}, true);
}

// Builds the body without posting it; visibility is copied in unchecked, so its range is the
// caller's to keep.
Json WalletRepository::visibilityBody(const QString& chain, int visibility, WalletNet net) {
    return Json{{"chain", toStd(chain)}, {"visibility", visibility}, {"net", wallet_repository_detail::net(net)}};
}

// The ext calls without a net parameter fix it to "mainnet"; extPrepare, extReceipt and extLookup
// take it from the caller. Supporting another net means changing the fixed ones together,
// extReceiveBody included.
QCoro::Task<Result> WalletRepository::extList() {
    return post(QStringLiteral("/wallet/ext/list"), Json{{"net", "mainnet"}}, true);
}

// Unlike prepare, it names the sending address in the body and returns the raw Result, so the
// caller reads the prepared transaction itself.
QCoro::Task<Result> WalletRepository::extPrepare(QString network, QString from, QString to, QString contract,
                                                 QString amount, WalletNet net) {
    return post(QStringLiteral("/wallet/ext/prepare"),
                Json{{"network", toStd(network)},
                     {"from", toStd(from)},
                     {"to", toStd(to)},
                     {"contract", toStd(contract)},
                     {"amount", toStd(amount)},
                     {"net", wallet_repository_detail::net(net)}},
                true);
}

// Describes a transaction whose txid is known. value goes as text, which keeps every digit of
// amounts too large for a 64-bit number.
QCoro::Task<Result> WalletRepository::extReceipt(QString network, QString txid, QString from, QString to,
                                                 QString value, QString data, WalletNet net) {
    return post(QStringLiteral("/wallet/ext/receipt"),
                Json{{"network", toStd(network)},
                     {"txid", toStd(txid)},
                     {"from", toStd(from)},
                     {"to", toStd(to)},
                     {"value", toStd(value)},
                     {"data", toStd(data)},
                     {"net", wallet_repository_detail::net(net)}},
                true);
}

QCoro::Task<Result> WalletRepository::extRemove(QString address) {
    return post(QStringLiteral("/wallet/ext/remove"), Json{{"address", toStd(address)}, {"net", "mainnet"}}, false);
}

// The counterpart of extReceipt for when no txid is at hand: from, nonce, to, value and data
// describe the transaction instead. sinceSeconds is not converted, so a time of 1700000000000 ms
// must be passed as 1700000000. An empty exclude goes out as [].
QCoro::Task<Result> WalletRepository::extLookup(QString network, QString from, qint64 nonce, QString to, QString value,
                                                QString data, qint64 sinceSeconds, QStringList exclude, WalletNet net) {
    return post(QStringLiteral("/wallet/ext/lookup"),
                Json{{"network", toStd(network)},
                     {"from", toStd(from)},
                     {"nonce", nonce},
                     {"to", toStd(to)},
                     {"value", toStd(value)},
                     {"data", toStd(data)},
                     {"since", sinceSeconds},
                     {"exclude", wallet_repository_detail::textList(exclude)},
                     {"net", wallet_repository_detail::net(net)}},
                true);
}

// extBind has no nonce parameter, so a nonce from this reply can reach the server there just as
// part of the signed message.
QCoro::Task<Result> WalletRepository::extNonce() {
    return post(QStringLiteral("/wallet/ext/nonce"), Json{{"net", "mainnet"}}, true);
}

// Sends the signed text along with its signature, which registerAddress does not. message must be
// exactly the text that was signed, since a single changed character makes the signature fail to
// verify.
QCoro::Task<Result> WalletRepository::extBind(QString message, QString signature, QString walletId) {
    return post(QStringLiteral("/wallet/ext/bind"),
                Json{{"message", toStd(message)},
                     {"signature", toStd(signature)},
                     {"source", 1},
                     {"wallet", toStd(walletId)},
                     {"net", "mainnet"}},
                true);
}

// Just builds the body, as visibilityBody does, but names the entry by address instead of chain.
Json WalletRepository::extReceiveBody(const QString& address, int visibility) {
    return Json{{"address", toStd(address)}, {"visibility", visibility}, {"net", "mainnet"}};
}

}  // namespace zk
