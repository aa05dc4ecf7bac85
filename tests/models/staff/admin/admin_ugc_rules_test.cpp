/*
 * Pins down the rules behind the staff moderation pages: reading ids, numbers and replies,
 * building request bodies, choosing labels, badges and actions, and exporting evidence. Most tests
 * run a table of inputs against expected results, and a failed row usually prints its input.
 * Settings flow from JSON through AdminUgcType::fromJson into the checks for pinning, featuring
 * and post actions, and into the table that compares ceiling with current values. Texts are
 * expected as bare translation keys, or as "#" and a number for codes without a text. The tests
 * share no state, so they can run in any order.
 */
#include "models/staff/admin/admin_ugc_records.h"
#include "models/staff/admin/admin_ugc_rules.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace zk {
namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// The result is the canonical text of an id from 1 to 18446744073709551615, the largest unsigned
// 64-bit value. One more is refused, not wrapped. Zero in any spelling is no id, and neither is
// text with spaces, a sign or a digit outside ASCII.
TEST(AdminUgcIds, NormalisesDigitsWithinTheUnsignedRange) {
    // The zeros probe the limit on raw length, which applies before leading zeros are dropped. 20
    // zeros and 20 digits make 40 characters and pass, while one more zero makes 41 and fails,
    // although the number is the same.
    const QString twentyZeros(20, QLatin1Char('0'));
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    const Case cases[] = {
        {q("000123"), q("123")},
        {q("7"), q("7")},
        {q("0"), std::nullopt},
        {q("000"), std::nullopt},
        {q(""), std::nullopt},
        {q("18446744073709551615"), q("18446744073709551615")},
        {q("18446744073709551616"), std::nullopt},
        {q("100000000000000000000"), std::nullopt},  // 21 digits
        {twentyZeros + q("12345678901234567890"), q("12345678901234567890")},
        {q("0") + twentyZeros + q("12345678901234567890"), std::nullopt},  // 41 characters
        {q(" 12"), std::nullopt},
        {q("1 2"), std::nullopt},
        {q("12a"), std::nullopt},
        {q("-1"), std::nullopt},
        {q("\xEF\xBC\x91"), std::nullopt},  // a full-width one
    };
    for (const Case& c : cases) EXPECT_EQ(adminUgcNormId(c.in), c.out) << c.in.toStdString();
}

// Reals are truncated towards zero, so 3.9 gives 3 and -3.9 gives -3. Text must be a whole number:
// "42" reads as 42 but "4.2" gives 0, not 4. A real beyond the range, such as 1e300, stops at the
// largest qint64, because converting it directly would be undefined behaviour in C++.
TEST(AdminUgcIds, NumbersReadFromAnyValue) {
    struct Case {
        Json in;
        qint64 out;
    };
    const Case cases[] = {{Json(3.9), 3},   {Json(-3.9), -3}, {Json("42"), 42}, {Json("4.2"), 0},
                          {Json(), 0},      {Json(true), 0},  {Json(7), 7},     {Json("x"), 0},
                          {Json::array(), 0}, {Json(1e300), std::numeric_limits<qint64>::max()}};
    for (const Case& c : cases) EXPECT_EQ(adminUgcNum(c.in), c.out) << c.in.dump();
}

