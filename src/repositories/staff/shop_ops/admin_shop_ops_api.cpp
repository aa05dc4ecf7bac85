/*
 * Builds the request bodies for the shop operations console, sends them through one of three
 * callbacks and parses the replies into records. Reads go through readRaw, which posts silently
 * and throws AdminShopOpsError on a refusal, and mostly on through read, which reduces the Result
 * to its Json. qrClaim posts loudly and answers with a bool. Verdicts, case closing, export links,
 * invoices and addresses go through a step-up, and an invoice's PDF has its own callback that
 * returns blobs. Parameters are taken by value because the coroutines may still use them after a
 * suspension.
 */
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include "core/net/base_repository.h"
#include "platform/keys/key_bytes.h"

namespace zk {

namespace admin_shop_ops_api_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(BaseRepository* repository, QString path, Json body, bool silent) {
    // With no repository the answer is a default Result, and nothing is posted.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

std::function<void(const Result&)> keyOnly(AdminShopOpsApi::OnFail onFail) {
    // An empty callback stays empty. Wrapping it would give a function that tests as set but
    // throws std::bad_function_call when invoked.
    if (!onFail) return {};
    return [onFail = std::move(onFail)](const Result& r) { onFail(r.key()); };
}

// The two values are copied into the Json at once, so the body can outlive the references passed
// in. The names must differ, or the second value replaces the first.
Json pair(const char* a, const QString& va, const char* b, const QString& vb) {
    Json j = Json::object();
    j[a] = toStd(va);
    j[b] = toStd(vb);
    return j;
}

// The shared body of the three requests that must state a reason: the invoice, its PDF and the
// address.
Json reasonBody(const QString& merchantid, const QString& orderid, const QString& reason) {
    Json j = pair("merchantid", merchantid, "orderid", orderid);
    j["reason"] = toStd(reason);
    return j;
}

}  // namespace admin_shop_ops_api_detail

AdminShopOpsApi::Post AdminShopOpsApi::httpPost(BaseRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return admin_shop_ops_api_detail::postVia(repository, std::move(path), std::move(body), silent);
    };
}

QCoro::Task<Result> AdminShopOpsApi::readRaw(QString path, Json body) {
    // A missing post callback ends a read like a refusal, but with an empty key and message.
    if (!m_post) throw AdminShopOpsError({}, {});
    Result r = co_await m_post(std::move(path), std::move(body), true);
    if (!r.isSuccess()) throw AdminShopOpsError(r.key(), r.message());
    co_return r;
}

QCoro::Task<Json> AdminShopOpsApi::read(QString path, Json body) {
    const Result r = co_await readRaw(std::move(path), std::move(body));
    // Success without a value becomes a null Json, unlike a refusal, which has already thrown in
    // readRaw.
    co_return r.value().value_or(Json());
}

QCoro::Task<QList<Json>> AdminShopOpsApi::list(QString path) {
    const Json value = co_await read(std::move(path), Json::object());
    QList<Json> out;
    for (const Json& item : shop_ops_read::list(value)) {
        // Entries that are not objects are skipped and the order is kept: [{...}, 3, {...}] gives
        // two items.
        if (item.is_object()) out.append(item);
    }
    co_return out;
}

QCoro::Task<WriteOutcome<Json>> AdminShopOpsApi::stepUp(QString path, Json body) {
    // The step-up writes end here as left when no callback was given, without a request.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    co_return co_await m_stepUp(std::move(path), std::move(body));
}

QCoro::Task<ShopStats> AdminShopOpsApi::dashboard(QString from, QString to) {
    const Json value = co_await read(QStringLiteral("/admin/shop/dashboard"), admin_shop_ops_api_detail::pair("from", from, "to", to));
    co_return ShopStats::of(value);
}

QCoro::Task<QList<AdminShopPExport>> AdminShopOpsApi::exports() {
    const QList<Json> items = co_await list(QStringLiteral("/admin/shop/export/list"));
    QList<AdminShopPExport> out;
    for (const Json& item : items) {
        // An export that cannot be parsed is dropped and the others stay, so the result may be
        // shorter than the server's list.
        if (std::optional<AdminShopPExport> e = AdminShopPExport::fromJson(item)) out.append(std::move(*e));
    }
    co_return out;
}

