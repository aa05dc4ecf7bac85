/*
 * Checks Tron transfers of TRX and TRC-20 tokens: how a request becomes raw bytes, id and JSON,
 * how it is signed, and which signed JSON counts as a match. The tests build a valid request, sign
 * it, edit the parsed JSON and ask walletTronSignedMatches for a verdict. Some edits only change
 * the spelling of a value and must still match; the others must not. The last test spoils the
 * request itself and expects signing to throw with the name of the bad field.
 */
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_tron.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

// The address of the fixture's key; signing throws when the sender in the request is another one.
const QString kTronFrom = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
const QString kTronTo = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
const QString kTronUsdt = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");

// The hex form that the transaction JSON uses for addresses, without the checksum. The decoded
// value is used unchecked, so the address must be valid.
QString tronHex(const QString& address) { return hexEncode(*base58CheckDecode(address)); }

class WalletTronTxTest : public ::testing::Test {
protected:
    // Declared before the keys because both are derived from it during initialization.
    SecureBytes seed = walletMnemonicToSeed(wd::kAbandon);
    SecureBytes key = walletSigningKey(seed.view(), u"tron", false, 0);
    SecureBytes otherKey = walletSigningKey(seed.view(), u"tron", false, 1);

    // A valid request for 12.5 TRX, 12500000 at 6 decimals. The block fields are fixed values, so
    // the transaction built from them is the same in each run.
    static TronTransferRequest trx() {
        TronTransferRequest r;
        r.from = kTronFrom;
        r.to = kTronTo;
        r.amount = QStringLiteral("12500000");
        r.feeLimit = QStringLiteral("0");
        r.block.number = 60000000;
        r.block.timestamp = 1700000000000;
        r.block.txTrieRoot = hexEncode(sha256("trie"));
        r.block.parentHash = hexEncode(sha256("parent"));
        // A Tron address is the byte 41 and 20 more bytes, so the digest is cut to 20.
        r.block.witnessAddress = QStringLiteral("41") + hexEncode(sha256("witness").left(20));
        r.block.version = 30;
        r.symbol = QStringLiteral("TRX");
        r.decimals = 6;
        return r;
    }

    // The same block and sender, but a token contract is called. 3000000 is 3 tokens at the 6
    // decimals kept from trx(), and a contract call needs a fee limit above zero, here 30 TRX.
    static TronTransferRequest trc20() {
        TronTransferRequest r = trx();
        r.contract = kTronUsdt;
        r.amount = QStringLiteral("3000000");
        r.feeLimit = QStringLiteral("30000000");
        r.symbol = QStringLiteral("USDT");
        return r;
    }

    // Signs the request, then edits the JSON. The id, signature and raw_data_hex stay those of the
    // unedited transaction, so each verdict comes from the fields that were changed.
    QString signedJson(const TronTransferRequest& r, const std::function<void(Json&)>& change) const {
        Json json = *parseJson(walletTronSignTx(r, key).toUtf8());
        change(json);
        return QString::fromStdString(json.dump());
    }
};

