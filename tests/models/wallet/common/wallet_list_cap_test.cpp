// The wallet readers refuse a reply list longer than kMaxListItems as a whole,
// before reading its entries.
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_library.h"
#include "models/wallet/common/wallet_prepared.h"
#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace wallet_list_cap_test {

// Feeds lists one entry over the cap to the readers and checks that each gives the failure of the
// shared list reader. The entries are empty objects, enough to reach the length and nothing more.
// One helper turns a thrown format error into its message, so a table of small functions can cover
// readers with different return types. The relay reader stands apart, as it returns an empty
// result where the others throw.
Json objects(size_t n) { return Json(std::vector<Json>(n, Json::object())); }

// Catches the format error alone, so an exception of another type escapes and fails the test. A
// read that succeeds gives a marker that cannot be confused with a real message.
QString failureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const WalletFormatError& e) {
        return e.message();
    }
    return QStringLiteral("<none>");
}

TEST(WalletListCapTest, ListsUpToTheCapReadLongerOnesFail) {
    EXPECT_EQ(wallet_read::list(objects(wallet_read::kMaxListItems)).size(), qsizetype(wallet_read::kMaxListItems));
    // One entry more than the list accepted above is enough to fail, which pins the cap as
    // inclusive.
    EXPECT_EQ(failureOf([] { wallet_read::list(objects(wallet_read::kMaxListItems + 1)); }), "wallet.list");
    // A missing list is reported under the field name passed in, unlike a list that is too long.
    EXPECT_EQ(failureOf([] { wallet_read::array(Json::object(), QStringLiteral("utxos")); }), "wallet.utxos");
}

TEST(WalletListCapTest, EveryReplyListOfTheWalletIsCapped) {
    const Json tooLong = objects(wallet_read::kMaxListItems + 1);
    const Json network = {{"key", "eth"}, {"family", "evm"}, {"native", {{"symbol", "ETH"}, {"decimals", 18}}},
                          {"tokens", tooLong}};
    // The Bitcoin reply holds nothing but its outputs, so its case also relies on the list being
    // read before the fee rates. Reading those first would give another message.
    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"networks", [&] { WalletConfig::fromJson(Json{{"network", "mainnet"}, {"networks", tooLong}}); }},
        {"tokens", [&] { WalletNetwork::fromJson(network); }},
        {"balances", [&] { WalletBalance::listFromJson(tooLong); }},
        {"addresses", [&] { WalletAddressInfo::listFromJson(tooLong); }},
        {"history", [&] { WalletHistoryPage::fromJson(Json{{"items", tooLong}}); }},
        {"library", [&] { WalletLibPage::fromJson(Json{{"items", tooLong}}); }},
        {"utxos", [&] { BitcoinPrepared::fromJson(Json{{"utxos", tooLong}}); }},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.read), "wallet.list") << c.name;
    // The relay requests' reader gives none for what it cannot read.
    EXPECT_FALSE(WalletRelayRequest::listFromJson(Json{{"list", tooLong}}));
}

}  // namespace wallet_list_cap_test
}  // namespace zk
