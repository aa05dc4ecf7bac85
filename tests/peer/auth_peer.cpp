/*
 * Answers step-up verification and device approvals from state held in memory. A path is first
 * given a plan or a fixed value; answer() then looks for it among the plans, the fixed values and
 * the two approval paths, in that order. A call without "stepname" restarts its plan, and later
 * posts strike off steps until none is left and the plan's final value comes back. Trading
 * password misses are kept per account, so plans on different paths share one lock. Attach only
 * after scripting, because attachSealed registers just the paths known at that moment.
 */
#include "peer/auth_peer.h"

#include "core/net/response_code.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"
#include "platform/keys/key_derivation.h"

#include <QCryptographicHash>
#include <QHash>

#include <stdexcept>

namespace zk::peer {

namespace auth_peer_detail {

// planValue reports exactly these keys. A step scripted under another name would still have to be
// answered but would not show in "steps".
constexpr const char* kStepKeys[] = {"captcha",   "devicesign", "loginpwd", "tradingpwd",
                                     "emailcode", "mobilecode", "totpcode", "walletsign"};

// A null value is left out of the reply, so a refusal without data has no "value" key at all.
Json failure(const char* key, const QString& message, const Json& value = nullptr, int code = 1000) {
    Json r{{"state", -1}, {"key", key}, {"code", code}, {"message", toStd(message)}};
    if (!value.is_null()) r["value"] = value;
    return r;
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

// A missing key, a value that is no string and a body that is no object all read as empty. A code
// posted as a number therefore does not match its text.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

}  // namespace auth_peer_detail

namespace ap = auth_peer_detail;

AuthPeer::AuthPeer(std::function<qint64()> now) : m_now(std::move(now)) {}

// Replaces the path's plan together with its progress and its count of expired replies. Trading
// password misses live in m_trading and survive this.
void AuthPeer::scriptPlan(const QString& path, PlanScript script) {
    PlanState s;
    // Copied before the script is moved from. The script keeps its own full list, from which
    // answerPlan restores the steps on a restart.
    s.toDo = script.toDo;
    s.script = std::move(script);
    m_plans.insert(path, std::move(s));
}

void AuthPeer::scriptDemoPlans() {
    for (const char* path : {"/user/applock-recheck", "/device/logout"}) {
        PlanScript script;
        script.plan = Json{{"pwdnonce", "c2FsdHNhbHRzYWx0c2FsdA=="}, {"trusted", false}};
        script.toDo = {QStringLiteral("loginpwd"), QStringLiteral("totpcode")};
        script.accepted = {{QStringLiteral("loginpwd"), QStringLiteral("*")},
                           {QStringLiteral("totpcode"), QString::fromLatin1(kDemoCode)}};
        scriptPlan(QString::fromLatin1(path), std::move(script));
    }
}

// Entries take effect one by one, so when a bad one throws, those before it are already in force.
void AuthPeer::scriptFromJson(const Json& list) {
    if (!list.is_array()) throw std::invalid_argument("plans: a list of objects");
    for (const Json& entry : list) {
        if (!entry.is_object()) throw std::invalid_argument("plans: an entry that is no object");
        const QString path = ap::textOf(entry, "path");
        if (!path.startsWith(u'/')) throw std::invalid_argument("plans: \"path\" must begin with /");
        // An entry with "value" is done here and its other fields are ignored. If the path has a
        // plan as well, the plan answers, since answer() looks there first.
        if (entry.contains("value")) {
            m_values.insert(path, entry["value"]);
            continue;
        }
        PlanScript script;
        if (entry.contains("plan")) {
            if (!entry["plan"].is_object()) throw std::invalid_argument("plans: \"plan\" must be an object");
            script.plan = entry["plan"];
        }
        const Json todo = entry.value("todo", Json::array());
        if (!todo.is_array()) throw std::invalid_argument("plans: \"todo\" must be a list");
        for (const Json& step : todo) {
            if (!step.is_string()) throw std::invalid_argument("plans: \"todo\" holds texts");
            script.toDo << toQString(step.get<std::string>());
        }
        const Json accepted = entry.value("accepted", Json::object());
        if (!accepted.is_object()) throw std::invalid_argument("plans: \"accepted\" must be an object");
        for (auto it = accepted.begin(); it != accepted.end(); ++it) {
            if (!it->is_string()) throw std::invalid_argument("plans: \"accepted\" holds texts");
            script.accepted.insert(toQString(it.key()), toQString(it->get<std::string>()));
        }
        const Json expired = entry.value("verifyexpired", Json(0));
        if (!expired.is_number_integer()) throw std::invalid_argument("plans: \"verifyexpired\" must be a number");
        script.verifyExpired = expired.get<int>();
        script.lockKey = ap::textOf(entry, "lockkey");
        script.lockMessage = ap::textOf(entry, "lockmessage");
        if (entry.contains("final")) script.finalValue = entry["final"];
        scriptPlan(path, std::move(script));
    }
}

// An account without misses reads as a default entry, which gives 0. A lock that ends exactly now
// counts as over.
qint64 AuthPeer::tradingLockedUntil(const QString& sn) const {
    const qint64 until = m_trading.value(sn).lockedUntilMs;
    return until > m_now() ? until : 0;
}

QStringList AuthPeer::toDo(const QString& path) const { return m_plans.value(path).toDo; }

// An unknown id is ignored. The expiry is not looked at here, and the watch reports expiry only
// for state 0, so an approval given late is still delivered.
void AuthPeer::approve(const QString& id, const QString& signature) {
    auto it = m_approvals.find(id);
    if (it == m_approvals.end()) return;
    it->state = 2;
    it->signature = signature;
}

void AuthPeer::reject(const QString& id) {
    auto it = m_approvals.find(id);
    if (it != m_approvals.end()) it->state = 3;
}

Json AuthPeer::planValue(const PlanState& s) const {
    Json value = s.script.plan.is_object() ? s.script.plan : Json::object();
    Json steps = Json::object();
    // True means nothing left to do, which also holds for steps the plan never asked for. With
    // only "totpcode" to do, that key is false and the other seven are true.
    for (const char* key : ap::kStepKeys) steps[key] = !s.toDo.contains(QString::fromLatin1(key));
    value["steps"] = steps;
    return value;
}

// Plan replies carry no message: the dialog speaks for them, and the
// transport toasts every failure that has one.
Json AuthPeer::answerPlan(PlanState& s, const Json& body) {
    // The presence of "stepname" decides, not its text: textOf gives an empty name both for a
    // missing key and for an empty one.
    const bool isStep = body.is_object() && body.contains("stepname");
    const QString name = ap::textOf(body, "stepname");
    if (!isStep) {
        // The call as first posted: the plan, afresh.
        s.toDo = s.script.toDo;
        s.expiredSent = 0;
        return ap::failure("verify.required", QString(), planValue(s));
    }
    // An empty step name brings all steps back but, unlike a fresh call, keeps the count of
    // expired replies already sent.
    if (name.isEmpty()) {
        s.toDo = s.script.toDo;
        return ap::failure("verify.required", QString(), planValue(s));
    }
    // Comes before any judging, so the steps stay as they were. With verifyExpired 2, the first
    // two named posts are refused whatever they hold and the third is judged.
    if (s.expiredSent < s.script.verifyExpired) {
        ++s.expiredSent;
        return ap::failure("verify.expired", QStringLiteral("verification expired"), nullptr,
                           response_code::value(ResponseCode::verifyExpired));
    }
    // Not a step but a swap: {devicesign, loginpwd} becomes {loginpwd, totpcode}. The code is
    // added only when missing, so it is not asked for twice.
    if (name == QLatin1String("skipdevice")) {
        s.toDo.removeAll(QStringLiteral("devicesign"));
        if (!s.toDo.contains(QStringLiteral("totpcode"))) s.toDo << QStringLiteral("totpcode");
        return ap::failure("verify.required", QString(), planValue(s));
    }
    const bool trading = name == QLatin1String("tradingpwd");
    if (trading) {
        // Checked before the answer, so even the right password is refused while the lock runs.
        // Plans without an "sn" share the entry of the empty name.
        const TradingMisses& t = m_trading[ap::textOf(s.script.plan, "sn")];
        if (t.lockedUntilMs > m_now()) {
            Json value = planValue(s);
            value["lockuntil"] = t.lockedUntilMs / 1000;
            return ap::failure("verify.tradingpwd_locked", QStringLiteral("trading password locked"), value);
        }
    }
    const QString expected = s.script.accepted.value(name);
    const QString given = ap::textOf(body, "stepvalue");
    // The callback is asked only when no answer is scripted for the step; an empty scripted answer
    // counts as none.
    const bool checked = expected.isEmpty() && s.script.check && s.script.check(name, body);
    // The step must still be to do, so a step already passed cannot be answered again, even with
    // the right value.
    const bool right = s.toDo.contains(name) && (checked || (!expected.isEmpty() &&
                                                             (expected == QLatin1String("*") || expected == given)));
    if (!right) {
        // A plan with a lock key refuses a wrong login password at the first miss, without a
        // "value".
        if (name == QLatin1String("loginpwd") && !s.script.lockKey.isEmpty())
            return ap::failure(s.script.lockKey.toUtf8().constData(), s.script.lockMessage);
        // Only a trading password the plan still asks for counts as a miss.
        if (trading && s.toDo.contains(name)) return wrongTrading(s);
        return ap::failure("verify.wrong_answer", QStringLiteral("wrong answer"), planValue(s));
    }
    // A right answer forgets the earlier misses, so only misses in a row add up to a lock.
    if (trading) m_trading.remove(ap::textOf(s.script.plan, "sn"));
    s.toDo.removeAll(name);
    if (s.toDo.isEmpty()) return ap::success(s.script.finalValue);
    return ap::failure("verify.required", QString(), planValue(s));
}

Json AuthPeer::wrongTrading(const PlanState& s) {
    TradingMisses& t = m_trading[ap::textOf(s.script.plan, "sn")];
    // With five tries, the first miss leaves 4 and the fourth leaves 1; the fifth leaves 0 and
    // falls through to the lock.
    const int left = kTradingTries - ++t.misses;
    Json value = planValue(s);
    if (left > 0) {
        value["tries_left"] = left;
        return ap::failure("verify.wrong_answer", QStringLiteral("wrong trading password"), value);
    }
    // The misses go back to 0 along with the lock, so the account has five new tries once it ends.
    t = TradingMisses{0, m_now() + kTradingLockMs};
    value["lockuntil"] = t.lockedUntilMs / 1000;
    return ap::failure("verify.tradingpwd_locked", QStringLiteral("trading password locked"), value);
}

Json AuthPeer::answerApproval(const QString& path, const Json& body) {
    const qint64 now = m_now();
    if (path == QLatin1String("/device/request-approval")) {
        // The cool-down is used up by one refusal; the next request goes through.
        if (m_refuseCooldown > 0) {
            const int cd = m_refuseCooldown;
            m_refuseCooldown = 0;
            return ap::failure("device.approval_cooldown", QStringLiteral("try again later"), Json{{"expirein", cd}});
        }
        m_lastId = QString::number(m_nextId++);
        m_approvals.insert(m_lastId, Approval{now + qint64(m_ttl) * 1000, 0, {}});
        return ap::success(Json{{"id", toStd(m_lastId)}, {"pushed", true}, {"ttl", m_ttl}});
    }
    // Counted before the id is looked up, so watches of unknown requests are included.
    ++m_watches;
    m_watchTimes << now;
    const QString id = ap::textOf(body, "id");
    const auto it = m_approvals.find(id);
    if (it == m_approvals.end()) return ap::failure("device.approval_unknown", QStringLiteral("no such request"));
    // With a setting of 3, the third watch of an id already gets the approval in its reply. Only a
    // request in state 0 is changed, so a rejected one stays rejected.
    if (m_autoApproveAfter > 0 && ++m_watchesOf[id] >= m_autoApproveAfter && it->state == 0) {
        it->state = 2;
        it->signature = m_autoSignature;
    }
    // Whole seconds, rounded down: with 500 ms left this is 0, and a waiting request is already
    // reported as expired.
    const qint64 left = std::max<qint64>(0, (it->expiresMs - now) / 1000);
    if (left == 0 && it->state == 0) return ap::failure("device.approval_expired", QString());
    Json value{{"expirein", left}, {"state", it->state}};
    if (it->state == 2) value["signature"] = toStd(it->signature);
    return ap::success(value);
}

std::optional<Json> AuthPeer::answer(const QString& path, const Json& body) {
    auto it = m_plans.find(path);
    // The plan is passed by reference, so the steps struck off are kept for the next call.
    if (it != m_plans.end()) return answerPlan(*it, body);
    if (const auto v = m_values.constFind(path); v != m_values.constEnd()) return ap::success(*v);
    if (path == QLatin1String("/device/request-approval") || path == QLatin1String("/device/approve-watch"))
        return answerApproval(path, body);
    return std::nullopt;
}

void AuthPeer::attachSealed(TestPeer& peer) {
    QStringList paths = m_plans.keys() + m_values.keys();
    paths << QStringLiteral("/device/request-approval") << QStringLiteral("/device/approve-watch");
    for (const QString& path : paths) {
        // The handler looks the path up at each call, so a plan replaced later takes effect
        // without attaching again. It holds this object's address, which must outlive the peer's
        // calls.
        peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            SealedReply reply;
            reply.map = answer(path, call.body).value_or(Json::object());
            return reply;
        });
    }
}

