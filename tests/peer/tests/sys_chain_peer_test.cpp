// The chain catalogue peer's node address check: the server refuses exactly the
// hosts the client's form refuses, in every way of writing a private address.
#include "peer/admin_peer.h"
#include "peer/sys_chain_peer.h"

#include "models/staff/chain/sys_chain_rules.h"

#include <gtest/gtest.h>

namespace zk::peer {
namespace sys_chain_peer_test {

TEST(ChainCatalogPeer, ANodeAddressIsRefusedByTheClientsOwnRule) {
    const QString admin = QStringLiteral("10001");
    AdminPeer staff;
    staff.setStaff(admin, {}, {AdminPeer::kStaffRole, AdminPeer::kSysadminRole});
    ChainCatalogPeer chain(&staff, nullptr, [] { return qint64(1767261600000); });
    chain.seed();
    PeerSession session;
    session.sn = admin;
    const struct {
        const char* networkid;  // "1" is on mainnet, "11" on testnet
        const char* url;
        bool refused;
    } cases[] = {
        {"1", "https://eth.example.com/v2", false},
        {"1", "https://[2606:4700::1111]/rpc", false},
        {"1", "http://eth.example.com/", true},
        {"11", "http://eth.example.com/", false},
        {"1", "https://[0:0:0:0:0:ffff:127.0.0.1]/", true},
        {"1", "https://[0::1]/", true},
        {"1", "https://[0:0:0:0:0:0:0:1]:8545/", true},
        {"1", "https://[::ffff:7f00:1]/", true},
        {"1", "https://+127.0.0.1/", true},
        {"1", "https://127.+0.0.+1/", true},
        {"1", "https://+2130706433:8545/", true},
        {"1", "https://0x7f.1/", true},
        {"1", "https://node.local/", true},
    };
    for (const auto& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        // The view compares characters; a plain == on two char pointers would compare addresses.
        const bool mainnet = QByteArrayView(c.networkid) == "1";
        EXPECT_EQ(sysChainUrlError(url, mainnet, false).has_value(), c.refused) << c.url;
        // rev is read from the peer in each turn, so a save that moves it on cannot make the next
        // case stale.
        const Json body{{"nodeid", "0"}, {"networkid", c.networkid}, {"providerid", "3"}, {"url", c.url},
                        {"role", 2},     {"seq", 0},                 {"rev", std::to_string(chain.rev)}};
        const Json reply = chain.answer(QStringLiteral("/admin/walletnode/node/save"), body, session).map;
        // Only the address refusal is looked for; an address that passes may still be answered
        // with some other key.
        EXPECT_EQ(reply.value("key", std::string()) == "walletnode.url_denied", c.refused) << c.url << " " << reply.dump();
    }
}

}  // namespace sys_chain_peer_test
}  // namespace zk::peer
