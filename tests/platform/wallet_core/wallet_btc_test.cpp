#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

const QString kSender = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");  // BIP-84 m/84'/0'/0'/0/0
const QString kRecipient = QStringLiteral("bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqzk5jj0");

QString txidOf(const char* seed) { return hexEncode(sha256(seed)); }

class WalletBtcTxTest : public ::testing::Test {
protected:
    SecureBytes seed = walletMnemonicToSeed(wd::kAbandon);
    SecureBytes key = walletSigningKey(seed.view(), u"btc", false, 0);
    SecureBytes otherKey = walletSigningKey(seed.view(), u"btc", false, 1);

    BitcoinTransferRequest request(const QString& amount = QStringLiteral("60000")) const {
        BitcoinTransferRequest r;
        r.network = QStringLiteral("bitcoin");
        r.from = kSender;
        r.to = kRecipient;
        r.amount = amount;
        r.feeRate = 10;
        r.feeTier = QStringLiteral("normal");
        r.utxos = {{txidOf("a"), 0, QStringLiteral("50000")},
                   {txidOf("b").toUpper(), 3, QStringLiteral("30000")},
                   {txidOf("c"), 1, QStringLiteral("20000")}};
        r.dust = 546;
        return r;
    }

    BitcoinTransferRequest planned(const BitcoinTransferRequest& r) const { return r.withPlan(walletBtcPlanTx(r).plan); }

    // A signed transaction edited after decoding, signatures made again by `with`.
    QString edited(const BitcoinTransferRequest& r, const std::function<void(WalletBtcTx&)>& change,
                   const SecureBytes* with = nullptr) const {
        WalletBtcTx tx = walletBtcDecode(walletBtcSignTx(r, key));
        change(tx);
        if (with) resign(tx, r, *with);
        return hexEncode(walletBtcSerialize(tx));
    }

    void resign(WalletBtcTx& tx, const BitcoinTransferRequest& r, const SecureBytes& with) const {
        const QByteArray pub = secp256k1PublicKey(with.view(), true);
        QByteArray scriptCode("\x19\x76\xa9\x14", 4);
        scriptCode += walletHash160(pub) + QByteArray("\x88\xac", 2);
        for (int i = 0; i < tx.inputs.size(); ++i) {
            quint64 value = 0;
            for (const BitcoinUtxo& u : r.utxos)
                if (u.txid.toLower() == tx.inputs[i].txid && u.vout == tx.inputs[i].vout) value = u.value.toULongLong();
            const QByteArray digest = walletBip143Sighash(tx, i, scriptCode, value);
            tx.inputs[i].witness = {secp256k1SignDer(digest, with.view()) + QByteArray(1, '\x01'), pub};
        }
    }
};

TEST(WalletBip143, NativeP2wpkhExample) {
    const Json v = wd::load(QStringLiteral("bip143_p2wpkh.json"));
    const WalletBtcTx tx = walletBtcDecode(wd::text(v["unsigned_tx"]));
    const QByteArray sighash =
        walletBip143Sighash(tx, v["input_index"].get<int>(), wd::hex(v["script_code"]), v["amount"].get<quint64>());
    EXPECT_EQ(sighash, wd::hex(v["sighash"]));
    const QByteArray key = wd::hex(v["private_key"]);
    EXPECT_EQ(secp256k1PublicKey(key, true), wd::hex(v["public_key"]));
    // RFC 6979 nonces give the published signature back.
    EXPECT_EQ(secp256k1SignDer(sighash, key).toHex(), wd::hex(v["signature"]).toHex());
    EXPECT_TRUE(secp256k1VerifyDer(wd::hex(v["public_key"]), sighash, wd::hex(v["signature"])));
    const WalletBtcTx signedTx = walletBtcDecode(wd::text(v["signed_tx"]));
    // The id ignores witnesses: the same transaction written without them has it too.
    EXPECT_EQ(walletBtcTxid(hexEncode(walletBtcSerialize(signedTx, false))), signedTx.txid());
    EXPECT_EQ(signedTx.stripped, walletBtcSerialize(signedTx, false));
    EXPECT_EQ(hexEncode(walletBtcSerialize(signedTx)), wd::text(v["signed_tx"]));
    EXPECT_EQ(signedTx.inputs[1].witness.at(0), wd::hex(v["signature"]) + QByteArray(1, '\x01'));
}

