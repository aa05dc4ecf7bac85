/*
 * Runs the address calls against a fake server book and checks both ways of reporting failure.
 * Reads turn the answer into records and throw an AddressError when it fails, while writes hand
 * back the Result for the caller to inspect.
 */
#include "services/account/address/address_api.h"

#include "features/account/address/address_fake_book.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(AddressApiTest, ReadsBecomeRecordsAndFailedReadsThrowTheirText) {
    FakeAddressBook book;
    book.add("7", "Ali", true);
    book.max = 0;  // the server gives none: the default maximum
    AddressApi api(book.post());
    const AddressList list = await(api.list());
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows.first().phone_mask, "12****789");
    EXPECT_EQ(list.max, 20);
    const Addr got = await(api.get("7"));
    EXPECT_EQ(got.name, "Ali");
    EXPECT_TRUE(got.is_default);

    struct Case {
        Json failure;
        const char* text;
    };
    // The server's message is shown when there is one. Without it the text is the general
    // "msg_load_failed", never the raw key "x".
    for (const Case& c : std::vector<Case>{{Json{{"state", -1}, {"key", "x"}, {"message", "Not now"}}, "Not now"},
                                           {Json{{"state", -1}, {"key", "x"}}, "msg_load_failed"}}) {
        SCOPED_TRACE(c.text);
        for (const char* path : {"/user/address/list", "/user/address/get"}) {
            // A failure is set per path, so those set for the reads do not affect the writes
            // below.
            book.failures[path] = c.failure;
            try {
                if (QString(path).endsWith("list")) {
                    await(api.list());
                } else {
                    await(api.get("7"));
                }
                // Reached only if the read did not throw.
                ADD_FAILURE() << "no error for " << path;
            } catch (const AddressError& e) {
                EXPECT_EQ(e.text(), c.text);
            }
        }
    }
    // Writes answer the Result as it came.
    book.failures["/user/address/delete"] = Json{{"state", -1}, {"key", "address.not_found"}};
    EXPECT_EQ(await(api.remove("7")).key(), "address.not_found");
    EXPECT_TRUE(await(api.setDefault("7")).isSuccess());
}

}  // namespace zk::test
