/*
 * Checks Solana transfers from building and signing to the comparison of the signed transaction
 * with its request. The fixture signs a request, decodes the result, lets a test edit the decoded
 * message, then serializes and signs it again, so the rule under test and not a broken signature
 * decides the verdict. walletSolanaSignedMatches returns nothing on a match and a short reason
 * otherwise, and the tests pin that reason. The later tests feed the decoder broken bytes and
 * check base58 addresses, derived accounts, fees and shortvec lengths.
 */
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::wallet {
namespace {

using test::wallet_data::kAbandon;
// The public key of the fixture's key. Signatures made with that key pass only while the two
// belong together.
const QString kFrom = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
const QString kTo = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
const QString kMint = QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
// Computed independently (SHA-256 and an Ed25519 point check in another implementation).
const QString kFromAta = QStringLiteral("5N3f1tj9v1vc5TUZ8S7mCAnVmjVKrfnzXWhxLaxyZAgt");
// The token accounts of kFrom and kTo for kMint; walletSolAta must derive the same values.
const QString kToAta = QStringLiteral("8X8ts1CnpZmtqApE2rREA97xEJuSRcomPGVcMFdS2cgY");

// Holds the keys, two kinds of request and the tools to rebuild an edited transaction.
class WalletSolTxTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so seed must stay above the two keys
    // derived from it.
    SecureBytes seed = walletMnemonicToSeed(kAbandon);
    SecureBytes key = walletSigningKey(seed.view(), u"sol", false, 0);
    // The same phrase at index 1 gives a valid key that doesn't belong to kFrom.
    SecureBytes otherKey = walletSigningKey(seed.view(), u"sol", false, 1);
    // A blockhash is 32 bytes in base58, so a SHA-256 digest has the right form.
    QString blockhash = walletSolEncode(sha256("block"));

    // A valid request for 1500000 lamports, which is 0.0015 SOL at 9 decimals. Tests copy it and
    // change single fields.
    SolanaTransferRequest sol() const {
        SolanaTransferRequest r;
        r.network = QStringLiteral("solana");
        r.from = kFrom;
        r.to = kTo;
        r.amount = QStringLiteral("1500000");
        r.symbol = QStringLiteral("SOL");
        r.decimals = 9;
        r.recentBlockhash = blockhash;
        r.cuLimit = 200000;
        r.cuPrice = QStringLiteral("1000");
        return r;
    }

    // The same request as a token transfer of 2.5 units, 2500000 at 6 decimals. Both token
    // accounts are set in either case; create only says whether the recipient's account is to be
    // created first.
    SolanaTransferRequest token(bool create) const {
        SolanaTransferRequest r = sol();
        r.mint = kMint;
        r.symbol = QStringLiteral("USDC");
        r.decimals = 6;
        r.amount = QStringLiteral("2500000");
        r.createAta = create;
        r.fromAta = kFromAta;
        r.toAta = kToAta;
        return r;
    }

    // The message written back from decoded parts, so a test can change one of them.
    static QByteArray serialize(const WalletSolTx& tx) {
        // The order is fixed by the message format: three header counts, account keys, blockhash,
        // instructions. The signatures are left out because they are made over these bytes.
        QByteArray out;
        out.append(static_cast<char>(tx.requiredSignatures));
        out.append(static_cast<char>(tx.readonlySigned));
        out.append(static_cast<char>(tx.readonlyUnsigned));
        out.append(walletShortvecEncode(static_cast<quint16>(tx.accountKeys.size())));
        for (const QString& k : tx.accountKeys) out.append(*walletSolDecode(k));
        out.append(*walletSolDecode(tx.recentBlockhash));
        out.append(walletShortvecEncode(static_cast<quint16>(tx.instructions.size())));
        for (const WalletSolInstruction& ins : tx.instructions) {
            // Instructions name programs and accounts by their place in the key table. A key that
            // is not in the table gives -1, written as 255, so an edit must use listed keys or add
            // its own, as the rent case in TokenRules does.
            out.append(static_cast<char>(tx.accountKeys.indexOf(ins.programId)));
            out.append(walletShortvecEncode(static_cast<quint16>(ins.accounts.size())));
            for (const QString& a : ins.accounts) out.append(static_cast<char>(tx.accountKeys.indexOf(a)));
            out.append(walletShortvecEncode(static_cast<quint16>(ins.data.size())));
            out.append(ins.data);
        }
        return out;
    }

    // Puts the signature count and the signatures before the message and encodes it all in base64.
    // With a count above one the same signature is repeated.
    QString sign(const QByteArray& message, const SecureBytes& with, int signatures = 1) const {
        QByteArray tx = walletShortvecEncode(static_cast<quint16>(signatures));
        for (int i = 0; i < signatures; ++i) tx.append(ed25519Sign(with.view(), message));
        tx.append(message);
        return QString::fromLatin1(tx.toBase64());
    }

    // The signed transaction of `request` after `change` edited its decoded message.
    QString edited(const SolanaTransferRequest& request, const std::function<void(WalletSolTx&)>& change) const {
        WalletSolTx tx = walletSolDecodeTx(walletSolSignTx(request, key));
        change(tx);
        // Signed again after the change, or the signature check would fail first and hide the rule
        // under test.
        return sign(serialize(tx), key);
    }
};

TEST_F(WalletSolTxTest, SignedTransfersPassTheirCheck) {
    // Covers a SOL transfer, a token transfer and a token transfer that also creates the
    // recipient's account.
    for (const SolanaTransferRequest& r : {sol(), token(false), token(true)}) {
        const QString raw = walletSolSignTx(r, key);
        EXPECT_EQ(walletSolanaSignedMatches(r, raw), std::nullopt) << r.symbol.toStdString() << r.createAta;
        const WalletSolTx tx = walletSolDecodeTx(raw);
        // The transaction is identified by its first signature in base58.
        EXPECT_EQ(walletSolSignature(raw), walletSolEncode(tx.signatures.first()));
        EXPECT_TRUE(WalletSignedTx::checked(QStringLiteral("solana"), QStringLiteral("sol"), raw).raw == raw);
    }
    // A price of 0 needs no price instruction.
    SolanaTransferRequest free = sol();
    free.cuPrice = QStringLiteral("0");
    EXPECT_EQ(walletSolanaSignedMatches(free, walletSolSignTx(free, key)), std::nullopt);
}

TEST_F(WalletSolTxTest, ChangedTransactionsFailWithTheirReason) {
    const SolanaTransferRequest r = sol();
    const QString raw = walletSolSignTx(r, key);
    // A changed message byte (the amount's last byte) breaks the signature.
    QByteArray bytes = QByteArray::fromBase64(raw.toLatin1());
    // XOR with 1 changes the byte whatever its value and keeps the length.
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 1);
    EXPECT_EQ(walletSolanaSignedMatches(r, QString::fromLatin1(bytes.toBase64())), QStringLiteral("signature"));
    // Re-signed by the sender but paying another amount or recipient.
    SolanaTransferRequest moreAsked = r;
    // Changing the request and keeping the transaction gives the same mismatch as paying another
    // amount, without signing again.
    moreAsked.amount = QStringLiteral("1500001");
    EXPECT_EQ(walletSolanaSignedMatches(moreAsked, raw), QStringLiteral("transfer"));
    SolanaTransferRequest otherRecipient = r;
    otherRecipient.to = kFromAta;
    EXPECT_EQ(walletSolanaSignedMatches(otherRecipient, raw), QStringLiteral("transfer"));
    SolanaTransferRequest otherBlock = r;
    otherBlock.recentBlockhash = walletSolEncode(sha256("other block"));
    EXPECT_EQ(walletSolanaSignedMatches(otherBlock, raw), QStringLiteral("blockhash"));
    // Signed by a foreign key.
    EXPECT_EQ(walletSolanaSignedMatches(r, sign(walletSolMessage(r), otherKey)), QStringLiteral("signature"));
    // Another sender is not the fee payer.
    SolanaTransferRequest otherSender = r;
    // The fee payer is the first account key, here kFrom, so a request from kTo doesn't fit.
    otherSender.from = kTo;
    EXPECT_EQ(walletSolanaSignedMatches(otherSender, raw), QStringLiteral("fee_payer"));
    // Two signatures, even the second valid.
    EXPECT_EQ(walletSolanaSignedMatches(r, sign(walletSolMessage(r), key, 2)), QStringLiteral("signatures"));
}

