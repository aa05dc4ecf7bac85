#include "platform/keys/key_bytes.h"
#include "platform/keys/key_derivation.h"

#include "crypto/settle.h"
#include "support/test_util.h"

#include <QThread>

#include <gtest/gtest.h>

namespace zk {
namespace {

// RFC 9106, section 5.3 (Argon2id test vector): the same code path with a secret,
// associated data and small memory, checked against the published tag.
TEST(Argon2id, MatchesRfc9106TestVector) {
    Argon2Params params;
    params.memoryLog2KiB = 5;  // 32 KiB
    params.iterations = 3;
    params.parallelism = 4;
    params.outputLength = 32;
    params.secret = QByteArray(8, '\x03');
    params.associatedData = QByteArray(12, '\x04');
    const QByteArray tag = argon2idCompute(QByteArray(32, '\x01'), QByteArray(16, '\x02'), params);
    EXPECT_EQ(tag.toHex(), QByteArray("0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"));
}

TEST(Argon2id, DerivesOnAWorkerRepeatably) {
    const QByteArray salt(16, '\x07');
    const QByteArray a = test::settle(argon2idDerive(QByteArray("correct horse"), salt));
    const QByteArray b = test::settle(argon2idDerive(QByteArray("correct horse"), salt));
    const QByteArray c = test::settle(argon2idDerive(QByteArray("correct horse"), QByteArray(16, '\x08')));
    EXPECT_EQ(a.size(), 32);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The same parameters computed directly: 64 MiB, 3 passes, 4 lanes.
    EXPECT_EQ(argon2idCompute(QByteArray("correct horse"), salt), a);
}

TEST(Argon2id, LeavesTheCallersPasswordIntact) {
    const QByteArray password("secret");
    QByteArray copy = password;
    (void)test::settle(argon2idDerive(copy, QByteArray(16, '\x01')));
    EXPECT_EQ(copy, QByteArray("secret"));
}

TEST(Argon2id, BadSaltIsAnError) {
    EXPECT_THROW(test::settle(argon2idDerive(QByteArray("pw"), QByteArray(3, 'x'))), CryptoArgumentError);
}

TEST(Pbkdf2Native, AnswersNothingOnThisHost) {
    EXPECT_FALSE(test::settle(pbkdf2Sha512Native(QByteArray("pw"), QByteArray(32, 'x'))).has_value());
}

TEST(KeyBytes, Base64IsStrict) {
    EXPECT_EQ(keybytes::fromBase64(QStringLiteral("YWJj")), QByteArray("abc"));
    EXPECT_EQ(keybytes::fromBase64(QStringLiteral("")), QByteArray());
    for (const char* bad : {"YWJ", "YW=j", "YW_j", "YWJj\n", "Y WJ"}) {
        EXPECT_THROW(keybytes::fromBase64(QString::fromLatin1(bad)), CryptoFormatError) << bad;
    }
}

// A wipe reaches the bytes where they are: a copy sharing the buffer (a
// worker's argument, a captured value) sees zeros too, never the secret.
TEST(KeyBytes, WipeZeroFillsEveryCopySharingTheBuffer) {
    QByteArray key(32, 'k');
    const QByteArray shared = key;
    keybytes::wipe(key);
    EXPECT_TRUE(key.isEmpty());
    EXPECT_EQ(shared, QByteArray(32, '\0'));

    QString pin = QString(6, u'7');
    const QString sharedPin = pin;
    keybytes::wipe(pin);
    EXPECT_TRUE(pin.isEmpty());
    EXPECT_EQ(sharedPin, QString(6, QChar(u'\0')));
}

TEST(KeyBytes, WipeOfBytesItDoesNotOwnOnlyLetsGo) {
    QByteArray literal = QByteArrayLiteral("literal");
    QString text = QStringLiteral("literal");
    keybytes::wipe(literal);
    keybytes::wipe(text);
    EXPECT_TRUE(literal.isEmpty());
    EXPECT_TRUE(text.isEmpty());
    const char outside[] = "outside";
    QByteArray view = QByteArray::fromRawData(outside, 7);
    keybytes::wipe(view);
    EXPECT_TRUE(view.isEmpty());
    EXPECT_STREQ(outside, "outside");
}

// A copy handed in by value is the caller's too: letting it go leaves the caller's intact.
TEST(KeyBytes, ReleaseLeavesAnotherHoldersBytes) {
    const QByteArray callers(16, 'p');
    QByteArray given = callers;
    keybytes::release(given);
    EXPECT_TRUE(given.isEmpty());
    EXPECT_EQ(callers, QByteArray(16, 'p'));
    const QString callersText(4, u'1');
    QString givenText = callersText;
    keybytes::release(givenText);
    EXPECT_TRUE(givenText.isEmpty());
    EXPECT_EQ(callersText, QString(4, u'1'));
}

}  // namespace
}  // namespace zk
