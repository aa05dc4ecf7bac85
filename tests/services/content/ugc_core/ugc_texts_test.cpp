// The target type registry keeps one spec per type in first-registration
// order; the texts pick their keys by kind and label, a server key's text is
// used only when the pack has it without parameters, and a silent failure is
// shown by the transport's rule while a loud one never twice.
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ugc_types.h"

#include "core/registry.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "support/snackbar_recorder.h"

#include <gtest/gtest.h>

namespace zk::ugc_texts_test {

// A pack of a few texts; every other key reads as itself.
class Pack : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // Built on the first call and shared by every later one, so the pack must stay read-only.
        static const QMap<QString, QString> texts = {
            {"ugc_cannot_post", "cannot post"}, {"ugc_action_failed", "failed"},
            {"ugc_not_found", "gone"},          {"ugc_too_long", "at most @n characters"},
            {"ugc_anon_name", "Anonymous"},     {"ugc_anon_account", " (@n)"},
            {"ugc_account_n", "User @n"},       {"ugc_gone_user", "Deleted"},
        };
        // A key the pack lacks comes back unchanged, so a test can expect the key itself and see
        // which one the code picked.
        QString t = texts.value(key, key);
        // Each parameter replaces "@" plus its name: "User @n" with n = 1234 reads "User 1234".
        // Without parameters the "@n" stays in the text.
        for (auto it = params.cbegin(); it != params.cend(); ++it) t.replace(QLatin1Char('@') + it.key(), it.value());
        return t;
    }
};

// Puts a fresh pack under Translator before each test, because the text functions take no
// translator argument and are checked against the pack's wording.
class UgcTextsTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().put<Translator>(std::make_unique<Pack>()); }
};

TEST_F(UgcTextsTest, ServerKeysAreShownOnlyWhenThePackHasThemWithoutParameters) {
    struct Case {
        const char* key;
        QString fallback;
        const char* text;
    };
    // The server writes its keys with a dot and the pack with an underscore, so "ugc.not_found" is
    // looked up as "ugc_not_found" and reads "gone". An empty key goes straight to the fallback.
    const Case cases[] = {
        {"ugc.not_found", "ugc_cannot_post", "gone"},
        {"", "ugc_action_failed", "failed"},
        {"ugc.closed", "ugc_action_failed", "failed"},       // the pack lacks "ugc_closed"
        {"ugc.too_long", "ugc_cannot_post", "cannot post"},  // its text wants a parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ugcServerText(c.key, c.fallback), c.text);
    }
    // Without a second argument the fallback is the text of "ugc_cannot_post".
    EXPECT_EQ(ugcServerText("ugc.closed"), "cannot post");
}

TEST_F(UgcTextsTest, KindsLabelsAndAuthorsPickTheirKeys) {
    // None of these keys is in the pack, so the expected text is the key. The two columns fall
    // back separately: "note" has its own closed text but shares the comment switch, while "qa"
    // has its own switch but shares the closed text of comments.
    for (const auto& [kind, closed, allow] : {std::tuple{"review", "ugc_closed_review", "ugc_allow_review"},
                                              std::tuple{"rant", "ugc_closed_rant", "ugc_allow_rant"},
                                              std::tuple{"note", "ugc_closed_note", "ugc_allow_comment"},
                                              std::tuple{"qa", "ugc_closed_comment", "ugc_allow_qa"},
                                              std::tuple{"comment", "ugc_closed_comment", "ugc_allow_comment"}}) {
        EXPECT_EQ(ugcClosedText(kind), closed) << kind;
        EXPECT_EQ(ugcSwitchText(kind), allow) << kind;
    }
    UgcCaps caps;
    EXPECT_EQ(ugcLikeText(caps), "ugc_like");
    caps.likeLabel = "useful";
    EXPECT_EQ(ugcLikeText(caps), "ugc_like_useful");
    caps.likeLabel = "helpful";
    EXPECT_EQ(ugcLikeText(caps), "ugc_like_helpful");
    // A label outside the known ones gives the plain like text, the same as no label.
    caps.likeLabel = "love";
    EXPECT_EQ(ugcLikeText(caps), "ugc_like");

    struct Who {
        UgcAuthor author;
        const char* name;
    };
    // The second flag wins over everything: row one has a name and an account and still reads
    // "Deleted". The first flag hides the name and adds the account in brackets if there is one.
    // With neither flag the name is used, then "User" with the id, then "Anonymous".
    const Who cases[] = {
        {UgcAuthor{"u", "1", "Ann", "", true, true, "a1"}, "Deleted"},
        {UgcAuthor{"u", "1234", "", "", false, false, ""}, "User 1234"},
        {UgcAuthor{"u", "", "", "", false, false, ""}, "Anonymous"},
        {UgcAuthor{"u", "1", "Ann", "", false, false, "a1"}, "Ann"},
        {UgcAuthor{"u", "1", "Ann", "", true, false, ""}, "Anonymous"},
        {UgcAuthor{"u", "1", "Ann", "", true, false, "a1"}, "Anonymous (a1)"},
    };
    for (const Who& w : cases) EXPECT_EQ(ugcAuthorName(w.author), w.name);
}

TEST_F(UgcTextsTest, OnlyASilentFailureIsToastedHere) {
    QStringList toasts;
    test::onToast([&](const QString& text, int) { toasts << text; });
    // The message is "Gone" while the pack says "gone", so the toast below shows that the text
    // came from the result and not from the key.
    const Result refused = Result::fromMap(Json{{"state", -1}, {"key", "ugc.not_found"}, {"message", "Gone"}});
    // The second argument says whether the call was silent; false means a loud call.
    ugcToastFailure(UgcFailure("ugc.not_found", false, refused));
    EXPECT_TRUE(toasts.isEmpty()) << "the transport showed a loud call's failure already";
    ugcToastFailure(UgcFailure("ugc.not_found", true, refused));
    EXPECT_EQ(toasts, QStringList{"Gone"});
    ugcToastFailure(UgcFailure("", true, Result()));
    EXPECT_EQ(toasts.size(), 1) << "the empty result shows nothing";
}

TEST(UgcTypesTest, OneSpecPerTypeKeptInItsFirstPlace) {
    UgcTypes types;
    EXPECT_FALSE(types.of(2));
    types.add({1, "news", "news", "news_owner_badge", {}});
    types.add({19, "product", "shop_product", "", {}});
    types.add({17, "store", "shop_store", "", {}});
    // Adding type 17 again overwrites its spec and returns the new one. It stays at index 2,
    // behind 19, so the order is neither by number nor by latest change.
    const UgcTypeSpec& again = types.add({17, "store2", "shop_store2", "badge", {}});
    EXPECT_EQ(again.key, "store2");
    ASSERT_EQ(types.all().size(), 3);
    EXPECT_EQ(types.all()[2].type, 17);
    EXPECT_EQ(types.all()[2].label, "shop_store2");
    EXPECT_EQ(types.of(1)->ownerBadge, "news_owner_badge");
    EXPECT_FALSE(types.of(2));
}

}  // namespace zk::ugc_texts_test
