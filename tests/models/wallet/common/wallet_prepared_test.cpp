// The prepare replies of the four families, the sign requests built from them,
// the requests' channel forms and checks, the vault's plan, and the signed
// transaction's raw-form checks.
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_prepared.h"
#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_sign_request.h"
#include "models/wallet/common/wallet_signed_tx.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Follows a transfer from the server's prepare reply to the signed result. A reply is parsed into
// a family's prepared type, combined with a draft into a sign request, and written in the channel
// form the vault receives. For Bitcoin, a plan can be attached to the request before signing, and
// the raw text that comes back is checked against its family's form. Bad replies and bad signed
// texts throw a format error, while bad requests and plans throw a wallet exception, so there is
// one helper for each. Most tables start from a valid object and spoil one field, which ties the
// failure to that field.
const QString kTxid = QString(64, u'a');
// One valid text serves as blockhash, token account and mint alike, since these tests only need
// its form to be accepted.
const char* kHash = "4sGjMW1sUnHzSxGspuhpqLDx6wiyjNtZAMdL4VZHirAn";

// Only format errors are caught. A wallet exception thrown here would escape and fail the test,
// which keeps the two kinds of failure apart.
QString formatFailure(const std::function<void()>& read) {
    try {
        read();
    } catch (const WalletFormatError& e) {
        return e.message();
    }
    return QStringLiteral("<none>");
}

// Checks the error kind as well as the message. An exception without a message gives an empty
// text, which still differs from the marker for no exception.
QString vaultFailure(const std::function<void()>& run) {
    try {
        run();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.error(), WalletError::failed);
        return e.message().value_or(QString());
    }
    return QStringLiteral("<none>");
}

// Mixes numbers and texts on purpose: vout is 0 and "1", value is "150000" and 250000, and both
// spellings must read. The values add up to the stated total of 400000. The fast rate of 40 lies
// above the maximum of 25, which the fee rate checks depend on.
Json btcReply() {
    return Json{{"utxos", Json::array({Json{{"txid", toStd(kTxid)}, {"vout", 0}, {"value", "150000"}},
                                        Json{{"txid", toStd(QString(64, u'B'))}, {"vout", "1"}, {"value", 250000}}})},
                {"fee_rates", {{"fast", 40}, {"normal", 10}, {"slow", 5}}},
                {"dust", 546},
                {"testnet", false},
                {"utxo_total", "400000"},
                {"utxo_truncated", false},
                {"max_fee_rate", 25},
                {"min_send", "546"}};
}

// The flag switches the account creation, its rent and both token accounts together, so each
// variant agrees with itself. The fees agree too: 600 units at a price of 5000 per million make 3,
// and 5000 plus 3 is the estimate of 5003.
Json solReply(bool token) {
    Json r{{"last_valid_block_height", 10}, {"cu_limit", 600}, {"blockhash", kHash}, {"fee", "5000"},
           {"priority_fee", 3}, {"cu_price", "5000"}, {"create_ata", token}, {"ata_rent", token ? "2039280" : "0"},
           {"rent_exempt_min", "890880"}, {"estimated_fee", "5003"}};
    r["from_ata"] = token ? kHash : "";
    r["to_ata"] = token ? kHash : "";
    return r;
}

WalletTransferDraft draft(const char* from, const char* contract = "") {
    WalletTransferDraft d;
    d.network = QStringLiteral("net1");
    d.from = QString::fromLatin1(from);
    d.to = QStringLiteral("dest");
    d.contract = QString::fromLatin1(contract);
    d.amount = QStringLiteral("1000");
    d.symbol = QStringLiteral("X");
    d.decimals = 8;
    return d;
}

