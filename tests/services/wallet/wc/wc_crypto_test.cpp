/*
 * Checks the envelope, relay-token, host-filter, pairing-URI and relay-frame helpers by comparing
 * their output with known answers. Keys, nonces and times are handed in rather than generated, so
 * results can be compared byte for byte. Sealing and opening are checked separately against stored
 * text, so a mistake made the same way in both directions still shows. Most tests then alter one
 * part of a good input and expect a throw, an empty optional or a blocking verdict. The tests
 * share no mutable state and can run in any order.
 */
#include "core/json.h"
#include "crypto/wc_crypto.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_core.h"
#include "support/test_util.h"

#include <QFile>

#include <sodium.h>
#include <vector>

#include <gtest/gtest.h>

namespace zk {
namespace wc_crypto_test {

// Reads the file afresh on each call, so no test sees another's changes. EXPECT_TRUE is used
// because ASSERT_TRUE returns void and cannot stand in a function with a result; after a failed
// open the code still goes on to the parse.
Json fixtures() {
    QFile f(test::dataPath(QStringLiteral("wc/wc_fixtures.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return parseJsonOrThrow(f.readAll());
}
QByteArray hex(const Json& j) { return QByteArray::fromHex(QByteArray::fromStdString(j.get<std::string>())); }
QString text(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

TEST(WcCryptoTest, AgreementKeyAndTopicMatchTheFixture) {
    // Held by value: the document fixtures() returns is gone at the end of this statement, so a
    // reference into it would dangle.
    const Json a = fixtures()["agreement"];
    // The two checks meet at the same key: one starts from a private and a public key, the other
    // from the shared secret already computed. If only the first fails, the agreement step is at
    // fault and not the HKDF step.
    EXPECT_EQ(wcDeriveSymKey(hex(a["dapp_private"]), hex(a["wallet_public"])).toHex(), hex(a["sym_key"]).toHex());
    EXPECT_EQ(wcHkdfSha256(hex(a["shared"])).toHex(), hex(a["sym_key"]).toHex());
    EXPECT_EQ(wcTopicOf(hex(a["sym_key"])), text(a["topic"]));
}

TEST(WcCryptoTest, BothEnvelopeTypesSealAndOpenLikeTheFixture) {
    const Json f = fixtures();
    for (const char* kind : {"type0", "type1"}) {
        SCOPED_TRACE(kind);
        const Json e = f[kind];
        const QByteArray key = hex(e["key"]);
        const QByteArray plain = QByteArray::fromStdString(e["plain"].get<std::string>());
        // The stored iv is passed in because a different one would change the whole ciphertext and
        // leave nothing to compare. Type 1 also takes the sender's public key, which the parsed
        // envelope must give back below.
        const QString sealed = std::string(kind) == "type0"
                                   ? wcSealType0(key, plain, hex(e["iv"]))
                                   : wcSealType1(key, hex(e["sender_public"]), plain, hex(e["iv"]));
        EXPECT_EQ(sealed, text(e["envelope"]));
        // Parses the stored envelope and not the one just sealed, so opening is still tested on
        // good input when sealing has failed.
        const WcEnvelope env = wcParseEnvelope(text(e["envelope"]));
        EXPECT_EQ(env.type, std::string(kind) == "type0" ? 0 : 1);
        if (env.type == 1) EXPECT_EQ(env.senderPublicKey.toHex(), hex(e["sender_public"]).toHex());
        EXPECT_EQ(wcOpenEnvelope(key, env), plain);
        // One flipped bit keeps the key's length, so the throw has to come from authenticating the
        // ciphertext and not from a size check. Writing to this copy detaches it and leaves the
        // key as it was.
        QByteArray wrong = key;
        wrong[0] = char(wrong[0] ^ 1);
        EXPECT_THROW(wcOpenEnvelope(wrong, env), WcEnvelopeError);
    }
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("!!"), QStringLiteral("Ag=="), QStringLiteral("AAAA")})
        EXPECT_THROW(wcParseEnvelope(bad), WcEnvelopeError) << bad.toStdString();

    // The envelope's Base64 reads as the standard decoder does, at every length and padding,
    // and refuses what it refuses: a foreign character anywhere, "=" inside, the URL alphabet.
    // Sizes reach past the 16-character blocks the fast path reads, with the bad character
    // inside a block, at a block's edge and in the tail.
    std::vector<int> sizes;
    // 29 bytes is the smallest type 0 envelope: 1 type byte, 12 of iv and a 16-byte tag around an
    // empty text. Consecutive sizes go through the three paddings: 29 bytes end in one "=", 30 in
    // none, 31 in two.
    for (int size = 29; size < 29 + 9; ++size) sizes.push_back(size);
    // 1060, 1061 and 1062 bytes all encode to 1416 characters, with two, one and no "=". That is
    // 88 blocks of 16 and a tail of 8.
    for (int size = 1060; size < 1060 + 3; ++size) sizes.push_back(size);
    for (const int size : sizes) {
        QByteArray raw(size, Qt::Uninitialized);
        // 97 is odd, so the low byte takes all 256 values before it repeats, and the size term
        // shifts the pattern from one size to the next. The data is the same on every run.
        for (int i = 0; i < size; ++i) raw[i] = char((i * 97 + size * 31) & 0xff);
        // The first byte is the envelope's type, so it has to be 0 here whatever the pattern gave.
        // The rest need not decrypt, since only parsing is tested.
        raw[0] = '\0';
        const QString text = QString::fromLatin1(raw.toBase64());
        EXPECT_EQ(wcParseEnvelope(text).raw, raw) << size;
        // 15 and 16 lie on either side of the first block edge. With 1416 characters, size - 17 is
        // 1399, inside the last full block, and size - 3 is 1413, in the tail that starts at 1408.
        for (const qsizetype at : {qsizetype(0), qsizetype(5), qsizetype(15), qsizetype(16), text.size() / 2,
                                   text.size() - 17, text.size() - 3}) {
            // U+0141 and U+FF41 both have the low byte 0x41, so a decoder that narrows to 8 bits
            // before checking would take them for "A". "@" and "`" come directly before "A" and
            // "a" and catch a range check that is off by one. Qt's lenient decoder skips
            // characters such as the space, which is not accepted here.
            for (const QChar odd : {QChar(0x0141), QChar(0xFF41), QChar(u'='), QChar(u'-'), QChar(u'_'), QChar(u' '),
                                    QChar(u'@'), QChar(u'`')}) {
                QString broken = text;
                if (broken[at] == u'=') continue;
                broken[at] = odd;
                EXPECT_THROW(wcParseEnvelope(broken), WcEnvelopeError) << size << " at " << at << " " << broken.toStdString();
            }
        }
    }
}

// Sealing writes the standard Base64 of 0x00 | iv | ciphertext at every length, short
// and past the fast path's blocks.
TEST(WcCryptoTest, SealedTextIsTheStandardBase64OfTheEnvelope) {
    const QByteArray key(32, '\x07');
    const QByteArray iv(12, '\x09');
    // A step of 7 leaves remainder 1 when divided by 3, so successive sizes rotate through the
    // three paddings. Size 0 covers an envelope that holds only the tag.
    for (int size = 0; size < 300; size += 7) {
        QByteArray plain(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i) plain[i] = char((i * 131 + 17) & 0xff);
        // The 16 extra bytes are room for the tag that libsodium appends to the ciphertext. For a
        // 7-byte text the whole is 1 + 12 + 7 + 16 = 36 bytes, or 48 characters.
        QByteArray raw = QByteArray(1, '\0') + iv + QByteArray(size + 16, Qt::Uninitialized);
        unsigned long long n = 0;
        // Calls libsodium directly to get an expected value that does not pass through the code
        // under test. Writing starts at offset 13, after the type byte and the iv, and no
        // additional data is authenticated.
        crypto_aead_chacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(raw.data()) + 13, &n,
                                                  reinterpret_cast<const unsigned char*>(plain.constData()),
                                                  static_cast<unsigned long long>(size), nullptr, 0, nullptr,
                                                  reinterpret_cast<const unsigned char*>(iv.constData()),
                                                  reinterpret_cast<const unsigned char*>(key.constData()));
        const QString sealed = wcSealType0(key, plain, iv);
        EXPECT_EQ(sealed, QString::fromLatin1(raw.toBase64())) << size;
        EXPECT_EQ(wcOpenEnvelope(key, wcParseEnvelope(sealed)), plain) << size;
    }
}

// The relay-auth test vector published with the protocol's client libraries.
TEST(WcCryptoTest, RelayJwtReproducesThePublishedVector) {
    const QByteArray seed = QByteArray::fromHex("58e0254c211b858ef7896b00e3f36beeb13d568d47c6031c4218b87718061295");
    // The issue time is an argument, so the token does not depend on the clock. The expiry is that
    // time plus the lifetime: 1656910097 + 86400 = 1656996497, as checked in the claims below.
    const QString jwt = wcRelayJwt(seed, QStringLiteral("c479fe5dc464e771e78b193d239a65b58d278cad1c34bfb0b5716e5bb514928e"),
                                   QStringLiteral("wss://relay.walletconnect.com"), 1656910097, 86400);
    EXPECT_EQ(jwt, QStringLiteral(
                       "eyJhbGciOiJFZERTQSIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJkaWQ6a2V5Ono2TWtvZEhad25lVlJTaHRhTGY4SktZa3hwREdw"
                       "MXZHWm5wR21kQnBYOE0yZXh4SCIsInN1YiI6ImM0NzlmZTVkYzQ2NGU3NzFlNzhiMTkzZDIzOWE2NWI1OGQyNzhjYWQxYzM0"
                       "YmZiMGI1NzE2ZTViYjUxNDkyOGUiLCJhdWQiOiJ3c3M6Ly9yZWxheS53YWxsZXRjb25uZWN0LmNvbSIsImlhdCI6MTY1Njkx"
                       "MDA5NywiZXhwIjoxNjU2OTk2NDk3fQ.bAKl1swvwqqV_FgwvD4Bx3Yp987B9gTpZctyBviA-EkAuWc8iI8SyokOjkv9GJESgid4"
                       "U8Tf2foCgrQp2qrxBA"));
    auto claims = wcVerifyRelayJwt(jwt);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->iss, QStringLiteral("did:key:z6MkodHZwneVRShtaLf8JKYkxpDGp1vGZnpGmdBpX8M2exxH"));
    EXPECT_EQ(claims->exp, 1656996497);
    QString tampered = jwt;
    // Picks a letter that differs from the present one, so the text surely changes. The position
    // matters too: a 64-byte signature takes 86 characters, and the last one has 4 unused bits, so
    // a change there might not alter the signature at all.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(wcVerifyRelayJwt(tampered));
    // A token needs three parts separated by dots, and this one has two.
    EXPECT_FALSE(wcVerifyRelayJwt(QStringLiteral("a.b")));
    EXPECT_FALSE(wcDidKeyPublic(QStringLiteral("did:key:zQ3s")));
}

TEST(WcCryptoTest, HttpFilterVerdicts) {
    struct Case {
        const char* method;
        const char* url;
        WcHttpVerdict want;
    } cases[] = {
        {"GET", "https://verify.walletconnect.org/attestation/1", WcHttpVerdict::allow},
        {"GET", "https://verify.walletconnect.org:443/x", WcHttpVerdict::allow},
        {"GET", "https://verify.walletconnect.org:8443/x", WcHttpVerdict::block},
        {"POST", "https://verify.walletconnect.org/x", WcHttpVerdict::block},
        {"POST", "https://pulse.walletconnect.org/e", WcHttpVerdict::fake202},
        {"GET", "https://echo.walletconnect.com/p", WcHttpVerdict::fake404},
        {"GET", "http://verify.walletconnect.org/x", WcHttpVerdict::block},
        {"GET", "https://u:p@verify.walletconnect.org/x", WcHttpVerdict::block},
        {"GET", "https://example.com/", WcHttpVerdict::block},
    };
    // These names are what the table's URLs are judged against. The verification host passes only
    // for GET over https on port 443, named or implied, without user info; the events and push
    // hosts get a made-up answer instead of traffic.
    WcNetworkHosts hosts;
    hosts.relayUrl = QStringLiteral("wss://relay.walletconnect.org");
    hosts.verifyHost = QStringLiteral("verify.walletconnect.org");
    hosts.eventsHost = QStringLiteral("pulse.walletconnect.org");
    hosts.pushHost = QStringLiteral("echo.walletconnect.com");
    for (const auto& c : cases)
        EXPECT_EQ(wcVerdict(QString::fromLatin1(c.method), QUrl(QString::fromLatin1(c.url)), hosts), c.want) << c.url;
    // A network that names no such hosts lets nothing through.
    EXPECT_EQ(wcVerdict(QStringLiteral("GET"), QUrl(QStringLiteral("https://verify.walletconnect.org/x"))), WcHttpVerdict::block);
    // A URL without a host must not count as a match for a host that was never set.
    EXPECT_EQ(wcVerdict(QStringLiteral("GET"), QUrl(QStringLiteral("https:///x"))), WcHttpVerdict::block);
    EXPECT_TRUE(wcRelayUrlAllowed(QUrl(QStringLiteral("wss://relay.walletconnect.org"))));
    // Plain ws is accepted for the loopback address only; the same scheme to a remote relay is
    // refused, and so is http even on loopback.
    EXPECT_TRUE(wcRelayUrlAllowed(QUrl(QStringLiteral("ws://127.0.0.1:9000"))));
    EXPECT_FALSE(wcRelayUrlAllowed(QUrl(QStringLiteral("ws://relay.walletconnect.org"))));
    EXPECT_FALSE(wcRelayUrlAllowed(QUrl(QStringLiteral("http://127.0.0.1"))));
}

}  // namespace wc_crypto_test
}  // namespace zk