TEST_F(WalletSolTxTest, InstructionRules) {
    const QString budget = QString::fromLatin1(kSolComputeBudget);
    const SolanaTransferRequest r = sol();
    const auto dropLimit = [&](WalletSolTx& tx) {
        tx.instructions.removeIf([](const WalletSolInstruction& i) { return i.data.startsWith('\x02'); });
    };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, dropLimit)), QStringLiteral("compute_budget.limit"));
    // The first instruction sets the compute limit. A second copy is refused even though both
    // agree with the request.
    const auto doubleLimit = [](WalletSolTx& tx) { tx.instructions.prepend(tx.instructions.first()); };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, doubleLimit)), QStringLiteral("compute_budget.limit"));
    // Data of a price instruction is the tag 3 and a little-endian 64-bit price, here 1 where the
    // request says 1000. The size 9 is passed because the literal holds zero bytes, at which the
    // array would otherwise end.
    const auto priceOne = [](WalletSolTx& tx) {
        for (WalletSolInstruction& i : tx.instructions)
            if (i.data.startsWith('\x03')) i.data = QByteArray("\x03\x01\0\0\0\0\0\0\0", 9);
    };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, priceOne)), QStringLiteral("compute_budget.price"));
    SolanaTransferRequest free = r;
    // With a price of 0 the instruction may be absent or present, but if present it must say 0.
    free.cuPrice = QStringLiteral("0");
    const auto zeroPrice = [&](WalletSolTx& tx) {
        // Goes between the limit and the transfer. The budget program is already in the key table
        // because the limit instruction uses it.
        tx.instructions.insert(1, WalletSolInstruction{budget, {}, QByteArray("\x03\0\0\0\0\0\0\0\0", 9)});
    };
    EXPECT_EQ(walletSolanaSignedMatches(free, edited(free, zeroPrice)), std::nullopt);
    const auto onePrice = [&](WalletSolTx& tx) {
        tx.instructions.insert(1, WalletSolInstruction{budget, {}, QByteArray("\x03\x01\0\0\0\0\0\0\0", 9)});
    };
    EXPECT_EQ(walletSolanaSignedMatches(free, edited(free, onePrice)), QStringLiteral("compute_budget.price"));
    // Compute budget instructions take no accounts, so even the sender's own is refused.
    const auto budgetAccount = [&](WalletSolTx& tx) { tx.instructions[0].accounts = {kFrom}; };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, budgetAccount)), QStringLiteral("compute_budget.accounts"));
    const auto memo = [&](WalletSolTx& tx) {
        // Tag 4 is neither the limit nor the price, and other instructions of this program are
        // refused.
        tx.instructions.append(WalletSolInstruction{budget, {}, QByteArray("\x04", 1)});
    };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, memo)), QStringLiteral("compute_budget.other"));
    const auto foreignProgram = [&](WalletSolTx& tx) {
        tx.instructions.append(WalletSolInstruction{QString::fromLatin1(kSolSystemProgram), {kFrom, kTo}, QByteArray(12, '\0')});
        // kTo is in the key table already, so the edited message still decodes and the unknown
        // program is what fails.
        tx.instructions.last().programId = kTo;  // an account used as a program
    };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, foreignProgram)), QStringLiteral("instruction"));
    // An exact copy of the requested transfer would pay twice, so only one is accepted.
    const auto secondTransfer = [](WalletSolTx& tx) { tx.instructions.append(tx.instructions.last()); };
    EXPECT_EQ(walletSolanaSignedMatches(r, edited(r, secondTransfer)), QStringLiteral("instruction"));
}

