// The step-up side of the test server: scriptable verification plans on any
// path and the device approval request and watch. Transport-agnostic: answer()
// gives the reply map of one call, which the caller seals its own way
// (attachSealed serves it through the peer's sealed handlers).
#pragma once

#include "core/json.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class TestPeer;

struct SealedReply;

class AuthPeer {
public:
    struct PlanScript {
        // The plan's fields besides "steps" (sn, challenge, nonces, trusted, tx ...).
        Json plan = Json::object();
        // The steps to do, in no particular order ("captcha", "devicesign", ...).
        QStringList toDo;
        // The answer each step accepts ("stepvalue"); "*" accepts any.
        QMap<QString, QString> accepted;
        // The first this many step posts after the start are answered
        // "verification expired".
        int verifyExpired = 0;
        // A wrong login-password answer is refused with this lock (key, message).
        QString lockKey;
        QString lockMessage;
        // The value of the final success.
        Json finalValue = Json{{"ok", true}};
        // Asked for a step accepted lists no answer for (a code sent after the
        // plan, to an address the step posts name): whether the post is right.
        std::function<bool(const QString& step, const Json& body)> check;
    };

    // Plans from a list of {"path", "plan", "todo", "accepted", "verifyexpired",
    // "lockkey", "lockmessage", "final"} objects (zemko-peer --plans FILE); an
    // entry {"path", "value"} answers its path with that success value instead.
    // Throws std::invalid_argument naming what is wrong.
    void scriptFromJson(const Json& list);
    // Approvals are approved by another device after this many watch requests
    // with this signature (0: never by themselves).
    void setAutoApprove(int afterWatches, const QString& signature) {
        m_autoApproveAfter = afterWatches;
        m_autoSignature = signature;
    }

    // now: the clock approvals expire on (milliseconds).
    explicit AuthPeer(std::function<qint64()> now);

    void scriptPlan(const QString& path, PlanScript script);
    // The plans zemko-peer answers by hand: the lock screen's re-check and
    // signing out another device each ask for the login password (any answer)
    // and an authenticator code (kDemoCode).
    static constexpr const char* kDemoCode = "246810";
    void scriptDemoPlans();
    // The salt of every trading-password step the peer asks for, and what the
    // app answers for password over it (its Argon2id verifier, as the app's
    // hasher makes it; worked out once per password).
    static constexpr const char* kTradeNonce = "c2FsdHNhbHRzYWx0c2FsdA==";
    static QString tradingAnswer(const QString& password);
    // The trading password of an account the peer was given none for.
    static constexpr const char* kDemoTradingPassword = "135790";
    // The steps the plan of path still asks for.
    QStringList toDo(const QString& path) const;
    // Wrong trading passwords an account may give in a row; the last one locks
    // its trading password for kTradingLockMs.
    static constexpr int kTradingTries = 5;
    static constexpr qint64 kTradingLockMs = 15 * 60 * 1000;
    // The end of the trading password lock of the account sn (ms), 0 when none
    // is in force; lifting it forgets its misses too.
    qint64 tradingLockedUntil(const QString& sn) const;
    void liftTradingLock(const QString& sn) { m_trading.remove(sn); }

    // Approvals.
    void setApprovalTtl(int seconds) { m_ttl = seconds; }
    // The next request is refused with a cool-down of that many seconds.
    void refuseNextApproval(int cooldownSeconds) { m_refuseCooldown = cooldownSeconds; }
    void approve(const QString& id, const QString& signature);
    void reject(const QString& id);
    QString lastApprovalId() const { return m_lastId; }
    int watchCount() const { return m_watches; }
    // Clock times (ms) of the watch requests.
    const QList<qint64>& watchTimes() const { return m_watchTimes; }

    // The reply map of one call, or none when nothing here serves the path.
    std::optional<Json> answer(const QString& path, const Json& body);
    // The demo's authenticator step in front of a write: a call without "stepname"
    // gets a fresh plan (the code kDemoCode); a passed answer runs apply; a wrong
    // answer gets the plan's refusal, and an answer to no plan "verify.expired".
    SealedReply authenticatorStep(const QString& path, const Json& body, const QString& sn,
                                  const std::function<SealedReply()>& apply);
    // Serves every scripted path and the approval endpoints as sealed handlers.
    void attachSealed(TestPeer& peer);

private:
    struct PlanState {
        PlanScript script;
        QStringList toDo;
        int expiredSent = 0;
    };
    struct Approval {
        qint64 expiresMs = 0;
        int state = 0;
        QString signature;
    };

    Json planValue(const PlanState& s) const;
    // A wrong trading password: the tries left, or the lock once none are.
    Json wrongTrading(const PlanState& s);
    struct TradingMisses {
        int misses = 0;
        qint64 lockedUntilMs = 0;
    };
    QHash<QString, TradingMisses> m_trading;  // by the plan's account
    Json answerPlan(PlanState& s, const Json& body);
    Json answerApproval(const QString& path, const Json& body);

    std::function<qint64()> m_now;
    QHash<QString, PlanState> m_plans;
    QHash<QString, Json> m_values;
    QHash<QString, Approval> m_approvals;
    int m_ttl = 90;
    int m_refuseCooldown = 0;
    int m_nextId = 1;
    QString m_lastId;
    int m_watches = 0;
    int m_autoApproveAfter = 0;
    QString m_autoSignature;
    QHash<QString, int> m_watchesOf;
    QList<qint64> m_watchTimes;
};

}  // namespace zk::peer
