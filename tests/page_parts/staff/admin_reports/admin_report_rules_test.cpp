// What a report group's card says: the type chip of every target, the appeal
// head of a detail, which details and evidence links show and which links may
// open, a group this admin may not decide, the presets in order, and what a
// decision's answer does to the card. Texts are the key-echo translator's.
#include "page_parts/staff/admin_reports/admin_report_rules.h"

#include "core/net/net_test_doubles.h"
#include "core/registry.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_report_rules_test_detail {

// Checks the rules that turn a report group into display text, without any widget or request. Each
// test writes a group as JSON, reads it through the same fromMap() as a reply, and compares the
// texts, links and flags the rule functions return. Those functions take their wording from the
// translator in the global registry, so the fixture binds one that echoes keys and arguments, and
// expected values name the key and not a language. Most rules are listed as tables whose name or
// input is printed when a row fails.
class AdminReportRules : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().bind<Translator>(&translator); }
    // Unbound before the fixture and its translator member are destroyed, so the registry never
    // keeps a pointer to a dead object.
    void TearDown() override { Registry::instance().bind<Translator>(nullptr); }
    KeyEchoTranslator translator;
};

// Lets a table row or a call write the group as a plain JSON literal.
ReportGroup groupOf(Json m) { return ReportGroup::fromMap(m); }

}  // namespace admin_report_rules_test_detail

using admin_report_rules_test_detail::AdminReportRules;
using admin_report_rules_test_detail::groupOf;

TEST_F(AdminReportRules, TheTypeChipNamesEveryTarget) {
    struct Case {
        const char* name;
        // For a post the choice falls in steps: form 3 has a text of its own and beats the label
        // "Story", form 9 has none and takes the label, and with no label either the general post
        // text remains.
        Json group;
        const char* chip;
    } cases[] = {
        {"news", {{"targettype", 1}}, "admin_type_news"},
        {"note", {{"targettype", 3}}, "admin_type_note"},
        {"product", {{"targettype", 19}}, "admin_type_product"},
        {"catalogue entry", {{"targettype", 21}}, "admin_type_catalog"},
        {"a type without a name", {{"targettype", 7}}, "admin_type_other"},
        {"a post of a named form", {{"targettype", 2}, {"form", 3}, {"form_label", "Story"}}, "admin_ugc_form_3"},
        {"a post of an unnamed form with the server's label", {{"targettype", 2}, {"form", 9}, {"form_label", "Story"}}, "Story"},
        {"a post of an unnamed form without a label", {{"targettype", 2}, {"form", 9}}, "admin_type_ugc"},
        {"a post without a form", {{"targettype", 2}, {"form_label", "Story"}}, "Story"},
        // Another target's form fields are not read.
        {"news with form fields", {{"targettype", 1}, {"form", 3}, {"form_label", "Story"}}, "admin_type_news"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminReportChipText(groupOf(c.group)), QString::fromUtf8(c.chip)) << c.name;
    }
}

TEST_F(AdminReportRules, AnAppealDetailLeadsWithWhoAppealed) {
    struct Case {
        const char* detail;
        // The same detail is read in two ways. With the flag, a leading serial becomes the appeal
        // line; without it, the whole text is quoted as it stands, brackets included.
        bool appeal;
        const char* shown;
    } cases[] = {
        {"[sn:1024] unfair", true, "ugc_appeal_by(n=1024) \u00B7 \u201Cunfair\u201D"},
        {"[sn:1024]unfair", true, "ugc_appeal_by(n=1024) \u00B7 \u201Cunfair\u201D"},
        {"[sn:1024]", true, "ugc_appeal_by(n=1024)"},
        {"[sn:1024] ", true, "ugc_appeal_by(n=1024)"},
        {"[sn:1024] unfair", false, "\u201C[sn:1024] unfair\u201D"},
        {"[sn:1024]", false, "\u201C[sn:1024]\u201D"},
        // Only a leading serial of digits is a head.
        {"see [sn:1024] here", true, "\u201Csee [sn:1024] here\u201D"},
        {"[sn:12a] unfair", true, "\u201C[sn:12a] unfair\u201D"},
        {"[sn:] unfair", true, "\u201C[sn:] unfair\u201D"},
        {"", false, "\u201C\u201D"},
    };
    for (const Case& c : cases) {
        // The expected texts hold a middle dot and curly quotes, which take several bytes each in
        // UTF-8, so fromLatin1 would garble them. A head with nothing but a space behind it gets
        // neither dot nor quotes, while an empty ordinary detail is still quoted.
        EXPECT_EQ(adminReportDetailText(QString::fromUtf8(c.detail), c.appeal), QString::fromUtf8(c.shown)) << c.detail;
    }
}

