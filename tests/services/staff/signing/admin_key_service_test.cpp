/*
 * Pins down how a staff request is signed: the exact bytes under the signature, the form of the
 * header, the cases in which a request stays unsigned, and how the server's time shifts the
 * signing clock. A key is enrolled through a separate backend over the same storage and app lock,
 * and the service under test then has to find it there. Clock and random bytes are passed in, so
 * most results can be written out in full, and signatures are checked with libsodium directly. The
 * date parser and the key fingerprint are tested on their own at the end.
 */
#include "services/staff/signing/admin_key_service.h"
#include "services/staff/signing/http_date_parser.h"
#include "staff_signing_doubles.h"

#include "crypto/settle.h"
#include "platform/keys/key_bytes.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_key_service_test_detail {

// Ends in 123 ms, so a header time cut to whole seconds would show up.
constexpr qint64 kLocalMs = 1'700'000'000'123;
// The first bytes encode to "-_" in URL-safe Base64 and to "+/" in the standard alphabet, so the
// nonce text tells which one was used.
const QByteArray kNonceBytes = QByteArray::fromHex("fbff0001020304fe");

// Storage and lock belong to the fixture and are shared by each backend made from env(). That is
// how a key enrolled by one backend is seen by another, and how a test changes the conditions
// under a service that already exists.
class AdminKeyServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryKeyStorage> storage = std::make_shared<MemoryKeyStorage>();
    PrefixAppLock lock;
    qint64 localMs = kLocalMs;
    // Counts the nonces drawn, which shows whether header() gave up before or after that step.
    int randomCalls = 0;

    // Without deviceKeys the backend makes a software ed25519 key. The lock is handed out by
    // address, so setting lock.open takes effect at the next call.
    AdminKeyEnvironment env(std::shared_ptr<DeviceKeyAccess> deviceKeys = nullptr) {
        return {std::move(deviceKeys), storage, [this]() -> AppLockCipher* { return &lock; }};
    }
    // The clock is read through the fixture at each call, so localMs can be moved later. The
    // repository getter gives null: header signing and the clock work without a repository.
    std::unique_ptr<AdminKeyService> service(std::shared_ptr<DeviceKeyAccess> deviceKeys = nullptr) {
        return std::make_unique<AdminKeyService>(
            std::make_unique<NativeAdminKey>(env(std::move(deviceKeys))),
            [this](int n) {
                ++randomCalls;
                EXPECT_EQ(n, 8);
                return kNonceBytes;
            },
            [this] { return localMs; }, [] { return static_cast<DeviceRepository*>(nullptr); });
    }
    // Enrols a software key through a separate backend and gives its public key bytes.
    QByteArray enrolSoftwareKey() {
        NativeAdminKey backend(env());
        const auto pub = settle(backend.generate());
        EXPECT_TRUE(pub && pub->startsWith(QLatin1String("ed25519:")));
        // Skips the 8 characters of "ed25519:" and decodes the rest.
        return keybytes::fromBase64(pub->mid(8));
    }
    static std::optional<QString> header(AdminKeyService& s, const QByteArray& body, const QString& sn,
                                         const QString& token, const QUrl& uri) {
        return settle(s.header(body, sn, token, uri));
    }
};

