/*
 * Checks the small account models whose exact text or decision other code relies on: the device
 * text, the PKCE pair, the send-channel table and the OAuth answer. Inputs are built in place and
 * compared with literal results, so a changed separator, key or order shows up here. The OAuth
 * tests first parse with OAuthInfo::fromJson and then let oauthEffectiveMode choose from the
 * parsed set. The channel test touches shared state: it binds a translator in the registry before
 * reading labels.
 */
#include "core/registry.h"
#include "core/translator.h"
#include "models/account/common/device_info_text.h"
#include "models/account/common/oauth_mode.h"
#include "models/account/common/pkce.h"
#include "models/account/common/send_channel.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace zk::test {

namespace account_models_test_detail {
// Echoes the key behind "T:", so a label shows both that the translator was asked and with which
// key. Parameters are ignored.
class PrefixTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        return QStringLiteral("T:") + key;
    }
};
}  // namespace account_models_test_detail

TEST(DeviceInfoText, PipesInsideFieldsBecomeBlanksOnlyInTheFullText) {
    const DeviceInfo info{QStringLiteral("id|x"), 3, QStringLiteral("linux"), QStringLiteral("Model|A"),
                          QStringLiteral("my|box"), QStringLiteral("6.1")};
    // The pipe separates the six parts here, so one left inside a field would split into a
    // seventh; "Model|A" must come out as "Model A".
    EXPECT_EQ(deviceInfoText(info), QStringLiteral("id x|3|linux|Model A|my box|6.1"));
    // The short form keeps the id as it is, so the same device gives "id|x" here and "id x" above.
    EXPECT_EQ(deviceIdAndType(info), QStringLiteral("id|x|3"));

    const DeviceInfo noGuid{QString(), 3, QStringLiteral("Unknown"), QStringLiteral("unknown"),
                            QStringLiteral("unknown"), QStringLiteral("0.0.0")};
    EXPECT_EQ(deviceIdAndType(noGuid), QStringLiteral("|3"));
    EXPECT_EQ(deviceInfoText(noGuid), QStringLiteral("|3|Unknown|unknown|unknown|0.0.0"));
    EXPECT_EQ(deviceIdAndType(noGuid.copyWith(QStringLiteral("abc"))), QStringLiteral("abc|3"));
}

TEST(Pkce, ChallengeIsUnpaddedBase64UrlOfSha256) {
    // A fixed pair is needed because the loop below compares create() with challengeOf() itself
    // and would not notice both being wrong in the same way.
    EXPECT_EQ(Pkce::challengeOf(QStringLiteral("dBjftJeZ4CVP-mJ92K9qP1nTUwdRt9u7EwK3mQmkW9w")),
              QStringLiteral("Y5u6nYurQ3hgWw2LSMEVsOCPcvl5SKKTW_GU8oGj9tQ"));

    // SHA-256 gives 32 bytes, 256 bits, which at 6 bits a character fill 43 characters once the
    // padding is dropped. Anchoring matters: otherwise a longer string containing 43 good
    // characters would match.
    static const QRegularExpression urlSafe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43}")));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const Pkce p = Pkce::create();
        EXPECT_TRUE(urlSafe.match(p.verifier).hasMatch()) << p.verifier.toStdString();
        EXPECT_TRUE(urlSafe.match(p.challenge).hasMatch()) << p.challenge.toStdString();
        EXPECT_EQ(p.challenge, Pkce::challengeOf(p.verifier));
        seen.insert(p.verifier);
    }
    EXPECT_EQ(seen.size(), 50);  // drawn fresh each time
}

TEST(SendChannel, TableOrderKeysAndLabels) {
    account_models_test_detail::PrefixTranslator translator;
    // Must come before the loop, since label() gets its text from the bound translator.
    Registry::instance().bind<Translator>(&translator);
    QStringList ids;
    for (const auto& c : SendChannel::all()) {
        ids << c.id;
        EXPECT_EQ(c.labelKey, QStringLiteral("channel_") + c.id);
        EXPECT_EQ(c.label(), QStringLiteral("T:channel_") + c.id);
        EXPECT_FALSE(c.icon.isEmpty());
    }
    EXPECT_EQ(ids, (QStringList{"device", "sms", "whatsapp", "telegram", "email"}));
    EXPECT_EQ(SendChannel::byId(QStringLiteral("sms"))->labelKey, QStringLiteral("channel_sms"));
    EXPECT_FALSE(SendChannel::byId(QStringLiteral("fax")));
}

TEST(OAuthEffectiveMode, WebSetDecides) {
    struct Case {
        const char* name;
        Json info;
        const char* provider;
        OAuthMode mode;
    };
    // A missing "web" key sets no limit and gives browser, while a present key that holds null or
    // an empty list allows no provider. The number 1 is dropped, not turned into text, so provider
    // "1" finds no match.
    const std::vector<Case> cases = {
        {"no web set", Json{{"providers", Json::array({"google"})}}, "google", OAuthMode::browser},
        {"web not a list", Json{{"web", nullptr}}, "google", OAuthMode::none},
        {"not a map", Json::array(), "google", OAuthMode::browser},
        {"empty web set", Json{{"web", Json::array()}}, "google", OAuthMode::none},
        {"listed", Json{{"web", Json::array({"apple", "google"})}}, "google", OAuthMode::browser},
        {"not listed", Json{{"web", Json::array({"apple"})}}, "google", OAuthMode::none},
        {"non-text entries ignored", Json{{"web", Json::array({1, "apple"})}}, "1", OAuthMode::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oauthEffectiveMode(OAuthInfo::fromJson(c.info), QString::fromLatin1(c.provider)), c.mode);
    }
    EXPECT_EQ(oauthModeText(OAuthMode::browser), QStringLiteral("OAuthMode.browser"));
}

TEST(OAuthInfo, ReadsTheProvidersAnswer) {
    const OAuthInfo info = OAuthInfo::fromJson(Json{{"providers", Json::array({"google", 7, "apple"})},
                                                    {"native", "google"},
                                                    {"clients", Json{{"google", Json{{"id", "c1"}, {"n", 2}}}, {"x", 1}}}});
    // The 7 is skipped without failing the parse, and the text entries keep their order.
    EXPECT_EQ(info.providers, (QStringList{QStringLiteral("google"), QStringLiteral("apple")}));
    EXPECT_TRUE(info.native.isEmpty());
    // "x" maps to a number instead of an object, so just the google entry survives; its inner
    // number 2 is stored as text.
    EXPECT_EQ(info.clients.size(), 1);
    EXPECT_EQ(info.clients.value(QStringLiteral("google")).value(QStringLiteral("n")), QStringLiteral("2"));
    EXPECT_FALSE(info.web.has_value());
    EXPECT_EQ(oauthDisplayName(QStringLiteral("microsoft")), QStringLiteral("Microsoft"));
    EXPECT_EQ(oauthDisplayName(QStringLiteral("github")), QString());
}

}  // namespace zk::test
