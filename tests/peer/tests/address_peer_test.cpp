/*
 * Calls the address book peer directly with hand-made sealed calls and checks listing, saving,
 * sorting and deleting. Each test builds its own book, and within it the session's sn decides
 * whose addresses are seen. Effects of a change are read back through the list endpoint.
 */
#include "peer/address_peer.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace address_peer_test_detail {

struct AddressFixture {
    peer::AddressPeer book;
    // Most calls stay on account 42 by default. An empty sn plays a caller who is not signed in
    // and gets auth.login_required.
    Json post(const char* path, Json body = Json::object(), const QString& sn = QStringLiteral("42")) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        return book.answer(QString::fromLatin1(path), call).map;
    }
    // Returns a fresh body each time, so a test can spoil one field without touching the next. The
    // addrid 0 asks for a new address; the reply names the id it was given.
    Json valid() {
        return Json{{"addrid", "0"},       {"name", "Ali"},     {"phone_cc", "60"},   {"phone", "123456789"},
                    {"country", "MY"},     {"region1", "Johor"}, {"region1_id", "1101"}, {"region2", ""},
                    {"region3", ""},       {"detail", "1 Jalan"}, {"postcode", ""},    {"lat", ""},
                    {"lon", ""},           {"tag", 0},           {"tag_text", ""},     {"is_default", false}};
    }
};

}  // namespace address_peer_test_detail

using address_peer_test_detail::AddressFixture;

TEST(AddressPeer, EachAccountStartsWithOneDefaultAddress) {
    AddressFixture f;
    const Json list = f.post("/user/address/list");
    ASSERT_EQ(list["state"], 1);
    ASSERT_EQ(list["value"]["addrs"].size(), 1u);
    EXPECT_EQ(list["value"]["addrs"][0]["is_default"], true);
    EXPECT_FALSE(list["value"]["addrs"][0].contains("phone"));  // only masked
    EXPECT_EQ(f.post("/user/address/list", Json::object(), "43")["value"]["addrs"].size(), 1u);
    EXPECT_EQ(f.post("/user/address/list", Json::object(), "")["key"], "auth.login_required");
}

TEST(AddressPeer, SavesAreCheckedFieldByField) {
    AddressFixture f;
    // The field sent and the field blamed may differ: a latitude without its longitude is reported
    // as coord.
    struct Case {
        const char* key;
        Json value;
        const char* field;
    };
    for (const Case& c : std::vector<Case>{{"name", "", "name"},
                                           {"phone_cc", "+60", "phone_cc"},
                                           {"region1_id", "1201", "region1_id"},  // Singapore's, for Malaysia
                                           {"lat", "3.1", "coord"},               // without its longitude
                                           {"detail", "", "detail"}}) {
        // Names the spoiled key in any failure inside the loop.
        SCOPED_TRACE(c.key);
        Json body = f.valid();
        body[c.key] = c.value;
        const Json reply = f.post("/user/address/save", body);
        EXPECT_EQ(reply["key"], "address.bad_field");
        EXPECT_EQ(reply["value"]["field"], c.field);
    }
    // Forces a refusal of a body that is not spoiled. It works for one save: the next one passes
    // although nothing here clears it.
    f.book.rejectField = QStringLiteral("postcode");
    EXPECT_EQ(f.post("/user/address/save", f.valid())["value"]["field"], "postcode");
    // A good one lands once; the default moves only when asked.
    Json good = f.valid();
    good["country"] = "US";
    // The region text still says Johor, but with id 0 it is not held against the country.
    good["region1_id"] = "0";
    const Json saved = f.post("/user/address/save", good);
    ASSERT_EQ(saved["state"], 1);
    const Json list = f.post("/user/address/list");
    // The starting address plus the one good save: the six refused saves before it left nothing
    // behind.
    ASSERT_EQ(list["value"]["addrs"].size(), 2u);
    EXPECT_EQ(list["value"]["addrs"][1]["addrid"], saved["value"]["addrid"]);
    EXPECT_EQ(list["value"]["addrs"][1]["is_default"], false);

    // Sort needs every id once; deleting the default passes it on.
    const Json first = list["value"]["addrs"][0]["addrid"], second = saved["value"]["addrid"];
    // One id of two is refused, and the order stays as it was.
    EXPECT_EQ(f.post("/user/address/sort", Json{{"ids", {second}}})["key"], "address.bad_order");
    ASSERT_EQ(f.post("/user/address/sort", Json{{"ids", {second, first}}})["state"], 1);
    ASSERT_EQ(f.post("/user/address/delete", Json{{"addrid", first}})["state"], 1);
    const Json after = f.post("/user/address/list");
    ASSERT_EQ(after["value"]["addrs"].size(), 1u);
    // The remaining address was listed with is_default false before the delete, so the mark has
    // moved to it.
    EXPECT_EQ(after["value"]["addrs"][0]["is_default"], true);
}

}  // namespace zk::test