QCoro::Task<WriteOutcome<QString>> AdminShopOpsApi::exportUrl(QString exportid) {
    Json body = Json::object();
    body["exportid"] = toStd(exportid);
    const WriteOutcome<Json> reply = co_await stepUp(QStringLiteral("/admin/shop/export/get"), std::move(body));
    co_return reply.map([](const Json& value) { return shop_ops_read::text(shop_ops_read::at(value, "url")); });
}

QCoro::Task<AdminShopOpsHome> AdminShopOpsApi::home() {
    const Json value = co_await read(QStringLiteral("/admin/shop/ops/home"), Json::object());
    std::optional<AdminShopOpsHome> home = AdminShopOpsHome::maybe(value);
    // A home reply that does not parse is an error of its own, "shop.bad_reply"; the detail reads
    // below report "shop.not_found" instead.
    if (!home) throw AdminShopOpsError(QStringLiteral("shop.bad_reply"), {});
    co_return std::move(*home);
}

QCoro::Task<ShopOpsPage<AdminShopRiskCase>> AdminShopOpsApi::riskCases(QString cursor, qint64 kind, qint64 state) {
    Json body = Json::object();
    // Cases and orders share one address, and "what" selects between them. It has to match the
    // record type parsed below.
    body["what"] = "cases";
    // Zero or less means no filter, and the field is left out: state 0 with kind 3 sends "kind"
    // alone beside "what".
    if (state > 0) body["state"] = state;
    if (kind > 0) body["kind"] = kind;
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/risk/list"), std::move(body));
    co_return ShopOpsPage<AdminShopRiskCase>::of(value, AdminShopRiskCase::maybe);
}

QCoro::Task<ShopOpsPage<AdminShopOrderItem>> AdminShopOpsApi::riskOrders(QString cursor) {
    Json body = Json::object();
    body["what"] = "orders";
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/risk/list"), std::move(body));
    co_return ShopOpsPage<AdminShopOrderItem>::of(value, AdminShopOrderItem::maybe);
}

QCoro::Task<WriteOutcome<Json>> AdminShopOpsApi::riskClose(QString caseid, qint64 state, QString note) {
    Json body = Json::object();
    body["caseid"] = toStd(caseid);
    body["state"] = state;
    body["note"] = toStd(note);
    co_return co_await stepUp(QStringLiteral("/admin/shop/risk/close"), std::move(body));
}

QCoro::Task<QList<AdminShopQrPending>> AdminShopOpsApi::qrList(qint64 state) {
    Json body = Json::object();
    // The state is sent even when it is 0, unlike the filters of riskCases, which leave a zero
    // out.
    body["state"] = state;
    const Json value = co_await read(QStringLiteral("/admin/shop/qr_pending/list"), std::move(body));
    QList<AdminShopQrPending> out;
    for (const Json& item : shop_ops_read::list(value)) {
        if (std::optional<AdminShopQrPending> claim = AdminShopQrPending::maybe(item)) out.append(std::move(*claim));
    }
    co_return out;
}

QCoro::Task<AdminShopQrDetail> AdminShopOpsApi::qrDetail(QString merchantid, QString payid) {
    namespace d = admin_shop_ops_api_detail;
    const Json value = co_await read(QStringLiteral("/admin/shop/qr_pending/detail"),
                                     d::pair("merchantid", merchantid, "payid", payid));
    std::optional<AdminShopQrDetail> detail = AdminShopQrDetail::maybe(value);
    if (!detail) throw AdminShopOpsError(QStringLiteral("shop.not_found"), {});
    co_return std::move(*detail);
}

QCoro::Task<bool> AdminShopOpsApi::qrClaim(QString merchantid, QString payid) {
    namespace d = admin_shop_ops_api_detail;
    // Without a post callback the claim counts as refused; it does not throw as a read would.
    if (!m_post) co_return false;
    // The last argument, false, makes this post loud, so the transport can show why a claim was
    // refused.
    const Result r = co_await m_post(QStringLiteral("/admin/shop/qr_pending/claim"),
                                     d::pair("merchantid", merchantid, "payid", payid), false);
    co_return r.isSuccess();
}

QCoro::Task<WriteOutcome<Json>> AdminShopOpsApi::qrVerdict(QString merchantid, QString payid, qint64 result) {
    namespace d = admin_shop_ops_api_detail;
    Json body = d::pair("merchantid", merchantid, "payid", payid);
    body["result"] = result;
    co_return co_await stepUp(QStringLiteral("/admin/shop/qr_pending/verdict"), std::move(body));
}