#include "services/wallet/ext/wc/wc_wire.h"

namespace zk {
namespace wc_wire_test {

TEST(WcWireTest, PairingUris) {
    const QByteArray key = QByteArray::fromHex("d4ba074a2223dd32c082a023f59182cc76c7242a5a89b6d241d4a081066552bd");
    // The topic is computed from the key because the parser refuses a URI whose topic and key do
    // not belong together.
    const QString topic = wcTopicOf(key);
    const QString good = QStringLiteral("wc:%1@2?relay-protocol=irn&symKey=%2&expiryTimestamp=1700000000")
                             .arg(topic, QString::fromLatin1(key.toHex()));
    auto p = wcParsePairingUri(good);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->symKey, key);
    EXPECT_EQ(p->expiryTimestamp, 1700000000);
    EXPECT_EQ(p->relayProtocol, QStringLiteral("irn"));
    const QString other = QString(64, QLatin1Char('a'));
    // Each entry works on its own copy, since replace() edits in place. The "zz" entry calls for a
    // strict check: QByteArray::fromHex skips characters that are not hex, so a lenient decode
    // would still arrive at the right key.
    for (const QString& bad : {
             QString(good).replace(QStringLiteral("@2?"), QStringLiteral("@1?")),
             QString(good).replace(topic, other),                                 // topic not of the key
             QString(good).replace(QStringLiteral("symKey="), QStringLiteral("symKey=zz")),
             QString(good).replace(QStringLiteral("relay-protocol=irn&"), QString()),
             QString(good).replace(QStringLiteral("1700000000"), QStringLiteral("soon")),
             QStringLiteral("wc:") + topic,
             QStringLiteral("https://example.com"),
         }) {
        EXPECT_FALSE(wcParsePairingUri(bad)) << bad.toStdString();
    }
}

TEST(WcWireTest, RelayFrames) {
    auto sub = wcParseRelayFrame(QStringLiteral(
        R"({"id":7,"jsonrpc":"2.0","method":"irn_subscription","params":{"id":"s","data":{"topic":"t","message":"m","publishedAt":5}}})"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->kind, WcRelayFrame::Kind::subscription);
    EXPECT_EQ(sub->topic, QStringLiteral("t"));
    EXPECT_EQ(sub->publishedAt, 5);
    // An error frame counts without a "jsonrpc" member, and so does the result frame below.
    auto err = wcParseRelayFrame(QStringLiteral(R"({"id":8,"error":{"code":-32000,"message":"no"}})"));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->kind, WcRelayFrame::Kind::error);
    EXPECT_EQ(err->errorCode, -32000);
    auto ok = wcParseRelayFrame(QStringLiteral(R"({"id":9,"result":true})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->result, Json(true));
    // In turn: not an object, cut short, an id that is a string, a method the parser does not take
    // from a relay, and a topic that is not a string. Each gives an empty optional and no
    // exception.
    for (const char* bad : {"[]", "{", R"({"id":"x","result":1})", R"({"method":"irn_publish","id":1})",
                            R"({"id":1,"method":"irn_subscription","params":{"data":{"topic":1,"message":"m"}}})"})
        EXPECT_FALSE(wcParseRelayFrame(QString::fromUtf8(bad))) << bad;
}

}  // namespace wc_wire_test
}  // namespace zk
