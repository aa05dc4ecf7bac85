/*
 * Administers accounts over the records in m_users, keyed by account number. install routes the
 * calls: answer checks the caller's right and the input, then hands create, reset, setRoles or
 * block to an authenticator step as a closure. create and reset open a set-up deadline, the TOTP
 * hook stores the secret issued meanwhile, and setup checks a code against it and closes the
 * deadline. The login hooks read the same records to turn away blocked, locked or overdue
 * accounts, and attach gives FlowPeer the executors that undo blocks and locks. install belongs
 * after AdminPeer's login reply hook, which it chains to.
 */
#include "peer/sysadmin_peer.h"

#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/sys_devices_peer.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk::peer {

namespace sysadmin_peer_detail {

// install serves each of these through answer, so a path added here also needs its branch there or
// it ends in "no such path". A branch below the account look-up requires "sn" in the body.
const QStringList kPaths = {
    QStringLiteral("/admin/sys/user/list"),   QStringLiteral("/admin/sys/user/get"),
    QStringLiteral("/admin/sys/user/create"), QStringLiteral("/admin/sys/user/reset"),
    QStringLiteral("/admin/sys/user/roles"),  QStringLiteral("/admin/sys/user/freeze"),
    QStringLiteral("/admin/sys/user/ban"),    QStringLiteral("/admin/sys/attempt/status"),
};

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

Json failureMap(const char* key, const QString& message) {
    return Json{{"state", -1}, {"key", key}, {"code", 1000}, {"message", toStd(message)}};
}

// A missing or null field reads as empty, so callers cannot tell it from an empty text. Other
// values that are not text come back as their JSON: 12 gives "12" and true gives "true".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// A whole number sent as a number or as its digits; none otherwise.
std::optional<qint64> whole(const Json& body, const char* key) {
    // 42 and " 42 " both give 42; 4.2, "4x", null and an empty text give none, as does a body that
    // is no object.
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (!it->is_string()) return std::nullopt;
    bool ok = false;
    const qint64 v = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// A code of the secret's step at nowMs or of the step on either side (a clock a little off).
bool totpMatches(const QString& secret, const QString& code, qint64 nowMs) {
    for (qint64 at : {nowMs - 30000, nowMs, nowMs + 30000})
        if (AccountSettingsPeer::totpAt(secret, at) == code) return true;
    return false;
}

// Works on a copy: answer still passes the raw body to authenticatorStep, while the stripped one
// goes to the checks and the writes. Erasing by key needs an object, which answer makes sure of.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// The roles a staff account may be given: ids of staffRoleIds, at least one,
// none twice. A role it holds already that no one may give (the flow
// definitions' 9) comes back with the others and is kept; it is never added.
std::optional<QList<int>> staffRoles(const Json& body, const QList<int>& held = {}) {
    // With 9 and 10 held, [10, 9] gives {9, 10}; [9] alone fails for want of an assignable role,
    // and [10, 10] fails as a repeat. With nothing held, as in create, 9 fails as well. The result
    // is sorted, so the order sent does not matter.
    const auto it = body.find("roles");
    if (it == body.end() || !it->is_array() || it->empty()) return std::nullopt;
    QList<int> roles;
    bool assignable = false;
    for (const Json& r : *it) {
        if (!r.is_number_integer()) return std::nullopt;
        const int id = r.get<int>();
        const bool given = SysadminPeer::staffRoleIds().contains(id);
        if ((!given && !held.contains(id)) || roles.contains(id)) return std::nullopt;
        assignable = assignable || given;
        roles << id;
    }
    if (!assignable) return std::nullopt;
    std::sort(roles.begin(), roles.end());
    return roles;
}

// What the client sends in place of a password: base64(salt) ":" base64(hash), never the text itself.
bool isVerifier(const QString& v) {
    // Tests the shape without decoding: two runs of at least eight base64 characters around one
    // colon. A plain text such as "secret12" has no colon and fails.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9+/=]{8,}:[A-Za-z0-9+/=]{8,}$"));
    return shape.match(v).hasMatch();
}

const char* kindKey(SysadminPeer::Kind kind) {
    switch (kind) {
    case SysadminPeer::Kind::superAdmin: return "super";
    case SysadminPeer::Kind::staff: return "staff";
    case SysadminPeer::Kind::user: return "user";
    }
    return "user";
}

Json rolesJson(const QList<int>& roles) {
    Json out = Json::array();
    for (int r : roles) out.push_back(r);
    return out;
}

// Rounds down, and 0 or less gives 0, which stands for no time: 1999 gives 1, -5 gives 0.
qint64 seconds(qint64 ms) { return ms > 0 ? ms / 1000 : 0; }

}  // namespace sysadmin_peer_detail

const QList<int>& SysadminPeer::staffRoleIds() {
    static const QList<int> ids{2, 10, 11, 12, 13, 14, 15, 16};
    return ids;
}

SysadminPeer::SysadminPeer(AccountPeer& accounts, AdminPeer& admin, AuthPeer& auth, std::function<qint64()> nowMs)
    : m_accounts(accounts), m_admin(admin), m_auth(auth), m_now(std::move(nowMs)) {
    // The secret handed out last to an account in set-up is the one its set-up checks, from that moment.
    m_accounts.onTotpIssued = [this, before = m_accounts.onTotpIssued](const QString& sn, const QString& secret) {
        // The hook that was there before runs first, so both see the secret. Accounts without a
        // record or a set-up deadline are passed over. A later secret overwrites the earlier one
        // and restarts its age, which setup compares with kSetupSecretMs.
        if (before) before(sn, secret);
        const auto it = m_users.find(sn);
        if (it == m_users.end() || it->deadlineMs <= 0) return;
        it->setupSecret = secret;
        it->setupSecretAtMs = m_now();
    };
}

// Makes the login first, because its number keys both the roles and the record. The reference
// returned leads into m_users; use it before another record is added, as additions may move the
// records.
SysadminPeer::User& SysadminPeer::addStaff(const QString& uname, const QString& name, const QString& verifier,
                                          QList<int> roles, Kind kind, const QString& given) {
    const QString sn = m_accounts.addAccount(uname, verifier, false, given);
    if (!m_admin.setRoles(sn, roles)) m_admin.setStaff(sn, {}, roles);
    User u;
    u.sn = sn;
    u.name = name;
    u.uname = uname;
    u.kind = kind;
    u.roles = std::move(roles);
    u.createdMs = m_now();
    return m_users[sn] = std::move(u);
}

// Finds the record or makes one, so even a look-up can grow m_users and move records that others
// point to. Null comes back when neither AccountPeer nor AdminPeer knows the number.
SysadminPeer::User* SysadminPeer::user(const QString& sn) {
    if (auto it = m_users.find(sn); it != m_users.end()) return &*it;
    const auto account = m_accounts.accountBySn(sn);
    if (!account && !m_admin.isStaff(sn)) return nullptr;
    // Accounts made elsewhere (sign-ups, the demo's staff) get a record when first asked for.
    User u;
    u.sn = sn;
    u.name = account ? account->name : QString();
    u.roles = m_admin.rolesOf(sn);
    // The super role wins for an account that is staff as well. The kind is settled when the
    // record is made, and nothing here updates it if the roles change later.
    u.kind = u.roles.contains(AdminPeer::kSuperRole) ? Kind::superAdmin : m_admin.isStaff(sn) ? Kind::staff : Kind::user;
    if (u.kind != Kind::user) u.uname = u.name;
    u.createdMs = m_now();
    return &(m_users[sn] = std::move(u));
}

Json SysadminPeer::userJson(const User& u) const {
    namespace d = sysadmin_peer_detail;
    const qint64 now = m_now();
    qsizetype devices = u.devices.size();
    // The count comes from the shared device list when there is one, so it follows changes made
    // there. Ordinary users, and a peer without that list, report the record's own devices.
    if (m_devices && u.kind != Kind::user) {
        devices = std::count_if(m_devices->devices.cbegin(), m_devices->devices.cend(),
                                [&u](const SysDevicesPeer::Device& dev) { return dev.sn == u.sn; });
    }
    // A deadline of 0 means no set-up is due. One equal to now already reads "expired", the same
    // edge as in setup and loginRefusal.
    const char* setup = u.deadlineMs <= 0 ? "" : u.deadlineMs > now ? "pending" : "expired";
    // Times go out in milliseconds here, whereas attemptJson and the "setup" value of the login
    // reply use seconds. Staff roles are read from AdminPeer rather than the record, so a change
    // made there shows at once.
    return Json{{"sn", u.sn.toLongLong()},
                {"name", toStd(u.name)},
                {"uname", toStd(u.uname)},
                {"roles", d::rolesJson(u.kind == Kind::user ? u.roles : m_admin.rolesOf(u.sn))},
                {"state", u.state},
                {"kind", d::kindKey(u.kind)},
                {"setup", setup},
                {"deadline", u.deadlineMs},
                {"created", u.createdMs},
                {"devices", devices},
                {"loginat", u.loginAtMs},
                {"loginip", toStd(u.loginIp)}};
}

Json SysadminPeer::attemptJson(const User& u) const {
    namespace d = sysadmin_peer_detail;
    const qint64 now = m_now();
    Json locks = Json::array();
    // Locks that have run out stay in the record and are merely left out of the answer.
    for (const Lock& l : u.locks) {
        if (l.untilMs > now)
            locks.push_back(Json{{"kind", l.kind}, {"until", d::seconds(l.untilMs)}, {"fails", l.fails}, {"at", d::seconds(l.atMs)}});
    }
    // The trading lock is kept by AuthPeer, not in u.locks, so it is added here under kind 2. Its
    // start is not looked up; "at" is sent as 0.
    if (const qint64 trading = m_auth.tradingLockedUntil(u.sn); trading > 0)
        locks.push_back(Json{{"kind", 2}, {"until", d::seconds(trading)}, {"fails", AuthPeer::kTradingTries}, {"at", 0}});
    Json devices = Json::array();
    for (const Device& dev : u.devices)
        devices.push_back(Json{{"idx", dev.idx}, {"name", toStd(dev.name)}, {"type", toStd(dev.type)},
                               {"blocked_until", d::seconds(dev.blockedUntilMs)}});
    return Json{{"locks", locks},
                {"counters", {{"setup_totp", u.setupFails}, {"login_pwd", u.loginMisses}}},
                {"devices", devices}};
}

// Kind 0 lifts the locks, miss counters and device blocks together, 4 unblocks the one device
// devidx, and 1 to 3 remove the locks of that kind, 1 also clearing the password misses and 2 the
// trading lock. True means the request was valid, even if there was nothing to lift; false comes
// for an unknown account, kind or device.
bool SysadminPeer::unlock(const QString& sn, int kind, int devidx) {
    User* u = user(sn);
    if (!u || kind < 0 || kind > 4) return false;
    if (kind == 4) {
        for (Device& dev : u->devices) {
            if (dev.idx != devidx) continue;
            dev.blockedUntilMs = 0;
            return true;
        }
        return false;
    }
    u->locks.erase(std::remove_if(u->locks.begin(), u->locks.end(),
                                  [kind](const Lock& l) { return kind == 0 || l.kind == kind; }),
                   u->locks.end());
    if (kind == 0 || kind == 1) u->loginMisses = 0;
    if (kind == 0 || kind == 2) m_auth.liftTradingLock(sn);
    if (kind == 0) {
        u->setupFails = 0;
        u->setupLockedUntilMs = 0;
        for (Device& dev : u->devices) dev.blockedUntilMs = 0;
    }
    return true;
}

void SysadminPeer::attach(FlowPeer& flow) {
    namespace d = sysadmin_peer_detail;
    flow.executors.insert(QStringLiteral("login_unlock"), [this](FlowPeer::Instance& inst) {
        const Json data = inst.data.value("unlock", Json::object());
        // A missing or unreadable kind becomes -1, which unlock refuses. A default of 0 would lift
        // all the locks instead.
        const int kind = static_cast<int>(d::whole(data, "kind").value_or(-1));
        return unlock(d::text(data, "sn"), kind, static_cast<int>(d::whole(data, "devidx").value_or(-1)));
    });
    // A restore makes the account active again, if it is still under that block.
    for (const auto& [type, formKey, blocked] : {std::tuple{"account_unfreeze", "unfreeze", 3}, {"account_unban", "unban", 2}}) {
        const char* form = formKey;
        const int state = blocked;
        flow.executors.insert(QString::fromLatin1(type), [this, form, state](FlowPeer::Instance& inst) {
            User* u = user(d::text(inst.data.value(form, Json::object()), "sn"));
            // For "account_unban" the state must be 2: an account that is frozen (3) or active (1)
            // gives false and stays as it is.
            if (!u || u->state != state) return false;
            u->state = 1;
            u->reason.clear();
            return true;
        });
    }
    // The names of the roles a staff account may hold, for the role list.
    const QList<std::pair<int, const char*>> names = {{2, "System administrator"}, {12, "Customer service"},
                                                      {13, "Finance"},            {14, "Risk control"},
                                                      {15, "Content review"},     {16, "Operations lead"}};
    for (const auto& [id, name] : names) {
        const bool known = std::any_of(flow.roles.begin(), flow.roles.end(), [id](const Json& r) { return r.value("id", 0) == id; });
        if (!known) flow.roles.append(Json{{"id", id}, {"code", "role" + std::to_string(id)}, {"name", name}, {"state", 1}});
    }
}

// The super administrator asks for number kSeedSn and staff i for kSeedSn + i, so the numbers are
// the same on each run. Names and role sets are picked by remainder: i = 1 gives staff01, "Bala 1"
// with roles 10 and 11, and i = 9 wraps round to "Aina 9". The special cases need a count of at
// least 4 to appear in full.
QStringList SysadminPeer::seedDemo(const QString& verifier, int count) {
    const qint64 now = m_now();
    const qint64 hour = 3600 * 1000;
    User& root = addStaff(QStringLiteral("superadmin"), QStringLiteral("Super Admin"), verifier, {AdminPeer::kSuperRole},
                          Kind::superAdmin, QString::number(kSeedSn));
    root.createdMs = now - 400 * 24 * hour;
    root.loginAtMs = now - hour;
    root.loginIp = QStringLiteral("10.0.0.1");
    const QString rootSn = root.sn;  // later additions may move the records
    const QStringList first = {QStringLiteral("Aina"),  QStringLiteral("Bala"),  QStringLiteral("Chen"),
                               QStringLiteral("Dewi"),  QStringLiteral("Emir"),  QStringLiteral("Farah"),
                               QStringLiteral("Gopal"), QStringLiteral("Hana"),  QStringLiteral("Irfan")};
    const QList<QList<int>> roleSets = {{10}, {10, 11}, {2}, {12, 13}, {10, 14}, {15}, {16, 10}, {11}};
    QStringList special;
    for (int i = 1; i <= count; ++i) {
        const QString uname = QStringLiteral("staff%1").arg(i, 2, 10, QLatin1Char('0'));
        User& u = addStaff(uname, QStringLiteral("%1 %2").arg(first.at(i % first.size())).arg(i), verifier,
                           roleSets.at(i % roleSets.size()), Kind::staff, QString::number(kSeedSn + i));
        // Higher numbers are newer accounts: with count 20, staff01 was made 21 days ago and
        // staff20 two days ago.
        u.createdMs = now - qint64(count - i + 2) * 24 * hour;
        u.loginAtMs = now - qint64(i) * hour;
        u.loginIp = QStringLiteral("10.0.1.%1").arg(i);
        u.devices = {Device{1, QStringLiteral("ThinkPad of %1").arg(uname), QStringLiteral("linux"), 0}};
        if (i == 1) {
            u.state = 3;
            u.reason = QStringLiteral("Away for a month; frozen until the return.");
            special << uname + QStringLiteral(" frozen");
        } else if (i == 2) {
            u.state = 2;
            u.reason = QStringLiteral("Shared the account's password.");
            special << uname + QStringLiteral(" banned");
        } else if (i == 3) {
            u.deadlineMs = now + 48 * hour;
            u.createdMs = now - 24 * hour;
            u.loginAtMs = 0;
            u.loginIp.clear();
            u.devices.clear();
            special << uname + QStringLiteral(" in set-up");
        } else if (i == 4) {
            // The lock began 5 minutes ago and has 10 to run, so loginRefusal turns this account
            // away from the start; its second device stays blocked for 6 hours.
            u.locks = {Lock{1, now + 10 * 60 * 1000, kLoginTries, now - 5 * 60 * 1000}};
            u.setupFails = 2;
            u.devices << Device{2, QStringLiteral("Pixel 8"), QStringLiteral("android"), now + 6 * hour};
            special << uname + QStringLiteral(" locked with a blocked Pixel 8");
        }
    }
    return {QStringLiteral("sysadmin: super administrator superadmin sn %1 and %2 staff accounts staff01 to staff%3 (%4)")
                .arg(rootSn)
                .arg(count)
                .arg(count, 2, 10, QLatin1Char('0'))
                .arg(special.join(QStringLiteral(", ")))};
}

void SysadminPeer::endSessions(const QString& sn) {
    // Before install there is no server whose sessions could end, so nothing happens. reset,
    // setRoles and block call this so that an open session does not go on under the old password,
    // roles or state.
    if (!m_api) return;
    for (const PeerSession& s : m_api->sessions().all()) {
        if (s.sn == sn) m_api->sessions().forget(s.token, ResponseCode::removeToken);
    }
}

// Relies on the checks answer made on the same body: the role list is dereferenced here without a
// test, so an unchecked body must not reach this.
SealedReply SysadminPeer::create(const Json& body) {
    namespace d = sysadmin_peer_detail;
    User& u = addStaff(d::text(body, "uname").trimmed(), d::text(body, "name").trimmed(), d::text(body, "password"),
                       *d::staffRoles(body));
    u.deadlineMs = m_now() + kSetupWindowMs;
    ++writes;
    return SealedReply::success(userJson(u));
}

SealedReply SysadminPeer::reset(User& u, const Json& body) {
    namespace d = sysadmin_peer_detail;
    m_accounts.setVerifierOf(u.sn, d::text(body, "password"));
    // A reset puts the account back into set-up: setup has to succeed within kSetupWindowMs, after
    // which loginRefusal turns the account away.
    u.deadlineMs = m_now() + kSetupWindowMs;
    endSessions(u.sn);
    ++writes;
    return SealedReply::success(userJson(u));
}

SealedReply SysadminPeer::setRoles(User& u, const QList<int>& roles) {
    m_admin.setRoles(u.sn, roles);
    u.roles = roles;
    endSessions(u.sn);
    ++writes;
    return SealedReply::success(userJson(u));
}

SealedReply SysadminPeer::block(User& u, int state, const QString& reason) {
    u.state = state;
    u.reason = reason;
    endSessions(u.sn);
    ++writes;
    return SealedReply::success(userJson(u));
}

SealedReply SysadminPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sysadmin_peer_detail;
    bodies[path] << raw;
    if (auto refusal = m_admin.refusal(session, StaffRight::sysadmin)) return *refusal;
    const Json body = d::withoutStep(raw.is_object() ? raw : Json::object());
    if (path == QLatin1String("/admin/sys/user/list")) {
        // Gives staff made elsewhere a record, so that they appear in the list. This has to come
        // before the pointers are collected, since adding a record may move the others.
        for (const QString& sn : m_admin.staffIds()) user(sn);
        const qint64 after = d::whole(body, "after").value_or(0);
        QList<const User*> staff;
        for (const User& u : m_users) {
            // The cursor is the last number of the page before: of 100, 101 and 102, an "after" of
            // 101 leaves 102. Numbers are compared as numbers, because as text "99" would come
            // after "100".
            if (u.kind != Kind::user && u.sn.toLongLong() > after) staff << &u;
        }
        std::sort(staff.begin(), staff.end(), [](const User* a, const User* b) { return a->sn.toLongLong() < b->sn.toLongLong(); });
        Json items = Json::array();
        for (int i = 0; i < staff.size() && i < kPageSize; ++i) items.push_back(userJson(*staff.at(i)));
        return SealedReply::success(Json{{"items", items}});
    }
    // The checks below come before the call to this, so input that fails them starts no
    // authenticator step. The closures passed in copy the account number rather than u and look
    // the record up again, because records may move.
    const auto stepped = [&](std::function<SealedReply()> apply) {
        return m_auth.authenticatorStep(path, raw, session.sn, apply);
    };
    if (path == QLatin1String("/admin/sys/user/create")) {
        static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z][a-zA-Z0-9_]{2,19}$"));
        const QString uname = d::text(body, "uname").trimmed();
        if (!pattern.match(uname).hasMatch()) return d::failure("sysadmin.uname_invalid", QStringLiteral("Choose another user name."));
        if (m_accounts.account(uname)) return d::failure("sysadmin.uname_taken", QStringLiteral("This user name is taken."));
        if (!d::staffRoles(body)) return d::failure("sysadmin.roles_invalid", QStringLiteral("Choose the account's roles again."));
        if (!d::isVerifier(d::text(body, "password")))
            return d::failure("sysadmin.password_invalid", QStringLiteral("The password was not sent hashed."));
        return stepped([this, body] { return create(body); });
    }
    const std::optional<qint64> sn = d::whole(body, "sn");
    // Going through a number normalises the key, so "007" looks up "7". The look-up may add a
    // record for an account known elsewhere.
    User* u = sn && *sn > 0 ? user(QString::number(*sn)) : nullptr;
    if (!u) return d::failure("sysadmin.user_not_found", QStringLiteral("No account has this number."));
    if (path == QLatin1String("/admin/sys/user/get")) return SealedReply::success(userJson(*u));
    if (path == QLatin1String("/admin/sys/attempt/status")) return SealedReply::success(attemptJson(*u));
    const QString target = u->sn;
    if (path == QLatin1String("/admin/sys/user/reset") || path == QLatin1String("/admin/sys/user/roles")) {
        if (u->kind != Kind::staff) return d::failure("sysadmin.not_staff", QStringLiteral("Only staff accounts change here."));
        if (path.endsWith(QLatin1String("/reset"))) {
            // Staff known to AdminPeer alone have a record here but no login whose password could
            // be replaced.
            if (!m_accounts.accountBySn(target))
                return d::failure("sysadmin.no_login", QStringLiteral("This account does not sign in with a password."));
            if (!d::isVerifier(d::text(body, "password")))
                return d::failure("sysadmin.password_invalid", QStringLiteral("The password was not sent hashed."));
            return stepped([this, target, body] { return reset(*user(target), body); });
        }
        const std::optional<QList<int>> roles = d::staffRoles(body, m_admin.rolesOf(target));
        if (!roles) return d::failure("sysadmin.roles_invalid", QStringLiteral("Choose the account's roles again."));
        return stepped([this, target, roles] { return setRoles(*user(target), *roles); });
    }
    if (path == QLatin1String("/admin/sys/user/freeze") || path == QLatin1String("/admin/sys/user/ban")) {
        if (u->kind == Kind::superAdmin)
            return d::failure("sysadmin.super_readonly", QStringLiteral("The super administrator cannot be blocked."));
        // State 1 is active. A frozen account cannot be banned directly, nor a banned one frozen;
        // the block in place has to be lifted first.
        if (u->state != 1) return d::failure("sysadmin.already_blocked", QStringLiteral("This account is blocked already."));
        const QString reason = d::text(body, "reason").trimmed();
        // Counts code points, so a character outside the basic plane counts once where
        // QString::size would count two. Trimming first makes a reason of blanks come out as 0 and
        // fail.
        const auto points = reason.toUcs4().size();
        if (points < 1 || points > kReasonMax)
            return d::failure("sysadmin.reason_invalid", QStringLiteral("Give a reason of 1 to 200 characters."));
        const int state = path.endsWith(QLatin1String("/freeze")) ? 3 : 2;
        return stepped([this, target, state, reason] { return block(*user(target), state, reason); });
    }
    return d::failure("system.not_found", QStringLiteral("no such path"));
}

