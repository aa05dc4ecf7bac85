// The signer alone, over a fake channel in front of the device's vault: the
// channel hands the vault a request with one field changed, or changes what
// the vault signed, and holds the vault's address answer when a test asks.
// Whatever was signed, a transaction that is not the request comes out as no
// signed-transfer value; the signer check drops the answer of a page that went.
#include "features/wallet/send/wallet_send_parts_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "services/wallet/state/wallet_channel.h"

namespace zk::test {
namespace wallet_send_signer_test {

// Drives the signer part of a send page through a channel whose native side is a wrapper
// registered by SetUp. A call enters the wrapper, where the arguments of signTx may be altered,
// goes on to the host's own handler, and its answer may be altered on the way back. Tests steer
// this through shared members: two tamper functions, a hold flag with its counter, and a waker
// that lets a held call go on. Parts take this route only when built from fakeDeps(), which swaps
// the channel and keeps the other dependencies.
class WalletSendSignerTest : public WalletSendPartsFixture {
protected:
    static inline const QString kFake = QStringLiteral("test.send/signer");

    void SetUp() override {
        WalletSendPartsFixture::SetUp();
        const auto handler = host->channelHandler();
        // The wrapper is a coroutine that reads its captures after it has been suspended. Captures
        // live in the closure object and not in the coroutine frame, so the closure has to outlive
        // every call still in flight.
        NativeChannel::registerNativeSide(kFake, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            QVariant in = args;
            if (method == QLatin1String("signTx") && tamperRequest) {
                // toMap() yields copies, so the changed request has to be put back into the map
                // and the map back into the arguments; otherwise the handler would still get the
                // request as prepared.
                QVariantMap map = in.toMap();
                QVariantMap request = map.value(QStringLiteral("request")).toMap();
                tamperRequest(request);
                map.insert(QStringLiteral("request"), request);
                in = map;
            }
            if (method == QLatin1String("addresses") && holdAddresses) {
                // Counted before the wait, so a test that sees held reach 1 knows that the call
                // has arrived and has not yet been passed to the handler.
                ++held;
                co_await release.next();
            }
            QVariant out = co_await handler(method, in);
            // Applied after the handler has answered, so one case can alter both the request and
            // the signed text.
            if (method == QLatin1String("signTx") && tamperSigned) out = tamperSigned(out.toString());
            co_return out;
        }));
        fake = std::make_unique<WalletChannel>(kFake);
    }
    void TearDown() override {
        // The wrapper captures this fixture, so its name is withdrawn before the base fixture is
        // torn down.
        NativeChannel::unregisterNativeSide(kFake);
        WalletSendPartsFixture::TearDown();
    }
    WalletSendDeps fakeDeps() {
        WalletSendDeps d = deps();
        d.channel = fake.get();
        return d;
    }

    std::unique_ptr<WalletChannel> fake;
    std::function<void(QVariantMap&)> tamperRequest;
    std::function<QString(QString)> tamperSigned;
    bool holdAddresses = false;
    int held = 0;
    Waker release{nullptr};
};

// One way of spoiling a signature. An empty function leaves its side untouched, because the
// wrapper tests each one before calling it; with both set, the request is altered first and the
// signed text afterwards.
struct TamperCase {
    const char* name;
    const char* network;
    const char* contract;
    QString to;
    std::function<void(QVariantMap&)> request;
    std::function<QString(QString)> output;
};

