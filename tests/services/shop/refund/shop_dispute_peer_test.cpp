// The test peer's disputes and payout address step, driven with bundles and
// proofs this app makes: chat evidence signed by the stored identity key is
// accepted, and every way a bundle can be wrong is refused with its reason;
// rounds run out; the scripted merchant answers before the scripted verdict on
// the peer's clock; addresses proven by the own wallet and by an external one,
// an expired external text refused with the peer's time, five earlier
// addresses kept.
#include "core/keep_captures.h"
#include "core/translator.h"
#include "crypto/crypto_primitives.h"
#include "peer/im_keys_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_refund_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "platform/wallet_core/wallet_evm.h"
#include "services/chat/im/im_e2e_keys.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_api.h"
#include "services/shop/refund/shop_refund_evidence_forms.h"
#include "services/shop/refund/shop_refund_payout_proof.h"
#include "services/wallet/state/wallet_registration.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_dispute_peer_test_detail {

// The disputing account. kMerchant below is a shop id and not an account: the store side of a chat
// is an sn, by default the owner's, which SetUp copies into store.
const QString kBuyer = QStringLiteral("61000002");
const QString kMerchant = QStringLiteral("9001");

// Holds both ends of a dispute: the peers with their clock, and the buyer's device with its secure
// store, identity and evidence builder. The ends share no key material by themselves; giveIdentity
// puts matching halves in both.
class ShopDisputePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is a callback reading the member, so a test moves the peer's time simply by
        // adding to now.
        shop.disputes.nowMs = [this] { return now; };
        shop.disputes.attach(&wallet, &keys);
        store = shop.merchant.ownerSn;
    }

    // Asks the dispute peer directly, without transport or sealing. The sn stands in the session
    // and not in the body, so it alone says who is asking.
    peer::SealedReply call(const QString& path, Json body, const QString& sn) {
        peer::SealedCall c;
        c.body = std::move(body);
        c.session.sn = sn;
        return shop.disputes.answer(path, c);
    }
    static QString keyOf(const peer::SealedReply& r) { return QString::fromStdString(r.map.value("key", std::string())); }
    // Reads value.args.why and gives an empty string where a level is absent, so a reply without a
    // reason fails the comparison instead of throwing.
    static QString whyOf(const peer::SealedReply& r) {
        const Json args = r.map.value("value", Json::object()).value("args", Json::object());
        return QString::fromStdString(args.value("why", std::string()));
    }
    // The buyer's device holds an identity key the server knows.
    void giveIdentity(const QString& sn) {
        // The seed depends on the length of the sn alone: eight digits give the bytes 8 to 39, and
        // two accounts of equal length get the same key. The private seed goes to the device's
        // store and the public key to the server side; signatures are accepted because the two
        // belong together.
        QByteArray seed(32, '\0');
        for (int i = 0; i < 32; ++i) seed[i] = char(i + sn.size());
        await(secure->write(E2eAccountIdentity::storeKey(sn), keybytes::toBase64(seed)));
        keys.setIdentity(sn, keybytes::toBase64(primitives::ed25519PublicFromSeed(seed)));
    }
    // An id holds its send time above the low 21 bits, so n is the number of milliseconds after
    // the epoch: msg(3, ...) has the id 6291456 and is sent 3 ms after it. Taking the time from
    // the id keeps the two consistent, which the peer checks.
    ShopImMsg msg(qint64 n, const QString& from, const QString& text) {
        const QString id = QString::number(n << 21);
        return ShopImMsg{id, from, text, ShopImEvidence::sentMsOf(id), 1};
    }
    // An empty text or an absent bundle leaves its key out of the body altogether, instead of
    // sending an empty value.
    Json evidenceBody(const QString& disputeid, const std::optional<ShopImBundle>& bundle, const QString& text = {}) {
        Json body{{"merchantid", toStd(kMerchant)}, {"disputeid", toStd(disputeid)}};
        if (!text.isEmpty()) body["text"] = toStd(text);
        if (bundle) body["im"] = bundle->toJson();
        return body;
    }

    qint64 now = 1767000000000;
    peer::ShopPeer shop;
    peer::WalletPeer wallet;
    peer::ImKeysPeer keys;
    QString store;
    // Shared, since the tests write keys into the same store that identity reads. The order of
    // these three members matters: identity is built from secure, and evidence takes the address
    // of identity.
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    E2eAccountIdentity identity{secure, {}};
    ShopImEvidence evidence{&identity, nullptr};
};

}  // namespace shop_dispute_peer_test_detail

