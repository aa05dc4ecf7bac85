/*
 * Plays the server's pay-method endpoints against accounts held in memory. install registers each
 * path, and a sealed call then goes to answer, which checks the request and replies with a success
 * or failure map. Listing, sorting and the two catalogues are answered at once, while adding,
 * removing and choosing the default hand their change as a callback to stepped, which runs it
 * after AuthPeer has accepted the trading password. Tests seed accounts with addBank, addQr or
 * seedDemo and read the outcome back through order, sorts and added.
 */
#include "peer/pay_method_peer.h"

#include "peer/auth_peer.h"

#include <algorithm>

namespace zk::peer {

namespace pay_method_peer_detail {

// Relative to "/api/v1", which install puts in front. A path added here also needs a branch in
// answer, or it ends in "balance.bad_request".
const QStringList kPaths = {
    QStringLiteral("/balance/paymethod/list"),     QStringLiteral("/balance/paymethod/sort"),
    QStringLiteral("/balance/paymethod/default"),  QStringLiteral("/balance/paymethod/remove"),
    QStringLiteral("/balance/paymethod/banks"),    QStringLiteral("/balance/paymethod/qr-kinds"),
    QStringLiteral("/balance/paymethod/add-bank"), QStringLiteral("/balance/paymethod/add-qr"),
    QStringLiteral("/balance/paymethod/add-qr-other")};

// A missing key, a null or a body that is no object gives "", so callers need a single emptiness
// check. Other values come back as their JSON text: the number 12 reads as "12".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// An entry that is no string becomes "" instead of being dropped, so the count stays that of the
// request. ["501", 502] reads as "501" and "", which "/sort" then refuses.
QStringList texts(const Json& body, const char* key) {
    QStringList out;
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || !it->is_array()) return out;
    for (const Json& v : *it) out << (v.is_string() ? toQString(v.get<std::string>()) : QString());
    return out;
}

Json textList(const QStringList& items) {
    Json a = Json::array();
    for (const QString& s : items) a.push_back(toStd(s));
    return a;
}

SealedReply failure(const char* key) {
    SealedReply r;
    r.map = Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", key}};
    return r;
}

SealedReply success(const Json& value) {
    SealedReply r;
    r.map = Json{{"state", 1}, {"key", "system.success"}, {"value", value}};
    return r;
}

struct BankDef {
    const char* id;
    const char* country;
    const char* name;
    const char* nameEn;
    const char* code;
};
// Letters five and six of each code are the bank's country, as in MBBE-MY-KL, so these codes pass
// the country check of "/add-bank".
const BankDef kBanks[] = {
    {"11", "MY", "Maybank", "Malayan Banking", "MBBEMYKL"},
    {"12", "MY", "CIMB Bank", "CIMB Bank", "CIBBMYKL"},
    {"13", "MY", "Public Bank", "Public Bank", "PBBEMYKL"},
    {"21", "DE", "Deutsche Bank", "Deutsche Bank", "DEUTDEFF"},
};

}  // namespace pay_method_peer_detail

PayMethodPeer::PayMethodPeer(AuthPeer* auth, std::function<qint64()> nowSeconds)
    : m_auth(auth), m_now(std::move(nowSeconds)) {}

// Creates the account with its defaults on first use. Don't keep the reference while other
// accounts are added: an insertion can rehash the table and leave it dangling.
PayMethodPeer::Account& PayMethodPeer::account(const QString& sn) { return m_accounts[sn]; }

QString PayMethodPeer::addBank(const QString& sn, const QString& bankName, const QString& last4, bool isDefault) {
    Account& a = m_accounts[sn];
    Method m;
    // The counter is raised before use and starts at 500, so the first method is "501"; banks and
    // QR codes share it, which keeps pmids unique across accounts.
    m.pmid = QString::number(++m_nextId);
    m.kind = 1;
    m.bankName = bankName;
    m.cardNo = QStringLiteral("4111111111") + last4;
    m.currencies = {QStringLiteral("MYR")};
    m.isDefault = isDefault;
    m.seq = a.methods.size() + 1;
    a.methods << m;
    return m.pmid;
}

QString PayMethodPeer::addQr(const QString& sn, const QString& label, qint64 qrKind) {
    Account& a = m_accounts[sn];
    Method m;
    m.pmid = QString::number(++m_nextId);
    m.kind = 2;
    m.label = label;
    m.qrKind = qrKind;
    m.currencies = {QStringLiteral("MYR")};
    m.seq = a.methods.size() + 1;
    a.methods << m;
    return m.pmid;
}

void PayMethodPeer::seedDemo(const QString& sn, const QString& holder) {
    Account& a = m_accounts[sn];
    a.holder = holder;
    addBank(sn, QStringLiteral("Maybank"), QStringLiteral("1111"), true);
    addQr(sn, QStringLiteral("Shop DuitNow"), 1);
    addBank(sn, QStringLiteral("CIMB Bank"), QStringLiteral("4242"));
}