// bad is the position of the first invalid piece, counted from 1, and 0 means there was none.
// Repeated ids still count as pieces: in the first case 12 appears twice, so the full-width zero
// is piece 3. A bad piece empties the whole list, which keeps a half-read list from being sent.
TEST(AdminUgcIds, PostIdListsSplitAtEverySeparatorAndStopAtTheFirstBadPiece) {
    struct Case {
        const char* in;
        QStringList ids;
        int bad;
        bool ok;
    };
    // Blank input has no bad piece and yet is not ok, because the list is empty. Duplicates are
    // found after normalising, so "5", "05" and "005" leave a single "5".
    const Case cases[] = {
        // comma, semicolon, then a full-width zero
        {"12,12;\xEF\xBC\x90", {}, 3, false},
        {"   \n\t", {}, 0, false},
        // full-width comma, ideographic comma, full-width semicolon, semicolon, line break
        {"1\xEF\xBC\x8C" "2\xE3\x80\x81" "3\xEF\xBC\x9B" "4;5\n6", {"1", "2", "3", "4", "5", "6"}, 0, true},
        {"5 05\xE3\x80\x80" "005", {"5"}, 0, true},  // an ideographic space between
        {"007, 7", {"7"}, 0, true},
        {"3 000 4", {}, 2, false},
        {"1 18446744073709551616", {}, 2, false},
    };
    for (const Case& c : cases) {
        const AdminUgcPostIds ids = AdminUgcPostIds::parse(q(c.in));
        EXPECT_EQ(ids.ids, c.ids) << c.in;
        EXPECT_EQ(ids.bad, c.bad) << c.in;
        EXPECT_EQ(ids.ok(), c.ok) << c.in;
    }
    // 100 ids are accepted and 101 are not. The list over the limit is still returned whole with
    // bad at 0, so a caller can tell "too many" from "piece n is wrong".
    QStringList hundred;
    for (int i = 1; i <= 101; ++i) hundred.append(QString::number(i));
    EXPECT_TRUE(AdminUgcPostIds::parse(hundred.mid(0, 100).join(u' ')).ok());
    const AdminUgcPostIds over = AdminUgcPostIds::parse(hundred.join(u','));
    EXPECT_EQ(over.ids.size(), 101);
    EXPECT_EQ(over.bad, 0);
    EXPECT_FALSE(over.ok());
}

// The limit is 500 code points, not UTF-16 units. The 500 emoji take 1000 units in the QString, so
// a check on QString::size() would refuse a reason that is allowed. Surrounding spaces and line
// breaks do not count towards the limit.
TEST(AdminUgcIds, TheReasonCountsCodePointsAfterTrimming) {
    const QString astral = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
    QString five00;
    for (int i = 0; i < 500; ++i) five00 += astral;
    EXPECT_EQ(adminUgcReasonLength(five00), 500);
    EXPECT_TRUE(adminUgcReasonOk(q("  ") + five00 + q("\n")));
    EXPECT_FALSE(adminUgcReasonOk(five00 + astral));
    // The ideographic space is trimmed like the ASCII blanks, so a reason made only of blanks is
    // empty and refused.
    EXPECT_FALSE(adminUgcReasonOk(q(" \t\xE3\x80\x80 ")));
    EXPECT_TRUE(adminUgcReasonOk(q("x")));
}

TEST(AdminUgcBodies, QueueAndEmergencyBodiesCarryOnlyTheirKeysInOrder) {
    // A type or form of 0 and an empty cursor mean "not set", and their keys are left out instead
    // of being sent as 0 or "". The comparison is on the dumped text, so the order of the keys is
    // checked as well.
    EXPECT_EQ(adminUgcQueueBody({}, 0, false, 0).dump(), R"({"kind":"review","limit":20})");
    EXPECT_EQ(adminUgcQueueBody(q("c9"), 4, true, 19).dump(),
              R"({"kind":"sample","type":19,"form":4,"cursor":"c9","limit":20})");
    struct Case {
        const char* mode;
        bool replies;
        const char* body;
    };
    const Case cases[] = {
        {"post", false, R"({"mode":"post","postids":["5","6"],"reason":"spam wave"})"},
        {"post", true, R"({"mode":"post","postids":["5","6"],"with_replies":true,"reason":"spam wave"})"},
        {"author", true, R"({"mode":"author","sn":"1001","reason":"spam wave"})"},
        {"target", true, R"({"mode":"target","type":19,"target":"88","reason":"spam wave"})"},
    };
    // Every mode gets the same full set of arguments, which shows that each body picks only its
    // own. with_replies appears only in post mode and only when true, so author and target ignore
    // the flag. The reason is sent trimmed.
    for (const Case& c : cases) {
        EXPECT_EQ(adminUgcEmergencyBody(q(c.mode), {q("5"), q("6")}, q("  spam wave \n"), q("1001"), q("88"), 19,
                                        c.replies)
                      .dump(),
                  c.body);
    }
}

