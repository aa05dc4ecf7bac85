// The verification plan a server answers a sensitive call with: which checks
// are satisfied, the salts of this plan, the challenge the device signs, the
// lock moment and the transaction being authorised. An immutable value.
#pragma once

#include "core/json.h"
#include "models/account/approval/tx_summary.h"

#include <QString>

#include <memory>
#include <optional>

namespace zk {

class Result;

// true: satisfied; false: still to do.
struct SbsvStep {
    bool captcha = false;
    bool devicesign = false;
    bool loginpwd = false;
    bool tradingpwd = false;
    bool emailcode = false;
    bool mobilecode = false;
    bool totpcode = false;
    bool walletsign = true;  // absent reads satisfied

    // Absent or null keys take the defaults; a non-boolean throws ModelTypeError.
    static SbsvStep fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;
    // The flag of a step name ("captcha" ... "walletsign"); false for any other name.
    bool done(const QString& name) const;

    bool operator==(const SbsvStep&) const = default;
};

class SbsvInfo {
public:
    QString sn;
    QString challenge;
    QString pwdnonce;
    QString tradenonce;
    bool trusted = false;
    bool devicechannel = false;
    Json walletchallenge;  // an object or null
    QString walletmode;
    qint64 lockuntil = 0;  // seconds since the epoch
    SbsvStep steps;

    // Reads a plan; a key of the wrong type throws ModelTypeError, as does a
    // value that is no map.
    static SbsvInfo fromJson(const Json& map);
    // A failed reply's value read as a plan; none for a success, a value that
    // is no map or one that does not read. Never throws.
    static std::optional<SbsvInfo> planOf(const Result& result);
    Json toJson() const;
    QString toString() const;

    // The summary, when the plan carries one. Plans compare summaries by
    // identity: copies of one plan share it, two readings never do.
    std::optional<TxSummary> tx() const;
    bool hasTx() const { return m_tx != nullptr; }
    void setTx(std::optional<TxSummary> tx);
    // Shares other's summary (the same identity).
    void shareTx(const SbsvInfo& other) { m_tx = other.m_tx; }

    bool operator==(const SbsvInfo& other) const;

private:
    std::shared_ptr<const TxSummary> m_tx;
};

size_t qHash(const SbsvInfo& plan, size_t seed = 0);

}  // namespace zk