// Sorts a copy by seq, so the stored list keeps its own order; methods with equal seq stay as
// stored. An unknown account gives an empty list and is not created.
QStringList PayMethodPeer::order(const QString& sn) const {
    QList<Method> ms = m_accounts.value(sn).methods;
    std::stable_sort(ms.begin(), ms.end(), [](const Method& x, const Method& y) { return x.seq < y.seq; });
    QStringList out;
    for (const Method& m : ms) out << m.pmid;
    return out;
}

Json PayMethodPeer::methodJson(const Method& m) const {
    namespace d = pay_method_peer_detail;
    Json j{{"pmid", toStd(m.pmid)}, {"kind", m.kind},        {"currencies", d::textList(m.currencies)},
           {"seq", m.seq},          {"is_default", m.isDefault}, {"invalid", m.invalid},
           {"name_mismatch", m.nameMismatch}};
    // Left out when 0, so a client sees the field just for a method that has a cooling time.
    if (m.coolUntil) j["cool_until"] = m.coolUntil;
    if (m.kind == 1) {
        j["bankid"] = toStd(m.bankid);
        j["bank_name"] = toStd(m.bankName);
        j["bankcode"] = toStd(m.bankcode);
        // The full card number stays on the peer; a list shows its last four digits.
        j["card_last4"] = toStd(m.cardNo.right(4));
    } else {
        j["qr_kind"] = m.qrKind;
        j["label"] = toStd(m.label);
        j["payee"] = toStd(m.payee);
    }
    return j;
}

// Runs a change in two rounds on one path. A body without "stepname" scripts a plan asking for the
// trading password and returns it, with nothing changed. A body with "stepname" goes to AuthPeer:
// a state below 1, or none at all, is passed back as it came, and otherwise apply runs and its
// result becomes the value of the success reply.
SealedReply PayMethodPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                   const std::function<Json()>& apply) {
    const QString full = QStringLiteral("/balance/paymethod") + path;
    if (!body.contains("stepname")) {
        AuthPeer::PlanScript script;
        script.plan = Json{{"sn", toStd(sn)}, {"tradenonce", AuthPeer::kTradeNonce}};
        script.toDo = {QStringLiteral("tradingpwd")};
        const QString own = tradingPasswordOf ? tradingPasswordOf(sn) : QString();
        script.accepted.insert(QStringLiteral("tradingpwd"),
                               AuthPeer::tradingAnswer(own.isEmpty() ? QString::fromLatin1(AuthPeer::kDemoTradingPassword) : own));
        // The plan must be in place before answer is called for the same path, since the reply is
        // dereferenced without a check.
        m_auth->scriptPlan(full, script);
        SealedReply r;
        r.map = *m_auth->answer(full, body);
        return r;
    }
    const Json answered = *m_auth->answer(full, body);
    if (answered.value("state", -1) < 1) {
        SealedReply r;
        r.map = answered;
        return r;
    }
    return pay_method_peer_detail::success(apply());
}