TEST_F(AdminKeyServiceTest, HeaderSignsTheExactRequestMessage) {
    const QByteArray pub = enrolSoftwareKey();
    auto s = service();
    // The 0x01, 0x00 and 0xff bytes make sure that the body is hashed as raw bytes: reading it as
    // a C string would stop at the 0x00, and reading it as text would change the 0xff.
    const QByteArray body = QByteArray("FS\x01sealed", 9) + QByteArray::fromHex("00ff");
    // The é takes two bytes in UTF-8, so hashing the token in another encoding would give a
    // different digest.
    const QString token = QStringLiteral("tok-é");
    const QUrl uri(QStringLiteral("https://api.example.test/api/v1/admin/users?page=2&q=a"));

    const auto value = header(*s, body, QStringLiteral("S123"), token, uri);
    ASSERT_TRUE(value.has_value());
    // URL-safe Base64 has no dot in its alphabet, so the dots can only be separators.
    const QStringList parts = value->split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 4) << value->toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("v1"));
    EXPECT_EQ(parts[1], QStringLiteral("1700000000123"));
    EXPECT_EQ(parts[2], QStringLiteral("-_8AAQIDBP4"));
    EXPECT_FALSE(value->contains(QLatin1Char('=')));

    // Written out by hand instead of taken from message(), so that a change of order or separator
    // is noticed. Token and body enter as digests, and there is no newline after the last one.
    const QByteArray expected = QByteArray("KIVADM1\nS123\nPOST\n/api/v1/admin/users\npage=2&q=a\n1700000000123\n") +
                                "-_8AAQIDBP4\n" + sodiumB64Url(sodiumSha256(token.toUtf8())).toLatin1() + "\n" +
                                sodiumB64Url(sodiumSha256(body)).toLatin1();
    EXPECT_EQ(AdminKeyService::message(body, parts[2], QStringLiteral("/api/v1/admin/users"),
                                       QStringLiteral("page=2&q=a"), QStringLiteral("S123"), token, 1700000000123),
              expected);
    const QByteArray sig = QByteArray::fromBase64(parts[3].toLatin1(), QByteArray::Base64UrlEncoding);
    // Checked against the hand-written text: this proves that header() signed these bytes, not
    // merely that message() can produce them.
    EXPECT_TRUE(ed25519Verifies(sig, expected, pub));

    // The time follows the server clock once a skew reply gave it.
    ASSERT_TRUE(s->adoptServerTime(Json{{"servertime", kLocalMs + 90'000}}));
    const auto later = header(*s, body, QStringLiteral("S123"), token, uri);
    ASSERT_TRUE(later.has_value());
    // localMs has not moved, so the 90 s come from the offset alone.
    EXPECT_EQ(later->split(QLatin1Char('.'))[1], QString::number(kLocalMs + 90'000));
}

// An empty query keeps its line, seen as two newlines in a row after the path; without it the
// later fields would move up by one. Empty token and empty body have the same digest, so arg()
// fills both %1 places with one value.
TEST_F(AdminKeyServiceTest, MessageOfBodilessRequestWithoutQuery) {
    const QByteArray msg = AdminKeyService::message({}, QStringLiteral("n"), QStringLiteral("/api/v1/file/commit"),
                                                    QString(), QStringLiteral("S"), QString(), 5);
    const QString empty = QStringLiteral("47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
    EXPECT_EQ(msg, QStringLiteral("KIVADM1\nS\nPOST\n/api/v1/file/commit\n\n5\nn\n%1\n%1").arg(empty).toUtf8());
    EXPECT_EQ(AdminKeyService::sumB64({}), empty);
}

// Uses the built-in random source in place of the fixed bytes. 8 random bytes make 11 characters
// without padding, and a 64-byte signature makes 86.
TEST_F(AdminKeyServiceTest, NonceIsElevenUrlSafeCharacters) {
    enrolSoftwareKey();
    AdminKeyService s(std::make_unique<NativeAdminKey>(env()), {}, [this] { return localMs; });
    const QRegularExpression form(QStringLiteral("^v1\\.\\d+\\.[A-Za-z0-9_-]{11}\\.[A-Za-z0-9_-]{86}$"));
    QSet<QString> nonces;
    for (int i = 0; i < 40; ++i) {
        const auto value = header(s, "b", QStringLiteral("S"), QStringLiteral("t"),
                                  QUrl(QStringLiteral("http://h/api/v1/admin/x")));
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(form.match(*value).hasMatch()) << value->toStdString();
        nonces.insert(value->split(QLatin1Char('.'))[2]);
    }
    // The clock stands still here, so only the random source can make the nonces differ. A
    // constant source would leave one entry in the set.
    EXPECT_GT(nonces.size(), 35);
}

// The order of the steps matters: the draw count must still be 0 at the first check, and the
// missing key comes last because noKey() then stays set for this service.
TEST_F(AdminKeyServiceTest, SkipRules) {
    const QUrl uri(QStringLiteral("http://h/api/v1/admin/x"));

    // Not signed in: nothing is drawn or signed.
    enrolSoftwareKey();
    auto s = service();
    EXPECT_FALSE(header(*s, "b", QString(), QStringLiteral("t"), uri).has_value());
    EXPECT_EQ(randomCalls, 0);

    // Key present but unusable now: unsigned this time only.
    lock.open = false;
    // The software key is stored sealed by the app lock, so a closed lock leaves it unreadable
    // though it is still there.
    EXPECT_FALSE(header(*s, "b", QStringLiteral("S"), QStringLiteral("t"), uri).has_value());
    lock.open = true;
    // A read that throws must not be taken for an absent key: the first passes, while the second
    // ends signing for good.
    storage->failReads = true;
    EXPECT_FALSE(header(*s, "b", QStringLiteral("S"), QStringLiteral("t"), uri).has_value());
    storage->failReads = false;
    // Asked after both failures and before the next success, so the success cannot have cleared
    // the flag.
    EXPECT_FALSE(s->noKey());
    EXPECT_TRUE(header(*s, "b", QStringLiteral("S"), QStringLiteral("t"), uri).has_value());

    // No key at all: stop trying, even once a key appears behind the service's back.
    storage->items.clear();
    // The read now works and finds nothing, which is what sets noKey().
    EXPECT_FALSE(header(*s, "b", QStringLiteral("S"), QStringLiteral("t"), uri).has_value());
    EXPECT_TRUE(s->noKey());
    enrolSoftwareKey();
    // Earlier calls have drawn nonces, so the count is compared with its value here and not with
    // 0.
    const int drawn = randomCalls;
    EXPECT_FALSE(header(*s, "b", QStringLiteral("S"), QStringLiteral("t"), uri).has_value());
    EXPECT_EQ(randomCalls, drawn);
}

// An error of the device-key store other than "unusable now" is passed on, not turned into an
// unsigned request, and it does not count as a missing key.
TEST_F(AdminKeyServiceTest, OtherBackendErrorsReachTheTransport) {
    auto s = service(std::make_shared<BrokenDeviceKeys>());
    auto task = s->header("b", QStringLiteral("S"), QStringLiteral("t"), QUrl(QStringLiteral("http://h/api/v1/admin/x")));
    // The call to header() stands outside the check, so the error has to come out of the task when
    // it is settled.
    EXPECT_THROW(settle(std::move(task)), std::runtime_error);
    EXPECT_FALSE(s->noKey());
}

TEST_F(AdminKeyServiceTest, AdoptServerTime) {
    struct Case {
        const char* name;
        // No value at all differs from a JSON null; both are refused.
        std::optional<Json> value;
        std::optional<qint64> offset;  // none: not adopted
    };
    const qint64 st = kLocalMs + 7'000;
    // Numbers and numeric text above zero are adopted, with fractions cut off. There is no check
    // for plausibility: a server time of 1 is taken and gives the offset 1 - kLocalMs. A boolean
    // is not read as the number 1.
    const std::vector<Case> cases = {
        {"integer", Json{{"servertime", st}}, 7'000},
        {"unsigned", Json{{"servertime", static_cast<quint64>(st)}}, 7'000},
        {"fraction truncated", Json{{"servertime", static_cast<double>(st) + 0.9}}, 7'000},
        {"numeric text", Json{{"servertime", std::to_string(st)}}, 7'000},
        {"small but positive", Json{{"servertime", 1}}, 1 - kLocalMs},
        {"zero", Json{{"servertime", 0}}, std::nullopt},
        {"negative", Json{{"servertime", -3}}, std::nullopt},
        {"text not a number", Json{{"servertime", "soon"}}, std::nullopt},
        {"boolean", Json{{"servertime", true}}, std::nullopt},
        {"null", Json{{"servertime", nullptr}}, std::nullopt},
        {"missing", Json{{"other", st}}, std::nullopt},
        {"not a map", Json::array({st}), std::nullopt},
        {"no value", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = service();
        // Gives each case an offset to lose: 22:13:30.000 less the local 22:13:20.123 is 9877 ms.
        // With a start at 0, a refused value that reset the offset would go unnoticed.
        s->noteServerDate(QStringLiteral("Tue, 14 Nov 2023 22:13:30 GMT"));  // 10 s ahead of the local clock
        const qint64 before = s->clockOffset();
        ASSERT_NE(before, 0);
        EXPECT_EQ(s->adoptServerTime(c.value), c.offset.has_value());
        EXPECT_EQ(s->clockOffset(), c.offset.value_or(before));
    }
}

// A difference of up to 2000 ms either way counts as no skew, as the header's date has whole
// seconds only. Beyond that the full difference is taken, not the part above the limit: 2001 ms
// behind gives -2001.
TEST_F(AdminKeyServiceTest, ServerDateOffset) {
    const qint64 server = 784111777000;  // Sun, 06 Nov 1994 08:49:37 GMT
    const QString date = QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT");
    struct Case {
        const char* name;
        qint64 local;
        qint64 offset;
    };
    const std::vector<Case> cases = {
        {"same", server, 0},
        {"1.5 s ahead", server - 1500, 0},
        {"2 s ahead is no skew", server - 2000, 0},
        {"2 s behind is no skew", server + 2000, 0},
        {"2.5 s ahead", server - 2500, 2500},
        {"just over behind", server + 2001, -2001},
        {"an hour ahead", server - 3'600'000, 3'600'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        localMs = c.local;
        auto s = service();
        s->noteServerDate(date);
        EXPECT_EQ(s->clockOffset(), c.offset);
        // Within the limit nowMs() stays on the local clock: at 1.5 s ahead it is still server -
        // 1500.
        EXPECT_EQ(s->nowMs(), c.local + c.offset);
    }

    // Missing or unreadable dates keep the offset of the last good one.
    localMs = server - 2500;
    auto s = service();
    s->noteServerDate(date);
    // The parser throws on strings like these, but noteServerDate() must take them quietly. The
    // offset of 2500 set just before shows that none of them resets it.
    for (const std::optional<QString>& junk :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("yesterday")),
          std::optional<QString>(QStringLiteral("Sun, 06 nov 1994 08:49:37 GMT")),
          std::optional<QString>(QStringLiteral("Sun, 31 Feb 1994 08:49:37 GMT")),
          std::optional<QString>(QStringLiteral("Sun, 09 Feb 333333332 03:05:55 GMT"))}) {
        s->noteServerDate(junk);
        EXPECT_EQ(s->clockOffset(), 2500);
    }
    // Every good date replaces it.
    localMs = server;
    s->noteServerDate(date);
    // A good date within the limit sets the offset back to 0; it does not leave the old 2500 in
    // place.
    EXPECT_EQ(s->clockOffset(), 0);
}

TEST(HttpDateParserTest, ReadsImfFixdate) {
    // Blanks around the date are accepted.
    EXPECT_EQ(HttpDateParser::parse(QStringLiteral("  Sun, 06 Nov 1994 08:49:37 GMT ")).toMSecsSinceEpoch(),
              784111777000);
    EXPECT_EQ(HttpDateParser::parse(QStringLiteral("Wed, 16 Dec 2026 20:00:00 GMT")).toMSecsSinceEpoch(),
              1797451200000);

    // error is the part of the date that the exception names.
    struct Bad {
        const char* text;
        const char* error;
    };
    // A part that cannot be read is named itself, as "4x" gives "minute". Parts that read well but
    // make no real date or time, such as day 36 or hour 25, give "date", as does text without the
    // usual pieces. Years of two or nine digits, or with a sign, give "year".
    for (const Bad& b : {Bad{"06 Nov 1994 08:49:37", "date"}, Bad{"", "date"}, Bad{"Sun, 06 nov 1994 08:49:37 GMT", "month"},
                         Bad{"Sun, 06 November 1994 08:49:37 GMT", "month"}, Bad{"Sun, 06 Nov 1994 08:4x:37 GMT", "minute"},
                         Bad{"Sun, 36 Nov 1994 08:49:37 GMT", "date"}, Bad{"Sun, 06 Nov 1994 25:49:37 GMT", "date"},
                         Bad{"Sun, 09 Feb 333333332 03:05:55 GMT", "year"}, Bad{"Sun, 09 Feb -1994 03:05:55 GMT", "year"},
                         Bad{"Sun, 09 Feb 94 03:05:55 GMT", "year"}}) {
        SCOPED_TRACE(b.text);
        try {
            HttpDateParser::parse(QString::fromLatin1(b.text));
            ADD_FAILURE() << "parsed";
        } catch (const HttpDateFormatError& e) {
            EXPECT_STREQ(e.what(), b.error);
        }
    }
}

TEST(AdminKeyFingerprintTest, HashesTheKeyBytes) {
    // 16 bytes, not the 32 of an ed25519 key: the fingerprint does not check the length.
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QString expected = QString::fromLatin1(sodiumSha256(key).toHex());
    // The digest is over the decoded bytes, not over the text with its prefix. A missing prefix or
    // bad Base64 gives an empty string instead of an error.
    EXPECT_EQ(AdminKeyService::fingerprint(QStringLiteral("ed25519:") + QString::fromLatin1(key.toBase64())), expected);
    EXPECT_EQ(expected.size(), 64);
    EXPECT_EQ(AdminKeyService::fingerprint(QString::fromLatin1(key.toBase64())), QString());
    EXPECT_EQ(AdminKeyService::fingerprint(QStringLiteral("ed25519:@@not base64@@")), QString());
}

}  // namespace admin_key_service_test_detail

}  // namespace zk::test
