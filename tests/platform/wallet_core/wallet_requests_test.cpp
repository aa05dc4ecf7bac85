#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_encoding.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::wallet {
namespace {

QString requestDetail(const std::function<void()>& call) {
    try {
        call();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.error(), WalletError::failed);
        return e.message().value_or(QString());
    }
    return {};
}

QString formatError(const std::function<void()>& call) {
    try {
        call();
    } catch (const WalletFormatError& e) {
        return e.message();
    }
    return {};
}

BitcoinTransferRequest btc() {
    BitcoinTransferRequest r;
    r.network = QStringLiteral("bitcoin");
    r.from = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    r.to = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    r.amount = QStringLiteral("70000");
    r.feeRate = 12;
    r.feeTier = QStringLiteral("normal");
    r.utxos = {{hexEncode(sha256("a")), 0, QStringLiteral("50000")}, {hexEncode(sha256("b")), 1, QStringLiteral("40000")}};
    return r;
}

SolanaTransferRequest sol() {
    SolanaTransferRequest r;
    r.network = QStringLiteral("solana");
    r.from = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    r.to = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
    r.amount = QStringLiteral("1000");
    r.symbol = QStringLiteral("SOL");
    r.recentBlockhash = walletSolEncode(sha256("block"));
    return r;
}

EvmTransferRequest evm() {
    EvmTransferRequest r;
    r.network = QStringLiteral("ethereum");
    r.chainId = 1;
    r.gasLimit = 21000;
    r.maxFeePerGas = QStringLiteral("1");
    r.maxPriorityFeePerGas = QStringLiteral("1");
    r.from = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    r.to = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    r.amount = QStringLiteral("5");
    r.symbol = QStringLiteral("ETH");
    return r;
}

TronTransferRequest tron() {
    TronTransferRequest r;
    r.from = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    r.to = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    r.amount = QStringLiteral("1");
    r.feeLimit = QStringLiteral("1000000");
    r.block = {5, 1700000000000, QString(), QString(), QString(), 0};
    r.symbol = QStringLiteral("TRX");
    return r;
}

TEST(WalletRequests, ChannelFormsRoundTrip) {
    BitcoinTransferRequest planned = btc();
    planned.expectedFee = QStringLiteral("100");
    planned.expectedChange = QStringLiteral("0");
    planned.expectedAmount = QStringLiteral("70000");
    SolanaTransferRequest token = sol();
    token.mint = QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
    token.createAta = true;
    EvmTransferRequest erc20 = evm();
    erc20.contract = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    TronTransferRequest trc20 = tron();
    trc20.contract = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    for (const WalletSignRequest& r : std::initializer_list<WalletSignRequest>{btc(), planned, sol(), token, evm(), erc20, tron(), trc20}) {
        const QVariantMap map = walletRequestToChannel(r);
        EXPECT_EQ(map.value(QStringLiteral("family")).toString(), walletFamilyOf(r));
        EXPECT_TRUE(walletRequestFromChannel(map) == r) << walletFamilyOf(r).toStdString();
    }
    // The native coin's contract travels as null; a Tron fee limit as an integer.
    EXPECT_TRUE(evm().toChannel().value(QStringLiteral("contract")).isNull());
    EXPECT_TRUE(evm().toChannel().contains(QStringLiteral("contract")));
    EXPECT_EQ(tron().toChannel().value(QStringLiteral("fee_limit")).metaType().id(), QMetaType::LongLong);
    EXPECT_FALSE(sol().toChannel().contains(QStringLiteral("mint")));
    EXPECT_FALSE(btc().toChannel().contains(QStringLiteral("expected_fee")));
}