TEST(WalletPreparedTest, BitcoinRepliesFailOnTheirFirstBadField) {
    const BitcoinPrepared ok = BitcoinPrepared::fromJson(btcReply());
    ASSERT_EQ(ok.utxos.size(), 2);
    EXPECT_EQ(ok.utxos[1].vout, 1);
    EXPECT_EQ(ok.utxos[1].value, QStringLiteral("250000"));
    EXPECT_EQ(ok.unconfirmed, QStringLiteral("0")) << "missing gives 0";
    // Each edit touches one field of a good reply. A value of 23 digits is beyond 64 bits but is
    // kept, as values stay text. A vout of 4294967296 is 2^32, one more than 32 bits can hold. A
    // slow rate of 0 is refused, while a maximum of 0 is accepted and dealt with when a rate is
    // picked.
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        const char* failure;  // nullptr: reads
    } cases[] = {
        {"value of 23 digits kept", [](Json& r) { r["utxos"][0]["value"] = std::string(23, '9'); }, nullptr},
        {"negative value", [](Json& r) { r["utxos"][0]["value"] = -1; }, "wallet.utxos.value"},
        {"fractional value", [](Json& r) { r["utxos"][0]["value"] = 1.5; }, "wallet.utxos.value"},
        {"vout too large", [](Json& r) { r["utxos"][0]["vout"] = 4294967296LL; }, "wallet.utxos.vout"},
        {"short txid", [](Json& r) { r["utxos"][0]["txid"] = "abc"; }, "wallet.utxos.txid"},
        {"element not an object", [](Json& r) { r["utxos"][0] = 5; }, "wallet.utxos"},
        {"no list", [](Json& r) { r.erase("utxos"); }, "wallet.utxos"},
        {"no fee rates", [](Json& r) { r.erase("fee_rates"); }, "wallet.fee_rates"},
        {"slow of 0", [](Json& r) { r["fee_rates"]["slow"] = 0; }, "wallet.fee_rates.slow"},
        {"max fee rate 0 accepted", [](Json& r) { r["max_fee_rate"] = 0; }, nullptr},
        {"negative dust", [](Json& r) { r["dust"] = -1; }, "wallet.dust"},
        {"testnet as text", [](Json& r) { r["testnet"] = "false"; }, "wallet.testnet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit needs its own copy, because several of them erase or retype fields that later
        // cases rely on.
        Json reply = btcReply();
        c.edit(reply);
        EXPECT_EQ(formatFailure([&] { BitcoinPrepared::fromJson(reply); }),
                  c.failure ? QString::fromLatin1(c.failure) : QStringLiteral("<none>"));
    }
    EXPECT_EQ(ok.feeRateOf(QStringLiteral("fast")), 25) << "capped by the maximum";
    // A maximum of 0 would push the rate down to 0, so the result is raised to 1.
    Json zeroCap = btcReply();
    zeroCap["max_fee_rate"] = 0;
    EXPECT_EQ(BitcoinPrepared::fromJson(zeroCap).feeRateOf(QStringLiteral("fast")), 1);
    // The maximum from the reply is itself bounded: 6000 is below 9000 but still comes out as
    // 5000.
    Json bigCap = btcReply();
    bigCap["max_fee_rate"] = 9000;
    bigCap["fee_rates"]["fast"] = 6000;
    EXPECT_EQ(BitcoinPrepared::fromJson(bigCap).feeRateOf(QStringLiteral("fast")), 5000);
    // An unknown tier name falls back to the normal rate instead of failing.
    EXPECT_EQ(ok.feeRateOf(QStringLiteral("anything")), 10);
}

TEST(WalletPreparedTest, TronAndEvmRepliesAndTheFamilyDispatch) {
    // The missing block is reported by its inner field and before the missing fee_sun.
    EXPECT_EQ(formatFailure([] { TronPrepared::fromJson(Json{{"fee_limit", "1"}}); }), QStringLiteral("wallet.block.number"));
    const TronPrepared tron = TronPrepared::fromJson(
        Json{{"block", {{"number", 5}, {"timestamp", "1700000000000"}}}, {"fee_limit", 100}, {"fee_sun", "7"},
             {"activation", "true"}});
    // The reply has no version, which reads as 0.
    EXPECT_EQ(tron.version, 0);
    EXPECT_FALSE(tron.activation) << "a text is not the boolean";
    EXPECT_EQ(tron.feeLimit, QStringLiteral("100"));
    // The reply above left energy_needed out and still read, so the field is optional, but a
    // fraction in it is an error and not a default.
    EXPECT_EQ(formatFailure([] {
                  TronPrepared::fromJson(Json{{"block", {{"number", 5}, {"timestamp", 1}}}, {"fee_limit", 1}, {"fee_sun", 1},
                                              {"energy_needed", 1.5}});
              }),
              QStringLiteral("wallet.energy_needed"));
    EXPECT_EQ(formatFailure([] { EvmPrepared::fromJson(Json{{"chain_id", 1}, {"nonce", 0}}); }),
              QStringLiteral("wallet.gas_limit"));
    // An unknown family fails by itself. The empty reply would have given a field name had one of
    // the readers been chosen.
    EXPECT_EQ(formatFailure([] { WalletPrepared::fromJson(QStringLiteral("doge"), Json::object()); }),
              QStringLiteral("wallet.family"));
    EXPECT_EQ(WalletPrepared::fromJson(QStringLiteral("btc"), btcReply())->family(), QStringLiteral("btc"));
}

