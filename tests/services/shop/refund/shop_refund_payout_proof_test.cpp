// The payout address proofs: both signed texts to the byte; the addresses on
// offer from the server's lists, the device's vault and the external wallets;
// the own wallet's signature behind the password sheet, with the desktop vault
// in a temporary folder, every derived key zero-filled afterwards; and the
// address sheet's state against the test peer on its clock: the own wallet's
// and an external wallet's proof accepted, an expired external text re-signed
// once on the server's time, a late external signature dropped.
#include "services/shop/refund/shop_refund_payout_proof.h"

#include "core/keep_captures.h"
#include "core/platform_channel_error.h"
#include "peer/shop_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "platform/wallet_core/wallet_evm.h"
#include "services/shop/refund/shop_refund_evidence_forms.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_registration.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>

#include <qcoro/qcorofuture.h>

namespace zk::test {

namespace shop_refund_payout_proof_test_detail {

// One account number serves as the vault's owner, the session's sn in ports() and, in the form
// tests, the peer's user, so a wallet imported in SetUp is the one each later lookup finds.
const QString kSn = QStringLiteral("1001");
const QString kChannel = QStringLiteral("test.refund_proof/wallet");
const QByteArray kKey(32, 'k');
const QString kEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");  // the test phrase's

// Wraps a value in the success envelope that Result::fromMap reads; a test that needs a refusal
// builds its own map with state -1 instead.
Json ok(Json value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}}; }

Json extEntry(const char* address, int kind) {
    return Json{{"address", address}, {"wallet", "lumen"}, {"kind", kind}, {"verify_chain", 1}, {"source", 1}};
}

// An empty array also counts as zeroed, and a loop over an empty list checks nothing, so a test
// that relies on this check should first assert how many keys were derived.
bool allZero(const QByteArray& bytes) { return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; }); }

// Runs ShopRefundProofs against a real vault host behind a native channel, with the network and
// the password sheet played by members. A test fills replies and typing before the call, then
// reads posted, titles, errors, derived and signs afterwards. The ports point back into the
// fixture, so a ShopRefundProofs built from them must not outlive it.
class ShopRefundProofsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        // Forwards each call to the vault's handler and steps in only for signDigest. The closure
        // is wrapped because a coroutine lambda reads its captures from the closure object, not
        // from its own frame, and this one reads handler when it forwards the call.
        NativeChannel::registerNativeSide(kChannel, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            if (method == QLatin1String("signDigest")) {
                // Counted before the throw, so a signature that the vault refuses still shows up
                // as one attempt.
                ++signs;
                if (!signError.isEmpty()) throw PlatformChannelError(signError);
            }
            co_return co_await handler(method, args);
        }));
        channel = std::make_unique<WalletChannel>(kChannel);
        // The import travels through the channel, so the native side must be registered first.
        // Sealing the wallet under kKey is what later makes "right" the right password.
        await(channel->walletImport(kSn, QString::fromUtf8(wallet_data::kAbandon), kKey));
    }
    // The registered handler holds this fixture's pointer, so it has to be gone before the members
    // are destroyed.
    void TearDown() override { NativeChannel::unregisterNativeSide(kChannel); }

    ShopRefundProofs::Ports ports() {
        ShopRefundProofs::Ports p;
        p.pay = &pay;
        p.channel = channel.get();
        p.sn = [] { return kSn; };
        // "right" gives the wallet's key; every key handed out is kept here to see it wiped.
        p.derive = [this](QString, QString password) -> QCoro::Task<QByteArray> {
            // The right key is a deep copy of kKey. Sharing kKey's buffer would let an in-place
            // wipe zero the constant itself, and later uses of the key would fail.
            QByteArray key = password == QLatin1String("right") ? QByteArray(kKey.constData(), 32) : QByteArray(32, 'w');
            // The list shares its buffer with the key handed out, so only a wipe that writes into
            // that very buffer is seen here. A wipe through a detaching call such as fill() would
            // clear a fresh copy and leave this one readable.
            derived << key;
            co_return key;
        };
        // Plays the sheet: feeds the typed passwords to the check one by one, where no error means
        // the password was taken. Running out of entries, or having none, answers false like a
        // sheet that was closed.
        p.askPassword = keepCaptures([this](QString title, WalletVaultState, ShopRefundProofs::PasswordCheck check) -> QCoro::Task<bool> {
            titles << title;
            for (const QString& typed : typing) {
                const std::optional<QString> error = co_await check(typed);
                // With accept set to false a correct password has been checked and its key
                // derived, yet the sheet still answers no.
                if (!error) co_return accept;
                errors << *error;
            }
            co_return false;
        });
        return p;
    }

    // Declared before host, so it is destroyed after it: the vault is closed before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletChannel> channel;
    int signs = 0;
    QString signError;
    QList<QByteArray> derived;
    QStringList typing, errors, titles;
    bool accept = true;
    // Taken from the front, one per request. A test that makes a second round of requests must
    // queue again, because an empty queue answers success with an empty list.
    QList<Json> replies;
    QStringList posted;
    ShopPayApi pay{[this](QString path, Json body, bool) -> QCoro::Task<Result> {
        // Path and body are kept as one string, so a test can compare both the order of the
        // requests and their exact JSON.
        posted << path + " " + QString::fromStdString(body.dump());
        co_return Result::fromMap(replies.isEmpty() ? ok(Json::array()) : replies.takeFirst());
    }};
};

}  // namespace shop_refund_payout_proof_test_detail