TEST(WalletRequests, BitcoinChecksInTheirOrder) {
    const struct {
        std::function<void(BitcoinTransferRequest&)> change;
        const char* detail;
    } cases[] = {
        {[](BitcoinTransferRequest& r) { r.amount = QStringLiteral("9223372036854775808"); }, "request.amount"},
        {[](BitcoinTransferRequest& r) { r.amount = QString(20, QLatin1Char('1')); }, "request.amount"},
        {[](BitcoinTransferRequest& r) { r.feeRate = 0; }, "request.fee_rate"},
        {[](BitcoinTransferRequest& r) { r.feeRate = 5001; }, "request.fee_rate"},
        {[](BitcoinTransferRequest& r) { r.utxos.clear(); r.dust = -1; }, "request.utxos"},
        {[](BitcoinTransferRequest& r) { r.utxos[1].txid.chop(1); r.utxos[1].vout = -1; }, "request.utxos.txid"},
        {[](BitcoinTransferRequest& r) { r.utxos[0].vout = 4294967296LL; }, "request.utxos.vout"},
        {[](BitcoinTransferRequest& r) { r.utxos[0].value = QStringLiteral("9223372036854775808"); }, "request.utxos.value"},
        {[](BitcoinTransferRequest& r) { r.dust = -1; }, "request.dust"},
        {[](BitcoinTransferRequest& r) { r.expectedChange = QStringLiteral("-1"); }, "request.expected_change"},
    };
    for (const auto& c : cases) {
        BitcoinTransferRequest r = btc();
        c.change(r);
        EXPECT_EQ(requestDetail([&] { r.toChannel(); }), QLatin1String(c.detail));
        EXPECT_EQ(requestDetail([&] { BitcoinTransferRequest::fromChannel(r.toChannel()); }), QLatin1String(c.detail));
    }
    BitcoinTransferRequest edge = btc();
    edge.amount = QStringLiteral("9223372036854775807");
    edge.utxos[0].vout = 4294967295LL;
    EXPECT_NO_THROW(edge.toChannel());
}

TEST(WalletRequests, SolanaAndTronChecks) {
    const struct {
        std::function<void(SolanaTransferRequest&)> change;
        const char* detail;
    } cases[] = {
        {[](SolanaTransferRequest& r) { r.cuLimit = 1400001; }, "request.cu_limit"},
        {[](SolanaTransferRequest& r) { r.cuLimit = 0; }, "request.cu_limit"},
        {[](SolanaTransferRequest& r) { r.createAta = true; }, "request.create_ata"},
        {[](SolanaTransferRequest& r) { r.cuPrice = QStringLiteral("1.5"); }, "request.cu_price"},
        {[](SolanaTransferRequest& r) { r.recentBlockhash = QStringLiteral("0OIl"); }, "request.recent_blockhash"},
        {[](SolanaTransferRequest& r) { r.decimals = 256; }, "request.decimals"},
        {[](SolanaTransferRequest& r) { r.mint = QStringLiteral("short"); }, "request.mint"},
        {[](SolanaTransferRequest& r) { r.toAta = QString(45, QLatin1Char('1')); }, "request.to_ata"},
    };
    for (const auto& c : cases) {
        SolanaTransferRequest r = sol();
        c.change(r);
        EXPECT_EQ(requestDetail([&] { r.toChannel(); }), QLatin1String(c.detail));
    }
    TronTransferRequest t = tron();
    t.feeLimit = QStringLiteral("9223372036854775808");
    EXPECT_EQ(requestDetail([&] { t.toChannel(); }), QStringLiteral("request.fee_limit"));
    // The vault side refuses values of the wrong type.
    QVariantMap map = evm().toChannel();
    map.insert(QStringLiteral("chain_id"), QStringLiteral("1"));
    EXPECT_EQ(requestDetail([&] { walletRequestFromChannel(map); }), QStringLiteral("request.chain_id"));
    map = btc().toChannel();
    QVariantList utxos = map.value(QStringLiteral("utxos")).toList();
    QVariantMap first = utxos[0].toMap();
    first.insert(QStringLiteral("vout"), QStringLiteral("0"));
    utxos[0] = first;
    map.insert(QStringLiteral("utxos"), utxos);
    EXPECT_EQ(requestDetail([&] { walletRequestFromChannel(map); }), QStringLiteral("request.utxos.vout"));
    map = sol().toChannel();
    map.insert(QStringLiteral("family"), QStringLiteral("doge"));
    EXPECT_EQ(requestDetail([&] { walletRequestFromChannel(map); }), QStringLiteral("request.family"));
}

