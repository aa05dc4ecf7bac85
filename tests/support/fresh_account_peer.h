// What the server answers a fresh account on the pages a signed-in app opens
// by itself: the peer's own modules with nothing seeded (no apps of its own,
// groups, keys, system messages or balance entries), the
// feature snapshot the app ships and no identity providers. Composed tests
// install it before their own modules, which replace it path by path.
#pragma once

#include "peer/app_peer.h"
#include "peer/apps_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/data_peer.h"
#include "peer/flow_peer.h"
#include "peer/home_peer.h"
#include "peer/im_group_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_privacy_peer.h"
#include "peer/kyc_peer.h"
#include "peer/news_peer.h"
#include "peer/notice_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/pay_method_peer.h"
#include "peer/receive_peer.h"
#include "peer/sys_msg_peer.h"
#include "peer/test_peer.h"
#include "peer/wallet_peer.h"

namespace zk::test {

class FreshAccountPeer {
public:
    FreshAccountPeer(peer::ImPeer* sockets, peer::ImHttpPeer* lists) : groups(sockets, lists) {}

    void install(peer::TestPeer& api) {
        app.install(api);
        apps.install(api);
        data.install(api);
        data.installDemo();  // the dictionaries every server has
        home.install(api);
        groups.install(api);
        keys.install(api);
        privacy.install(api);
        sysMsg.install(api);
        balance.install(api);
        payMethods.install(api);
        receive.install(api);
        receive.useMethods(&payMethods);
        payCodes.install(api);
        payCodes.useLedger(&balance);
        flow.install(api);  // no applications yet, and no staff
        kyc.install(api);   // identity not verified, nothing started
        // The news every server has: the demo authors' articles and the sorts.
        news.seedDemo();
        news.installSorts(data);
        news.install(api);
        // System notices, announcements and an inbox for every account.
        notices.seedDemo();
        notices.install(api);
        // The wallet module with nothing filed: chain settings, an empty
        // address book and no external wallets.
        for (const QString& path : peer::WalletPeer::paths()) {
            api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
            });
        }
        api.onSealed(QStringLiteral("/api/v1/auth/oauth/providers"), [](const Json&, const peer::PeerSession&) {
            return Json{{"providers", Json::array()}, {"native", Json::array()}};
        });
    }

    // The dictionaries, places and address books a fresh account finds.
    peer::DataPeer& dataPeer() { return data; }
    peer::NewsPeer& newsPeer() { return news; }
    peer::NoticePeer& noticePeer() { return notices; }
    peer::AppsPeer& appsPeer() { return apps; }

private:
    // A fixed clock: nothing a fresh account sees carries a time.
    static qint64 nowSeconds() { return 1'800'000'000; }

    peer::AppPeer app;
    peer::AppsPeer apps;
    peer::DataPeer data;
    peer::HomePeer home;
    peer::ImGroupPeer groups;
    peer::ImKeysPeer keys;
    peer::ImPrivacyPeer privacy;
    peer::SysMsgPeer sysMsg;
    peer::AuthPeer plans{[] { return nowSeconds() * 1000; }};
    peer::BalancePeer balance{&plans, nowSeconds};
    peer::PayMethodPeer payMethods{&plans, nowSeconds};
    peer::ReceivePeer receive{&plans, nowSeconds};
    peer::PayCodePeer payCodes{nowSeconds};
    peer::WalletPeer wallet;
    peer::FlowPeer flow{nullptr, &plans, [] { return nowSeconds() * 1000; }};
    peer::KycPeer kyc{nullptr, [] { return nowSeconds() * 1000; }};
    peer::NewsPeer news{[] { return nowSeconds() * 1000; }};
    peer::NoticePeer notices{[] { return nowSeconds() * 1000; }};
};

}  // namespace zk::test