using namespace shop_refund_payout_proof_test_detail;

TEST(ShopRefundPayoutProofTest, BothProofTextsToTheByte) {
    // The address keeps its letter case and there is no newline at the end, which the count of
    // four lines confirms. One changed byte would change the digest that gets signed.
    const QString own = shopRefundChallenge("evm", "0xAbC", "12", "907");
    EXPECT_EQ(own.toUtf8(), QByteArray("Zem Ko wallet ownership\nchain: evm\naddress: 0xAbC\nnonce: shoprf:12:907"));
    EXPECT_EQ(own.split(u'\n').size(), 4);

    const qint64 t = 1767000000123;
    // The argument order differs from the challenge above, with the refund id ahead of the 12, yet
    // both texts carry shoprf:12:907. The expiry is the issue time plus 600000 ms: 1767000000123
    // becomes 1767000600123.
    const QString ext = shopRefundExtMessage("0xAbC", "907", t, "12", "3");
    EXPECT_EQ(ext.toUtf8(), QByteArray("Zem Ko refund address\nchain: evm\nnetwork: 3\naddress: 0xAbC\n"
                                       "refund: shoprf:12:907\nissued: 1767000000123\nexpires: 1767000600123"));
}

TEST_F(ShopRefundProofsTest, CandidatesFollowTheServersListsTheVaultAndTheExternalWallets) {
    // Four rows for four outcomes: the vault's address in lower case, an empty address that is
    // left out, an address of another family, and an evm address the vault does not hold.
    const Json own = Json::array({Json{{"chain", "evm"}, {"address", kEvm.toLower().toStdString()}, {"visibility", 1}},
                                  Json{{"chain", "evm"}, {"address", ""}, {"visibility", 1}},
                                  Json{{"chain", "tron"}, {"address", "TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"}, {"visibility", 1}},
                                  Json{{"chain", "evm"}, {"address", "0x1111111111111111111111111111111111111111"}, {"visibility", 1}}});
    const Json ext = Json::array({extEntry("0x2222222222222222222222222222222222222222", 1),
                                  extEntry("0x3333333333333333333333333333333333333333", 2)});
    ShopRefundProofs proofs(ports());
    const auto run = [&](const QString& family, bool testnet = false) {
        // Refilled for each run because candidates() asks for the own list first and the external
        // list second; swapped replies would be read as the wrong kind of entry.
        replies = {ok(own), ok(ext)};
        QStringList out;
        // Each choice becomes "address start, origin, usability, hint". An empty hint leaves the
        // blank after "usable" or "off", which the expected strings include.
        for (const ShopRefundAddrChoice& c : await(proofs.candidates(family, testnet)))
            out << QStringLiteral("%1 %2 %3 %4").arg(c.address.left(6), c.local ? "local" : "ext",
                                                     c.usable ? "usable" : "off", c.hint);
        return out.join(u',');
    };
    // A lower-cased registration matches the vault's mixed-case address; no external wallet is reachable.
    EXPECT_EQ(run("evm"), "0x9858 local usable ,0x1111 local off ,0x2222 ext off shopr_addr_ext_off,"
                          "0x3333 ext off shopr_addr_ext_contract");
    EXPECT_EQ(posted, (QStringList{R"(/wallet/address/list {"net":"mainnet"})", R"(/wallet/ext/list {"net":"mainnet"})"}));
    posted.clear();
    // The same two replies give a single tron entry: the evm rows and both external wallets drop
    // out, and the testnet flag shows only in the request's net.
    EXPECT_EQ(run("tron", true), "TUEZSd local usable ");
    EXPECT_EQ(posted.first(), R"(/wallet/address/list {"net":"testnet"})");

    // A contract wallet never signs, even where a session would.
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    // The first two entries are the own addresses and are skipped. The hint stays on an external
    // entry that has become usable, so whether it can sign is told by usable and not by an empty
    // hint.
    EXPECT_EQ(run("evm").split(u',').mid(2), (QStringList{"0x2222 ext usable shopr_addr_ext_off",
                                                          "0x3333 ext off shopr_addr_ext_contract"}));

    // Without a vault on this device the own wallet cannot sign.
    ShopRefundProofs::Ports bare = ports();
    bare.channel = nullptr;
    ShopRefundProofs noVault(bare);
    replies = {ok(own), ok(ext)};
    // The address is still listed without a channel, only not usable.
    EXPECT_FALSE(await(noVault.candidates("evm")).first().usable);

    // The own list succeeds and the external one is refused. The whole call throws rather than
    // offering half of the addresses.
    replies = {ok(own), Json{{"state", -1}, {"key", "wallet.off"}, {"msg", "no"}}};
    EXPECT_THROW(await(proofs.candidates("evm")), ShopPayError);
}

