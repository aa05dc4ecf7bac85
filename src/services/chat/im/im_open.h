// The receiving side of end-to-end encryption and the key bookkeeping both
// sides share: opens received messages, fetches and caches the device keys of
// accounts (sending seals for every listed device), marks messages from
// devices the peer's account identity has not signed, pins each peer's key
// fingerprint and raises a warning when it changes, and asks a sender to
// refresh its keys when a message does not open (at most once a minute per
// sender and chat).
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/rx.h"
#include "core/util/ttl_map.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/im_e2e.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ImSendHttp;
class ImSocket;
class ImStore;

struct ImOpenDeps {
    ImSocket* socket = nullptr;
    ImStore* store = nullptr;
    ImSendHttp* http = nullptr;
    // None while the E2E layer is not filled: nothing opens, no key is ready.
    ImE2EPorts e2e;
    TimeSource time;
    std::function<QString()> mySn;
    // The shown text of a message that could not be opened.
    std::function<QString()> undecryptableText = [] { return trOf(QStringLiteral("msg_e2e_failed")); };
    std::function<void(const QString&)> log;
};

class ImOpen : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kKeyTtlMs = 600'000;
    static constexpr qint64 kRefreshAskTtlMs = 60'000;

    explicit ImOpen(ImOpenDeps deps, QObject* parent = nullptr);
    ~ImOpen() override;

    // The message opened, unchanged (nothing sealed) or marked undecryptable.
    QCoro::Task<ChatMessage> decrypt(ChatMessage message, bool live = false);

    // Device id to device public key of an account; empty when none are known.
    QCoro::Task<QMap<QString, QString>> peerKeys(QString sn);
    // One shared fetch per account.
    QCoro::Task<> ensurePeerKeys(QString sn);
    QCoro::Task<bool> senderVerified(QString sn, QString senderKey);
    bool isVerifiedSender(const QString& sn, const QString& senderKey);
    QCoro::Task<> checkKeyChange(QString sn, QMap<QString, QString> keys);
    void askSenderToRefresh(const QString& sn, const QString& groupId = {});
    // A peer's "keys_stale": drop the group's send key or the peer's device list.
    void handleKeysStale(const Json& event);
    // The user saw the change (the safety code): the keys seen are pinned.
    void acknowledgeKeyChange(const QString& sn);
    void forgetPeerKeys(const QString& sn);
    QCoro::Task<QString> peerIdentityPub(QString sn);
    QCoro::Task<QString> safetyCode(QString sn);
    QCoro::Task<int> myUnverifiedDevices();

    // Peers whose device keys changed since they were pinned.
    const Rx<QSet<QString>>& keyChangedPeers() const { return m_keyChanged; }
    // The engine stopped: the key cache, the refresh marks and the account's
    // marks of changed keys go.
    void stop();

Q_SIGNALS:
    // An account whose keys were fetched again.
    void keysRefreshed(const QString& sn);

private:
    TtlMap<QString, QMap<QString, QString>>::Now steadyNow() const;
    void log(const QString& line) const;
    void note(const QString& kind, const QString& reason) const;
    ChatMessage undecryptable(const ChatMessage& message) const;

    ImOpenDeps m_deps;
    TtlMap<QString, QMap<QString, QString>> m_peerKeyCache;
    TtlMap<QString, QSet<QString>> m_verifiedKeys;
    TtlMap<QString, QString> m_identityPubs;
    TtlMap<QString, bool> m_refreshAsked;
    TtlMap<QString, bool> m_staleFetched;  // a "keys_stale" fetched at once, per peer
    QHash<QString, QString> m_seenFingerprint;  // changed keys waiting for the user's look
    KeyedSingleFlight<QString, bool> m_keyFetches;  // one running fetch per account
    Rx<QSet<QString>> m_keyChanged;
    quint64 m_run = 0;  // one per account run: a key check of an ended run marks nothing
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
