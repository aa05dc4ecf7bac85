// The console's data exports in the test server: their states follow the
// peer's clock, the download link comes behind the authenticator plan and
// points at this peer, which serves the file; and the "shop_export" approval
// flow whose last approval adds an export.
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QUrlQuery>

namespace zk::peer {

namespace shop_ops_peer_export_detail {

constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kHourMs = 3600000;
constexpr qint64 kDayMs = 86400000;

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

// A missing key, a null and a body that is no object all read as an empty text; a number reads as
// its digits, so 93 and "93" come out alike.
QString text(const Json& data, const char* key) {
    // The two arms mix an lvalue and a temporary, so v binds to a copy whose life lasts to the end
    // of the function.
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

// An id is 1 to 20 ASCII digits with no leading zero, so "3001" passes while "0", "03001" and an
// empty text do not.
bool idOk(const QString& id) {
    if (id.isEmpty() || id.size() > 20 || id.at(0) == QLatin1Char('0')) return false;
    for (const QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

std::optional<QDate> day(const QString& text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The date is written back and compared, so a text passes only in the exact form that rows and
    // checks use.
    if (!d.isValid() || d.toString(QStringLiteral("yyyy-MM-dd")) != text) return std::nullopt;
    return d;
}

// The day is counted in UTC, so the seeded ranges do not shift with the time zone of the machine.
QString utcDay(qint64 ms, int daysBack) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).date().addDays(-daysBack).toString(QStringLiteral("yyyy-MM-dd"));
}

// The caller passes the state because it depends on the clock and is not stored in the export.
// Optional fields follow it: the row count and expiry appear for states 3 and 5, the error for
// state 4, and an export without an approval instance shows "0".
Json row(const ShopOpsPeer::Export& e, int state) {
    Json r{{"exportid", toStd(e.exportid)}, {"instid", toStd(e.instid.isEmpty() ? QStringLiteral("0") : e.instid)},
           {"requester", toStd(e.requester)}, {"from", toStd(e.from)},
           {"to", toStd(e.to)},               {"kind", e.kind},
           {"method", e.method},              {"state", state},
           {"create_ms", e.createMs}};
    if (state == 3 || state == 5) {
        r["rows_n"] = e.rows;
        r["expire_ms"] = e.expireMs;
    }
    if (state == 4) r["error"] = toStd(e.error);
    return r;
}

// Why a start is refused for its data ("" starts it).
QString startCheck(const Json& data) {
    // A missing or non-integer kind becomes 0 and a method becomes -1, both outside the accepted
    // ranges, so one range test below also refuses absent values. The data must be a JSON object,
    // since value() throws on anything else.
    const qint64 kind = data.value("kind", Json(0)).is_number_integer() ? data.value("kind", 0) : 0;
    const qint64 method = data.value("method", Json(-1)).is_number_integer() ? data.value("method", -1) : -1;
    const std::optional<QDate> from = day(text(data, "from"));
    const std::optional<QDate> to = day(text(data, "to"));
    if (kind < 1 || kind > 4 || method < 0 || method > 5 || !from || !to) return QStringLiteral("flow.bad_data");
    // Both ends count, hence the + 1: 2026-01-01 to 2027-01-01 is 366 days and passes, one day
    // more is refused. A range of a single day is fine.
    if (*to < *from || from->daysTo(*to) + 1 > 366) return QStringLiteral("flow.bad_data");
    // The merchant may be left out, but a key that is present must hold a valid id; a null there
    // reads as empty and is refused.
    if (data.contains("merchantid") && !idOk(text(data, "merchantid"))) return QStringLiteral("flow.bad_data");
    return {};
}

}  // namespace shop_ops_peer_export_detail

// The state is worked out from the clock at each call, so a test moves an export along by moving
// the peer's time. The order of the tests matters: an error shows once readyMs is reached and wins
// over expiry, and an expireMs of 0 never expires.
int ShopOpsPeer::exportState(const Export& e) const {
    const qint64 now = m_now();
    if (now < e.startMs) return 1;
    if (now < e.readyMs) return 2;
    if (!e.error.isEmpty()) return 4;
    if (e.expireMs > 0 && now >= e.sweepMs()) return 5;
    return 3;
}

// The pointer leads into the exports list itself; adding or removing exports can invalidate it.
ShopOpsPeer::Export* ShopOpsPeer::exportOf(const QString& exportid) {
    for (Export& e : exports)
        if (e.exportid == exportid) return &e;
    return nullptr;
}

ShopOpsPeer::Export& ShopOpsPeer::addExport(const QString& instid, const QString& requester, const Json& data) {
    namespace d = shop_ops_peer_export_detail;
    const qint64 now = m_now();
    Export e;
    // The number grows with the list: after the six seeded exports the next id is 937006, longer
    // than the seeded four-digit ones and so distinct from them.
    e.exportid = QStringLiteral("93") + QString::number(7000 + exports.size());
    e.instid = instid;
    e.requester = requester;
    e.kind = data.value("kind", 1);
    e.method = data.value("method", 0);
    e.from = d::text(data, "from");
    e.to = d::text(data, "to");
    e.merchantid = d::text(data, "merchantid");
    e.createMs = now;
    // An added export waits one minute in state 1, is in state 2 until minute five, then is ready,
    // with its expiry a day after that.
    e.startMs = now + d::kMinuteMs;
    e.readyMs = now + 5 * d::kMinuteMs;
    e.expireMs = e.readyMs + d::kDayMs;
    // The row count is made up from the kind so that a test can predict it: kind 2 gives 60.
    e.rows = 40 + 10 * e.kind;
    // Newest goes first, the order in which the list answer shows them. The returned reference is
    // to the stored element and holds until the list changes.
    exports.prepend(std::move(e));
    return exports.front();
}

QStringList ShopOpsPeer::seedExports() {
    namespace d = shop_ops_peer_export_detail;
    const qint64 now = m_now();
    const QString by = QString::fromLatin1(kOtherStaff);
    // Builds an export with a range of seven UTC days that ends the day before its creation. The
    // ready and expiry times come from the caller, which lets each seed sit at a chosen point of
    // its life.
    auto make = [&](const char* id, int kind, int method, qint64 created, qint64 ready, qint64 expire) {
        Export e;
        e.exportid = QString::fromLatin1(id);
        e.requester = by;
        e.kind = kind;
        e.method = method;
        e.from = d::utcDay(created, 7);
        e.to = d::utcDay(created, 1);
        e.createMs = created;
        e.startMs = created + d::kMinuteMs;
        e.readyMs = ready;
        e.expireMs = expire;
        e.rows = 1200;
        return e;
    };
    QList<Export> seeded;
    // Created three hours ago and ready for two, with 22 hours left; it is the one seed that
    // carries an approval instance.
    Export ready = make("9301", 1, 0, now - 3 * d::kHourMs, now - 2 * d::kHourMs, now + 22 * d::kHourMs);
    ready.instid = QStringLiteral("7301");
    seeded << ready;
    // Started a minute ago and ready in three, so it lists as state 2 until the clock passes
    // readyMs.
    seeded << make("9302", 2, 3, now - 2 * d::kMinuteMs, now + 3 * d::kMinuteMs, now + 3 * d::kMinuteMs + d::kDayMs);
    // Near its end: the link is still given for thirty minutes, then refused.
    seeded << make("9303", 3, 1, now - d::kDayMs, now - d::kDayMs + d::kHourMs, now + 30 * d::kMinuteMs);
    // A failed export has no expiry and no rows; the error text makes exportState answer 4.
    Export failed = make("9304", 4, 0, now - 2 * d::kDayMs, now - 2 * d::kDayMs + d::kHourMs, 0);
    failed.error = QStringLiteral("too_many");
    failed.rows = 0;
    seeded << failed;
    // Its expiry lies four days back, so the link is refused whatever state the row shows.
    seeded << make("9305", 1, 2, now - 5 * d::kDayMs, now - 5 * d::kDayMs + d::kHourMs, now - 4 * d::kDayMs);
    // Lists like any finished export, because the gone flag is not looked at until its link is
    // asked for.
    Export gone = make("9306", 2, 0, now - 6 * d::kHourMs, now - 5 * d::kHourMs, now + 19 * d::kHourMs);
    gone.gone = true;
    seeded << gone;
    QStringList ids;
    for (const Export& e : seeded) ids << e.exportid;
    // The seeds go in front and earlier exports stay behind them. Nothing is cleared, so a second
    // call would list the same ids twice.
    exports = seeded + exports;
    return ids;
}

// Answers the list at once and treats every other path as a request for the download link of one
// export.
SealedReply ShopOpsPeer::exportAnswer(const QString& path, const Json& raw, const Json& body, const QString& sn) {
    namespace d = shop_ops_peer_export_detail;
    if (path == QLatin1String("/admin/shop/export/list")) {
        Json items = Json::array();
        for (const Export& e : exports) items.push_back(d::row(e, exportState(e)));
        return SealedReply::success(items);
    }
    // The refusals before the verification, the link after it.
    const QString id = d::text(body, "exportid");
    Export* e = exportOf(id);
    if (!e) return d::failure("shop.not_found", QStringLiteral("no such export"));
    // The first link request for such an export removes it, so the next list lacks it too. The
    // pointer e is dead after the removal; the lambda compares with id, which is a separate copy.
    if (e->gone) {
        exports.removeIf([&id](const Export& x) { return x.exportid == id; });
        return d::failure("shop.not_found", QStringLiteral("the export is gone"));
    }
    // Both tests are needed: state 3 lasts until sweepMs, while the link ends at expireMs, so a
    // row can still list as ready when its link is refused.
    if (exportState(*e) != 3 || m_now() >= e->expireMs)
        return d::failure("shop.order_state", QStringLiteral("the export is not ready"));
    // A URL set on the export wins, then the address of the running test API, then a fixed local
    // one when no API is attached.
    const QString url = !e->url.isEmpty() ? e->url
                        : m_api               ? m_api->baseUrl().toString() + QStringLiteral("/files/shop_export?id=") + id
                                              : QStringLiteral("http://127.0.0.1/files/shop_export?id=") + id;
    // The lambda keeps its own copy of the URL, so it needs neither e nor the list when it is
    // called.
    return stepped(path, raw, sn, [url] { return SealedReply::success(Json{{"url", toStd(url)}}); });
}

void seedShopExportFlow(FlowPeer& flow, ShopOpsPeer& ops) {
    namespace d = shop_ops_peer_export_detail;
    // The catalogue has to be seeded before the type is added, because afterwards the list is no
    // longer empty and this test would skip it.
    if (flow.bizs.isEmpty()) flow.seedCatalogue();
    const QString type = QStringLiteral("shop_export");
    // An earlier entry of the type and its definition are dropped first, so seeding again replaces
    // them instead of doubling them.
    flow.bizs.erase(std::remove_if(flow.bizs.begin(), flow.bizs.end(), [&type](const Json& b) { return d::text(b, "type") == type; }),
                    flow.bizs.end());
    flow.defs.erase(
        std::remove_if(flow.defs.begin(), flow.defs.end(), [&type](const Json& b) { return d::text(b, "biztype") == type; }),
        flow.defs.end());
    flow.bizs.append(Json{{"type", "shop_export"}, {"name", "Data export"}, {"forms", {{{"code", "export"}, {"name", "Export"}}}},
                          {"zone", "shop"}, {"startform", ""}, {"origin", 1}, {"extra", false}});
    auto node = [](const char* key, const Json& names, int kind, const char* form) {
        return Json{{"key", key},   {"names", names}, {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                    {"form", form}, {"stepup", false}, {"reject", 1},                     {"target", ""}};
    };
    flow.defs.append(Json{{"defid", "880"}, {"biztype", "shop_export"}, {"name", "Data export"},
                          {"names", {{"zh", "数据导出"}, {"en", "Data export"}, {"ms", "Eksport data"}}}, {"version", 1},
                          {"state", 1}, {"created", QDateTime::currentMSecsSinceEpoch()},
                          {"nodes", {node("apply", FlowPeer::names("申请", "Apply", "Mohon"), 1, "export"),
                                     node("review", FlowPeer::names("复核", "Review", "Semak"), 3, "")}}});
    flow.startChecks[type] = [](const Json& data) { return d::startCheck(data); };
    ShopOpsPeer* o = &ops;
    // The executor keeps a plain pointer to ops, which must outlive the flow peer's use of it. The
    // data is checked again before the export is added; a missing "export" form becomes an empty
    // object, fails that check and returns false.
    flow.executors[type] = [o](FlowPeer::Instance& inst) {
        const Json data = inst.data.value("export", Json::object());
        if (!d::startCheck(data).isEmpty()) return false;
        o->addExport(inst.instid, inst.starter, data);
        return true;
    };
}

QString seedShopExportDesk(FlowPeer& flow, const QString& starter) {
    const QString id = flow.addInstance(QStringLiteral("shop_export"), QStringLiteral("Data export"), 1, starter);
    // The data must sit under "export", the key the executor reads. This request covers 28 days,
    // passes the check and, once approved, adds an export of kind 2 with 60 rows.
    flow.instance(id)->data["export"] =
        Json{{"kind", 2}, {"from", "2026-12-01"}, {"to", "2026-12-28"}, {"method", 3}, {"merchantid", "3001"}};
    return id;
}

// Prepares the whole scene: existing exports, then the approval type, and last a waiting request
// of that type.
void seedShopExportStaff(FlowPeer& flow, ShopOpsPeer& ops, const QString& starter) {
    ops.seedExports();
    seedShopExportFlow(flow, ops);
    seedShopExportDesk(flow, starter);
}

}  // namespace zk::peer
