/*
 * Plays the staff side of the shop for tests: it answers the "/admin/shop" calls from claims, risk
 * cases, grants and order extras held in memory. Each call registered by install enters answer,
 * which records the body, refuses guests, non-staff and accounts without the section, and then
 * hands over to the function for that section. Order calls read the list of the order peer and
 * join it with orderOps by orderid. Verdicts, case closings and views of an address or invoice
 * check what they can first and then go through stepped. seed and grant are called beforehand, as
 * an account with no grant gets nothing but the summary.
 */
#include "peer/shop_ops_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_order_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_ops_peer_detail {

// install registers each of these below "/api/v1". A path added here also needs a branch in
// sectionOf, since a path with no section is answered with the summary.
constexpr const char* kPaths[] = {
    "/admin/shop/ops/home",           "/admin/shop/qr_pending/list",  "/admin/shop/qr_pending/detail",
    "/admin/shop/qr_pending/claim",   "/admin/shop/qr_pending/file",  "/admin/shop/qr_pending/verdict",
    "/admin/shop/risk/list",          "/admin/shop/risk/close",       "/admin/shop/order/search",
    "/admin/shop/order/detail",       "/admin/shop/order/address",    "/admin/shop/order/invoice",
    "/admin/shop/order/invoice/file", "/admin/shop/store/qr_history", "/admin/shop/dashboard",
    "/admin/shop/fund/recon",         "/admin/shop/fund/hold",        "/admin/shop/fund/settle",
    "/admin/shop/fund/debts",         "/admin/shop/fund/adjust",
    "/admin/shop/export/list",        "/admin/shop/export/get",
    "/admin/shop/fee_rule/list",
    "/admin/shop/config/get",
};

// The reason sent with an address or invoice call must equal one of these exactly, so "Legal" or
// an empty reason is refused.
constexpr const char* kReasons[] = {"dispute", "logistics", "complaint", "legal", "other"};

// A full page holds 20 rows; the order search and the risk list both send a cursor once a 21st
// match turns up.
constexpr int kPageSize = 20;
constexpr qint64 kHourMs = 3600000;

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

// The body must be an object, which install makes sure of; a missing key is passed on as null, so
// callers need not test for it first.
QString text(const Json& body, const char* key) {
    return jsonText(body.value(key, Json()));
}

// Text that is no number, or too large for 64 bits, reads as 0. The filters rely on this: 0 means
// "no filter" for them and "from the start" for a cursor.
qint64 number(const Json& body, const char* key) {
    return text(body, key).toLongLong();
}

// Takes a copy on purpose: answer still needs the raw body with both step fields for stepped,
// while the section code reads the stripped one.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// Starts from an array, so an empty list is sent as [] and not as null.
Json textList(const QStringList& items) {
    Json out = Json::array();
    for (const QString& s : items) out.push_back(toStd(s));
    return out;
}

// The section a path belongs to; "" for the summary, which every staff member gets.
QString sectionOf(const QString& path) {
    if (path.startsWith(QLatin1String("/admin/shop/qr_pending/"))) return QStringLiteral("qr");
    if (path.startsWith(QLatin1String("/admin/shop/risk/"))) return QStringLiteral("risk");
    // The store's history belongs to the credit section, which the risk grant shows.
    if (path == QLatin1String("/admin/shop/store/qr_history")) return QStringLiteral("risk");
    if (path.startsWith(QLatin1String("/admin/shop/order/"))) return QStringLiteral("orders");
    if (path == QLatin1String("/admin/shop/dashboard")) return QStringLiteral("dash");
    if (path.startsWith(QLatin1String("/admin/shop/fund/"))) return QStringLiteral("fund");
    if (path.startsWith(QLatin1String("/admin/shop/export/"))) return QStringLiteral("export");
    if (path.startsWith(QLatin1String("/admin/shop/fee_rule/"))) return QStringLiteral("rules");
    if (path.startsWith(QLatin1String("/admin/shop/config/"))) return QStringLiteral("config");
    // An empty section makes answer skip the grant check and send the summary, which is right for
    // "/admin/shop/ops/home" alone.
    return {};
}

