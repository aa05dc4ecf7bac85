/*
 * Tests the pin list's text format, the rules that match hosts, keys and dates against it, and the
 * DER walk that extracts a certificate's public key. The list tests build entries from two made-up
 * 32-byte digests, so they need no network or certificate. The key tests use generated
 * certificates and compare the walk's result with the DER that OpenSSL wrote for the same key.
 */
#include "platform/pinning/spki.h"
#include "platform/pinning/tls_pin_set.h"
#include "test_tls_fixture.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A pin is a SHA-256 digest, so 32 bytes; in base64 that is 43 characters and a single "=".
const QString kPinA = QByteArray(32, 'a').toBase64();
const QString kPinB = QByteArray(32, 'b').toBase64();

// Writes one entry in the list's form, host=pin|pin@date; the tests join entries with commas.
QString entry(const QString& host, const QStringList& pins, const QString& date = QStringLiteral("2030-01-31")) {
    return host + QLatin1Char('=') + pins.join(QLatin1Char('|')) + QLatin1Char('@') + date;
}

TEST(TlsPinList, ParsesEntriesInOrder) {
    // White space around the whole list is dropped. The second entry uses 29 February of a leap
    // year and gives its pins in reverse order.
    const auto list = parseTlsPins(QStringLiteral("  ") + entry(QStringLiteral("api.example.com"), {kPinA, kPinB}) +
                                   QLatin1Char(',') +
                                   entry(QStringLiteral("127.0.0.1"), {kPinB, kPinA}, QStringLiteral("2024-02-29")) +
                                   QStringLiteral("\n"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[0].host(), QStringLiteral("api.example.com"));
    EXPECT_EQ((*list)[0].pins(), (QList<QByteArray>{QByteArray(32, 'a'), QByteArray(32, 'b')}));
    // The expiry is stored as the start of the last valid day in UTC.
    EXPECT_EQ((*list)[1].expiry(), QDateTime(QDate(2024, 2, 29), QTime(0, 0), QTimeZone::utc()));
}

TEST(TlsPinList, AnyFaultInvalidatesTheWholeList) {
    const QString good = entry(QStringLiteral("a.example"), {kPinA, kPinB});
    // Rows are near misses of a valid entry. The 31-byte pin also encodes to 44 characters but
    // ends in "==", so a length check alone would let it pass. The row without padding puts an "A"
    // in place of the "=", which makes the value decode to 33 bytes. Blanks are accepted around
    // the whole list, but not after a comma.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"blank", QStringLiteral("   ")},
        {"one pin", entry(QStringLiteral("a.example"), {kPinA})},
        {"repeated pin", entry(QStringLiteral("a.example"), {kPinA, kPinA})},
        {"pin of 48 bytes", entry(QStringLiteral("a.example"), {kPinA, QString::fromLatin1(QByteArray(48, 'x').toBase64())})},
        {"double padding", entry(QStringLiteral("a.example"), {kPinA, QString::fromLatin1(QByteArray(31, 'x').toBase64())})},
        {"upper-case host", entry(QStringLiteral("A.example"), {kPinA, kPinB})},
        {"host twice", good + QLatin1Char(',') + good},
        {"30 February", entry(QStringLiteral("a.example"), {kPinA, kPinB}, QStringLiteral("2030-02-30"))},
        {"blank after comma", good + QStringLiteral(", ") + entry(QStringLiteral("b.example"), {kPinA, kPinB})},
        {"trailing comma", good + QLatin1Char(',')},
        {"no date", QStringLiteral("a.example=") + kPinA + QLatin1Char('|') + kPinB},
        {"no host", entry(QString(), {kPinA, kPinB})},
        {"trailing dot host", entry(QStringLiteral("a.example."), {kPinA, kPinB})},
        {"pin without padding", entry(QStringLiteral("a.example"), {kPinA.left(43) + QLatin1Char('A'), kPinB})},
        {"bad date form", entry(QStringLiteral("a.example"), {kPinA, kPinB}, QStringLiteral("2030-1-31"))},
        // Each part must be the whole text, not a match up to a final newline.
        {"newline after host", entry(QStringLiteral("a.example\n"), {kPinA, kPinB})},
        {"newline after pin", entry(QStringLiteral("a.example"), {kPinA, kPinB + QLatin1Char('\n')})},
        {"newline after date", entry(QStringLiteral("a.example"), {kPinA, kPinB}, QStringLiteral("2030-01-31\n")) +
                                   QLatin1Char(',') + entry(QStringLiteral("b.example"), {kPinA, kPinB})},
    };
    // The base entry is valid by itself, so the failures below come from the change each row
    // makes.
    EXPECT_TRUE(parseTlsPins(good));
    for (const auto& c : cases) EXPECT_FALSE(parseTlsPins(c.text)) << c.name;
}

