/*
 * Carries the dispute desk's requests over two injected callbacks, a plain post and a step-up, and
 * parses the replies. Reads pass through readRaw, which turns a refusal into
 * AdminShopDisputeError; read then narrows the result to a Json object, while file keeps the whole
 * Result because it needs the blobs. claim bypasses that path to post loudly and answer with a
 * bool. judge sends its body through the step-up and maps the outcome to a review id.
 */
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include "core/net/base_repository.h"

namespace zk {

namespace admin_shop_dispute_api_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(BaseRepository* repository, QString path, Json body, bool silent) {
    // A null repository gives a default Result instead of a call through the null pointer.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

// Copies both ids into the Json, so the body stays valid across a suspension although the
// parameters are references.
Json ids(const QString& merchantid, const QString& disputeid) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["disputeid"] = toStd(disputeid);
    return j;
}

}  // namespace admin_shop_dispute_api_detail

AdminShopDisputeApi::Post AdminShopDisputeApi::httpPost(BaseRepository* repository) {
    // The capture is a bare pointer and keeps nothing alive; copies of the returned function share
    // the same repository.
    return [repository](QString path, Json body, bool silent) {
        return admin_shop_dispute_api_detail::postVia(repository, std::move(path), std::move(body), silent);
    };
}

QCoro::Task<Result> AdminShopDisputeApi::readRaw(QString path, Json body) {
    // A client made without a post fails its reads with an empty key and message, so there is no
    // server key to look up.
    if (!m_post) throw AdminShopDisputeError({}, {});
    Result r = co_await m_post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw AdminShopDisputeError(r.key(), r.message());
    co_return r;
}

QCoro::Task<Json> AdminShopDisputeApi::read(QString path, Json body) {
    const Result r = co_await readRaw(std::move(path), std::move(body));
    const std::optional<Json>& value = r.value();
    // A missing value, a null, a list or a plain number all become {} here, so the parsers get an
    // object in every case.
    co_return value && value->is_object() ? *value : Json::object();
}

QCoro::Task<AdminShopDisputeQueuePage> AdminShopDisputeApi::queue(QString cursor, bool mine, int state) {
    Json body = Json::object();
    body["state"] = state;
    body["mine"] = mine;
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/dispute/queue"), std::move(body));
    co_return AdminShopDisputeQueuePage::of(value);
}

QCoro::Task<ShopDispute> AdminShopDisputeApi::detail(QString merchantid, QString disputeid) {
    namespace d = admin_shop_dispute_api_detail;
    const Json value = co_await read(QStringLiteral("/admin/shop/dispute/detail"), d::ids(merchantid, disputeid));
    std::optional<ShopDispute> dispute = ShopDispute::fromJson(value);
    if (!dispute) throw AdminShopDisputeError::notFound();
    co_return std::move(*dispute);
}

QCoro::Task<bool> AdminShopDisputeApi::claim(QString disputeid) {
    if (!m_post) co_return false;
    Json body = Json::object();
    body["disputeid"] = toStd(disputeid);
    // Passing false for silent leaves the telling of a refusal to the transport; this caller
    // learns just that it failed.
    const Result r = co_await m_post(QStringLiteral("/admin/shop/dispute/claim"), std::move(body), false);
    co_return r.isSuccess();
}

QCoro::Task<QByteArray> AdminShopDisputeApi::file(QString merchantid, QString disputeid, QString key) {
    namespace d = admin_shop_dispute_api_detail;
    Json body = d::ids(merchantid, disputeid);
    body["key"] = toStd(key);
    const Result r = co_await readRaw(QStringLiteral("/admin/shop/dispute/file"), std::move(body));
    // The first blob alone counts: an empty one followed by a full one is still reported as not
    // found.
    if (r.blobs().isEmpty() || r.blobs().front().size() == 0) throw AdminShopDisputeError::notFound();
    co_return r.blobs().front().toByteArray();
}

QCoro::Task<WriteOutcome<QString>> AdminShopDisputeApi::judge(QString merchantid, QString disputeid,
                                                              AdminShopJudge judgement) {
    namespace d = admin_shop_dispute_api_detail;
    if (!m_stepUp) co_return WriteOutcome<QString>::left();
    Json body = d::ids(merchantid, disputeid);
    const Json entries = judgement.toJson();
    // The judgement's entries are laid flat beside the two ids, not nested. They are written last,
    // so an entry with the same name as an id would replace it. entries is a named local because
    // both iterators must come from one object.
    for (auto it = entries.begin(); it != entries.end(); ++it) body[it.key()] = *it;
    const WriteOutcome<Json> reply = co_await m_stepUp(QStringLiteral("/admin/shop/dispute/judge"), std::move(body));
    co_return reply.map([](const Json& value) {
        QString inst;
        if (value.is_object()) {
            const auto it = value.find("review_inst");
            if (it != value.end() && !it->is_null()) inst = jsonText(*it);
        }
        // An id of "0" means no review instance, as a missing or null field does: all three give
        // "", while "57" is kept as it is.
        if (inst == QLatin1String("0")) inst.clear();
        return inst;
    });
}

QCoro::Task<ShopCredit> AdminShopDisputeApi::credit(QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    const Json value = co_await read(QStringLiteral("/admin/shop/credit/get"), std::move(body));
    co_return ShopCredit::fromJson(value);
}

}  // namespace zk