// The row shared by the list and the detail. It leaves out the buyer's reference and screenshot,
// which the detail adds under its own rule. Amounts are text in minor units: "4590" with 2
// decimals is 45.90 MYR. The assignee key is absent, not empty, while nobody holds the claim.
Json claimRow(const ShopOpsPeer::Claim& c) {
    Json row{{"merchantid", toStd(c.merchantid)},
             {"payid", toStd(c.payid)},
             {"orderid", toStd(c.orderid)},
             {"no", toStd(c.no)},
             {"store_name", toStd(c.storeName)},
             {"currency", toStd(c.currency)},
             {"state", c.state},
             {"result", c.result},
             {"due_ms", c.dueMs},
             {"create_ms", c.createMs},
             {"due", Json{{"fiat", toStd(c.currency)}, {"amount", toStd(c.payable)}, {"decimals", 2}}}};
    if (!c.assignee.isEmpty()) row["assignee"] = toStd(c.assignee);
    return row;
}

// As with a claim's assignee, handler_sn is left out until somebody has handled the case.
Json caseRow(const ShopOpsPeer::RiskCase& c) {
    Json row{{"caseid", toStd(c.caseid)},
             {"subject_kind", c.subjectKind},
             {"subject", toStd(c.subject)},
             {"store_name", toStd(c.storeName)},
             {"kind", c.kind},
             {"detail", c.detail},
             {"state", c.state},
             {"note", toStd(c.note)},
             {"create_ms", c.createMs}};
    if (!c.handlerSn.isEmpty()) row["handler_sn"] = toStd(c.handlerSn);
    return row;
}

}  // namespace shop_ops_peer_detail

ShopOpsPeer::ShopOpsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs, ShopOrderPeer* orders)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)), m_orders(orders) {
    // The staff's pending card counts the open payment-code claims of those granted the section.
    if (m_staff) {
        // The callback reads grants and claims each time it is asked, so later changes count at
        // once. It holds this, so the peer must live as long as the staff peer may call it. State
        // 3 is closed: the four seeded claims give 3.
        m_staff->setLiveCount(QStringLiteral("shop_qr_pending"), [this](const QString& sn) {
            if (!m_grants.value(sn).sections.contains(QStringLiteral("qr"))) return 0;
            int open = 0;
            for (const Claim& c : claims) open += c.state != 3 ? 1 : 0;
            return open;
        });
    }
}

// These strings must match what sectionOf returns, as answer looks the section up in the grant by
// exact text.
QStringList ShopOpsPeer::allSections() {
    return {QStringLiteral("orders"), QStringLiteral("qr"), QStringLiteral("risk"), QStringLiteral("dash"),
            QStringLiteral("fund"), QStringLiteral("export"), QStringLiteral("rules"), QStringLiteral("config")};
}

// These are the names that can is asked for. An act comes on top of its section: "qr_verdict"
// without "qr" is already refused in answer.
QStringList ShopOpsPeer::allActs() {
    return {QStringLiteral("qr_claim"), QStringLiteral("qr_verdict"), QStringLiteral("risk_close"),
            QStringLiteral("addr_view"), QStringLiteral("invoice_view")};
}

// Replaces the account's whole grant and adds nothing to the old one, so pass every section and
// act it should keep. Duplicates collapse in the sets.
void ShopOpsPeer::grant(const QString& sn, QStringList sections, QStringList acts) {
    m_grants.insert(sn,
                    Grant{QSet<QString>(sections.begin(), sections.end()), QSet<QString>(acts.begin(), acts.end())});
}