// The media base given once for the whole reply is copied into each item that lacks one, so an
// item can be used later without its page. An item's own base wins.
TEST(AdminUgcRecords, QueueItemsTakeTheReplysMediaBaseUnlessTheyHaveTheirOwn) {
    const Json reply = Json::parse(R"({"media_base":"https://m/","cursor":"n2","items":[
        {"postid":"1","type":19,"weight":"2.5","flags":"17","reports":3.7},
        7,
        {"postid":"2","media_base":"https://own/","weight":"x"}]})");
    const AdminUgcQueuePage page = adminUgcQueuePage(reply);
    // The bare 7 is dropped, so the item with postid 2 ends up at index 1.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.cursor, q("n2"));
    EXPECT_EQ(page.items[0].mediaBase, q("https://m/"));
    EXPECT_EQ(page.items[0].post.type, 19);
    // weight keeps its fraction, and numeric text is accepted for it. reports is a whole number,
    // so 3.7 becomes 3.
    EXPECT_DOUBLE_EQ(page.items[0].weight, 2.5);
    EXPECT_EQ(page.items[0].flags, 17);
    EXPECT_EQ(page.items[0].reports, 3);
    EXPECT_EQ(page.items[1].mediaBase, q("https://own/"));
    EXPECT_EQ(page.items[1].weight, 0);
    EXPECT_EQ(adminUgcQueuePage(Json::object()).cursor, QString());
}

// Forms are gathered from both ceiling and current, and members that are not objects, like "bad",
// are left out. Known forms come first in a fixed rank (comment, qa, rant here), the others after
// them by name (alpha, zeta).
TEST(AdminUgcRecords, TypesReadTolerantlyAndListTheirFormsByRank) {
    const AdminUgcType t = AdminUgcType::fromJson(Json::parse(R"({"code":"19","mode":"","roles":[3,"4",5.9,null],
        "ceiling":{"rant":{},"zeta":{},"bad":5},
        "current":{"comment":{"pin":{"ops":true,"max":3}},"alpha":{},"qa":{"pin":2}}})"));
    EXPECT_EQ(t.code, 19);
    // An empty mode and a missing one both read as "on".
    EXPECT_EQ(t.mode, q("on"));
    // Roles are stricter than other numbers: the text "4" is dropped, not converted, while 5.9 is
    // cut to 5.
    EXPECT_EQ(t.roles, (QList<int>{3, 5}));
    EXPECT_EQ(t.forms(), (QStringList{"comment", "qa", "rant", "alpha", "zeta"}));
    EXPECT_EQ(t.currentCap(q("comment"), q("pin.max")), Json(3));
    // For qa, pin is the number 2 and has no max inside it. The lookup gives null there, the same
    // as for a form that does not exist.
    EXPECT_TRUE(t.currentCap(q("qa"), q("pin.max")).is_null());      // runs past a leaf
    EXPECT_TRUE(t.currentCap(q("review"), q("pin.max")).is_null());  // no such form
    const AdminUgcType odd = AdminUgcType::fromJson(Json::parse(R"({"ceiling":[1],"roles":"1"})"));
    EXPECT_TRUE(odd.ceiling.empty());
    EXPECT_TRUE(odd.roles.isEmpty());
    EXPECT_EQ(odd.mode, q("on"));
}

// Counters accept numeric text, cut fractions and treat null or a missing key as 0.
TEST(AdminUgcRecords, JobsAndTakedownRepliesNeverFailOnOddValues) {
    const AdminUgcJob j = AdminUgcJob::fromJson(Json::parse(R"({"state":"3","done_n":4.8,"fail_n":null})"));
    EXPECT_EQ(j.state, 3);
    EXPECT_EQ(j.doneN, 4);
    EXPECT_EQ(j.failN, 0);
    EXPECT_EQ(j.updateMs, 0);
    const auto r = AdminUgcEmergencyResult::fromJson(
        Json::parse(R"({"jobid":900,"done":"2","failed":1,"media_later":true,"finished":"true"})"));
    // A numeric jobid becomes text, while null gives an empty id, not the word "null".
    EXPECT_EQ(r.jobId, q("900"));
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(r.mediaLater);
    // The text "true" must not mark a takedown as finished.
    EXPECT_FALSE(r.finished);  // only the boolean counts
    EXPECT_EQ(AdminUgcEmergencyResult::fromJson(Json::parse(R"({"jobid":null})")).jobId, QString());
}