using namespace shop_dispute_peer_test_detail;

TEST_F(ShopDisputePeerTest, SignedChatEvidenceIsAcceptedAndEveryBadBundleRefusedWithItsReason) {
    const QString id = shop.disputes.openDispute(kMerchant, "501", "701", kBuyer, "broken on arrival");
    giveIdentity(kBuyer);
    // The second text contains the separator of the signed form and a line break. It must pass all
    // the same, because the signature covers a digest of the text and not the text itself.
    const QList<ShopImMsg> two{msg(3, store, "we ship tomorrow"), msg(4, kBuyer, "it came | broken\n")};
    const std::optional<ShopImBundle> good = await(evidence.build(id, kBuyer, store, kBuyer, two));
    ASSERT_TRUE(good);

    // Makes a copy of the good bundle with one edit and the old signature. Edits to a time, a
    // party or the number of messages break that signature too, yet the table expects their own
    // reasons, so the peer has to look at those before it verifies the signature.
    const auto changed = [&](std::function<void(ShopImBundle&)> edit) {
        ShopImBundle b = *good;
        edit(b);
        return std::optional<ShopImBundle>(b);
    };
    // One more than the fifty messages a bundle may hold. The client's build refuses such a list,
    // so it is put into the bundle by hand.
    QList<ShopImMsg> many;
    for (int i = 1; i <= 51; ++i) many << msg(i, kBuyer, "x");
    const struct {
        const char* what;
        std::optional<ShopImBundle> bundle;
        QString why;
    } refused[] = {
        {"a changed message text", changed([](ShopImBundle& b) { b.msgs[1].text = "it came whole"; }), "sig"},
        {"a signature over another dispute",
         await(evidence.build("999", kBuyer, store, kBuyer, two)), "sig"},
        {"51 messages", changed([&](ShopImBundle& b) { b.msgs = many; }), "size"},
        {"a time not of its id", changed([](ShopImBundle& b) { b.msgs[0].sentMs += 1; }), "msg"},
        {"another store side", changed([](ShopImBundle& b) { b.bSn = "61000077"; }), "party"},
        {"a third person's line", changed([](ShopImBundle& b) { b.msgs[0].fromSn = "61000077"; }), "party"},
    };
    // This bundle list also feeds the round count below: none of its refusals may use up a round.
    for (const auto& c : refused) {
        const peer::SealedReply r = call("/shop/dispute/evidence", evidenceBody(id, c.bundle), kBuyer);
        EXPECT_EQ(keyOf(r), "shop.evidence_bad") << c.what;
        EXPECT_EQ(whyOf(r), c.why) << c.what;
    }
    // Takes the key from the server side alone. The same good bundle is now refused for want of a
    // key to check it with, and giveIdentity then restores the identical pair, so the old
    // signature holds again.
    keys.setIdentity(kBuyer, {});
    EXPECT_EQ(whyOf(call("/shop/dispute/evidence", evidenceBody(id, good), kBuyer)), "no_identity");
    giveIdentity(kBuyer);

    // The spaces around the text are there to be trimmed; the stored content below has none.
    const peer::SealedReply ok = call("/shop/dispute/evidence", evidenceBody(id, good, "  see the chat  "), kBuyer);
    ASSERT_EQ(keyOf(ok), "system.success") << ok.map.dump();
    const Json d = call("/shop/dispute/detail", Json{{"merchantid", toStd(kMerchant)}, {"disputeid", toStd(id)}}, kBuyer)
                       .map["value"];
    // One round for the buyer after seven refused attempts, so only accepted evidence counts.
    EXPECT_EQ(d["rounds"], (Json{{"b", 1}, {"s", 0}}));
    const Json& item = d["evidence"].back();
    // For chat evidence the item's text is itself a JSON document holding the written text and the
    // messages, which is why it is parsed a second time.
    EXPECT_EQ(item["kind"], 2);
    const Json content = parseJsonOrThrow(QByteArray::fromStdString(item["text"].get<std::string>()));
    EXPECT_EQ(content["text"], "see the chat");
    EXPECT_EQ(content["msgs"], good->toJson()["msgs"]);
    // Only the parties read it.
    EXPECT_EQ(keyOf(call("/shop/dispute/detail", Json{{"merchantid", toStd(kMerchant)}, {"disputeid", toStd(id)}}, "61000077")),
              "shop.not_found");
}