TEST(WalletRequests, PlansAreTakenOnlyWhenTheyAddUp) {
    const BitcoinTransferRequest r = btc();
    WalletTxPlan plan{QStringLiteral("1000"), QStringLiteral("19000"), QStringLiteral("70000"), r.utxos};
    const BitcoinTransferRequest p = r.withPlan(plan);
    EXPECT_EQ(p.expectedFee, QStringLiteral("1000"));
    EXPECT_EQ(p.expectedChange, QStringLiteral("19000"));
    EXPECT_EQ(p.expectedAmount, QStringLiteral("70000"));
    EXPECT_EQ(p.utxos, r.utxos);
    const BitcoinTransferRequest again = p.withFeeRate(20, QStringLiteral("fast"));
    EXPECT_FALSE(again.expectedFee || again.expectedChange || again.expectedAmount);
    EXPECT_EQ(again.feeRate, 20);

    WalletTxPlan offBy1 = plan;
    offBy1.change = QStringLiteral("19001");
    EXPECT_EQ(requestDetail([&] { r.withPlan(offBy1); }), QStringLiteral("plan.mismatch"));
    WalletTxPlan foreign = plan;
    foreign.inputs[0].vout = 7;
    EXPECT_EQ(requestDetail([&] { r.withPlan(foreign); }), QStringLiteral("plan.mismatch"));
    WalletTxPlan empty = plan;
    empty.inputs.clear();
    empty.fee = QStringLiteral("0");
    EXPECT_EQ(requestDetail([&] { r.withPlan(empty); }), QStringLiteral("plan.mismatch"));
    WalletTxPlan lower = plan;
    lower.sendAmount = QStringLiteral("69000");
    lower.fee = QStringLiteral("2000");
    EXPECT_EQ(requestDetail([&] { r.withPlan(lower); }), QStringLiteral("plan.send_amount"));
    BitcoinTransferRequest all = r;
    all.sendMax = true;
    EXPECT_EQ(all.withPlan(lower).expectedAmount, QStringLiteral("69000"));
}

