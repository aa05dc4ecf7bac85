#include "core/text/amount_format.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_tron.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

using test::wallet_data::kAbandon;

QByteArray bytesOf(const SecureBytes& s) { return s.view().toByteArray(); }

TEST(WalletWordList, BuiltInListIsTheRecordedFile) {
    QFile file(QStringLiteral(":/assets/wallet/bip39_en.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(sha256(file.readAll()).toHex(), "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda");
    const WalletWordList& list = WalletWordList::english();
    ASSERT_EQ(list.words().size(), 2048);
    EXPECT_EQ(list.words().first(), "abandon");
    EXPECT_EQ(list.words().last(), "zoo");
    EXPECT_EQ(list.indexOf("about"), 3);
    EXPECT_EQ(list.indexOf("abou"), -1);
}

TEST(WalletWordList, RefusesListsThatAreNotTheStandardShape) {
    QList<QByteArray> words = WalletWordList::english().words();
    const auto text = [](const QList<QByteArray>& w, const char* sep = "\n") { return w.join(sep); };
    EXPECT_TRUE(WalletWordList::fromText(text(words, "\r\n") + "\n\n"));
    QList<QByteArray> shorter = words;
    shorter.removeLast();
    EXPECT_FALSE(WalletWordList::fromText(text(shorter)));
    QList<QByteArray> duplicate = words;
    duplicate[1] = duplicate[0];
    EXPECT_FALSE(WalletWordList::fromText(text(duplicate)));
    QList<QByteArray> upper = words;
    upper[5] = upper[5].toUpper();
    EXPECT_FALSE(WalletWordList::fromText(text(upper)));
    QList<QByteArray> unsorted = words;
    std::swap(unsorted[10], unsorted[11]);
    EXPECT_FALSE(WalletWordList::fromText(text(unsorted)));
}

TEST(WalletBip39, PublishedVectorsWithThePassphrase) {
    const Json doc = wd::load(QStringLiteral("bip39_vectors.json"));
    ASSERT_EQ(doc["english"].size(), 24u);
    for (const auto& v : doc["english"]) {
        const QByteArray entropy = wd::hex(v[0]);
        const QByteArray phrase = QByteArray::fromStdString(v[1].get<std::string>());
        EXPECT_EQ(bytesOf(walletMnemonicFromEntropy(SecureBytes::copyOf(entropy))), phrase);
        const std::optional<SecureBytes> back = walletMnemonicToEntropy(phrase);
        ASSERT_TRUE(back) << phrase.toStdString();
        EXPECT_EQ(bytesOf(*back), entropy);
        const SecureBytes seed = walletMnemonicToSeed(phrase, u"TREZOR");
        EXPECT_EQ(bytesOf(seed).toHex(), QByteArray::fromStdString(v[2].get<std::string>()));
        EXPECT_EQ(WalletHdKey::fromSeed(seed.view()).toBase58(), wd::text(v[3]));
    }
}

TEST(WalletBip39, PhrasesThatAreNotMnemonics) {
    const QByteArray twelveAbandons = QByteArray("abandon ").repeated(11) + "abandon";
    for (const QByteArray& bad : {twelveAbandons,                              // checksum
                                  QByteArray(kAbandon).replace("about", "abacus"),  // checksum
                                  QByteArray(kAbandon).replace("about", "aboutt"),  // not a word
                                  kAbandon + " abandon",                          // 13 words
                                  QByteArray(kAbandon).replace(" ", "  "),        // double space
                                  " " + kAbandon, kAbandon.toUpper(), QByteArray()}) {
        EXPECT_FALSE(walletMnemonicValid(bad)) << bad.toStdString();
    }
    EXPECT_TRUE(walletMnemonicValid(kAbandon));
    EXPECT_THROW(walletMnemonicFromEntropy(SecureBytes(15)), ArgumentError);
}

TEST(WalletBip39, NewEntropyGivesValidPhrasesOfTheAskedLength) {
    for (const int bytes : {16, 32}) {
        const SecureBytes phrase = walletMnemonicFromEntropy(walletNewEntropy(bytes));
        EXPECT_TRUE(walletMnemonicValid(phrase.view()));
        EXPECT_EQ(phrase.view().count(' ') + 1, bytes == 16 ? 12 : 24);
    }
    EXPECT_NE(bytesOf(walletNewEntropy()), bytesOf(walletNewEntropy()));
}

TEST(WalletBip32, Vectors1To4) {
    const Json doc = wd::load(QStringLiteral("bip32_vectors.json"));
    int chains = 0;
    for (const auto& v : doc["vectors"]) {
        const WalletHdKey master = WalletHdKey::fromSeed(wd::hex(v["seed"]));
        for (const auto& c : v["chains"]) {
            const WalletHdKey node = master.derivePath(wd::text(c["path"]));
            EXPECT_EQ(node.toBase58(), wd::text(c["xprv"])) << c["path"];
            EXPECT_EQ(node.neutered().toBase58(), wd::text(c["xpub"])) << c["path"];
            // Reading the keys back gives the same nodes.
            EXPECT_EQ(WalletHdKey::fromBase58(wd::text(c["xprv"])).toBase58(), wd::text(c["xprv"]));
            EXPECT_EQ(WalletHdKey::fromBase58(wd::text(c["xpub"])).toBase58(), wd::text(c["xpub"]));
            ++chains;
        }
    }
    EXPECT_EQ(chains, 17);
}

TEST(WalletBip32, PublicDerivationMatchesPrivate) {
    const WalletHdKey master = WalletHdKey::fromSeed(wd::hex("000102030405060708090a0b0c0d0e0f"));
    const WalletHdKey account = master.derivePath(u"m/0'/1");
    const WalletHdKey publicChild = account.neutered().derive(2);
    EXPECT_EQ(publicChild.publicKey(), account.derive(2).publicKey());
    EXPECT_FALSE(publicChild.hasPrivateKey());
    EXPECT_THROW(account.neutered().derive(kHardened), WalletException);
}

TEST(WalletBip32, Vector5InvalidKeysAreRefused) {
    const Json doc = wd::load(QStringLiteral("bip32_vectors.json"));
    ASSERT_EQ(doc["invalid"].size(), 16u);
    for (const auto& v : doc["invalid"])
        EXPECT_THROW(WalletHdKey::fromBase58(wd::text(v[0])), WalletFormatError) << v[1].get<std::string>();
}

TEST(WalletBip32, PathsAreParsedStrictly) {
    EXPECT_EQ(walletParsePath(u"m/44'/60h/0H/0/7"),
              (std::vector<quint32>{44 | kHardened, 60 | kHardened, kHardened, 0, 7}));
    EXPECT_TRUE(walletParsePath(u"m").empty());
    for (const char16_t* bad : {u"", u"44'/0", u"m/", u"m//0", u"m/-1", u"m/2147483648", u"m/1x", u"m/0''"})
        EXPECT_THROW(walletParsePath(bad), ArgumentError) << QString::fromUtf16(bad).toStdString();
}

TEST(WalletSlip10, Ed25519Vectors) {
    const Json doc = wd::load(QStringLiteral("slip10_ed25519_vectors.json"));
    int chains = 0;
    for (const auto& v : doc["vectors"]) {
        const WalletEdKey master = WalletEdKey::fromSeed(wd::hex(v["seed"]));
        for (const auto& c : v["chains"]) {
            const WalletEdKey node = master.derivePath(wd::text(c["path"]));
            EXPECT_EQ(bytesOf(node.privateKey()), wd::hex(c["private"])) << c["path"];
            EXPECT_EQ(bytesOf(node.chainCode()), wd::hex(c["chain"])) << c["path"];
            EXPECT_EQ(QByteArray(1, '\0') + node.publicKey(), wd::hex(c["public"])) << c["path"];
            ++chains;
        }
    }
    EXPECT_EQ(chains, 12);
}

TEST(WalletAccounts, StandardPhraseGivesThePublishedAddresses) {
    const SecureBytes seed = walletMnemonicToSeed(kAbandon);
    const WalletAddresses a = walletAddressesOf(seed.view());
    EXPECT_EQ(a.evm, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    EXPECT_EQ(a.tron, QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"));
    EXPECT_EQ(a.btc, QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"));
    EXPECT_EQ(a.btcTest, QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl"));
    EXPECT_EQ(a.sol, QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"));
}

TEST(WalletAccounts, TwentyIndexesPerChainMatchTheFixtures) {
    const Json doc = wd::load(QStringLiteral("derived_addresses.json"));
    const SecureBytes seed = walletMnemonicToSeed(QByteArray::fromStdString(doc["phrase"].get<std::string>()));
    ASSERT_EQ(bytesOf(seed).toHex(), QByteArray::fromStdString(doc["seed"].get<std::string>()));
    const struct {
        const char* key;
        const char16_t* family;
        bool testnet;
    } chains[] = {{"evm", u"evm", false}, {"tron", u"tron", false}, {"btc", u"btc", false},
                  {"btc_test", u"btc", true}, {"sol", u"sol", false}};
    for (const auto& chain : chains) {
        const Json& list = doc["chains"][chain.key];
        ASSERT_EQ(list.size(), 20u) << chain.key;
        for (quint32 i = 0; i < 20; ++i) {
            EXPECT_EQ(walletPathFor(chain.family, chain.testnet, i), wd::text(list[i]["path"]));
            EXPECT_EQ(walletAddressAt(seed.view(), chain.family, chain.testnet, i), wd::text(list[i]["address"]))
                << chain.key << " " << i;
        }
    }
}

TEST(WalletAccounts, SignDigestProofsVerifyToTheAddress) {
    const SecureBytes seed = walletMnemonicToSeed(kAbandon);
    const WalletAddresses a = walletAddressesOf(seed.view());
    const QByteArray digest = keccak256("a challenge");
    const QString digestHex = hexEncode(digest);
    const QByteArray evm = *hexDecode(walletSignDigest(seed.view(), u"evm", digestHex));
    ASSERT_EQ(evm.size(), 65);
    EXPECT_TRUE(evm[64] == 27 || evm[64] == 28);
    EXPECT_EQ(recoverEvmAddress(digest, evm), a.evm);
    const QByteArray tron = *hexDecode(walletSignDigest(seed.view(), u"tron", digestHex));
    EXPECT_EQ(walletTronAddressOfPublicKey(*recoverUncompressedPubkey(digest, tron)), a.tron);
    for (const bool testnet : {false, true}) {
        const QByteArray btc = *hexDecode(walletSignDigest(seed.view(), u"btc", digestHex, testnet));
        EXPECT_EQ(walletP2wpkh(*walletRecoverPublicKey(digest, btc), testnet), a.of(u"btc", testnet));
    }
    const QByteArray sol = *hexDecode(walletSignDigest(seed.view(), u"sol", digestHex));
    EXPECT_TRUE(walletEd25519Verify(*walletSolDecode(a.sol), digest, sol));
    EXPECT_THROW(walletSignDigest(seed.view(), u"evm", u"abcd"), ArgumentError);
    EXPECT_THROW(walletSignDigest(seed.view(), u"doge", digestHex), ArgumentError);
}

TEST(WalletSecureBytes, OwnedOnceAndCompared) {
    SecureBytes a = SecureBytes::copyOf("secret");
    EXPECT_TRUE(a.equals("secret"));
    EXPECT_FALSE(a.equals("secreT"));
    SecureBytes b = std::move(a);
    EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): the move leaves nothing behind
    EXPECT_EQ(b.view(), QByteArrayView("secret"));
    b.wipe();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(SecureBytes::copyOf("abcdef").mid(2, 3).view(), QByteArrayView("cde"));
}

}  // namespace
}  // namespace zk::wallet
