// The service's list of bound addresses: a list read before a removal landed
// is older than what the removal left, and does not bring the address back.
#include "services/wallet/ext/ext_send_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_wallet_list_test {

class ExtWalletListTest : public test::ExtSendFixture {
protected:
    // The next list is read at once but answered only after a pause, so that
    // whatever the test does meanwhile lands first.
    void slowNextList() {
        peer.setFallback([this](const peer::PeerRequest& request) {
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            peer::PeerReply reply = test::sealedJsonReply(wallet.answer(path, body, kSn).map);
            if (path == QLatin1String("/wallet/ext/list") && !slowed) {
                slowed = true;
                reply.headerDelayMs = 1500;
            }
            return reply;
        });
    }
    bool slowed = false;
};

TEST_F(ExtWalletListTest, AListReadBeforeARemovalDoesNotBringTheAddressBack) {
    ASSERT_TRUE(service->boundOf(kPayer));
    slowNextList();
    auto listing = service->refreshList();
    const Result removed = test::await(service->unbind(kPayer));
    ASSERT_TRUE(removed.isSuccess());
    EXPECT_FALSE(service->boundOf(kPayer));
    test::await(std::move(listing));
    ASSERT_TRUE(slowed);
    EXPECT_FALSE(service->boundOf(kPayer)) << "the older list is dropped";
    EXPECT_EQ(service->listState().get(), ExtListState::ok);

    // A list asked after the removal is applied as usual.
    wallet.bindExternal(kSn, kPayer);
    test::await(service->refreshList());
    EXPECT_TRUE(service->boundOf(kPayer));
}

}  // namespace ext_wallet_list_test
}  // namespace zk