TEST_F(AdminReportRules, ACardShowsThreeDetailsAndTwoLinksAndOnlyWebAddressesOpen) {
    // Five details and three links are more than a card shows, so both cuts are exercised at once.
    const ReportGroup g = groupOf({{"targettype", 1},
                                   {"targetid", "n1"},
                                   {"count", 5},
                                   {"reasons", {8, 1}},
                                   {"details", {"[sn:7] a", "b", "c", "d", "e"}},
                                   {"evidence", {"javascript:alert(1)", "https://example.com/x", "file:///etc/passwd"}}});
    // The flag says that posts can be opened here. It is true on purpose, so that the untappable
    // card below follows from the target type 1 alone.
    const AdminReportCard card = adminReportCard(g, true);
    EXPECT_EQ(card.count, QStringLiteral("admin_report_count(n=5)"));
    // Reasons keep the order of the reply, 8 before 1, and are not sorted.
    EXPECT_EQ(card.reasons, (QStringList{QStringLiteral("report_reason_8"), QStringLiteral("report_reason_1")}));
    // Code 8 among the reasons reads the serial heads.
    EXPECT_EQ(card.details, (QStringList{QStringLiteral("ugc_appeal_by(n=7) \u00B7 \u201Ca\u201D"), QStringLiteral("\u201Cb\u201D"),
                                         QStringLiteral("\u201Cc\u201D")}));
    // The first two links are taken by position, before asking whether they open. The javascript
    // address therefore stays visible as plain text, and the file address is cut as the third.
    ASSERT_EQ(card.links.size(), 2);
    EXPECT_EQ(card.links[0].url, QStringLiteral("javascript:alert(1)"));
    EXPECT_FALSE(card.links[0].opens);
    EXPECT_TRUE(card.links[1].opens);
    EXPECT_EQ(card.preview, QStringLiteral("admin_report_no_preview"));
    EXPECT_FALSE(card.tappable) << "only a post opens";

    struct Link {
        const char* url;
        bool opens;
    } links[] = {
        {"https://example.com/a?b=c", true}, {"http://example.com", true},   {"HTTPS://EXAMPLE.COM/", true},
        {"javascript:alert(1)", false},      {"file:///etc/passwd", false},   {"zemko://pay?to=1", false},
        {"https:///no-host", false},         {"example.com/plain", false},    {"data:text/html,hi", false},
        {"", false},
    };
    for (const Link& l : links) {
        // Each address gets a group of its own, because a card would cut a longer list after two.
        const AdminReportCard one = adminReportCard(groupOf({{"targettype", 1}, {"evidence", {l.url}}}), true);
        // Even an empty address yields one link, so the index below is valid for every row.
        ASSERT_EQ(one.links.size(), 1) << l.url;
        EXPECT_EQ(one.links[0].opens, l.opens) << l.url;
    }
}

