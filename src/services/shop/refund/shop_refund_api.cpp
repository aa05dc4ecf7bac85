/*
 * Sends the after-sale calls as JSON bodies through the transport's post function and turns the
 * replies into records, ids or plain Json. The JSON calls go through call(), which throws on a
 * failed result, so the parsing after it sees successful replies only; file() posts by itself
 * because it needs the reply's blobs. Pictures take a separate path: pickShots() fetches them,
 * uploadShots() trades them for file keys, and shopRefundWipeBytes() clears their bytes
 * afterwards. Whatever a coroutine needs from the transport after a wait is copied to a local
 * first, so no member is read once a reply has arrived.
 */
#include "services/shop/refund/shop_refund_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "platform/image/file_picker.h"

#include <QDateTime>

#include <cstring>

namespace zk {

namespace rd = shop_read;

namespace shop_refund_api_detail {

// The base body of the calls about one refund; callers that send more add their keys to the
// returned object.
Json ref(const QString& merchantid, const QString& refundid) {
    return Json{{"merchantid", toStd(merchantid)}, {"refundid", toStd(refundid)}};
}

// Starts as an explicit array, because a default Json is null: an empty list is sent as [] and not
// as null.
Json strList(const QStringList& items) {
    Json out = Json::array();
    for (const QString& s : items) out.push_back(toStd(s));
    return out;
}

// Being noreturn, it lets callers dereference their optional right after the check that leads
// here.
[[noreturn]] void notFound() { throw ShopOrderFailure(QStringLiteral("shop.not_found"), QString(), Json::object()); }

// Tests the key first, so a switched-off feature gets its own exception type instead of a
// ShopOrderFailure with that key. A result without a value hands argsOf() a null Json.
[[noreturn]] void fail(const Result& result) {
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    throw ShopOrderFailure(result.key(), result.message(), ShopOrderFailure::argsOf(result.value().value_or(Json())));
}

QString idOf(const Json& reply, const char* key) { return rd::str(rd::at(reply, key)); }

qint64 wallClockMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace shop_refund_api_detail

namespace rad = shop_refund_api_detail;

// Judged from the name alone, never from the bytes: "A.PNG" gives image/png, while "a.webp" or a
// name without an ending gives image/jpeg.
QString ShopRefundShot::contentType() const {
    return name.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

// The shots stay in the list with their names and lengths; only the contents turn to zeros. Since
// copies share the buffers, call this after uploadShots() has finished: an upload still reading
// its copy would send zeros.
void shopRefundWipeBytes(QList<ShopRefundShot>& shots) {
    for (ShopRefundShot& shot : shots) {
        if (shot.bytes.isEmpty()) continue;
        // In the one buffer every copy of the list shares: detaching would zero
        // a fresh copy and leave the picture in the others. Raw or static data
        // cannot be written and gets a copy of its own.
        char* data = shot.bytes.data_ptr().isMutable() ? const_cast<char*>(shot.bytes.constData()) : shot.bytes.data();
        std::memset(data, 0, size_t(shot.bytes.size()));
    }
}

// Fills in a missing clock, so nowMs(), detail() and list() can call it unchecked. The post
// function has no such fallback and must be set; a missing upload function is handled in
// uploadShots().
ShopRefundApi::ShopRefundApi(ShopRefundTransport transport) : m_t(std::move(transport)) {
    if (!m_t.nowMs) m_t.nowMs = rad::wallClockMs;
}

QCoro::Task<Json> ShopRefundApi::call(QString path, Json body) {
    auto post = m_t.post(std::move(path), std::move(body));
    const Result result = co_await post;
    // Both tests are needed, as a result keyed "feature.off" is a failure even when isSuccess()
    // holds.
    if (result.key() == QLatin1String("feature.off") || !result.isSuccess()) rad::fail(result);
    const std::optional<Json>& value = result.value();
    if (value && value->is_object()) co_return Json(*value);
    // Keeps the answer an object for callers that look up keys: [1,2] becomes {"_":[1,2]} and a
    // missing value {"_":null}.
    co_return Json{{"_", value.value_or(Json())}};
}

QCoro::Task<ShopRefundOptions> ShopRefundApi::options(QString merchantid, QString orderid) {
    auto send = call(QStringLiteral("/shop/refund/options"),
                     Json{{"merchantid", toStd(merchantid)}, {"orderid", toStd(orderid)}});
    const Json reply = co_await send;
    // The options may come as a bare array, which call() has wrapped under "_"; it is unwrapped
    // here, and an object reply is passed on whole.
    const Json& bare = rd::at(reply, "_");
    co_return ShopRefundOptions::fromJson(bare.is_array() ? bare : reply);
}

QCoro::Task<QString> ShopRefundApi::apply(QString merchantid, QString orderid, int kind, QList<ShopRefundLineAmt> lines,
                                          QString note, QStringList proofs, int reason) {
    // An array from the start, so a request without lines carries [] rather than null.
    Json list = Json::array();
    for (const ShopRefundLineAmt& l : lines) list.push_back(l.toJson());
    Json body{{"merchantid", toStd(merchantid)}, {"orderid", toStd(orderid)}, {"kind", kind}, {"reason", reason},
              {"lines", std::move(list)},        {"note", toStd(note.trimmed())}, {"proofs", rad::strList(proofs)}};
    auto send = call(QStringLiteral("/shop/refund/apply"), std::move(body));
    co_return rad::idOf(co_await send, "refundid");
}

QCoro::Task<ShopRefund> ShopRefundApi::detail(QString merchantid, QString refundid) {
    // Copied before the wait, so the resumed coroutine does not reach through this object.
    const std::function<qint64()> clock = m_t.nowMs;
    auto send = call(QStringLiteral("/shop/refund/detail"), rad::ref(merchantid, refundid));
    const Json reply = co_await send;
    // The clock is read after the reply is in: a call sent at 1000 and answered at 1400 is stamped
    // 1400, which keeps the round trip out of the receive time.
    std::optional<ShopRefund> refund = ShopRefund::fromJson(reply, clock());
    if (!refund) rad::notFound();
    co_return std::move(*refund);
}

QCoro::Task<ShopRefundPage> ShopRefundApi::list(QString cursor) {
    const std::function<qint64()> clock = m_t.nowMs;
    // An explicit object, so the first page, which has no cursor, posts {} instead of null.
    Json body = Json::object();
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    auto send = call(QStringLiteral("/shop/refund/list"), std::move(body));
    const Json reply = co_await send;
    co_return ShopRefundPage::fromJson(reply, clock());
}

// Not a coroutine itself: it hands call()'s task to the caller, and a failure is thrown where that
// task is awaited. The other members that return call() directly work the same way.
QCoro::Task<Json> ShopRefundApi::cancel(QString merchantid, QString refundid) {
    return call(QStringLiteral("/shop/refund/cancel"), rad::ref(merchantid, refundid));
}

QCoro::Task<Json> ShopRefundApi::ack(QString merchantid, QString refundid, QString execid) {
    Json body = rad::ref(merchantid, refundid);
    body["execid"] = toStd(execid);
    return call(QStringLiteral("/shop/refund/ack"), std::move(body));
}

QCoro::Task<QString> ShopRefundApi::nack(QString merchantid, QString refundid, QString note) {
    Json body = rad::ref(merchantid, refundid);
    // Sent even when blank, as "", unlike the optional notes that are left out.
    body["note"] = toStd(note.trimmed());
    auto send = call(QStringLiteral("/shop/refund/nack"), std::move(body));
    co_return rad::idOf(co_await send, "disputeid");
}

QCoro::Task<Json> ShopRefundApi::shipBack(QString merchantid, QString refundid, int carrier, QString trackNo) {
    Json body = rad::ref(merchantid, refundid);
    body["carrier"] = carrier;
    body["track_no"] = toStd(trackNo.trimmed());
    return call(QStringLiteral("/shop/refund/ship_back"), std::move(body));
}

QCoro::Task<Json> ShopRefundApi::reshipAck(QString merchantid, QString refundid) {
    return call(QStringLiteral("/shop/refund/reship_ack"), rad::ref(merchantid, refundid));
}

QCoro::Task<Json> ShopRefundApi::addr(QString merchantid, QString refundid, QString execid, QString address,
                                      qint64 issuedMs, QString sig) {
    Json body = rad::ref(merchantid, refundid);
    body["execid"] = toStd(execid);
    // The address and signature go out exactly as given, without trimming: the signed text
    // contains the address, so a changed character here would no longer match it.
    body["address"] = toStd(address);
    body["sig"] = toStd(sig);
    if (issuedMs > 0) body["issued_ms"] = issuedMs;
    return call(QStringLiteral("/shop/refund/addr"), std::move(body));
}

QCoro::Task<QString> ShopRefundApi::disputeOpen(QString merchantid, QString note, QStringList proofs, QString orderid,
                                                QString refundid) {
    Json body{{"merchantid", toStd(merchantid)}};
    if (!refundid.isEmpty()) body["refundid"] = toStd(refundid);
    if (!orderid.isEmpty()) body["orderid"] = toStd(orderid);
    body["note"] = toStd(note.trimmed());
    body["proofs"] = rad::strList(proofs);
    auto send = call(QStringLiteral("/shop/dispute/open"), std::move(body));
    co_return rad::idOf(co_await send, "disputeid");
}

QCoro::Task<ShopRefund> ShopRefundApi::mDetail(QString merchantid, QString refundid) {
    auto send = call(QStringLiteral("/shop/m/refund/detail"), rad::ref(merchantid, refundid));
    const Json reply = co_await send;
    std::optional<ShopRefund> refund = ShopRefund::fromJson(reply);
    if (!refund) rad::notFound();
    co_return std::move(*refund);
}

QCoro::Task<ShopRefundPage> ShopRefundApi::mList(QString merchantid, QString cursor, QString tab) {
    Json body{{"merchantid", toStd(merchantid)}, {"tab", toStd(tab)}};
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    auto send = call(QStringLiteral("/shop/m/refund/list"), std::move(body));
    co_return ShopRefundPage::fromJson(co_await send);
}

QCoro::Task<Json> ShopRefundApi::mAgree(QString merchantid, QString refundid, QString note) {
    Json body = rad::ref(merchantid, refundid);
    // Trimmed before the test, so a note of spaces only leaves the key out.
    if (const QString n = note.trimmed(); !n.isEmpty()) body["note"] = toStd(n);
    return call(QStringLiteral("/shop/m/refund/agree"), std::move(body));
}

QCoro::Task<Json> ShopRefundApi::mReject(QString merchantid, QString refundid, QString note) {
    Json body = rad::ref(merchantid, refundid);
    // The key is present even for a blank note, in contrast to mAgree().
    body["note"] = toStd(note.trimmed());
    return call(QStringLiteral("/shop/m/refund/reject"), std::move(body));
}

QCoro::Task<Json> ShopRefundApi::mReceive(QString merchantid, QString refundid, QString objection, bool restock) {
    Json body = rad::ref(merchantid, refundid);
    // Sent in both cases, so the default of true is spelled out in the body rather than left to
    // the server.
    body["restock"] = restock;
    if (const QString o = objection.trimmed(); !o.isEmpty()) body["objection"] = toStd(o);
    return call(QStringLiteral("/shop/m/refund/receive"), std::move(body));
}

QCoro::Task<Json> ShopRefundApi::mReship(QString merchantid, QString refundid, int carrier, QString trackNo) {
    Json body = rad::ref(merchantid, refundid);
    body["carrier"] = carrier;
    body["track_no"] = toStd(trackNo.trimmed());
    return call(QStringLiteral("/shop/m/refund/reship"), std::move(body));
}

QCoro::Task<Json> ShopRefundApi::mProof(QString merchantid, QString refundid, QString execid, QString filekey,
                                        QString refNo, QString txhash) {
    Json body = rad::ref(merchantid, refundid);
    body["execid"] = toStd(execid);
    // The typed texts are trimmed before the test, so blanks count as absent; the file key comes
    // from an upload and is tested and sent untouched.
    if (const QString h = txhash.trimmed(); !h.isEmpty()) body["txhash"] = toStd(h);
    if (const QString r = refNo.trimmed(); !r.isEmpty()) body["ref_no"] = toStd(r);
    if (!filekey.isEmpty()) body["filekey"] = toStd(filekey);
    return call(QStringLiteral("/shop/m/refund/proof"), std::move(body));
}

QCoro::Task<std::optional<ShopReturnAddr>> ShopRefundApi::returnAddr(QString merchantid) {
    auto send = call(QStringLiteral("/shop/m/refund/return_addr/get"),
                     Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"}});
    const Json reply = co_await send;
    co_return ShopReturnAddr::maybe(rd::at(reply, "addr"));
}

QCoro::Task<Json> ShopRefundApi::setReturnAddr(QString merchantid, ShopReturnAddr addr) {
    // Names the same fixed location as returnAddr(), so both calls mean the same entry; change the
    // two together.
    return call(QStringLiteral("/shop/m/refund/return_addr/set"),
                Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"}, {"addr", addr.toJson()}});
}

QCoro::Task<ShopCredit> ShopRefundApi::mCredit(QString merchantid) {
    auto send = call(QStringLiteral("/shop/m/credit/get"), Json{{"merchantid", toStd(merchantid)}});
    co_return ShopCredit::fromJson(co_await send);
}

QCoro::Task<ShopDispute> ShopRefundApi::dispute(QString merchantid, QString disputeid, bool merchant) {
    auto send = call(merchant ? QStringLiteral("/shop/m/dispute/detail") : QStringLiteral("/shop/dispute/detail"),
                     Json{{"merchantid", toStd(merchantid)}, {"disputeid", toStd(disputeid)}});
    const Json reply = co_await send;
    std::optional<ShopDispute> d = ShopDispute::fromJson(reply);
    if (!d) rad::notFound();
    co_return std::move(*d);
}

QCoro::Task<Json> ShopRefundApi::evidence(QString merchantid, QString disputeid, QStringList files,
                                          std::optional<ShopImBundle> bundle, bool merchant, QString text) {
    Json body{{"merchantid", toStd(merchantid)}, {"disputeid", toStd(disputeid)}};
    if (const QString t = text.trimmed(); !t.isEmpty()) body["text"] = toStd(t);
    if (!files.isEmpty()) body["files"] = rad::strList(files);
    // Goes out as ShopImEvidence::build() returned it. The signature covers the parties, the count
    // and each message's id, author, time, type and text hash, so nothing in the bundle may be
    // altered on the way.
    if (bundle) body["im"] = bundle->toJson();
    return call(merchant ? QStringLiteral("/shop/m/dispute/evidence") : QStringLiteral("/shop/dispute/evidence"),
                std::move(body));
}

QCoro::Task<QByteArray> ShopRefundApi::file(QString merchantid, QString key, bool merchant, QString disputeid,
                                            QString refundid) {
    // The two isEmpty() results are equal when both ids are set or both are missing, and either
    // case is refused. With refundid "7" and no disputeid they differ, and the call goes on.
    if (refundid.isEmpty() == disputeid.isEmpty() || key.isEmpty()) rad::notFound();
    Json body{{"merchantid", toStd(merchantid)}};
    if (!refundid.isEmpty()) body["refundid"] = toStd(refundid);
    if (!disputeid.isEmpty()) body["disputeid"] = toStd(disputeid);
    body["key"] = toStd(key);
    // Posted directly because call() returns only the JSON value and would drop the blobs; the
    // failure test below therefore repeats the one in call().
    auto post = m_t.post(merchant ? QStringLiteral("/shop/m/refund/file") : QStringLiteral("/shop/refund/file"),
                         std::move(body));
    const Result result = co_await post;
    if (result.key() == QLatin1String("feature.off") || !result.isSuccess()) rad::fail(result);
    const QByteArray first = result.blobs().isEmpty() ? QByteArray() : result.blobs().first().toByteArray();
    if (first.isEmpty()) rad::notFound();
    co_return first;
}

QCoro::Task<QList<ShopRefundShot>> ShopRefundApi::pickShots(FilePickSource* picker, int max) {
    QList<ShopRefundShot> shots;
    if (max < 1 || !picker) co_return shots;
    PickOptions o;
    o.allowMultiple = true;
    o.shouldCompress = true;
    o.width = kShotSide;
    o.height = kShotSide;
    o.maxSize = kShotBytes;
    auto picking = picker->pickFiles(PickFileType::image, o);
    const QList<PickedFileData> picked = co_await picking;
    for (const PickedFileData& f : picked) {
        // The picker is not told the limit, so the surplus is cut here: with max 3 and five files
        // picked, the first three stay.
        if (shots.size() >= max) break;
        shots.append(ShopRefundShot{f.bytes, f.name});
    }
    co_return shots;
}

QCoro::Task<std::optional<QStringList>> ShopRefundApi::uploadShots(QString merchantid, QString orderid,
                                                                   QList<ShopRefundShot> shots) {
    // Copied once, since the loop uses it again after each wait.
    const auto upload = m_t.upload;
    QStringList keys;
    for (ShopRefundShot& shot : shots) {
        // Tested inside the loop, so an empty list of shots succeeds with an empty list of keys
        // even without an upload function.
        if (!upload) co_return std::nullopt;
        auto up = upload(merchantid, orderid, shot);
        const std::optional<QString> key = co_await up;
        // An empty key counts as a failure too. The keys gathered so far are dropped, so the
        // caller gets one key per shot or none at all, never a partial list.
        if (!key || key->isEmpty()) co_return std::nullopt;
        keys.append(*key);
    }
    co_return keys;
}

}  // namespace zk
