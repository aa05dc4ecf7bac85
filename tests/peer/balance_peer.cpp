/*
 * Answers the balance calls of the test server from accounts, entries and transactions held in
 * memory. install routes each path to answer, which opens an empty account for a new sn and hands
 * over to the matching handler. Outside openAccount, holdings change through post, which also
 * appends the ledger entry, while addEntry writes history without touching them. A payment takes
 * two calls of transfer: the first scripts a step-up plan in AuthPeer, the second, carrying
 * "stepname", is judged there and then booked. Amounts are whole numbers of the asset's smallest
 * unit, kept as decimal strings and added up as BigInt.
 */
#include "peer/balance_peer.h"

#include "core/text/big_int.h"
#include "peer/auth_peer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace balance_peer_detail {

// Used only when install registers the calls; answer and the AuthPeer script work with the path
// without it.
constexpr const char* kPrefix = "/api/v1";
// A new call needs a line here and a branch in answer: without the first it is never registered,
// without the second it falls through to balance.bad_request.
const QStringList kPaths = {QStringLiteral("/balance/home"),         QStringLiteral("/balance/account"),
                            QStringLiteral("/balance/entries"),      QStringLiteral("/balance/bill"),
                            QStringLiteral("/balance/txn/detail"),   QStringLiteral("/balance/peer/lookup"),
                            QStringLiteral("/balance/transfer")};

// decimals tells how far the smallest unit is shifted for display: with 2, a MYR holding of
// "125050" is RM 1250.50. kyc gates sending in assetJson, not receiving.
struct AssetDef {
    const char* code;
    int kind, decimals, state;
    const char* symbol;
    bool kyc;
};
// MYR and USD are currencies, PTS points, ETH an 18-decimal chain coin (kind 3,
// outside the fiat total); JPY is paused.
const AssetDef kAssets[] = {
    {"MYR", 1, 2, 1, "RM", false}, {"USD", 1, 2, 1, "$", true}, {"PTS", 2, 0, 1, "", false},
    {"ETH", 3, 18, 2, "", false},  {"JPY", 1, 0, 1, "¥", false},
};

