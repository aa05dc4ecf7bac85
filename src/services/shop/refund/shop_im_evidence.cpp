/*
 * Turns chat messages into a signed evidence bundle for a dispute. usable decides whether a
 * message qualifies, exportOf copies it into the exported form, and build writes the bundle's
 * canonical text, has it signed and attaches the signature. Signing, the readiness check and
 * message loading go through callbacks, which the constructor fills with the static defaults.
 * Failure is reported by value: an empty signature, none, false or an empty list.
 */
#include "services/shop/refund/shop_im_evidence.h"

#include "crypto/crypto_primitives.h"
#include "models/chat/im/conv_key.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_store.h"

namespace zk {

namespace shop_im_evidence_detail {

// Takes 1 to 20 ASCII digits without a leading zero, so each number has a single spelling.
bool idOk(const QString& id) {
    if (id.isEmpty() || id.size() > 20 || id.front() == u'0') return false;
    for (const QChar c : id)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Unicode code points: a surrogate pair counts once.
qsizetype codePoints(const QString& text) {
    qsizetype n = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

}  // namespace shop_im_evidence_detail

// Serial numbers have the form of message ids.
bool shopImSnOk(const QString& sn) { return shop_im_evidence_detail::idOk(sn); }

// The callbacks capture the bare pointers and not this object, so both must outlive any call; a
// null one gives the failure result of its default.
ShopImEvidence::ShopImEvidence(E2eAccountIdentity* identity, ImStore* store)
    : signer([identity](QString sn, QString text) { return defaultSign(identity, sn, text); }),
      identityReady([identity](QString sn) { return defaultReady(identity, sn); }),
      loader([store](QString convKey, QString anchor) { return defaultLoad(store, convKey, anchor); }) {}

qint64 ShopImEvidence::sentMsOf(const QString& msgid) {
    if (!shop_im_evidence_detail::idOk(msgid)) return -1;
    // Twenty digits pass 2^64, so the id is read in 128 bits.
    unsigned __int128 v = 0;
    for (const QChar c : msgid) v = v * 10 + static_cast<unsigned>(c.unicode() - u'0');
    // The low 21 bits are dropped and the rest are milliseconds after kEpochMs: id 2097152 (2^21)
    // gives kEpochMs + 1.
    return static_cast<qint64>(v >> 21) + kEpochMs;
}

bool ShopImEvidence::usable(const ChatMessage& message, const QString& mySn, const QString& peerSn) {
    if (message.kind != MsgKind::text) return false;
    const QString author = authorKeyOf(message, mySn);
    if (author.isEmpty() || (author != mySn && author != peerSn)) return false;
    if (message.state != MsgState::normal || message.pending || message.failed || message.undecryptable) return false;
    if (message.burnSecs() != 0) return false;
    const qsizetype n = shop_im_evidence_detail::codePoints(message.content);
    if (n < 1 || n > kMaxTextCodePoints) return false;
    return sentMsOf(message.id) > 0;
}

// This exact text is what gets signed, so a change of field order or separator changes the
// signature. For dispute 7, exporter 5, parties 5 and 9 and one message it starts
// "shopev1|7|5|5|9|1|", followed by five fields for the message. The message text goes in as a
// SHA-256 hex digest, so a bar inside it cannot shift a field.
QString ShopImEvidence::canonText(const QString& disputeId, const ShopImBundle& bundle) {
    const QChar bar = u'|';
    QString out;
    out.reserve(64 + bundle.msgs.size() * 130);
    out += QLatin1String("shopev1|") + disputeId + bar + bundle.exporterSn + bar + bundle.aSn + bar + bundle.bSn + bar +
           QString::number(bundle.msgs.size());
    for (const ShopImMsg& m : bundle.msgs) {
        out += bar + m.msgid + bar + m.fromSn + bar + QString::number(m.sentMs) + bar + QString::number(m.type) + bar +
               QString::fromLatin1(primitives::sha256(m.text.toUtf8()).toHex());
    }
    return out;
}

QCoro::Task<QString> ShopImEvidence::canon(QString disputeId, ShopImBundle bundle) {
    co_return canonText(disputeId, bundle);
}

QCoro::Task<std::optional<ShopImBundle>> ShopImEvidence::build(QString disputeId, QString aSn, QString bSn,
                                                               QString exporterSn, QList<ShopImMsg> msgs) {
    if (msgs.isEmpty() || msgs.size() > kMaxMsgs) co_return std::nullopt;
    ShopImBundle bundle{aSn, bSn, exporterSn, std::move(msgs), {}};
    const QString text = co_await canon(disputeId, bundle);
    const Signer sign = signer;  // a field replaced meanwhile does not change this call (nor does this object's end)
    // Kept out of a conditional expression: GCC frees its temporary there too early.
    QString sig;
    if (sign) sig = co_await sign(exporterSn, text);
    if (sig.isEmpty()) co_return std::nullopt;
    co_return bundle.withSig(sig);
}

ShopImMsg ShopImEvidence::exportOf(const ChatMessage& message, const QString& mySn) {
    // The time is derived from the message id, the same value usable has tested.
    return ShopImMsg{message.id, authorKeyOf(message, mySn), message.content, sentMsOf(message.id), 1};
}

QString ShopImEvidence::convOf(const QString& peerSn) { return convKeyOf(ConvType::direct, peerSn); }

QCoro::Task<QString> ShopImEvidence::defaultSign(E2eAccountIdentity* identity, QString sn, QString text) {
    if (!identity) co_return QString();
    // ensure must succeed before signing; otherwise the empty result makes build return none.
    const bool ready = co_await identity->ensure(sn);
    if (!ready) co_return QString();
    co_return identity->signEvidence(sn, text);
}

QCoro::Task<bool> ShopImEvidence::defaultReady(E2eAccountIdentity* identity, QString sn) {
    if (!identity) co_return false;
    co_return co_await identity->ensure(sn);
}

QCoro::Task<QList<ChatMessage>> ShopImEvidence::defaultLoad(ImStore* store, QString convKey, QString anchor) {
    if (!store) co_return QList<ChatMessage>{};
    // An empty anchor means there is no message to page back from.
    if (anchor.isEmpty()) co_return co_await store->loadMessages(convKey, kPageSize);
    co_return co_await store->loadBefore(convKey, anchor, kPageSize);
}

}  // namespace zk