TEST_F(WalletSolTxTest, TokenRules) {
    const SolanaTransferRequest plain = token(false);
    const auto plainTransfer = [](WalletSolTx& tx) {
        WalletSolInstruction& t = tx.instructions.last();
        // The checked transfer's data is a tag, eight amount bytes and the decimals. Bytes 1 to 8
        // are kept under tag 3 and the decimals are dropped.
        t.data = QByteArray(1, '\x03') + t.data.mid(1, 8);  // transfer without the decimals check
        // The accounts are source, mint, destination and owner. The plain transfer has no mint, so
        // index 1 is left out.
        t.accounts = {t.accounts[0], t.accounts[2], t.accounts[3]};
    };
    EXPECT_EQ(walletSolanaSignedMatches(plain, edited(plain, plainTransfer)), QStringLiteral("token"));
    // Byte 9 follows the tag and the eight amount bytes: decimals of 9 where the request has 6.
    const auto wrongDecimals = [](WalletSolTx& tx) { tx.instructions.last().data[9] = 9; };
    EXPECT_EQ(walletSolanaSignedMatches(plain, edited(plain, wrongDecimals)), QStringLiteral("token"));
    // A creation the request did not ask for.
    const QString withCreation = walletSolSignTx(token(true), key);
    EXPECT_EQ(walletSolanaSignedMatches(plain, withCreation), QStringLiteral("create_ata"));
    // A seventh account that is not the rent sysvar.
    const SolanaTransferRequest create = token(true);
    const auto seventh = [](WalletSolTx& tx) {
        // The budget program serves as the extra account because it is in the key table already.
        for (WalletSolInstruction& i : tx.instructions)
            if (i.programId == QString::fromLatin1(kSolAtaProgram)) i.accounts.append(QString::fromLatin1(kSolComputeBudget));
    };
    EXPECT_EQ(walletSolanaSignedMatches(create, edited(create, seventh)), QStringLiteral("create_ata"));
    const auto rent = [](WalletSolTx& tx) {
        // Read-only unsigned keys stand last in the table, and the header counts them from the
        // end. The new key needs the count raised by one, or an earlier read-only key would turn
        // writable.
        tx.accountKeys.append(QString::fromLatin1(kSolRentSysvar));
        tx.readonlyUnsigned += 1;
        for (WalletSolInstruction& i : tx.instructions)
            if (i.programId == QString::fromLatin1(kSolAtaProgram)) i.accounts.append(QString::fromLatin1(kSolRentSysvar));
    };
    EXPECT_EQ(walletSolanaSignedMatches(create, edited(create, rent)), std::nullopt);
    // Requests that cannot match before the transaction is read.
    SolanaTransferRequest solWithCreation = sol();
    // Only a token account can be created, so a request with createAta and no mint is
    // contradictory.
    solWithCreation.createAta = true;
    EXPECT_EQ(walletSolanaSignedMatches(solWithCreation, withCreation), QStringLiteral("request.mint"));
    SolanaTransferRequest wrongAta = plain;
    // toAta must be the account derived from the recipient and the mint. The transaction passed
    // here would fail with create_ata, so the request's own reason shows that the request is
    // checked first.
    wrongAta.toAta = kFromAta;
    EXPECT_EQ(walletSolanaSignedMatches(wrongAta, withCreation), QStringLiteral("request.to_ata"));
    SolanaTransferRequest longAmount = plain;
    // 21 digits are more than the largest 64-bit number has, which is 20.
    longAmount.amount = QString(21, QLatin1Char('1'));
    EXPECT_EQ(walletSolanaSignedMatches(longAmount, withCreation), QStringLiteral("request.amount"));
}