TEST_F(AdminReportRules, AGroupThisAdminMayNotDecideShowsNothingOfItsReportersAndNeverOpens) {
    // Carries a preview, a detail, a link and a host, so that each empty field of a denied card is
    // the work of the denial and not of missing data.
    const Json post{{"targettype", 2},   {"targetid", "p1"},         {"preview", "text"}, {"details", {"x"}},
                    {"evidence", {"https://example.com"}}, {"type", 5}, {"type_label", "Shop review"}, {"host_title", "Kopi"}};
    // The group has no can_handle field, and that reads as allowed.
    const AdminReportCard open = adminReportCard(groupOf(post), true);
    EXPECT_TRUE(open.tappable);
    EXPECT_EQ(open.host, QStringLiteral("Shop review \u00B7 Kopi"));
    EXPECT_FALSE(adminReportCard(groupOf(post), false).tappable) << "without the post page or the UGC unit";

    // A copy, since the untouched post is needed again for the denied() case.
    Json refused = post;
    refused["can_handle"] = false;
    const AdminReportCard denied = adminReportCard(groupOf(refused), true);
    EXPECT_FALSE(denied.canHandle);
    // Empty, and not the "no preview" text that an allowed group without a preview gets.
    EXPECT_TRUE(denied.preview.isEmpty());
    EXPECT_TRUE(denied.details.isEmpty());
    EXPECT_TRUE(denied.links.isEmpty());
    EXPECT_FALSE(denied.tappable);
    // The denied copy of a group decided elsewhere reads the same.
    const AdminReportCard copy = adminReportCard(groupOf(post).denied(), true);
    EXPECT_FALSE(copy.canHandle);
    EXPECT_TRUE(copy.details.isEmpty());
    EXPECT_TRUE(copy.links.isEmpty());
    EXPECT_EQ(copy.host, QStringLiteral("Shop review")) << "the host title goes with the denial";
    EXPECT_FALSE(copy.tappable);
}

TEST_F(AdminReportRules, TheHostLineNamesAPostsTypeAndPage) {
    struct Case {
        const char* name;
        // The type is named by its label, then by its name, then as "#5" from the number. Type 0
        // gives an empty line even with a page title, and so does a target that is not a post.
        Json group;
        const char* host;
    } cases[] = {
        {"label and page", {{"targettype", 2}, {"type", 5}, {"type_name", "review"}, {"type_label", "Review"}, {"host_title", "Kopi"}},
         "Review \u00B7 Kopi"},
        {"the name without a label", {{"targettype", 2}, {"type", 5}, {"type_name", "review"}}, "review"},
        {"the number alone", {{"targettype", 2}, {"type", 5}, {"host_title", "Kopi"}}, "#5 \u00B7 Kopi"},
        {"no type", {{"targettype", 2}, {"type", 0}, {"host_title", "Kopi"}}, ""},
        {"not a post", {{"targettype", 1}, {"type", 5}, {"host_title", "Kopi"}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(adminReportHostLine(groupOf(c.group)), QString::fromUtf8(c.host)) << c.name;
}

TEST_F(AdminReportRules, PresetsAndTheAnswersOfADecision) {
    // Comparing lists checks the order too, so moving a preset fails here.
    EXPECT_EQ(adminRejectPresets(), (QStringList{QStringLiteral("admin_reason_source"), QStringLiteral("admin_reason_false"),
                                                 QStringLiteral("admin_reason_ad"), QStringLiteral("admin_reason_quality"),
                                                 QStringLiteral("admin_reason_rule")}));
    EXPECT_EQ(adminDismissPresets(), QStringList{QStringLiteral("admin_reason_no_violation")});
    struct Case {
        // A group leaves the list on success and also when it was already handled, since nothing
        // is left to decide in either case. The two permission keys turn the card into a denied
        // one. Any other failure in the table, with or without a key, keeps the card so that the
        // decision can be tried again.
        bool ok;
        const char* key;
        AdminReportDecided end;
    } cases[] = {
        {true, "", AdminReportDecided::removed},
        {false, "news.already_handled", AdminReportDecided::removed},
        {false, "system.permission_denied", AdminReportDecided::denied},
        {false, "ugc.not_allowed", AdminReportDecided::denied},
        {false, "", AdminReportDecided::kept},  // the verification was left
        {false, "system.busy", AdminReportDecided::kept},
    };
    for (const Case& c : cases) EXPECT_EQ(adminReportDecided(c.ok, QString::fromLatin1(c.key)), c.end) << c.key;
    // The type is part of the key, so a product and a news item that share the id 88 stay two
    // groups.
    EXPECT_EQ(adminReportKey(groupOf({{"targettype", 19}, {"targetid", "88"}})), QStringLiteral("19:88"));
}

}  // namespace zk::test
