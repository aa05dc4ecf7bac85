/*
 * Checks the code generator against the published vectors of RFC 6238, then its time steps and its
 * base32 reader one by one. The vector table serves two tests: one feeds raw seed bytes and asks
 * for eight digits, the other goes through a base32 secret and the default six digits. Times in
 * the table are seconds while TotpUtil takes milliseconds, so each use multiplies by 1000.
 */
#include "services/account/authenticator/totp_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// RFC 6238 Appendix B: the seeds are the ASCII digits repeated to the hash's
// key length; codes have eight digits; the step is 30 s from time 0.
struct Rfc6238Case {
    // Needs 64 bits: the last time, 20000000000, does not fit in 32.
    qint64 seconds;
    TotpUtil::Algorithm algorithm;
    const char* code;
};

QByteArray rfcSeed(TotpUtil::Algorithm a) {
    const QByteArray digits = "1234567890";
    const int length = a == TotpUtil::Algorithm::sha1 ? 20 : a == TotpUtil::Algorithm::sha256 ? 32 : 64;
    // Seven repeats give 70 digits, enough for the longest seed of 64, and left() cuts them to
    // length.
    return digits.repeated(7).left(length);
}

const Rfc6238Case kRfc6238AppendixB[] = {
    {59, TotpUtil::Algorithm::sha1, "94287082"},          {59, TotpUtil::Algorithm::sha256, "46119246"},
    {59, TotpUtil::Algorithm::sha512, "90693936"},        {1111111109, TotpUtil::Algorithm::sha1, "07081804"},
    {1111111109, TotpUtil::Algorithm::sha256, "68084774"}, {1111111109, TotpUtil::Algorithm::sha512, "25091201"},
    {1111111111, TotpUtil::Algorithm::sha1, "14050471"},  {1111111111, TotpUtil::Algorithm::sha256, "67062674"},
    {1111111111, TotpUtil::Algorithm::sha512, "99943326"}, {1234567890, TotpUtil::Algorithm::sha1, "89005924"},
    {1234567890, TotpUtil::Algorithm::sha256, "91819424"}, {1234567890, TotpUtil::Algorithm::sha512, "93441116"},
    {2000000000, TotpUtil::Algorithm::sha1, "69279037"},  {2000000000, TotpUtil::Algorithm::sha256, "90698825"},
    {2000000000, TotpUtil::Algorithm::sha512, "38618901"}, {20000000000, TotpUtil::Algorithm::sha1, "65353130"},
    {20000000000, TotpUtil::Algorithm::sha256, "77737706"}, {20000000000, TotpUtil::Algorithm::sha512, "47863826"},
};

TEST(TotpUtilTest, MatchesRfc6238AppendixBVectors) {
    for (const auto& c : kRfc6238AppendixB) {
        // For example, 59 s becomes 59000 ms, which lies in step 1.
        const quint64 counter = static_cast<quint64>(TotpUtil::counterAt(c.seconds * 1000));
        EXPECT_EQ(TotpUtil::generateWithCounter(rfcSeed(c.algorithm), counter, c.algorithm, 8), QLatin1String(c.code))
            << "T=" << c.seconds << " algorithm " << static_cast<int>(c.algorithm);
    }
}

TEST(TotpUtilTest, SixDigitCodesOfABase32SecretAreTheRfcSha1ValuesLastDigits) {
    // "12345678901234567890" in base32.
    const QString secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    for (const auto& c : kRfc6238AppendixB) {
        if (c.algorithm != TotpUtil::Algorithm::sha1) continue;
        // The extra 999 ms stay within the same second and so within the same step: 59999 ms is
        // still step 1. Six digits are the eight-digit value modulo a million, so 94287082 becomes
        // 287082.
        EXPECT_EQ(TotpUtil::generate(secret, c.seconds * 1000 + 999), QLatin1String(c.code).right(6)) << c.seconds;
    }
}

TEST(TotpUtilTest, StepsAreThirtySecondsFromZero) {
    EXPECT_EQ(TotpUtil::counterAt(29999), 0);
    EXPECT_EQ(TotpUtil::counterAt(30000), 1);
    EXPECT_EQ(TotpUtil::stepEnd(0), 30000);
    // The end of a step is exclusive: 29999 is the last millisecond of step 0, and 30000 already
    // belongs to the step that ends at 60000.
    EXPECT_EQ(TotpUtil::stepEnd(29999), 30000);
    EXPECT_EQ(TotpUtil::stepEnd(30000), 60000);
}

TEST(TotpUtilTest, Base32IgnoresCaseBlanksHyphensAndPadding) {
    const QByteArray expected = TotpUtil::base32Decode(QStringLiteral("MZXW6YTBOI"));
    EXPECT_EQ(expected, QByteArray("foobar"));
    for (const char* variant : {"mzxw6ytboi", "MZXW 6YTB OI", "mzxw-6ytb-oi", "MZXW6YTBOI======", " m z x w\t6ytboi\n"}) {
        EXPECT_EQ(TotpUtil::base32Decode(QString::fromLatin1(variant)), expected) << variant;
    }
    // Seven characters carry 35 bits, which make four bytes; the three bits left over are dropped.
    EXPECT_EQ(TotpUtil::base32Decode(QStringLiteral("MZXW6YQ=")), QByteArray("foob"));
    EXPECT_TRUE(TotpUtil::base32Decode(QString()).isEmpty());
}

TEST(TotpUtilTest, Base32RefusesCharactersOutsideTheAlphabetAndNamesThem) {
    const struct {
        const char* text;
        // The character expected in the error message. It is in upper case, as the last row shows,
        // where ä is reported as Ä.
        const char* offending;
    } cases[] = {{"ABC0", "0"}, {"ABC1", "1"}, {"ABC8", "8"}, {"ABC9", "9"}, {"AB.C", "."}, {"abcä", "Ä"}};
    for (const auto& c : cases) {
        try {
            TotpUtil::base32Decode(QString::fromUtf8(c.text));
            // Without this line a decode that wrongly accepts the text would pass unnoticed.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const TotpFormatError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.offending))) << e.what();
        }
    }
    // The hyphen is skipped and the letters, 3 and 2 are in the alphabet, so the exclamation mark
    // is what gets refused. generate lets the decoder's exception through.
    EXPECT_THROW(TotpUtil::generate(QStringLiteral("NOT-BASE32!"), 0), TotpFormatError);
}

}  // namespace
}  // namespace zk