void ShopOpsPeer::seed() {
    namespace d = shop_ops_peer_detail;
    // All seeded times are offsets from this one reading, so due and overdue hold whatever the
    // test clock says.
    const qint64 now = m_now();
    // Claims and cases start afresh, so seeding again does not double them, but pointers taken
    // earlier from claim or riskCase become invalid. Grants and orderOps stay as they are.
    claims.clear();
    cases.clear();
    // Overdue, with both proofs; due later, a reference only; held by a colleague; closed.
    claims << Claim{QStringLiteral("3001"),
                    QStringLiteral("5001"),
                    QStringLiteral("7001"),
                    QStringLiteral("QR-7001"),
                    QStringLiteral("Ann's Teas"),
                    QStringLiteral("MYR"),
                    QStringLiteral("4590"),
                    1,
                    0,
                    {},
                    now - d::kHourMs,
                    now - 5 * d::kHourMs,
                    QStringLiteral("TX-88213"),
                    QStringLiteral("shot-5001"),
                    2,
                    1};
    // The initialisers go by position, so a member inserted in the middle of Claim shifts the
    // values after it in all four seeds.
    claims << Claim{QStringLiteral("3001"),
                    QStringLiteral("5002"),
                    QStringLiteral("7002"),
                    QStringLiteral("QR-7002"),
                    QStringLiteral("Ann's Teas"),
                    QStringLiteral("MYR"),
                    QStringLiteral("1200"),
                    1,
                    0,
                    {},
                    now + 20 * d::kHourMs,
                    now - d::kHourMs,
                    QStringLiteral("TX-88214"),
                    {},
                    1,
                    0};
    // This one has an empty order number and no reference. Being held by the other staff account,
    // it answers "shop.conflict" when anybody else claims it, and its proof stays blank for them.
    claims << Claim{QStringLiteral("3002"),
                    QStringLiteral("5003"),
                    QStringLiteral("7003"),
                    {},
                    QStringLiteral("Bayu Books"),
                    QStringLiteral("MYR"),
                    QStringLiteral("9900"),
                    2,
                    0,
                    QString::fromLatin1(kOtherStaff),
                    now + 2 * d::kHourMs,
                    now - 3 * d::kHourMs,
                    {},
                    QStringLiteral("shot-5003"),
                    1,
                    0};
    // Closed, so it is listed only when state 3 is asked for, and both a claim and a verdict on it
    // are refused.
    claims << Claim{QStringLiteral("3002"),
                    QStringLiteral("5004"),
                    QStringLiteral("7004"),
                    QStringLiteral("QR-7004"),
                    QStringLiteral("Bayu Books"),
                    QStringLiteral("MYR"),
                    QStringLiteral("300"),
                    3,
                    1,
                    QString::fromLatin1(kOtherStaff),
                    0,
                    now - 48 * d::kHourMs,
                    QStringLiteral("TX-80001"),
                    {},
                    1,
                    0};
    // Kept by merchant id; a store without an entry, such as 3002, gets an empty list. The second
    // row has no actor and no remark, so a reader must cope with both keys missing.
    qrHistory.insert(QStringLiteral("3001"),
                     Json::array({Json{{"action", 206},
                                       {"create_ms", now - 90 * d::kHourMs},
                                       {"pmid", "6001"},
                                       {"actor_sn", kOtherStaff},
                                       {"remark", "code replaced"}},
                                  Json{{"action", 207}, {"create_ms", now - 80 * d::kHourMs}, {"pmid", "6001"}}}));
    cases << RiskCase{QStringLiteral("9001"),
                      1,
                      QStringLiteral("3001"),
                      QStringLiteral("Ann's Teas"),
                      1,
                      Json{{"orders_24h", 14}, {"offline_24h", 9}, {"orderids", Json::array({"7001", "7002"})}},
                      1,
                      {},
                      {},
                      now - 2 * d::kHourMs};
    // A case about an account and not a store, hence no store name. The 18-digit subject is kept
    // as text, because a JSON reader that stores numbers as doubles would lose its last digits.
    cases << RiskCase{
        QStringLiteral("9002"), 2, QStringLiteral("100000000000000077"), {}, 3, Json{{"days", 30}, {"rejects", 6}}, 1, {}, {},
        now - 6 * d::kHourMs};
    // Already handled, so the backlog counts 2 of the three cases, and closing this one ends in
    // "shop.conflict".
    cases << RiskCase{QStringLiteral("9003"),
                      1,
                      QStringLiteral("3002"),
                      QStringLiteral("Bayu Books"),
                      4,
                      Json::object(),
                      2,
                      QString::fromLatin1(kOtherStaff),
                      QStringLiteral("checked"),
                      now - 72 * d::kHourMs};
}

// Both ids must match. The pointer leads into the claims list itself, so changes through it are
// stored, and it is good only until the list is changed; nullptr when nothing matches.
ShopOpsPeer::Claim* ShopOpsPeer::claim(const QString& merchantid, const QString& payid) {
    for (Claim& c : claims) {
        if (c.merchantid == merchantid && c.payid == payid) return &c;
    }
    return nullptr;
}

// Follows the same rules as claim: a pointer into the list, or nullptr for an unknown id.
ShopOpsPeer::RiskCase* ShopOpsPeer::riskCase(const QString& caseid) {
    for (RiskCase& c : cases) {
        if (c.caseid == caseid) return &c;
    }
    return nullptr;
}

QByteArray ShopOpsPeer::screenshot() {
    // A 2 x 2 picture, a real PNG.
    static const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000114944415478"
        "9c63b8a6a101440c60f21a0020360499aa32756e0000000049454e44ae426082");
    return png;
}