SealedReply PayMethodPeer::answer(const QString& path, const Json& body, const QString& sn) {
    namespace d = pay_method_peer_detail;
    Account& a = m_accounts[sn];
    const QString p = path.mid(QStringLiteral("/balance/paymethod").size());
    // The pointer leads into a.methods, so it must not be used after a method is appended or
    // removed.
    auto find = [&a](const QString& pmid) -> Method* {
        for (Method& m : a.methods)
            if (m.pmid == pmid) return &m;
        return nullptr;
    };
    if (p == QLatin1String("/list")) {
        Json items = Json::array();
        // Items go out in stored order, not by seq; after a sort the two can differ, and seq is
        // what tells the account's order.
        for (const Method& m : a.methods) items.push_back(methodJson(m));
        Json v{{"kyc", a.kyc}, {"holder", toStd(a.holder)}, {"max", a.max}, {"items", items}};
        if (a.defaultEffectiveAt) v["default_effective_at"] = a.defaultEffectiveAt;
        return d::success(v);
    }
    if (p == QLatin1String("/sort")) {
        const QStringList ids = d::texts(body, "pmids");
        // Recorded before the check, so refused orders show up in sorts too.
        sorts << ids;
        QStringList have = order(sn), sorted = ids;
        have.sort();
        sorted.sort();
        // Comparing sorted copies demands exactly the account's pmids, each once, which is also
        // why find cannot return null below. With 501, 502 and 503 stored, the order 503, 501, 502
        // is taken and gives 503 seq 1, while 501, 501, 502 is refused.
        if (have != sorted) return d::failure("balance.pm_sort_mismatch");
        for (int i = 0; i < ids.size(); ++i) find(ids[i])->seq = i + 1;
        return d::success(Json::object());
    }
    if (p == QLatin1String("/banks")) {
        // Upper-cased to match the table, so "my" finds the MY banks. A country without banks gets
        // a success with no items.
        const QString country = d::text(body, "country").toUpper();
        Json items = Json::array();
        for (const d::BankDef& b : d::kBanks)
            if (country == QLatin1String(b.country))
                items.push_back(Json{{"bankid", b.id}, {"name", b.name}, {"name_en", b.nameEn}, {"code", b.code},
                                     {"logo", ""}});
        return d::success(Json{{"items", items}});
    }
    if (p == QLatin1String("/qr-kinds")) {
        Json items = Json::array();
        items.push_back(Json{{"itemid", 1}, {"currencies", {"MYR"}}, {"prefixes", {"000201"}}, {"pattern", "[0-9A-Za-z .]+"}});
        items.push_back(Json{{"itemid", 2}, {"currencies", {"MYR", "USD"}},
                             {"prefixes", {"https://pay.example.com/qr/"}}, {"pattern", ""}});
        return d::success(Json{{"items", items}});
    }
    if (p == QLatin1String("/default")) {
        const QString pmid = d::text(body, "pmid");
        if (!find(pmid)) return d::failure("balance.pm_not_found");
        return stepped(p, body, sn, [&a, pmid] {
            // One pass sets the chosen method and clears the others, so a single default remains.
            for (Method& m : a.methods) m.isDefault = m.pmid == pmid;
            return Json::object();
        });
    }
    if (p == QLatin1String("/remove")) {
        const QString pmid = d::text(body, "pmid");
        if (!find(pmid)) return d::failure("balance.pm_not_found");
        return stepped(p, body, sn, [&a, pmid] {
            // The seq of the others is not closed up: removing the second of 1, 2, 3 leaves 1 and
            // 3.
            a.methods.removeIf([&](const Method& m) { return m.pmid == pmid; });
            return Json::object();
        });
    }
    if (p == QLatin1String("/add-bank") || p == QLatin1String("/add-qr") || p == QLatin1String("/add-qr-other")) {
        // The gates and field checks come before the step-up and run again in its second round, so
        // a refused request never changes the account.
        if (!a.kyc) return d::failure("balance.kyc_required");
        if (a.methods.size() >= a.max) return d::failure("balance.pm_limit");
        const bool bank = p == QLatin1String("/add-bank");
        if (bank) {
            // An empty code is accepted. "DEUTDEFF" with country "my" is refused, because its
            // letters "DE" differ from "MY".
            const QString code = d::text(body, "bankcode");
            const QString country = d::text(body, "country").toUpper();
            // A code of another country, or of a bank the server does not know ("FAKE...").
            if (!code.isEmpty() && (code.mid(4, 2) != country || code.startsWith(QLatin1String("FAKE"))))
                return d::failure("balance.pm_bank_code_invalid");
            if (d::text(body, "card_no").isEmpty()) return d::failure("balance.bad_request");
        } else if (d::text(body, "qr_content").isEmpty()) {
            return d::failure("balance.bad_request");
        }
        // The method is built from the body that completes the step-up, so that request must
        // repeat the fields of the first. The pmid is drawn here as well, so an abandoned step-up
        // uses up no number.
        return stepped(p, body, sn, [this, &a, body, bank] {
            Method m;
            m.pmid = QString::number(++m_nextId);
            m.kind = bank ? 1 : 2;
            m.bankid = d::text(body, "bankid") == QLatin1String("0") ? QString() : d::text(body, "bankid");
            m.bankName = d::text(body, "bank_name");
            m.bankcode = d::text(body, "bankcode");
            m.cardNo = d::text(body, "card_no");
            m.label = d::text(body, "label");
            m.payee = d::text(body, "payee_name");
            m.qrContent = d::text(body, "qr_content");
            m.qrKind = body.value("qr_kind", 0);
            m.currencies = d::texts(body, "currencies");
            // One past the highest seq, not the count plus one: after a removal has left 1 and 3,
            // the new method gets 4 and not a second 3.
            qint64 top = 0;
            for (const Method& o : a.methods) top = std::max(top, o.seq);
            m.seq = top + 1;
            a.methods << m;
            added << body;
            return Json{{"pmid", toStd(m.pmid)}};
        });
    }
    return d::failure("balance.bad_request");
}

void PayMethodPeer::install(TestPeer& api) {
    for (const QString& path : pay_method_peer_detail::kPaths) {
        // The handler captures this, so the peer must outlive the calls made to api. The account
        // comes from the session, never from the body, and a body that is no object is replaced by
        // an empty one because stepped looks keys up in it.
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
