/*
 * Pins how loosely typed JSON replies turn into industry, catalogue and clone job records, and how
 * two filters count and copy their fields. The free readers for ids, lists, flags and languages
 * are checked first, then the records whose fields show the same leniency. Rows and jobs are read
 * into plain members, while a catalogue detail is asked through getter methods. Each test builds
 * its own values, so the tests share no state and can run in any order.
 */
#include "models/staff/shop_admin/shop_library_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_library_records_test {

Json js(const char* text) { return Json::parse(text); }

TEST(ShopLibraryRead, IdsListsAndFlagsReadEveryShapeWithoutThrowing) {
    struct IdCase {
        const char* value;
        const char* id;
    };
    // Zero means "no id" both as a number and as the text "0", but "00" is kept as a real id.
    // Other JSON kinds come back as their JSON text, so [1] yields "[1]" instead of throwing.
    for (const IdCase& c : {IdCase{"null", ""}, {R"("")", ""}, {R"("0")", ""}, {"0", ""}, {"12", "12"},
                            {R"("12")", "12"}, {R"("00")", "00"}, {"true", "true"}, {"[1]", "[1]"}})
        EXPECT_EQ(shopIdText(js(c.value)), QString::fromUtf8(c.id)) << c.value;

    // A null element keeps its place as an empty text, so the four elements give four strings. A
    // map or a lone text is not treated as a list of one.
    EXPECT_EQ(shopLibStrs(js(R"(["a", null, 3, true])")), (QStringList{"a", "", "3", "true"}));
    EXPECT_TRUE(shopLibStrs(js(R"({"a":1})")).isEmpty());
    EXPECT_TRUE(shopLibStrs(js(R"("a")")).isEmpty());

    for (const char* yes : {"true", "1", R"("1")", R"("true")"}) EXPECT_TRUE(shopLibFlag(js(yes))) << yes;
    // Flag texts are matched exactly: "true" counts but "TRUE" does not, and the number 2 is not
    // taken as true just for being non-zero.
    for (const char* no : {"false", "2", "0", R"("yes")", R"("TRUE")", "null", "[]", R"("")"})
        EXPECT_FALSE(shopLibFlag(js(no))) << no;

    for (const char* ok : {"zh", "en", "ms"}) EXPECT_TRUE(shopLibLangOk(QString::fromLatin1(ok)));
    // Language codes are compared without trimming or case folding, so "zh " and "ZH" both fail.
    for (const char* bad : {"", "ZH", "fr", "zh "}) EXPECT_FALSE(shopLibLangOk(QString::fromLatin1(bad)));
}

TEST(ShopLibraryRecords, RowsTakeTheirDefaultsAndReadTextsAsNumbers) {
    const AdminIndustryRow bare = AdminIndustryRow::fromJson(js(R"({"code":"cafe"})"));
    EXPECT_EQ(bare.state, 1);
    EXPECT_FALSE(bare.importing());
    // An explicit null behaves like a missing state and gives 1, not the 0 a plain number
    // conversion would give.
    EXPECT_EQ(AdminIndustryRow::fromJson(js(R"({"state":null})")).state, 1);
    EXPECT_EQ(AdminIndustryRow::fromJson(js(R"({"state":"2","uses":"9"})")).uses, 9);
    EXPECT_TRUE(AdminIndustryRow::fromJson(js(R"({"code":"draft_77"})")).importing());
    // The draft marker counts at the start of the code, not somewhere inside it.
    EXPECT_FALSE(AdminIndustryRow::fromJson(js(R"({"code":"cafe_draft_77"})")).importing());

    // The reply names no state, source or tier, so 2, 1 and 2 are defaults. A catalogue row
    // therefore starts at state 2 where an industry row starts at 1.
    const AdminCatalogRow row = AdminCatalogRow::fromJson(js(R"({"catalogid":"5","title":"Tea"})"));
    EXPECT_EQ(row.state, 2);
    EXPECT_EQ(row.source, 1);
    EXPECT_EQ(row.item.catalogid, "5");
    EXPECT_EQ(row.item.tier, 2);
    // Unreadable number text falls to 0 and a fraction is cut, so 17.9 becomes 17.
    const AdminCatalogRow typed =
        AdminCatalogRow::fromJson(js(R"({"state":"3","source":2,"reports":"x","update_ms":17.9})"));
    EXPECT_EQ(typed.state, 3);
    EXPECT_EQ(typed.source, 2);
    EXPECT_EQ(typed.reports, 0);
    EXPECT_EQ(typed.updated, 17);

    // Not a map at all: every field at its default.
    const AdminCatalogRow list = AdminCatalogRow::fromJson(js("[1,2]"));
    EXPECT_EQ(list.state, 2);
    EXPECT_TRUE(list.item.catalogid.isEmpty());
}

