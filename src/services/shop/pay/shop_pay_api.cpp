/*
 * Turns each pay-method operation into a JSON body and a path, and sends it by one of three ways.
 * Reads go through read(), which throws ShopPayError on failure, so their callers get parsed
 * values only. Plain writes return the Result as it came, failed or not. Saving a method and
 * binding a QR code go through the step-up function instead. Clock and language are functions
 * given to the constructor, with system defaults.
 */
#include "services/shop/pay/shop_pay_api.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"
#include "services/account/step_up/step_up_entry.h"

#include <QDateTime>
#include <QHash>

namespace zk {

namespace shop_pay_api_detail {

// Starts from an array, so an empty list is sent as [] and not as null.
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

}  // namespace shop_pay_api_detail

// The base class is initialised before m_result, so the key is read before the result is moved
// away.
ShopPayError::ShopPayError(Result result)
    : std::runtime_error(("ShopPayError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

QString ShopPayError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

// The chain must equal the network's family. An address of source 2 must also carry its external
// record, and that record must accept the chain id; without the record it is not usable.
bool ShopOwnerAddress::usableOn(const WalletNetwork& network) const {
    if (chain != network.family) return false;
    if (addrSrc == 2) return ext && ext->usableOn(network.chainId);
    return true;
}

// Method 4 and any unknown number get the offline icon. The QR kind is saturated to the int range
// instead of wrapping round.
PayMethodKind shopPayIconOf(const ShopPayMethod& method) {
    switch (method.method) {
        case 1:
            return PayMethodKind::balance(method.asset);
        case 2:
            return PayMethodKind::points();
        case 3:
            return PayMethodKind::crypto(method.symbol, std::nullopt, false);
        case 5:
            return PayMethodKind::qr(saturatedInt(method.qrKind));
        default:
            return PayMethodKind::offline();
    }
}

ShopPayApi::ShopPayApi(Post post, StepUp stepUp, std::function<qint64()> nowMs, std::function<QString()> uiLang)
    : m_post(std::move(post)), m_stepUp(std::move(stepUp)), m_nowMs(std::move(nowMs)), m_uiLang(std::move(uiLang)) {
    // Uses the member m_post because the post parameter has already been moved from.
    if (!m_stepUp) m_stepUp = defaultStepUp(m_post, {});
    if (!m_nowMs) m_nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!m_uiLang) m_uiLang = [] { return presentLanguageCode().left(2).toLower(); };
}

// The verifier function is asked anew on each run, so it may return another verifier later;
// without one the option stays null. The lambda is a coroutine that reads its captures from the
// closure, so the closure must outlive a suspended run, hence keepCaptures.
ShopPayApi::StepUp ShopPayApi::defaultStepUp(Post post, std::function<StepUpVerifier*()> verifier) {
    return keepCaptures([post, verifier](QString path, Json body) -> QCoro::Task<std::optional<Result>> {
        StepUpBegin begin = [post](QString p, Json b) { return post(std::move(p), std::move(b), false); };
        UserStepUpOptions options;
        options.verifier = verifier ? verifier() : nullptr;
        auto run = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
        co_return co_await run;
    });
}

// Passes true as the third argument of the post function, where the writes pass false. A success
// without a value gives a null Json, so the parsers behind it must accept null.
QCoro::Task<Json> ShopPayApi::read(QString path, Json body) {
    auto post = m_post(std::move(path), std::move(body), true);
    const Result result = co_await post;
    if (!result.isSuccess()) throw ShopPayError(result);
    co_return result.value().value_or(Json());
}

QCoro::Task<ShopPayStore> ShopPayApi::store(QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    auto reading = read(QStringLiteral("/shop/manage/get"), std::move(body));
    const Json value = co_await reading;
    co_return ShopPayStore::fromJson(merchantid, value);
}

QCoro::Task<ShopPayList> ShopPayApi::list(QString merchantid, QString locationid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    // An empty location is sent as "0".
    body["locationid"] = toStd(locationid.isEmpty() ? QStringLiteral("0") : locationid);
    auto reading = read(QStringLiteral("/shop/paymethod/list"), std::move(body));
    // Copied before the wait, so nothing after it touches this object. The clock itself is called
    // only once the answer is there, so the list is parsed with the time of arrival.
    const std::function<qint64()> nowMs = m_nowMs;
    const Json value = co_await reading;
    co_return ShopPayList::fromJson(value, nowMs());
}

QCoro::Task<std::optional<Result>> ShopPayApi::save(Json body) {
    auto run = m_stepUp(QStringLiteral("/shop/paymethod/save"), std::move(body));
    co_return co_await run;
}

QCoro::Task<Result> ShopPayApi::savePlain(Json body) {
    auto post = m_post(QStringLiteral("/shop/paymethod/save_plain"), std::move(body), false);
    co_return co_await post;
}

QCoro::Task<Result> ShopPayApi::remove(QString merchantid, QString pmid, QString version) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["pmid"] = toStd(pmid);
    body["version"] = toStd(version);
    auto post = m_post(QStringLiteral("/shop/paymethod/delete"), std::move(body), false);
    co_return co_await post;
}

QCoro::Task<Result> ShopPayApi::sort(QString merchantid, QStringList ids) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["ids"] = shop_pay_api_detail::texts(ids);
    auto post = m_post(QStringLiteral("/shop/paymethod/sort"), std::move(body), false);
    co_return co_await post;
}