TEST_F(WalletSendSignerTest, ASignedTransactionThatIsNotTheRequestIsNeitherSavedNorBroadcast) {
    // The returned function keeps the bare key pointer, so keys must outlive it; the string
    // literals used below do.
    const auto set = [](const char* key, QVariant value) {
        return [key, value](QVariantMap& r) { r.insert(QString::fromLatin1(key), value); };
    };
    // Keeps the checked JSON's amount as asked while the signed bytes carry another.
    const auto tronAmountBack = [](QString raw) {
        Json json = Json::parse(raw.toStdString());
        // The plan asks for 2 TRX, which is 2000000 in the smallest unit. The vault is made to
        // sign 2000001 and the readable field is then set back to 2000000, so a check of raw_data
        // alone would find nothing wrong.
        json["raw_data"]["contract"][0]["parameter"]["value"]["amount"] = 2000000;
        return QString::fromStdString(json.dump());
    };
    const auto tronExtraKey = [](QString raw) {
        Json json = Json::parse(raw.toStdString());
        // Repeats the first signature, so the list grows by one entry while the transaction body
        // stays as signed.
        json["signature"].push_back(json["signature"][0]);
        return QString::fromStdString(json.dump());
    };
    // The altered amounts miss the plan by one smallest unit: 0.02 ETH is 20000000000000000 and
    // the vault is given 20000000000000001; 0.1 SOL is 100000000 and becomes 100000001.
    const std::vector<TamperCase> cases{
        {"evm amount", "eth", "", kEvmTo, set("amount", QStringLiteral("20000000000000001")), {}},
        {"evm recipient", "eth", "", kEvmTo, set("to", QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")), {}},
        {"evm chain id", "eth", "", kEvmTo, set("chain_id", 5), {}},
        {"evm fee cap", "eth", "", kEvmTo, set("max_fee_per_gas", QStringLiteral("90000000000")), {}},
        {"tron amount", "tron", "", kTronTo, set("amount", QStringLiteral("2000001")), {}},
        {"tron raw_data_hex unlike raw_data", "tron", "", kTronTo, set("amount", QStringLiteral("2000001")), tronAmountBack},
        {"tron extra key", "tron", "", kTronTo, {}, tronExtraKey},
        {"btc recipient", "btc", "", kBtcTo, set("to", QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu")), {}},
        {"sol amount", "sol", "", kSolTo, set("amount", QStringLiteral("100000001")), {}},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WalletSendParts> parts = makeParts(fakeDeps());
        ASSERT_TRUE(parts);
        const QString amount = QLatin1String(c.network) == QLatin1String("btc")   ? QStringLiteral("0.001")
                               : QLatin1String(c.network) == QLatin1String("sol") ? QStringLiteral("0.1")
                               : QLatin1String(c.network) == QLatin1String("tron") ? QStringLiteral("2")
                                                                                   : QStringLiteral("0.02");
        const std::optional<WalletSendPlan> p = prepare(*parts, c.network, c.contract, c.to, amount);
        ASSERT_TRUE(p) << parts->form->formError().get().toStdString();
        // Set only once the plan is ready, so the plan keeps the values asked for and only the
        // signing differs from it.
        tamperRequest = c.request;
        tamperSigned = c.output;
        // Emptied for each case, so that the mismatch message found below cannot come from an
        // earlier one.
        logged.clear();
        typed << kPassword;
        int taken = 0;
        EXPECT_FALSE(await(parts->signer->sign(p->serial, [&](const WalletSignedTransfer&) { ++taken; })));
        tamperRequest = {};
        tamperSigned = {};
        EXPECT_EQ(parts->signer->confirmError().get(), zk::tr(QStringLiteral("wallet_send_tx_mismatch")));
        EXPECT_FALSE(parts->context.confirming().get());
        EXPECT_EQ(taken, 0) << "nothing is handed on to be saved";
        EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
        EXPECT_TRUE(wallet.broadcasts.isEmpty());
        EXPECT_TRUE(logged.join('\n').contains(QLatin1String("does not match the request")));
    }
}

TEST_F(WalletSendSignerTest, ASignedTransferCarriesThePlansRecordAndTheSignersCheckHoldsTheVaultsAddress) {
    std::unique_ptr<WalletSendParts> parts = makeParts(fakeDeps());
    ASSERT_TRUE(parts);
    const std::optional<WalletSendPlan> p = prepare(*parts, "eth", "", kEvmTo, "0.02");
    ASSERT_TRUE(p);
    typed << kPassword;
    // The transfer comes out twice, through the callback and as the result of sign(); both are
    // kept to show that they carry the same bytes.
    std::optional<WalletSignedTransfer> taken;
    const std::optional<WalletSignedTransfer> out =
        await(parts->signer->sign(p->serial, [&](const WalletSignedTransfer& t) {
            taken = t;
            EXPECT_TRUE(parts->context.confirming().get()) << "still confirming while the value is taken";
        }));
    ASSERT_TRUE(out);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->raw, out->raw);
    EXPECT_EQ(out->record.raw, out->raw);
    EXPECT_EQ(out->record.to, kEvmTo);
    // 0.02 ETH written in wei: 0.02 times 10^18.
    EXPECT_EQ(out->record.amount, QStringLiteral("20000000000000000"));
    EXPECT_FALSE(parts->context.confirming().get());
    EXPECT_TRUE(wallet.broadcasts.isEmpty()) << "the signer only signs";

    const QString mine = parts->context.fromOf(QStringLiteral("evm"));
    EXPECT_TRUE(await(parts->signer->signerIs(QStringLiteral("evm"), mine)));
    EXPECT_FALSE(await(parts->signer->signerIs(QStringLiteral("evm"), kEvmTo)));
}

TEST_F(WalletSendSignerTest, TheSignerCheckOfAPageThatWentWhileTheVaultAnsweredIsNo) {
    std::unique_ptr<WalletSendParts> parts = makeParts(fakeDeps());
    ASSERT_TRUE(parts);
    const QString mine = parts->context.fromOf(QStringLiteral("evm"));
    // Raised after the parts are built and the address is read, so only the signer check below is
    // held.
    holdAddresses = true;
    auto checking = parts->signer->signerIs(QStringLiteral("evm"), mine);
    ASSERT_TRUE(spinUntil([&] { return held == 1; }));
    // Only the signer is destroyed; its check is still waiting in the wrapper. The release has to
    // come after this, or the answer could reach a signer that still exists.
    parts->signer.reset();  // the page went while the vault was asked
    release.notify();
    // The address asked about is the wallet's own, which gets a yes from a living signer in the
    // test above, so the no here comes from the signer being gone.
    EXPECT_FALSE(await(std::move(checking)));
}

}  // namespace wallet_send_signer_test
}  // namespace zk::test