TEST(ShopLibraryRecords, CatalogDetailGettersReadTheKeptReply) {
    struct VersionCase {
        const char* reply;
        const char* version;
    };
    // The version is handled as text, so "v9" survives unchanged. Missing, null and empty all
    // become "0", which gives callers one spelling for "no version yet".
    for (const VersionCase& c : {VersionCase{"{}", "0"}, {R"({"version":null})", "0"}, {R"({"version":""})", "0"},
                                 {R"({"version":7})", "7"}, {R"({"version":"v9"})", "v9"}})
        EXPECT_EQ(AdminCatalogDetail::fromJson(js(c.reply)).version(), QString::fromUtf8(c.version)) << c.reply;

    EXPECT_EQ(AdminCatalogDetail::fromJson(js(R"({"source":null})")).source(), 1);
    EXPECT_EQ(AdminCatalogDetail::fromJson(js(R"({"source":"2"})")).source(), 2);
    for (const char* yes : {"true", "1", R"("1")", R"("true")"})
        EXPECT_TRUE(AdminCatalogDetail::fromJson(Json{{"media_moving", js(yes)}}).mediaMoving()) << yes;
    for (const char* no : {R"("yes")", "2", "false", "null"})
        EXPECT_FALSE(AdminCatalogDetail::fromJson(Json{{"media_moving", js(no)}}).mediaMoving()) << no;

    // Numbers and texts are mixed on purpose: ids such as 41 and 900 must come out as text, while
    // "4" and "1700" must come out as integers. No language is given at the top level, so the
    // expected "en" has to come from the document, whose title lists en before ms.
    const AdminCatalogDetail d = AdminCatalogDetail::fromJson(js(R"({
        "catalogid": 41, "state": "4", "ver": 3, "reason": "dup", "reports": 2, "ack_ms": "1700",
        "submitter_role": 2, "submitter_sn": 900, "src_productid": "p1", "src_merchant": "m1", "uses": 6,
        "doc": {"v": "c1", "title": {"en": "Tea", "ms": "Teh"}, "x_extra": [1]}, "ref_price": {"MYR": "100"}})"));
    EXPECT_EQ(d.catalogid(), "41");
    EXPECT_EQ(d.state(), 4);
    EXPECT_EQ(d.ver(), 3);
    EXPECT_EQ(d.reason(), "dup");
    EXPECT_EQ(d.reports(), 2);
    EXPECT_EQ(d.ackMs(), 1700);
    EXPECT_EQ(d.submitterRole(), 2);
    EXPECT_EQ(d.submitterSn(), "900");
    EXPECT_EQ(d.srcProductid(), "p1");
    EXPECT_EQ(d.srcMerchant(), "m1");
    EXPECT_EQ(d.uses(), 6);
    EXPECT_EQ(d.lang(), "en");
    // The dump is compared as text, so both the key order and a key the reader does not know,
    // x_extra, must survive.
    EXPECT_EQ(d.doc().dump(), R"({"v":"c1","title":{"en":"Tea","ms":"Teh"},"x_extra":[1]})");
    EXPECT_EQ(d.refPrice().dump(), R"({"MYR":"100"})");
    // A document of the wrong kind is still handed out as an object, so key lookups on it do not
    // meet a text.
    EXPECT_TRUE(AdminCatalogDetail::fromJson(js(R"({"doc":"x"})")).doc().is_object());
    EXPECT_EQ(AdminCatalogDetail::fromJson(js(R"({"doc":{"title":{}}})")).lang(), "");
}