TEST_F(WalletTronTxTest, BuiltTransactionsCarryTheirIdAndReference) {
    const TronTransferRequest r = trx();
    const WalletTronTx tx = walletTronBuild(r);
    // The id is the SHA-256 of the raw bytes, the same digest that gets signed.
    EXPECT_EQ(tx.txid, hexEncode(sha256(tx.rawData)));
    EXPECT_EQ(QString::fromStdString(tx.json["raw_data_hex"].get<std::string>()), hexEncode(tx.rawData));
    const Json& raw = tx.json["raw_data"];
    // 60000000 is 0x03938700: the reference takes its last two bytes.
    EXPECT_EQ(raw["ref_block_bytes"], "8700");
    // The block's timestamp plus 600000 ms, ten minutes. It is taken from the request and not from
    // a clock, so building twice gives the same id.
    EXPECT_EQ(raw["expiration"], 1700000600000);
    // 16 hex digits are 8 bytes of the block's hash.
    EXPECT_EQ(raw["ref_block_hash"].get<std::string>().size(), 16u);
    // A fee limit of 0 is left out of the JSON.
    EXPECT_FALSE(raw.contains("fee_limit"));
    const Json& value = raw["contract"][0]["parameter"]["value"];
    EXPECT_EQ(QString::fromStdString(value["owner_address"].get<std::string>()), tronHex(kTronFrom));
    EXPECT_EQ(value["amount"], 12500000);
    // The raw bytes hold the recipient in binary form, so the request reached them and not just
    // the JSON.
    EXPECT_TRUE(tx.rawData.contains(*base58CheckDecode(kTronTo)));
    // The same request builds the same transaction.
    EXPECT_EQ(walletTronBuild(r).txid, tx.txid);
    TronTransferRequest otherBlock = r;
    // The block hash is computed from the header fields, so another parent must change the
    // reference.
    otherBlock.block.parentHash = hexEncode(sha256("another parent"));
    EXPECT_NE(walletTronBuild(otherBlock).json["raw_data"]["ref_block_hash"], raw["ref_block_hash"]);
}

TEST_F(WalletTronTxTest, SignedTransfersPassTheirChecks) {
    for (const TronTransferRequest& r : {trx(), trc20()}) {
        const QString raw = walletTronSignTx(r, key);
        EXPECT_TRUE(walletTronSignedMatches(r, raw)) << r.symbol.toStdString();
        const WalletSignedTx tx = WalletSignedTx::fromSigner(QStringLiteral("tron"), r, raw);
        EXPECT_TRUE(tx.payload().is_object());
        // The signature is the sender's over the transaction id, with 27 + the recovery id.
        const Json json = *parseJson(raw.toUtf8());
        const QByteArray signature = *hexDecode(QString::fromStdString(json["signature"][0].get<std::string>()));
        ASSERT_EQ(signature.size(), 65);
        EXPECT_TRUE(signature[64] == 27 || signature[64] == 28);
        const QByteArray txid = *hexDecode(QString::fromStdString(json["txID"].get<std::string>()));
        // Recovering the key from the id and the signature and getting the sender's address proves
        // who signed and what was signed.
        EXPECT_EQ(walletTronAddressOfPublicKey(*recoverUncompressedPubkey(txid, signature)), kTronFrom);
    }
    try {
        // A valid key of another account: signing refuses it because its address is not
        // request.from.
        walletTronSignTx(trx(), otherKey);
        ADD_FAILURE();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("request.from is not this wallet"));
    }
}

TEST_F(WalletTronTxTest, TrxRules) {
    const TronTransferRequest r = trx();
    // The return type must be a reference; a plain auto would copy the JSON and the edits would be
    // lost.
    const auto value = [](Json& j) -> Json& { return j["raw_data"]["contract"][0]["parameter"]["value"]; };
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["amount"] = 12500001; })));
    // The digits are right, but the amount must be a JSON number.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["amount"] = "12500000"; })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["to_address"] = tronHex(kTronFrom).toStdString(); })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["owner_address"] = tronHex(kTronTo).toStdString(); })));
    // A field that a TRX transfer doesn't have is refused even when all the others match.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["asset_name"] = "31303030"; })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        // The second contract is a copy of the first, so only their number can be the reason.
        j["raw_data"]["contract"].push_back(j["raw_data"]["contract"][0]);
    })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["contract"] = Json::array(); })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        // The type must fit the request, though a missing type is accepted further down.
        j["raw_data"]["contract"][0]["type"] = "TriggerSmartContract";
    })));
    // As with the amount, text is refused. The number 0 passes because it means the same as no
    // limit, and 5 differs from the request.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["fee_limit"] = "0"; })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["fee_limit"] = 5; })));
    EXPECT_TRUE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["fee_limit"] = 0; })));
    // Base58 addresses match the request's as well as hex ones.
    EXPECT_TRUE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        value(j)["owner_address"] = kTronFrom.toStdString();
        value(j)["to_address"] = kTronTo.toStdString();
    })));
    EXPECT_TRUE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["contract"][0].erase("type"); })));
    // Text that is empty, not JSON or of another shape gives false and must not throw.
    for (const char* bad : {"", "not json", "[]", "{}", "{\"raw_data\": []}"}) EXPECT_FALSE(walletTronSignedMatches(r, QString::fromLatin1(bad)));
}

