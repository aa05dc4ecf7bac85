/*
 * Keeps feature rules in memory, serves them to administrators and turns them into the flags the
 * app receives. A write names the revision it was based on; set and clear compare it with rev and
 * raise rev on success, so a second write from the same reading is refused as stale. Sealed calls
 * reach them through answer, with its staff check and optional authenticator step. The dev page
 * reaches them through otherAdminWrites, which skips those two gates but meets the same rule
 * checks.
 */
#include "peer/sys_feature_peer.h"

#include "peer/admin_peer.h"
#include "peer/app_peer.h"
#include "peer/auth_peer.h"

#include <QUrlQuery>

#include <algorithm>

namespace zk::peer {

namespace features_peer_detail {

const QString kList = QStringLiteral("/admin/feature/list");
const QString kSet = QStringLiteral("/admin/feature/rule/set");
const QString kClear = QStringLiteral("/admin/feature/rule/clear");
// Both the platforms set accepts and the keys table reports, so a platform added to released alone
// would be neither shown nor writable. Names are matched in lower case.
const QStringList kPlatforms = {QStringLiteral("ios"),     QStringLiteral("android"), QStringLiteral("macos"),
                                QStringLiteral("windows"), QStringLiteral("linux"),   QStringLiteral("web")};

// Strings only: a revision sent as the number 3 reads as empty text, fails to match "3" and is
// refused as stale.
QString text(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// -1 stands for missing or not an integer. set rejects it in both places: it is neither 0 nor 1
// for enable, and below 1 for min_build.
qint64 number(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_number_integer() ? it->get<qint64>() : -1;
}

SealedReply refuse(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

}  // namespace features_peer_detail

FeaturesPeer::FeaturesPeer(AdminPeer* staff, AuthPeer* auth) : m_staff(staff), m_auth(auth) {}

// released and domains are replaced but features are appended, and rev is left alone. Calling it
// twice would leave duplicate keys, of which feature and onFor see the first.
void FeaturesPeer::seed() {
    released = {{QStringLiteral("ios"), {110, 114, 118}},
                {QStringLiteral("android"), {100, 109, 118}},
                {QStringLiteral("macos"), {205, 211}},
                {QStringLiteral("windows"), {205, 211, 216}},
                {QStringLiteral("linux"), {200, 208, 217}},
                {QStringLiteral("web"), {}}};
    const auto add = [this](const char* fkey, const char* name, qint64 seq, QMap<QString, Rule> rules, const char* remarks = "") {
        features.append({QString::fromLatin1(fkey), QString::fromUtf8(name), QString::fromUtf8(remarks), seq, std::move(rules)});
    };
    add("apps", "Mini-apps", 1, {});
    add("balance", "Balance", 2, {});
    add("wallet", "Wallet", 3, {{QStringLiteral("web"), {false, 0}}});
    // On iOS the highest released build is 118, so no released build has this feature yet: build
    // 118 gets false, build 120 gets true. Android has no rule here and gets true.
    add("wallet_login", "Sign in with the wallet", 4, {{QStringLiteral("ios"), {true, 120}}}, "Needs the key store of 1.2.0.");
    add("tip", "Tips in chats", 5, {});
    add("chat_transfer", "Transfers in chats", 6, {{QStringLiteral("web"), {false, 0}}});
    add("shop_preview", "Shop", 7, {});
    add("shop_auction", "Auctions", 8, {{QStringLiteral("android"), {true, 119}}, {QStringLiteral("ios"), {true, 119}}});
    domains = {{QStringLiteral("im"), QStringLiteral("on")},
               {QStringLiteral("shop"), QStringLiteral("on")},
               {QStringLiteral("balance"), QStringLiteral("on")},
               {QStringLiteral("wallet"), QStringLiteral("closed")},
               {QStringLiteral("ugc"), QStringLiteral("none")}};
}

// Points into the features list, so the pointer must not be kept across a change to that list.
FeaturesPeer::Feature* FeaturesPeer::feature(const QString& fkey) {
    for (Feature& f : features)
        if (f.fkey == fkey) return &f;
    return nullptr;
}

// Looks for the feature first, then for its rule on the platform. An off rule wins whatever the
// build; an enabled one includes its minimum, so with minBuild 119 build 118 is off and 119 is on.
std::optional<bool> FeaturesPeer::onFor(const QString& fkey, const QString& platform, qint64 build) const {
    for (const Feature& f : features) {
        if (f.fkey != fkey) continue;
        const auto it = f.rules.constFind(platform);
        // No rule for the platform means on for all its builds, which is why clear has to be
        // careful.
        if (it == f.rules.constEnd()) return true;
        return it->enabled && build >= it->minBuild;
    }
    return std::nullopt;
}

Json FeaturesPeer::table() const {
    namespace d = features_peer_detail;
    Json max = Json::object(), min = Json::object(), count = Json::object();
    for (const QString& p : d::kPlatforms) {
        const QList<qint64> builds = released.value(p);
        // The empty check is needed because max_element returns the end iterator for an empty
        // list, which must not be read. Windows with 205, 211 and 216 reports 216, 205 and 3; web
        // with no builds reports three zeros.
        max[p.toStdString()] = builds.isEmpty() ? 0 : *std::max_element(builds.begin(), builds.end());
        min[p.toStdString()] = builds.isEmpty() ? 0 : *std::min_element(builds.begin(), builds.end());
        count[p.toStdString()] = builds.size();
    }
    Json list = Json::array();
    for (const Feature& f : features) {
        Json rules = Json::array();
        // QMap iterates in key order, so rules come sorted by platform whatever the order they
        // were written in. An off rule reports min_build 0 even if another value is stored.
        for (auto it = f.rules.constBegin(); it != f.rules.constEnd(); ++it)
            rules.push_back(Json{{"platform", it.key().toStdString()}, {"enable", it->enabled ? 1 : 0}, {"min_build", it->enabled ? it->minBuild : 0}});
        list.push_back(Json{{"fkey", f.fkey.toStdString()}, {"name", f.name.toStdString()}, {"remarks", f.remarks.toStdString()},
                            {"seq", f.seq}, {"rules", rules}});
    }
    Json doms = Json::array();
    for (auto it = domains.constBegin(); it != domains.constEnd(); ++it)
        doms.push_back(Json{{"unit", it.key().toStdString()}, {"state", it.value().toStdString()}, {"domain", "unit." + it.key().toStdString()}});
    // The revision travels as a string because set and clear read it back with text, which ignores
    // numbers.
    return Json{{"released_max", max}, {"released_min", min}, {"released_count", count}, {"features", list}, {"domains", doms},
                {"rev", std::to_string(rev)}};
}

// All checks come before the first change, so a refused write leaves both the rules and rev as
// they were.
SealedReply FeaturesPeer::set(const Json& body) {
    namespace d = features_peer_detail;
    // Tested first, so a write from an old reading is told it is stale even when its other fields
    // are wrong too.
    if (d::text(body, "rev") != QString::number(rev)) return d::refuse("feature.stale", "The switches changed meanwhile.");
    Feature* f = feature(d::text(body, "fkey"));
    const QString platform = d::text(body, "platform");
    const qint64 enable = d::number(body, "enable"), minBuild = d::number(body, "min_build");
    if (!f || !d::kPlatforms.contains(platform) || (enable != 0 && enable != 1))
        return d::refuse("param.invalid", "No such feature or platform.");
    if (enable == 1) {
        const QList<qint64> builds = released.value(platform);
        // With nothing released the maximum is 0, so any build from 1 passes. On Linux, where 217
        // is the highest seeded build, 217 is refused and 218 accepted.
        const qint64 max = builds.isEmpty() ? 0 : *std::max_element(builds.begin(), builds.end());
        // The accepted range ends at the largest signed 32-bit number. A missing min_build arrives
        // as -1 and is refused here.
        if (minBuild < 1 || minBuild > 2147483647) return d::refuse("param.invalid", "Bad build.");
        if (minBuild <= max) return d::refuse("feature.min_build_low", "The build is already released.");
        // Replaces the rule the platform had, so there is at most one per platform.
        f->rules.insert(platform, {true, minBuild});
    } else {
        // Turning a feature off ignores min_build and does not look at the released builds.
        f->rules.insert(platform, {false, 0});
    }
    // Raised even when the new rule equals the old one, so other open readings become stale either
    // way.
    ++rev;
    return SealedReply::success(Json{{"rev", std::to_string(rev)}});
}

SealedReply FeaturesPeer::clear(const Json& body) {
    namespace d = features_peer_detail;
    if (d::text(body, "rev") != QString::number(rev)) return d::refuse("feature.stale", "The switches changed meanwhile.");
    Feature* f = feature(d::text(body, "fkey"));
    const QString platform = d::text(body, "platform");
    if (!f || !f->rules.contains(platform)) return d::refuse("param.invalid", "No such rule.");
    const QList<qint64> builds = released.value(platform);
    const Rule r = f->rules.value(platform);
    const qint64 min = builds.isEmpty() ? 0 : *std::min_element(builds.begin(), builds.end());
    // Clearing turns the feature on for all builds, so it passes only if the lowest released build
    // already has it. On iOS (110, 114, 118) a rule from 120 is refused since 120 > 110, while one
    // from 110 could go. A platform without released builds, such as web in the seed, can be
    // cleared even when off.
    if (!builds.isEmpty() && (!r.enabled || r.minBuild > min))
        return d::refuse("feature.clear_denied", "Released builds would get the feature.");
    f->rules.remove(platform);
    ++rev;
    return SealedReply::success(Json{{"rev", std::to_string(rev)}});
}

// Fills in the current revision itself, so it cannot be refused as stale. A success raises rev,
// which makes the reading an open app sheet holds out of date. These writes are not recorded in
// bodies.
QString FeaturesPeer::otherAdminWrites(const QString& act, const QString& fkey, const QString& platform, qint64 build) {
    Json body{{"fkey", fkey.toStdString()}, {"platform", platform.toStdString()}, {"rev", std::to_string(rev)}};
    SealedReply r;
    if (act == QLatin1String("clear")) {
        r = clear(body);
    } else if (act == QLatin1String("on") || act == QLatin1String("off")) {
        const bool on = act == QLatin1String("on");
        body["enable"] = on ? 1 : 0;
        body["min_build"] = on ? build : 0;
        r = set(body);
    } else {
        return QStringLiteral("param.invalid");
    }
    return r.map.value("state", 0) == 1 ? QString() : QString::fromStdString(r.map.value("key", std::string()));
}

SealedReply FeaturesPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = features_peer_detail;
    // Recorded before the staff check, so refused calls are counted as well.
    bodies[path] << raw;
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::sysadmin)) return *refusal;
    if (path == d::kList) return SealedReply::success(table());
    // The step fields are taken out of the copy that set or clear will see, while raw keeps them
    // for authenticatorStep. erase by key needs a JSON object; install makes sure of that.
    Json body = raw;
    body.erase("stepname");
    body.erase("stepvalue");
    // Holds its own copies of path and body, as it is handed to authenticatorStep to run. Any path
    // other than kSet is treated as a clear.
    const auto write = [this, path, body] { return path == features_peer_detail::kSet ? set(body) : clear(body); };
    if (!m_auth) return write();
    return m_auth->authenticatorStep(path, raw, session.sn, write);
}