TEST(WalletPreparedTest, SolanaRepliesAndTheirFee) {
    const SolanaPrepared sol = SolanaPrepared::fromJson(solReply(false));
    // The fee is worked out from the limit and the price, with the priority part rounded up. 600
    // times 5000 over a million is 3, which gives 5003. At a price of 1 the part is 0.0006 and
    // still costs 1, giving 5001. At 0 nothing is added.
    EXPECT_EQ(sol.feeLamports(), QStringLiteral("5003"));
    EXPECT_FALSE(sol.fromAta) << "an empty token account reads as none";
    SolanaPrepared one = sol;
    one.cuPrice = QStringLiteral("1");
    EXPECT_EQ(one.feeLamports(), QStringLiteral("5001"));
    one.cuPrice = QStringLiteral("0");
    EXPECT_EQ(one.feeLamports(), QStringLiteral("5000"));
    // The blockhash case is made of the four characters that base58 leaves out. The number 1 is
    // not taken for a boolean. token_program is absent from the base reply, so it is checked only
    // when present.
    const struct {
        const char* key;
        Json value;
        const char* failure;
    } cases[] = {
        {"cu_limit", "0", "wallet.cu_limit"},
        {"create_ata", 1, "wallet.create_ata"},
        {"last_valid_block_height", -1, "wallet.last_valid_block_height"},
        {"blockhash", "0OIl", "wallet.blockhash"},
        {"token_program", "bad!", "wallet.token_program"},
        {"estimated_fee", -3, "wallet.estimated_fee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Json reply = solReply(false);
        reply[c.key] = c.value;
        EXPECT_EQ(formatFailure([&] { SolanaPrepared::fromJson(reply); }), QString::fromLatin1(c.failure));
    }
}

TEST(WalletPreparedTest, SignRequestsFollowTheDraftAndTheReply) {
    const BitcoinPrepared btc = BitcoinPrepared::fromJson(btcReply());
    // Upper case and outer spaces do not stop the sender from matching a mainnet reply, yet the
    // request keeps the text unchanged.
    auto request = std::dynamic_pointer_cast<const BitcoinTransferRequest>(btc.toSignRequest(draft(" BC1qabc ")));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->from, QStringLiteral(" BC1qabc ")) << "the sender as the draft gives it";
    EXPECT_EQ(request->feeTier, QStringLiteral("normal"));
    EXPECT_EQ(request->feeRate, 10);
    // The expected fee stays unset until a plan is attached, since the reply alone does not say
    // which outputs will be spent.
    EXPECT_FALSE(request->expectedFee);
    // A testnet sender against a reply marked as not testnet is refused before a request exists.
    EXPECT_EQ(formatFailure([&] { btc.toSignRequest(draft("tb1qabc")); }), QStringLiteral("wallet.testnet"));

    const SolanaPrepared native = SolanaPrepared::fromJson(solReply(false));
    const SolanaPrepared token = SolanaPrepared::fromJson(solReply(true));
    // The mismatch is caught both ways: a native reply with a token draft here, and a token reply
    // with a native draft below. Either would otherwise build a transfer of the wrong asset.
    EXPECT_EQ(formatFailure([&] { native.toSignRequest(draft("a", kHash)); }), QStringLiteral("wallet.sol_token_mismatch"));
    EXPECT_EQ(formatFailure([&] { token.toSignRequest(draft("a")); }), QStringLiteral("wallet.sol_token_mismatch"));
    auto sol = std::dynamic_pointer_cast<const SolanaTransferRequest>(token.toSignRequest(draft("a", kHash)));
    ASSERT_TRUE(sol);
    EXPECT_EQ(sol->mint, QString::fromLatin1(kHash));
    EXPECT_EQ(sol->recentBlockhash, QString::fromLatin1(kHash));

    EvmPrepared evm;
    evm.chainId = 1;
    const Json channel = evm.toSignRequest(draft("0xa"))->toChannel();
    // Walking the object collects its keys in their stored order, so the comparison pins the order
    // as well as the set.
    QStringList keys;
    for (auto it = channel.begin(); it != channel.end(); ++it) keys << toQString(it.key());
    EXPECT_EQ(keys.join(u','), QStringLiteral("family,network,chain_id,nonce,gas_limit,max_fee_per_gas,"
                                              "max_priority_fee_per_gas,from,to,amount,contract,symbol,decimals"));
    EXPECT_TRUE(channel["contract"].is_null()) << "the native coin sends a null contract";
}