// Reads a field leniently: a missing field, a null or a body that is no object gives an empty
// string, and a non-string is returned as its JSON text, so 5 and "5" read alike.
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// The negative state is what callers test for (below 1 means refused). Without a message the key
// is repeated as the message.
Json failure(const char* key, const QString& message = {}) {
    return Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", toStd(message.isEmpty() ? QString::fromLatin1(key) : message)}};
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

SealedReply reply(Json map) {
    SealedReply r;
    r.map = std::move(map);
    return r;
}

// Keeps two characters at each end, so "10002" becomes "10*02". Under five characters nothing
// would be left to hide between the ends, so the whole value is starred.
QString masked(const QString& sn) {
    if (sn.size() < 5) return QString(sn.size(), QLatin1Char('*'));
    return sn.left(2) + QString(sn.size() - 4, QLatin1Char('*')) + sn.right(2);
}

// Accepts one spelling per number: no sign, no leading zero ("0" passes, "007" does not) and at
// most 38 digits. isDigit also accepts digits of other scripts, hence the extra test for ASCII.
bool digits(const QString& s) {
    if (s.isEmpty() || s.size() > 38 || (s.size() > 1 && s.startsWith(QLatin1Char('0')))) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

// Text that parseBigInt does not accept counts as zero, so a caller that must tell bad input from
// zero has to check it first, as transfer does with digits.
BigInt big(const QString& s) { return parseBigInt(s).value_or(BigInt(0)); }
QString str(const BigInt& v) { return QString::fromStdString(v.str()); }

// The pointer leads into the static table, so it stays valid and is not to be freed. An unknown
// code gives null, which the handlers use as their test for a bad asset.
const AssetDef* assetDef(const QString& code) {
    for (const AssetDef& a : kAssets)
        if (code == QLatin1String(a.code)) return &a;
    return nullptr;
}

}  // namespace balance_peer_detail

// auth is kept as a plain pointer and used by every transfer that reaches the step-up, so it must
// outlive this object.
BalancePeer::BalancePeer(AuthPeer* auth, std::function<qint64()> nowSeconds)
    : m_auth(auth), m_now(std::move(nowSeconds)) {}

// Opening an sn again replaces its name and trading password and resets the holdings, but keeps
// its entries and the payees it has paid.
void BalancePeer::openAccount(const QString& sn, const QString& name, const QHash<QString, QString>& holdings,
                              const QString& tradingPassword) {
    Account& a = m_accounts[sn];
    a.name = name;
    a.tradingPassword = tradingPassword;
    // Every known asset starts at "0" before the given holdings are laid over it, so the order of
    // the two loops matters: swapped, the zeros would wipe the holdings.
    for (const auto& def : balance_peer_detail::kAssets) a.avail.insert(QString::fromLatin1(def.code), QStringLiteral("0"));
    for (auto it = holdings.begin(); it != holdings.end(); ++it) a.avail.insert(it.key(), it.value());
}

// Gives the nonce to send in the plan and the answer to accept for it, or nothing when the account
// has no trading password.
std::optional<std::pair<QString, QString>> BalancePeer::tradingCheck(const QString& sn) const {
    const QString stored = storedPin ? storedPin(sn) : QString();
    // A stored pin takes precedence over the account's own password. The part before the first
    // colon is the nonce and the whole string is the accepted answer: "n1:abc" gives "n1" and
    // "n1:abc".
    if (!stored.isEmpty()) return std::make_pair(stored.section(QLatin1Char(':'), 0, 0), stored);
    const QString own = m_accounts.value(sn).tradingPassword;
    if (own.isEmpty()) return std::nullopt;
    return std::make_pair(QString::fromLatin1(AuthPeer::kTradeNonce), AuthPeer::tradingAnswer(own));
}

// The holdings are given in full because addEntry does not change them. The MYR entries are chosen
// to add up to the holding: 100000 + 30000 - 4950 = 125050. A change to one of these figures calls
// for a change to the other.
void BalancePeer::openDemoAccount(const QString& sn, const QString& name, const QString& tradingPassword) {
    openAccount(sn, name,
                {{"MYR", "125050"}, {"USD", "2000"}, {"PTS", "880"}, {"ETH", "1500000000000000000"}},
                tradingPassword);
    const qint64 now = m_now();
    addEntry(sn, QStringLiteral("MYR"), 1, QStringLiteral("100000"), {}, now - 5 * 86400);
    addEntry(sn, QStringLiteral("MYR"), 3, QStringLiteral("30000"), QStringLiteral("10002"), now - 3 * 86400);
    addEntry(sn, QStringLiteral("MYR"), 3, QStringLiteral("-4950"), QStringLiteral("10002"), now - 86400);
    addEntry(sn, QStringLiteral("PTS"), 1, QStringLiteral("880"), {}, now - 2 * 86400);
}

// Writes a past entry and its transaction at a time the caller picks, for this account only: the
// peer gets no entry of its own and no holding moves. Use adjust, payBack or transfer to move
// money.
QString BalancePeer::addEntry(const QString& sn, const QString& asset, int type, const QString& delta,
                              const QString& peerSn, qint64 time, int step) {
    Account& a = m_accounts[sn];
    Entry e;
    e.entryid = QString::number(++m_nextId);
    e.txnid = QString::number(++m_nextId);
    e.asset = asset;
    e.type = type;
    e.step = step;
    e.delta = delta;
    // The holding as it stands at the moment of the call, whatever time the entry is dated.
    e.availAfter = a.avail.value(asset, QStringLiteral("0"));
    e.peerSn = peerSn;
    e.time = time;
    a.entries.append(e);
    Txn t;
    t.txnid = e.txnid;
    t.asset = asset;
    // A transaction carries an unsigned amount and tells the direction by role: a delta of "-4950"
    // becomes amount "4950" with role payer.
    t.amount = delta.startsWith(QLatin1Char('-')) ? delta.mid(1) : delta;
    t.role = delta.startsWith(QLatin1Char('-')) ? QStringLiteral("payer") : QStringLiteral("payee");
    t.peerSn = peerSn;
    t.type = type;
    t.time = time;
    m_txns.insert(t.txnid, t);
    return t.txnid;
}

QStringList BalancePeer::ledgerAssets() const {
    QStringList out;
    for (const auto& def : balance_peer_detail::kAssets) out.append(QString::fromLatin1(def.code));
    return out;
}

// Moves one account's holding without a counterparty. An empty string means success, anything else
// is the reason for refusal, and all checks come before post so that a refusal changes nothing.
QString BalancePeer::adjust(const QString& sn, const QString& asset, const QString& delta, int type) {
    namespace d = balance_peer_detail;
    if (!m_accounts.contains(sn)) return QStringLiteral("sn_not_found");
    if (asset == QLatin1String("JPY")) return QStringLiteral("asset_paused");
    // Going down to exactly zero is allowed: from "300", a delta of "-300" passes and "-301" is
    // insufficient.
    if (d::big(m_accounts[sn].avail.value(asset, QStringLiteral("0"))) + BigInt(delta.toStdString()) < 0)
        return QStringLiteral("insufficient");
    post(sn, asset, delta, type, {}, QString::number(++m_nextId));
    return {};
}

// Reads through value rather than the index operator, so asking about an unknown sn answers "0"
// and does not create an account.
QString BalancePeer::balanceOf(const QString& sn, const QString& asset) const {
    return m_accounts.value(sn).avail.value(asset, QStringLiteral("0"));
}

// An unknown code gives a JSON null. Without an sn, an asset with kyc set is always shown as gated
// for sending, so a list that should reflect the user's own check has to pass the sn, as home
// does.
Json BalancePeer::assetJson(const QString& code, const QString& sn) const {
    const auto* def = balance_peer_detail::assetDef(code);
    if (!def) return nullptr;
    auto cap = [](bool ok, const char* reason) { return Json{{"ok", ok}, {"reason", ok ? "" : reason}}; };
    const bool paused = code == QLatin1String("JPY");
    const bool gated = def->kyc && !(kycOf && !sn.isEmpty() && kycOf(sn));
    // Paused is tested before the kyc gate, so a paused asset reports "paused" whatever the user's
    // check says.
    Json caps{{"transfer", paused ? cap(false, "paused") : gated ? cap(false, "kyc_required") : cap(true, "")},
              {"receive", paused ? cap(false, "paused") : cap(true, "")}};
    return Json{{"asset", def->code}, {"kind", def->kind},     {"decimals", def->decimals},
                {"state", def->state}, {"symbol", def->symbol}, {"min", "1"},
                {"caps", caps}};
}

Json BalancePeer::assetsJson(const QString& sn) const {
    Json list = Json::array();
    for (const auto& def : balance_peer_detail::kAssets) list.push_back(assetJson(QString::fromLatin1(def.code), sn));
    return list;
}

Json BalancePeer::accountJson(const Account& a, const QString& asset) const {
    return Json{{"asset", toStd(asset)}, {"avail", toStd(a.avail.value(asset, QStringLiteral("0")))}, {"frozen", "0"},
                {"state", 1}};
}

// Works on a copy, so an unknown sn yields an empty name and leaves the accounts as they were.
Json BalancePeer::peerJson(const QString& sn) const {
    const Account a = m_accounts.value(sn);
    return Json{{"sn", toStd(sn)}, {"name", toStd(a.name)}, {"avatar", ""}, {"realname", toStd(a.name)}};
}

Json BalancePeer::entryJson(const Entry& e) const {
    Json j{{"entryid", toStd(e.entryid)}, {"txnid", toStd(e.txnid)}, {"asset", toStd(e.asset)}, {"type", e.type},
           {"step", e.step}, {"delta", toStd(e.delta)}, {"avail_after", toStd(e.availAfter)}, {"time", e.time}};
    if (!e.peerSn.isEmpty()) j["peer"] = peerJson(e.peerSn);
    return j;
}

// Reading changes the transaction: while readsLeft is above zero each call uses up one read and
// answers state 10. With readsLeft at 2 the first two reads say 10 and the third says 20, which
// lets a client's polling be tried.
Json BalancePeer::txnJson(const Txn& t, const QString& viewer) {
    int state = 20;
    if (m_txns[t.txnid].readsLeft > 0) {
        --m_txns[t.txnid].readsLeft;
        state = 10;
    }
    Json j{{"asset", toStd(t.asset)}, {"txnid", toStd(t.txnid)}, {"role", toStd(t.role)}, {"type", t.type},
           {"src", 1}, {"asset_view", assetJson(t.asset)}, {"amount", toStd(t.amount)}, {"state", state},
           {"remark", toStd(t.remark)}, {"create_time", t.time}};
    // done_time appears only once the state is 20, so its absence marks a payment still in
    // progress.
    if (state == 20) j["done_time"] = t.time;
    if (!t.peerSn.isEmpty()) j["peer"] = peerJson(t.peerSn);
    Q_UNUSED(viewer);
    return j;
}

SealedReply BalancePeer::home(const QString& sn) {
    const Account& a = m_accounts[sn];
    Json accounts = Json::array();
    for (const auto& def : balance_peer_detail::kAssets) accounts.push_back(accountJson(a, QString::fromLatin1(def.code)));
    // The latest five by date (entries are kept in the order they were made).
    QList<const Entry*> latest;
    for (int i = int(a.entries.size()) - 1; i >= 0; --i) latest << &a.entries[i];
    // Entries may be added with older dates than those before them: in the demo account the PTS
    // entry, two days old, was made after the MYR one of a day ago and belongs behind it. The
    // stable sort keeps the later-made entry first when times are equal.
    std::stable_sort(latest.begin(), latest.end(), [](const Entry* x, const Entry* y) { return x->time > y->time; });
    Json recent = Json::array();
    for (const Entry* e : latest) {
        if (recent.size() >= 5) break;
        recent.push_back(entryJson(*e));
    }
    Json fx{{"fiat", "MYR"},
            {"source", "peer"},
            {"rates", {{"USD", {{"m", "447"}, {"s", 2}}}, {"ETH", {{"m", "1250000"}, {"s", 2}}}, {"JPY", {{"m", "3"}, {"s", 2}}}}}};
    return balance_peer_detail::reply(balance_peer_detail::success(
        Json{{"assets", assetsJson(sn)}, {"recent", recent}, {"enable", true}, {"kyc", !kycOf || kycOf(sn)}, {"accounts", accounts},
             {"fx", fx}}));
}

// Filters the account's entries from the last made to the first and cuts one page from the result.
// dir 1 keeps incoming entries, 2 outgoing ones, any other value both; from and to are both
// inclusive.
SealedReply BalancePeer::entries(const Json& body, const QString& sn) {
    namespace d = balance_peer_detail;
    const Account& a = m_accounts[sn];
    const QString asset = d::text(body, "asset");
    const int dir = d::text(body, "dir").toInt();
    const QString from = d::text(body, "from"), to = d::text(body, "to");
    QSet<int> types;
    if (body.contains("types") && body["types"].is_array())
        for (const Json& t : body["types"]) types.insert(t.is_number_integer() ? t.get<int>() : -1);
    QList<Entry> shown;
    for (int i = int(a.entries.size()) - 1; i >= 0; --i) {
        const Entry& e = a.entries[i];
        if (!asset.isEmpty() && e.asset != asset) continue;
        if (!types.isEmpty() && !types.contains(e.type)) continue;
        const bool out = e.delta.startsWith(QLatin1Char('-'));
        if ((dir == 1 && out) || (dir == 2 && !out)) continue;
        if (!from.isEmpty() && e.time < from.toLongLong()) continue;
        if (!to.isEmpty() && e.time > to.toLongLong()) continue;
        shown.append(e);
    }
    // The cursor is an offset into the filtered list, so a client has to repeat the same filters
    // for each page. An empty cursor reads as 0, the first page.
    const int start = d::text(body, "cursor").toInt();
    Json items = Json::array();
    for (int i = start; i < shown.size() && i < start + kPageSize; ++i) items.push_back(entryJson(shown[i]));
    // next is empty on the last page: with exactly 2 * kPageSize matches, the second page computes
    // 2 * kPageSize, which is not below the count, and so ends the list.
    const int next = start + kPageSize;
    return d::reply(d::success(Json{{"items", items},
                                    {"next", next < shown.size() ? toStd(QString::number(next)) : ""},
                                    {"assets", assetsJson()}}));
}

// Sums one asset over a calendar month in the user's time zone, in total and per type and
// direction.
SealedReply BalancePeer::bill(const Json& body, const QString& sn) {
    namespace d = balance_peer_detail;
    const QString asset = d::text(body, "asset");
    const QDate first = QDate::fromString(d::text(body, "month") + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid() || !d::assetDef(asset)) return d::reply(d::failure("balance.bad_request"));
    // tz_offset is in minutes ahead of UTC. With 480 the shift is 28800 seconds, so the month
    // begins at 16:00 UTC on the last day of the month before.
    const qint64 shift = d::text(body, "tz_offset").toLongLong() * 60;
    const qint64 from = QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() - shift;
    // One second before the next month starts, since the loop below treats both ends as inside the
    // month.
    const qint64 to = QDateTime(first.addMonths(1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() - shift - 1;
    BigInt income = 0, expense = 0;
    // The direction is part of the key, so a type that goes both ways gives two rows. The map's
    // order sorts the rows by type, with "in" before "out".
    QMap<QPair<int, QString>, QPair<BigInt, int>> groups;
    for (const Entry& e : m_accounts[sn].entries) {
        if (e.asset != asset || e.time < from || e.time > to) continue;
        const bool out = e.delta.startsWith(QLatin1Char('-'));
        const BigInt amount = d::big(out ? e.delta.mid(1) : e.delta);
        (out ? expense : income) += amount;
        auto& g = groups[{e.type, out ? QStringLiteral("out") : QStringLiteral("in")}];
        g.first += amount;
        ++g.second;
    }
    Json list = Json::array();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        list.push_back(Json{{"type", it.key().first}, {"dir", toStd(it.key().second)},
                            {"amount", toStd(d::str(it.value().first))}, {"count", it.value().second}});
    return d::reply(d::success(Json{{"asset", toStd(asset)}, {"asset_view", assetJson(asset)},
                                    {"month", toStd(first.toString(QStringLiteral("yyyy-MM")))},
                                    {"income", toStd(d::str(income))}, {"expense", toStd(d::str(expense))},
                                    {"groups", list}}));
}

// Builds what the user is shown and asked to confirm in the step-up plan. The line in text has the
// form tx2|transfer|MYR|100|10*02|ref, from the same values as the separate fields.
Json BalancePeer::summaryOf(const Json& body) const {
    namespace d = balance_peer_detail;
    const QString payee = d::text(body, "peer_sn");
    const QString asset = d::text(body, "asset");
    // With alterSummary set, the summary says one unit more than was asked, "101" for "100", so
    // that a client's comparison can be tried. Booking is unaffected, as transfer takes the amount
    // from the body.
    const QString amount = alterSummary ? d::str(d::big(d::text(body, "amount")) + 1) : d::text(body, "amount");
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("/api/v1/balance/transfer|") + d::text(body, "idem")).toUtf8(), QCryptographicHash::Sha256);
    // The first 8 bytes of the digest as 16 hex digits. It depends on idem alone, so a repeated
    // request gets the same reference.
    const QString ref = QString::fromLatin1(digest.left(8).toHex());
    const auto* def = d::assetDef(asset);
    // All values go into a single arg call, which fills the places in one pass, so a percent sign
    // inside a value is not taken for a place marker.
    const QString text = QStringLiteral("tx2|transfer|%1|%2|%3|%4").arg(asset, amount, d::masked(payee), ref);
    return Json{{"text", toStd(text)}, {"op", "transfer"}, {"asset", toStd(asset)}, {"amount", toStd(amount)},
                {"decimals", def ? def->decimals : 0}, {"payee", toStd(d::masked(payee))},
                {"payee_sn", toStd(payee)}, {"payee_name", toStd(m_accounts.value(payee).name)},
                {"payee_nick", toStd(m_accounts.value(payee).name)}};
}

// Pays from one account to the other without a step-up and returns the transaction id, or an empty
// string when an account is unknown, the amount is not above zero or the payer holds too little.
QString BalancePeer::payBack(const QString& from, const QString& to, const QString& asset, const QString& amount) {
    namespace d = balance_peer_detail;
    if (!m_accounts.contains(from) || !m_accounts.contains(to) || d::big(amount) <= 0) return {};
    if (d::big(m_accounts[from].avail.value(asset, QStringLiteral("0"))) < d::big(amount)) return {};
    const QString txnid = QString::number(++m_nextId);
    // Both entries carry the same txnid, and the one transaction stored for them is written from
    // the payee's side.
    post(from, asset, QStringLiteral("-") + amount, 13, to, txnid);
    post(to, asset, amount, 13, from, txnid);
    Txn t;
    t.txnid = txnid;
    t.asset = asset;
    t.amount = amount;
    t.role = QStringLiteral("payee");
    t.peerSn = from;
    t.type = 13;
    t.time = m_now();
    m_txns.insert(txnid, t);
    return txnid;
}

// Books one side of a movement at the current time. It neither checks for cover nor stores a
// transaction: callers check first, and those that want a transaction insert it themselves.
void BalancePeer::post(const QString& sn, const QString& asset, const QString& delta, int type,
                       const QString& peerSn, const QString& txnid, int step) {
    Account& a = m_accounts[sn];
    a.avail[asset] = balance_peer_detail::str(balance_peer_detail::big(a.avail.value(asset, QStringLiteral("0"))) +
                                              BigInt(delta.toStdString()));
    Entry e;
    e.entryid = QString::number(++m_nextId);
    e.txnid = txnid;
    e.asset = asset;
    e.type = type;
    e.step = step;
    e.delta = delta;
    // Read after avail was updated above, so the entry shows the balance that includes its own
    // delta.
    e.availAfter = a.avail[asset];
    e.peerSn = peerSn;
    e.time = m_now();
    a.entries.append(e);
}

// Handles both calls of a payment. The checks up to the trading password run on each of them, so a
// halt or conflict that arises in between still stops the second call.
SealedReply BalancePeer::transfer(const Json& body, const QString& sn) {
    namespace d = balance_peer_detail;
    static const QString kPath = QStringLiteral("/balance/transfer");
    const QString idem = d::text(body, "idem"), payee = d::text(body, "peer_sn"), asset = d::text(body, "asset"),
                  amount = d::text(body, "amount");
    // Only the fields that define the payment are kept, with null for a missing one, so the step's
    // own fields do not make the second call look like another payment in the comparison below.
    Json core = Json::object();
    for (const char* key : {"peer_sn", "asset", "amount", "remark", "idem", "source"})
        core[key] = body.is_object() && body.contains(key) ? body[key] : Json();
    const bool step = body.is_object() && body.contains("stepname");
    // Recorded before any check, so refused requests are included. Calls that carry a step are
    // only counted.
    if (!step) transferBodies.append(body);
    if (step) ++transferSteps;
    if (idem.isEmpty() || !d::digits(amount) || !d::assetDef(asset)) return d::reply(d::failure("balance.bad_request"));
    if (!m_accounts.contains(payee) || payee == sn)
        return d::reply(d::failure("balance.peer_not_found", QStringLiteral("no such payee")));
    if (const QString halted = haltOf ? haltOf(asset) : QString(); !halted.isEmpty())
        return d::reply(d::failure("balance.breaker_halted", halted));
    // A key already paid with may be sent again with the same content, but not with, say, another
    // amount or remark.
    if (const auto paid = m_paid.constFind(idem); paid != m_paid.constEnd() && paid->body != core)
        return d::reply(d::failure("balance.idem_conflict", QStringLiteral("this payment key was used for another payment")));
    const auto pin = tradingCheck(sn);
    if (!pin) return d::reply(d::failure("account.tradingpwd_first", QStringLiteral("set a trading password first")));
    if (!step) {
        AuthPeer::PlanScript script;
        // The plan is scripted before AuthPeer is asked, because its answer to this call is what
        // carries the nonce and the summary to the client.
        script.plan = Json{{"sn", toStd(sn)}, {"tradenonce", toStd(pin->first)}, {"tx", summaryOf(body)}};
        script.toDo = {QStringLiteral("tradingpwd")};
        script.accepted.insert(QStringLiteral("tradingpwd"), pin->second);
        m_auth->scriptPlan(kPath, script);
        return d::reply(*m_auth->answer(kPath, body));
    }
    const Json answered = *m_auth->answer(kPath, body);
    // Anything the step-up does not accept is passed on as it is, before any money moves.
    if (answered.value("state", -1) < 1) return d::reply(answered);
    QString txnid;
    // A repeated payment gets its first txnid back and nothing is posted again. Cover is checked
    // only for a new key: a payer who spent the whole holding would otherwise be told
    // "insufficient" on a retry of a payment that went through.
    if (const auto paid = m_paid.constFind(idem); paid != m_paid.constEnd()) {
        txnid = paid->txnid;
    } else {
        if (d::big(m_accounts[sn].avail.value(asset)) < d::big(amount))
            return d::reply(d::failure("balance.insufficient", QStringLiteral("not enough balance")));
        txnid = QString::number(++m_nextId);
        post(sn, asset, QStringLiteral("-") + amount, 3, payee, txnid);
        post(payee, asset, amount, 3, sn, txnid);
        Txn t;
        t.txnid = txnid;
        t.asset = asset;
        t.amount = amount;
        t.role = QStringLiteral("payer");
        t.remark = d::text(body, "remark");
        t.peerSn = payee;
        t.time = m_now();
        t.readsLeft = holdReads;
        m_txns.insert(txnid, t);
        // Remembering the key together with the booking is what makes the retry above harmless;
        // without it a second call would pay twice.
        m_paid.insert(idem, Paid{core, txnid});
        ++m_committed;
    }
    // Looks at readsLeft without using up a read, so the reply agrees with what the next detail
    // call will say.
    const int state = m_txns[txnid].readsLeft > 0 ? 10 : 20;
    SealedReply r = d::reply(d::success(Json{{"peer", peerJson(payee)}, {"txnid", toStd(txnid)}, {"state", state},
                                             {"asset", toStd(asset)}, {"amount", toStd(amount)}}));
    // Works once and only after booking: the payment stands while its reply is lost, the case in
    // which a client must retry with the same idem.
    if (dropNextTransferReply) {
        dropNextTransferReply = false;
        r.dropConnection = true;
    }
    return r;
}

SealedReply BalancePeer::answer(const QString& path, const Json& body, const QString& sn) {
    namespace d = balance_peer_detail;
    if (disabled.contains(sn)) return d::reply(d::failure("balance.disabled", QStringLiteral("balance is not open")));
    // A first call opens the account with zero holdings, its sn as name and no trading password,
    // so a transfer from it is refused until one is set. From then on others can find it as a
    // payee.
    if (!m_accounts.contains(sn)) openAccount(sn, sn, {}, {});
    if (path == QLatin1String("/balance/home")) return home(sn);
    if (path == QLatin1String("/balance/account")) {
        const QString asset = d::text(body, "asset");
        if (!d::assetDef(asset)) return d::reply(d::failure("balance.bad_request"));
        Json recent = Json::array();
        const Account& a = m_accounts[sn];
        // Takes the last five made for this asset, without the sort by date that home applies.
        for (int i = int(a.entries.size()) - 1; i >= 0 && recent.size() < 5; --i)
            if (a.entries[i].asset == asset) recent.push_back(entryJson(a.entries[i]));
        return d::reply(d::success(Json{{"asset", assetJson(asset)}, {"recent", recent}, {"account", accountJson(a, asset)}}));
    }
    if (path == QLatin1String("/balance/entries")) return entries(body, sn);
    if (path == QLatin1String("/balance/bill")) return bill(body, sn);
    if (path == QLatin1String("/balance/txn/detail")) {
        const QString id = d::text(body, "txnid");
        if (!m_txns.contains(id)) return d::reply(d::failure("balance.txn_not_found"));
        return d::reply(d::success(txnJson(m_txns[id], sn)));
    }
    if (path == QLatin1String("/balance/peer/lookup")) {
        const QString other = d::text(body, "sn");
        if (!m_accounts.contains(other) || other == sn)
            return d::reply(d::failure("balance.peer_not_found", QStringLiteral("no such user")));
        Account& me = m_accounts[sn];
        const bool first = !me.paidTo.contains(other);
        return d::reply(d::success(Json{{"peer", peerJson(other)}, {"first", first}, {"can_receive", true}}));
    }
    if (path == QLatin1String("/balance/transfer")) {
        SealedReply r = transfer(body, sn);
        // Feeds the "first" flag of the peer lookup, which turns false once a transfer to that
        // payee was answered with state 1 or higher.
        if (r.map.value("state", -1) >= 1) m_accounts[sn].paidTo.insert(d::text(body, "peer_sn"));
        return r;
    }
    return d::reply(d::failure("balance.bad_request"));
}

void BalancePeer::install(TestPeer& api) {
    for (const QString& path : balance_peer_detail::kPaths) {
        // The handler holds this object's address, so the object must live as long as the api may
        // call it. The account comes from the session and not from the body, and a body that is no
        // object is replaced by an empty one.
        api.onSealedCall(QLatin1String(balance_peer_detail::kPrefix) + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