QCoro::Task<QList<ShopQrCandidate>> ShopPayApi::qrCandidates(QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    auto reading = read(QStringLiteral("/shop/m/paymethod/qr/candidates"), std::move(body));
    const Json value = co_await reading;
    co_return shopQrCandidatesOf(value);
}

QCoro::Task<std::optional<Result>> ShopPayApi::qrBind(QString merchantid, QString balPmid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["bal_pmid"] = toStd(balPmid);
    auto run = m_stepUp(QStringLiteral("/shop/m/paymethod/qr/bind"), std::move(body));
    co_return co_await run;
}

QCoro::Task<Result> ShopPayApi::qrUnbind(QString merchantid, QString pmid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["pmid"] = toStd(pmid);
    auto post = m_post(QStringLiteral("/shop/m/paymethod/qr/unbind"), std::move(body), false);
    co_return co_await post;
}

QCoro::Task<QList<ShopPayLocation>> ShopPayApi::locations(QString merchantid, QString storeLang) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    auto reading = read(QStringLiteral("/shop/location/list"), std::move(body));
    // The language is taken before the wait, so a switch of language meanwhile does not change how
    // this answer is read.
    const QString uiLang = m_uiLang();
    const Json value = co_await reading;
    co_return shopPayLocationsOf(value, storeLang, uiLang);
}

// Joins two readings of the same answer: WalletConfig gives the networks, the raw list gives their
// ids by key. The result follows the order of walletBySeq.
QList<ShopCryptoNet> ShopPayApi::netsOf(const Json& value) {
    namespace rd = shop_read;
    const WalletConfig config = WalletConfig::fromJson(value);
    QHash<QString, QString> ids;
    for (const Json& n : rd::list(rd::at(value, "networks"))) {
        const QString key = rd::str(rd::at(n, "key")).trimmed();
        // The first entry of a key wins: ids "5" and then "7" under one key give "5". A first id
        // of "0" is kept too, and the network is then left out below.
        if (!key.isEmpty() && !ids.contains(key)) ids.insert(key, rd::str(rd::at(n, "networkid")).trimmed());
    }
    QList<ShopCryptoNet> out;
    for (const WalletNetwork& network : walletBySeq(config.networks)) {
        const QString id = ids.value(network.key);
        if (id.isEmpty() || id == QLatin1String("0")) continue;
        out.append({id, network});
    }
    return out;
}

QCoro::Task<QList<ShopCryptoNet>> ShopPayApi::cryptoNets(QString net) {
    Json body = Json::object();
    body["net"] = toStd(net);
    auto reading = read(QStringLiteral("/wallet/config"), std::move(body));
    const Json value = co_await reading;
    co_return netsOf(value);
}

// Asks for the registered addresses first and the external ones second. A failure of either read
// throws, so no partial list is returned. The body is copied into both calls because it is needed
// twice.
QCoro::Task<QList<ShopOwnerAddress>> ShopPayApi::ownerAddresses(QString net) {
    Json body = Json::object();
    body["net"] = toStd(net);
    auto readingOwn = read(QStringLiteral("/wallet/address/list"), body);
    const Json own = co_await readingOwn;
    const QList<WalletAddressInfo> registered = WalletAddressInfo::listFromJson(own);
    auto readingExt = read(QStringLiteral("/wallet/ext/list"), body);
    const Json ext = co_await readingExt;
    QList<ShopOwnerAddress> out;
    for (const WalletAddressInfo& a : registered)
        if (!a.address.isEmpty()) out.append({a.address, a.chain, QString(), 1, std::nullopt});
    // An answer that is not an array adds no external addresses and leaves the registered ones in
    // place.
    if (ext.is_array()) {
        for (const ExtAddress& a : ExtAddress::listFromJson(ext))
            out.append({a.address, QStringLiteral("evm"), a.wallet, 2, a});
    }
    co_return out;
}

}  // namespace zk
