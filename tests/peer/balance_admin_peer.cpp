/*
 * Serves the staff pages for ledger reconciliation, banks, QR kinds and account lookup from lists
 * held in memory. install() sends its paths to answer(), which turns away sessions without the
 * staff right and then picks the handler by path. Writes go through stepped(): their checks run on
 * the first post and again on the one with the code, and only a passed code runs the closure that
 * changes the lists. The body of a write must therefore be sent in full both times. Accepted
 * writes are also recorded, so that a test can compare what was asked.
 */
#include "peer/balance_admin_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace balance_admin_peer_detail {

// install() registers exactly these, so a path added to answer() must be added here too. One
// listed here without a branch there gets "bad request".
const QStringList kPaths = {QStringLiteral("/admin/balance/recon/list"), QStringLiteral("/admin/balance/recon/run"),
                            QStringLiteral("/admin/balance/recon/detail"),
                            QStringLiteral("/admin/balance/account/query"),
                            QStringLiteral("/admin/balance/qrkind/attr/list"),
                            QStringLiteral("/admin/balance/qrkind/attr/save"),
                            QStringLiteral("/admin/balance/bank/list"), QStringLiteral("/admin/balance/bank/save"),
                            QStringLiteral("/admin/balance/bank/state")};

// Works on its own copy, and erasing a key that is not there does nothing. The body must be an
// object, which install() sees to.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// Numbers are turned into their text, so an id sent as 501 equals one stored as "501". Missing and
// null both read as empty.
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Handled rows as the list's "handled" filter (2) sees them: neither open nor skipped.
bool handled(int state) { return state != 1 && state != 3; }

}  // namespace balance_admin_peer_detail

// The other peers are held as plain pointers and must outlive this one. The writes need auth,
// while ledger may be null, which makes the account query a refusal. This clock counts seconds,
// not the milliseconds of AuthPeer.
BalanceAdminPeer::BalanceAdminPeer(AuthPeer* auth, AdminPeer* staff, BalancePeer* ledger,
                                   std::function<qint64()> nowSeconds)
    : m_auth(auth), m_staff(staff), m_ledger(ledger), m_now(std::move(nowSeconds)) {}

// Builds a run of nine checks and a summary row. R3, R7 and R8 are open (state 1), R5 is skipped
// (state 3) and the others are in order (state 2).
QString BalanceAdminPeer::addRun(const QString& day, const QString& owner) {
    const QString runid = QString::number(++m_nextRun);
    QList<Row> run;
    for (int i = 1; i <= 9; ++i) {
        Row r;
        r.runid = runid;
        r.day = day;
        r.check = QStringLiteral("R%1").arg(i);
        // Gives 1, 2, -1 and over again: R1 is in part 1, R2 in part 2 and R3 has -1.
        r.part = i % 3 == 0 ? -1 : i % 3;
        r.asset = i % 2 ? QStringLiteral("MYR") : QString();
        r.expected = QString::number(1000 * i);
        // Equal unless changed below: R3 expects 3000 and finds 2750.
        r.actual = r.expected;
        r.state = 2;
        if (i == 3) {  // a mismatch nobody has handled
            r.state = 1;
            r.owner = owner;
            r.actual = QString::number(1000 * i - 250);
        } else if (i == 5) {
            r.state = 3;
            r.detail = Json{{"skip", "partition rebuilt"}};
        } else if (i == 7) {
            // Open without a difference in the amounts: for R7 and R8 the detail says why the
            // check itself did not finish.
            r.state = 1;
            r.detail = Json{{"error", "check_failed"}, {"query", "timeout"}};
        } else if (i == 8) {
            r.state = 1;
            r.detail = Json{{"error", "incomplete"}, {"missing", "2 partitions"}};
        }
        run << r;
    }
    Row sum;
    sum.runid = runid;
    sum.day = day;
    sum.check = QStringLiteral("SUM");
    sum.expected = QStringLiteral("0");
    sum.actual = QStringLiteral("0");
    sum.state = 2;
    // Written by hand to agree with the loop above: nine checks, three in state 1. Change both
    // together.
    sum.detail = Json{{"checks", 9}, {"mismatches", 3}};
    run.prepend(sum);
    // The new run goes in front, its summary row first. run() relies on this when it takes the
    // first row as the newest run.
    rows = run + rows;
    return runid;
}