TEST(WalletBtcDecode, ReaderFailures) {
    const auto reason = [](const QString& hex) -> QString {
        try {
            walletBtcDecode(hex);
            return {};
        } catch (const WalletFormatError& e) {
            return e.message();
        }
    };
    const QString input = txidOf("a") + QStringLiteral("00000000") + QStringLiteral("00") + QStringLiteral("fdffffff");
    const QString output = QStringLiteral("e803000000000000") + QStringLiteral("00");
    const QString plain = QStringLiteral("02000000") + QStringLiteral("01") + input + QStringLiteral("01") + output + QStringLiteral("00000000");
    EXPECT_EQ(reason(plain), QString());
    EXPECT_EQ(reason(plain + QStringLiteral("00")), QStringLiteral("btc tx: trailing bytes"));
    EXPECT_EQ(reason(QStringLiteral("02000000") + QStringLiteral("0001") + QStringLiteral("01") + input + QStringLiteral("01") +
                     output + QStringLiteral("00") + QStringLiteral("00000000")),
              QStringLiteral("btc tx: empty witness"));
    EXPECT_EQ(reason(QStringLiteral("02000000fdfc00")), QStringLiteral("btc tx: non-canonical varint"));
    EXPECT_EQ(reason(QStringLiteral("02000000ff")), QStringLiteral("btc tx: varint too large"));
    EXPECT_EQ(reason(QStringLiteral("0200000000")), QStringLiteral("btc tx: no inputs"));
    EXPECT_EQ(reason(QStringLiteral("02000000") + QStringLiteral("01") + input + QStringLiteral("00")), QStringLiteral("btc tx: no outputs"));
    EXPECT_EQ(reason(plain.left(plain.size() - 2)), QStringLiteral("btc tx: truncated"));
    EXPECT_EQ(reason(QStringLiteral("0x02")), QStringLiteral("btc tx: not hex"));
    EXPECT_EQ(reason(QStringLiteral("020")), QStringLiteral("btc tx: not hex"));
    // A transaction without the marker decodes with empty witnesses.
    EXPECT_TRUE(walletBtcDecode(plain).inputs.first().witness.isEmpty());
}

TEST_F(WalletBtcTxTest, PlanSignAndCheck) {
    const BitcoinTransferRequest r = request();
    const WalletBtcPlan plan = walletBtcPlanTx(r);
    // Largest outputs first: 50000 and 30000 cover 60000 and the fee.
    ASSERT_EQ(plan.plan.inputs.size(), 2);
    EXPECT_EQ(plan.plan.inputs[0].value, QStringLiteral("50000"));
    EXPECT_EQ(plan.plan.sendAmount, r.amount);
    EXPECT_EQ(plan.plan.fee, QString::number(plan.vsize * 10));
    EXPECT_EQ(plan.plan.change, QString::number(80000 - 60000 - plan.vsize * 10));
    // The plan goes over the channel and back unchanged.
    EXPECT_EQ(walletPlanFromChannel(walletPlanToChannel(plan)), plan.plan);
    const BitcoinTransferRequest p = r.withPlan(plan.plan);
    const QString raw = walletBtcSignTx(p, key);
    EXPECT_EQ(walletBitcoinSignedMatches(p, raw), std::nullopt);
    // The planned size is not below the real one.
    const WalletBtcTx tx = walletBtcDecode(raw);
    const qsizetype weight = tx.stripped.size() * 3 + walletBtcSerialize(tx).size();
    EXPECT_GE(plan.vsize * 4, weight);
    EXPECT_LE(plan.vsize * 4, weight + 16);  // a byte or two of slack per signature
    EXPECT_EQ(walletBtcTxid(raw), tx.txid());
    // The same request plans the same way, whatever the order of its outputs.
    BitcoinTransferRequest shuffled = r;
    std::reverse(shuffled.utxos.begin(), shuffled.utxos.end());
    EXPECT_EQ(walletBtcPlanTx(shuffled).plan, plan.plan);
}

TEST_F(WalletBtcTxTest, DustChangeGoesToTheFee) {
    // 50000 less 48000 less the fee with a change output (153 vB at 10 sat/vB) leaves 470, below the dust limit.
    const BitcoinTransferRequest r = request(QStringLiteral("48000"));
    const WalletBtcPlan plan = walletBtcPlanTx(r);
    ASSERT_EQ(plan.plan.inputs.size(), 1);
    EXPECT_EQ(plan.plan.change, QStringLiteral("0"));
    EXPECT_EQ(plan.plan.fee, QStringLiteral("2000"));
    EXPECT_EQ(plan.vsize, 122);
    const BitcoinTransferRequest p = r.withPlan(plan.plan);
    const QString raw = walletBtcSignTx(p, key);
    EXPECT_EQ(walletBtcDecode(raw).outputs.size(), 1);
    EXPECT_EQ(walletBitcoinSignedMatches(p, raw), std::nullopt);
}

