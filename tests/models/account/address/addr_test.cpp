/*
 * Checks how address models are read from server JSON, written back as a save body, and shown as
 * labels or one-line text. Most tests run a table of replies through a reader and compare the
 * resulting fields, so a malformed reply has to end in a defined value instead of an error. The
 * save test closes the loop by writing an address and reading it back. Lists, tag labels and the
 * name of a rejected field are covered with the same fixed inputs.
 */
#include "models/account/address/addr.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(AddrTest, FieldsReadLeniently) {
    struct Case {
        const char* name;
        Json reply;
        std::function<void(const Addr&)> check;
    };
    // Region ids given as 0, "0" or empty text read as empty, while the number 1101 becomes the
    // text "1101". The default flag accepts true, 1 and "1" but not the text "true". A tag that is
    // not a number falls back to 0.
    const std::vector<Case> cases = {
        {"not an object", Json::array({1, 2}),
         [](const Addr& a) {
             // A reply of the wrong shape equals a default-built address, whose id is "0" and not
             // empty.
             EXPECT_EQ(a, Addr{});
             EXPECT_EQ(a.addrid, "0");
         }},
        {"empty id", Json{{"addrid", "  "}}, [](const Addr& a) { EXPECT_EQ(a.addrid, "0"); }},
        {"numeric id", Json{{"addrid", 1234567890123456789LL}},
         [](const Addr& a) { EXPECT_EQ(a.addrid, "1234567890123456789"); }},
        {"region id 0", Json{{"region1_id", "0"}}, [](const Addr& a) { EXPECT_EQ(a.region1_id, ""); }},
        {"region id number 0", Json{{"region1_id", 0}}, [](const Addr& a) { EXPECT_EQ(a.region1_id, ""); }},
        {"region id empty", Json{{"region1_id", ""}}, [](const Addr& a) { EXPECT_EQ(a.region1_id, ""); }},
        {"region id kept", Json{{"region1_id", 1101}}, [](const Addr& a) { EXPECT_EQ(a.region1_id, "1101"); }},
        {"phone code plus", Json{{"phone_cc", "+60"}}, [](const Addr& a) { EXPECT_EQ(a.phone_cc, "60"); }},
        {"phone code spaced", Json{{"phone_cc", " 60 "}}, [](const Addr& a) { EXPECT_EQ(a.phone_cc, "60"); }},
        {"country upper", Json{{"country", "my"}}, [](const Addr& a) { EXPECT_EQ(a.country, "MY"); }},
        {"tag text", Json{{"tag", "9"}}, [](const Addr& a) { EXPECT_EQ(a.tag, 9); }},
        {"tag float", Json{{"tag", 9.0}}, [](const Addr& a) { EXPECT_EQ(a.tag, 9); }},
        {"tag junk", Json{{"tag", "x"}}, [](const Addr& a) { EXPECT_EQ(a.tag, 0); }},
        {"default true", Json{{"is_default", true}}, [](const Addr& a) { EXPECT_TRUE(a.is_default); }},
        {"default 1", Json{{"is_default", 1}}, [](const Addr& a) { EXPECT_TRUE(a.is_default); }},
        {"default text 1", Json{{"is_default", "1"}}, [](const Addr& a) { EXPECT_TRUE(a.is_default); }},
        {"default text true", Json{{"is_default", "true"}}, [](const Addr& a) { EXPECT_FALSE(a.is_default); }},
        {"name trimmed, null lat", Json{{"name", " Ali \n"}, {"lat", nullptr}, {"lon", 101.5}},
         [](const Addr& a) {
             // Trimming takes the line break as well as the spaces, and null reads as empty text
             // while 101.5 keeps its fraction.
             EXPECT_EQ(a.name, "Ali");
             EXPECT_EQ(a.lat, "");
             EXPECT_EQ(a.lon, "101.5");
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since the cases share the same loop.
        SCOPED_TRACE(c.name);
        c.check(Addr::fromJson(c.reply));
    }
}

TEST(AddrTest, SaveBodyKeepsTheServersKeyOrder) {
    Addr a;
    a.addrid = "12";
    a.name = "Ali";
    a.phone_cc = "60";
    a.phone = "123456789";
    a.country = "MY";
    a.region1 = "Selangor";
    a.region2 = "Petaling Jaya";
    a.detail = "1 Jalan";
    a.postcode = "47800";
    a.lat = "3.1";
    a.lon = "101.6";
    a.tag = AddressTag::work;
    // With the work tag this text stays out of the body; it appears once the tag becomes custom
    // below.
    a.tag_text = "office";
    a.is_default = true;
    // Golden text: keys in order, the empty region id as "0", the tag a number,
    // the tag text dropped for a tag other than custom, the flag a boolean.
    EXPECT_EQ(a.toJson().dump(),
              R"({"addrid":"12","name":"Ali","phone_cc":"60","phone":"123456789","country":"MY",)"
              R"("region1":"Selangor","region1_id":"0","region2":"Petaling Jaya","region3":"","detail":"1 Jalan",)"
              R"("postcode":"47800","lat":"3.1","lon":"101.6","tag":2,"tag_text":"","is_default":true})");
    // The round trip at the end needs the custom tag: under the work tag "office" would be written
    // as empty and the address read back would differ.
    a.tag = AddressTag::custom;
    a.region1_id = "1101";
    const Json custom = a.toJson();
    EXPECT_EQ(custom["tag_text"], "office");
    EXPECT_EQ(custom["region1_id"], "1101");
    // What the server sends back reads as what was saved.
    EXPECT_EQ(Addr::fromJson(custom), a);
}

TEST(AddrTest, ListRowsAndTheirLine) {
    // A value that is not an object gives no rows and the default limit of 20.
    const AddressList none = AddressList::fromJson(Json("x"));
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.max, 20);
    struct MaxCase {
        Json max;
        int expect;
    };
    // Missing, zero, negative and non-numeric limits fall back to 20. Text holding a number is
    // accepted, and 15.7 is cut to 15, not rounded to 16.
    for (const MaxCase& c : std::vector<MaxCase>{{Json(), 20}, {0, 20}, {-3, 20}, {"x", 20}, {"15", 15}, {15.7, 15}}) {
        SCOPED_TRACE(c.max.dump());
        Json value{{"addrs", Json::array()}};
        // A null entry in the table stands for a reply without the key.
        if (!c.max.is_null()) value["max"] = c.max;
        EXPECT_EQ(AddressList::fromJson(value).max, c.expect);
    }

    Json rows = Json::array();
    for (int i = 0; i < 20; ++i) rows.push_back(Json{{"addrid", std::to_string(i + 1)}});
    rows.push_back(7);  // not an object: an empty row, kept in place
    const AddressList list = AddressList::fromJson(Json{{"addrs", rows}, {"max", 20}});
    // Stops the test on a wrong count, because last() needs a non-empty list.
    ASSERT_EQ(list.rows.size(), 21);
    // 21 rows against a limit of 20 count as full; below, one row against the default limit does
    // not.
    EXPECT_TRUE(list.full());
    EXPECT_EQ(list.rows.last().addrid, "");
    EXPECT_FALSE(AddressList::fromJson(Json{{"addrs", Json::array({Json::object()})}}).full());

    const AddrBrief row = AddrBrief::fromJson(Json{{"addrid", "5"},
                                                   {"region1", "Selangor"},
                                                   {"region1_id", "1101"},
                                                   {"region2", ""},
                                                   {"region3", "SS2"},
                                                   {"detail", "1 Jalan"},
                                                   {"country", "MY"},
                                                   {"has_coord", 1}});
    EXPECT_EQ(row.line(), "Selangor SS2 1 Jalan");  // no double space for the empty region 2
    // Looks up a region name by id and hands back the stored name when the id is unknown.
    const AddrRegionName named = [](const QString& id, const QString& fallback) {
        return id == "1101" ? QStringLiteral("Selangor (tree)") : fallback;
    };
    // Region 3 has no id here, so its stored name stays.
    EXPECT_EQ(row.line(named), "Selangor (tree) SS2 1 Jalan");
    AddrBrief typed = row;
    // Without an id the line falls back to the stored region name, even though a lookup is passed.
    typed.region1_id.clear();
    EXPECT_EQ(typed.line(named), "Selangor SS2 1 Jalan");
}

