// Each merchant's credit as the console's penalty flows change it: penalties
// stay in the record once lifted, an ended one reads as expired on the clock,
// and the credit call ("/admin/shop/credit/get") lists the active ones only,
// with the score's log newest first.
#include "peer/shop_ops_peer.h"

namespace zk::peer {

namespace shop_ops_peer_credit_detail {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// A value that is not a string is returned as its JSON text, so an id sent as the number 5601
// equals the stored "5601".
QString text(const Json& data, const char* key) {
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function.
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

// Only a JSON integer counts; a missing key, a numeric string or 78.0 all read as 0.
qint64 integer(const Json& data, const char* key) {
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

// Lower is better.
int tierOf(qint64 score) {
    // The bounds are inclusive: 75 is still tier 2, 74 is tier 3, and everything below 60,
    // negative scores included, is tier 4.
    if (score >= 90) return 1;
    if (score >= 75) return 2;
    if (score >= 60) return 3;
    return 4;
}

// Inserts at the front to keep the log newest first, creating the array when the record has none
// yet.
void logged(Json& credit, qint64 delta, int code, qint64 nowMs) {
    if (!credit.contains("log") || !credit["log"].is_array()) credit["log"] = Json::array();
    credit["log"].insert(credit["log"].begin(), Json{{"delta", delta}, {"code", code}, {"create_ms", nowMs}});
}

}  // namespace shop_ops_peer_credit_detail

// Expiry is worked out on each read and not stored, so a penalty past its end still says "active"
// in the record. Lifted wins over expired, an end of 0 means no end, and an end equal to the
// current time has already expired.
QString ShopOpsPeer::penaltyState(const Json& penalty) const {
    namespace d = shop_ops_peer_credit_detail;
    if (d::text(penalty, "state") == QLatin1String("lifted")) return QStringLiteral("lifted");
    const qint64 end = d::integer(penalty, "end_ms");
    if (end > 0 && end <= m_now()) return QStringLiteral("expired");
    return QStringLiteral("active");
}

// Reads a copy, so asking about an unknown merchant creates no record; the reply is then score 0,
// tier 4, with empty lists.
Json ShopOpsPeer::creditReply(const QString& merchantid) const {
    namespace d = shop_ops_peer_credit_detail;
    const Json c = credit.value(merchantid, Json::object());
    const qint64 score = d::integer(c, "score");
    Json active = Json::array();
    if (c.contains("penalties") && c.at("penalties").is_array()) {
        for (const Json& p : c.at("penalties")) {
            if (penaltyState(p) != QLatin1String("active")) continue;
            active.push_back(Json{{"kind", p.value("kind", 0)}, {"end_ms", p.value("end_ms", qint64(0))},
                                  {"penaltyid", p.value("penaltyid", std::string())}});
        }
    }
    return Json{{"score", score},
                {"tier", d::tierOf(score)},
                {"penalties", active},
                {"log", c.contains("log") ? c.at("log") : Json::array()},
                {"banned", c.value("banned", false)}};
}

bool ShopOpsPeer::applyPenalty(const Json& data, const QString& instid) {
    namespace d = shop_ops_peer_credit_detail;
    const QString merchantid = d::text(data, "merchantid");
    if (merchantid.isEmpty()) return false;
    Json& c = creditOf(merchantid);
    const QString op = d::text(data, "op");
    const qint64 now = m_now();
    if (op == QLatin1String("add")) {
        // The id is derived from the request, so a later lift can name it: request 12 makes
        // penalty "5512".
        c["penalties"].push_back(Json{{"penaltyid", toStd(QStringLiteral("55") + instid)},
                                      {"kind", data.value("kind", 0)},
                                      {"end_ms", data.value("end_ms", qint64(0))},
                                      {"state", "active"}});
        // Each new penalty costs five points, logged with the same delta so that score and log
        // agree: 78 becomes 73, which moves the merchant from tier 2 to 3.
        c["score"] = c.value("score", 0) - 5;
        d::logged(c, -5, 32, now);
    } else if (op == QLatin1String("lift")) {
        bool found = false;
        // Only a penalty that is active on the clock can be lifted. Naming a lifted, expired or
        // unknown one returns false and logs nothing.
        for (Json& p : c["penalties"]) {
            if (d::text(p, "penaltyid") != d::text(data, "penaltyid") || penaltyState(p) != QLatin1String("active"))
                continue;
            p["state"] = "lifted";
            found = true;
        }
        if (!found) return false;
        // The delta is 0 because lifting does not give back the points the penalty cost.
        d::logged(c, 0, 33, now);
    } else if (op == QLatin1String("adjust")) {
        const qint64 delta = data.value("delta", qint64(0));
        c["score"] = c.value("score", 0) + delta;
        d::logged(c, delta, 0, now);
    } else if (op == QLatin1String("ban") || op == QLatin1String("unban")) {
        // A ban or its removal changes this flag alone, not the score or the log.
        c["banned"] = op == QLatin1String("ban");
    }
    return true;
}

void ShopOpsPeer::seedCredit() {
    namespace d = shop_ops_peer_credit_detail;
    const qint64 now = m_now();
    Json& c = creditOf(QString::fromLatin1(kCreditMerchant));
    c["score"] = 78;
    // 5604 is stored as active but ended a day ago, so it reads as expired; creditReply therefore
    // lists only 5601 and 5602.
    c["penalties"] = Json::array({
        Json{{"penaltyid", "5601"}, {"kind", 3}, {"end_ms", now + 30 * d::kDayMs}, {"state", "active"}},
        Json{{"penaltyid", "5602"}, {"kind", 1}, {"end_ms", 0}, {"state", "active"}},
        Json{{"penaltyid", "5603"}, {"kind", 2}, {"end_ms", 0}, {"state", "lifted"}},
        Json{{"penaltyid", "5604"}, {"kind", 4}, {"end_ms", now - d::kDayMs}, {"state", "active"}},
    });
    // Written newest first, from 2 to 12 days ago, because logged puts later entries in front of
    // these.
    c["log"] = Json::array({Json{{"delta", 0}, {"code", 33}, {"create_ms", now - 2 * d::kDayMs}},
                            Json{{"delta", -5}, {"code", 32}, {"create_ms", now - 3 * d::kDayMs}},
                            Json{{"delta", -8}, {"code", 31}, {"create_ms", now - 10 * d::kDayMs}},
                            Json{{"delta", 2}, {"code", 11}, {"create_ms", now - 12 * d::kDayMs}}});
}

}  // namespace zk::peer