TEST_F(WalletBtcTxTest, SendAllSpendsEverything) {
    BitcoinTransferRequest r = request(QStringLiteral("546"));
    r.sendMax = true;
    const WalletBtcPlan plan = walletBtcPlanTx(r);
    EXPECT_EQ(plan.plan.inputs.size(), 3);
    EXPECT_EQ(plan.plan.change, QStringLiteral("0"));
    EXPECT_EQ(plan.plan.sendAmount, QString::number(100000 - plan.vsize * 10));
    const BitcoinTransferRequest p = r.withPlan(plan.plan);  // the amount differs and is accepted
    EXPECT_EQ(walletBitcoinSignedMatches(p, walletBtcSignTx(p, key)), std::nullopt);
}

TEST_F(WalletBtcTxTest, PlanningRefusals) {
    const auto detail = [](const BitcoinTransferRequest& r) -> QString {
        try {
            walletBtcPlanTx(r);
            return {};
        } catch (const WalletException& e) {
            return e.message().value_or(QString());
        }
    };
    EXPECT_EQ(detail(request(QStringLiteral("100000"))), QStringLiteral("btc.not_enough"));
    EXPECT_EQ(detail(request(QStringLiteral("545"))), QStringLiteral("btc.dust"));
    BitcoinTransferRequest all = request();
    all.sendMax = true;
    all.utxos = {{txidOf("a"), 0, QStringLiteral("700")}};
    EXPECT_EQ(detail(all), QStringLiteral("btc.not_enough"));
    BitcoinTransferRequest foreign = request();
    foreign.from = kRecipient;
    EXPECT_EQ(detail(foreign), QStringLiteral("request.from"));
    // The vault's refusals mean "not enough" to the send page.
    EXPECT_TRUE(detail(request(QStringLiteral("100000"))).toLower().contains(QLatin1String("not_enough")));
}

TEST_F(WalletBtcTxTest, SigningRefusesWhatItDidNotPlan) {
    const BitcoinTransferRequest p = planned(request());
    BitcoinTransferRequest otherFee = p;
    otherFee.expectedFee = QString::number(otherFee.expectedFee->toLongLong() + 1);
    EXPECT_THROW(walletBtcSignTx(otherFee, key), WalletException);
    try {
        walletBtcSignTx(p, otherKey);
        ADD_FAILURE();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("request.from is not this wallet"));
    }
    try {
        walletBtcSignTx(request(), key);
        ADD_FAILURE();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("request.expected_fee"));
    }
}