TEST(AdminUgcLabels, TypesFormsModesAndStates) {
    // The last argument is preferred, then the third, then the second, and the number is used only
    // when all three are empty.
    EXPECT_EQ(adminUgcTypeLabel(19, q("product"), q("Products"), q("Registered")), q("Registered"));
    EXPECT_EQ(adminUgcTypeLabel(19, q("product"), q("Products"), {}), q("Products"));
    EXPECT_EQ(adminUgcTypeLabel(19, q("product"), {}, {}), q("product"));
    EXPECT_EQ(adminUgcTypeLabel(42, {}, {}, {}), q("#42"));
    EXPECT_EQ(adminUgcFormLabel(0), q("#0"));
    EXPECT_EQ(adminUgcFormLabel(8), q("#8"));
    EXPECT_EQ(adminUgcFormLabel(4), q("admin_ugc_form_4"));
    EXPECT_EQ(adminUgcModeLabel(q("readonly")), q("admin_ugc_mode_readonly"));
    // An unknown mode gets the label of "on", in line with how an absent mode is read.
    EXPECT_EQ(adminUgcModeLabel(q("weird")), q("admin_ugc_mode_on"));
    using T = AdminUgcTone;
    const std::pair<int, AdminUgcBadge> states[] = {
        {1, {q("admin_ugc_state_1"), T::success}},  {2, {q("admin_ugc_state_2"), T::warn}},
        {3, {q("admin_ugc_state_3"), T::warn}},     {5, {q("admin_ugc_state_5"), T::neutral}},
        {8, {q("admin_ugc_state_8"), T::critical}}, {9, {q("#9"), T::neutral}},
        {0, {q("#0"), T::neutral}}};
    for (const auto& [state, badge] : states) EXPECT_EQ(adminUgcState(state), badge) << state;
    // Several form numbers share one settings key: 3 and 7 both use "review", 5 and 6 both use
    // "qa". An unknown number such as 9 falls back to "comment", so the result is never empty.
    const std::pair<int, const char*> forms[] = {{1, "comment"}, {2, "comment"}, {3, "review"}, {7, "review"},
                                                 {4, "note"},    {5, "qa"},      {6, "qa"},     {9, "comment"}};
    for (const auto& [form, key] : forms) EXPECT_EQ(adminUgcFormKey(form), q(key)) << form;
    EXPECT_EQ(adminUgcFormName(q("qa")), q("admin_ugc_form_qa"));
    EXPECT_EQ(adminUgcFormName(q("other")), q("other"));
}

TEST(AdminUgcLabels, FlagBadgesInTheirOwnOrder) {
    using T = AdminUgcTone;
    // 0x17 is 0x1 + 0x2 + 0x4 + 0x10, and each of these four bits gives one badge.
    EXPECT_EQ(adminUgcFlagBadges(0x17), (QList<AdminUgcBadge>{{q("admin_ugc_flag_soft"), T::warn},
                                                               {q("admin_ugc_flag_media"), T::warn},
                                                               {q("admin_ugc_flag_risk"), T::critical},
                                                               {q("admin_ugc_flag_misleading"), T::primary}}));
    // Bits without a badge are ignored and add no placeholder.
    EXPECT_TRUE(adminUgcFlagBadges(0x8 | 0x20).isEmpty());
}