// Puts a completed order into the order peer's list and its staff-only facts into orderOps, and
// returns the order number to search for, or an empty string without an order peer. The ids are
// fixed, so a second call would list the same orderid twice.
QString ShopOpsPeer::seedOrder(const QString& buyerSn) {
    namespace d = shop_ops_peer_detail;
    if (!m_orders) return {};
    ShopOrderPeer::Order o;
    o.sn = buyerSn;
    o.orderid = QStringLiteral("7101");
    o.no = QStringLiteral("SO-20261231-7101");
    o.merchantid = QStringLiteral("3001");
    o.storeName = QStringLiteral("Ann's Teas");
    o.state = ShopOrderPeer::kCompleted;
    o.method = 2;
    o.createMs = m_now() - 30 * d::kHourMs;
    // Created 30 hours ago and paid one hour later, so 29 hours ago.
    o.paidMs = o.createMs + d::kHourMs;
    o.total = Json{{"fiat", "MYR"}, {"amount", "4590"}, {"decimals", 2}};
    o.lines = Json::array(
        {Json{{"lineid", "1"}, {"title", "Oolong 100 g"}, {"qty", 2}, {"pay_amt", "3000"}, {"refunded", "0"}},
         Json{{"lineid", "2"}, {"title", "Tea cup"}, {"qty", 1}, {"pay_amt", "1590"}, {"refunded", "590"}}});
    o.address = Json{{"name", "Siti Rahman"},    {"phone", "+60123456789"},     {"country", "MY"},
                     {"region", "Kuala Lumpur"}, {"detail", "12 Jalan Telawi"}, {"postcode", "59100"}};
    o.invoiceState = 2;
    o.invoice = Json{{"title", "Siti Rahman"}, {"tax_no", "IG1234567"}, {"email", "siti@example.com"}};
    m_orders->orders().append(o);
    OrderOps ops;
    ops.risk = 1;
    ops.buyerSn = buyerSn;
    ops.invoiceFile = true;
    ops.funds = Json::array({Json{{"fundid", "8101"},
                                  {"escrow", 1},
                                  {"asset", "MYR"},
                                  {"paid", "4590"},
                                  {"subsidy", "0"},
                                  {"fee", "92"},
                                  {"refunded", "590"},
                                  {"settled", "0"},
                                  {"reserve", "0"},
                                  {"state", 2}}});
    ops.adjusts = Json::array({Json{{"adjustid", "8201"}, {"fundid", "8101"}, {"amount", "-100"}, {"state", 2}}});
    // The tea cup's refund, done.
    ops.refunds = Json::array({Json{{"refundid", "8301"}, {"kind", 1}, {"state", 50}, {"amount", "590"}}});
    // The orderid is the only link between the two; an order without an entry here is shown with
    // default facts.
    orderOps.insert(o.orderid, ops);
    return o.no;
}

