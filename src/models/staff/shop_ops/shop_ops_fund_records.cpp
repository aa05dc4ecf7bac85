/*
 * Turns the raw JSON of reconciliation days, settlement holds and debt bills into records, and
 * turns records back into the values an approval form starts with. Each maybe() first narrows its
 * input to a map, reads the identifying fields and gives none when one fails; the other fields
 * fall back to defaults through the shared readers. The rest are pure functions over those
 * records: keys for lists and texts, a merge without duplicates, and form values. Nothing here
 * keeps state between calls except compiled patterns.
 */
#include "models/staff/shop_ops/shop_ops_fund_records.h"

#include "models/staff/shop_ops/shop_ops_read.h"

#include <QRegularExpression>
#include <QSet>

namespace zk {

namespace shop_ops_fund_records_detail {

// Tests the form only: "2024-02-31" passes, "2024-2-3" does not.
bool isDay(const QString& text) {
    static const QRegularExpression day(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    return day.match(text).hasMatch();
}

}  // namespace shop_ops_fund_records_detail

std::optional<AdminShopRecon> AdminShopRecon::maybe(const Json& value) {
    namespace d = shop_ops_fund_records_detail;
    using namespace shop_ops_read;
    const Json& m = map(value);
    AdminShopRecon r;
    r.merchantid = shopOpsId(at(m, "merchantid"));
    r.day = text(at(m, "day"));
    if (r.merchantid.isEmpty() || !d::isDay(r.day)) return std::nullopt;
    // An asset that does not read becomes "" and the record stays; only the store id and the day
    // decide whether it is dropped.
    r.asset = shopOpsAsset(at(m, "asset"));
    r.shopSum = shopOpsAmt(at(m, "shop_sum"));
    r.paySum = shopOpsAmt(at(m, "pay_sum"));
    r.state = integer(at(m, "state"));
    for (const Json& item : list(at(m, "diffs"))) {
        const Json& e = map(item);
        AdminShopReconDiff diff;
        diff.txnid = text(at(e, "txnid"));
        // A difference without a transaction id is skipped on its own, and the rest of the day is
        // kept.
        if (diff.txnid.isEmpty()) continue;
        diff.shop = shopOpsAmt(at(e, "shop"));
        diff.pay = shopOpsAmt(at(e, "pay"));
        r.diffs.append(std::move(diff));
    }
    return r;
}

QString AdminShopRecon::expandKey() const {
    // The asset comes last because it may itself hold a colon ("1:7"); the id and the day never do
    // in a record read by maybe(), so the parts cannot run into each other.
    return merchantid + QLatin1Char(':') + day + QLatin1Char(':') + asset;
}

// Counts in UCS-4, so a character stored as a surrogate pair is never split. count must be 0 or
// more, as fromUcs4 takes a negative size to mean zero-terminated input.
QString shopOpsCutCodePoints(const QString& text, int count) {
    const QList<uint> points = text.toUcs4();
    if (points.size() <= count) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), count);
}

std::optional<AdminShopHold> AdminShopHold::maybe(const Json& value) {
    using namespace shop_ops_read;
    const Json& m = map(value);
    AdminShopHold h;
    h.merchantid = shopOpsId(at(m, "merchantid"));
    h.holdid = shopOpsId(at(m, "holdid"));
    if (h.merchantid.isEmpty() || h.holdid.isEmpty()) return std::nullopt;
    h.asset = text(at(m, "asset"));
    // Judged on the whole text, before the cut below. A well-formed asset has at most 39
    // characters (19, a colon, 19), so only bad ones are ever shortened.
    h.assetBad = !h.asset.isEmpty() && shopOpsAsset(at(m, "asset")).isEmpty();
    if (h.assetBad) h.asset = shopOpsCutCodePoints(h.asset, 40);
    h.ref = text(at(m, "ref"));
    h.note = text(at(m, "note"));
    h.cause = integer(at(m, "cause"));
    h.state = integer(at(m, "state"));
    h.createMs = integer(at(m, "create_ms"));
    h.releaseMs = integer(at(m, "release_ms"));
    return h;
}

