// zemko-peer: a local stand-in for the application server, so the app has
// something to talk to by hand: the key exchange on "/api/v1/KE", the IM
// socket on "/api/v1/im/ws" and sealed replies on the same port, and the file
// area with its object store on a second loopback port.
// Usage: zemko-peer [--port N] [--sn SN] [--kex ID] [--cipher ID] [--account NAME --password TEXT [--staff]]
//                   [--plans FILE] [--auto-approve N] [--friend-every N] [--quiet-friend]
//                   [--conversations N [--conversation-push-every S]] [--products N]
// Every account has a scripted friend (im_friend.h) who greets it when its IM
// socket first opens.
// Verification codes of sign-in, registration and reset are printed as
// "code <channel> <account> <code>". A registration takes any invitation code of
// 3 to 13 digits.
#include "peer/admin_apps_peer.h"
#include "peer/admin_news_peer.h"
#include "peer/admin_dict_peer.h"
#include "peer/admin_notice_peer.h"
#include "peer/wc_dev_page.h"
#include "core/crypto_runtime.h"
#include "crypto/crypto_util.h"
#include "peer/wc_fake_wallet.h"
#include "peer/tls_media_proxy.h"
#include "peer/wc_relay_peer.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/admin_peer.h"
#include "peer/admin_reports_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/balance_admin_peer.h"
#include "peer/oauth_peer.h"
#include "peer/app_peer.h"
#include "peer/apps_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/data_peer.h"
#include "peer/doc_review_peer.h"
#include "peer/entity_peer.h"
#include "peer/kyc_peer.h"
#include "peer/file_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/home_peer.h"
#include "peer/im_directory_peer.h"
#include "peer/im_friend.h"
#include "peer/im_group_key_peer.h"
#include "peer/im_group_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_privacy_peer.h"
#include "peer/im_seed_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "peer/sys_msg_peer.h"
#include "peer/system_peer.h"
#include "peer/kex_peer.h"
#include "peer/news_peer.h"
#include "peer/notice_peer.h"
#include "peer/shop_bcast_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_product_mod_peer.h"
#include "peer/test_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/pay_method_peer.h"
#include "peer/receive_peer.h"
#include "peer/scan_pay_peer.h"
#include "peer/shop_dev_page.h"
#include "peer/sys_config_peer.h"
#include "peer/sys_roles_peer.h"
#include "peer/sys_chain_peer.h"
#include "peer/sysadmin_peer.h"
#include "peer/shop_license_peer.h"
#include "peer/shop_vis_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_staff_peer.h"
#include "peer/staff_key_peer.h"
#include "peer/kyc_review_peer.h"
#include "peer/sys_devices_peer.h"
#include "peer/sys_feature_peer.h"
#include "peer/sys_ops_peer.h"
#include "peer/ugc_peer.h"
#include "peer/web_peer.h"
#include "support/await.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <qrencode.h>

#include <algorithm>

namespace zemko_peer_main {

// A whole number from an option, or none when it is not one within [low, high].
std::optional<int> intOption(const QCommandLineParser& parser, const QCommandLineOption& option, int low, int high) {
    bool ok = false;
    const int v = parser.value(option).toInt(&ok);
    if (!ok || v < low || v > high) {
        QTextStream(stderr) << "invalid --" << option.names().first() << ": " << parser.value(option) << '\n';
        return std::nullopt;
    }
    return v;
}

}  // namespace zemko_peer_main

namespace {

// A receive code as a picture a payer can pick in the scanner.
bool writeCodePng(const QString& text, const QString& path) {
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return false;
    const int scale = 8, margin = 4 * scale, side = code->width * scale + 2 * margin;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) p.fillRect(margin + x * scale, margin + y * scale, scale, scale, Qt::black);
    p.end();
    QRcode_free(code);
    return image.save(path, "PNG");
}