TEST_F(ShopRefundProofsTest, TheOwnWalletSignsTheProofDigestAfterThePasswordAndWipesEveryKey) {
    ShopRefundProofs proofs(ports());
    const QString text = shopRefundChallenge("evm", kEvm, "12", "907");
    // Both entries go through one sheet: the first check returns an error and the loop types
    // again, hence one title, one error and two derived keys.
    typing = {"wrong", "right"};
    const std::optional<QString> sig = await(proofs.localSign("evm", text));
    ASSERT_TRUE(sig);
    EXPECT_TRUE(walletVerifyProof("evm", kEvm, text, *sig, false));
    EXPECT_EQ(titles.size(), 1);
    EXPECT_EQ(errors.size(), 1);  // the wrong password was refused in the sheet
    // Fatal on purpose, since the loop below would pass on an empty list.
    ASSERT_EQ(derived.size(), 2);
    for (const QByteArray& key : derived) EXPECT_TRUE(allZero(key));
}

TEST_F(ShopRefundProofsTest, GivingUpAnswersNoneAndVaultFailuresPassOnAllWithKeysWiped) {
    // Each row sets what the sheet and the vault do, then states whether localSign throws and how
    // many signatures were attempted. "cancelled" from the vault answers none like a closed sheet,
    // while another error surfaces as WalletException.
    const struct {
        const char* what;
        QStringList typing;
        bool accept;
        QString signError;
        bool throws;
        int signs;
    } cases[] = {
        {"sheet closed", {}, false, {}, false, 0},
        {"right password, sheet not accepted", {"right"}, false, {}, false, 0},
        {"vault prompt cancelled", {"right"}, true, "cancelled", false, 1},
        {"vault failure", {"right"}, true, "failed", true, 1},
    };
    for (const auto& c : cases) {
        ShopRefundProofs proofs(ports());
        typing = c.typing;
        accept = c.accept;
        signError = c.signError;
        // The counters live in the fixture and would add up over the rows, so both are reset
        // before each one.
        signs = 0;
        derived.clear();
        if (c.throws) {
            EXPECT_THROW(await(proofs.localSign("evm", "m")), WalletException) << c.what;
        } else {
            EXPECT_FALSE(await(proofs.localSign("evm", "m"))) << c.what;
        }
        EXPECT_EQ(signs, c.signs) << c.what;
        for (const QByteArray& key : derived) EXPECT_TRUE(allZero(key)) << c.what;
    }
    // No sheet can be shown: nothing is asked.
    ShopRefundProofs::Ports bare = ports();
    bare.askPassword = {};
    // The last row left "right", an accepting sheet and a failing vault in place, so going on to
    // sign would throw here instead of answering none.
    EXPECT_FALSE(await(ShopRefundProofs(bare).localSign("evm", "m")));
}

}  // namespace zk::test