TEST(TlsPinList, CoverageAndStartupBlock) {
    const QString list = entry(QStringLiteral("api.example.com"), {kPinA, kPinB});
    // Covers tells whether a parsed list protects the server; blocks tells whether the app must
    // refuse to start with it. The first row shows that case and port do not matter to the host
    // match. An https server is blocked by a list that misses it or cannot be parsed, while a
    // plain http server is not blocked even by garbage.
    const struct {
        const char* uri;
        QString pins;
        bool covers;
        bool blocks;
    } cases[] = {
        {"https://API.example.com:8443/x", list, true, false},
        {"https://other.example.com", list, false, true},
        {"https://api.example.com", QStringLiteral("garbage"), false, true},
        {"http://api.example.com", QStringLiteral("garbage"), false, false},
        {"http://127.0.0.1:18080", QString(), false, false},
    };
    for (const auto& c : cases) {
        const QString uri = QString::fromLatin1(c.uri);
        EXPECT_EQ(tlsPinsCover(parseTlsPins(c.pins), uri), c.covers) << c.uri;
        EXPECT_EQ(tlsPinBlocks(uri, c.pins), c.blocks) << c.uri;
    }
    // A non-https server is covered by any valid list.
    EXPECT_TRUE(tlsPinsCover(parseTlsPins(list), QStringLiteral("http://x.example")));
}

TEST(TlsPinList, MatchesAndExpiry) {
    const TlsPinSet set(QStringLiteral("h"), {QByteArray(32, 'a'), QByteArray(32, 'b')},
                        QDateTime(QDate(2030, 1, 31), QTime(0, 0), QTimeZone::utc()));
    EXPECT_TRUE(set.matches(QByteArray(32, 'b')));
    EXPECT_FALSE(set.matches(QByteArray(32, 'c')));
    // A digest one byte short must not match on its common prefix.
    EXPECT_FALSE(set.matches(QByteArray(31, 'a')));
    // The date names the last valid day, so the pins hold until 23:59:59 UTC on it and expire one
    // second later, at midnight.
    const QDateTime lastSecond(QDate(2030, 1, 31), QTime(23, 59, 59), QTimeZone::utc());
    EXPECT_FALSE(set.expiredAt(lastSecond));
    EXPECT_TRUE(set.expiredAt(lastSecond.addSecs(1)));
    // The same instant in another zone.
    EXPECT_TRUE(set.expiredAt(lastSecond.addSecs(1).toTimeZone(QTimeZone(8 * 3600))));
}

TEST(TlsPinList, ConnectPortDefaults) {
    // The default port depends on the scheme, and wss counts as https; an explicit port wins.
    EXPECT_EQ(connectPort(QUrl(QStringLiteral("https://h"))), 443);
    EXPECT_EQ(connectPort(QUrl(QStringLiteral("wss://h"))), 443);
    EXPECT_EQ(connectPort(QUrl(QStringLiteral("http://h"))), 80);
    EXPECT_EQ(connectPort(QUrl(QStringLiteral("https://h:8443"))), 8443);
}

TEST(Spki, WalkFindsTheKeyWithOrWithoutVersionAndExtensions) {
    // A v1 certificate leaves out the optional version element, which moves the key one place
    // forward, so the walk cannot count on a fixed position.
    for (const bool v3 : {true, false}) {
        const auto cert = test::makeTestCert(v3);
        EXPECT_EQ(spkiDer(cert.der), cert.spki) << "v3=" << v3;
        EXPECT_EQ(spkiSha256(cert.der).toBase64(), cert.pinBase64());
    }
}

TEST(Spki, MalformedDerIsAFormatError) {
    const auto cert = test::makeTestCert();
    QByteArray indefinite = cert.der;
    // Byte 1 is the length octet of the outer SEQUENCE. The value 0x80 announces an indefinite
    // length, which BER allows and DER forbids.
    indefinite[1] = char(0x80);
    QByteArray highTag = cert.der;
    // With its low five bits all set, the tag byte says that the tag number continues in further
    // bytes.
    highTag[0] = char(0x3f);
    // The last row is a well-formed INTEGER, which shows that the outer element's type is checked
    // as well as its length. A trailing byte fails because the certificate must fill the input
    // exactly.
    const struct {
        const char* name;
        QByteArray der;
    } cases[] = {
        {"trailing byte", cert.der + QByteArray(1, '\0')},
        {"truncated", cert.der.left(cert.der.size() - 1)},
        {"empty", QByteArray()},
        {"indefinite length", indefinite},
        {"high tag", highTag},
        {"not a sequence", QByteArray::fromHex("020101")},
    };
    for (const auto& c : cases) EXPECT_THROW(spkiDer(c.der), DerFormatError) << c.name;
}

}  // namespace
}  // namespace zk
