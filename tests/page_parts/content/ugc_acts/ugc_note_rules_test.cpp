// What the note sheet accepts and which source a note card shows.
#include "services/content/ugc/ugc_note_rules.h"

#include <gtest/gtest.h>

namespace zk::ugc_note_rules_test {

// Every row goes through both the yes-or-no check and the function that builds the note, so the
// two cannot drift apart. An empty source is fine, but a source that is not https refuses the
// whole note.
TEST(UgcNoteRulesTest, TheSheetTakesATextAndAnHttpsSourceOrNone) {
    struct Case {
        const char* text;
        const char* source;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"Context", "", true},
        {"Context", "  https://example.org/a  ", true},
        {"   ", "", false},
        {"Context", "http://example.org", false},
        {"Context", "example.org", false},
        {"\n\t", "https://example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.source);
        EXPECT_EQ(ugcNoteOk(QString::fromUtf8(c.text), QString::fromUtf8(c.source)), c.ok);
        EXPECT_EQ(ugcNoteInput(QString::fromUtf8(c.text), QString::fromUtf8(c.source)).has_value(), c.ok);
    }
    // Both fields are trimmed before they are stored, so no blanks reach the attributes. Without a
    // source the attribute is left out, not sent empty.
    const UgcNoteInput with = *ugcNoteInput(QStringLiteral(" Context "), QStringLiteral(" https://example.org/a "));
    EXPECT_EQ(with.text, QStringLiteral("Context"));
    EXPECT_EQ(with.attrs(), (QMap<QString, QString>{{QStringLiteral("source_url"), QStringLiteral("https://example.org/a")}}));
    EXPECT_TRUE(ugcNoteInput(QStringLiteral("x"), QString())->attrs().isEmpty());
    // Zero and negative limits both mean that none is set and fall back to 500; a positive one is
    // used as it is.
    EXPECT_EQ(ugcNoteMaxLength(0), 500);
    EXPECT_EQ(ugcNoteMaxLength(-3), 500);
    EXPECT_EQ(ugcNoteMaxLength(280), 280);
}

TEST(UgcNoteRulesTest, ACardShowsOnlyTheHostOfAnHttpsSource) {
    EXPECT_EQ(ugcNoteSourceHost(QStringLiteral("https://news.example.org/path?q=1")),
              std::optional<QString>(QStringLiteral("news.example.org")));
    EXPECT_EQ(ugcNoteSourceHost(QStringLiteral("http://news.example.org")), std::nullopt);
    EXPECT_EQ(ugcNoteSourceHost(QStringLiteral("https://")), std::nullopt);
    // The scheme is matched by case, so capitals count as no https source.
    EXPECT_EQ(ugcNoteSourceHost(QStringLiteral("HTTPS://news.example.org")), std::nullopt);
    EXPECT_EQ(ugcNoteSourceHost(QString()), std::nullopt);
}

}  // namespace zk::ugc_note_rules_test