namespace zk::test {

namespace shop_refund_payout_proof_test_detail {

// The address sheet's form over the peer's "addr" step, on the peer's clock.
class ShopRefundAddrFormTest : public ShopRefundProofsTest {
protected:
    void SetUp() override {
        // A fatal assertion in the base only leaves the base's SetUp. Without this check the code
        // below would go on without a vault or channel.
        ASSERT_NO_FATAL_FAILURE(ShopRefundProofsTest::SetUp());
        // Reads the member at each call, so a test moves the server's clock by changing serverNow.
        shop.disputes.nowMs = [this] { return serverNow; };
        shop.disputes.attach(&wallet, nullptr);
        wallet.registerAddress(kSn, "evm", kEvm, "mainnet");
        wallet.bindExternal(kSn, ext);
        shop.disputes.addLeg({"12", "701", "907", kSn, "evm", "3", false, false, {}, {}});
        // Enough for one load(): the own list, then the external list. A test that loads a second
        // form has to queue both again.
        replies = {ok(Json::array({Json{{"chain", "evm"}, {"address", toStd(kEvm)}, {"visibility", 1}}})),
                   ok(Json::array({Json{{"address", toStd(ext)}, {"kind", 1}, {"verify_chain", 1}, {"source", 1}}}))};
    }
    ShopRefundAddrForm::Deps deps(ShopRefundProofs& proofs) {
        ShopRefundAddrForm::Deps d;
        d.proofs = &proofs;
        d.deviceMs = [this] { return deviceNow; };
        // Keeps the reason visible in the plain error text, so an expiry shown without the retry
        // wording reads "bad expired".
        d.badText = [](QString why) { return "bad " + why; };
        d.post = [this](QString merchantid, QString refundid, QString execid, QString address, qint64 issued,
                        QString sig) -> QCoro::Task<> {
            Json body{{"merchantid", toStd(merchantid)}, {"refundid", toStd(refundid)}, {"execid", toStd(execid)},
                      {"address", toStd(address)}, {"sig", toStd(sig)}};
            // The own wallet's proof comes with 0 and is sent without issued_ms; only an external
            // text carries its issue time.
            if (issued > 0) body["issued_ms"] = issued;
            // Recorded before the peer answers, so refused posts are in the list too.
            issuedPosted << issued;
            peer::SealedCall c;
            c.body = body;
            c.session.sn = kSn;
            const peer::SealedReply r = shop.disputes.answer("/shop/refund/addr", c);
            const Result result = Result::fromMap(r.map);
            if (!result.isSuccess())
                throw ShopOrderFailure(result.key(), result.message(), ShopOrderFailure::argsOf(result.value().value_or(Json())));
            co_return;
        };
        return d;
    }
    // Names the same ids, network and family as the leg added in SetUp, so that the peer finds the
    // leg the form posts for.
    ShopRefundAddrTarget target() const {
        ShopCryptoInfo net;
        net.networkId = "3";
        net.family = "evm";
        net.name = "Ethereum";
        net.symbol = "ETH";
        net.decimals = 18;
        net.chainId = 1;
        return {"12", "701", "907", false, 0, 0, net};
    }
    // The external candidate's address as listed (its checksum form).
    static QString extChoice(const ShopRefundAddrForm& form) {
        for (const ShopRefundAddrChoice& c : form.candidates()().value_or(QList<ShopRefundAddrChoice>{}))
            if (!c.local) return c.address;
        return {};
    }
    // The fake external wallet: signs the personal message with its key.
    QCoro::Task<QString> extSign(QString text) {
        signedTexts << text;
        co_return "0x" + peer::evm::signDigest(extKey, wallet::eip191Digest(text.toUtf8()));
    }

    peer::ShopPeer shop;
    peer::WalletPeer wallet;
    const QByteArray extKey = QByteArray(32, '\x22');
    // Derived from extKey, which therefore has to be declared first; likewise serverNow must come
    // before deviceNow.
    const QString ext = peer::evm::addressOf(extKey);
    qint64 serverNow = 1767000000000;
    // Copies the value once. Moving serverNow later leaves the device's clock where it was.
    qint64 deviceNow = serverNow;
    QList<qint64> issuedPosted;
    QStringList signedTexts;
};

}  // namespace shop_refund_payout_proof_test_detail

using namespace shop_refund_payout_proof_test_detail;

TEST_F(ShopRefundAddrFormTest, TheOwnWalletsProofIsPostedWithoutAnIssueTimeAndTaken) {
    ShopRefundProofs proofs(ports());
    ShopRefundAddrForm form(target(), deps(proofs));
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopRefundAddrForm::done, &frame, [&] { ++done; });
    // Loaded while no external wallet can sign, which leaves the own address as the one usable
    // candidate and so preselected. Enabling extCanSign earlier would change that.
    await(form.load());
    // Two usable candidates: nothing is preselected and submit waits for a tap.
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    replies = {ok(Json::array({Json{{"chain", "evm"}, {"address", toStd(kEvm)}, {"visibility", 1}}})),
               ok(Json::array({Json{{"address", toStd(ext)}, {"kind", 1}, {"verify_chain", 1}, {"source", 1}}}))};
    ShopRefundAddrForm two(target(), deps(proofs));
    await(two.load());
    EXPECT_TRUE(two.chosen()().isEmpty());
    EXPECT_FALSE(two.canSubmit());