TEST_F(ShopDisputePeerTest, RoundsRunOutAndTheScriptedStoreAnswersBeforeTheVerdict) {
    // Lowered so that two accepted rounds reach the limit.
    shop.disputes.roundsMax = 2;
    const QString id = shop.disputes.openDispute(kMerchant, "501", "", kBuyer, "");
    const Json ref{{"merchantid", toStd(kMerchant)}, {"disputeid", toStd(id)}};
    const auto detail = [&](const QString& sn, bool merchant) {
        return call(merchant ? "/shop/m/dispute/detail" : "/shop/dispute/detail", ref, sn).map["value"];
    };
    // The body names the dispute but brings neither text, files nor chat. It costs no round, as
    // the two calls after it still succeed.
    EXPECT_EQ(keyOf(call("/shop/dispute/evidence", ref, kBuyer)), "shop.bad_param");  // nothing handed in
    for (int i = 0; i < 2; ++i) EXPECT_EQ(keyOf(call("/shop/dispute/evidence", evidenceBody(id, {}, "look"), kBuyer)), "system.success");
    EXPECT_EQ(keyOf(call("/shop/dispute/evidence", evidenceBody(id, {}, "again"), kBuyer)), "shop.dispute_limit");
    // Rounds are counted per side: the buyer has spent both and is offered nothing, while the
    // store can still answer.
    EXPECT_EQ(detail(kBuyer, false)["actions"], Json::array());
    EXPECT_EQ(detail(store, true)["actions"], Json::array({"evidence"}));

    // Nothing is posted for the store. Moving the clock by exactly the answer delay is enough for
    // the next read to show its answer, so the limit is inclusive; the dispute stays open because
    // the verdict is due later.
    now += shop.disputes.answerAfterMs;
    Json d = detail(store, true);
    EXPECT_EQ(d["state"], peer::ShopDisputePeer::kOpen);
    EXPECT_EQ(d["rounds"]["s"], 1);
    EXPECT_EQ(d["evidence"].back()["party"], 2);
    EXPECT_TRUE(d["verdict"].is_null());

    shop.disputes.scriptedVerdict = Json{{"result", "full"}, {"refund_amount", "1200"}, {"liable", "store"}};
    // The answer delay has already been added to the clock, so only the rest is added here. The
    // total since opening is then exactly the verdict delay.
    now += shop.disputes.verdictAfterMs - shop.disputes.answerAfterMs;
    d = detail(kBuyer, false);
    EXPECT_EQ(d["state"], peer::ShopDisputePeer::kClosed);
    EXPECT_EQ(d["verdict"]["result"], "full");
    EXPECT_EQ(d["verdict"]["at"], now);
    // The store has used one of its two rounds, so it is the closed state that refuses this, not
    // the limit.
    EXPECT_EQ(keyOf(call("/shop/m/dispute/evidence", evidenceBody(id, {}, "late"), store)), "shop.order_state");
}