TEST_F(WalletTronTxTest, Trc20Rules) {
    const TronTransferRequest r = trc20();
    const auto value = [](Json& j) -> Json& { return j["raw_data"]["contract"][0]["parameter"]["value"]; };
    // The call data is 136 hex digits: 8 for the method, 64 for the recipient and 64 for the
    // amount.
    const auto data = [&](Json& j) { return QString::fromStdString(value(j)["data"].get<std::string>()); };
    EXPECT_TRUE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        // A 0x prefix and upper case spell the same bytes, so they still match.
        value(j)["data"] = (QStringLiteral("0x") + data(j).toUpper()).toStdString();
    })));
    // One byte more than the two arguments need is refused, even if it is zero.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["data"] = (data(j) + QStringLiteral("00")).toStdString(); })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        QString d = data(j);
        // Digit 8 is the first one after the method, where the padding of the recipient starts.
        d[8] = QLatin1Char('1');  // a byte of the address word's zero prefix
        value(j)["data"] = d.toStdString();
    })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) {
        QString d = data(j);
        // 135 is the last digit, 8 + 64 + 64 - 1. Swapping 0 and 1 makes sure that it changes:
        // 3000000 ends in the hex digit 0, so the call now pays 3000001.
        d[135] = d[135] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');  // the amount
        value(j)["data"] = d.toStdString();
    })));
    // A token transfer must not send TRX along; an explicit 0 is the same as leaving it out.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["call_value"] = 1; })));
    EXPECT_TRUE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["call_value"] = 0; })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["call_token_value"] = 5; })));
    // Unlike a TRX transfer with limit 0, this request has a limit, so a missing or different one
    // doesn't match.
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"].erase("fee_limit"); })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { j["raw_data"]["fee_limit"] = 1; })));
    EXPECT_FALSE(walletTronSignedMatches(r, signedJson(r, [&](Json& j) { value(j)["contract_address"] = tronHex(kTronTo).toStdString(); })));
    // The recipient of the call, not of the contract.
    TronTransferRequest otherRecipient = r;
    // Sender, contract and amount still agree; only the address inside the call data differs from
    // the request.
    otherRecipient.to = kTronFrom;
    EXPECT_FALSE(walletTronSignedMatches(otherRecipient, walletTronSignTx(r, key)));
}

TEST_F(WalletTronTxTest, TheVaultRefusesRequestsItCannotSign) {
    // Each case spoils one field. The address has a changed last character, which breaks its
    // checksum. The amount is 2^53, where a double stops holding each integer exactly. The fee
    // limit is 2^63, one more than a signed 64-bit number holds, and the parent hash is not hex.
    const struct {
        std::function<void(TronTransferRequest&)> change;
        const char* detail;
    } cases[] = {
        {[](TronTransferRequest& r) { r.to = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZL"); }, "request.to"},
        {[](TronTransferRequest& r) { r.amount = QStringLiteral("9007199254740992"); }, "request.amount"},
        {[](TronTransferRequest& r) { r.feeLimit = QStringLiteral("9223372036854775808"); }, "request.fee_limit"},
        {[](TronTransferRequest& r) { r.block.parentHash = QStringLiteral("xyz"); }, "request.block_header"},
    };
    for (const auto& c : cases) {
        // A fresh request for each case, so an earlier change can't cause the error.
        TronTransferRequest r = trx();
        c.change(r);
        try {
            walletTronSignTx(r, key);
            ADD_FAILURE() << c.detail;
        } catch (const WalletException& e) {
            // The message must be exactly the name of the spoiled field, which shows that no other
            // check fired.
            EXPECT_EQ(e.message(), QLatin1String(c.detail));
        }
    }
}

}  // namespace
}  // namespace zk::wallet
