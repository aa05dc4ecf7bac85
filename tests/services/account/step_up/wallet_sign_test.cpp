// The local wallet's login proof against published Keccak-256 and EIP-55
// vectors and fixtures computed independently (tests/data/wallet_login), the
// account's sign sources and the local source's unlock.
#include "services/account/step_up/wallet_proof.h"
#include "services/account/step_up/wallet_sign_source.h"

#include "peer/wallet_login_peer.h"
#include "services/account/step_up/wallet_test_vault.h"
#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_sign_test_detail {

// EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function. A file that won't
// open is reported by name, and the parse still runs on what was read.
Json readData(const char* name) {
    QFile f(dataPath(QStringLiteral("wallet_login/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return parseJsonOrThrow(f.readAll());
}

QString q(const Json& j) { return toQString(j.get<std::string>()); }

// A sheet that types the given passwords one after the other until one is accepted.
class TypingSheet : public WalletPasswordSheet {
public:
    QStringList typed;
    QStringList errors;
    int shown = 0;
    // A check that yields no error text means the password was accepted and ends the loop with
    // true. Otherwise the text is kept in errors and the next password is tried on the same sheet,
    // so shown counts sheets, not attempts.
    QCoro::Task<bool> show(QString, WalletVaultStatus, Check check) override {
        ++shown;
        for (const QString& p : typed) {
            auto checking = check(p);
            const std::optional<QString> error = co_await checking;
            if (!error) co_return true;
            errors << *error;
        }
        co_return false;  // dismissed
    }
};

// Reports the kind it was given and answers with the callback's result, so source selection can be
// tested without a vault.
class FixedSource : public WalletSignSource {
public:
    FixedSource(QString kind, std::function<QString()> answer) : m_kind(std::move(kind)), m_answer(std::move(answer)) {}
    QString kind() const override { return m_kind; }
    QCoro::Task<QString> sign(WalletChallenge c) override {
        // Recorded before the callback runs, so the challenge is kept even when the callback
        // throws.
        challenges << c;
        co_return m_answer();
    }
    QList<WalletChallenge> challenges;

private:
    QString m_kind;
    std::function<QString()> m_answer;
};

// True for an empty array too, so the result says something about wiping only for keys that still
// have bytes.
bool allZero(const QByteArray& b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

}  // namespace wallet_sign_test_detail

namespace wst = wallet_sign_test_detail;

// An address with one letter case throughout carries no checksum and is accepted; mixed case must
// match the checksum exactly. The refused list also covers a missing prefix, 38 digits instead of
// 40, a non-hex digit, an upper-case prefix and the empty string.
TEST(WalletProofTest, PublishedKeccakAndEip55Vectors) {
    const Json vectors = wst::readData("published_vectors.json");
    for (const Json& c : vectors["keccak256"]["cases"]) {
        SCOPED_TRACE(c["input"].get<std::string>());
        // toHex writes lower-case digits, so the digests in the data file must be lower case as
        // well.
        EXPECT_EQ(wallet_proof::keccak256(QByteArray::fromStdString(c["input"].get<std::string>())).toHex(),
                  QByteArray::fromStdString(c["digest"].get<std::string>()));
    }
    for (const Json& c : vectors["eip55"]["cases"]) {
        const QString expected = wst::q(c);
        SCOPED_TRACE(expected.toStdString());
        // The checksum form itself, and its all-lower and all-upper spellings.
        EXPECT_EQ(wallet_proof::checksumAddress(expected), expected);
        // mid(2) takes off the prefix so that only the 40 digits change case; "0X" would be
        // refused.
        EXPECT_EQ(wallet_proof::checksumAddress(QStringLiteral("0x") + expected.mid(2).toLower()), expected);
        EXPECT_EQ(wallet_proof::checksumAddress(QStringLiteral("0x") + expected.mid(2).toUpper()), expected);
    }
    // Mixed case that is not the checksum, and what is no address at all.
    for (const char* bad : {"0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "5aaeb6053f3e94c9b9a09f33669435e7ef1beaed",
                            "0x5aaeb6053f3e94c9b9a09f33669435e7ef1bea", "0xzaaeb6053f3e94c9b9a09f33669435e7ef1beaed",
                            "0X5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", ""})
        EXPECT_EQ(wallet_proof::checksumAddress(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(WalletProofTest, LoginDigestAndProofMatchTheFixtures) {
    const Json fixtures = wst::readData("login_fixtures.json");
    // Without this an empty fixture list would skip the loop and the test would pass having
    // compared nothing.
    ASSERT_FALSE(fixtures["cases"].empty());
    for (const Json& c : fixtures["cases"]) {
        SCOPED_TRACE(c["address"].get<std::string>());
        // The address goes into the signed text in its checksum form. Even a change of letter case
        // there changes the digest.
        const QString message = wallet_proof::loginMessage(wst::q(c["eip55"]), wst::q(c["nonce"]));
        EXPECT_EQ(message, wst::q(c["message"]));
        EXPECT_EQ(QString::fromLatin1(wallet_proof::loginDigest(message).toHex()), wst::q(c["digest"]));

        KeyVault vault;
        // The canned signature replaces the vault's own, so the whole proof can be compared with
        // the stored one.
        vault.fixedSignature = wst::q(c["signature"]);
        const QString proof = await(wallet_proof::localSign(vault, QStringLiteral("pl0"), wst::q(c["address"]),
                                                            wst::q(c["nonce"]), WalletUnlock::biometric()));
        // Compared as text, so the order of the fields and the spacing of the proof count too.
        EXPECT_EQ(proof, wst::q(c["proof"]));
    }
}

TEST(WalletProofTest, RealSignatureRecoversTheAddressAndBadInputIsRefused) {
    KeyVault vault;
    // 32 lower-case hex digits, with letters among them so that toUpper below really gives a
    // different nonce.
    const QString nonce = QStringLiteral("00112233445566778899aabbccddeeff");
    const Json proof = parseJsonOrThrow(
        await(wallet_proof::localSign(vault, QStringLiteral("7"), vault.address, nonce, WalletUnlock::biometric()))
            .toUtf8());
    const QString address = wst::q(proof["address"]);
    EXPECT_EQ(address, wallet_proof::checksumAddress(vault.address));
    // The digest is rebuilt by the peer's own code from the address and nonce, not by
    // wallet_proof. Recovery gives the vault's address only if both sides hash the same message.
    EXPECT_EQ(peer::evm::recoverAddress(peer::evm::loginDigest(address, nonce), wst::q(proof["signature"])),
              vault.address);
    EXPECT_EQ(proof["source"], 1);
    // Another nonce does not recover the signer.
    EXPECT_NE(peer::evm::recoverAddress(peer::evm::loginDigest(address, QString(32, QLatin1Char('0'))),
                                        wst::q(proof["signature"])),
              vault.address);

    // The vault is captured by reference, so a fixedSignature set later takes effect in the next
    // call.
    const auto signWith = [&](QString addr, QString n) {
        return wallet_proof::localSign(vault, QStringLiteral("7"), addr, n, WalletUnlock::biometric());
    };
    // Letter case matters in the nonce: the same 32 digits in upper case are an argument error, as
    // are 31 digits or an address that is too short.
    EXPECT_THROW(await(signWith(vault.address, nonce.toUpper())), WalletArgumentError);
    EXPECT_THROW(await(signWith(vault.address, nonce.left(31))), WalletArgumentError);
    EXPECT_THROW(await(signWith(QStringLiteral("0x1234"), nonce)), WalletArgumentError);
    for (const char* sig : {"0x12", "zz", ""}) {
        // An empty string still fills the optional, so the vault returns it instead of signing
        // with its key. All three malformed signatures must be refused after the vault has
        // answered.
        vault.fixedSignature = QString::fromLatin1(sig);
        EXPECT_THROW(await(signWith(vault.address, nonce)), WalletException) << sig;
    }
}

TEST(WalletSignSourcesTest, SourcesOfTheAccount) {
    const auto row = [](const char* a, int source = 1) { return WalletLoginRow{QString::fromLatin1(a), source, {}}; };
    struct Case {
        const char* name;
        bool external;
        const char* local;
        QList<WalletLoginRow> rows;
        QStringList kinds;
    };
    // No rows means no sources at all. With rows, the local source needs its address among them,
    // ignoring letter case, while the external one needs just the switch: the row 0xAbCdEf has
    // source 1 and still allows "external".
    const Case cases[] = {
        {"no rows: nothing, even with a wallet and external wallets", true, "0xab", {}, {}},
        {"local address not among the rows", true, "0xab", {row("0xcd", 2)}, {"external"}},
        {"external wallets off", false, "0xab", {row("0xab")}, {"local"}},
        {"mixed-case row matches", true, "0xabcdef", {row("0xAbCdEf")}, {"local", "external"}},
        {"no local wallet", false, "", {row("0xab")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList made;
        const auto sources =
            wallet_sign::sourcesFor(c.external, QString::fromLatin1(c.local), c.rows, [&](const QString& kind) {
                // Notes what the factory is asked for. Comparing it with the expected kinds shows
                // that no source is built and then thrown away, and that local comes before
                // external.
                made << kind;
                return std::make_shared<wst::FixedSource>(kind, [] { return QString(); });
            });
        QStringList kinds;
        for (const auto& s : sources) kinds << s->kind();
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(made, c.kinds);
    }
    // An empty address must not match a row whose address is empty too, or an account without a
    // local wallet could be offered one.
    EXPECT_FALSE(wallet_sign::isWalletLoginAddress(QString(), {row("")}));
    EXPECT_EQ(wallet_sign::labelOf(QStringLiteral("local")), QStringLiteral("wallet_sign_local"));
    EXPECT_EQ(wallet_sign::labelOf(QStringLiteral("walletconnect")), QStringLiteral("wallet_sign_external"));

    // Entries that are not objects are dropped. The source "2" is text, not a number, so it falls
    // back to 1, while the numeric address 5 is turned into "5". A missing wallet becomes empty.
    const QList<WalletLoginRow> parsed = WalletLoginRow::listOf(
        Json{{"logins", {"0xtext", {{"address", "0xA"}, {"source", "2"}}, {{"address", 5}, {"source", 2}, {"wallet", "w"}}}}});
    EXPECT_EQ(parsed, (QList<WalletLoginRow>{{"0xA", 1, ""}, {"5", 2, "w"}}));
}

TEST(WalletSignSourcesTest, LocalSourceAsksForTheUnlockAndWipesIt) {
    const QString nonce = QStringLiteral("0123456789abcdef0123456789abcdef");
    const Json challenge{{"nonce", toStd(nonce)}};
    {
        SCOPED_TRACE("biometrics available but off for this wallet: the password is asked; wrong, then right");
        KeyVault vault;
        // Biometrics must be both available and switched on for the wallet; with only the first,
        // the source turns to the sheet.
        vault.bioAvailable = true;
        wst::TypingSheet sheet;
        sheet.typed = {QStringLiteral("wrong1"), QStringLiteral("wrong2"), QStringLiteral("right")};
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        const QString proof = await(source.sign(WalletChallenge::fromJson(challenge)));
        EXPECT_TRUE(proof.contains(QStringLiteral("\"kind\":\"proof\"")));
        EXPECT_EQ(sheet.shown, 1);
        // The vault's wrongPassword exception reaches the sheet as this text key, once for each
        // refused password, and does not end the signing.
        EXPECT_EQ(sheet.errors, (QStringList{QStringLiteral("wallet_password_wrong"), QStringLiteral("wallet_password_wrong")}));
        // The vault is asked to sign once, after a password has been verified, and not for the
        // refused ones.
        EXPECT_EQ(vault.signs, 1);
        // Must hold before the loop, which would pass on an empty list. The list shares its
        // buffers with the keys handed out, so a wipe that made QByteArray detach first would
        // leave the old bytes here.
        ASSERT_EQ(vault.derived.size(), 3);
        // Every derived key is zero-filled: the two refused at once, the accepted one after signing.
        for (const QByteArray& k : vault.derived) EXPECT_TRUE(wst::allZero(k));
        EXPECT_TRUE(wst::allZero(vault.unlocks.first().key));
    }
    {
        SCOPED_TRACE("biometrics on: no sheet");
        KeyVault vault;
        vault.bioAvailable = vault.bioOn = true;
        wst::TypingSheet sheet;
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        await(source.sign(WalletChallenge::fromJson(challenge)));
        EXPECT_EQ(sheet.shown, 0);
        EXPECT_EQ(vault.unlocks.first().kind, WalletUnlock::Kind::biometric);
    }
    {
        SCOPED_TRACE("an unlock given at creation is used and left alone");
        KeyVault vault;
        // The caller keeps this copy of the key, which shares its buffer with the unlock. A wipe
        // in place would show up here: the source clears the keys it derived, not one it was
        // handed.
        QByteArray key(32, '\x07');
        LocalWalletSignSource source(&vault, QStringLiteral("pl1"), WalletUnlock::password(key));
        await(source.sign(WalletChallenge::fromJson(challenge)));
        EXPECT_EQ(key, QByteArray(32, '\x07'));
    }
    struct Failing {
        const char* name;
        std::function<void(KeyVault&, wst::TypingSheet&)> setup;
        bool rejected;
    };
    // Both ways of backing out, at the sheet or in the vault, count as rejected; the other two
    // count as failed. The vault cases switch biometrics on so that signDigest is reached without
    // a sheet. The case with no address has nothing typed, so a sheet shown first would be
    // dismissed and give a rejection instead.
    const Failing failing[] = {
        {"sheet dismissed", [](KeyVault&, wst::TypingSheet& s) { s.typed = {QStringLiteral("wrong")}; }, true},
        {"vault cancelled", [](KeyVault& v, wst::TypingSheet&) {
             v.bioAvailable = v.bioOn = true;
             v.signError = WalletException(WalletError::cancelled);
         }, true},
        {"vault failure", [](KeyVault& v, wst::TypingSheet&) {
             v.bioAvailable = v.bioOn = true;
             v.signError = WalletException(WalletError::failed);
         }, false},
        {"no evm address", [](KeyVault& v, wst::TypingSheet&) { v.address.clear(); }, false},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.name);
        KeyVault vault;
        wst::TypingSheet sheet;
        f.setup(vault, sheet);
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        if (f.rejected) {
            EXPECT_THROW(await(source.sign(WalletChallenge::fromJson(challenge))), WalletSignRejected);
        } else {
            EXPECT_THROW(await(source.sign(WalletChallenge::fromJson(challenge))), WalletSignFailed);
        }
        // Wiping must also happen on the way out through an exception. Here it bites in the
        // dismissed case, where one wrong password was derived.
        for (const QByteArray& k : vault.derived) EXPECT_TRUE(wst::allZero(k));
    }
}

}  // namespace zk::test