TEST(WalletSolDecode, ReaderFailures) {
    // Gives the decoder's message for raw bytes, or an empty string if they decode.
    const auto reason = [](const QByteArray& bytes) -> QString {
        try {
            walletSolDecodeTx(QString::fromLatin1(bytes.toBase64()));
            return {};
        } catch (const WalletFormatError& e) {
            return e.message();
        }
    };
    // Zero written in two bytes; the only accepted form is the single byte 0.
    EXPECT_EQ(reason(QByteArray("\x80\x00", 2)), QStringLiteral("sol tx: non-canonical shortvec"));
    // The third byte still has its high bit set and so asks for a fourth, but a 16-bit length
    // needs three at most.
    EXPECT_EQ(reason(QByteArray("\x80\x80\x80\x01", 4)), QStringLiteral("sol tx: shortvec too long"));
    // Three groups of seven set bits make 2097151, above the 65535 that fits 16 bits.
    EXPECT_EQ(reason(QByteArray("\xff\xff\x7f", 3)), QStringLiteral("sol tx: shortvec overflow"));
    // One signature is announced, but its 64 bytes are absent.
    EXPECT_EQ(reason(QByteArray("\x01", 1)), QStringLiteral("sol tx: truncated"));
    // After a signature count of 0, the high bit of the message's first byte marks a version
    // instead of a header.
    QByteArray versioned("\x00\x80\x00\x00", 4);
    EXPECT_EQ(reason(versioned), QStringLiteral("sol tx: versioned message"));
    // No signatures, header 1/0/0, one key, a blockhash, one instruction with program index 1.
    QByteArray outOfRange("\x00\x01\x00\x00\x01", 5);
    // The 64 filler bytes are the key and the blockhash, 32 each. Then comes one instruction with
    // program index 1, no accounts and no data, while the only key has index 0.
    outOfRange += QByteArray(64, '\x07') + QByteArray("\x01\x01\x00\x00", 4);
    EXPECT_EQ(reason(outOfRange), QStringLiteral("sol tx: index out of range"));
    // The header asks for two signers, but the table has one key.
    QByteArray badHeader("\x00\x02\x00\x00\x01", 5);
    badHeader += QByteArray(64, '\x07') + QByteArray("\x00", 1);
    EXPECT_EQ(reason(badHeader), QStringLiteral("sol tx: bad header"));
    QByteArray trailing("\x00\x01\x00\x00\x01", 5);
    // The first zero says there are no instructions, so the message ends there and the second is
    // left over.
    trailing += QByteArray(64, '\x07') + QByteArray("\x00\x00", 2);
    EXPECT_EQ(reason(trailing), QStringLiteral("sol tx: trailing bytes"));
    try {
        walletSolDecodeTx(u"not*base64");
        ADD_FAILURE();
    } catch (const WalletFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("sol tx: not base64"));
    }
    // This transaction has the valid layout but no signature to name it by.
    QByteArray noSignature("\x00\x01\x00\x00\x01", 5);
    noSignature += QByteArray(64, '\x07') + QByteArray("\x00", 1);
    EXPECT_THROW(walletSolSignature(QString::fromLatin1(noSignature.toBase64())), WalletFormatError);
}