QCoro::Task<QByteArray> AdminShopOpsApi::qrShot(QString merchantid, QString payid, QString key) {
    namespace d = admin_shop_ops_api_detail;
    Json body = d::pair("merchantid", merchantid, "payid", payid);
    body["key"] = toStd(key);
    const Result r = co_await readRaw(QStringLiteral("/admin/shop/qr_pending/file"), std::move(body));
    // A successful reply with no file in it is treated as not found, so callers do not receive an
    // empty image. Blobs after the first are ignored.
    if (r.blobs().isEmpty() || r.blobs().front().size() == 0) {
        throw AdminShopOpsError(QStringLiteral("shop.not_found"), {});
    }
    co_return r.blobs().front().toByteArray();
}

QCoro::Task<QList<AdminShopQrHist>> AdminShopOpsApi::qrHistory(QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    const Json value = co_await read(QStringLiteral("/admin/shop/store/qr_history"), std::move(body));
    // AdminShopQrHist::of returns a record rather than an optional, so the lambda wraps it to fit
    // the parser shopOpsItems expects. The wrapper holds a value every time, which means this step
    // rejects no entry.
    co_return shopOpsItems<AdminShopQrHist>(
        value, [](const Json& item) { return std::optional<AdminShopQrHist>(AdminShopQrHist::of(item)); });
}

QCoro::Task<ShopOpsPage<AdminShopFundAdjust>> AdminShopOpsApi::fundAdjusts(QString merchantid, QString cursor) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    // An empty cursor is left out of the body, which is how the first page is asked for.
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/fund/adjust"), std::move(body));
    co_return ShopOpsPage<AdminShopFundAdjust>::of(value, AdminShopFundAdjust::maybe);
}

QCoro::Task<QList<AdminShopRecon>> AdminShopOpsApi::recon(QString merchantid, bool onlyMismatch) {
    Json body = Json::object();
    if (!merchantid.isEmpty()) body["merchantid"] = toStd(merchantid);
    // The flag becomes a state number: true sends 2 and false sends 0. An empty merchantid, by
    // contrast, is left out altogether.
    body["state"] = onlyMismatch ? 2 : 0;
    const Json value = co_await read(QStringLiteral("/admin/shop/fund/recon"), std::move(body));
    co_return shopOpsItems<AdminShopRecon>(value, AdminShopRecon::maybe);
}

QCoro::Task<QList<AdminShopHold>> AdminShopOpsApi::holds(QString merchantid, bool releasedOnly) {
    Json body = Json::object();
    if (!merchantid.isEmpty()) body["merchantid"] = toStd(merchantid);
    // Coded as in recon: 2 for released holds alone, 0 otherwise.
    body["state"] = releasedOnly ? 2 : 0;
    const Json value = co_await read(QStringLiteral("/admin/shop/fund/hold"), std::move(body));
    co_return shopOpsItems<AdminShopHold>(value, AdminShopHold::maybe);
}

QCoro::Task<ShopFundPage<ShopFundSettle>> AdminShopOpsApi::settles(QString merchantid, QString cursor) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/fund/settle"), std::move(body));
    // Settlements use ShopFundPage and its own parser, not the ShopOpsPage of the other paged
    // reads here.
    co_return ShopFundPage<ShopFundSettle>::fromJson(value, &ShopFundSettle::fromJson);
}

QCoro::Task<ShopOpsPage<AdminShopDebt>> AdminShopOpsApi::debts(QString cursor, std::optional<qint64> state) {
    Json body = Json::object();
    // The optional tells "no filter" from state 0: std::nullopt leaves the field out, while 0 is
    // sent as a real value. A test for greater than zero, as in riskCases, would lose that
    // difference.
    if (state) body["state"] = *state;
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/fund/debts"), std::move(body));
    co_return ShopOpsPage<AdminShopDebt>::of(value, AdminShopDebt::maybe);
}