void BalanceAdminPeer::seedDemo(const QString& owner) {
    qrKinds = {Json{{"itemid", 1}, {"currencies", {"MYR"}}, {"prefixes", {"000201"}}, {"pattern", ""}},
               Json{{"itemid", 2}, {"currencies", {"CNY"}}, {"prefixes", {"https://qr.alipay.com/"}}, {"pattern", "[A-Za-z0-9:/._-]+"}}};
    // The day is taken in UTC, as in run(). The older day is added first, so yesterday's run ends
    // up in front and a run without a day is then for today.
    const QDate today = QDateTime::fromSecsSinceEpoch(m_now(), QTimeZone::utc()).date();
    addRun(today.addDays(-2).toString(QStringLiteral("yyyy-MM-dd")), owner);
    addRun(today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")), owner);
}

// A row stores no time of its own, so "create_time" is the clock at the moment of the reply.
Json BalanceAdminPeer::rowJson(const Row& r) const {
    Json j{{"runid", toStd(r.runid)}, {"day", toStd(r.day)}, {"check", toStd(r.check)}, {"part", r.part},
           {"asset", toStd(r.asset)}, {"owner", toStd(r.owner)}, {"expected", toStd(r.expected)},
           {"actual", toStd(r.actual)}, {"state", r.state}, {"detail", r.detail},
           {"create_time", m_now()}};
    return j;
}

SealedReply BalanceAdminPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                     const std::function<Json()>& apply) {
    // Capturing by reference is enough, because authenticatorStep calls the closure before it
    // returns or not at all.
    return m_auth->authenticatorStep(path, body, sn, [&apply] { return SealedReply::success(apply()); });
}