TEST(WalletSolCodec, AddressesAndWallets) {
    EXPECT_TRUE(walletSolIsWallet(kFrom));
    EXPECT_FALSE(walletSolDecode(kFrom.left(31)));
    EXPECT_FALSE(walletSolDecode(kFrom + QStringLiteral("11111111111111")));
    // Base58 leaves out these four letters. The first 43 characters are kept, so the text still
    // has the usual length of 44.
    for (const char* letter : {"0", "O", "I", "l"}) EXPECT_FALSE(walletSolDecode(kFrom.left(43) + QLatin1String(letter)));
    // Each character carries under six bits, so this text decodes to about 23 bytes.
    EXPECT_FALSE(walletSolDecode(QString(32, QLatin1Char('2'))));  // 32 characters, not 32 bytes
    const QByteArray system = *walletSolDecode(QString::fromLatin1(kSolSystemProgram));
    EXPECT_EQ(system, QByteArray(32, '\0'));
    // All zero bytes are the point with y = 0, which lies on the curve but has order 4. Being on
    // the curve is therefore not enough for a wallet.
    EXPECT_TRUE(walletSolOnCurve(system));
    EXPECT_TRUE(walletSolSmallOrder(system));
    EXPECT_FALSE(walletSolIsWallet(QString::fromLatin1(kSolSystemProgram)));
    EXPECT_FALSE(walletSolIsWallet(QString::fromLatin1(kSolTokenProgram)));
    EXPECT_FALSE(walletSolIsWallet(kFromAta));  // a program-derived address is off the curve
    // x = 0 with the sign bit set does not decode.
    QByteArray negativeZero(32, '\0');
    // Sets y = 1, for which x is 0, and the top bit of the last byte asks for a negative x. Zero
    // has no negative, so the encoding is refused.
    negativeZero[0] = 1;
    negativeZero[31] = static_cast<char>(0x80);
    EXPECT_FALSE(walletSolOnCurve(negativeZero));
    EXPECT_FALSE(walletSolSmallOrder(negativeZero));
}