QCoro::Task<ShopOpsPage<AdminShopOrderItem>> AdminShopOpsApi::orderSearch(AdminShopOrderQuery query) {
    Json body = Json::object();
    // The query's key is itself the field name: key "orderid" with query "A1" sends {"orderid":
    // "A1"}. It is written first, so a later field of the same name would replace it.
    body[toStd(query.key)] = toStd(query.query);
    if (query.state > 0) body["state"] = query.state;
    if (query.method > 0) body["method"] = query.method;
    if (query.riskOnly) body["risk_only"] = true;
    // The start time is sent when above zero; the filters around it likewise stay out of the body
    // at their unset values.
    if (query.fromMs > 0) body["from_ms"] = query.fromMs;
    if (!query.cursor.isEmpty()) body["cursor"] = toStd(query.cursor);
    const Json value = co_await read(QStringLiteral("/admin/shop/order/search"), std::move(body));
    co_return ShopOpsPage<AdminShopOrderItem>::of(value, AdminShopOrderItem::maybe);
}

QCoro::Task<AdminShopOrderDetail> AdminShopOpsApi::orderDetail(QString merchantid, QString orderid) {
    namespace d = admin_shop_ops_api_detail;
    const Json value = co_await read(QStringLiteral("/admin/shop/order/detail"),
                                     d::pair("merchantid", merchantid, "orderid", orderid));
    std::optional<AdminShopOrderDetail> detail = AdminShopOrderDetail::maybe(value);
    // A reply that does not parse as an order is reported as not found, so the caller never gets a
    // half-filled detail.
    if (!detail) throw AdminShopOpsError(QStringLiteral("shop.not_found"), {});
    co_return std::move(*detail);
}

QCoro::Task<WriteOutcome<AdminShopInvoiceView>> AdminShopOpsApi::invoice(QString merchantid, QString orderid,
                                                                          QString reason) {
    namespace d = admin_shop_ops_api_detail;
    const WriteOutcome<Json> reply =
        co_await stepUp(QStringLiteral("/admin/shop/order/invoice"), d::reasonBody(merchantid, orderid, reason));
    // Parsing happens inside map, so a write that was left or refused keeps that outcome for the
    // caller.
    co_return reply.map([](const Json& value) { return AdminShopInvoiceView::fromJson(value); });
}

QCoro::Task<std::optional<QByteArray>> AdminShopOpsApi::invoicePdf(QString merchantid, QString orderid, QString reason,
                                                                   OnFail onFail) {
    namespace d = admin_shop_ops_api_detail;
    if (!m_stepUpBlobs) co_return std::nullopt;
    // keyOnly gets a copy of onFail, because the original is needed again below if the reply turns
    // out not to be a PDF.
    std::optional<BlobReply> reply =
        co_await m_stepUpBlobs(QStringLiteral("/admin/shop/order/invoice/file"),
                               d::reasonBody(merchantid, orderid, reason), d::keyOnly(onFail));
    // No reply ends the call without invoking onFail from here; the wrapped callback was already
    // handed to the step-up.
    if (!reply) co_return std::nullopt;
    // The check must come before the wiping, which would destroy the bytes it looks at.
    const bool pdf = !reply->blobs.isEmpty() && adminShopIsPdf(reply->blobs.front());
    // Wipes every blob that will not be returned. Of three blobs, a PDF in front leaves indexes 1
    // and 2 to wipe; otherwise the loop starts at 0 and clears all three. With no blobs it does
    // not run.
    for (qsizetype i = pdf ? 1 : 0; i < reply->blobs.size(); ++i) keybytes::wipe(reply->blobs[i]);
    if (!pdf) {
        // Reported after the wipe, so the unwanted bytes are already cleared when the caller's
        // code runs.
        if (onFail) onFail(QStringLiteral("shop.not_found"));
        co_return std::nullopt;
    }
    // The one blob left unwiped goes to the caller, who is then responsible for its bytes.
    co_return std::move(reply->blobs.front());
}

QCoro::Task<WriteOutcome<ShopOrderAddress>> AdminShopOpsApi::address(QString merchantid, QString orderid,
                                                                     QString reason) {
    namespace d = admin_shop_ops_api_detail;
    const WriteOutcome<Json> reply =
        co_await stepUp(QStringLiteral("/admin/shop/order/address"), d::reasonBody(merchantid, orderid, reason));
    // The address is parsed from the step-up's reply, so without a step-up callback the outcome is
    // left and no address is read.
    co_return reply.map([](const Json& value) { return ShopOrderAddress::fromJson(value); });
}

}  // namespace zk