SealedReply SysadminPeer::setup(const Json& body, const PeerSession& session) {
    namespace d = sysadmin_peer_detail;
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    const auto it = m_users.find(session.sn);
    const qint64 now = m_now();
    if (it == m_users.end() || it->deadlineMs <= 0)
        return d::failure("account.setup_not_pending", QStringLiteral("This account is set up already."));
    if (it->deadlineMs <= now)
        return d::failure("account.setup_expired", QStringLiteral("The set-up time has passed; ask for a new password."));
    const auto locked = [&] {
        SealedReply r = d::failure("account.setup_locked", QStringLiteral("Too many wrong codes; try again later."));
        r.map["value"] = Json{{"lockuntil", d::seconds(it->setupLockedUntilMs)}};
        return r;
    };
    if (it->setupLockedUntilMs > now) return locked();
    // Tested before the code, so a malformed password does not use up a try.
    if (!d::isVerifier(d::text(body, "password")))
        return d::failure("sysadmin.password_invalid", QStringLiteral("The password was not sent hashed."));
    // Covers a secret never issued as well as one grown too old. The age runs from the moment the
    // TOTP hook stored it, and issuing another starts it afresh.
    if (it->setupSecret.isEmpty() || now - it->setupSecretAtMs > kSetupSecretMs) {
        it->setupSecret.clear();
        return SealedReply::failure(ResponseCode::verifyExpired, QStringLiteral("account.setup_secret_expired"),
                                    QStringLiteral("The authenticator key has expired; add the new one."));
    }
    if (!d::totpMatches(it->setupSecret, d::text(body, "code").trimmed(), now)) {
        // The lock does not clear the count, so each multiple of kSetupTries locks again. If that
        // were 5, misses 5 and 10 would lock and 6 to 9 would just be wrong codes.
        if (++it->setupFails % kSetupTries != 0)
            return d::failure("account.setup_code_wrong", QStringLiteral("The authenticator code is wrong."));
        it->setupLockedUntilMs = now + kLoginLockMs;
        return locked();
    }
    // The password is replaced only once the code has matched. A deadline of 0 then ends the
    // set-up, and a second call gets "account.setup_not_pending".
    m_accounts.setVerifierOf(it->sn, d::text(body, "password"));
    it->deadlineMs = 0;
    it->setupFails = 0;
    it->setupSecret.clear();
    return SealedReply::success(Json::object());
}