// Gives the salt and the SHA-256 of the derived key, both in Base64 with a colon between. An empty
// password gives an empty text, which answerPlan does not accept as a scripted answer.
QString AuthPeer::tradingAnswer(const QString& password) {
    static QHash<QString, QString> known;
    if (password.isEmpty()) return {};
    if (const auto it = known.constFind(password); it != known.constEnd()) return *it;
    const QByteArray salt = keybytes::fromBase64(QString::fromLatin1(kTradeNonce));
    const QByteArray key = argon2idCompute(password.toUtf8(), salt);
    const QString answer = keybytes::toBase64(salt) + QLatin1Char(':') +
                           keybytes::toBase64(QCryptographicHash::hash(key, QCryptographicHash::Sha256));
    known.insert(password, answer);
    return answer;
}

SealedReply AuthPeer::authenticatorStep(const QString& path, const Json& body, const QString& sn,
                                        const std::function<SealedReply()>& apply) {
    // Each first post scripts the plan anew, so a start on the same path replaces the one before
    // it, whichever account made it.
    if (!body.contains("stepname")) {
        PlanScript script;
        script.plan = Json{{"sn", toStd(sn)}, {"trusted", false}};
        script.toDo = {QStringLiteral("totpcode")};
        script.accepted.insert(QStringLiteral("totpcode"), QString::fromLatin1(kDemoCode));
        scriptPlan(path, script);
    }
    const std::optional<Json> answered = answer(path, body);
    if (!answered)
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("verify.expired"),
                                    QStringLiteral("verification expired"));
    // Anything short of a passed last step goes back as the plan's own reply, and apply does not
    // run.
    if (!body.contains("stepname") || answered->value("state", -1) < 1) {
        SealedReply r;
        r.map = *answered;
        return r;
    }
    // The plan's final value is dropped in favour of what apply returns. The finished plan has no
    // steps left, so posting the same code again is refused and the write runs once.
    return apply();
}

}  // namespace zk::peer