TEST(AddrTest, TagLabelsAndTheRejectedField) {
    // A custom tag (9) shows its own text when given one. Tag 1 ignores that text, and the unknown
    // tag 5 gets the label for no tag.
    EXPECT_EQ(AddressTag::label(9), "addr_tag_custom");
    EXPECT_EQ(AddressTag::label(9, "Gym"), "Gym");
    EXPECT_EQ(AddressTag::label(1, "Gym"), "addr_tag_home");
    EXPECT_EQ(AddressTag::label(5), "addr_tag_none");
    EXPECT_FALSE(AddressTag::known(5));

    struct Case {
        const char* name;
        // An empty optional leaves "value" out of the reply, which is a different input from a
        // null value.
        std::optional<Json> value;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"object", Json{{"field", "lat"}}, "lat"},
        {"text", Json("phone_cc"), "phone_cc"},
        {"number", Json(3), ""},
        {"object without field", Json::object(), ""},
        {"no value", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json reply{{"state", -1}, {"key", "address.bad_field"}, {"message", "bad"}};
        if (c.value) reply["value"] = *c.value;
        // The field name may come inside an object or as bare text; other shapes give an empty
        // string.
        EXPECT_EQ(addressBadField(Result::fromMap(reply)), c.field);
    }
}

}  // namespace zk::test
