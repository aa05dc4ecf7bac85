// The "/dev/wallet" page of the peer run by hand: paste the app's pairing URI
// and drive the fake wallet (answers, silence, events, delete).
#pragma once

class QString;

namespace zk::peer {

class TestPeer;
class WcFakeWallet;

void installWcDevPage(TestPeer& peer, WcFakeWallet& wallet, const QString& relayUrl);

}  // namespace zk::peer