    ASSERT_EQ(form.chosen()(), kEvm);  // the one usable candidate
    typing = {"right"};
    await(form.go());
    EXPECT_EQ(done, 1);
    // Exactly one post, with issue time 0.
    EXPECT_EQ(issuedPosted, QList<qint64>{0});
    EXPECT_EQ(shop.disputes.leg("907")->toAddr, kEvm);
    for (const QByteArray& key : derived) EXPECT_TRUE(allZero(key));
}

TEST_F(ShopRefundAddrFormTest, AnExpiredExternalTextIsReSignedOnceOnTheServersTime) {
    ShopRefundProofs proofs(ports());
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    proofs.extSign = [this](ExtAddress, QString text, qint64) { return extSign(text); };
    ShopRefundAddrTarget t = target();
    ShopRefundAddrForm form(t, deps(proofs));
    await(form.load());
    // Two candidates are usable here, so none is preselected and the external one has to be
    // picked.
    form.choose(extChoice(form));
    ASSERT_TRUE(form.canSubmit());

    // The device runs eleven minutes behind the server.
    deviceNow = serverNow - 660000;
    await(form.go());
    EXPECT_EQ(form.error()(), zk::tr(QStringLiteral("shopr_addr_bad_expired_retry")));
    // The offset is the server's time minus the device's. go() ends after the refusal without
    // signing again by itself; the second signature waits for the next call.
    EXPECT_EQ(form.offsetMs(), 660000);
    EXPECT_FALSE(form.busy()());

    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopRefundAddrForm::done, &frame, [&] { ++done; });
    await(form.go());
    EXPECT_EQ(done, 1);
    // The device's time plus the learned offset, serverNow - 660000 + 660000, gives the server's
    // time, and the text was signed anew with it.
    EXPECT_EQ(issuedPosted.last(), serverNow);
    EXPECT_TRUE(signedTexts.last().endsWith("\nexpires: " + QString::number(serverNow + 600000)));
    EXPECT_EQ(shop.disputes.leg("907")->toAddr.toLower(), ext.toLower());

    // A second expiry in the same sheet shows the plain text and keeps the offset.
    ShopRefundAddrForm again(t, deps(proofs));
    replies = {ok(Json::array()), ok(Json::array({Json{{"address", toStd(ext)}, {"kind", 1}, {"verify_chain", 1}, {"source", 1}}}))};
    await(again.load());
    again.choose(extChoice(again));
    await(again.go());
    // A new form learns the offset from its own first refusal; nothing carries over from the form
    // above.
    EXPECT_EQ(again.offsetMs(), 660000);
    serverNow += 3600000;  // the server moved on an hour
    await(again.go());
    EXPECT_EQ(again.error()(), "bad expired");
    // The corrected time is now an hour behind, so the text expired 3000000 ms ago. Measuring
    // again would give 4260000; the unchanged 660000 shows that the correction happens only once
    // per form.
    EXPECT_EQ(again.offsetMs(), 660000);
}

TEST_F(ShopRefundAddrFormTest, ASignatureArrivingAfterTheSheetWentAwayIsNotPosted) {
    ShopRefundProofs proofs(ports());
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    // Holds the external signature back until finish(), so the test decides what happens while
    // go() is suspended.
    auto gate = std::make_shared<QPromise<QString>>();
    gate->start();
    proofs.extSign = keepCaptures([gate](ExtAddress, QString, qint64) -> QCoro::Task<QString> {
        const QFuture<QString> f = gate->future();
        co_return co_await f;
    });
    ShopRefundAddrForm form(target(), deps(proofs));
    await(form.load());
    form.choose(extChoice(form));
    auto going = form.go();
    // The task starts running when it is called, so it has already reached the wallet's signature
    // here without any event being processed.
    EXPECT_TRUE(form.waiting()());
    // Must come before the result is added, as the late arrival is what the test is about.
    form.close();
    gate->addResult(QStringLiteral("0x") + QString(130, u'1'));
    gate->finish();
    // Lets the suspended call run to its end first; checking earlier would find no post simply
    // because go() had not resumed.
    await(std::move(going));
    EXPECT_TRUE(issuedPosted.isEmpty());
    EXPECT_TRUE(shop.disputes.leg("907")->toAddr.isEmpty());
}

}  // namespace zk::test
