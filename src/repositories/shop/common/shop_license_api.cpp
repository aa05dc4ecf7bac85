/*
 * Reads and changes a store's licences through three injected functions: a poster, a photograph
 * picker and an uploader. A submission runs in steps driven by the caller: pick an image, upload
 * it to get a file key, then submit the collected keys. The lookups share read, which throws on
 * failure, while submit and withdraw return the Result for the caller to test.
 */
#include "repositories/shop/common/shop_license_api.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "repositories/shop/common/shop_repository.h"

namespace zk {

namespace shop_license_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    return body;
}

Json withdrawBody(const QString& merchantid, const QString& licid) {
    Json body = storeBody(merchantid);
    body["licid"] = toStd(licid);
    return body;
}

}  // namespace shop_license_api_detail

// The base class is initialised before m_result, so the key is read for the what() text before
// result is moved from.
ShopLicenseError::ShopLicenseError(Result result)
    : std::runtime_error(("ShopLicenseError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}

QString ShopLicenseError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

ShopLicenseApi::ShopLicenseApi(Post post, Pick pick, Upload upload)
    : m_post(std::move(post)), m_pick(std::move(pick)), m_upload(std::move(upload)) {}

ShopLicenseApi ShopLicenseApi::over(ShopRepository* repository, Pick pick, Upload upload) {
    return ShopLicenseApi(
        [repository](QString path, Json body, bool silent) {
            return repository->call(std::move(path), std::move(body), silent);
        },
        std::move(pick), std::move(upload));
}

// files holds the keys of uploaded photographs, and their order is kept. Spaces around the licence
// number are cut, so " A12 " is sent as "A12".
Json ShopLicenseApi::submitBody(const QString& merchantid, const QString& kind, const QStringList& files,
                                const QString& licno, const QDate& expire) {
    Json body = shop_license_api_detail::storeBody(merchantid);
    body["kind"] = toStd(kind);
    Json keys = Json::array();
    for (const QString& f : files) keys.push_back(toStd(f));
    body["files"] = std::move(keys);
    body["licno"] = toStd(licno.trimmed());
    body["expire_date"] = toStd(shopLicenseDateText(expire));
    return body;
}

// "feature.off" gets no exception of its own here: it arrives as a ShopLicenseError like other
// failures, and its key can be read from result().
QCoro::Task<Json> ShopLicenseApi::read(QString path, Json body) {
    auto sending = m_post(std::move(path), std::move(body), true);
    Result r = co_await sending;
    if (!r.isSuccess()) throw ShopLicenseError(std::move(r));
    co_return r.value().value_or(Json());
}

QCoro::Task<ShopLicenseList> ShopLicenseApi::list(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/license/list"), shop_license_api_detail::storeBody(merchantid));
    const Json value = co_await reading;
    co_return ShopLicenseList::fromJson(value);
}

// Asks the store's management record and not the licence list: {"my": {"rel": 1}} gives true,
// another rel gives false. A failed request throws, so false is never the answer to a failure.
QCoro::Task<bool> ShopLicenseApi::owner(QString merchantid) {
    auto reading = read(QStringLiteral("/shop/manage/get"), shop_license_api_detail::storeBody(merchantid));
    const Json value = co_await reading;
    co_return shop_read::integer(shop_read::at(shop_read::at(value, "my"), "rel")) == 1;
}

QCoro::Task<Result> ShopLicenseApi::submit(QString merchantid, QString kind, QStringList files, QString licno,
                                           QDate expire) {
    Json body = submitBody(merchantid, kind, files, licno, expire);
    auto sending = m_post(QStringLiteral("/shop/license/submit"), std::move(body), false);
    co_return co_await sending;
}

// Posted loudly and not through read, so a refusal is returned and does not throw.
QCoro::Task<Result> ShopLicenseApi::withdraw(QString merchantid, QString licid) {
    auto sending = m_post(QStringLiteral("/shop/license/withdraw"),
                          shop_license_api_detail::withdrawBody(merchantid, licid), false);
    co_return co_await sending;
}

// Without a picker the answer is the same as when the user picked nothing, so callers need only
// one branch.
QCoro::Task<std::optional<ShopLicenseImage>> ShopLicenseApi::pick() const {
    if (!m_pick) co_return std::nullopt;
    auto picking = m_pick();
    co_return co_await picking;
}

// A client built without an uploader answers as a failed upload does, and image is then dropped
// unused.
QCoro::Task<std::optional<QString>> ShopLicenseApi::upload(ShopLicenseImage image) const {
    if (!m_upload) co_return std::nullopt;
    auto sending = m_upload(std::move(image));
    co_return co_await sending;
}

}  // namespace zk