// A specimen document picture to pick in the identity and entity forms.
bool writeSpecimenPng(const QString& title, const QString& path) {
    QImage image(1200, 760, QImage::Format_RGB32);
    image.fill(QColor(236, 242, 248));
    QPainter p(&image);
    p.setPen(QPen(QColor(40, 70, 110), 6));
    p.drawRect(20, 20, 1160, 720);
    QFont font = p.font();
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 120, 1200, 120), Qt::AlignCenter, title);
    font.setPixelSize(140);
    p.setFont(font);
    p.setPen(QColor(200, 40, 40));
    p.drawText(QRect(0, 300, 1200, 260), Qt::AlignCenter, QStringLiteral("SPECIMEN"));
    p.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before any handler starts a worker (core/crypto_runtime.h)
    using namespace zemko_peer_main;
    // The apps endpoints draw their icons with text, which needs a font
    // database and so a GUI application; the peer never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zemko-peer"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 18080)."),
                                  QStringLiteral("N"), QStringLiteral("18080"));
    QCommandLineOption snOption(QStringLiteral("sn"),
                                QStringLiteral("Account every new session belongs to (default: guest sessions)."),
                                QStringLiteral("SN"));
    QCommandLineOption kexOption(QStringLiteral("kex"), QStringLiteral("Key-agreement id (default 1, X25519)."),
                                 QStringLiteral("ID"), QStringLiteral("1"));
    QCommandLineOption cipherOption(QStringLiteral("cipher"),
                                    QStringLiteral("Cipher id of sealed bodies: 1 AES-GCM, 2 XChaCha20 (default 1)."),
                                    QStringLiteral("ID"), QStringLiteral("1"));
    parser.addOption(portOption);
    parser.addOption(snOption);
    parser.addOption(kexOption);
    QCommandLineOption accountOption(QStringLiteral("account"),
                                     QStringLiteral("An account to sign in with (needs --password)."),
                                     QStringLiteral("NAME"));
    QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("The password of --account."),
                                      QStringLiteral("TEXT"));
    parser.addOption(cipherOption);
    parser.addOption(accountOption);
    parser.addOption(passwordOption);
    QCommandLineOption plansOption(QStringLiteral("plans"),
                                   QStringLiteral("JSON list of step-up plans to answer on their paths."),
                                   QStringLiteral("FILE"));
    QCommandLineOption approveOption(QStringLiteral("auto-approve"),
                                     QStringLiteral("Device approvals are approved after N watch requests."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(plansOption);
    parser.addOption(approveOption);
    QCommandLineOption staffOption(QStringLiteral("staff"),
                                   QStringLiteral("--account is the staff account the consoles' items belong to, "
                                                  "in place of the seeded \"staff\"."));
    parser.addOption(staffOption);
    QCommandLineOption friendEveryOption(QStringLiteral("friend-every"),
                                         QStringLiteral("The scripted friend writes again every N seconds while the "
                                                        "account is connected (default 0: only its greeting)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(friendEveryOption);
    QCommandLineOption quietFriendOption(QStringLiteral("quiet-friend"),
                                         QStringLiteral("The scripted friend does not greet (it writes when "
                                                        "\"/dev/im/friend-write\" or --friend-every ask)."));
    parser.addOption(quietFriendOption);
    QCommandLineOption dropTransferOption(QStringLiteral("drop-transfer-reply"),
                                          QStringLiteral("The first balance transfer is paid, then its answer is "
                                                         "dropped (the app cannot know whether it went through)."));
    parser.addOption(dropTransferOption);
    QCommandLineOption conversationsOption(QStringLiteral("conversations"),
                                           QStringLiteral("Every new account (and --account's) has N more conversations, "
                                                          "one with each of N scripted contacts (0 to 100000, default 0)."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption conversationPushOption(QStringLiteral("conversation-push-every"),
                                              QStringLiteral("With --conversations, a random one of those contacts writes "
                                                             "every S seconds while the account is connected (default 3, "
                                                             "0: never)."),
                                              QStringLiteral("S"), QStringLiteral("3"));
    parser.addOption(conversationsOption);
    parser.addOption(conversationPushOption);
    QCommandLineOption claimConfirmOption(QStringLiteral("claims-confirmed-after"),
                                          QStringLiteral("The demo stores confirm a buyer's QR or offline payment "
                                                         "claim S seconds after it is made (default 8, -1: never; "
                                                         "their staff confirm it from the order page then)."),
                                          QStringLiteral("S"), QStringLiteral("8"));
    parser.addOption(claimConfirmOption);
    QCommandLineOption productsOption(QStringLiteral("products"),
                                      QStringLiteral("The shop owner's store 1001 lists N more published products "
                                                     "(0 to 100000, default 0), to try its product list at scale."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(productsOption);
    parser.process(app);
    if (parser.isSet(accountOption) != parser.isSet(passwordOption)) {
        QTextStream(stderr) << "--account and --password go together\n";
        return 2;
    }

    // The port plus 10 and plus 20 are taken too.
    const auto port = intOption(parser, portOption, 0, 65515);
    const auto kex = intOption(parser, kexOption, 1, 255);
    const auto cipher = intOption(parser, cipherOption, 1, 2);
    const auto friendEvery = intOption(parser, friendEveryOption, 0, 86400);
    const auto conversations = intOption(parser, conversationsOption, 0, zk::peer::ImSeedPeer::kMaxCount);
    const auto conversationPush = intOption(parser, conversationPushOption, 0, 86400);
    const auto claimsConfirmedAfter = intOption(parser, claimConfirmOption, -1, 86400);
    const auto seededProducts = intOption(parser, productsOption, 0, 100000);
    if (!port || !kex || !cipher || !friendEvery || !conversations || !conversationPush || !claimsConfirmedAfter ||
        !seededProducts)
        return 2;

    // The app's WalletConnect relay is compiled in on the port plus 10: a peer without it there would
    // leave the app's relay failing without a word, so a taken port stops it here.
    zk::peer::WcRelayPeer wcRelay;
    const quint16 relayPort = *port == 0 ? 0 : static_cast<quint16>(*port + 10);
    if (!wcRelay.listen(relayPort)) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << relayPort
                            << " for the WalletConnect relay (the port plus 10): is another program using it?\n";
        return 1;
    }

    zk::peer::KexPeer kexPeer;
    kexPeer.setKexAlgoId(*kex);
    kexPeer.setCipherId(*cipher);
    kexPeer.setFreshTokens(true);
    kexPeer.setSessionSn(parser.value(snOption));

    zk::peer::TestPeer peer;
    peer.attachKexPeer(&kexPeer);
    // The IM socket on "/api/v1/im/ws", for the signed-in sessions of the exchange.
    zk::peer::ImPeer imPeer;
    imPeer.install(peer);
    // The sealed "/im/" endpoints: lists by cursor, conversation and contact calls.
    zk::peer::ImHttpPeer imHttp;
    imHttp.install(peer);
    QObject::connect(&imPeer, &zk::peer::ImPeer::connected, [](const QString& sn) {
        QTextStream(stdout) << "im socket of " << sn << " open\n" << Qt::flush;
    });
    // Every account's scripted friend, who writes, receipts and types.
    zk::peer::ImFriend imFriend(imPeer);
    imFriend.setRepeat(*friendEvery * 1000);
    imFriend.setGreets(!parser.isSet(quietFriendOption));
    QObject::connect(&imFriend, &zk::peer::ImFriend::wrote, [&imFriend](const QString& sn, const QString& id) {
        QTextStream(stdout) << "im friend " << imFriend.friendOf(sn) << " wrote " << id << " to " << sn << '\n' << Qt::flush;
    });
    if (parser.isSet(snOption)) imFriend.befriend(parser.value(snOption));
    // The lists carry the friend's contact row, conversation and messages.
    imHttp.listFriendOf(&imFriend);
    imHttp.groupsOf(&imPeer);
    // The contact directory: requests, remarks, flags, blacklist, tags and
    // privacy; the account of --sn starts with Latin and Chinese friends.
    zk::peer::ImDirectoryPeer imDirectory(imHttp);
    imDirectory.install(peer);
    if (parser.isSet(snOption)) imDirectory.seedDemo(parser.value(snOption));
    // The group directory: the account of --sn owns a large group.
    zk::peer::ImGroupPeer imGroups(&imPeer, &imHttp);
    imGroups.install(peer);
    if (parser.isSet(snOption)) {
        QStringList members;
        // The scripted friend is a member too and answers the account's texts there.
        members << imFriend.friendOf(parser.value(snOption));
        for (int i = 0; i < 240; ++i) members << QString::number(880000 + i);
        const QString big = imGroups.addGroup(QStringLiteral("Weekend hikers"), parser.value(snOption), members);
        imGroups.group(big)->notice = QStringLiteral("Meet at the trailhead at eight.");
        // Its group chats reach every member's sockets.
        QStringList sockets;
        for (const auto& m : imGroups.group(big)->members) sockets << m.sn;
        imPeer.setGroup(big, sockets);
        imGroups.addRequest(big, zk::Json{{"kind", 1}, {"sn", "880900"}, {"name", "Nia"}, {"greeting", "Can I join?"},
                                          {"createtime", "2026-12-18 09:30:00"}});
    }
    // Device keys per account; the friend's device seals and opens direct texts.
    zk::peer::ImKeysPeer imKeys;
    imKeys.install(peer);
    imKeys.serveFriend(imFriend);
    // "/dev/im/friend-key?sn=ACCOUNT": the friend's device key changes, as after a reinstall.
    imKeys.installFriendKeyControl(peer, imPeer);
    // "/dev/im/friend-write?sn=ACCOUNT&text=TEXT": the friend writes to that account at once.
    peer.on(QStringLiteral("/dev/im/friend-write"), [&imFriend](const zk::peer::PeerRequest& r) {
        const QUrlQuery query(r.query);
        const QString sn = query.queryItemValue(QStringLiteral("sn"));
        QString text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        if (text.isEmpty()) text = QStringLiteral("Are you there?");
        const QString id = imFriend.write(sn, text);
        zk::peer::PeerReply reply = zk::peer::PeerReply::bytes(
            (id.isEmpty() ? QStringLiteral("no friend of that account") : QStringLiteral("wrote ") + id).toUtf8() + '\n',
            "text/plain; charset=utf-8");
        if (id.isEmpty()) reply.status = 404;
        return reply;
    });
    // --conversations: a crowd of scripted contacts in every new account's chat list.
    zk::peer::ImSeedPeer imSeed(imPeer, imHttp, imKeys);
    imSeed.setCount(*conversations);
    imSeed.setPushEvery(*conversationPush * 1000);
    imHttp.playedMessages = [&imSeed](const QString& sn, const QString& peerId) { return imSeed.messages(sn, peerId); };
    if (*conversations > 0) {
        // The client reads at most 50 pages per sync: pages grow with the crowd.
        imHttp.pageSize = std::max(imHttp.pageSize, *conversations / 40 + 20);
        if (parser.isSet(snOption)) imSeed.seed(parser.value(snOption));
        QTextStream(stdout) << "im: every new account has " << *conversations << " conversations with scripted contacts "
                            << zk::peer::ImSeedPeer::contactSn(0) << " to "
                            << zk::peer::ImSeedPeer::contactSn(*conversations - 1) << " (one message each); "
                            << (*conversationPush > 0 ? QStringLiteral("a random one writes every %1 s while it is connected")
                                                            .arg(*conversationPush)
                                                      : QStringLiteral("none writes again"))
                            << '\n' << Qt::flush;
    }
    // Group content keys: each member device's copy, member epochs, rotation.
    zk::peer::ImGroupKeyPeer imGroupKeys(imKeys, [&imGroups](const QString& id) {
        QStringList sns;
        if (const zk::peer::ImGroupPeer::Group* g = imGroups.group(id))
            for (const auto& m : g->members) sns << m.sn;
        return sns;
    });
    imGroupKeys.install(peer);
    imGroupKeys.answerGroupTexts(imPeer, imFriend);
    // The IM privacy switches of the settings page.
    zk::peer::ImPrivacyPeer imPrivacy;
    imPrivacy.install(peer);
    zk::peer::DefaultEndpoints::install(peer);
    // System messages: a login waiting for this account's approval and a
    // protected code, revealed with the demo authenticator code. Signatures
    // are checked against the device key the app files when it signs in.
    zk::peer::SysMsgPeer sysMsg;
    sysMsg.totpCode = QString::fromLatin1(zk::peer::AuthPeer::kDemoCode);
    sysMsg.seedDemo(QDateTime::currentSecsSinceEpoch());
    sysMsg.install(peer);  // after the defaults: it answers the approval history
    // The update check finds a verified package on this peer.
    zk::peer::AppPeer appPeer;
    // It serves the entity pages, which the bundled defaults leave off.
    appPeer.featureOverrides.insert(QStringLiteral("entity"), true);
    // Products and stores go into chats as cards.
    appPeer.featureOverrides.insert(QStringLiteral("shop_card"), true);
    appPeer.install(peer);
    const QByteArray package = zk::peer::AppPeer::sampleBytes(256 * 1024);
    zk::peer::AppPeer::addPackage(peer, QStringLiteral("zemko-9.9.9.AppImage"), package);
    zk::peer::ObjectStore store;
    if (!store.listen(0)) {
        QTextStream(stderr) << "cannot open the object store port\n";
        return 1;
    }
    zk::peer::FilePeer files(peer, store);
    zk::peer::DataPeer data;
    data.install(peer);
    // Wallet login: a wallet without an account opens one on its first sign-in.
    zk::peer::WalletLoginPeer walletLogin(peer);
    walletLogin.attach();
    // The wallet: configurations, addresses, balances, prices, prepare and broadcast;
    // the account of --sn starts with the demo addresses registered, with history.
    zk::peer::WalletPeer wallet;
    wallet.install(peer);
    wallet.demoOnRegister = true;  // a wallet made in the app shows coins and history
    wallet.settleOnBroadcast = true;  // and a transfer sent from it leaves the balance and shows in the history
    wallet.settleExtOnReceipt = true;  // a payment from a bound external wallet confirms
    wallet.confirmAfterMs = 4000;  // the chain knows a transfer a few seconds after it took it
    if (parser.isSet(snOption)) {
        const QString sn = parser.value(snOption);
        wallet.registerDemoAddresses(sn);
        for (const char* chain : {"evm", "tron", "btc", "sol"}) wallet.seedDemo(sn, QString::fromLatin1(chain), QStringLiteral("mainnet"));
    }
    // Every account's friend (made at its first connection, whichever way the account came) has
    // addresses, so a transfer from the friend's chat has somewhere to go.
    QObject::connect(&imPeer, &zk::peer::ImPeer::connected, [&imFriend, &wallet](const QString& sn) {
        if (sn.isEmpty() || imFriend.isFriend(sn)) return;
        imFriend.befriend(sn);
        wallet.registerDemoFriend(imFriend.friendOf(sn));
    });
    data.installDemo();
    zk::peer::HomePeer home;
    home.install(peer);
    // The apps catalogue, mini-apps with their pages and icons.
    zk::peer::AppsPeer apps;
    apps.install(peer);
    // Feedback and downloadable language packs.
    zk::peer::SystemPeer system;
    system.install(peer);
    system.installDemo(peer);
    system.onFeedback = [](const zk::Json& body) { QTextStream(stdout) << "feedback " << zk::toQString(body.dump()) << '\n' << Qt::flush; };
    // Sign-in, registration and reset behind verification plans; approvals; plans on
    // the lock screen's re-check and on signing out a device.
    zk::peer::AuthPeer plans([] { return QDateTime::currentMSecsSinceEpoch(); });
    plans.scriptDemoPlans();
    // Taking over an address another account holds (the --sn account's demo addresses) goes through a plan.
    wallet.auth = &plans;
    if (parser.isSet(plansOption)) {
        QFile file(parser.value(plansOption));
        try {
            if (!file.open(QIODevice::ReadOnly)) throw std::invalid_argument("cannot read the file");
            plans.scriptFromJson(zk::Json::parse(file.readAll().toStdString()));
        } catch (const std::exception& e) {
            QTextStream(stderr) << "--plans: " << e.what() << '\n';
            return 2;
        }
    }
    if (const auto approveAfter = intOption(parser, approveOption, 0, 1000); !approveAfter) {
        return 2;
    } else {
        plans.setAutoApprove(*approveAfter, QStringLiteral("approved-elsewhere"));
    }
    plans.attachSealed(peer);
    zk::peer::AccountPeer accounts(plans);
    // The balance ledger: a demo ledger with a trading password for each
    // account, and its IM friend's without one (a payee to send to).
    zk::peer::BalancePeer ledger(&plans, [] { return QDateTime::currentSecsSinceEpoch(); });
    ledger.install(peer);
    ledger.dropNextTransferReply = parser.isSet(dropTransferOption);
    // Off-platform pay methods: a few seeded per account, banks and QR kinds.
    zk::peer::PayMethodPeer payMethods(&plans, [] { return QDateTime::currentSecsSinceEpoch(); });
    payMethods.tradingPasswordOf = [&ledger](const QString& sn) { return ledger.tradingPasswordOf(sn); };
    payMethods.install(peer);
    const QString tradingPassword = QString::fromLatin1(zk::peer::AuthPeer::kDemoTradingPassword);
    // A new account starts without a trading password: it sets one under Security,
    // and the ledger's trading step checks the verifier the settings keep.
    auto openLedger = [&ledger, &imFriend, &payMethods](const QString& sn) {
        ledger.openDemoAccount(sn, sn, QString());
        payMethods.seedDemo(sn, sn);
        const QString friendSn = imFriend.befriend(sn);
        if (!friendSn.isEmpty()) ledger.openAccount(friendSn, QString::fromLatin1(zk::peer::ImFriend::kName), {}, {});
        QTextStream(stdout) << "balance of " << sn << ": set a trading password under Security first" << '\n' << Qt::flush;
    };
    // Receiving: static and amount codes, the demo bank card and QR method;
    // the IM friend is a demo payee whose receive codes are written as pictures.
    zk::peer::ReceivePeer receive(&plans, [] { return QDateTime::currentSecsSinceEpoch(); }, &store);
    receive.install(peer);
    receive.useMethods(&payMethods);
    // Pay codes; a withdrawal goes to whichever module issued the code.
    zk::peer::PayCodePeer payCodes([] { return QDateTime::currentSecsSinceEpoch(); });
    payCodes.install(peer);
    payCodes.useLedger(&ledger);
    // Scanned codes: resolving either kind, and paying a receive code.
    zk::peer::ScanPayPeer scanPay(&ledger, &receive, &payCodes);
    scanPay.install(peer);
    // A demo merchant collects RM 12.50 (or the code's own amount) against the
    // first code of each pay code page, a few seconds after it is shown.
    const QString merchantSn = QStringLiteral("88880001");
    ledger.openAccount(merchantSn, QStringLiteral("Kopi Demo"), {}, {});
    payCodes.name(merchantSn, QStringLiteral("Kopi Demo"));
    peer.onSealedCall(QStringLiteral("/api/v1/balance/paycode/new"), [&payCodes, merchantSn](const zk::peer::SealedCall& call) {
        const zk::Json body = call.body.is_object() ? call.body : zk::Json::object();
        zk::peer::SealedReply r = payCodes.answer(QStringLiteral("/balance/paycode/new"), body, call.session.sn);
        if (r.map.value("state", -1) == 1 && !body.contains("prev")) {
            const QString content = zk::toQString(r.map["value"]["content"].get<std::string>());
            QTimer::singleShot(4000, [&payCodes, merchantSn, content] {
                const auto pendid = payCodes.collect(merchantSn, content, QStringLiteral("1250"), QStringLiteral("Kopi O"));
                QTextStream(stdout) << "demo merchant " << merchantSn << " collects against " << content.left(16)
                                    << "...: " << (pendid ? *pendid : QStringLiteral("refused")) << '\n' << Qt::flush;
            });
        }
        return r;
    });
    peer.onSealedCall(QStringLiteral("/api/v1/balance/code/cancel"), [&receive, &payCodes](const zk::peer::SealedCall& call) {
        const zk::Json body = call.body.is_object() ? call.body : zk::Json::object();
        const QString path = QStringLiteral("/balance/code/cancel");
        const zk::peer::SealedReply mine = receive.answer(path, body, call.session.sn);
        return mine.map.value("state", -1) == 1 ? mine : payCodes.answer(path, body, call.session.sn);
    });
    const QString codesDir = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("zemko-peer-receive-codes"));
    auto openReceive = [&receive, &imFriend, tradingPassword, codesDir](const QString& sn) {
        receive.openDemo(sn);
        receive.setResetPassword(sn, tradingPassword);
        const QString payee = imFriend.befriend(sn);
        if (payee.isEmpty()) return;
        receive.openDemo(payee);
        QDir().mkpath(codesDir);
        const QString staticPath = QDir(codesDir).filePath(QStringLiteral("receive-%1-static.png").arg(payee));
        const zk::peer::SealedReply issued =
            receive.answer(QStringLiteral("/balance/code/receive"), zk::Json{{"asset", "MYR"}, {"amount", "1250"}}, payee);
        const QString amountPath = QDir(codesDir).filePath(QStringLiteral("receive-%1-MYR-12.50.png").arg(payee));
        bool ok = writeCodePng(receive.staticCode(payee), staticPath);
        if (issued.map.value("state", -1) == 1)
            ok = writeCodePng(zk::toQString(issued.map["value"]["content"].get<std::string>()), amountPath) && ok;
        QTextStream(stdout) << "receive codes of demo payee " << payee << (ok ? " written to " : " NOT written to ")
                            << codesDir << '\n' << Qt::flush;
    };
    if (parser.isSet(snOption)) {
        openLedger(parser.value(snOption));
        openReceive(parser.value(snOption));
    }
    // "/dev/qrlogin" plays a browser that signs in by QR code: a fresh code, written as a picture
    // beside the receive codes; "/dev/qrlogin?id=ID" its state, up to "allowed for <sn>".
    peer.on(QStringLiteral("/dev/qrlogin"), [&sysMsg, codesDir](const zk::peer::PeerRequest& r) {
        QString id = QUrlQuery(r.query).queryItemValue(QStringLiteral("id"));
        QString picture;
        if (id.isEmpty()) {
            id = sysMsg.newQrLogin();
            QDir().mkpath(codesDir);
            picture = QDir(codesDir).filePath(QStringLiteral("qrlogin-%1.png").arg(id));
            if (!writeCodePng(QStringLiteral("zemko:qrlogin:") + id, picture)) picture = QStringLiteral("(not written)");
            QTextStream(stdout) << "qr login " << id << " written to " << picture << '\n' << Qt::flush;
        }
        QString text = QStringLiteral("qr login %1: %2\n").arg(id, sysMsg.qrLoginState(id));
        if (!picture.isEmpty()) text += QStringLiteral("code zemko:qrlogin:%1, picture %2\n").arg(id, picture);
        text += QStringLiteral("state: /dev/qrlogin?id=%1\n").arg(id);
        zk::peer::PeerReply reply = zk::peer::PeerReply::bytes(text.toUtf8(), "text/plain; charset=utf-8");
        return reply;
    });
    accounts.onAccountAdded = [&imFriend, &imDirectory, &ledger, openLedger, openReceive](const QString& sn) {
        imFriend.befriend(sn);
        imDirectory.seedDemo(sn);
        openLedger(sn);
        // The demo friends can be paid too: the transfer page lists them.
        for (const auto& [who, name] : zk::peer::ImDirectoryPeer::demoPeople())
            if (!ledger.hasAccount(who)) ledger.openAccount(who, name, {}, {});
        openReceive(sn);
    };
    accounts.install(peer);
    // The account's settings (profile, user name, phrase, bindings, passwords);
    // "/user/my" is read from them.
    zk::peer::AccountSettingsPeer accountSettings(accounts, plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    accountSettings.install(peer);
    ledger.storedPin = [&accountSettings](const QString& sn) { return accountSettings.tradeVerifierOf(sn); };
    accountSettings.hasWalletLogin = [&walletLogin](const QString& sn) { return !walletLogin.loginsOf(sn).isEmpty(); };
    // Wallet logins keep the account's rules: a plan to link or unlink, and one way in left.
    accountSettings.walletChallenge = [&walletLogin](const QString& sn) { return walletLogin.signPlanFor(sn); };
    accountSettings.walletSigned = [&walletLogin](const QString& sn, const zk::Json& step) {
        return walletLogin.signedBy(sn, step);
    };
    walletLogin.stepUp = [&accountSettings](const QString& path, const QString& sn, const zk::Json& body, bool* done) {
        return accountSettings.stepUp(path, sn, body, done);
    };
    walletLogin.mayUnlink = [&accountSettings](const QString& sn, int others) {
        return accountSettings.keepsAWayIn(sn, QStringLiteral("wallet"), others);
    };
    // Identity verification: new accounts start unverified; the face step is
    // the phone's (done 5 s after a save) and reviews pass after 20 s. A pass
    // opens receiving and pay methods and sets "haskyc".
    zk::peer::KycPeer kyc(&files, [] { return QDateTime::currentMSecsSinceEpoch(); });
    kyc.install(peer);
    accountSettings.hasKyc = [&kyc](const QString& sn) { return kyc.passed(sn); };
    ledger.kycOf = [&kyc](const QString& sn) { return kyc.passed(sn); };  // the home's notice, the gated asset
    kyc.onPassed = [&receive, &payMethods](const QString& sn) {
        receive.setKyc(sn, true);
        payMethods.account(sn).kyc = true;
        QTextStream(stdout) << "identity of " << sn << " verified" << '\n' << Qt::flush;
    };
    // Entity verification: four seeded lines per account, reviews on the same clock.
    zk::peer::EntityPeer entity(&plans, &files, [] { return QDateTime::currentMSecsSinceEpoch(); });
    entity.kycOk = [&kyc](const QString& sn) { return kyc.passed(sn); };
    entity.install(peer);
    const QString specimenDir = QDir(QDir::tempPath()).filePath(QStringLiteral("zemko-peer-specimens"));
    QDir().mkpath(specimenDir);
    writeSpecimenPng(QStringLiteral("IDENTITY CARD - FRONT"), QDir(specimenDir).filePath(QStringLiteral("id-front.png")));
    writeSpecimenPng(QStringLiteral("IDENTITY CARD - BACK"), QDir(specimenDir).filePath(QStringLiteral("id-back.png")));
    writeSpecimenPng(QStringLiteral("CERTIFICATE OF INCORPORATION"),
                     QDir(specimenDir).filePath(QStringLiteral("certificate.png")));
    QTextStream(stdout) << "specimen documents in " << specimenDir << '\n' << Qt::flush;
    accounts.onAccountAdded = [added = accounts.onAccountAdded, &entity, &receive, &payMethods](const QString& sn) {
        if (added) added(sn);
        entity.seedDemo(sn);
        receive.setKyc(sn, false);
        payMethods.account(sn).kyc = false;
    };
    // Staff pending counts; --staff makes the seeded account staff.
    zk::peer::AdminPeer admin;
    admin.install(peer, &accounts);
    apps.isStaff = [&admin](const QString& sn) { return admin.isStaff(sn); };
    apps.rolesOf = [&admin](const QString& sn) { return admin.rolesOf(sn); };
    // The staff accounts' administration, after the staff roles (it adds the set-up window to the sign-in reply).
    zk::peer::SysadminPeer sysadmin(accounts, admin, plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    sysadmin.install(peer);
    // The staff balance console: reconciliation runs over the ledger and the account query.
    zk::peer::BalanceAdminPeer balanceAdmin(&plans, &admin, &ledger, [] { return QDateTime::currentSecsSinceEpoch(); });
    balanceAdmin.install(peer);
    // The flow engine: work lists, instances, definitions and the user's applications.
    zk::peer::FlowPeer flow(&admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    flow.seedCatalogue();
    flow.install(peer);
    // The other staff request families and the reads their forms make.
    // The server configuration, its writes behind the authenticator code; "/dev/sysconfig" saves as a colleague.
    zk::peer::SysConfigPeer sysConfig(&admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    sysConfig.seed();
    sysConfig.install(peer);
    zk::peer::installSysConfigDevPage(peer, sysConfig);
    // The wallet back end's chain catalogue, its writes behind the authenticator
    // code; "/dev/syschain" renames a network or a provider as a second administrator.
    zk::peer::ChainCatalogPeer chainCatalog(&admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    chainCatalog.install(peer);
    zk::peer::installSysChainDevPage(peer, chainCatalog);
    // The balance circuit breaker over the ledger's transfers; "/dev/breaker" is the second operator.
    zk::peer::BreakerPeer breaker(&admin, &plans, [] { return QDateTime::currentSecsSinceEpoch(); });
    breaker.install(peer, &ledger);
    zk::peer::installBreakerDevPage(peer, breaker);
    // The client error reports: the app's own reports grouped into issues beside seeded ones.
    zk::peer::ErrorsPeer errorReports(&admin, &plans, [] { return QDateTime::currentSecsSinceEpoch(); });
    errorReports.install(peer, &appPeer);
    // The feature switches; their rules drive the app's feature answer; "/dev/features"
    // sets a rule as a second administrator.
    zk::peer::FeaturesPeer featureSwitches(&admin, &plans);
    featureSwitches.install(peer, &appPeer);
    zk::peer::installFeatureDevPage(peer, featureSwitches);
    wallet.followCatalogue = [&chainCatalog](const QString& net, zk::Json& networks) {
        chainCatalog.applyToWallet(net, networks);
    };
    zk::peer::FlowFormsPeer flowForms(&admin);
    zk::peer::FlowFormsPeer::seedCatalogue(flow);
    flowForms.install(peer);
    // The identity reviews: commits file them on the desk.
    zk::peer::KycReviewPeer kycReview(&admin, &kyc, &flow);
    kycReview.install(peer);
    // Approved unlock and restore requests act on the accounts; the role list names the staff roles.
    sysadmin.attach(flow);
    // The roles with their IP allow-lists, over the flow engine's role list; enforced on every staff call.
    zk::peer::SysRolesPeer sysRoles(admin, plans);
    sysRoles.install(peer);
    // The staff devices and their registration requests on the flow desk.
    zk::peer::SysDevicesPeer sysDevices(admin, plans, &flow, [] { return QDateTime::currentMSecsSinceEpoch(); });
    sysDevices.install(peer);
    sysadmin.attach(sysDevices);  // an account's record counts the devices this page lists
    // The staff signing key per account: applied for, approved on the flow desk, then checked on staff calls.
    zk::peer::StaffKeyPeer staffKeys(admin, &flow, sysDevices, [] { return QDateTime::currentMSecsSinceEpoch(); });
    staffKeys.install(peer);
    {
        const QString seededPassword = QStringLiteral("Staff#2026"), operatorName = QStringLiteral("operator"),
                      operatorPassword = QStringLiteral("Operator#1");
        for (const QString& line : sysadmin.seedDemo(zk::test::await(zk::peer::AccountPeer::verifierOf(seededPassword))))
            QTextStream(stdout) << line << ", password " << seededPassword << '\n';
        // A staff member without the system administration, to see its refusal.
        const QString operatorVerifier = zk::test::await(zk::peer::AccountPeer::verifierOf(operatorPassword));
        const QString operatorSn =
            accounts.addAccount(operatorName, operatorVerifier, true, QString::number(zk::peer::SysadminPeer::kSeedSn + 100));
        sysadmin.addStaff(operatorName, QStringLiteral("Demo Operator"), operatorVerifier, {zk::peer::AdminPeer::kStaffRole});
        QTextStream(stdout) << "staff operator: account " << operatorName << " password " << operatorPassword << " sn "
                            << operatorSn << " holds role " << zk::peer::AdminPeer::kStaffRole
                            << " only (the system pages refuse it)" << '\n' << Qt::flush;
        // A breaker requester: files resume requests that a system administrator confirms.
        const QString requesterName = QStringLiteral("requester"), requesterPassword = QStringLiteral("Requester#1");
        const QString requesterVerifier = zk::test::await(zk::peer::AccountPeer::verifierOf(requesterPassword));
        const QString requesterSn = accounts.addAccount(requesterName, requesterVerifier, true,
                                                        QString::number(zk::peer::SysadminPeer::kSeedSn + 102));
        sysadmin.addStaff(requesterName, QStringLiteral("Demo Requester"), requesterVerifier,
                          {zk::peer::AdminPeer::kStaffRole, zk::peer::BreakerPeer::kRequestRole});
        QTextStream(stdout) << "staff requester: account " << requesterName << " password " << requesterPassword << " sn "
                            << requesterSn << " may request a breaker resume, not set the breaker" << '\n' << Qt::flush;
        // A new staff member: the one-time password signs in to the first-login set-up only.
        const QString newName = QStringLiteral("newstaff"), newPassword = QStringLiteral("Onetime#2026");
        zk::peer::SysadminPeer::User& fresh = sysadmin.addStaff(
            newName, QStringLiteral("New Staff"), zk::test::await(zk::peer::AccountPeer::verifierOf(newPassword)),
            {zk::peer::AdminPeer::kStaffRole}, zk::peer::SysadminPeer::Kind::staff,
            QString::number(zk::peer::SysadminPeer::kSeedSn + 101));
        fresh.deadlineMs = QDateTime::currentMSecsSinceEpoch() + zk::peer::SysadminPeer::kSetupWindowMs;
        QTextStream(stdout) << "new staff: account " << newName << " one-time password " << newPassword << " sn " << fresh.sn
                            << " (signs in to the first-login set-up; the code is an authenticator's for the key "
                            << "the page shows, which lives 10 minutes)" << '\n' << Qt::flush;
    }
    // The shop: a demo marketplace from a fixed seed.
    zk::peer::ShopPeer shop;
    // The shop operations console over the shop's orders: claims, risk cases and reveals, its guarded writes behind
    // the authenticator code.
    zk::peer::ShopOpsPeer shopOps(&admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders);
    shopOps.seed();
    shopOps.install(peer);
    // The broadcasts to buyers (after the flow forms' reads, which it takes over): approved on the flow desk,
    // sent on the clock into the buyers' shop notices; its guarded writes behind the authenticator code.
    zk::peer::ShopBcastPeer bcasts(&admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); }, &flow, &shop.notices);
    bcasts.servesStores = false;  // the store moderation below answers the store list, the picker's too
    bcasts.install(peer);
    // The store moderation over the demo stores: bans, official stores and the search index; writes behind the
    // authenticator code.
    zk::peer::ShopModerationPeer moderation(&shop, &admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    moderation.install(peer);
    // The product moderation over the demo products: a ban leaves the storefront at once; a published product
    // its owner saves is filed for review on the flow desk, and approving it there makes it live.
    zk::peer::ShopProductModPeer productMod(&shop, &admin, &plans, [] { return QDateTime::currentMSecsSinceEpoch(); });
    productMod.attachFlows(&flow);
    productMod.install(peer);
    // A server sends on its own clock, not only when staff happen to ask.
    QTimer bcastClock;
    QObject::connect(&bcastClock, &QTimer::timeout, [&bcasts] { bcasts.tick(); });
    bcastClock.start(2000);
    shop.install(peer);
    productMod.attachSaves(peer, &shop.merchant);  // over the shop's own save
    // The platform's side of the disputes: the queue, claims, evidence files and judgements, a heavy penalty
    // reviewed as a flow request.
    zk::peer::ShopDisputeAdminPeer disputeAdmin(&shop.disputes, &admin, &plans, &flow);
    disputeAdmin.creditRecords = &shopOps;
    disputeAdmin.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    disputeAdmin.install(peer);
    shop.media.platformStaff = [&admin](const QString& sn) { return admin.allows(sn); };
    // The demo store's contact answers the buyers who write to it.
    shop.chats.answerIn(imPeer);
    // Its device is the peer's, so a buyer's text to it is sealed and its answer opens.
    imKeys.serveAccount(QString::fromLatin1(zk::peer::ShopChatPeer::kContactSn));
    shop.chats.seal = [&imKeys](const QString& contact, const QString& buyer, const QString& text) {
        return imKeys.sealAsPlayed(contact, buyer, text);
    };
    shop.storePay.attach(&plans);  // saving a method and binding a QR code ask for the authenticator code
    // Taking a member out of their place ends their work in the store (it wraps the store module's update).
    zk::peer::ShopStaffPeer shopStaff(&shop.manage);
    shopStaff.install(peer);
    // The catalogue administration over the market's category tree (the staff dictionary copy follows it);
    // a published template is what the merchants' product editor then gets.
    zk::peer::ShopAdminPeer shopAdmin(&admin, &plans);
    // One marketplace: the staff tree takes the market's deeper categories too, so the template staff
    // publish for a leaf is the one a merchant's product in that leaf asks for.
    for (const zk::peer::ShopPeer::Category& c : shop.categories()) {
        const bool held = std::any_of(shopAdmin.tree.cbegin(), shopAdmin.tree.cend(),
                                      [&c](const zk::peer::ShopAdminPeer::Category& t) { return t.id == c.id; });
        if (!held) shopAdmin.tree.append({c.id, c.parent, c.name.en, c.name.zh, c.name.ms});
    }
    shopAdmin.install(peer);
    flowForms.dicts.insert(QStringLiteral("shop_category"), shopAdmin.dictDetail(flowForms.dicts.value(QStringLiteral("shop_category"))));
    shopAdmin.onTemplatePublished = [&shop](const QString& dictitem, const zk::Json& published) {
        shop.adminTemplates.insert(dictitem, published);
    };
    // The platform library: the shared catalogue's entries and submissions, clone jobs and industry templates.
    zk::peer::ShopLibraryAdminPeer shopLibrary(&admin, &plans, &shop.catalog, &shop.clones, &shop.media);
    shopLibrary.install(peer);
    shopLibrary.acceptUploads(&files);
    // The staff side of the industry templates: whole documents, listing for merchants, imports from stores.
    zk::peer::ShopIndustryPeer shopIndustry(&admin, &plans, &shop, &shop.clones);
    shopIndustry.install(peer);
    shopLibrary.industryRows = [&shopIndustry] { return shopIndustry.rows(); };
    // The stores' business licences, their photographs checked against the file area.
    zk::peer::ShopLicensePeer licenses(&shop.merchant.ownerSn, &files);
    licenses.install(peer);
    // The entity and licence reviews: commits and submissions file them on the desk.
    zk::peer::EntityReviewPeer entityReview(&admin, &entity, &flow, &kyc);
    entityReview.install(peer);
    zk::peer::ShopLicenseReviewPeer licenseReview(&admin, &licenses, &flow);
    licenseReview.install(peer);
    shop.pay.attach(&ledger, &wallet);  // checkout points go to the shop's ledger, crypto hashes to the wallet's chain
    // The demo stores' scripted staff confirm a paid claim a few seconds after it is made.
    shop.pay.confirmClaimsAfterMs = *claimsConfirmedAfter < 0 ? -1 : qint64(*claimsConfirmedAfter) * 1000;
    QTimer claimClock;
    QObject::connect(&claimClock, &QTimer::timeout, [&shop] { shop.pay.confirmDueClaims(); });
    claimClock.start(1000);
    shop.disputes.attach(&wallet, &imKeys);  // payout addresses and chat evidence are checked against them
    shop.cart.demoForNew = true;  // every account's first cart holds two stores' lines
    // The stores as their managers run them: accounts found by number, the step-up of closing, binding and
    // handing over, identity checks for opening; every new account is invited to the demo store as staff.
    shop.manage.attach(&plans);
    shop.manage.accountExists = [&accounts](const QString& sn) { return accounts.accountBySn(sn).has_value(); };
    shop.manage.nameOf = [&accounts](const QString& sn) {
        const auto a = accounts.accountBySn(sn);
        return a ? a->name : QString();
    };
    shop.manage.kycOk = [&kyc](const QString& sn) { return kyc.passed(sn); };
    // Who sees the demo store: 21 demo accounts, a chat group and a tier; a number nobody has is refused.
    zk::peer::ShopVisDemo::install(shop.manage, [&accounts](const QString& sn) { return accounts.accountBySn(sn).has_value(); });
    accounts.onAccountAdded = [added = accounts.onAccountAdded, &shop, &accounts](const QString& sn) {
        if (added) added(sn);
        const auto a = accounts.accountBySn(sn);
        shop.manage.inviteToDemo(sn, a ? a->name : sn);
    };
    // Orders follow the wall clock: unpaid checkouts close, paid orders ship and arrive by themselves.
    shop.orders.startLiveClock(&peer);
    // After-sale: each new buyer finds three delivered orders to ask refunds for; the scripted
    // merchant agrees small requests and pays its payouts by itself.
    shop.refunds.attach(&wallet);
    shop.refunds.demoForNew = true;
    // A scripted store's chat contact is the buyer's scripted friend, so a dispute has chat lines to hand in;
    // the store left to its owner keeps the owner, who answers its disputes.
    const QString ownStore = shop.stores().isEmpty() ? QString() : shop.stores().first().merchantid;
    shop.orders.contactOf = [&imFriend, ownStore](const QString& merchantid, const QString& buyerSn) {
        return merchantid == ownStore ? QString() : imFriend.befriend(buyerSn);
    };
    // The category dictionary holds the shop's own category tree, so editors pick the codes stores
    // and products carry.
    for (const auto& [dictLang, lang] : {std::pair{"en_US", "en"}, {"zh_CN", "zh"}, {"ms_MY", "ms"}}) {
        const auto& cats = shop.categories();
        std::function<zk::Json(const QString&)> childrenOf = [&](const QString& parent) {
            zk::Json items = zk::Json::array();
            for (const auto& c : cats)
                if (c.parent == parent)
                    items.push_back(zk::Json{{"id", zk::toStd(c.id)},
                                             {"name", zk::toStd(c.name.in(QString::fromLatin1(lang)))},
                                             {"children", childrenOf(c.id)}});
            return items;
        };
        data.putDict(QStringLiteral("shop_category"), QString::fromLatin1(dictLang),
                     zk::Json{{"name", "shop_category"}, {"version", "2"}, {"maxdepth", 3}, {"items", childrenOf(QString())}});
    }
    // A refund's pictures are what the buyer uploaded, opened with the key the file service gave them.
    shop.refunds.uploaded = [&files, &store](const QString& key) -> std::optional<QByteArray> {
        const auto it = files.files().constFind(key);
        if (it == files.files().cend() || !it->committed) return std::nullopt;
        const auto stored = store.object(key);
        if (!stored) return std::nullopt;
        if (it->contentKey.isEmpty()) return *stored;
        try {
            return zk::CryptoUtil::openDataSync(*stored, it->contentKey);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    QTextStream(stdout) << "shop demo: " << shop.categories().size() << " categories, " << shop.stores().size()
                        << " stores in MY and SG, " << shop.products().size() << " products" << '\n';
    // Where a new user starts shopping, and the stores to look for.
    QTextStream(stdout) << "shop: start from the login page's \"browse\" (the guest shell), or the Shop service"
                           " (/shop/home) once signed in; favourites at /shop/fav" << '\n';
    QTextStream(stdout) << "shop orders: a paid order is accepted, shipped and delivered within "
                        << shop.orders.deliverAfterMs / 1000 << " s (not in " << shop.stores().first().name
                        << ", left to its owner); unpaid checkouts close after "
                        << zk::peer::ShopCheckoutPeer::kPayWindowMs / 60000 << " min" << '\n';
    QTextStream(stdout) << "shop refunds: a new buyer's order list holds 4 delivered orders (paid by balance, crypto and"
                           " offline, and one of the owner's store for the owner to answer); requests up to "
                        << shop.refunds.smallUpTo << " minor units are agreed within " << shop.refunds.agreeAfterMs / 1000
                        << " s (not in " << shop.stores().first().name << ")" << '\n';
    for (const zk::peer::ShopPeer::Store& s : shop.stores())
        QTextStream(stdout) << "  store " << s.merchantid << " " << s.name << " (" << s.country << ", " << s.open << ")" << '\n';
    // The demo stores' owner, so the merchant pages can be tried signed in.
    {
        const QString ownerName = QStringLiteral("shopowner"), ownerPassword = QStringLiteral("Shopowner#1");
        shop.merchant.ownerSn = accounts.addAccount(ownerName, zk::test::await(zk::peer::AccountPeer::verifierOf(ownerPassword)));
        bcasts.buyers.append(shop.merchant.ownerSn);
        // The owner is no invitee of the store he owns.
        shop.manage.dropMember(QString::fromLatin1(zk::peer::ShopManagePeer::kDemoStore), shop.merchant.ownerSn);
        QTextStream(stdout) << "shop owner: account " << ownerName << " password " << ownerPassword << " sn "
                            << shop.merchant.ownerSn << " owns the " << shop.stores().size() << " demo stores" << '\n'
                            << "shop products: Services, My stores, " << zk::peer::ShopProductPeer::kOwnStore
                            << " edits products with every section (three places, sections, custom fields, an option group)"
                            << '\n'
                            << "another staff member: http://127.0.0.1:" << (*port ? QString::number(*port) : QStringLiteral("<port>"))
                            << "/dev/shop?productid=<id>&title=<text> saves that product meanwhile; ?plid=<id>&adjust=<percent>"
                               " a price list and ?ruleid=<id>&priority=<n> a price rule (delete=1 deletes either)" << '\n'
                            << Qt::flush;
        zk::peer::installShopDevPage(peer, shop);
        QTextStream(stdout) << "shop console: as the shop owner, My stores, store " << zk::peer::ShopManagePeer::kDemoStore
                            << " (staff, roles, places, hours, sections, visibility, a log of "
                            << zk::peer::ShopManagePeer::kOplogSeed
                            << " entries); every new account is invited there as a cashier (its My stores)" << '\n'
                            << Qt::flush;
        // Prices to find on the first visit, and a staff member who manages them at two places only.
        const QString staffName = QStringLiteral("shopstaff"), staffPassword = QStringLiteral("Shopstaff#1");
        const QString staffSn = accounts.addAccount(staffName, zk::test::await(zk::peer::AccountPeer::verifierOf(staffPassword)));
        for (const QString& line : shop.prices.seedDemo(staffSn)) QTextStream(stdout) << line << '\n';
        QTextStream(stdout) << "shop staff: account " << staffName << " password " << staffPassword << " sn " << staffSn
                            << " manages the prices of store " << zk::peer::ShopProductPeer::kOwnStore
                            << " at Mid Valley and the Orchard kiosk only (sees the Mid Valley list)" << '\n'
                            << "shop pay methods: store " << zk::peer::ShopProductPeer::kOwnStore
                            << " lists balance, points, USDT, cash at the counter, a bank transfer (off) and a QR code"
                               " store-wide, and the cash and the balance again at Mid Valley (a checkout shows balance"
                               " as \"Coming soon\": the payment page has no balance step; points pay goods priced in"
                               " points, behind the trading password); My stores, the store,"
                               " \"Store payment methods\" (saves and QR bindings ask for the authenticator code "
                            << zk::peer::AuthPeer::kDemoCode << "; " << staffName << " sees them read-only)" << '\n'
                            << Qt::flush;
        // Its product editor offers the pay-method narrowing and visibility sections.
        const QString own = QString::fromLatin1(zk::peer::ShopProductPeer::kOwnStore);
        QStringList caps = shop.productEdit.capsOf(own);
        for (const char* code : {"pay_narrow", "vis"})
            if (!caps.contains(QLatin1String(code))) caps << QString::fromLatin1(code);
        shop.productEdit.caps.insert(own, caps);
        if (*seededProducts > 0) {
            const QStringList listed = shop.batches.addListed(own, *seededProducts, QStringLiteral("Kopi beans no."));
            QTextStream(stdout) << "shop products at scale: store " << own << " lists " << listed.size()
                                << " more published products (" << listed.value(0) << " to " << listed.value(listed.size() - 1)
                                << "), 50 a page in its product list" << '\n' << Qt::flush;
        }
        // Bookable resources of the owner's store: the owner serves, and the staff member of Mid Valley may be bound.
        shop.resources.ownerName = ownerName;
        shop.resources.addStaff(own, staffSn, staffName, QStringLiteral("2"));
        for (const QString& line : shop.resources.seedDemo()) QTextStream(stdout) << line << '\n';
    }
    // Promotions of the owner's store and platform coupons; platform staff save them
    // behind the authenticator code and ask for budgets through the approval flow.
    // The shared catalogue: its entries' translations, and what the demo owner finds there.
    shop.catalog.putTranslations(data);
    QTextStream(stdout) << "shop catalogue: " << shop.catalog.entries().size()
                        << " entries; as the shop owner, My stores, a store, \"Shared catalogue\" to search and add"
                        << " (try \"tea\" or the barcode ABC-123), a published product's menu to submit it, and"
                        << " \"My catalogue\" for the submissions" << '\n';
    shop.promos.attach(&admin, &plans, &flow);
    for (const QString& line : shop.promos.seedDemo()) QTextStream(stdout) << line << '\n';
    // Every buyer's shop notices, and the translation of the translatable broadcast.
    shop.notices.putTranslations(data);
    for (const QString& line : shop.notices.seedLines()) QTextStream(stdout) << line << '\n';
    // The demo store's money for its owner, and the points rules platform staff keep behind the authenticator code.
    shop.funds.attach(&admin, &plans);
    for (const QString& line : shop.funds.seedDemo()) QTextStream(stdout) << line << '\n';
    // Shipping templates of the owner's store, which its products name; the checkout prices
    // delivery by them for the buyer's address.
    shop.ships.addresses = &data.addresses;
    for (const QString& line : shop.ships.seedDemo()) QTextStream(stdout) << line << '\n';
    // Store cloning: templates, a store of another merchant to clone, jobs moving a step every 2 s;
    // abandoning a stopped clone asks for the authenticator code.
    shop.clones.attach(&plans);
    for (const QString& line : shop.clones.seedDemo()) QTextStream(stdout) << line << '\n';
    QTimer cloneClock;
    QObject::connect(&cloneClock, &QTimer::timeout, [&shop] { shop.clones.tick(); });
    cloneClock.start(2000);
    // Orders of a scripted buyer in the store left to its owner, for the merchant order pages.
    QTextStream(stdout) << shop.morders.seedDemo() << '\n' << Qt::flush;
    // The news: demo authors and articles, the sorts, pictures in the store's public paths; a new
    // article by a followed author every 20 s.
    zk::peer::NewsPeer news([] { return QDateTime::currentMSecsSinceEpoch(); });
    news.seedDemo();
    news.installSorts(data);
    news.installMedia(store);
    files.publicSorts.insert(QStringLiteral("news_image"));
    files.publicSorts.insert(QStringLiteral("news_thumb"));
    files.onPublicCommit = [&store](const zk::peer::PeerFile& f, const QByteArray& bytes) {
        // News media under the news base, token icons under the wallet's icon base.
        const bool icon = f.sort == QLatin1String("wallet_icon");
        if (!f.sort.startsWith(QLatin1String("news_")) && !icon) return;
        const QByteArray type = f.contenttype.isEmpty() ? QByteArray("application/octet-stream") : f.contenttype.toLatin1();
        store.servePlain((icon ? QStringLiteral("/wallet/") : QStringLiteral("/news/")) + f.filekey, bytes,
                         '"' + f.etag.toLatin1() + '"', type);
    };
    news.displayName = [&accountSettings](const QString& sn) { return accountSettings.of(sn).name; };
    // A shop block names a product of the shop's catalogue; a gone one is refused.
    news.productExists = [&shop](const QString& merchantid, const QString& productid) {
        for (const auto& p : shop.products())
            if (p.merchantid == merchantid && p.productid == productid) return true;
        return false;
    };
    news.install(peer);
    QTimer newsClock;
    QObject::connect(&newsClock, &QTimer::timeout, [&news] { news.tick(); });
    newsClock.start(20000);
    // The notices: system notices and announcements in the three languages (one in Malay only,
    // translated on request), an inbox for every account; now and then an announcement, and a
    // demo author liking each user's newest article.
    zk::peer::NoticePeer notices([] { return QDateTime::currentMSecsSinceEpoch(); });
    notices.seedDemo();
    notices.addUntranslated(
        QStringLiteral("ms"),
        {QStringLiteral("Kaunter bank ditutup Ahad ini"),
         QStringLiteral("Pengeluaran tunai ke bank diproses semula pada hari Isnin.")},
        {{QStringLiteral("en"),
          {QStringLiteral("Bank counters close this Sunday"),
           QStringLiteral("Cash withdrawals to banks are processed again on Monday.")}},
         {QStringLiteral("zh"), {QStringLiteral("本周日银行柜台休息"), QStringLiteral("提现到银行将于周一恢复处理。")}}});
    notices.putTranslations(data);
    notices.install(peer);
    // The staff write them: "/admin/notice" lists, saves, switches and deletes over the same lists.
    zk::peer::AdminNoticePeer adminNotices(&notices, &admin);
    adminNotices.install(peer);
    // Mini-apps that accounts submitted wait for the staff's review; an approved one is public at once.
    apps.seedPending();
    zk::peer::AdminAppsPeer adminApps(&apps, &admin);
    adminApps.install(peer);
    // The news review queue and the sensitive words its publishing consults.
    zk::peer::AdminNewsPeer adminNews(&news, &notices, &admin);
    adminNews.install(peer);
    // The dictionaries staff edit; saves reach the users' dictionaries, flag changes
    // are filed on the flow desk; "/dev/dict" saves one as a second administrator.
    zk::peer::AdminDictPeer adminDict(&admin, &plans, &data);
    adminDict.install(peer, &flow);
    zk::peer::installAdminDictDevPage(peer, adminDict);
    QObject::connect(&newsClock, &QTimer::timeout, [&news, &notices] {
        notices.tick();
        QHash<QString, const zk::peer::NewsPeer::Article*> newest;
        for (const zk::peer::NewsPeer::Article& a : news.articles) {
            if (!a.owner.isEmpty() && a.state == 2) newest.insert(a.owner, &a);
        }
        if (news.authors.isEmpty()) return;
        const zk::peer::NewsPeer::Author& fan = news.authors.first();
        for (auto it = newest.begin(); it != newest.end(); ++it) {
            zk::peer::NoticePeer::InboxMsg like;
            like.kind = 2;
            like.actorinfo = {zk::Json{{"sn", fan.sn.toStdString()}, {"name", fan.name.toStdString()}, {"avatar", ""}}};
            like.targettype = zk::peer::UgcPeer::kNewsType;
            like.targetid = it.value()->newsid;
            like.preview = it.value()->title;
            notices.addInbox(it.key(), like);
        }
    });
    accounts.onAccountAdded = [added = accounts.onAccountAdded, &imSeed](const QString& sn) {
        if (added) added(sn);
        imSeed.seed(sn);
    };
    // --account is one more account to sign in with. The staff consoles' items are there without options:
    // they belong to --account under --staff (or when it is named "staff"), else to the seeded "staff".
    const QString seededStaffName = QStringLiteral("staff"), seededStaffPassword = QStringLiteral("Staffpass#1");
    const QString accountName = parser.isSet(accountOption) ? parser.value(accountOption).trimmed() : QString();
    const bool accountIsStaff = !accountName.isEmpty() && (parser.isSet(staffOption) || accountName == seededStaffName);
    if (!accountName.isEmpty() && !accountIsStaff) {
        const QString sn = accounts.addAccount(
            accountName, zk::test::await(zk::peer::AccountPeer::verifierOf(parser.value(passwordOption))));
        bcasts.buyers.append(sn);
        QTextStream(stdout) << "account " << accountName << " sn " << sn << '\n' << Qt::flush;
    }
    {
        const QString name = accountIsStaff ? accountName : seededStaffName;
        const QString verifier = zk::test::await(
            zk::peer::AccountPeer::verifierOf(accountIsStaff ? parser.value(passwordOption) : seededStaffPassword));
        // The seeded one has a number of its own beside the other demo staff, so a session can be bound to it (--sn).
        const QString sn = accountIsStaff ? accounts.addAccount(name, verifier)
                                          : accounts.addAccount(name, verifier, true,
                                                                QString::number(zk::peer::SysadminPeer::kSeedSn + 103));
        {
            // The super administrator opens the same consoles, the news review and every shop operation too.
            const QString superSn = QString::number(zk::peer::SysadminPeer::kSeedSn);
            news.staff.insert(superSn);
            shopOps.grant(superSn, zk::peer::ShopOpsPeer::allSections() << QStringLiteral("bcast"),
                          zk::peer::ShopOpsPeer::allActs());
            // Staff, system administrator and finance; the flow definitions' role too, so the demo edits them.
            admin.setStaff(sn, zk::peer::AdminPeer::demoCounts(),
                           {zk::peer::AdminPeer::kSysadminRole, zk::peer::FlowPeer::kDefsRole,
                            zk::peer::AdminPeer::kStaffRole, 13});
            news.staff.insert(sn);
            adminNews.seedDemo();  // words of each level and four articles waiting for review
            shopOps.grantAll(sn);
            shopOps.grant(sn, zk::peer::ShopOpsPeer::allSections() << QStringLiteral("bcast"), zk::peer::ShopOpsPeer::allActs());
            bcasts.seedDemo(name);  // a draft, one waiting, one paused over its cap and one finished
            moderation.seedDemo(sn);  // owners and kinds of the demo stores; sn may create official stores
            productMod.seedDemo(sn);  // a pending revision of the first demo product, a queued catalogue entry, one of sn's own
            for (const QString& line : shopOps.seedDashboard()) QTextStream(stdout) << line << '\n';
            balanceAdmin.seedDemo(sn);
            chainCatalog.seed();
            breaker.seed();
            errorReports.seed();
            featureSwitches.seed();
            adminDict.seed();
            // A colleague files the desk's requests, as nobody reviews their own;
            // the grants pay a customer, not the staff account approving them.
            const QString colleague = QStringLiteral("100000000000000041");
            const QString customer = QStringLiteral("100000000000000042");
            admin.setStaff(colleague, {});
            flow.seedDesk(colleague, sn);  // its to-do count follows the instances
            // The balance types after the desk's older ones; a pending request of each.
            flow.seedBalance(&ledger);
            flow.seedBalanceDesk(colleague, customer);
            zk::peer::FlowFormsPeer::seedDesk(flow, colleague);
            kycReview.seedDesk(colleague);  // commits from now on wait for a reviewer
            entityReview.seedDesk(colleague);  // a duplicate registration number and a changed submission
            licenseReview.seedDesk(sn, colleague, QStringLiteral("1001"));  // one of sn's own and a withdrawn one
            moderation.fileCatalogReviews(flow, colleague, sn, &shopLibrary);  // a colleague's submission and one of sn's own
            sysDevices.seedDemo(sn, colleague);  // four devices and the colleague's pending request
            const QString opsOrder = shopOps.seedOrder(customer);
            // The console's money requests over that order: a pending one of each type.
            shopOps.seedHolds();
            shopOps.seedFund();
            shopOps.seedCredit();
            flow.seedShopOps(&shopOps, &shop.orders);
            flow.seedShopOpsDesk(colleague);
            flow.recordPlacedHold(&shopOps, QStringLiteral("6102"), colleague, sn);  // the risk review's hold links its request
            flow.linkPendingAdjust(&shopOps, QStringLiteral("3001"));  // approving it frees the order's fund for a new one
            zk::peer::seedShopExportStaff(flow, shopOps, colleague);  // exports and a pending request
            flow.seedShopFeeRule(&shopOps, colleague);  // the fee rules and a pending new version
            flow.seedShopConfigDemo(&shopOps, colleague);  // the segments and a pending change
            shopOps.seedClaimOrders(customer);  // a verdict moves the claim's order
            shopAdmin.seedDemo();
            // Bread has a leaf below it in this tree: its seeded template belongs to that leaf.
            if (shopAdmin.templates.contains(QStringLiteral("41"))) {
                shopAdmin.templates.insert(QStringLiteral("411"), shopAdmin.templates.take(QStringLiteral("41")));
                zk::Json& bread = shopAdmin.metas[QStringLiteral("41")];
                if (bread.is_object() && bread.contains("template")) {
                    shopAdmin.metas.insert(QStringLiteral("411"), zk::Json{{"dictitem", "411"}, {"version", "1"}, {"template", bread["template"]}});
                    bread.erase("template");
                }
            }
            for (const QString& line : shopLibrary.seedDemo()) QTextStream(stdout) << line << '\n';
            for (const QString& line : shopIndustry.seedDemo()) QTextStream(stdout) << line << '\n';
            const QString qrName = QStringLiteral("opsqr"), qrPassword = QStringLiteral("Opsqr#2026");
            const QString qrSn = accounts.addAccount(qrName, zk::test::await(zk::peer::AccountPeer::verifierOf(qrPassword)));
            admin.setStaff(qrSn, {});
            shopOps.grant(qrSn, {QStringLiteral("qr")}, {QStringLiteral("qr_claim"), QStringLiteral("qr_verdict")});
            // Over one page of open disputes, one held by a colleague.
            const QStringList disputes = disputeAdmin.seed(60, customer);
            disputeAdmin.assignee.insert(disputes.value(3), QString::fromLatin1(zk::peer::ShopDisputeAdminPeer::kOtherStaff));
            QTextStream(stdout) << "disputes: " << disputes.size() << " open to judge, dispute " << disputes.value(3)
                                << " held by a colleague; a penalty of 4 and up is filed for review" << '\n';
            QTextStream(stdout) << "merchant credit: merchant " << zk::peer::ShopOpsPeer::kCreditMerchant
                                << " has two active penalties to lift" << '\n';
            QTextStream(stdout) << "shop operations: order " << opsOrder << " to search; account " << qrName << " password "
                                << qrPassword << " sees the payment-code claims only" << '\n';
        }
        bcasts.buyers.append(sn);
        QTextStream(stdout) << "staff: account " << name
                            << (accountIsStaff ? QString() : QStringLiteral(" password ") + seededStaffPassword) << " sn "
                            << sn << " has pending items, a flow desk and every staff console's items; a system"
                               " administrator (sign-in asks for its e-mail code first: the \"code email\" line)"
                            << '\n' << Qt::flush;
    }
    if (flow.balanceAssets.isEmpty()) flow.seedBalance(&ledger);
    if (!flow.startChecks.contains(QStringLiteral("shop_adjust"))) flow.seedShopOps(&shopOps, &shop.orders);
    // Sign-in with an identity provider: the fake authorisation page signs the
    // seeded account in, or registers a new one without it.
    zk::peer::OAuthPeer oauth(peer, accounts, plans);
    oauth.existingAccount = parser.value(accountOption).trimmed();
    oauth.next = oauth.existingAccount.isEmpty() ? QStringLiteral("register") : QStringLiteral("login");
    // An identity goes under the account's plan and only while another way in remains.
    oauth.stepUp = [&accountSettings](const QString& path, const QString& sn, const zk::Json& body, bool* done) {
        return accountSettings.stepUp(path, sn, body, done);
    };
    oauth.mayUnlink = [&accountSettings](const QString& sn, int others) {
        return accountSettings.keepsAWayIn(sn, QStringLiteral("identity"), others);
    };
    accountSettings.identitiesOf = [&oauth](const QString& sn) { return int(oauth.linkedTo(sn).size()); };
    oauth.install();
    // Public documents and link test pages for the in-app web page.
    zk::peer::WebPeer::install(peer);
    QObject::connect(&store.http(), &zk::peer::TestPeer::requestReceived, [](const zk::peer::PeerRequest& r) {
        QTextStream(stdout) << "store " << r.method << ' ' << r.path << '\n' << Qt::flush;
    });
    QObject::connect(&peer, &zk::peer::TestPeer::requestReceived, [](const zk::peer::PeerRequest& r) {
        QTextStream(stdout) << r.method << ' ' << r.path << '\n' << Qt::flush;
    });
    QObject::connect(&kexPeer, &zk::peer::KexPeer::hsSent, [&kexPeer] {
        const auto& seen = kexPeer.exchanges().last();
        QTextStream(stdout) << "KE session " << seen.token.left(6) << "... device " << seen.deviceProof << '\n'
                            << Qt::flush;
    });
    // WalletConnect: a relay on its own port and a fake wallet driven from "/dev/wallet".
    zk::peer::WcFakeWallet wcWallet(wcRelay.url(),
                                    QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    // What the fake wallet sends comes off the bound address's balance.
    wcWallet.onSend = [&wallet](const zk::Json& tx, const QString& hash) { wallet.takeExternal(tx, hash); };
    zk::peer::installWcDevPage(peer, wcWallet, wcRelay.url());
    if (!peer.listen(static_cast<quint16>(*port))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << *port << '\n';
        return 1;
    }
    // Media over https on its own port: the app takes user content and news media only from
    // an https base. The local deployment trusts this loopback certificate (deploy/default.json).
    zk::peer::TlsMediaProxy media;
    if (media.loadLoopbackIdentity() &&
        (media.listen(static_cast<quint16>(*port == 0 ? 0 : *port + 20)) || media.listen(0))) {
        media.route(QStringLiteral("/dev/ugc/media/"), QUrl(peer.baseUrl().toString() + QStringLiteral("/dev/ugc/media/")));
        media.route(QStringLiteral("/news/"), QUrl(store.baseUrl().toString() + QStringLiteral("/news/")));
        news.mediabase = media.origin() + QStringLiteral("/news");
        media.route(QStringLiteral("/wallet/"), QUrl(store.baseUrl().toString() + QStringLiteral("/wallet/")));
        wallet.iconBase = media.origin() + QStringLiteral("/wallet/");
        chainCatalog.iconBase = wallet.iconBase;
    } else {
        QTextStream(stderr) << "media: no https server (" << zk::peer::TlsMediaProxy::certificatePath()
                            << "), pictures of user content will not show\n";
    }
    // User content of news articles, products and stores (after the shop: "/report" of other targets goes on
    // to it; after listening: its pictures are served on this port). Reviews come from the caller's delivered
    // orders; an author answers a new news comment within seconds; every new account has muted two authors.
    zk::peer::UgcPeer ugc;
    ugc.install(peer);
    if (media.port() != 0) ugc.mediaBase = media.origin() + QStringLiteral("/dev/ugc/media/");
    ugc.putReasons(data);
    ugc.answerAfterMs = 4000;
    ugc.lookup = [&accounts, &accountSettings](const QString& sn) -> std::optional<zk::peer::UgcPeer::Account> {
        const auto a = accounts.accountBySn(sn);
        if (!a) return std::nullopt;
        // Others see the profile's name, never the e-mail address or phone an account signs in with.
        const bool address = a->name.contains(QLatin1Char('@')) || a->name.startsWith(QLatin1Char('+'));
        return zk::peer::UgcPeer::Account{a->sn, address ? accountSettings.of(sn).name : a->name, QString()};
    };
    ugc.mediaExists = [&files](const QString& key) {
        const auto it = files.files().constFind(key);
        return it != files.files().cend() && it->committed;
    };
    ugc.mediaBytes = [&store](const QString& key) { return store.object(key); };
    // The seeded authors' pictures are their account pictures, as the app's avatars load them.
    ugc.keepAvatar = [&files](const QString& sn, const QByteArray& png) {
        return files.seed(zk::peer::PeerFile::of(QStringLiteral("avatar"), sn, true), png);
    };
    ugc.ownerOf = [&shop](int type, const QString&) {
        return type == zk::peer::UgcPeer::kNewsType ? QString() : shop.merchant.ownerSn;
    };
    ugc.deliveredLines = [&shop](const QString& sn, const QString& ref)
        -> std::optional<QList<zk::peer::UgcPeer::OrderLine>> {
        const QStringList parts = ref.split(QLatin1Char(':'));
        if (parts.size() != 3 || parts[0] != QLatin1String("o")) return std::nullopt;
        for (const auto& o : shop.orders.orders()) {
            if (o.orderid != parts[2] || o.merchantid != parts[1] || o.sn != sn || o.deliveredMs <= 0) continue;
            QList<zk::peer::UgcPeer::OrderLine> lines;
            for (const zk::Json& l : o.lines)
                lines.append({o.merchantid, zk::jsonText(l.value("productid", zk::Json())),
                              zk::jsonText(l.value("lineid", zk::Json()))});
            return lines;
        }
        return std::nullopt;
    };
    {
        const QString demoStore = QString::fromLatin1(zk::peer::ShopManagePeer::kDemoStore);
        QStringList demoProducts;
        for (const zk::peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == demoStore) demoProducts << p.productid;
        // Threads under the three newest articles, so the top of the feed opens onto comments.
        QStringList newest;
        for (auto it = news.articles.crbegin(); it != news.articles.crend() && newest.size() < 3; ++it)
            if (it->state == 2 && it->owner.isEmpty()) newest << it->newsid;
        for (const QString& line : ugc.seedDemo(demoStore, demoProducts, newest)) QTextStream(stdout) << line << '\n';
    }
    // The content moderators' console over the user content: a post with a review word (the news review's
    // words of level 3, or "giveaway") or an author's first post waits for review; a few published posts
    // are drawn for sampling. Takedown jobs move on the wall clock.
    zk::peer::AdminUgcPeer adminUgc(&ugc, &admin);
    adminUgc.wordLevel = [&adminNews](const QString& text) { return adminNews.levelIn(text); };
    adminUgc.install(peer);
    adminUgc.seedDemo();
    QTextStream(stdout) << "content moderation: a post with \"giveaway\" (or a new author's first post) waits in "
                           "the review queue at /admin/ugc\n";
    // The user reports staff decide, behind the authenticator step: every report "/report" took (after
    // every handler of it), grouped by target; upheld, an article leaves the feed and a post is removed.
    zk::peer::AdminReportsPeer adminReports(&admin, &plans);
    adminReports.useNews(&news);
    adminReports.useShopRoles();
    adminReports.targets.insert(2, zk::peer::AdminReportsPeer::Target{
        [&ugc, &news](const QString& id) {
            const auto it = std::find_if(ugc.posts.cbegin(), ugc.posts.cend(),
                                         [&](const zk::peer::UgcPeer::Post& x) { return x.postid == id; });
            if (it == ugc.posts.cend()) return zk::Json::object();
            const zk::peer::UgcPeer::Post* p = &*it;
            QString host;
            for (const zk::peer::NewsPeer::Article& a : news.articles)
                if (p->type == zk::peer::UgcPeer::kNewsType && a.newsid == p->target) host = a.title;
            return zk::Json{{"preview", p->content.toStdString()}, {"form", p->form}, {"type", p->type},
                            {"type_name", p->type == zk::peer::UgcPeer::kNewsType ? "news" : "shop"},
                            {"type_label", p->type == zk::peer::UgcPeer::kNewsType ? "News comments" : "Shop reviews"},
                            {"host_title", host.toStdString()}};
        },
        [&ugc](const QString& id) {
            for (zk::peer::UgcPeer::Post& p : ugc.posts) {
                if (p.postid != id) continue;
                p.deleted = true;
                return true;
            }
            return false;
        }});
    adminReports.targets.insert(19, zk::peer::AdminReportsPeer::Target{
        [&shop](const QString& id) {
            for (const zk::peer::ShopPeer::Product& p : shop.products())
                if (p.productid == id) return zk::Json{{"preview", p.title.in(QStringLiteral("en")).toStdString()}};
            return zk::Json::object();
        },
        {}});
    adminReports.install(peer);
    {
        QStringList newest;
        for (auto it = news.articles.crbegin(); it != news.articles.crend() && newest.size() < 2; ++it)
            if (it->state == 2) newest << it->newsid;
        QString post;
        for (const zk::peer::UgcPeer::Post& p : ugc.posts)
            if (!p.deleted && p.type == zk::peer::UgcPeer::kNewsType && p.form == 1) post = p.postid;
        for (const QString& line : adminReports.seedDemo(newest, post, shop.products().value(0).productid))
            QTextStream(stdout) << line << '\n';
    }
    // The feed's comment counts are the comment areas' own.
    news.commentCount = [&ugc](const QString& newsid, const QString& viewer) -> qint64 {
        return ugc.count(zk::peer::UgcPeer::kNewsType, newsid, QStringLiteral("comment"), viewer);
    };
    accounts.onAccountAdded = [added = accounts.onAccountAdded, &ugc](const QString& sn) {
        if (added) added(sn);
        ugc.seedAccount(sn);
    };
    // A buyer to sign in with at once, made last so it gets what every new account gets.
    {
        const QString buyerName = QStringLiteral("buyer"), buyerPassword = QStringLiteral("Buyer#2026");
        const QString buyerSn = accounts.addAccount(buyerName, zk::test::await(zk::peer::AccountPeer::verifierOf(buyerPassword)));
        bcasts.buyers.append(buyerSn);
        QTextStream(stdout) << "buyer: account " << buyerName << " password " << buyerPassword << " sn " << buyerSn
                            << " (a chat friend, a cart, delivered orders, a balance; its wallet gets demo coins)" << '\n'
                            << Qt::flush;
    }
    appPeer.versionValue = zk::Json{{"mode", "pkg"},
                                    {"hasupdate", true},
                                    {"version", "9.9.9"},
                                    {"size", package.size()},
                                    {"sha256", zk::toStd(zk::peer::AppPeer::sha256Hex(package))},
                                    {"notes", "A test release of the peer."},
                                    {"url", zk::toStd(peer.baseUrl().toString() + "/pkg/zemko-9.9.9.AppImage")}};
    QTextStream(stdout) << "step-up plans: any login password, authenticator code " << zk::peer::AuthPeer::kDemoCode
                        << '\n';
    QTextStream(stdout) << "pay code: the demo merchant " << merchantSn << " collects RM 12.50 a few seconds after a "
                        << "pay code page opens; confirm it with the trading password set under Security" << '\n';
    QTextStream(stdout) << "system messages: a login from \"Pixel 8\" waits for approval; the protected code opens "
                        << "with the authenticator code " << zk::peer::AuthPeer::kDemoCode << '\n';
    QTextStream(stdout) << "registration: any invitation code of " << zk::peer::AccountPeer::kInvitationMin << " to "
                        << zk::peer::AccountPeer::kInvitationMax << " digits, e.g. 123456; then the e-mail code printed "
                        << "as \"code email <account> <code>\"\n";
    QTextStream(stdout) << "im: " << peer.baseUrl().toString() << "/dev/im/friend-key?sn=<account> gives the "
                        << "scripted friend Echo a new device key (its chat then warns that the keys changed); "
                        << "/dev/im/friend-write?sn=<account>&text=<text> has Echo write to it\n";
    QTextStream(stdout) << "qr login: " << peer.baseUrl().toString() << "/dev/qrlogin shows a browser's sign-in code "
                        << "(a picture for the scanner); ?id=ID follows it to \"allowed for <sn>\"\n";
    QTextStream(stdout) << "walletconnect relay on " << wcRelay.url() << "; its fake wallet at "
                        << peer.baseUrl().toString() << "/dev/wallet\n";
    QTextStream(stdout) << "zemko-peer listening on " << peer.baseUrl().toString() << ", object store on "
                        << store.baseUrl().toString() << '\n' << Qt::flush;
    return app.exec();
}
