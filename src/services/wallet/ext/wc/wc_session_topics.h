// What the external-wallet service derives from the live sessions: account
// records of CAIP-10 texts, the connection state of every bound address, the
// session topic of an address on a chain, and the app section of the vault
// record ("topics", "gone", "oca_off") with its updates run one at a time.
#pragma once

#include "core/json.h"
#include "core/serial_gate.h"
#include "services/wallet/ext/wc/wc_host.h"
#include "services/wallet/ext/wc/wc_types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>

namespace zk {


struct WcAccountRecord {
    QString address;               // EIP-55
    std::optional<qint64> chainId;
    bool operator==(const WcAccountRecord&) const = default;
};

// The EIP-55 form of "0x" and 40 hex digits; none for anything else.
std::optional<QString> wcNormAddress(const QString& text);
// "eip155:<chain>:<address>" or a bare address; none for anything else.
std::optional<WcAccountRecord> wcParseAccount(const QString& text);

// A session's accounts: its own that parse, then its override's, a record
// without chain taking the chain override.
struct WcSessionOverrides {
    std::map<QString, QList<WcAccountRecord>> accounts;  // topic -> latest accountsChanged
    std::map<QString, qint64> chains;                    // topic -> latest chainChanged
};
QList<WcAccountRecord> wcAccountsOf(const WcSessionView& session, const WcSessionOverrides& overrides);

enum class WcLinkState { disconnected, connected, needsVerify };

struct WcBoundEntry {
    QString address;  // EIP-55
    int kind = 1;     // 1: any chain; otherwise only chains it is usable on
    std::function<bool(qint64)> usableOn;
};

// Every bound address disconnected, then connected where a live session holds
// it on a chain it may use; unbound addresses of live sessions need verifying.
std::map<QString, WcLinkState> wcConnectionMap(const QList<WcBoundEntry>& bound, const QList<WcSessionView>& live,
                                               const WcSessionOverrides& overrides);
bool wcHasBound(const WcSessionView& session, const QList<WcBoundEntry>& bound, const WcSessionOverrides& overrides);
// The topic of the live session with the greatest expiry that holds exactly
// that address on that chain (the first on equal expiries).
std::optional<QString> wcTopicFor(const QString& address, qint64 chainId, const QList<WcSessionView>& live,
                                  const WcSessionOverrides& overrides);

// The app section's records; each change gives the new section and whether it changed.
Json wcAppRecordTopic(Json app, const QString& topic, const QString& walletId, bool oneClick);
Json wcAppForgetTopics(Json app, const QStringList& topics, bool* changed);
Json wcAppSetGone(Json app, const QString& topic, bool gone, bool* changed);
QStringList wcAppGone(const Json& app);
Json wcAppMarkOcaOff(Json app, const QString& walletId, bool* changed);
bool wcAppOcaOff(const Json& app, const QString& walletId);
QString wcAppWalletOf(const Json& app, const QString& topic);

// Read, change and write of a host's app section, one at a time: two updates
// that waited for the vault at once would otherwise each write back a copy
// without the other's change.
class WcAppSection {
public:
    explicit WcAppSection(WcHost* host) : m_host(host) {}
    // step gets a fresh copy and gives the new section, or none to write nothing.
    QCoro::Task<> update(std::function<std::optional<Json>(Json)> step);

private:
    QPointer<WcHost> m_host;
    SerialGate m_gate;
};

}  // namespace zk
