/*
 * Checks the sealed-data envelope: two version bytes, a cipher id, a 32-byte salt, the ciphertext
 * and a 16-byte tag. Sealing draws a new salt and derives a key from it and the caller's key;
 * opening reads the cipher id and salt back from the envelope, so it needs only the bytes and the
 * same key. The tests cover the layout, the derivation rebuilt from the primitives, salts across a
 * fork, the error for each kind of damage, and the text and JSON forms on top.
 */
#include "crypto/cipher.h"
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "crypto/settle.h"

#include <QSet>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zk {
namespace {

const QByteArray kKey(32, '\x42');

// The parameter is the cipher id, 1 for AES-GCM and 2 for XChaCha20; both must give the same
// sizes.
class SealedData : public ::testing::TestWithParam<int> {};

TEST_P(SealedData, EnvelopeSizesLayoutAndRoundTrip) {
    const int id = GetParam();
    const QString empty = test::settle(CryptoUtil::sealDataBase64(QByteArray(), kKey, id));
    const QString abc = test::settle(CryptoUtil::sealDataBase64(QByteArray("abc"), kKey, id));
    // 51 bytes are 17 Base64 groups, or 68 characters. With "abc" the envelope is 3 + 32 + 3 + 16
    // = 54 bytes, or 72 characters.
    EXPECT_EQ(empty.size(), 68);
    EXPECT_EQ(abc.size(), 72);
    const QByteArray env = keybytes::fromBase64(abc);
    ASSERT_EQ(env.size(), 54);
    EXPECT_EQ(env.at(0), '\x00');
    EXPECT_EQ(env.at(1), '\x01');
    EXPECT_EQ(env.at(2), static_cast<char>(id));
    EXPECT_EQ(keybytes::fromBase64(empty).size(), 51);

    EXPECT_EQ(test::settle(CryptoUtil::openText(abc, kKey)), QStringLiteral("abc"));
    EXPECT_EQ(test::settle(CryptoUtil::openData(env, kKey)), QByteArray("abc"));
    EXPECT_EQ(test::settle(CryptoUtil::openData(empty, kKey)), QByteArray());
    EXPECT_EQ(test::settle(CryptoUtil::openData(env, kKey, true)), QByteArray("abc"));  // portable

    // A fresh salt every time: different envelopes for the same input.
    EXPECT_NE(test::settle(CryptoUtil::sealDataBase64(QByteArray("abc"), kKey, id)), abc);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, SealedData, ::testing::Values(1, 2));

// The construction checked against the primitives: HKDF-SHA-512 of the key and
// salt with the cipher's info, then the AEAD over the 35-byte header.
TEST(SealedDataLayout, OpensByTheStandardConstruction) {
    const QByteArray plain("sealed under the session key");
    const QByteArray env = CryptoUtil::sealDataSync(plain, kKey, 1);
    const QByteArray salt = env.mid(3, 32);
    const QByteArray k = primitives::hkdfSha512(kKey, salt, "aesgcm-encrypt", 32);
    // The first 16 bytes of the salt double as the nonce, so no nonce is stored separately.
    EXPECT_EQ(primitives::aesGcmOpen(k, salt.left(16), env.left(35), env.mid(35)), plain);

    const QByteArray env2 = CryptoUtil::sealDataSync(plain, kKey, 2);
    const QByteArray salt2 = env2.mid(3, 32);
    const QByteArray k1 = primitives::hkdfSha512(kKey, salt2, "xchacha20-encrypt", 32);
    // The HKDF output goes through HChaCha20 with the last 16 salt bytes before use. The nonce is
    // the first 24, so bytes 16 to 23 of the salt serve in both places.
    const QByteArray k2 = primitives::hchacha20(k1, salt2.mid(16, 16));
    EXPECT_EQ(primitives::xchachaOpen(k2, salt2.left(24), env2.left(35), env2.mid(35)), plain);
}

// Salts never repeat: not across many seals, and not between a process and a
// child forked from it, which starts with a copy of the parent's memory.
TEST(SealedDataSalts, NeverRepeatAcrossSealsOrAFork) {
    auto saltOf = [] { return CryptoUtil::sealDataSync(QByteArray("x"), kKey, 2).mid(3, 32); };
    QSet<QByteArray> salts;
    // The set drops duplicates, so a size of 100 means that all the salts differ.
    for (int i = 0; i < 100; ++i) salts.insert(saltOf());
    EXPECT_EQ(salts.size(), 100);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The fork comes after 100 seals, so random state already held in memory would be copied to
    // the child and could repeat there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sends its raw salt and leaves by _exit, which skips the exit handlers and the rest
    // of the test run it inherited.
    if (child == 0) {
        const QByteArray salt = saltOf();
        const bool sent = ::write(fds[1], salt.constData(), 32) == 32;
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    const QByteArray mine = saltOf();
    char theirs[32];
    ssize_t got = 0;
    // A pipe read may return fewer bytes than asked for, so the loop collects until 32. The parent
    // has closed its own write end, so a child that dies early ends the loop through end of file
    // instead of blocking it.
    while (got < 32) {
        const ssize_t n = ::read(fds[0], theirs + got, size_t(32 - got));
        if (n <= 0) break;
        got += n;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 32);
    EXPECT_NE(QByteArray(theirs, 32), mine);
    EXPECT_FALSE(salts.contains(mine));
}

TEST(SealedDataErrors, EveryOpenErrorIsReported) {
    const QByteArray env = CryptoUtil::sealDataSync(QByteArray("abc"), kKey, 1);
    // Returns a text for each outcome, so one comparison checks both the error type and its
    // message; other exceptions carry a prefix.
    auto openMessage = [](const QByteArray& bytes) -> std::string {
        try {
            (void)CryptoUtil::openDataSync(bytes, kKey);
        } catch (const CryptoArgumentError& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
        return "opened";
    };
    // 34 bytes cannot hold the 35-byte header. From 35 to 50 the header is whole but the rest is
    // shorter than the 16-byte tag, which is a range error.
    EXPECT_EQ(openMessage(env.left(34)), "Invalid sealed data: too short");
    EXPECT_THROW(CryptoUtil::openDataSync(env.left(35), kKey), CryptoRangeError);
    EXPECT_THROW(CryptoUtil::openDataSync(env.left(50), kKey), CryptoRangeError);

    QByteArray v = env;
    v[1] = '\x02';
    EXPECT_EQ(openMessage(v), "Unsupported frame version: 02");
    v = env;
    // Each version byte prints as one digit here, so 00 02 reads "02" and 02 00 reads "20".
    v[0] = '\x02';
    v[1] = '\x00';
    EXPECT_EQ(openMessage(v), "Unsupported frame version: 20");
    v = env;
    v[2] = '\x03';
    EXPECT_EQ(openMessage(v), "Unsupported crypto algorithm: 3");

    // Header, salt, ciphertext and tag are all authenticated.
    for (int pos : {2, 3, 20, 34, 35, 37, 53}) {
        QByteArray t = env;
        // Flipping a bit of id 1 would give 0. Setting it to 2 names another supported cipher, so
        // the failure comes from authentication and not from the id check.
        t[pos] = static_cast<char>(pos == 2 ? 2 : t.at(pos) ^ 0x01);
        EXPECT_THROW(CryptoUtil::openDataSync(t, kKey), CryptoAuthError) << pos;
    }
    EXPECT_THROW(CryptoUtil::openDataSync(env, QByteArray(32, '\x43')), CryptoAuthError);
    EXPECT_THROW(test::settle(CryptoUtil::openData(QStringLiteral("%%%"), kKey)), CryptoFormatError);
    EXPECT_THROW((void)CryptoUtil::sealDataSync(QByteArray("x"), kKey, 3), CryptoArgumentError);
}

TEST(SealedDataForms, TextAndJsonResults) {
    const QString sealed = test::settle(CryptoUtil::sealDataBase64(QByteArray(R"({"token":"t1"})"), kKey, 2));
    const Json value = test::settle(CryptoUtil::openJson(sealed, kKey));
    EXPECT_EQ(value, Json({{"token", "t1"}}));

    // This one decrypts correctly; the failure comes from parsing and is a format error, not an
    // authentication error.
    const QString notJson = test::settle(CryptoUtil::sealDataBase64(QByteArray("{oops"), kKey, 2));
    EXPECT_THROW(test::settle(CryptoUtil::openJson(notJson, kKey)), CryptoFormatError);
    const QString notUtf8 = test::settle(CryptoUtil::sealDataBase64(QByteArray("\xff\xfe"), kKey, 1));
    EXPECT_THROW(test::settle(CryptoUtil::openText(notUtf8, kKey)), CryptoFormatError);
}

TEST(CipherCreate, ByIdOrNameInLowerCase) {
    EXPECT_EQ(Cipher::create(QStringLiteral("1"))->name(), QStringLiteral("aesgcm"));
    EXPECT_EQ(Cipher::create(QStringLiteral("AESGCM"))->id(), QList<int>{1});
    EXPECT_EQ(Cipher::create(QStringLiteral("xchacha20"))->info(), QByteArray("xchacha20-encrypt"));
    // The message shows the name after lowercasing, and the empty text is refused: there is no
    // default cipher.
    for (const auto& [text, message] : std::vector<std::pair<QString, std::string>>{
             {QString(), "Unsupported crypto algorithm: "}, {QStringLiteral("AES"), "Unsupported crypto algorithm: aes"}}) {
        try {
            Cipher::create(text);
            // Without this line, a create that returned normally would pass unnoticed.
            ADD_FAILURE() << "created " << text.toStdString();
        } catch (const CryptoArgumentError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace zk