// Pinning needs both ops switched on and a max above 0, and featuring needs only its own switch. A
// switch counts as on for true or a number other than 0. The text "true" or "1" and an object do
// not count. In the last case the settings belong to comment, so a review gets nothing from them.
TEST(AdminUgcCaps, PinAndFeatureFollowTheFormsCurrentSettings) {
    const auto type = [](const char* current) {
        return AdminUgcType::fromJson(Json{{"code", 19}, {"current", Json::parse(current)}});
    };
    UgcPost review;
    review.form = 3;
    // The reply differs from the review only in having a root. Replies can be neither pinned nor
    // featured, whatever the settings say.
    UgcPost reply = review;
    reply.root = q("77");
    struct Case {
        const char* current;
        bool pin;
        bool feature;
    };
    const Case cases[] = {
        {R"({"review":{"pin":{"ops":true,"max":0},"feature":1}})", false, true},
        {R"({"review":{"pin":{"ops":true,"max":3},"feature":false}})", true, false},
        {R"({"review":{"pin":{"ops":"true","max":3},"feature":"1"}})", false, false},
        {R"({"review":{"pin":{"ops":1,"max":0.5},"feature":{}}})", true, false},
        {R"({"comment":{"pin":{"ops":true,"max":3},"feature":true}})", false, false},
    };
    for (const Case& c : cases) {
        const AdminUgcType t = type(c.current);
        EXPECT_EQ(adminUgcCanPin(t, review), c.pin) << c.current;
        EXPECT_EQ(adminUgcCanFeature(t, review), c.feature) << c.current;
        EXPECT_FALSE(adminUgcCanPin(t, reply));
        EXPECT_FALSE(adminUgcCanFeature(t, reply));
    }
}