// The block is looked at first, so a frozen account that is also locked hears "account.frozen". An
// account without a record passes, and none is made for it. Of the locks only kind 1 counts; a
// set-up or trading lock does not stop a login.
std::optional<Json> SysadminPeer::loginRefusal(const QString& sn) {
    namespace d = sysadmin_peer_detail;
    const auto it = m_users.constFind(sn);
    if (it == m_users.constEnd()) return std::nullopt;
    if (it->state == 3) return d::failureMap("account.frozen", QStringLiteral("This account is frozen."));
    if (it->state == 2) return d::failureMap("account.banned", QStringLiteral("This account is banned."));
    const qint64 now = m_now();
    for (const Lock& l : it->locks) {
        if (l.kind == 1 && l.untilMs > now)
            return d::failureMap("account.login_locked", QStringLiteral("Too many wrong passwords; try again later."));
    }
    if (it->deadlineMs > 0 && it->deadlineMs <= now)
        return d::failureMap("account.setup_expired", QStringLiteral("The set-up time has passed; ask for a new password."));
    return std::nullopt;
}

std::optional<Json> SysadminPeer::loginPassword(const QString& sn, bool right) {
    namespace d = sysadmin_peer_detail;
    User* u = user(sn);
    if (!u) return std::nullopt;
    if (right) {
        u->loginMisses = 0;
        return std::nullopt;
    }
    // Misses below kLoginTries pass without a lock. The one that reaches it adds the kind 1 lock
    // that loginRefusal reads, and the count restarts at zero, so the first miss after the lock
    // does not lock again.
    if (++u->loginMisses < kLoginTries) return std::nullopt;
    const qint64 now = m_now();
    u->locks.append(Lock{1, now + kLoginLockMs, u->loginMisses, now});
    u->loginMisses = 0;
    return d::failureMap("account.login_locked", QStringLiteral("Too many wrong passwords; try again later."));
}

void SysadminPeer::install(TestPeer& api) {
    m_api = &api;
    for (const QString& path : sysadmin_peer_detail::kPaths) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
    api.onSealedCall(QStringLiteral("/api/v1/account/setup"), [this](const SealedCall& call) {
        return setup(call.body.is_object() ? call.body : Json::object(), call.session);
    });
    // This hook and the next replace whatever was set before, whereas onLoginReply is chained.
    // They hold this object, so it has to live as long as AccountPeer may call them.
    m_accounts.loginRefusal = [this](const QString& sn) { return loginRefusal(sn); };
    m_accounts.onLoginPassword = [this](const QString& sn, bool right) { return loginPassword(sn, right); };
    // After AdminPeer's, which puts the roles in: the set-up window and the last login.
    m_accounts.onLoginReply = [this, before = m_accounts.onLoginReply](const QString& sn, Json& value) {
        if (before) before(sn, value);
        const auto it = m_users.find(sn);
        if (it == m_users.end()) return;
        const qint64 now = m_now();
        it->loginAtMs = now;
        it->loginIp = QStringLiteral("127.0.0.1");
        if (it->deadlineMs > now) value["setup"] = sysadmin_peer_detail::seconds(it->deadlineMs);
    };
}

}  // namespace zk::peer