void FeaturesPeer::install(TestPeer& api, AppPeer* app) {
    namespace d = features_peer_detail;
    for (const QString& path : {d::kList, d::kSet, d::kClear}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
    // Takes the place of any earlier adjustFeatures hook. It reads the rules at each call, so a
    // write shows in the next answer without further wiring.
    if (app)
        app->adjustFeatures = [this](const QString& platform, qint64 build, Json& flags) {
            // The condition tests whether the key is in the table, not whether the feature is on,
            // so a false is written too. Flags the table does not know keep their value.
            for (const Feature& f : features)
                if (const std::optional<bool> on = onFor(f.fkey, platform, build)) flags[f.fkey.toStdString()] = *on;
        };
}

// Runs the write, if any, before drawing the page, so the list and revision shown already include
// it. features is held by reference and has to outlive the peer's handler.
void installFeatureDevPage(TestPeer& peer, FeaturesPeer& features) {
    peer.on(QStringLiteral("/dev/features"), [&features](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString fkey = q.queryItemValue(QStringLiteral("fkey"), QUrl::FullyDecoded).trimmed();
        const QString platform = q.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded).trimmed().toLower();
        const QString act = q.queryItemValue(QStringLiteral("act"));
        QString result;
        if (!fkey.isEmpty() && !act.isEmpty()) {
            bool ok = true;
            const QString buildText = q.queryItemValue(QStringLiteral("build")).trimmed();
            // An empty build counts as 0, which set refuses for "on" and which "off" and "clear"
            // do not need. Text such as "21x" clears ok, and the write is refused without being
            // tried.
            const qint64 build = buildText.isEmpty() ? 0 : buildText.toLongLong(&ok);
            const QString key = ok ? features.otherAdminWrites(act, fkey, platform, build) : QStringLiteral("param.invalid");
            result = key.isEmpty() ? QStringLiteral("saved by another administrator; revision now %1").arg(features.rev)
                                   : QStringLiteral("refused: %1").arg(key);
        }
        QString html = QStringLiteral("<html><body><h3>Another system administrator</h3>");
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        html += QStringLiteral("<p>revision %1</p><ul>").arg(features.rev);
        for (const FeaturesPeer::Feature& f : features.features) {
            QStringList rules;
            // Gives lines such as "shop_auction: android from 119, ios from 119", or "tip: on
            // everywhere" when there are no rules.
            for (auto it = f.rules.constBegin(); it != f.rules.constEnd(); ++it)
                rules << (it->enabled ? QStringLiteral("%1 from %2").arg(it.key()).arg(it->minBuild)
                                      : QStringLiteral("%1 off").arg(it.key()));
            const QString line = f.fkey + QStringLiteral(": ") +
                                 (rules.isEmpty() ? QStringLiteral("on everywhere") : rules.join(QStringLiteral(", ")));
            html += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
        }
        // The preset values pass on freshly seeded data: build 218 is just above 217, the highest
        // Linux build.
        html += QStringLiteral("</ul><form action='/dev/features'>feature <input name=fkey value='tip'> "
                               "platform <input name=platform value='linux'> build <input name=build value='218'> "
                               "<button name=act value=on>Open from the build</button> "
                               "<button name=act value=off>Turn off</button> "
                               "<button name=act value=clear>Clear the rule</button></form></body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