TEST(WalletSignedTxTest, RawFormsPerFamily) {
    const QString net = QStringLiteral("net");
    const auto fails = [&](const char* family, const QString& raw) {
        return formatError([&] { WalletSignedTx::checked(net, QLatin1String(family), raw); });
    };
    EXPECT_EQ(fails("evm", QStringLiteral("0x02f8")), QString());
    EXPECT_EQ(fails("evm", QStringLiteral("0x02f")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("evm", QStringLiteral("02f8")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("evm", QStringLiteral("0x")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("btc", QStringLiteral("0200")), QString());
    EXPECT_EQ(fails("btc", QStringLiteral("02AB")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("sol", QString::fromLatin1(QByteArray(1232, 'x').toBase64())), QString());
    EXPECT_EQ(fails("sol", QString::fromLatin1(QByteArray(1233, 'x').toBase64())), QStringLiteral("wallet.tx.size"));
    EXPECT_EQ(fails("sol", QStringLiteral("abc")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("sol", QStringLiteral("ab=c")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("sol", QStringLiteral("====")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("tron", QStringLiteral("{\"a\": [1, {\"b\": 9007199254740991}]}")), QString());
    EXPECT_EQ(fails("tron", QStringLiteral("{\"a\": [1, {\"b\": 9007199254740992}]}")), QStringLiteral("wallet.tx.number"));
    EXPECT_EQ(fails("tron", QStringLiteral("{\"a\": 1.5}")), QStringLiteral("wallet.tx.number"));
    EXPECT_EQ(fails("tron", QStringLiteral("{\"a\": -9007199254740992}")), QStringLiteral("wallet.tx.number"));
    EXPECT_EQ(fails("tron", QStringLiteral("[]")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("tron", QStringLiteral("{")), QStringLiteral("wallet.tx"));
    EXPECT_EQ(fails("doge", QStringLiteral("00")), QStringLiteral("wallet.family"));
    EXPECT_EQ(formatError([] { WalletSignedTx::checked({}, QStringLiteral("btc"), QStringLiteral("00")); }),
              QStringLiteral("wallet.network"));
    // The raw form fails before the empty network does.
    EXPECT_EQ(formatError([] { WalletSignedTx::checked({}, QStringLiteral("btc"), QStringLiteral("0")); }),
              QStringLiteral("wallet.tx"));
}

TEST(WalletSignedTxTest, FromSignerComparesTheNetwork) {
    EXPECT_EQ(formatError([] { WalletSignedTx::fromSigner(QStringLiteral("polygon"), evm(), QStringLiteral("0x02")); }),
              QStringLiteral("wallet.network"));
    EXPECT_EQ(formatError([] { WalletSignedTx::fromSigner(QStringLiteral("ethereum"), evm(), QStringLiteral("0x02")); }),
              QString());
    // A Tron request carries no network.
    const WalletSignedTx t = WalletSignedTx::fromSigner(QStringLiteral("tron-main"), tron(), QStringLiteral("{\"txID\": \"ab\"}"));
    EXPECT_TRUE(t.payload().is_object());
    EXPECT_EQ(t.family, QStringLiteral("tron"));
    EXPECT_TRUE(WalletSignedTx::checked(QStringLiteral("n"), QStringLiteral("btc"), QStringLiteral("00")).payload().is_string());
}

TEST(WalletSignIntentTest, BodyAndClientIds) {
    WalletSignIntent intent{QStringLiteral("cid"), QStringLiteral("testnet"), QStringLiteral("eth"), QString(),
                            QStringLiteral("0xabc"), QStringLiteral("5"), QStringLiteral("m"), QStringLiteral("12"),
                            QStringLiteral("Ann"), QStringLiteral("chat")};
    EXPECT_EQ(intent.toJson().dump(),
              R"({"cid":"cid","net":"testnet","network":"eth","contract":"","to":"0xabc","amount":"5","memo":"m","peer":"12","peer_name":"Ann","source":"chat"})");
    const QString a = WalletSignIntent::newCid(), b = WalletSignIntent::newCid();
    EXPECT_NE(a, b);
    for (const QString& cid : {a, b}) {
        EXPECT_EQ(cid.size(), 22);
        EXPECT_FALSE(cid.contains(QLatin1Char('=')) || cid.contains(QLatin1Char('+')) || cid.contains(QLatin1Char('/')));
    }
}

TEST(WalletErrors, KindsCodesAndTexts) {
    EXPECT_EQ(static_cast<int>(WalletError::failed), 12);
    EXPECT_EQ(walletErrorOf(QStringLiteral("wrongPassword")), WalletError::wrongPassword);
    EXPECT_EQ(walletErrorOf(QStringLiteral("storageUnavailable")), WalletError::storageUnavailable);
    EXPECT_EQ(walletErrorOf(QStringLiteral("timeout")), WalletError::failed);
    EXPECT_EQ(walletErrorOf(QStringLiteral("WrongPassword")), WalletError::failed);
    EXPECT_EQ(WalletException(WalletError::failed, QStringLiteral("plan.mismatch")).toString(),
              QStringLiteral("WalletException(failed): plan.mismatch"));
    EXPECT_EQ(WalletException(WalletError::locked).toString(), QStringLiteral("WalletException(locked)"));
}

TEST(WalletAddressesTest, PicksTheFamilyAndNet) {
    const WalletAddresses a{QStringLiteral("e"), QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("bt"), QStringLiteral("s")};
    EXPECT_EQ(a.of(u"btc", true), QStringLiteral("bt"));
    EXPECT_EQ(a.of(u"btc", false), QStringLiteral("b"));
    EXPECT_EQ(a.of(u"evm", true), QStringLiteral("e"));
    EXPECT_EQ(a.of(u"sol", false), QStringLiteral("s"));
    EXPECT_EQ(a.of(u"doge", false), QString());
}

}  // namespace
}  // namespace zk::wallet

namespace zk::wallet {
namespace {

TEST(WalletChannelAnswers, AddressesAnswer) {
    const WalletAddresses a{QStringLiteral("0xe"), QStringLiteral("Tt"), QStringLiteral("bc1"), QStringLiteral("tb1"), QStringLiteral("S")};
    EXPECT_EQ(WalletAddresses::fromChannel(a.toChannel()), a);
    const auto error = [](const QVariantMap& map) -> std::pair<WalletError, QString> {
        try {
            WalletAddresses::fromChannel(map);
        } catch (const WalletException& e) {
            return {e.error(), e.message().value_or(QString())};
        }
        return {WalletError::unsupported, {}};
    };
    QVariantMap old = a.toChannel();
    old.remove(QStringLiteral("btc_test"));
    EXPECT_EQ(error(old), std::make_pair(WalletError::needsRepair, QStringLiteral("addresses: missing btc / sol")));
    QVariantMap noEvm = old;
    noEvm.insert(QStringLiteral("evm"), QString());
    EXPECT_EQ(error(noEvm), std::make_pair(WalletError::failed, QStringLiteral("addresses: bad result")));
    QVariantMap emptySol = a.toChannel();
    emptySol.insert(QStringLiteral("sol"), QString());
    EXPECT_EQ(error(emptySol), std::make_pair(WalletError::failed, QStringLiteral("addresses: bad result")));
}

TEST(WalletChannelAnswers, PlanAnswer) {
    const QVariantMap input{{QStringLiteral("txid"), QString(64, QLatin1Char('a'))}, {QStringLiteral("vout"), 1},
                            {QStringLiteral("value"), QStringLiteral("5000")}};
    const QVariantMap good{{QStringLiteral("vsize"), 141}, {QStringLiteral("inputs"), QVariantList{input}},
                           {QStringLiteral("fee"), QStringLiteral("141")}, {QStringLiteral("change"), QStringLiteral("0")},
                           {QStringLiteral("send_amount"), QStringLiteral("4859")}};
    const WalletTxPlan plan = walletPlanFromChannel(good);
    EXPECT_EQ(plan.inputs.size(), 1);
    EXPECT_EQ(plan.sendAmount, QStringLiteral("4859"));
    const std::function<void(QVariantMap&)> breaks[] = {
        [](QVariantMap& m) { m.insert(QStringLiteral("vsize"), 0); },
        [](QVariantMap& m) { m.insert(QStringLiteral("inputs"), QVariantList()); },
        [](QVariantMap& m) { m.insert(QStringLiteral("fee"), QString(20, QLatin1Char('1'))); },
        [&](QVariantMap& m) {
            QVariantMap in = input;
            in.insert(QStringLiteral("vout"), QStringLiteral("1"));
            m.insert(QStringLiteral("inputs"), QVariantList{in});
        },
        [&](QVariantMap& m) {
            QVariantMap in = input;
            in.insert(QStringLiteral("txid"), QString(63, QLatin1Char('a')));
            m.insert(QStringLiteral("inputs"), QVariantList{in});
        },
    };
    for (const auto& change : breaks) {
        QVariantMap bad = good;
        change(bad);
        try {
            walletPlanFromChannel(bad);
            ADD_FAILURE();
        } catch (const WalletException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("planTx: bad result"));
        }
    }
}

}  // namespace
}  // namespace zk::wallet