TEST(ShopLibraryRecords, CloneJobsReadStaffFieldsAndOfferActionsByStateAlone) {
    const AdminCloneJob job = AdminCloneJob::fromJson(js(R"({"jobid":"8","state":5,"user_sn":"u7","attempts":"3",
        "last_error":"boom","worker":"w1","lease_ms":99,"issues":[{"title":"t"}, 4],"industryid":"12",
        "can_cancel":false})"));
    EXPECT_EQ(job.job.jobid, "8");
    EXPECT_EQ(job.userSn, "u7");
    EXPECT_EQ(job.attempts, 3);
    EXPECT_EQ(job.lastError, "boom");
    EXPECT_EQ(job.worker, "w1");
    EXPECT_EQ(job.leaseMs, 99);
    // The stray 4 still takes up an entry, hence two issues. The assertion ends the test before
    // the indexing below could run past a shorter list.
    ASSERT_EQ(job.issues.size(), 2);
    EXPECT_EQ(job.issues[0].title, "t");
    EXPECT_EQ(job.industryid, "12");
    EXPECT_TRUE(job.canCancel());  // the server's own flag is not consulted
    EXPECT_TRUE(job.canRetry());

    for (const char* none : {R"({"industryid":0})", R"({"industryid":"0"})", "{}"})
        EXPECT_TRUE(AdminCloneJob::fromJson(js(none)).industryid.isEmpty()) << none;
    EXPECT_TRUE(AdminCloneJob::fromJson(js(R"({"issues":{}})")).issues.isEmpty());

    for (int state = 0; state <= 8; ++state) {
        // Setting nothing but the nested job's state shows that no other field is needed for
        // either action. State 5 is the one state here that offers both cancel and retry.
        AdminCloneJob j;
        j.job.state = state;
        const bool cancel = state == 1 || state == 2 || state == 5 || state == 7;
        EXPECT_EQ(j.canCancel(), cancel) << state;
        EXPECT_EQ(j.canRetry(), state == 5) << state;
    }
}

TEST(ShopLibraryRecords, FiltersCountWhatNarrowsAndCopyOnlyWhatIsNamed) {
    EXPECT_EQ(AdminCatalogFilter{}.count(), 0);
    // Zero and empty text mean "not narrowed" and add nothing: {0, 1, 2, ""} counts 2.
    EXPECT_EQ((AdminCatalogFilter{0, 1, 2, QString()}).count(), 2);
    EXPECT_EQ((AdminCatalogFilter{3, 1, 2, QStringLiteral("9")}).count(), 4);
    const AdminCatalogFilter f{3, 1, 2, QStringLiteral("9")};
    // An absent argument keeps the old value, while a given one replaces it even when it is 0 or
    // empty. That is how a group is cleared: {3, 1, 2, "9"} turns into {3, 0, 2, ""}.
    const AdminCatalogFilter g = f.copy(std::nullopt, 0, std::nullopt, QString());
    EXPECT_EQ(g, (AdminCatalogFilter{3, 0, 2, QString()}));
    EXPECT_EQ(f.copy(), f);

    EXPECT_EQ(AdminCloneFilter{}.count(), 0);
    // The trailing flag is left out of the count: with it set, one filled group still gives 1 and
    // three give 3.
    EXPECT_EQ((AdminCloneFilter{0, QStringLiteral("u1"), QString(), true}).count(), 1);
    EXPECT_EQ((AdminCloneFilter{5, QStringLiteral("u1"), QStringLiteral("m"), true}).count(), 3);
    const AdminCloneFilter c{5, QStringLiteral("u1"), QStringLiteral("m"), true};
    EXPECT_EQ(c.copy(std::nullopt, QString(), std::nullopt, false), (AdminCloneFilter{5, QString(), QStringLiteral("m"), false}));
}

}  // namespace shop_library_records_test
}  // namespace zk