SealedReply BalanceAdminPeer::run(const Json& body, const QString& sn) {
    namespace d = balance_admin_peer_detail;
    return stepped(QStringLiteral("/admin/balance/recon/run"), body, sn, [this, body] {
        QString day = d::text(body, "day");
        // Records the day as asked, before a default is filled in, so an empty entry means the
        // call named none.
        runDays << day;
        // Without a day the server reconciles the day after the newest run.
        if (day.isEmpty()) {
            QDate newest = QDateTime::fromSecsSinceEpoch(m_now(), QTimeZone::utc()).date().addDays(-1);
            // The newest run is the one added last, whatever its day: after a run for the 4th this
            // gives the 5th. With no runs at all it stays at yesterday.
            if (!rows.isEmpty()) newest = QDate::fromString(rows.first().day, QStringLiteral("yyyy-MM-dd")).addDays(1);
            day = newest.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return Json{{"runid", toStd(addRun(day, {}))}};
    });
}

// The checks come before the step, so a bad prefix is refused without asking for a code.
SealedReply BalanceAdminPeer::saveQrKind(const Json& body, const QString& sn) {
    namespace d = balance_admin_peer_detail;
    const qint64 itemid = body.value("itemid", qint64(0));
    const Json prefixes = body.value("prefixes", Json::array());
    if (!prefixes.is_array() || prefixes.empty()) return d::failure("admin_balance.qr_prefix_required", "prefix required");
    if (prefixes.size() > 16) return d::failure("admin_balance.qr_prefix_too_many", "at most 16 prefixes");
    for (const Json& p : prefixes) {
        const QString prefix = p.is_string() ? toQString(p.get<std::string>()) : QString();
        if (prefix.isEmpty()) return d::failure("admin_balance.qr_prefix_invalid", "bad prefix");
        // A web prefix must end at a "/", "?" or "="; one cut off inside a host name would also
        // match longer host names. The scheme is compared without regard to case, and other
        // prefixes such as "000201" are not held to this.
        if (prefix.toLower().startsWith(QLatin1String("https://")) && !prefix.endsWith(QLatin1Char('/')) &&
            !prefix.endsWith(QLatin1Char('?')) && !prefix.endsWith(QLatin1Char('=')))
            return d::failure("admin_balance.qr_prefix_invalid", "bad https prefix");
    }
    // The limit is in UTF-8 bytes, not characters: 128 two-byte letters just fit.
    if (d::text(body, "pattern").toUtf8().size() > 256) return d::failure("admin_balance.qr_pattern_too_long", "pattern too long");
    // The defaults differ on purpose of the comparison: a body without "itemid" reads as 0 and a
    // stored kind without one as -1, so the two do not match.
    const auto kind = std::find_if(qrKinds.begin(), qrKinds.end(), [itemid](const Json& k) { return k.value("itemid", qint64(-1)) == itemid; });
    if (kind == qrKinds.end()) return d::failure("admin_balance.qr_kind_not_found", "no such kind");
    return stepped(QStringLiteral("/admin/balance/qrkind/attr/save"), body, sn, [this, body, itemid] {
        // The whole kind is replaced: a field missing from the body becomes empty and does not
        // keep its old value, unlike in saveBank.
        Json saved{{"itemid", itemid}, {"currencies", body.value("currencies", Json::array())},
                   {"prefixes", body.value("prefixes", Json::array())}, {"pattern", body.value("pattern", std::string())}};
        for (Json& k : qrKinds)
            if (k.value("itemid", qint64(-1)) == itemid) k = saved;
        Json copy = body;
        copy.erase("stepname");
        copy.erase("stepvalue");
        qrSaves << copy;
        return Json::object();
    });
}

// The three banks differ in shape: one has an empty logo and a trailing space in "name_en", one is
// filled in fully, and one has nulls and is switched off (state 0).
void BalanceAdminPeer::seedBanks() {
    banks = {Json{{"bankid", "501"}, {"country", "CN"}, {"name", "Harbour Bank"}, {"name_en", "harbour bank "},
                  {"code", "HRBKCNBJ"}, {"logo", ""}, {"seq", 1}, {"state", 1}},
             Json{{"bankid", "502"}, {"country", "DE"}, {"name", "Nordbank"}, {"name_en", "North Bank"},
                  {"code", "NRDBDEFF"}, {"logo", "https://files.example.com/nordbank.png"}, {"seq", 2}, {"state", 1}},
             Json{{"bankid", "503"}, {"country", "CN"}, {"name", "River Bank"}, {"name_en", nullptr},
                  {"code", nullptr}, {"logo", nullptr}, {"seq", 3}, {"state", 0}}};
    // Continues after the seeded ids, so the first bank created gets 504 and clashes with none.
    m_nextBank = 504;
}

SealedReply BalanceAdminPeer::saveBank(const Json& body, const QString& sn) {
    namespace d = balance_admin_peer_detail;
    const QString bankid = d::text(body, "bankid");
    // Required for edits as well as for new banks; a name of spaces alone counts as missing.
    if (d::text(body, "name").trimmed().isEmpty()) return d::failure("admin_balance.bank_name_required", "name required");
    // A missing, null or empty id and 0, as number or text, all mean a new bank.
    const bool creating = bankid.isEmpty() || bankid == QLatin1String("0");
    const auto known = std::find_if(banks.begin(), banks.end(), [&](const Json& b) { return d::text(b, "bankid") == bankid; });
    if (!creating && known == banks.end()) return d::failure("admin_balance.bank_not_found", "no such bank");
    return stepped(QStringLiteral("/admin/balance/bank/save"), body, sn, [this, body, bankid, creating] {
        // The number is drawn only after the step has passed, so refused or abandoned posts use
        // none up.
        const QString id = creating ? QString::number(m_nextBank++) : bankid;
        Json bank{{"bankid", toStd(id)}, {"state", 1}, {"logo", ""}};
        // On an edit the stored bank replaces the defaults above, so its state and the fields the
        // body leaves out are kept.
        for (const Json& b : banks)
            if (d::text(b, "bankid") == id) bank = b;
        // A field present as null overwrites the old value. "state" is not in the list, so it
        // changes only through setBankState.
        for (const char* key : {"country", "name", "name_en", "code", "seq", "logo"})
            if (body.contains(key)) bank[key] = body[key];
        if (creating) banks << bank;
        for (Json& b : banks)
            if (d::text(b, "bankid") == id) b = bank;
        bankSaves << d::withoutStep(body);
        return creating ? Json{{"bankid", toStd(id)}} : Json::object();
    });
}

SealedReply BalanceAdminPeer::setBankState(const Json& body, const QString& sn) {
    namespace d = balance_admin_peer_detail;
    const QString bankid = d::text(body, "bankid");
    const auto known = std::find_if(banks.begin(), banks.end(), [&](const Json& b) { return d::text(b, "bankid") == bankid; });
    if (known == banks.end()) return d::failure("admin_balance.bank_not_found", "no such bank");
    return stepped(QStringLiteral("/admin/balance/bank/state"), body, sn, [this, body, bankid] {
        // Only 1 switches the bank on; another number, or no "state" at all, stores 0.
        for (Json& b : banks)
            if (d::text(b, "bankid") == bankid) b["state"] = body.value("state", 0) == 1 ? 1 : 0;
        bankStates << d::withoutStep(body);
        return Json::object();
    });
}

SealedReply BalanceAdminPeer::answer(const QString& path, const Json& body, const PeerSession& session) {
    namespace d = balance_admin_peer_detail;
    // Comes before the path is looked at, so nothing below runs without the staff right. Guests
    // are turned away too but not counted in refused.
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::staff, QStringLiteral("auth.forbidden"))) {
        if (!session.guest()) ++refused;
        return *refusal;
    }
    const QString sn = session.sn;
    if (path == QLatin1String("/admin/balance/recon/list")) {
        listBodies << body;
        const QString day = d::text(body, "day");
        // 1 keeps the open rows, 2 the handled ones, and 0 or no state keeps all. Of the ten rows
        // addRun makes, 1 gives three and 2 gives six; the skipped R5 shows only without a filter.
        const int state = body.value("state", 0);
        // The cursor is an offset into the matching rows, so it holds only while the filters stay
        // the same. An empty or unreadable one reads as 0, the first page.
        const int from = d::text(body, "cursor").toInt();
        // Points into rows, which must not change until the page is built.
        QList<const Row*> matching;
        for (const Row& r : rows) {
            if (!day.isEmpty() && r.day != day) continue;
            if (state == 1 && r.state != 1) continue;
            if (state == 2 && !d::handled(r.state)) continue;
            matching << &r;
        }
        Json items = Json::array();
        for (int i = from; i < matching.size() && i < from + kPageSize; ++i) items.push_back(rowJson(*matching[i]));
        Json value{{"items", items}};
        // Sent only when rows remain, so a list that exactly fills the page has no "next".
        if (from + kPageSize < matching.size()) value["next"] = toStd(QString::number(from + kPageSize));
        return SealedReply::success(value);
    }
    if (path == QLatin1String("/admin/balance/recon/run")) return run(body, sn);
    if (path == QLatin1String("/admin/balance/bank/list")) {
        const QString country = d::text(body, "country");
        // Banks that are switched off are listed too; only the country filters.
        Json items = Json::array();
        for (const Json& b : banks)
            if (country.isEmpty() || d::text(b, "country") == country) items.push_back(b);
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/balance/bank/save")) return saveBank(body, sn);
    if (path == QLatin1String("/admin/balance/bank/state")) return setBankState(body, sn);
    if (path == QLatin1String("/admin/balance/qrkind/attr/list")) {
        Json items = Json::array();
        for (const Json& k : qrKinds) items.push_back(k);
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/balance/qrkind/attr/save")) return saveQrKind(body, sn);
    if (path == QLatin1String("/admin/balance/recon/detail")) {
        const QString runid = d::text(body, "runid");
        Json items = Json::array();
        QString day;
        // Counted from the rows and not read from the summary row, which is listed among the items
        // but is no check itself. A run from addRun gives 9 and 3.
        int mismatches = 0, checks = 0;
        for (const Row& r : rows) {
            if (r.runid != runid) continue;
            day = r.day;
            items.push_back(rowJson(r));
            if (r.check != QLatin1String("SUM")) {
                ++checks;
                if (r.state == 1) ++mismatches;
            }
        }
        if (items.empty()) return d::failure("admin_balance.run_not_found", "no such run");
        return SealedReply::success(Json{{"runid", toStd(runid)},
                                         {"day", toStd(day)},
                                         {"summary", {{"checks", checks}, {"mismatches", mismatches}}},
                                         {"items", items}});
    }
    if (path == QLatin1String("/admin/balance/account/query")) {
        const QString who = d::text(body, "sn");
        if (!m_ledger) return d::failure("balance.bad_request", "no ledger");
        // Asks the ledger for the home page as the account looked up, not as the staff member, so
        // the reply holds that account's own figures.
        const SealedReply home = m_ledger->answer(QStringLiteral("/balance/home"), Json::object(), who);
        // Any refusal by the ledger is reported as an unknown user.
        if (home.map.value("state", -1) < 1) return d::failure("admin_balance.user_not_found", "no such user");
        const Json& v = home.map["value"];
        return SealedReply::success(Json{{"sn", toStd(who)},
                                         {"accounts", v.value("accounts", Json::array())},
                                         {"recent", v.value("recent", Json::array())}});
    }
    return d::failure("balance.bad_request", "bad request");
}

void BalanceAdminPeer::install(TestPeer& api) {
    for (const QString& path : balance_admin_peer_detail::kPaths) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // A body that is no object becomes an empty one, since the handlers read fields with
            // value(), which throws on other types.
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

}  // namespace zk::peer