TEST_F(ShopDisputePeerTest, TheStoresChatContactForABuyerIsItsDisputesStoreSide) {
    const QString friendSn = QStringLiteral("61000099");
    // Names a contact for this one pair of shop and buyer. For others it returns an empty string,
    // and the order peer then falls back to the shop's owner, as the end of the test shows.
    shop.orders.contactOf = [&](const QString& merchantid, const QString& buyer) {
        return merchantid == kMerchant && buyer == kBuyer ? friendSn : QString();
    };
    peer::ShopOrderPeer::Order o;
    o.sn = kBuyer;
    o.orderid = QStringLiteral("501");
    o.merchantid = kMerchant;
    o.storeName = QStringLiteral("Kedai");
    // Put straight into the peer's list, since the contact call looks up an order belonging to the
    // asking session.
    shop.orders.orders().append(o);
    peer::SealedCall c;
    c.body = Json{{"merchantid", toStd(kMerchant)}, {"orderid", "501"}};
    c.session.sn = kBuyer;
    EXPECT_EQ(shop.orders.answer("/shop/order/contact", c).map["value"].value("peer", ""), toStd(friendSn));

    // The buyer's chat with that contact is evidence of the right parties; the owner is not the store side.
    const QString id = shop.disputes.openDispute(kMerchant, "501", "", kBuyer, "");
    giveIdentity(kBuyer);
    const QList<ShopImMsg> chat{msg(3, friendSn, "sent it today"), msg(4, kBuyer, "nothing came")};
    const std::optional<ShopImBundle> withContact = await(evidence.build(id, kBuyer, friendSn, kBuyer, chat));
    EXPECT_EQ(keyOf(call("/shop/dispute/evidence", evidenceBody(id, withContact), kBuyer)), "system.success");
    // Properly built and signed like the one before, so the reason can only be the store side:
    // once a contact is named for this buyer, the owner no longer counts as that side.
    const std::optional<ShopImBundle> withOwner =
        await(evidence.build(id, kBuyer, store, kBuyer, {msg(5, store, "sent"), msg(6, kBuyer, "no")}));
    EXPECT_EQ(whyOf(call("/shop/dispute/evidence", evidenceBody(id, withOwner), kBuyer)), "party");

    // Another buyer of the store talks to the owner.
    c.session.sn = QStringLiteral("61000003");
    // Hands the order to the other buyer, otherwise that session would have no order 501 to ask
    // about. contactOf gives nothing for this pair, so the owner is the answer.
    shop.orders.orders().last().sn = c.session.sn;
    EXPECT_EQ(shop.orders.answer("/shop/order/contact", c).map["value"].value("peer", ""), toStd(store));
}

TEST_F(ShopDisputePeerTest, AddressesAreProvenByTheOwnWalletOrAnExternalOneWithinTheirTenMinutes) {
    // Two fixed private keys. The addresses are derived from them, so a signature made with a key
    // can be matched to its address.
    const QByteArray ownKey(32, '\x11'), extKey(32, '\x22');
    const QString own = peer::evm::addressOf(ownKey), ext = peer::evm::addressOf(extKey);
    // The two ways an address can belong to the buyer: registered as the own wallet or bound as an
    // external one. An address in neither list is not_mine.
    wallet.registerAddress(kBuyer, "evm", own, "mainnet");
    wallet.bindExternal(kBuyer, ext);
    // The shop, the leg's id 31 and the 3 come back in the texts signed below.
    shop.disputes.addLeg({kMerchant, "701", "31", kBuyer, "evm", "3", false, false, {}, {}});
    // The issue time is sent for external proofs only; an own-wallet proof leaves it at 0 and the
    // key stays out of the body.
    const auto post = [&](const QString& address, const QString& sig, qint64 issued = 0) {
        Json body{{"merchantid", toStd(kMerchant)}, {"refundid", "701"}, {"execid", "31"},
                  {"address", toStd(address)},  {"sig", toStd(sig)}};
        if (issued > 0) body["issued_ms"] = issued;
        return call("/shop/refund/addr", body, kBuyer);
    };
    // The own wallet signs a digest of a challenge that names the address, the shop and the leg,
    // so a proof for one address cannot serve another.
    const auto ownSig = [&](const QString& address) {
        return peer::evm::signDigest(ownKey, walletProofDigest(shopRefundChallenge("evm", address, kMerchant, "31")));
    };
    // An external wallet signs a readable message in the EIP-191 form, with the issue time inside
    // the text, and its signature carries the 0x prefix.
    const auto extSig = [&](qint64 issued) {
        return "0x" + peer::evm::signDigest(extKey, wallet::eip191Digest(shopRefundExtMessage(ext, "31", issued, kMerchant, "3").toUtf8()));
    };

    EXPECT_EQ(whyOf(post(own, ownSig(ext))), "sign");  // signed for another address
    // The signer is the own key and not this address, so the signature would not match either; the
    // expected reason shows that ownership is decided first.
    EXPECT_EQ(whyOf(post("0x" + QString(40, u'5'), ownSig("0x" + QString(40, u'5')))), "not_mine");
    // The address in capitals, with the prefix kept in small letters, still counts as the
    // registered one: case does not matter for the match.
    EXPECT_EQ(keyOf(post(own.toUpper().replace("0X", "0x"), ownSig(own.toUpper().replace("0X", "0x")))), "system.success");

    // The external text expires ten minutes after it was issued; the refusal carries the peer's time.
    const peer::SealedReply expired = post(ext, extSig(now - 600001), now - 600001);
    EXPECT_EQ(whyOf(expired), "expired");
    EXPECT_EQ(expired.map["value"]["args"]["now_ms"], now);
    EXPECT_EQ(whyOf(post(ext, extSig(now), now + 1)), "sign");  // the time is part of what was signed
    EXPECT_EQ(keyOf(post(ext, extSig(now - 600000), now - 600000)), "system.success");
    EXPECT_EQ(shop.disputes.leg("31")->toAddr, ext);
    // The leg went from the own address to the external one, so the history holds the one that was
    // replaced.
    ASSERT_EQ(shop.disputes.leg("31")->history.size(), 1);

    // Changes keep five earlier addresses, then the leg takes no other.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(keyOf(i % 2 ? post(ext, extSig(now), now) : post(own, ownSig(own))), "system.success") << i;
    // Starting with ext present and one earlier address, the loop sets own, ext, own, ext. Each
    // switch adds one, which makes five with ext present again, so own is now the change that is
    // refused.
    EXPECT_EQ(shop.disputes.leg("31")->history.size(), 5);
    EXPECT_EQ(whyOf(post(own, ownSig(own))), "limit");
    EXPECT_EQ(keyOf(post(ext, extSig(now), now)), "system.success");  // the present address again is no change
}