TEST_F(WalletBtcTxTest, ChangedTransactionsFailWithTheirReason) {
    const BitcoinTransferRequest p = planned(request());
    const QString raw = walletBtcSignTx(p, key);
    const auto reason = [&](const QString& r) { return walletBitcoinSignedMatches(p, r); };
    EXPECT_EQ(walletBitcoinSignedMatches(request(), raw), QStringLiteral("request.not_planned"));
    // A changed byte of the recipient's amount.
    const auto moreToRecipient = [](WalletBtcTx& tx) { tx.outputs[0].value += 1; };
    EXPECT_EQ(reason(edited(p, moreToRecipient)), QStringLiteral("output.to"));
    EXPECT_EQ(reason(edited(p, moreToRecipient, &key)), QStringLiteral("output.to"));
    // Another recipient, signed properly.
    const auto otherRecipient = [&](WalletBtcTx& tx) {
        tx.outputs[0].script = walletBtcScript(*walletParseBtc(QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"), false));
    };
    EXPECT_EQ(reason(edited(p, otherRecipient, &key)), QStringLiteral("output.to"));
    const auto lessChange = [](WalletBtcTx& tx) { tx.outputs[1].value -= 1; };
    EXPECT_EQ(reason(edited(p, lessChange, &key)), QStringLiteral("output.change"));
    const auto extraOutput = [](WalletBtcTx& tx) { tx.outputs.append(tx.outputs[1]); };
    EXPECT_EQ(reason(edited(p, extraOutput, &key)), QStringLiteral("output.count"));
    // A foreign signer: its key is not the sender's.
    EXPECT_EQ(reason(edited(p, [](WalletBtcTx&) {}, &otherKey)), QStringLiteral("input.witness"));
    // The sender's key with a signature that does not verify, or a high s.
    const auto brokenSignature = [](WalletBtcTx& tx) { tx.inputs[0].witness[0][10] = static_cast<char>(tx.inputs[0].witness[0][10] ^ 1); };
    EXPECT_EQ(reason(edited(p, brokenSignature)), QStringLiteral("input.signature"));
    const auto highS = [](WalletBtcTx& tx) {
        QByteArray& der = tx.inputs[0].witness[0];
        // DER: 30 len 02 rlen r 02 slen s; s becomes n - s.
        const int rlen = static_cast<unsigned char>(der[3]);
        const int slen = static_cast<unsigned char>(der[5 + rlen]);
        const QByteArray s = der.mid(6 + rlen, slen);
        BigInt sv = 0;
        boost::multiprecision::import_bits(sv, s.cbegin(), s.cend(), 8, true);
        const BigInt n("0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
        std::vector<unsigned char> high;
        boost::multiprecision::export_bits(BigInt(n - sv), std::back_inserter(high), 8, true);
        QByteArray hs(reinterpret_cast<const char*>(high.data()), static_cast<qsizetype>(high.size()));
        if (static_cast<unsigned char>(hs[0]) & 0x80) hs.prepend('\0');
        QByteArray out = der.left(4 + rlen);
        out.append('\x02').append(static_cast<char>(hs.size())).append(hs);
        out[1] = static_cast<char>(out.size() - 2);
        out.append('\x01');
        der = out;
    };
    EXPECT_EQ(reason(edited(p, highS)), QStringLiteral("input.signature"));
    // Inputs.
    const auto sequence = [](WalletBtcTx& tx) { tx.inputs[0].sequence = 0xffffffffU; };
    EXPECT_EQ(reason(edited(p, sequence)), QStringLiteral("input.sequence"));
    const auto duplicate = [](WalletBtcTx& tx) { tx.inputs.append(tx.inputs[0]); };
    EXPECT_EQ(reason(edited(p, duplicate)), QStringLiteral("input.duplicate"));
    const auto unoffered = [](WalletBtcTx& tx) { tx.inputs[0].vout = 9; };
    EXPECT_EQ(reason(edited(p, unoffered)), QStringLiteral("input.not_in_utxos"));
    const auto scriptSig = [](WalletBtcTx& tx) { tx.inputs[0].scriptSig = QByteArray(1, '\x51'); };
    EXPECT_EQ(reason(edited(p, scriptSig)), QStringLiteral("input.script_sig"));
    const auto locktime = [](WalletBtcTx& tx) { tx.locktime = 1; };
    EXPECT_EQ(reason(edited(p, locktime)), QStringLiteral("locktime"));
    // The offered txid was given in upper case; the check still finds it.
    EXPECT_TRUE(std::any_of(p.utxos.begin(), p.utxos.end(), [](const BitcoinUtxo& u) { return u.txid == u.txid.toUpper(); }));
    // Requests that cannot match.
    BitcoinTransferRequest otherAmount = p;
    otherAmount.amount = QStringLiteral("60001");
    EXPECT_EQ(walletBitcoinSignedMatches(otherAmount, raw), QStringLiteral("request.amount"));
    BitcoinTransferRequest otherFee = p;
    otherFee.expectedFee = QString::number(p.expectedFee->toLongLong() - 1);
    otherFee.expectedChange = QString::number(p.expectedChange->toLongLong() + 1);
    EXPECT_EQ(walletBitcoinSignedMatches(otherFee, raw), QStringLiteral("output.change"));
    BitcoinTransferRequest testnet = p;
    testnet.testnet = true;
    EXPECT_EQ(walletBitcoinSignedMatches(testnet, raw), QStringLiteral("request.from"));
    EXPECT_EQ(reason(QStringLiteral("zz")), QStringLiteral("decode"));
}

TEST_F(WalletBtcTxTest, TestnetTransfersUseTheTestnetKey) {
    const SecureBytes testKey = walletSigningKey(seed.view(), u"btc", true, 0);
    BitcoinTransferRequest r = request();
    r.testnet = true;
    r.from = walletAddressOfKey(u"btc", true, testKey);
    r.to = QStringLiteral("tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sl5k7");
    const BitcoinTransferRequest p = planned(r);
    EXPECT_EQ(walletBitcoinSignedMatches(p, walletBtcSignTx(p, testKey)), std::nullopt);
}

}  // namespace
}  // namespace zk::wallet
