// Which chat messages a dispute party may hand in, their send times, the
// canonical text the bundle's signature covers and the signed bundle itself.
// The identity key, the chat store and the signer are reached through the
// function fields below; start-up points the defaults at the account's
// identity and the chat store (install), tests replace the fields.
#pragma once

#include "models/im/chat_message.h"
#include "models/shop_refund/shop_im_bundle.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class E2eAccountIdentity;
class ImStore;

class ShopImEvidence {
public:
    static constexpr qint64 kEpochMs = 1735689600000;  // 2025-01-01T00:00:00Z
    static constexpr int kPageSize = 100;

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
    // The bundle signed through signer; none for 0 or more than 50 messages
    // (the signer is not asked) or an empty signature.
    static QCoro::Task<std::optional<ShopImBundle>> build(QString disputeId, QString aSn, QString bSn,
                                                          QString exporterSn, QList<ShopImMsg> msgs);
    // The exported form of a usable message: the author's serial number, never the store's "me".
    static ShopImMsg exportOf(const ChatMessage& message, const QString& mySn);
    // The direct conversation with peerSn.
    static QString convOf(const QString& peerSn);

    static Signer signer;
    static IdentityReady identityReady;
    static Loader loader;

    // What the defaults use; unset they answer "", false and nothing.
    static void install(E2eAccountIdentity* identity, ImStore* store);

private:
    static QCoro::Task<QString> defaultSign(QString sn, QString text);
    static QCoro::Task<bool> defaultReady(QString sn);
    static QCoro::Task<QList<ChatMessage>> defaultLoad(QString convKey, QString anchor);
};

}  // namespace zk
