// The payout address proofs: both signed texts to the byte; the addresses on
// offer from the server's lists, the device's vault and the external wallets;
// and the own wallet's signature behind the password sheet, with the desktop
// vault in a temporary folder, every derived key zero-filled afterwards.
#include "services/shop_refund/shop_refund_payout_proof.h"

#include "core/platform_channel_error.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/shop_order/shop_order_failure.h"
#include "services/shop_order/shop_pay_api.h"
#include "services/wallet/wallet_registration.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace zk::test {

namespace shop_refund_payout_proof_test_detail {

const QString kSn = QStringLiteral("1001");
const QString kChannel = QStringLiteral("test.refund_proof/wallet");
const QByteArray kKey(32, 'k');
const QString kEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");  // the test phrase's

Json ok(Json value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}}; }

Json extEntry(const char* address, int kind) {
    return Json{{"address", address}, {"wallet", "lumen"}, {"kind", kind}, {"verify_chain", 1}, {"source", 1}};
}

bool allZero(const QByteArray& bytes) { return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; }); }

class ShopRefundProofsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        NativeChannel::registerNativeSide(kChannel, [this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            if (method == QLatin1String("signDigest")) {
                ++signs;
                if (!signError.isEmpty()) throw PlatformChannelError(signError);
            }
            co_return co_await handler(method, args);
        });
        channel = std::make_unique<WalletChannel>(kChannel);
        await(channel->importWallet(kSn, QString::fromUtf8(wallet_data::kAbandon), kKey));
    }
    void TearDown() override { NativeChannel::unregisterNativeSide(kChannel); }

    ShopRefundProofs::Ports ports() {
        ShopRefundProofs::Ports p;
        p.pay = &pay;
        p.channel = channel.get();
        p.sn = [] { return kSn; };
        // "right" gives the wallet's key; every key handed out is kept here to see it wiped.
        p.derive = [this](QString, QString password) -> QCoro::Task<QByteArray> {
            QByteArray key = password == QLatin1String("right") ? QByteArray(kKey.constData(), 32) : QByteArray(32, 'w');
            derived << key;
            co_return key;
        };
        p.askPassword = [this](QString title, WalletVaultState, ShopRefundProofs::PasswordCheck check) -> QCoro::Task<bool> {
            titles << title;
            for (const QString& typed : typing) {
                const std::optional<QString> error = co_await check(typed);
                if (!error) co_return accept;
                errors << *error;
            }
            co_return false;
        };
        return p;
    }

    QTemporaryDir dir;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletChannel> channel;
    int signs = 0;
    QString signError;
    QList<QByteArray> derived;
    QStringList typing, errors, titles;
    bool accept = true;
    QList<Json> replies;
    QStringList posted;
    ShopPayApi pay{[this](QString path, Json body) -> QCoro::Task<Result> {
        posted << path + " " + QString::fromStdString(body.dump());
        co_return Result::fromMap(replies.isEmpty() ? ok(Json::array()) : replies.takeFirst());
    }};
};

}  // namespace shop_refund_payout_proof_test_detail

using namespace shop_refund_payout_proof_test_detail;

TEST(ShopRefundPayoutProofTest, BothProofTextsToTheByte) {
    const QString own = shopRefundChallenge("evm", "0xAbC", "12", "907");
    EXPECT_EQ(own.toUtf8(), QByteArray("Zem Ko wallet ownership\nchain: evm\naddress: 0xAbC\nnonce: shoprf:12:907"));
    EXPECT_EQ(own.split(u'\n').size(), 4);

    const qint64 t = 1767000000123;
    const QString ext = shopRefundExtMessage("0xAbC", "907", t, "12", "3");
    EXPECT_EQ(ext.toUtf8(), QByteArray("Zem Ko refund address\nchain: evm\nnetwork: 3\naddress: 0xAbC\n"
                                       "refund: shoprf:12:907\nissued: 1767000000123\nexpires: 1767000600123"));
}

TEST_F(ShopRefundProofsTest, CandidatesFollowTheServersListsTheVaultAndTheExternalWallets) {
    const Json own = Json::array({Json{{"chain", "evm"}, {"address", kEvm.toLower().toStdString()}},
                                  Json{{"chain", "evm"}, {"address", ""}},
                                  Json{{"chain", "tron"}, {"address", "TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"}},
                                  Json{{"chain", "evm"}, {"address", "0x1111111111111111111111111111111111111111"}}});
    const Json ext = Json::array({extEntry("0x2222222222222222222222222222222222222222", 1),
                                  extEntry("0x3333333333333333333333333333333333333333", 2)});
    ShopRefundProofs proofs(ports());
    const auto run = [&](const QString& family, bool testnet = false) {
        replies = {ok(own), ok(ext)};
        QStringList out;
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
    EXPECT_EQ(run("tron", true), "TUEZSd local usable ");
    EXPECT_EQ(posted.first(), R"(/wallet/address/list {"net":"testnet"})");

    // A contract wallet never signs, even where a session would.
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    EXPECT_EQ(run("evm").split(u',').mid(2), (QStringList{"0x2222 ext usable shopr_addr_ext_off",
                                                          "0x3333 ext off shopr_addr_ext_contract"}));

    // Without a vault on this device the own wallet cannot sign.
    ShopRefundProofs::Ports bare = ports();
    bare.channel = nullptr;
    ShopRefundProofs noVault(bare);
    replies = {ok(own), ok(ext)};
    EXPECT_FALSE(await(noVault.candidates("evm")).first().usable);

    replies = {ok(own), Json{{"state", -1}, {"key", "wallet.off"}, {"msg", "no"}}};
    EXPECT_THROW(await(proofs.candidates("evm")), ShopOrderFailure);
}

TEST_F(ShopRefundProofsTest, TheOwnWalletSignsTheProofDigestAfterThePasswordAndWipesEveryKey) {
    ShopRefundProofs proofs(ports());
    const QString text = shopRefundChallenge("evm", kEvm, "12", "907");
    typing = {"wrong", "right"};
    const std::optional<QString> sig = await(proofs.localSign("evm", text));
    ASSERT_TRUE(sig);
    EXPECT_TRUE(walletVerifyProof("evm", kEvm, text, *sig, false));
    EXPECT_EQ(titles.size(), 1);
    EXPECT_EQ(errors.size(), 1);  // the wrong password was refused in the sheet
    ASSERT_EQ(derived.size(), 2);
    for (const QByteArray& key : derived) EXPECT_TRUE(allZero(key));
}

TEST_F(ShopRefundProofsTest, GivingUpAnswersNoneAndVaultFailuresPassOnAllWithKeysWiped) {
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
    EXPECT_FALSE(await(ShopRefundProofs(bare).localSign("evm", "m")));
}

}  // namespace zk::test