TEST_F(ShopDisputePeerTest, TheRefundPeersNackAndAddressStepComeHere) {
    // From here on, a dispute opened through the refund peer is kept by the dispute peer, and the
    // address step is answered there too.
    shop.disputes.hookRefunds(shop.refunds);
    peer::ShopRefundPeer::Refund r;
    r.refundid = "701";
    r.orderid = "501";
    r.merchantid = kMerchant;
    r.sn = kBuyer;
    const QString id = shop.refunds.openDispute(r, "the payout never came", "buyer");
    // The lookup gives a pointer, which the next lines follow, hence the ASSERT.
    ASSERT_TRUE(shop.disputes.dispute(id));
    EXPECT_EQ(shop.disputes.dispute(id)->refundid, "701");
    EXPECT_EQ(shop.disputes.dispute(id)->evidence.first().text, "the payout never came");

    const QByteArray key(32, '\x11');
    const QString own = peer::evm::addressOf(key);
    wallet.registerAddress(kBuyer, "evm", own, "mainnet");
    peer::ShopRefundPeer::Leg l;
    l.execid = "31";
    l.networkid = "1";
    // Refund and leg are passed in directly. The step changes the caller's leg, so l itself shows
    // afterwards whether an address was taken.
    const auto step = [&](const QString& sig) {
        peer::SealedCall c;
        c.body = Json{{"merchantid", toStd(kMerchant)}, {"refundid", "701"}, {"execid", "31"},
                      {"address", toStd(own)},      {"sig", toStd(sig)}};
        c.session.sn = kBuyer;
        return shop.refunds.addrStep(c, r, l);
    };
    // Has the length of a real signature, 65 bytes as 130 hex digits, but proves nothing. A
    // refused step must leave the leg without an address.
    EXPECT_EQ(whyOf(step("0x" + QString(130, u'1'))), "sign");
    EXPECT_TRUE(l.toAddr.isEmpty());
    const QString sig = peer::evm::signDigest(key, walletProofDigest(shopRefundChallenge("evm", own, kMerchant, "31")));
    EXPECT_EQ(keyOf(step(sig)), "system.success");
    EXPECT_EQ(l.toAddr, own);
}