TEST(WalletPreparedTest, ChannelFormsRefuseWhatTheVaultMustNotSee) {
    // Returns a request that passes every check, so each case below fails for its own edit alone.
    const auto btc = [] {
        BitcoinTransferRequest r;
        r.networkKey = QStringLiteral("btc");
        r.amount = QStringLiteral("1000");
        r.feeRate = 10;
        r.utxos = {BitcoinUtxo{kTxid, 0, QStringLiteral("5000")}};
        return r;
    };
    // 9223372036854775808 is one above the largest int64. The amount of twenty digits begins with
    // 1, so comparing digits without looking at length would wrongly rank it lower. The rates 0
    // and 5001 lie just outside the range that feeRateOf clamps to.
    const struct {
        const char* name;
        std::function<void(BitcoinTransferRequest&)> edit;
        const char* failure;
    } cases[] = {
        {"amount above int64", [](auto& r) { r.amount = QStringLiteral("9223372036854775808"); }, "request.amount"},
        {"amount of twenty digits", [](auto& r) { r.amount = QStringLiteral("10000000000000000000"); }, "request.amount"},
        {"fee rate 0", [](auto& r) { r.feeRate = 0; }, "request.fee_rate"},
        {"fee rate 5001", [](auto& r) { r.feeRate = 5001; }, "request.fee_rate"},
        {"no outputs before a bad output", [](auto& r) { r.utxos.clear(); }, "request.utxos"},
        {"bad txid", [](auto& r) { r.utxos[0].txid = QStringLiteral("x"); }, "request.utxos.txid"},
        {"vout", [](auto& r) { r.utxos[0].vout = -1; }, "request.utxos.vout"},
        {"value", [](auto& r) { r.utxos[0].value = QStringLiteral("1.5"); }, "request.utxos.value"},
        {"dust", [](auto& r) { r.dust = -1; }, "request.dust"},
        {"planned change", [](auto& r) { r.expectedChange = QStringLiteral("-1"); }, "request.expected_change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitcoinTransferRequest r = btc();
        c.edit(r);
        EXPECT_EQ(vaultFailure([&] { r.toChannel(); }), QString::fromLatin1(c.failure));
    }
    // In the channel form vout is a number but value stays text.
    EXPECT_EQ(btc().toChannel()["utxos"][0].dump(), R"({"txid":")" + toStd(kTxid) + R"(","vout":0,"value":"5000"})");
    EXPECT_FALSE(btc().toChannel().contains("expected_fee"));

    SolanaTransferRequest sol;
    sol.amount = QStringLiteral("1");
    sol.recentBlockhash = QString::fromLatin1(kHash);
    // One unit above the limit is refused, and 1400000 itself passes, as the next failure is about
    // another field.
    sol.cuLimit = 1400001;
    sol.cuPrice = QStringLiteral("0");
    EXPECT_EQ(vaultFailure([&] { sol.toChannel(); }), QStringLiteral("request.cu_limit"));
    sol.cuLimit = 1400000;
    // Creating a token account is refused on this request, which has no mint.
    sol.createAta = true;
    EXPECT_EQ(vaultFailure([&] { sol.toChannel(); }), QStringLiteral("request.create_ata"));
    // Without the flag the request goes through, and the mint key is left out altogether instead
    // of being sent as null.
    sol.createAta = false;
    EXPECT_FALSE(sol.toChannel().contains("mint"));
    // An unset price is an error, although a price of "0" was accepted just before.
    sol.cuPrice = QString();
    EXPECT_EQ(vaultFailure([&] { sol.toChannel(); }), QStringLiteral("request.cu_price"));

    TronTransferRequest tron;
    tron.feeLimit = QStringLiteral("9223372036854775808");
    EXPECT_EQ(vaultFailure([&] { tron.toChannel(); }), QStringLiteral("request.fee_limit"));
    // The fee limit is held as text but leaves as a JSON integer, which is why a value above int64
    // has to be refused first.
    tron.feeLimit = QStringLiteral("30000000");
    const Json channel = tron.toChannel();
    EXPECT_TRUE(channel["fee_limit"].is_number_integer());
    EXPECT_TRUE(channel["block_header"].is_object());
}

TEST(WalletPreparedTest, APlanIsTakenOnlyWhenItSpendsWhatWasOfferedAndAddsUp) {
    BitcoinTransferRequest r;
    r.amount = QStringLiteral("1000");
    r.utxos = {BitcoinUtxo{kTxid, 0, QStringLiteral("5000")}, BitcoinUtxo{kTxid, 1, QStringLiteral("7000")}};
    // The parameters run send, fee, change, while the plan's own fields run fee, change, send. The
    // reordering happens here, so swapping arguments would make the sums below meaningless.
    const auto plan = [](const char* send, const char* fee, const char* change, QList<BitcoinUtxo> in) {
        return WalletTxPlan{QString::fromLatin1(fee), QString::fromLatin1(change), QString::fromLatin1(send), std::move(in)};
    };
    const BitcoinUtxo first{kTxid, 0, QStringLiteral("5000")};
    // The inputs must equal the outputs: 1000 sent, 200 fee and 3800 change make the 5000 of the
    // first output. The plan goes into a returned request and r keeps none, so r can be used again
    // for the failing plans.
    const BitcoinTransferRequest planned = r.withPlan(plan("1000", "200", "3800", {first}));
    EXPECT_EQ(planned.expectedFee, QStringLiteral("200"));
    EXPECT_EQ(planned.expectedAmount, QStringLiteral("1000"));
    EXPECT_FALSE(planned.withFeeRate(20, QStringLiteral("fast")).expectedFee) << "a new rate drops the plan";
    // This plan does add up, 999 plus 200 plus 3801 being 5000, but it sends less than was asked,
    // so the amount gets its own failure.
    EXPECT_EQ(vaultFailure([&] { r.withPlan(plan("999", "200", "3801", {first})); }), QStringLiteral("plan.send_amount"));
    // Here the amount is right and the sum is 5001, one more than the input holds.
    EXPECT_EQ(vaultFailure([&] { r.withPlan(plan("1000", "200", "3801", {first})); }), QStringLiteral("plan.mismatch"));
    EXPECT_EQ(vaultFailure([&] { r.withPlan(plan("1000", "200", "3800", {BitcoinUtxo{kTxid, 2, QStringLiteral("5000")}})); }),
              QStringLiteral("plan.mismatch")) << "an output that was not offered";
    // A plan that spends nothing cannot cover its amount and fee.
    EXPECT_EQ(vaultFailure([&] { r.withPlan(plan("1000", "200", "3800", {})); }), QStringLiteral("plan.mismatch"));
    // When sending everything the amount comes from the plan and need not equal the requested
    // 1000. The sum still has to hold: 4800 plus 200 with no change is 5000.
    r.sendMax = true;
    EXPECT_EQ(r.withPlan(plan("4800", "200", "0", {first})).expectedAmount, QStringLiteral("4800"));
}

TEST(WalletPreparedTest, SignedTransactionsMustHaveTheirFamilysRawForm) {
    // 1232 and 1233 bytes both encode to 1644 characters of base64, so the size check has to count
    // decoded bytes and cannot go by the length of the text.
    const QByteArray max(1232, 'x');
    // The hex families differ in their prefix: EVM needs 0x and Bitcoin is taken without it, in
    // lower case. Tron needs a JSON object whose numbers are whole and below 2^53, above which a
    // double no longer holds every integer exactly. The failing 9007199254740992 sits inside a
    // list inside an object, so the check must go down through both.
    const struct {
        const char* name;
        const char* family;
        QString raw;
        const char* failure;  // nullptr: taken
    } cases[] = {
        {"evm", "evm", QStringLiteral("0x02ab"), nullptr},
        {"evm odd digits", "evm", QStringLiteral("0x02a"), "wallet.tx"},
        {"evm without 0x", "evm", QStringLiteral("02ab"), "wallet.tx"},
        {"btc upper case", "btc", QStringLiteral("02AB"), "wallet.tx"},
        {"btc", "btc", QStringLiteral("02ab"), nullptr},
        {"sol 1232 bytes", "sol", QString::fromLatin1(max.toBase64()), nullptr},
        {"sol 1233 bytes", "sol", QString::fromLatin1((max + 'x').toBase64()), "wallet.tx.size"},
        {"sol length not a multiple of 4", "sol", QStringLiteral("abc"), "wallet.tx"},
        {"tron", "tron", QStringLiteral(R"({"txID":"ab","raw_data":{"expiration":1700000000000,"list":[1,2]}})"), nullptr},
        {"tron 2^53", "tron", QStringLiteral(R"({"a":[{"b":9007199254740992}]})"), "wallet.tx.number"},
        {"tron 1.5", "tron", QStringLiteral(R"({"a":1.5})"), "wallet.tx.number"},
        {"tron list", "tron", QStringLiteral("[1]"), "wallet.tx"},
        {"other family", "doge", QStringLiteral("00"), "wallet.family"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatFailure([&] { WalletSignedTx::checked(QStringLiteral("n"), QLatin1String(c.family), c.raw); }),
                  c.failure ? QString::fromLatin1(c.failure) : QStringLiteral("<none>"));
    }
    EXPECT_EQ(formatFailure([] { WalletSignedTx::checked(QString(), QStringLiteral("btc"), QStringLiteral("00")); }),
              QStringLiteral("wallet.network"));
    // The network given beside the signed text must match the one in the request, or a transaction
    // signed for one chain could be passed on under another.
    EvmTransferRequest evm;
    evm.networkKey = QStringLiteral("eth");
    EXPECT_EQ(formatFailure([&] { WalletSignedTx::fromSigner(QStringLiteral("base"), evm, QStringLiteral("0x00")); }),
              QStringLiteral("wallet.network"));
    TronTransferRequest tron;
    // Tron's signed text is handed on as a parsed object, while EVM's stays a string.
    const WalletSignedTx signedTron = WalletSignedTx::fromSigner(QStringLiteral("tron"), tron, QStringLiteral(R"({"txID":"ab"})"));
    EXPECT_TRUE(signedTron.payload().is_object());
    EXPECT_TRUE(WalletSignedTx::fromSigner(QStringLiteral("eth"), evm, QStringLiteral("0x00")).payload().is_string());
}

TEST(WalletPreparedTest, VaultErrorsReadTheirKindByName) {
    // A name that matches no kind, such as timeout, becomes the general failure.
    EXPECT_EQ(walletErrorOf(QStringLiteral("storageUnavailable")), WalletError::storageUnavailable);
    EXPECT_EQ(walletErrorOf(QStringLiteral("timeout")), WalletError::failed);
    // The colon and message appear only when there is a message, so the short form ends at the
    // bracket.
    EXPECT_EQ(WalletException(WalletError::locked).toString(), QStringLiteral("WalletException(locked)"));
    EXPECT_EQ(WalletException(WalletError::failed, QStringLiteral("plan.mismatch")).toString(),
              QStringLiteral("WalletException(failed): plan.mismatch"));
}

}  // namespace
}  // namespace zk