// The post's state decides which judgements are offered, and the type's settings add the pin and
// feature actions for state 1. In that state approve appears for flags 0x1 and 0x10 but not for
// 0x8. States 4 and 8 offer nothing, and state 6 only purge. Ids are compared as one joined text,
// so their order is fixed too.
TEST(AdminUgcCaps, ThePostPageOffersWhatTheStateAndTypeAllow) {
    const AdminUgcType open = AdminUgcType::fromJson(
        Json::parse(R"({"code":19,"current":{"review":{"pin":{"ops":true,"max":3},"feature":true}}})"));
    // The defaults describe a top-level post that is neither pinned nor featured, so a case spells
    // out only what differs.
    const auto item = [](int state, int form, qint64 flags, const char* root = "", int pinned = 0, bool featured = false) {
        AdminUgcItem i;
        i.post.state = state;
        i.post.form = form;
        i.post.root = q(root);
        i.post.pinned = pinned;
        i.post.featured = featured;
        i.flags = flags;
        return i;
    };
    const auto ids = [](const QList<AdminUgcAction>& actions) {
        QStringList out;
        for (const AdminUgcAction& a : actions) out << a.id;
        return out.join(u',').toStdString();
    };
    struct Case {
        AdminUgcItem item;
        // The type is a pointer because it may still be loading. Null then removes pin and feature
        // but keeps the actions that do not depend on settings.
        const AdminUgcType* type;
        const char* ids;
    };
    const Case cases[] = {
        {item(1, 3, 0x8), &open, "pin,feature,remove,purge"},
        {item(1, 3, 0x1), &open, "approve,pin,feature,remove,purge"},
        {item(1, 3, 0x10, "", 2, true), &open, "approve,unpin,unfeature,remove,purge"},
        {item(1, 3, 0, "77"), &open, "remove,purge"},  // a reply
        {item(1, 3, 0), nullptr, "remove,purge"},      // types not loaded
        {item(2, 4, 0), &open, "approve,misleading,reject,purge"},
        {item(2, 1, 0), &open, "approve,reject,purge"},
        {item(3, 1, 0), &open, "restore,remove,purge"},
        {item(6, 1, 0), &open, "purge"},
        {item(8, 1, 0), &open, ""},
        {item(4, 1, 0), &open, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(adminUgcPostActions(c.item, c.type)), c.ids) << c.ids;
    // A post already pinned gets the opposite action in the same place, with on set to false.
    const QList<AdminUgcAction> pinned = adminUgcPostActions(item(1, 3, 0, "", 2), &open);
    EXPECT_FALSE(pinned[0].on);  // unpin sends off
    EXPECT_EQ(pinned[0].labelKey, q("admin_ugc_unpin"));
    const QList<AdminUgcAction> note = adminUgcPostActions(item(2, 4, 0), &open);
    // The misleading action is an approval with an extra mark, so it sends the same judgement as
    // approve. Of the two state 2 cases, form 4 offers it and form 1 does not.
    EXPECT_TRUE(note[1].misleading);
    EXPECT_EQ(note[1].judge, q("approve"));
}

TEST(AdminUgcCaps, FlattenAndTheSideBySideTable) {
    using Rows = QList<std::pair<QString, QString>>;
    // Nested objects become dotted paths sorted by key, and a list becomes one comma-separated
    // cell. Empty objects, empty lists, empty text and null all show a dash, so every key keeps a
    // row.
    EXPECT_EQ(adminUgcFlatten(Json::parse(R"({"pin":{},"tags":[],"len":500,"kinds":["a",2],"x":"","n":null,
        "deep":{"a":{"b":true}}})")),
              (Rows{{"deep.a.b", "true"}, {"kinds", "a, 2"}, {"len", "500"}, {"n", "—"}, {"pin", "—"}, {"tags", "—"},
                    {"x", "—"}}));
    // The second argument is put in front of each path with a dot.
    EXPECT_EQ(adminUgcFlatten(Json::parse(R"({"a":1})"), q("p")), (Rows{{"p.a", "1"}}));

    const AdminUgcType t = AdminUgcType::fromJson(Json::parse(R"({"code":19,
        "ceiling":{"review":{"media":{"default_off":true},"default_off":true,"len":500},"note":{"len":300}},
        "current":{"review":{"media":{"default_off":false},"default_off":true,"len":500,"extra":1}}})"));
    // The rows are the union of the paths on both sides: default_off, extra, len and
    // media.default_off. extra exists only on the current side and still gets a row.
    const QList<AdminUgcCapRow> review = adminUgcCapRows(t, q("review"));
    ASSERT_EQ(review.size(), 4);
    // A key without a row gives an empty AdminUgcCapRow, so the comparisons of its texts fail
    // instead of reading out of bounds.
    const auto row = [&review](const char* key) {
        for (const AdminUgcCapRow& r : review) {
            if (r.key == QLatin1String(key)) return r;
        }
        return AdminUgcCapRow{};
    };
    EXPECT_EQ(review[0].key, q("default_off"));
    EXPECT_EQ(row("default_off").ceiling, q("admin_ugc_default_off"));
    EXPECT_EQ(row("default_off").current, q("admin_ugc_default_off"));
    EXPECT_FALSE(row("default_off").differs);
    // default_off is recognised at any depth by the last part of its path. Only true gets the
    // label, while false is shown as plain "false", so the two sides differ here.
    EXPECT_EQ(row("media.default_off").ceiling, q("admin_ugc_default_off"));
    EXPECT_EQ(row("media.default_off").current, q("false"));
    EXPECT_TRUE(row("media.default_off").differs);
    EXPECT_EQ(row("extra").ceiling, q("—"));
    EXPECT_TRUE(row("extra").differs);
    EXPECT_FALSE(row("len").differs);
    // A form the current side lacks: every current cell absent, marked where the ceiling shows something.
    const QList<AdminUgcCapRow> note = adminUgcCapRows(t, q("note"));
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note[0].current, q("—"));
    EXPECT_TRUE(note[0].differs);
}