TEST_F(ShopDisputePeerTest, EvidenceThroughTheClientIsSignedBeforeAnyUploadAndCheckedByThePeer) {
    const QString id = shop.disputes.openDispute(kMerchant, "501", "701", kBuyer, "");
    int uploads = 0;
    ShopRefundTransport t;
    // The client's requests go straight to the dispute peer as the buyer, and its reply map
    // becomes the Result that the API reads.
    t.post = [this](QString path, Json body) -> QCoro::Task<Result> {
        const peer::SealedReply reply = call(path, body, kBuyer);
        co_return Result::fromMap(reply.map);
    };
    // Counts the calls, so a test can tell whether a picture left the device, and returns a fixed
    // server path that has to turn up in the evidence.
    t.upload = [&](QString, QString, ShopRefundShot) -> QCoro::Task<std::optional<QString>> {
        ++uploads;
        co_return QStringLiteral("priv/e1.png");
    };
    ShopRefundApi api(std::move(t));
    bool tamper = false;
    QList<ShopRefundShot> shots{ShopRefundShot{QByteArray("png"), "a.png"}};
    // Builds a fresh form for each of the three runs. The callbacks refer to tamper, shots and api
    // in the test, so a change there also reaches a form built earlier.
    const auto form = [&] {
        ShopDisputeEvidenceForm::Deps d;
        d.evidence = &evidence;
        d.pictures = [&] { return int(shots.size()); };
        d.upload = [&] { return api.uploadShots(kMerchant, "501", shots); };
        // A coroutine lambda keeps its parameters in its own frame but its captures in the closure
        // object, so the closure has to outlive a suspended call.
        d.post = keepCaptures([&](QString merchantid, QString disputeid, QStringList files, std::optional<ShopImBundle> bundle,
                     bool merchant, QString text) -> QCoro::Task<> {
            // The bundle is already signed at this point and is a copy belonging to this call, so
            // the edit leaves the old signature over a different text.
            if (tamper && bundle) bundle->msgs[0].text += "!";  // changed on the way
            co_await api.evidence(merchantid, disputeid, files, bundle, merchant, text);
        });
        d.pick = [this](QString, QString, QString) -> QCoro::Task<std::optional<QList<ShopImMsg>>> {
            co_return QList<ShopImMsg>{msg(3, store, "we ship tomorrow"), msg(4, kBuyer, "it came broken")};
        };
        return std::make_unique<ShopDisputeEvidenceForm>(
            ShopDisputeEvidenceForm::Params{kMerchant, id, false, 3, kBuyer, store, "Kopi"}, d);
    };
    const auto items = [&] { return shop.disputes.dispute(id)->evidence.size(); };

    auto noKey = form();  // this device holds no identity key
    await(noKey->pickIm());
    // Picking messages works without a key; the failure comes at sending, when the bundle is
    // signed. No upload at that point proves that signing goes first, so a form that cannot sign
    // leaves no picture on the server.
    await(noKey->go());
    EXPECT_EQ(noKey->error()(), zk::tr(QStringLiteral("shopd_im_sign_failed")));
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(items(), 0);

    giveIdentity(kBuyer);
    tamper = true;
    auto changed = form();
    await(changed->pickIm());
    await(changed->go());
    // The peer's reason travels back through the API, and the form shows the text belonging to it.
    // The refused evidence is not stored.
    EXPECT_EQ(changed->error()(), shopEvidenceBadText("sig"));
    EXPECT_EQ(items(), 0);

    tamper = false;
    auto good = form();
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(good.get(), &ShopDisputeEvidenceForm::done, &frame, [&] { ++done; });
    await(good->pickIm());
    good->text().setText("the lid was cracked");
    await(good->go());
    EXPECT_EQ(done, 1);
    ASSERT_EQ(items(), 1);
    const peer::ShopDisputePeer::Evidence& e = shop.disputes.dispute(id)->evidence.last();
    EXPECT_EQ(e.kind, 2);
    // The path returned by the upload, not the local name a.png.
    EXPECT_EQ(e.files, QStringList{"priv/e1.png"});
    const Json content = parseJsonOrThrow(e.text.toUtf8());
    EXPECT_EQ(content["text"], "the lid was cracked");
    EXPECT_EQ(content["msgs"].size(), 2u);
}

}  // namespace zk::test