QString AdminShopHold::refInst() const {
    // The id follows the same shape as shopOpsId: "flow:42" gives "42", while "flow:042" and
    // "flow:42x" give "".
    static const QRegularExpression flow(QRegularExpression::anchoredPattern(QStringLiteral("flow:([1-9][0-9]{0,18})")));
    const QRegularExpressionMatch match = flow.match(ref);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<AdminShopDebt> AdminShopDebt::maybe(const Json& value) {
    using namespace shop_ops_read;
    const Json& m = map(value);
    AdminShopDebt b;
    b.merchantid = shopOpsId(at(m, "merchantid"));
    b.billid = shopOpsId(at(m, "billid"));
    if (b.merchantid.isEmpty() || b.billid.isEmpty()) return std::nullopt;
    b.storeName = text(at(m, "store_name"));
    b.asset = shopOpsAsset(at(m, "asset"));
    b.amount = shopOpsCount(at(m, "amount"));
    b.paid = shopOpsCount(at(m, "paid"));
    b.refundid = shopOpsId(at(m, "refundid"));
    const Json& state = at(m, "state");
    // integer() turns a missing state into 0, which means open, so anything but a JSON number is
    // set to -1 instead; even the text "0" gives -1.
    b.state = state.is_number() ? integer(state) : -1;
    b.createMs = integer(at(m, "create_ms"));
    b.dueMs = integer(at(m, "due_ms"));
    return b;
}

QList<AdminShopDebt> adminShopDebtMerge(QList<AdminShopDebt> first, const QList<AdminShopDebt>& page) {
    QList<AdminShopDebt> out;
    QSet<QString> seen;
    // The first copy of a pair wins with all its fields: with 1:5 in first and 1:5, 1:6 in page,
    // the result is first's 1:5, then 1:6.
    const auto add = [&out, &seen](const AdminShopDebt& b) {
        const QString key = b.merchantid + QLatin1Char(':') + b.billid;
        if (seen.contains(key)) return;
        seen.insert(key);
        out.append(b);
    };
    for (const AdminShopDebt& b : first) add(b);
    for (const AdminShopDebt& b : page) add(b);
    return out;
}

QString adminShopReconDiffsKey(qsizetype count) {
    return count < 100 ? QStringLiteral("shopops_recon_diffs") : QStringLiteral("shopops_recon_diffs_cap");
}

QString adminShopSettleNoteKey(qint64 state, qint64 kind, const QString& failCode) {
    if (state != 5) return {};
    // The kind matters only for this one code; a failed settlement with any other code, or none,
    // gets the general note.
    if (failCode != QLatin1String("peer_unavailable")) return QStringLiteral("shopops_settle_fail_other");
    return kind == 2 ? QStringLiteral("shopops_settle_fail_peer_release") : QStringLiteral("shopops_settle_fail_peer");
}

Json adminShopHoldPlaceValues(const QString& merchantid) {
    Json j = Json::object();
    j["action"] = "hold";
    if (!merchantid.isEmpty()) j["merchantid"] = toStd(merchantid);
    return j;
}

Json adminShopHoldReleaseValues(const AdminShopHold& hold) {
    Json ctx = Json::object();
    ctx["cause"] = hold.cause;
    // The possibly shortened text of a bad asset is not handed on; the form gets "" in its place.
    ctx["asset"] = toStd(hold.assetBad ? QString() : hold.asset);
    Json j = Json::object();
    j["merchantid"] = toStd(hold.merchantid);
    j["action"] = "release";
    j["holdid"] = toStd(hold.holdid);
    j["_ctx"] = std::move(ctx);
    return j;
}

Json adminShopDebtDecideValues(const AdminShopDebt& debt) {
    Json j = Json::object();
    j["op"] = "debt";
    j["merchantid"] = toStd(debt.merchantid);
    j["billid"] = toStd(debt.billid);
    return j;
}

}  // namespace zk
