// The relay part alone: of two send pages opened for one sign request only the
// one that locked it first owns it, the other sees it busy and cannot lock it
// until the owner leaves; a page without a request locks freely and rejects nothing.
#include "features/wallet/send/wallet_send_parts_fixture.h"

namespace zk::test {
namespace wallet_send_relay_part_test {

class WalletSendRelayPartTest : public WalletSendPartsFixture {};

TEST_F(WalletSendRelayPartTest, OnePageAtATimeOwnsAndLocksASignRequest) {
    WalletRelayNav nav(WalletRelayRoutes{});
    WalletSendDeps d = deps();
    d.relayNav = &nav;
    WalletRelayRequest request;
    request.reqid = QStringLiteral("req-1");
    request.net = WalletNet::mainnet;
    WalletSendPreset preset;
    preset.source = QStringLiteral("relay");
    preset.request = request;
    WalletSendParts first(d, preset);
    WalletSendParts second(d, preset);
    first.relay->attach();
    second.relay->attach();
    EXPECT_FALSE(second.relay->busy());
    EXPECT_TRUE(first.relay->lock());
    EXPECT_FALSE(first.relay->busy());
    EXPECT_TRUE(second.relay->busy()) << "the first page owns the request";
    EXPECT_FALSE(second.relay->lock());
    first.relay->detach();
    EXPECT_TRUE(second.relay->lock()) << "the owner left";
    second.relay->detach();

    WalletSendParts plain(d, std::nullopt);
    EXPECT_TRUE(plain.relay->lock());
    EXPECT_FALSE(plain.relay->busy());
    EXPECT_FALSE(plain.relay->canReject());
    EXPECT_TRUE(plain.relay->gate());
}

}  // namespace wallet_send_relay_part_test
}  // namespace zk::test
