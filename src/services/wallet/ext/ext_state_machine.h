// What one fact about an external payment does to its pending record (a pure
// function of record, event and time), the attempt identity that keeps an
// older attempt's answers away, the rules on cleared attempts, and the EVM
// transaction the wallet is asked to send.
#pragma once

#include "services/wallet/ext/ext_pending_doc.h"

#include <QMap>
#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>

namespace zk {

inline constexpr qint64 kExtFreshMs = 60000;
inline constexpr qint64 kExtUnknownAfterMs = 600000;

struct ExtNotSent {};
struct ExtRequested {
    QString via;
};
struct ExtResumed {};
struct ExtHash {
    QString hash;  // empty when the answer was not a text
};
struct ExtWalletRejected {
    int code = -1;
};
struct ExtNoAnswer {};
struct ExtLookup {
    QString state;  // "found", "none", "uncertain"
    QString txid;
};
struct ExtUserClear {};
struct ExtUserClearUnverifiable {};
struct ExtReceipt {
    QString state;  // "pending", "confirmed", "failed", "mismatch", "unknown", "uncertain"
};
using ExtEvent = std::variant<ExtNotSent, ExtRequested, ExtResumed, ExtHash, ExtWalletRejected, ExtNoAnswer, ExtLookup,
                              ExtUserClear, ExtUserClearUnverifiable, ExtReceipt>;
QString extEventName(const ExtEvent& e);  // the class name, "ExtHash"

struct ExtStep {
    std::optional<ExtPendingTx> next;  // none on every dropping step
    bool drop = false;
    bool tomb = false;
    bool fresh = false;  // first seen on chain within 60 s of the hash
    bool firstSighting = false;  // first seen on chain, however long after the hash
    QString message;  // a translation key, "" for none
};

class ExtIllegalTransition : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct ExtAttempt {
    QString key;
    QString via;
    qint64 sentAt = 0;
    static ExtAttempt of(const ExtPendingTx& r) { return {r.key, r.via, r.sentAt}; }
    bool matches(const ExtPendingTx& r) const { return key == r.key && via == r.via && sentAt == r.sentAt; }
};

bool extIsHash(const QString& text);       // "^0x[0-9a-fA-F]{64}$"
bool extIsLowerHash(const QString& text);  // "^0x[0-9a-f]{64}$"

// Throws ExtIllegalTransition for a pair the table does not list.
ExtStep extTransition(const ExtPendingTx& record, const ExtEvent& event, qint64 now);
ExtPendingTx extSubmitted(const ExtPendingTx& record, const QString& hash, qint64 now);
std::optional<ExtPendingTx> extRevive(const ExtTombstone& tomb, const QString& hash, qint64 now);
std::optional<ExtTombstone> extSameRecent(const QList<ExtTombstone>& tombs, const QString& amount,
                                          const QString& contract, qint64 now, const QString& symbol, const QString& to);

struct ExtTx {
    QString from;
    QString to;
    QString value;
    std::optional<QString> data;
    qint64 chainId = 0;
    // The eth_sendTransaction parameter: from, to, value, data (when any), chainId.
    Json toRequest() const;
};

// amount: decimal minor units. Throws ArgumentError ("chainId", "amount", "from", "recipient", "contract").
ExtTx buildExtTx(const QString& amount, qint64 chainId, const QString& contract, const QString& from, const QString& to);
QString erc20TransferData(const QString& recipient, const QString& amount);
QString hexQuantity(const QString& decimal);  // throws ArgumentError("v") for a negative value
QString hexQuantity(qint64 v);

}  // namespace zk
