/*
 * Checks how the entity verification records are read from server JSON, written back and searched.
 * The first test drives the entity_read functions alone, one odd value at a time. The others build
 * EntityInfo through fromJson, which must cope with wrong types, missing keys and junk in lists,
 * and compare the keys of toJson in order. The last test takes a real answer from the test peer,
 * passes it through fromJson and toJson and expects the same text back, which ties the key orders
 * listed by hand to what is sent.
 */
#include "peer/auth_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"
#include "services/account/verification/entity_records.h"

#include <QList>

#include <gtest/gtest.h>

namespace zk::test {

// Each value is stored under one key and read by all four scalar readers, so a row states the
// complete reading of that value. A reader that cannot use the value returns 0, false or the text
// form and does not throw.
TEST(EntityRead, LenientReadersNeverFail) {
    struct Case {
        Json value;
        qint64 int64;
        int integer;
        bool flag;
        QString text;
    };
    // Reals are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Number text may have blanks
    // around it: " 7 " reads as 7, while the text reader keeps the blanks. The flag accepts true,
    // 1, "1" and "true"; 2 and "yes" are false. A JSON true is a flag only and reads as the number
    // 0.
    const QList<Case> cases = {
        {Json(2), 2, 2, false, "2"},
        {Json(1), 1, 1, true, "1"},
        {Json(2.9), 2, 2, false, "2.9"},
        {Json(-2.9), -2, -2, false, "-2.9"},
        {Json("2"), 2, 2, false, "2"},
        {Json(" 7 "), 7, 7, false, " 7 "},
        {Json("1"), 1, 1, true, "1"},
        {Json("true"), 0, 0, true, "true"},
        {Json("yes"), 0, 0, false, "yes"},
        {Json(true), 0, 0, true, "true"},
        {Json(), 0, 0, false, ""},
        {Json::array({1}), 0, 0, false, "[1]"},
        {Json::object(), 0, 0, false, "{}"},
        // Beyond every integer: 0, never a conversion out of range.
        {Json(1e300), 0, 0, false, "1e+300"},
        {Json(-1e300), 0, 0, false, "-1e+300"},
        {Json("12345678901234567890"), 0, 0, false, "12345678901234567890"},
        {Json(std::numeric_limits<std::uint64_t>::max()), 0, 0, false, "18446744073709551615"},
        // Beyond int only.
        {Json(3000000000LL), 3000000000LL, 0, false, "3000000000"},
        {Json("9223372036854775807"), 9223372036854775807LL, 0, false, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        const Json m = {{"k", c.value}};
        // The value itself labels a failure, since the rows share these four expectations.
        const std::string at = c.value.dump();
        EXPECT_EQ(entity_read::int64(m, "k"), c.int64) << at;
        EXPECT_EQ(entity_read::integer(m, "k"), c.integer) << at;
        EXPECT_EQ(entity_read::flag(m, "k"), c.flag) << at;
        // Only null takes the default. Arrays and objects come back as their JSON text, so the
        // empty text in the null row is not what gets compared.
        EXPECT_EQ(entity_read::text(m, "k", "dflt"), c.value.is_null() ? QString("dflt") : c.text) << at;
    }
    // A value of another type reads as an empty object, so callers can look up keys in the result
    // without checking it first.
    EXPECT_EQ(entity_read::map(Json{{"k", 3}}, "k"), Json::object());
    // Only objects survive, in their old order: 1, "x" and the empty array are dropped, and two of
    // five elements remain.
    EXPECT_EQ(entity_read::list(Json{{"k", Json::array({1, Json{{"a", 1}}, "x", Json::array(), Json{{"b", 2}}})}}, "k"),
              (QList<Json>{Json{{"a", 1}}, Json{{"b", 2}}}));
    // A single object is not taken for a list of one.
    EXPECT_TRUE(entity_read::list(Json{{"k", Json{{"a", 1}}}}, "k").isEmpty());
    EXPECT_EQ(entity_read::int64(Json::array(), "k"), 0);  // not even a map
}

// The same leniency seen through whole records: numbers arrive as text, flags as numbers, and
// lists carry elements that are not objects.
TEST(EntityRecords, SummaryIsReadLeniently) {
    const Json value = {
        {"kyc_ok", "1"},
        {"limit", {{"used", "2"}, {"max", 3.7}}},
        {"lines", Json::array({Json{{"lineid", 41}, {"state", "1"}, {"can_renew", 1}, {"stores", -1},
                                    {"badge", {{"text", "Verified"}, {"tone", "success"}}}},
                               "junk", 7})},
        {"open", Json::array({Json{{"entityid", nullptr}, {"state", true}, {"renew", "yes"}, {"rep_self", 0},
                                   {"steps", Json::array({Json{{"step", "3"}, {"status", "rejected"}}, 5})}},
                              Json{{"entityid", 123}, {"renew", "1"}}})},
    };
    const EntityInfo info = EntityInfo::fromJson(value);
    EXPECT_TRUE(info.kycOk);
    EXPECT_FALSE(info.internal);
    // "2" and 3.7 become 2 and 3, as the integer reader does for single values.
    EXPECT_EQ(info.limit, (EntityLimit{2, 3}));
    // Absent optional keys leave the field without a value, which is different from a 0 or null
    // that was sent; the second record below shows that side.
    EXPECT_FALSE(info.filesMax);
    EXPECT_FALSE(info.saved);
    // "junk" and 7 are skipped, so three elements give one line.
    ASSERT_EQ(info.lines.size(), 1);
    // Ids are held as text even when they are sent as numbers.
    EXPECT_EQ(info.lines[0].lineid, "41");
    EXPECT_EQ(info.lines[0].state, 1);
    EXPECT_TRUE(info.lines[0].canRenew);
    // Negative counts pass through unchanged; nothing clamps them to 0.
    EXPECT_EQ(info.lines[0].stores, -1);
    ASSERT_TRUE(info.lines[0].badge);
    EXPECT_EQ(info.lines[0].badge->text(), "Verified");
    ASSERT_EQ(info.open.size(), 2);
    const EntityApp& a = info.open[0];
    // A null id and a missing one both end as "0", the value that the lookups treat as no id.
    EXPECT_EQ(a.entityid, "0");
    EXPECT_EQ(a.lineid, "0");
    // A JSON true is no number, so the state reads as 0 and not as 1.
    EXPECT_EQ(a.state, 0);
    EXPECT_FALSE(a.renew);
    // The default of this field is 1, so a 0 that was sent has to be told apart from a missing
    // key, as the second application shows.
    EXPECT_EQ(a.repSelf, 0);
    ASSERT_EQ(a.steps.size(), 1);
    EXPECT_EQ(a.steps[0].step, 3);
    EXPECT_EQ(info.open[1].entityid, "123");
    EXPECT_TRUE(info.open[1].renew);
    EXPECT_EQ(info.open[1].repSelf, 1);  // absent: the applicant represents

    // Lists that are not lists, a limit that is not a map.
    const EntityInfo odd = EntityInfo::fromJson(Json{{"lines", "x"}, {"open", Json{{"a", 1}}}, {"limit", 5},
                                                     {"files_max", 0}, {"saved", nullptr}, {"affected", "4"}});
    EXPECT_TRUE(odd.lines.isEmpty());
    EXPECT_TRUE(odd.open.isEmpty());
    // A limit of the wrong type acts like an empty map, which leaves both numbers at 0.
    EXPECT_EQ(odd.limit, (EntityLimit{0, 0}));
    // The key was sent, so the optional holds 0. Without the key it would be empty, as in the
    // first record.
    EXPECT_EQ(odd.filesMax, 0);
    // A null that was sent still gives a value, the empty text, while a missing key gives none.
    EXPECT_EQ(odd.saved, QString());
    EXPECT_EQ(odd.affected, 4);
    // Even a root that is not a map yields the default record.
    EXPECT_EQ(EntityInfo::fromJson(Json("not a map")), EntityInfo{});
}

// Key order is part of what toJson promises here. The expected lists are not alphabetical, so they
// hold only while the JSON type keeps keys in the order of insertion.
TEST(EntityRecords, WriteBackKeepsKeyOrders) {
    // Collects keys in iteration order, so one comparison catches a missing, extra or misplaced
    // key.
    auto keys = [](const Json& m) {
        std::vector<std::string> out;
        for (const auto& [k, v] : m.items()) out.push_back(k);
        return out;
    };
    EntityApp app;
    // One step has neither time nor reject code and the other has both, which covers the short and
    // the long form of a step.
    app.steps = {EntityStep{1, "done", 0, 0}, EntityStep{3, "rejected", 1700000000000, 4}};
    const Json a = app.toJson();
    EXPECT_EQ(keys(a), (std::vector<std::string>{"entityid", "lineid", "etype", "etype_name", "doctype", "country",
                                                 "name_mask", "regno_mask", "rep_mask", "addr_mask", "rep_self",
                                                 "expire", "expire_ms", "files_n", "auth_files_n", "state",
                                                 "attempts", "rejectcode", "renew", "editable", "update_ms", "steps"}));
    // Both fields answer a yes or no question but differ in JSON type: rep_self goes out as a
    // number, renew as a boolean.
    EXPECT_TRUE(a["rep_self"].is_number());
    EXPECT_TRUE(a["renew"].is_boolean());
    EXPECT_EQ(a["steps"][0], (Json{{"step", 1}, {"status", "done"}}));  // 0s left out
    EXPECT_EQ(keys(a["steps"][1]), (std::vector<std::string>{"step", "status", "time_ms", "rejectcode"}));

    EntityLine line;
    EXPECT_EQ(keys(line.toJson()),
              (std::vector<std::string>{"lineid", "etype", "doctype", "country", "etype_name", "name_mask",
                                        "regno_mask", "expire", "expire_ms", "state", "can_renew", "renew_from_ms",
                                        "stores", "badge"}));
    // An unset badge is written as null and keeps its place, unlike the optional keys of
    // EntityInfo, which are left out.
    EXPECT_TRUE(line.toJson()["badge"].is_null());

    EntityInfo info;
    // Without values, files_max, saved and affected do not appear at all.
    EXPECT_EQ(keys(info.toJson()), (std::vector<std::string>{"kyc_ok", "internal", "limit", "lines", "open"}));
    info.filesMax = 6;
    info.saved = "88";
    info.affected = 2;
    info.lines = {line};
    info.open = {app};
    // The optional keys have fixed places: files_max comes before limit and is not appended at the
    // end.
    EXPECT_EQ(keys(info.toJson()), (std::vector<std::string>{"kyc_ok", "internal", "files_max", "limit", "lines",
                                                            "open", "saved", "affected"}));
    EXPECT_EQ(keys(info.limit.toJson()), (std::vector<std::string>{"used", "max"}));
    // The zeros left out of the first step read back as 0, so the shortened form loses nothing.
    EXPECT_EQ(EntityInfo::fromJson(info.toJson()), info);  // round trip
}

// Covers the searches by id and the arguments derived for the document page, above all what counts
// as "no id".
TEST(EntityRecords, LookupsAndArguments) {
    EntityInfo info;
    EntityApp a1, a2, zero;
    a1.entityid = "11";
    a1.lineid = "5";
    a2.entityid = "12";
    a2.lineid = "5";
    // These ids equal the "no id" forms on purpose. A plain comparison would find this application
    // for an empty id, and for line "0", so the lookups must refuse such ids before searching.
    zero.entityid = "";
    zero.lineid = "0";
    // a1 and a2 belong to the same line, which makes the order of the list matter for openOfLine.
    info.open = {zero, a1, a2};
    EntityLine l5, l0;
    l5.lineid = "5";
    l0.lineid = "0";
    info.lines = {l0, l5};

    EXPECT_EQ(info.appOf("12")->entityid, "12");
    EXPECT_EQ(info.openOfLine("5")->entityid, "11");  // first in list order
    EXPECT_EQ(info.lineOf("5")->lineid, "5");
    // Matching entries for these ids do exist in the lists, so the empty results come from the
    // refusal and not from a lack of candidates.
    for (const QString& none : {QString("0"), QString()}) {
        EXPECT_FALSE(info.appOf(none));
        EXPECT_FALSE(info.openOfLine(none));
        EXPECT_FALSE(info.lineOf(none));
    }
    EXPECT_FALSE(info.appOf("99"));

    // Default ids mean a new application. A second id that is set ends that, even while the first
    // one is still "0".
    EXPECT_TRUE(EntityTarget{}.isNew());
    EXPECT_FALSE((EntityTarget{"0", "5"}).isNew());

    EntityDocArgs args = EntityDocArgs::of(info, a1, l5);
    EXPECT_EQ(args.lineid, "5");
    EXPECT_EQ(args.filesMax, 4);  // absent
    EXPECT_EQ(args.lines.size(), 2);
    info.filesMax = 0;
    // A limit of 0 falls back to 4 just like an absent one; only the 6 below is taken over.
    EXPECT_EQ(EntityDocArgs::of(info, std::nullopt, l5).filesMax, 4);
    info.filesMax = 6;
    EXPECT_EQ(EntityDocArgs::of(info, std::nullopt, std::nullopt).filesMax, 6);
    // With neither an application nor a line the id is "0"; with a line alone, as next, it comes
    // from that line.
    EXPECT_EQ(EntityDocArgs::of(info, std::nullopt, std::nullopt).lineid, "0");
    EXPECT_EQ(EntityDocArgs::of(info, std::nullopt, l5).lineid, "5");
}

// The records write back exactly what the test server sends: the same keys in the same order.
TEST(EntityRecords, KeyOrdersMatchTheTestServer) {
    // A fixed clock that both peers read through the lambdas, so the answer does not depend on the
    // time of the run.
    qint64 now = 1'800'000'000'000;
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files(api, store);
    peer::AuthPeer plans([&] { return now; });
    // The peer is given the addresses of plans and files, so those are declared first and
    // destroyed after it.
    peer::EntityPeer entity(&plans, &files, [&] { return now; });
    const QString sn = QStringLiteral("100000000000000007");
    entity.seedDemo(sn);
    // Both ids are "0", so the save starts from no existing application or line.
    Json form{{"entityid", "0"}, {"lineid", "0"},  {"etype", 3},      {"doctype", "301"}, {"country", "MY"},
              {"name", "Acme"},  {"regno", "R-1"}, {"rep", "Ali"},    {"rep_self", true}, {"addr", "1 Road"},
              {"expire", ""},    {"auth_files", Json::array()}};
    // The upload is seeded for the same kind and sn as the call, and its key is what the form
    // carries. This must happen before the form is copied into the call body.
    form["files"] = Json::array({toStd(files.seed(peer::PeerFile::of("entity", sn), "x"))});
    peer::SealedCall call;
    call.session.sn = sn;
    call.body = form;
    const Json saved = entity.answer(QStringLiteral("/user/entity/save"), call).map;
    // The assertions stop the test early: a refused save or an empty "open" list would leave the
    // key order of an application unchecked.
    ASSERT_EQ(saved["state"], 1) << saved.dump();
    const Json& value = saved["value"];
    ASSERT_FALSE(value["open"].empty());
    // Comparing the dumped text covers key order, number forms and omitted keys at once.
    EXPECT_EQ(EntityInfo::fromJson(value).toJson().dump(), value.dump());
}

}  // namespace zk::test