TEST(WalletSolCodec, DerivedAddressesAndFees) {
    EXPECT_EQ(walletSolAta(kFrom, kMint), kFromAta);
    EXPECT_EQ(walletSolAta(kTo, kMint), kToAta);
    // 0 is not a base58 digit, so the mint doesn't decode and no address results.
    EXPECT_FALSE(walletSolAta(kTo, u"0000"));
    const QByteArray program = *walletSolDecode(QString::fromLatin1(kSolAtaProgram));
    // A derivation takes at most 16 seeds of up to 32 bytes, and the bump byte uses one place.
    // That leaves 15 for the caller.
    EXPECT_FALSE(walletSolFindPda(QList<QByteArray>(16, QByteArray("s")), program));
    EXPECT_FALSE(walletSolFindPda({QByteArray(33, 's')}, program));
    EXPECT_TRUE(walletSolFindPda(QList<QByteArray>(15, QByteArray(32, 's')), program));
    // The fee is 5000 for the signature plus limit times price over a million, rounded up: 200000
    // * 1 / 1000000 = 0.2 counts as 1.
    EXPECT_EQ(walletSolFee(200000, u"1"), QStringLiteral("5001"));
    EXPECT_EQ(walletSolFee(0, u"99999999"), QStringLiteral("5000"));
    // The product is far beyond 64 bits, so it must be computed in a wider type. 1.4 * (10^20 - 1)
    // rounds up to 140000000000000000000 - 1, and 5000 is added.
    EXPECT_EQ(walletSolFee(1400000, u"99999999999999999999"), QStringLiteral("140000000000000004999"));
    SolanaTransferRequest r;
    r.cuLimit = 200000;
    r.cuPrice = QStringLiteral("1000000");
    EXPECT_EQ(walletSolRequestFee(r), QStringLiteral("205000"));
    // 21 digits, a sign, an empty text and a fraction are not valid prices and give no fee.
    for (const char* bad : {"123456789012345678901", "-1", "", "1.5"}) {
        r.cuPrice = QLatin1String(bad);
        EXPECT_FALSE(walletSolRequestFee(r)) << bad;
    }
}

TEST(WalletSolCodec, ShortvecWriting) {
    // Built by size, since a literal of one zero byte would be taken as an empty string.
    EXPECT_EQ(walletShortvecEncode(0), QByteArray(1, '\0'));
    EXPECT_EQ(walletShortvecEncode(127), QByteArray("\x7f"));
    // Seven bits go into each byte, lowest first, with the high bit set while more follow. 128 is
    // 0 in the low group and 1 in the next.
    EXPECT_EQ(walletShortvecEncode(128), QByteArray("\x80\x01"));
    // 127 + 127 * 128 + 3 * 16384 = 65535.
    EXPECT_EQ(walletShortvecEncode(65535), QByteArray("\xff\xff\x03"));
}

}  // namespace
}  // namespace zk::wallet