// One matching role is enough, so {4, 13, 2} gets evidence through 13 and serverTypes through 2,
// while 4 adds nothing. An empty list grants nothing.
TEST(AdminUgcRoles, SetsAndJobStates) {
    struct Case {
        QList<int> roles;
        bool emergency, evidence, serverTypes;
    };
    const Case cases[] = {{{}, false, false, false},     {{3, 7}, false, false, false}, {{2}, true, false, true},
                          {{10}, true, false, true},     {{13}, true, true, false},     {{1}, true, true, true},
                          {{4, 13, 2}, true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdminUgcRoles::any(c.roles, AdminUgcRoles::emergency), c.emergency);
        EXPECT_EQ(AdminUgcRoles::any(c.roles, AdminUgcRoles::evidence), c.evidence);
        EXPECT_EQ(AdminUgcRoles::any(c.roles, AdminUgcRoles::serverTypes), c.serverTypes);
    }
    using T = AdminUgcTone;
    struct Job {
        qint64 state;
        T tone;
        int pollMs;
        const char* hint;
    };
    // pollMs is the wait before asking again, and 0 means that polling stops. State 1 polls every
    // 15 seconds and state 3 every 30. States 2, 4 and the unknown 7 do not poll, so an unexpected
    // state cannot keep a page asking for ever.
    const Job jobs[] = {{1, T::primary, 15000, ""},
                        {2, T::success, 0, ""},
                        {3, T::warn, 30000, "admin_ugc_job_retry_hint"},
                        {4, T::critical, 0, "admin_ugc_job_manual_hint"},
                        {7, T::neutral, 0, ""}};
    for (const Job& j : jobs) {
        const AdminUgcJobLook look = adminUgcJobState(j.state);
        EXPECT_EQ(look.badge.tone, j.tone) << j.state;
        EXPECT_EQ(look.pollMs, j.pollMs) << j.state;
        EXPECT_EQ(look.hintKey, q(j.hint)) << j.state;
    }
    EXPECT_EQ(adminUgcJobState(7).badge.label, q("#7"));
}

TEST(AdminUgcEvidence, TheFileIsNamedByTheLocalMomentOfArrival) {
    // The time is built and formatted in the same named zone, so the expected name does not depend
    // on the zone of the machine running the test.
    const QTimeZone zone(QByteArrayLiteral("Asia/Kuala_Lumpur"));
    ASSERT_TRUE(zone.isValid());
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 900), zone).toMSecsSinceEpoch();
    // The 900 milliseconds are dropped, not rounded, since rounding would put the file in the next
    // year.
    EXPECT_EQ(adminUgcEvidenceFileName(q("123"), ms, zone), q("ugc-evidence-123-20261231-235959.json"));
    // Month, day, hour, minute and second are padded to two digits, so the names of one post's
    // files sort by time.
    EXPECT_EQ(adminUgcEvidenceFileName(q("9"), QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), zone).toMSecsSinceEpoch(), zone),
              q("ugc-evidence-9-20270102-030405.json"));
}

// The data must come out with its keys in the order received: "z" stays before "a" here. Control
// characters are escaped, other non-ASCII text is written as plain UTF-8, and empty containers
// stay on one line. The comparison is byte for byte, so a change of indentation or a final line
// break fails it as well.
TEST(AdminUgcEvidence, TheExportKeepsTheReplyAsReceived) {
    const Json data = parseJsonOrThrow(QByteArrayLiteral(
        R"({"postid":"123","z":1,"a":{"q":"say \"hi\"\\ \u0001\n","e":{},"l":[]},"text":"日本 ñ","n":[1,-2]})"));
    const QByteArray expected = QByteArrayLiteral(
        "{\n"
        "  \"format\": \"ugc-evidence/1\",\n"
        "  \"exported_ms\": 1798732799900,\n"
        "  \"tz\": \"Asia/Kuala_Lumpur\",\n"
        "  \"data\": {\n"
        "    \"postid\": \"123\",\n"
        "    \"z\": 1,\n"
        "    \"a\": {\n"
        "      \"q\": \"say \\\"hi\\\"\\\\ \\u0001\\n\",\n"
        "      \"e\": {},\n"
        "      \"l\": []\n"
        "    },\n"
        "    \"text\": \"\xE6\x97\xA5\xE6\x9C\xAC \xC3\xB1\",\n"
        "    \"n\": [\n"
        "      1,\n"
        "      -2\n"
        "    ]\n"
        "  }\n"
        "}");
    EXPECT_EQ(adminUgcEvidenceBytes(data, 1798732799900, q("Asia/Kuala_Lumpur")), expected);
    // A reply that is not an object is exported as an empty object, so "data" has the same kind in
    // every file.
    EXPECT_EQ(adminUgcEvidenceBytes(Json::array(), 5, {}),
              QByteArrayLiteral("{\n  \"format\": \"ugc-evidence/1\",\n  \"exported_ms\": 5,\n  \"tz\": \"\",\n  \"data\": {}\n}"));
}

}  // namespace
}  // namespace zk
