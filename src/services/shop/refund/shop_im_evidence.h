// Which chat messages a dispute party may hand in, their send times, the
// canonical text the bundle's signature covers and the signed bundle itself.
// The identity key, the chat store and the signer are reached through the
// function fields below, whose defaults use the account's identity and the
// chat store start-up hands in; tests replace the fields.
#pragma once

#include "models/chat/im/chat_message.h"
#include "models/shop/refund/shop_im_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class E2eAccountIdentity;
class ImStore;

// A user serial number: 1 to 20 digits without a leading zero.
bool shopImSnOk(const QString& sn);

class ShopImEvidence {
public:
    static constexpr qint64 kEpochMs = 1735689600000;  // 2025-01-01T00:00:00Z
    static constexpr int kPageSize = 100;
    static constexpr int kMaxMsgs = 50;
    static constexpr int kMaxTextCodePoints = 2000;

    using Signer = std::function<QCoro::Task<QString>(QString sn, QString text)>;
    using IdentityReady = std::function<QCoro::Task<bool>(QString sn)>;
    // (conversation key, anchor message id): up to 100 messages, oldest first;
    // the newest with an empty anchor, else those stored before it.
    using Loader = std::function<QCoro::Task<QList<ChatMessage>>(QString convKey, QString anchor)>;

    // A message id of 1 to 20 digits read as an unsigned number (past 64 bits),
    // shifted right by 21 bits, plus kEpochMs; -1 for any other id.
    static qint64 sentMsOf(const QString& msgid);
    // A text message of mySn or peerSn in the normal state, not pending, failed,
    // undecryptable or burning, with 1 to 2000 code points and a send time.
    static bool usable(const ChatMessage& message, const QString& mySn, const QString& peerSn);
    // "shopev1|dispute|exporter|a|b|count" then "|msgid|from|sent|type|sha256(text)" per message.
    static QString canonText(const QString& disputeId, const ShopImBundle& bundle);
    static QCoro::Task<QString> canon(QString disputeId, ShopImBundle bundle);
    // The exported form of a usable message: the author's serial number, never the store's "me".
    static ShopImMsg exportOf(const ChatMessage& message, const QString& mySn);
    // The direct conversation with peerSn.
    static QString convOf(const QString& peerSn);

    // Without the identity and the store the defaults answer "", false and nothing.
    ShopImEvidence() : ShopImEvidence(nullptr, nullptr) {}
    ShopImEvidence(E2eAccountIdentity* identity, ImStore* store);

    // The bundle signed through signer; none for 0 or more than 50 messages
    // (the signer is not asked) or an empty signature.
    QCoro::Task<std::optional<ShopImBundle>> build(QString disputeId, QString aSn, QString bSn, QString exporterSn,
                                                   QList<ShopImMsg> msgs);

    // The identity key's signature of the text ("" without the key), whether
    // the key is on this device (loading it), and the chat store's pages.
    Signer signer;
    IdentityReady identityReady;
    Loader loader;

    static QCoro::Task<QString> defaultSign(E2eAccountIdentity* identity, QString sn, QString text);
    static QCoro::Task<bool> defaultReady(E2eAccountIdentity* identity, QString sn);
    static QCoro::Task<QList<ChatMessage>> defaultLoad(ImStore* store, QString convKey, QString anchor);
};

}  // namespace zk