// Builds the file by hand. Objects are numbered by their place in the list, and references such as
// "4 0 R" rely on that order. The 42 in /Length is the byte count of the text between "stream" and
// "endstream", so it changes with the words "Invoice 7101".
QByteArray ShopOpsPeer::invoicePdf() {
    // A one-page PDF with its cross-reference table, so a reader opens it.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
        ">>",
        "<< /Length 42 >>\nstream\nBT /F1 12 Tf 20 50 Td (Invoice 7101) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The position is taken before the object is appended, because the table must point at its
        // "N 0 obj" line. The header is 9 bytes long, so object 1 starts at 9.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five objects plus the reserved free entry 0 make the count 6, here and in the trailer's
    // /Size.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes: ten digits, the generation, "n", and a space before the
    // newline. Offset 9 becomes "0000000009 00000 n ".
    for (const qsizetype at : offsets) pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Serves the search, the detail and the three calls that reveal personal data. Those pass, in this
// order, the order lookup, the act, the reason and, for an address, the hourly limit, all before
// the verification. raw still has the step fields; body does not.
SealedReply ShopOpsPeer::orders(const QString& path, const Json& raw, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_detail;
    // One row for both search and detail, so the two cannot differ. Without an entry in orderOps
    // the buyer falls back to the order's own sn.
    const auto item = [this](const ShopOrderPeer::Order& o) {
        const OrderOps ops = orderOps.value(o.orderid);
        return Json{{"merchantid", toStd(o.merchantid)},
                    {"orderid", toStd(o.orderid)},
                    {"no", toStd(o.no)},
                    {"store_name", toStd(o.storeName)},
                    {"buyer_sn", toStd(ops.buyerSn.isEmpty() ? o.sn : ops.buyerSn)},
                    {"state", o.state},
                    {"method", o.method},
                    {"off_platform", ops.offPlatform},
                    {"currency", o.total.value("fiat", "MYR")},
                    {"payable", o.total.value("amount", "0")},
                    {"risk", ops.risk},
                    {"create_ms", o.createMs},
                    {"paid_ms", o.paidMs},
                    {"done_ms", 0}};
    };
    // Without an order peer the search gives an empty page and every other call "shop.not_found".
    QList<ShopOrderPeer::Order>* all = m_orders ? &m_orders->orders() : nullptr;
    if (path == QLatin1String("/admin/shop/order/search")) {
        Json items = Json::array();
        QString next;
        if (all) {
            // The cursor is the number of matches to skip, not an order id.
            const qint64 from = d::number(body, "cursor");
            qint64 index = 0;
            for (const ShopOrderPeer::Order& o : *all) {
                const OrderOps ops = orderOps.value(o.orderid);
                // One matching identifier is enough, and a search that names none finds nothing.
                // The number matches in part and in any case, so "so-2026" finds
                // "SO-20261231-7101". The empty check is needed because every string contains the
                // empty one.
                const bool hit = (body.contains("no") && o.no.contains(d::text(body, "no"), Qt::CaseInsensitive) &&
                                  !d::text(body, "no").isEmpty()) ||
                                 (body.contains("buyer_sn") && d::text(body, "buyer_sn") == o.sn) ||
                                 (body.contains("merchantid") && d::text(body, "merchantid") == o.merchantid);
                if (!hit) continue;
                // From here on the filters narrow the hits; a value that is missing or 0 leaves
                // its filter off.
                if (d::number(body, "state") > 0 && o.state != d::number(body, "state")) continue;
                if (d::number(body, "method") > 0 && o.method != d::number(body, "method")) continue;
                if (body.value("risk_only", false) == true && ops.risk == 0) continue;
                if (d::number(body, "from_ms") > 0 && o.createMs < d::number(body, "from_ms")) continue;
                // Only orders that passed the filters are counted, so a cursor is right only when
                // sent with the same filters.
                if (index++ < from) continue;
                if (items.size() == size_t(d::kPageSize)) {
                    // Reached at the first match beyond a full page; index has already moved past
                    // it, hence the minus one. With 21 matches the cursor is "20", and the next
                    // page skips 20 and begins with this order. Exactly 20 matches give no cursor.
                    next = QString::number(index - 1);
                    break;
                }
                items.push_back(item(o));
            }
        }
        Json page{{"items", items}};
        if (!next.isEmpty()) page["cursor"] = toStd(next);
        return SealedReply::success(page);
    }
    ShopOrderPeer::Order* o = nullptr;
    if (all) {
        for (ShopOrderPeer::Order& each : *all) {
            // Both ids must fit, so an order asked for under another store is not found. The loop
            // runs on, so the last of several equal entries wins.
            if (each.orderid == d::text(body, "orderid") && each.merchantid == d::text(body, "merchantid")) o = &each;
        }
    }
    if (!o) return d::failure("shop.not_found", QStringLiteral("no such order"));
    const OrderOps ops = orderOps.value(o->orderid);
    if (path == QLatin1String("/admin/shop/order/detail")) {
        Json pays = Json::array();
        for (const ShopOrderPeer::PayRow& r : o->rows)
            pays.push_back(Json{{"due", r.due}, {"method", r.method}, {"state", r.state}, {"paid_ms", o->paidMs}});
        // The section grant is enough here, as the reply carries only the masked address hint and
        // the invoice's state. The contents come from the separate calls below.
        return SealedReply::success(
            Json{{"order", item(*o)},
                 {"addr_hint", ShopOrderPeer::addressOf(*o, true).value("hint", "")},
                 {"addr_masked", ops.addrMasked},
                 {"lines", o->lines},
                 {"pays", pays},
                 {"funds", ops.funds},
                 {"adjusts", ops.adjusts},
                 {"refunds", ops.refunds},
                 {"disputes", Json::array()},
                 {"invoice", Json{{"state", o->invoiceState}, {"has_file", ops.invoiceFile}, {"masked", false}}}});
    }
    // What remains is the address, the invoice and its file; the last two share one act.
    const bool address = path == QLatin1String("/admin/shop/order/address");
    if (!can(sn, address ? "addr_view" : "invoice_view"))
        return d::failure("shop.forbidden", QStringLiteral("not allowed"));
    const QString reason = d::text(body, "reason");
    if (std::none_of(std::begin(d::kReasons), std::end(d::kReasons),
                     [&](const char* r) { return reason == QLatin1String(r); }))
        return d::failure("shop.reason_required", QStringLiteral("name a reason"));
    const qint64 now = m_now();
    if (address) {
        QList<qint64>& views = m_addressViews[sn];
        // Views drop out once a full hour old, so one made exactly 3600000 ms ago no longer
        // counts. The limit is per staff account, and opening the same order twice counts twice.
        views.removeIf([now](qint64 at) { return now - at >= d::kHourMs; });
        if (views.size() >= kAddressViewsPerHour)
            return d::failure("shop.address_view_limit", QStringLiteral("five addresses an hour"));
    }
    const QString orderid = o->orderid;
    // The closure owns copies of the order and its extras, so it does not depend on the order list
    // staying in place until it runs.
    return stepped(path, raw, sn, [this, path, orderid, sn, address, now, order = *o, ops] {
        if (address) {
            // Counted only here, so a call that never gets through the verification uses up none
            // of the hourly views.
            m_addressViews[sn] << now;
            return SealedReply::success(ShopOrderPeer::addressOf(order, ops.addrMasked));
        }
        if (path == QLatin1String("/admin/shop/order/invoice")) {
            Json view = order.invoice;
            view["state"] = order.invoiceState;
            view["has_file"] = ops.invoiceFile;
            view["masked"] = false;
            return SealedReply::success(view);
        }
        if (!ops.invoiceFile) return d::failure("shop.not_found", QStringLiteral("no invoice file"));
        SealedReply reply = SealedReply::success(Json::object());
        // The bytes travel as a blob beside an empty map. A test that sets invoiceBlob replaces
        // the generated PDF.
        reply.blobs << (invoiceBlob ? *invoiceBlob : invoicePdf());
        return reply;
    });
}

// An account without a grant reads as an empty one, so the answer is no. The section is not
// checked here; answer has done that.
bool ShopOpsPeer::can(const QString& sn, const char* act) const {
    return m_grants.value(sn).acts.contains(QString::fromLatin1(act));
}

// Runs apply behind the authenticator check, or directly when there is no auth peer. Pass the raw
// body, since the stripped one lacks the step fields. Whatever must not happen without
// verification belongs inside apply.
SealedReply ShopOpsPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                 const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

SealedReply ShopOpsPeer::home(const QString& sn) const {
    namespace d = shop_ops_peer_detail;
    const Grant g = m_grants.value(sn);
    int open = 0;
    for (const Claim& c : claims) open += c.state != 3 ? 1 : 0;
    int risky = 0;
    for (const RiskCase& c : cases) risky += c.state == 1 ? 1 : 0;
    Json backlog = Json::object();
    // A backlog key appears only with its section's grant, so a missing key means "not yours" and
    // 0 means "nothing open". The seed gives 3 claims and 2 cases.
    if (g.sections.contains(QStringLiteral("qr"))) backlog["qr_pending"] = open;
    if (g.sections.contains(QStringLiteral("risk"))) backlog["risk"] = risky;
    if (g.sections.contains(QStringLiteral("fund"))) {
        int owed = 0;
        // Only state 0 counts as pending; the default of -1 keeps a debt without a state out.
        for (const Json& b : debts) owed += b.value("state", -1) == 0 ? 1 : 0;
        backlog["debt_pending"] = owed;
    }
    QStringList sections(g.sections.begin(), g.sections.end());
    QStringList acts(g.acts.begin(), g.acts.end());
    // A QSet has no fixed order, so sorting keeps the reply the same from run to run.
    sections.sort();
    acts.sort();
    return SealedReply::success(
        Json{{"sections", d::textList(sections)}, {"acts", d::textList(acts)}, {"backlog", backlog}});
}

// Serves the list, the detail, the screenshot and the taking of a claim. For a verdict it only
// runs the checks; answer applies it afterwards through applyVerdict.
SealedReply ShopOpsPeer::qr(const QString& path, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_detail;
    if (path == QLatin1String("/admin/shop/qr_pending/list")) {
        const qint64 state = d::number(body, "state");
        Json list = Json::array();
        for (const Claim& c : claims) {
            // The list has just two halves: state 3 gives the closed claims, any other value or
            // none gives all open ones, held or not. After seeding that is 1 and 3 rows.
            if ((state == 3) == (c.state == 3)) list.push_back(d::claimRow(c));
        }
        return SealedReply::success(list);
    }
    Claim* c = claim(d::text(body, "merchantid"), d::text(body, "payid"));
    if (!c) return d::failure("shop.not_found", QStringLiteral("no such claim"));
    const bool holder = c->assignee == sn;
    if (path == QLatin1String("/admin/shop/qr_pending/detail")) {
        Json row = d::claimRow(*c);
        row["payable"] = toStd(c->payable);
        // Derived from the claim alone: closed gives 30 here and 3 for pay_state, open gives 20
        // and 2. The result of the verdict and the order peer's list play no part.
        row["order_state"] = c->state == 3 ? 30 : 20;
        row["method"] = 5;
        row["pay_state"] = c->state == 3 ? 3 : 2;
        row["claim_ms"] = c->createMs;
        row["claim_n"] = c->claimN;
        row["deny_n"] = c->denyN;
        row["store_confirmed"] = false;
        // Everybody in the section learns whether proof exists, so an operator can tell before
        // taking the claim; the proof itself follows only for the holder.
        row["has_ref"] = !c->ref.isEmpty();
        row["has_shot"] = !c->shot.isEmpty();
        // Only the holder sees the buyer's proof.
        row["ref"] = holder ? toStd(c->ref) : "";
        row["shot"] = holder ? toStd(c->shot) : "";
        return SealedReply::success(row);
    }
    if (path == QLatin1String("/admin/shop/qr_pending/file")) {
        // The key must be the shot value that the detail shows to the holder. A wrong holder, a
        // claim without a picture and a wrong key all get the same answer.
        if (!holder || c->shot.isEmpty() || d::text(body, "key") != c->shot)
            return d::failure("shop.not_found", QStringLiteral("no such file"));
        SealedReply reply = SealedReply::success(Json::object());
        reply.blobs << screenshot();
        return reply;
    }
    if (path == QLatin1String("/admin/shop/qr_pending/claim")) {
        if (!can(sn, "qr_claim")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
        if (c->state == 3) return d::failure("shop.conflict", QStringLiteral("the claim is closed"));
        // The holder may claim again without harm, as the two assignments below then change
        // nothing.
        if (!c->assignee.isEmpty() && !holder)
            return d::failure("shop.conflict", QStringLiteral("another operator has taken this claim"));
        c->assignee = sn;
        c->state = 2;
        return SealedReply::success(Json::object());
    }
    // The verdict.
    if (!can(sn, "qr_verdict")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
    const qint64 result = d::number(body, "result");
    // The claim's state is judged before the result, so somebody who is not the holder gets
    // "shop.conflict" even with a bad result.
    if (c->state == 3 || !holder) return d::failure("shop.conflict", QStringLiteral("claim it first"));
    // A missing result reads as 0 and is refused here too.
    if (result < 1 || result > 3) return d::failure("shop.bad_param", QStringLiteral("no such result"));
    // Nothing has changed yet: this success only tells answer that the verdict may go on to the
    // verification.
    return SealedReply::success(Json::object());
}

SealedReply ShopOpsPeer::risk(const QString& path, const Json& raw, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_detail;
    if (path == QLatin1String("/admin/shop/risk/list")) {
        // The same path serves two lists; "what" set to "orders" asks for risky orders in place of
        // cases.
        if (d::text(body, "what") == QLatin1String("orders")) return riskyOrders(body);
        const qint64 state = d::number(body, "state");
        const qint64 kind = d::number(body, "kind");
        const qint64 from = d::number(body, "cursor");
        Json items = Json::array();
        qint64 index = 0;
        QString next;
        for (const RiskCase& c : cases) {
            if ((state > 0 && c.state != state) || (kind > 0 && c.kind != kind)) continue;
            // Works like the cursor of the order search: it counts the matches to skip, so it
            // belongs to the same state and kind.
            if (index++ < from) continue;
            if (items.size() == size_t(d::kPageSize)) {
                next = QString::number(index - 1);
                break;
            }
            items.push_back(d::caseRow(c));
        }
        Json page{{"items", items}};
        if (!next.isEmpty()) page["cursor"] = toStd(next);
        return SealedReply::success(page);
    }
    // Everything but the list ends up here, so reading needs only the section while closing needs
    // the act as well.
    if (!can(sn, "risk_close")) return d::failure("shop.forbidden", QStringLiteral("not allowed"));
    RiskCase* c = riskCase(d::text(body, "caseid"));
    if (!c) return d::failure("shop.not_found", QStringLiteral("no such case"));
    const qint64 state = d::number(body, "state");
    // A case can only be moved to 2 or 3; 1 is the open state, so it cannot be reopened this way.
    if (state != 2 && state != 3) return d::failure("shop.bad_param", QStringLiteral("no such state"));
    // The id is kept and not the pointer, because the list may have changed by the time the
    // closure runs.
    const QString caseid = c->caseid;
    return stepped(path, raw, sn, [this, caseid, state, note = d::text(body, "note"), sn] {
        RiskCase* open = riskCase(caseid);
        // Lets a test play a colleague who was faster: remove is true only if the id was marked,
        // and it clears the mark. The case turns to state 3 under the other account, so the check
        // below answers "shop.conflict".
        if (m_closedFirst.remove(caseid)) {
            open->state = 3;
            open->handlerSn = QString::fromLatin1(kOtherStaff);
        }
        // Checked after the verification, so it sees the state at the moment of writing; a case
        // that was closed long ago is also refused only here.
        if (open->state != 1) return d::failure("shop.conflict", QStringLiteral("another operator closed this case"));
        open->state = int(state);
        open->note = note;
        open->handlerSn = sn;
        return SealedReply::success(Json::object());
    });
}

SealedReply ShopOpsPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_ops_peer_detail;
    // Recorded before any refusal and with the step fields, so tests can count refused calls and
    // see each attempt of a verification.
    bodies[path] << raw;
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"),
                                    QStringLiteral("not signed in"));
    // One staff check, the one every staff peer asks.
    if (!m_staff || !m_staff->isStaff(session.sn))
        return d::failure("system.permission_denied", QStringLiteral("staff only"));
    const QString section = d::sectionOf(path);
    if (section.isEmpty()) return home(session.sn);
    if (!m_grants.value(session.sn).sections.contains(section))
        return d::failure("system.permission_denied", QStringLiteral("this section is not granted"));
    // From here body is for reading fields and raw is only for passing on to stepped.
    const Json body = d::withoutStep(raw);
    if (section == QLatin1String("orders")) return orders(path, raw, body, session.sn);
    if (section == QLatin1String("dash")) return dashboard(body);
    if (section == QLatin1String("fund")) return fundSection(path, body);
    if (section == QLatin1String("export")) return exportAnswer(path, raw, body, session.sn);
    if (section == QLatin1String("rules")) {
        Json items = Json::array();
        for (const Json& v : feeRules) items.push_back(v);
        return SealedReply::success(Json{{"items", items}});
    }
    if (section == QLatin1String("config")) return SealedReply::success(configs);
    // Must come before the risk branch: this path has the risk section too, and risk would take it
    // for a request to close a case.
    if (path == QLatin1String("/admin/shop/store/qr_history"))
        return SealedReply::success(Json{{"items", qrHistory.value(d::text(body, "merchantid"), Json::array())}});
    if (section == QLatin1String("risk")) return risk(path, raw, body, session.sn);
    if (path == QLatin1String("/admin/shop/qr_pending/verdict")) {
        // Refusals before the verification, the verdict itself after it.
        SealedReply check = qr(path, body, session.sn);
        // Success is read from state 1 in the reply map; anything else is a refusal and goes back
        // before a verification is asked for.
        if (check.map.value("state", 0) != 1) return check;
        return stepped(path, raw, session.sn, [this, body] { return applyVerdict(body); });
    }
    return qr(path, body, session.sn);
}

void ShopOpsPeer::install(TestPeer& api) {
    // Only the address is kept, so the TestPeer must outlive any use of m_api. The handlers below
    // hold this in turn, so this peer must outlive the calls made to them.
    m_api = &api;
    // The export files the links point at.
    api.on(QStringLiteral("/files/shop_export"), [](const PeerRequest&) {
        // The same small CSV is sent whichever export a link names.
        return PeerReply::bytes("day,orders,gmv\n2026-12-01,12,125000\n", "text/csv");
    });
    for (const char* p : shop_ops_peer_detail::kPaths) {
        // Kept without "/api/v1", the form that sectionOf and the section functions compare with.
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // A body that is not an object becomes an empty one, so every field then reads as
            // missing and the lookups by key still work.
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

}  // namespace zk::peer
