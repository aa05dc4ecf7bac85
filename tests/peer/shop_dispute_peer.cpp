/*
 * Answers dispute and refund-address calls in tests from disputes and legs held in memory. Calls
 * registered on the test API enter through answer(), which logs the body, lets play() bring the
 * scripted events up to the present clock, and then routes by path. The refund peer's hooks go
 * straight to openDispute() and addr(), so they pass neither the log nor play(). A dispute moves
 * from kOpen to kClosed only through play(), and both sides' evidence lands in the same list,
 * counted per side. Address proofs need attach() to have supplied a wallet peer, and chat bundles
 * need a keys peer; otherwise they are refused.
 */
#include "peer/shop_dispute_peer.h"

#include "crypto/crypto_primitives.h"
#include "peer/im_keys_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_refund_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "platform/keys/key_bytes.h"

#include <QDateTime>

namespace zk::peer {

namespace shop_dispute_peer_detail {

// A value that is not a string comes back as its JSON text, so 42 reads as "42". Missing, null and
// non-object input all read as empty, which lets callers test a field with isEmpty() alone.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || body[key].is_null()) return {};
    const Json& v = body[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Accepts an integer or a string of digits: 17 and "17" both give 17. Missing or unparsable values
// give 0, so a caller cannot tell them from a real 0; addr() relies on this when it picks the kind
// of proof.
qint64 number(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return 0;
    const Json& v = body[key];
    if (v.is_number_integer()) return v.get<qint64>();
    return text(body, key).toLongLong();
}

// Keeps the order and silently drops entries that are not strings or are empty, so a list of such
// entries counts as no list at all.
QStringList texts(const Json& body, const char* key) {
    QStringList out;
    if (body.is_object() && body.contains(key) && body[key].is_array())
        for (const Json& v : body[key])
            if (v.is_string() && !v.get<std::string>().empty()) out << QString::fromStdString(v.get<std::string>());
    return out;
}

// The arguments travel under "value" and then "args", and "value" is left out when there are none.
SealedReply failure(const QString& key, const Json& args = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, key);
    if (!args.is_null()) r.map["value"] = Json{{"args", args}};
    return r;
}

SealedReply evidenceBad(const QString& why) { return failure(QStringLiteral("shop.evidence_bad"), Json{{"why", toStd(why)}}); }

SealedReply addrBad(const QString& why, const Json& more = Json::object()) {
    Json args = more;
    // Set after the copy of the extra arguments, so the reason wins over a "why" among them.
    args["why"] = toStd(why);
    return failure(QStringLiteral("shop.refund_addr_bad"), args);
}

bool idOk(const QString& id) {
    // The first character may not be zero, so each number has one spelling and "0" itself is
    // refused. Twenty digits is the length of the largest unsigned 64-bit number.
    if (id.isEmpty() || id.size() > 20 || id.front() == u'0') return false;
    for (const QChar c : id)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The judges' own reading of a message id's time: the id past 64 bits, shifted right by 21 bits.
qint64 sentOf(const QString& id) {
    // -1 cannot be mistaken for a time, since an accepted id gives at least 1735689600000.
    if (!idOk(id)) return -1;
    // Twenty digits reach just under 10^20, past the 64-bit limit of about 1.8 * 10^19, so a
    // 64-bit sum could wrap. After the shift the value fits qint64 again.
    unsigned __int128 v = 0;
    for (const QChar c : id) v = v * 10 + unsigned(c.unicode() - u'0');
    // For example "4194304" is 2 * 2^21, so the shift leaves 2 and the result is 1735689600002.
    return qint64(v >> 21) + 1735689600000;
}

// Counts a surrogate pair once by skipping its second half: an emoji outside the basic plane has
// size() 2 but counts as 1 here.
qsizetype codePoints(const QString& s) {
    qsizetype n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

QByteArray personalDigest(const QString& message) {
    const QByteArray m = message.toUtf8();
    // The length is that of the UTF-8 bytes, not of the characters, as wallets sign it. The 0x19
    // byte stands apart because "\x19E" in one literal would take the E as a further hex digit.
    return primitives::keccak256(QByteArray(1, char(0x19)) + "Ethereum Signed Message:\n" + QByteArray::number(m.size()) + m);
}

}  // namespace shop_dispute_peer_detail

namespace sdp = shop_dispute_peer_detail;

Json ShopDisputePeer::Evidence::toJson() const {
    Json f = Json::array();
    for (const QString& k : files) f.push_back(toStd(k));
    return Json{{"evid", toStd(evid)}, {"text", toStd(text)}, {"party", party},     {"round", round},
                {"kind", kind},        {"create_ms", createMs}, {"files", std::move(f)}};
}

Json ShopDisputePeer::Leg::toJson() const {
    Json h = Json::array();
    for (const auto& [address, at] : history) h.push_back(Json{{"address", toStd(address)}, {"at_ms", at}});
    return Json{{"execid", toStd(execid)}, {"to_addr", toStd(toAddr)}, {"addr_history", std::move(h)}};
}

void ShopDisputePeer::install(TestPeer& api) {
    for (const char* path : {"/shop/dispute/open", "/shop/dispute/detail", "/shop/dispute/evidence",
                             "/shop/m/dispute/detail", "/shop/m/dispute/evidence"}) {
        const QString p = QString::fromLatin1(path);
        // The path is captured by value because the loop variable is gone when the call arrives.
        // The handler also holds this peer, which must outlive the calls made through the API.
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
    if (m_shop) hookRefunds(m_shop->refunds);
}

void ShopDisputePeer::hookRefunds(ShopRefundPeer& refunds) {
    refunds.openDispute = [this](ShopRefundPeer::Refund& r, const QString& note, const QString&) {
        const QString id = openDispute(r.merchantid, r.orderid, r.refundid, r.sn, note);
        // openDispute() knows only the order's total, so the refund's own amount is added
        // afterwards, through a fresh lookup by id.
        if (Dispute* d = dispute(id)) d->refundAmount = r.amount;
        return id;
    };
    refunds.addrStep = [this, &refunds](const SealedCall& call, ShopRefundPeer::Refund& r, ShopRefundPeer::Leg& l) {
        // The refund peer's leg as this step reads it: its present address and the earlier ones.
        Leg mine{r.merchantid, r.refundid, l.execid, r.sn, QStringLiteral("evm"), l.networkid, false, false, l.toAddr, {}};
        // The last entry is the present address, already in toAddr, so it is left out: six entries
        // give five earlier addresses, enough for addr() to refuse a change. Writing i + 1 <
        // size() also keeps an empty list from wrapping below zero.
        if (l.addrHistory.is_array())
            for (std::size_t i = 0; i + 1 < l.addrHistory.size(); ++i)
                mine.history.append({sdp::text(l.addrHistory[i], "address"), sdp::number(l.addrHistory[i], "at_ms")});
        // Replaces a leg kept under the same execid, so the refund peer's data is what counts at
        // each call.
        addLeg(mine);
        const SealedReply reply = addr(call);
        // The address goes back to the refund peer only after a successful proof; a refusal leaves
        // its leg as it was.
        if (reply.map.value("state", 0) == 1) refunds.setAddress(r, l, leg(l.execid)->toAddr);
        return reply;
    };
}

void ShopDisputePeer::installAddr(TestPeer& api) {
    // Goes through answer(), so these calls are logged and move the script on, unlike those that
    // come by the refund peer's hook.
    api.onSealedCall(QStringLiteral("/api/v1/shop/refund/addr"),
                     [this](const SealedCall& call) { return answer(QStringLiteral("/shop/refund/addr"), call); });
}

// A clock set on this peer wins, then the order peer's, so that disputes and orders share one
// time; the system clock serves only when there is no shop.
qint64 ShopDisputePeer::now() const {
    if (nowMs) return nowMs();
    return m_shop ? m_shop->orders.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

QString ShopDisputePeer::storeSnOf(const QString& merchantid, const QString& buyerSn) const {
    if (contactOf) return contactOf(merchantid);
    return m_shop ? m_shop->orders.contactFor(merchantid, buyerSn) : QString();
}

// The pointer goes into the list itself. Opening another dispute may move the elements, so look it
// up again after that.
ShopDisputePeer::Dispute* ShopDisputePeer::dispute(const QString& disputeid) {
    for (Dispute& d : m_disputes)
        if (d.disputeid == disputeid) return &d;
    return nullptr;
}

// The pointer goes into the hash and must not be kept across addLeg(), which may rehash.
ShopDisputePeer::Leg* ShopDisputePeer::leg(const QString& execid) {
    const auto it = m_legs.find(execid);
    return it == m_legs.end() ? nullptr : &it.value();
}

// Makes no check for another dispute on the order; open() does that for the buyer's call, while
// the refund hook comes here directly.
QString ShopDisputePeer::openDispute(const QString& merchantid, const QString& orderid, const QString& refundid,
                                     const QString& buyerSn, const QString& note, const QStringList& proofs, int kind) {
    Dispute d;
    // Ids count up from 880001, then 880002, and so on.
    d.disputeid = QString::number(880001 + m_nextId++);
    d.merchantid = merchantid;
    d.orderid = orderid;
    d.refundid = refundid;
    d.buyerSn = buyerSn;
    // Fixed at opening: a later change of contactOf does not alter who may act for the store on
    // this dispute.
    d.storeSn = storeSnOf(merchantid, buyerSn);
    d.kind = kind;
    // Copied too, so changing the peer's limit affects only disputes opened afterwards.
    d.roundsMax = roundsMax;
    d.openMs = now();
    d.deadlineMs = d.openMs + verdictAfterMs;
    // Without a shop or a known order the name, currency and cap stay empty, and the default
    // verdict then computes from a cap of 0.
    if (m_shop)
        if (const ShopOrderPeer::Order* o = m_shop->orders.order(orderid)) {
            d.storeName = o->storeName;
            d.currency = sdp::text(o->total, "currency");
            d.refundCap = sdp::text(o->total, "amount");
        }
    // The opening note or proofs become evidence of round 0. It leaves roundsB alone, so the buyer
    // still has all rounds to use. Its id ends in "_0", as in "e880001_0", which cannot clash with
    // later ids because those carry "b" or "s".
    if (!note.trimmed().isEmpty() || !proofs.isEmpty()) {
        d.evidence << Evidence{QStringLiteral("e") + d.disputeid + QStringLiteral("_0"), 1, 0, 1, note.trimmed(), proofs,
                               d.openMs};
    }
    m_disputes << d;
    return d.disputeid;
}

// Can be run again at any time: the answered flag and the closed state keep each event from
// happening twice. Times are those of the run, not of the due moment, so an answer due at 5000 but
// played at 7000 is dated 7000.
void ShopDisputePeer::play() {
    const qint64 t = now();
    for (Dispute& d : m_disputes) {
        if (d.state == kClosed) continue;
        const bool scripted = !scriptedStore || scriptedStore(d.merchantid);
        if (!scripted) continue;
        if (!d.answered && t >= d.openMs + answerAfterMs) {
            d.answered = true;
            // The scripted answer uses up one of the store's rounds: with a limit of 3, the
            // store's own calls have 2 left. The count also feeds the id, so "_s1" is not given
            // out again by evidence().
            ++d.roundsS;
            d.evidence << Evidence{QStringLiteral("e") + d.disputeid + QStringLiteral("_s") + QString::number(d.roundsS),
                                   2, d.roundsS, 1,
                                   QStringLiteral("The parcel left our store complete and sealed; the courier's receipt "
                                                  "shows its weight."),
                                   {}, t};
        }
        // A separate test, not an else: when the clock jumps past both delays, one run adds the
        // answer and then the verdict. It reads the present verdictAfterMs, not the deadline
        // stored at opening.
        if (t >= d.openMs + verdictAfterMs) {
            // An empty or unreadable cap becomes 0. Halving drops the remainder, so "1001" gives a
            // refund of "500".
            const qint64 cap = d.refundCap.toLongLong();
            d.verdict = scriptedVerdict ? *scriptedVerdict
                                        : Json{{"result", "partial"},
                                               {"refund_amount", std::to_string(cap / 2)},
                                               {"liable", "both"},
                                               {"note", "Both sides share the loss of the damaged item."},
                                               {"penalty_code", 0}};
            // Written to the dispute's copy, so the scripted verdict stays unchanged for the next
            // dispute.
            d.verdict["at"] = t;
            d.state = kClosed;
        }
    }
}

SealedReply ShopDisputePeer::answer(const QString& path, const SealedCall& call) {
    // Logged before any check, so refused calls show up in bodies() as well.
    m_bodies[path].append(call.body);
    // Must come before the routing: evidence that arrives after the verdict is due then meets a
    // closed dispute.
    play();
    if (m_shop && m_shop->featureOff) return sdp::failure(QStringLiteral("feature.off"));
    if (path == QLatin1String("/shop/refund/addr")) return addr(call);
    if (path == QLatin1String("/shop/dispute/open")) return open(call);
    // The path alone decides the side; detail() and evidence() then compare the caller with that
    // side's number.
    const bool merchant = path.startsWith(QLatin1String("/shop/m/"));
    if (path.endsWith(QLatin1String("/detail"))) return detail(call, merchant);
    return evidence(path, call, merchant);
}

SealedReply ShopDisputePeer::open(const SealedCall& call) {
    const QString merchantid = sdp::text(call.body, "merchantid");
    const QString orderid = sdp::text(call.body, "orderid");
    const ShopOrderPeer::Order* o = m_shop ? m_shop->orders.order(orderid) : nullptr;
    // A foreign order, a wrong store and an unknown order get the same answer, and without a shop
    // no order is found.
    if (!o || o->sn != call.session.sn || o->merchantid != merchantid) return sdp::failure(QStringLiteral("shop.not_found"));
    // An order has one running dispute at most through this call; once that is closed, a new one
    // may be opened.
    for (const Dispute& d : m_disputes)
        if (d.orderid == orderid && d.state != kClosed) return sdp::failure(QStringLiteral("shop.order_state"));
    const QString id = openDispute(merchantid, orderid, sdp::text(call.body, "refundid"), call.session.sn,
                                   sdp::text(call.body, "note"), sdp::texts(call.body, "proofs"));
    return SealedReply::success(Json{{"disputeid", toStd(id)}});
}

Json ShopDisputePeer::detailOf(const Dispute& d, bool merchant) const {
    Json ev = Json::array();
    for (const Evidence& e : d.evidence) ev.push_back(e.toJson());
    const int used = merchant ? d.roundsS : d.roundsB;
    Json actions = Json::array();
    // The same rule evidence() enforces, so the action is offered exactly while a further round
    // would be taken. A limit below 1 means no limit.
    if (d.state == kOpen && (d.roundsMax < 1 || used < d.roundsMax)) actions.push_back("evidence");
    return Json{{"disputeid", toStd(d.disputeid)},
                {"merchantid", toStd(d.merchantid)},
                {"orderid", toStd(d.orderid)},
                {"refundid", toStd(d.refundid)},
                {"currency", toStd(d.currency)},
                {"refund_cap", toStd(d.refundCap)},
                {"buyer_sn", toStd(d.buyerSn)},
                {"store_name", toStd(d.storeName)},
                {"kind", d.kind},
                {"state", d.state},
                {"deadline_ms", d.deadlineMs},
                {"rounds_max", d.roundsMax},
                {"rounds", Json{{"b", d.roundsB}, {"s", d.roundsS}}},
                {"evidence", std::move(ev)},
                {"actions", std::move(actions)},
                {"verdict", d.verdict},
                {"refund", nullptr},
                {"create_ms", d.openMs}};
}

SealedReply ShopDisputePeer::detail(const SealedCall& call, bool merchant) {
    const Dispute* d = dispute(sdp::text(call.body, "disputeid"));
    const QString sn = call.session.sn;
    // A caller who is no party gets the same reply as for an unknown id, so the answer does not
    // tell that the dispute exists.
    if (!d || d->merchantid != sdp::text(call.body, "merchantid") || (merchant ? d->storeSn != sn : d->buyerSn != sn))
        return sdp::failure(QStringLiteral("shop.not_found"));
    return SealedReply::success(detailOf(*d, merchant));
}

// The order of the checks is part of the answer: sizes of all messages first, then ids and times,
// parties, identity and signature. A bundle with several faults names the first one in that order.
QString ShopDisputePeer::bundleFault(const Dispute& d, const Json& im, const QString& caller, bool merchant) const {
    if (!im.is_object()) return QStringLiteral("size");
    // The conditional yields a temporary copy, which the reference keeps alive until the end of
    // the method.
    const Json& msgs = im.contains("msgs") ? im["msgs"] : Json();
    if (!msgs.is_array() || msgs.empty() || msgs.size() > 50) return QStringLiteral("size");
    for (const Json& m : msgs) {
        // A message that is no object or has no text counts 0 here and so fails as "size", before
        // the "msg" check sees it.
        const qsizetype n = sdp::codePoints(sdp::text(m, "text"));
        if (n < 1 || n > 2000) return QStringLiteral("size");
    }
    for (const Json& m : msgs) {
        const QString id = sdp::text(m, "msgid");
        // The stated time must equal the one derived from the id: msgid "4194304" passes only with
        // sent_ms 1735689600002.
        if (!m.is_object() || sdp::sentOf(id) < 0 || sdp::number(m, "type") != 1 || sdp::number(m, "sent_ms") != sdp::sentOf(id))
            return QStringLiteral("msg");
    }
    const QString a = sdp::text(im, "a_sn"), b = sdp::text(im, "b_sn"), exporter = sdp::text(im, "exporter_sn");
    // The exporter is the caller, on its own side of the chat between the buyer and the store's contact.
    if (exporter != caller || a != d.buyerSn || (merchant ? b != caller : (a != caller || b != d.storeSn)))
        return QStringLiteral("party");
    for (const Json& m : msgs) {
        const QString from = sdp::text(m, "from_sn");
        if (from != a && from != b) return QStringLiteral("party");
    }
    const QString identity = m_keys ? m_keys->identityOf(exporter) : QString();
    if (identity.isEmpty()) return QStringLiteral("no_identity");
    // Must match the signed text byte for byte. With one message it reads
    // shopev1|dispute|exporter|a|b|1, then |msgid|from|time|1|hash. The dispute id ties the
    // signature to this dispute, and hashing the text keeps a "|" inside a message from shifting
    // the fields.
    QString canon = QStringLiteral("shopev1|") + d.disputeid + u'|' + exporter + u'|' + a + u'|' + b + u'|' +
                    QString::number(msgs.size());
    for (const Json& m : msgs)
        canon += u'|' + sdp::text(m, "msgid") + u'|' + sdp::text(m, "from_sn") + u'|' +
                 QString::number(sdp::number(m, "sent_ms")) + QStringLiteral("|1|") +
                 QString::fromLatin1(primitives::sha256(sdp::text(m, "text").toUtf8()).toHex());
    // Whatever is thrown while decoding or verifying falls through to "sig", so a malformed key or
    // signature is answered as a refusal instead of ending the test.
    try {
        if (primitives::ed25519Verify(keybytes::fromBase64(identity), canon.toUtf8(), keybytes::fromBase64(sdp::text(im, "sig"))))
            return {};
    } catch (...) {
    }
    return QStringLiteral("sig");
}

SealedReply ShopDisputePeer::evidence(const QString& path, const SealedCall& call, bool merchant) {
    Dispute* d = dispute(sdp::text(call.body, "disputeid"));
    const QString sn = call.session.sn;
    if (!d || d->merchantid != sdp::text(call.body, "merchantid") || (merchant ? d->storeSn != sn : d->buyerSn != sn))
        return sdp::failure(QStringLiteral("shop.not_found"));
    if (d->state != kOpen) return sdp::failure(QStringLiteral("shop.order_state"));
    // A reference, so the increment below changes the dispute's own counter.
    int& used = merchant ? d->roundsS : d->roundsB;
    if (d->roundsMax > 0 && used >= d->roundsMax) return sdp::failure(QStringLiteral("shop.dispute_limit"));
    const QString statement = sdp::text(call.body, "text").trimmed();
    const QStringList files = sdp::texts(call.body, "files");
    // Presence alone counts: an "im" of null passes the emptiness check and is then refused as
    // "size".
    const bool hasIm = call.body.is_object() && call.body.contains("im");
    if (statement.isEmpty() && files.isEmpty() && !hasIm) return sdp::failure(QStringLiteral("shop.bad_param"));
    Evidence e;
    e.party = merchant ? 2 : 1;
    e.round = used + 1;
    e.files = files;
    e.createMs = now();
    e.text = statement;
    if (hasIm) {
        const Json& im = call.body["im"];
        const QString fault = bundleFault(*d, im, sn, merchant);
        if (!fault.isEmpty()) return sdp::evidenceBad(fault);
        e.kind = 2;
        // The statement and the messages share the text field for kind 2, and the signature is not
        // kept.
        e.text = QString::fromStdString(Json{{"text", toStd(statement)}, {"msgs", im["msgs"]}}.dump());
    }
    // Raised only after the bundle has passed, so a refused one costs no round. The buyer's second
    // evidence on 880001 gets round 2 and the id "e880001_b2".
    ++used;
    e.evid = QStringLiteral("e") + d->disputeid + u'_' + (merchant ? u's' : u'b') + QString::number(used);
    d->evidence << e;
    Q_UNUSED(path);
    return SealedReply::success(Json{{"evid", toStd(e.evid)}});
}

SealedReply ShopDisputePeer::addr(const SealedCall& call) {
    Leg* l = leg(sdp::text(call.body, "execid"));
    const QString sn = call.session.sn;
    if (!l || l->buyerSn != sn || l->merchantid != sdp::text(call.body, "merchantid") ||
        l->refundid != sdp::text(call.body, "refundid"))
        return sdp::failure(QStringLiteral("shop.not_found"));
    if (l->locked) return sdp::failure(QStringLiteral("shop.refund_not_allowed"));
    const QString address = sdp::text(call.body, "address").trimmed();
    const QString sig = sdp::text(call.body, "sig").trimmed();
    if (address.isEmpty() || sig.isEmpty()) return sdp::addrBad(QStringLiteral("missing"));
    // Neither a first address nor the present one in other letter case is a change, so those add
    // no history and still go through when the history is full.
    const bool change = !l->toAddr.isEmpty() && l->toAddr.compare(address, Qt::CaseInsensitive) != 0;
    if (change && l->history.size() >= kAddrHistoryKept) return sdp::addrBad(QStringLiteral("limit"));
    const QString net = l->testnet ? QStringLiteral("testnet") : QStringLiteral("mainnet");
    const qint64 issued = sdp::number(call.body, "issued_ms");
    // A positive issue time selects the external wallet; a missing, zero or unreadable one falls
    // to the own wallet's proof.
    if (issued > 0) {
        // An external wallet: bound to the buyer, plain (no contract), within the text's ten minutes.
        if (l->family != QLatin1String("evm")) return sdp::addrBad(QStringLiteral("network"));
        std::optional<Json> bound;
        if (m_wallet)
            for (const Json& e : m_wallet->externalOf(sn))
                if (sdp::text(e, "address").compare(address, Qt::CaseInsensitive) == 0) bound = e;
        if (!bound) return sdp::addrBad(QStringLiteral("not_mine"));
        if (sdp::number(*bound, "kind") != 1) return sdp::addrBad(QStringLiteral("ext_contract"));
        const qint64 t = now();
        // Ten minutes are allowed both ways, which tolerates a wallet clock that runs ahead.
        // Issued at 1000000, the text holds from 400000 to 1600000, both ends included.
        if (t > issued + 600000 || issued > t + 600000) return sdp::addrBad(QStringLiteral("expired"), Json{{"now_ms", t}});
        // Built with the address as sent, trimmed only, so its letter case must be the one that
        // was signed, even though the lookup above ignores case.
        const QString message = QStringLiteral("Zem Ko refund address\nchain: evm\nnetwork: ") + l->networkid +
                                QStringLiteral("\naddress: ") + address + QStringLiteral("\nrefund: shoprf:") +
                                l->merchantid + u':' + l->execid + QStringLiteral("\nissued: ") + QString::number(issued) +
                                QStringLiteral("\nexpires: ") + QString::number(issued + 600000);
        if (evm::recoverAddress(sdp::personalDigest(message), sig) != address.toLower())
            return sdp::addrBad(QStringLiteral("sign"));
    } else {
        // The own wallet: the buyer's registered address of the family, proven over the ownership text.
        const QString registered = m_wallet ? m_wallet->addressOf(sn, l->family, net) : QString();
        if (registered.isEmpty() || registered.compare(address, Qt::CaseInsensitive) != 0)
            return sdp::addrBad(QStringLiteral("not_mine"));
        // The merchant and execid in the nonce tie the proof to one leg; a signature made for
        // another leg does not fit.
        const QString message = QStringLiteral("Zem Ko wallet ownership\nchain: ") + l->family +
                                QStringLiteral("\naddress: ") + address + QStringLiteral("\nnonce: shoprf:") +
                                l->merchantid + u':' + l->execid;
        if (!WalletPeer::proves(l->family, address, sig, message, l->testnet)) return sdp::addrBad(QStringLiteral("sign"));
    }
    // The old address must be saved before the next line overwrites it, and it goes in front to
    // keep the newest first.
    if (change) l->history.prepend({l->toAddr, now()});
    l->toAddr = address;
    return SealedReply::success(l->toJson());
}

}  // namespace zk::peer
