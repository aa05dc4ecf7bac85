// The send page paying from an external wallet as the app composes it: an
// account without a local wallet has bound an address held by the peer's fake
// wallet app and connected it over the peer's relay. The page picks that
// payer, prepares the payment with the server, shows the external confirm
// sheet, writes the pending record, asks the wallet over WalletConnect, and
// follows the hash until the peer reports it confirmed; the opener hears of
// the payment once. An app killed while the wallet holds the request finds
// the wallet's late answer in its request history when it comes back (the
// client's, or without one the vault's), and an answer after the page was
// left is written at once; a chat
// transfer pays from the bound wallet and leaves its card once, also when its
// page went before the wallet answered or the chain showed the payment; the wallet
// home's external actions open the send page on their payer and payment, and
// its sweep settles payments no page follows.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "features/wallet/home/wallet_controller.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_sent_reports.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "core/router/router.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_transfer_card.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "support/manual_time.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>

namespace zk {
namespace wallet_send_ext_wiring_test {

const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
const QByteArray kWalletKey = QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f");

class WalletSendExtWiringTest : public test::WalletSetupAppTest {
protected:
    void TearDown() override {
        if (window && tryFind<ExtWalletService>()) {
            test::await(find<ExtWalletService>().stopFor(sn));
            test::await(find<WcVaultSource>().vault()->clear(sn, WcRole::dapp));
        }
        test::WalletSetupAppTest::TearDown();
    }
    WalletSendController* pageAt(WalletSendPhase phase) {
        WalletSendController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletSendController>();
            return found && found->phase().get() == phase;
        }, 30000));
        return found && found->phase().get() == phase ? found : nullptr;
    }
    // The wallet app's address bound to the account and its session live over the peer's relay.
    WcSessionView pair(peer::WcFakeWallet& app) {
        const QString payer = app.address();
        EXPECT_FALSE(payer.isEmpty());
        // What the wallet app sends reaches the peer's chain side.
        app.onSend = [this](const Json& tx, const QString& hash) { EXPECT_TRUE(wallet.takeExternal(tx, hash)); };
        wallet.bindExternal(sn, payer, 1, 1, QStringLiteral("lumen"));
        wallet.setAddressBalance(sn, payer, QStringLiteral("eth"), {}, QStringLiteral("5000000000000000000"));
        std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
        test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run

        // The account's host pairs with the wallet app over the peer's relay.
        ExtWalletService& service = find<ExtWalletService>();
        test::await(service.onAccountActive(sn));
        EXPECT_TRUE(service.available());
        auto* dapp = qobject_cast<WcExtDapp*>(test::await(service.ensureStarted(true)));
        if (!dapp || !dapp->client()) {
            ADD_FAILURE() << "no client";
            return {};
        }
        EXPECT_TRUE(test::spinUntil([&] { return relay.connections() == 1; }, 15000)) << "the host's client reaches the peer's relay";
        WcPairing pairing = test::await(dapp->client()->connect({1}));
        app.pair(pairing.uri);
        const WcSessionView session = test::await(std::move(pairing.session));
        EXPECT_EQ(service.bound().get().size(), 1);
        const QString bound = service.bound().get().value(0).address;
        test::await(service.recordTopic(session.topic, QStringLiteral("lumen"), false, bound));
        test::await(service.refreshList());  // the connect page does this once the wallet answered
        EXPECT_TRUE(test::spinUntil([&] { return service.connOf(bound) == ExtConn::connected; }, 15000));
        return session;
    }
    // The app ends as when it is killed, and is composed again over the same data
    // (its WalletConnect relay at relayUrl; "": the peer's).
    void restart(const QString& relayUrl = {}) {
        Registry::instance().bind<SessionGateway>(&find<AuthService>());
        AppPages::setSession(&find<AuthService>());
        session.reset();
        window->close();
        QCoreApplication::processEvents();
        closeComposition();
        // The process state the registry took with it.
        Constants::overrideServer(peer.baseUrl());
        WcExtNetwork::overrideRelay(relayUrl.isEmpty() ? relay.url() : relayUrl);
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        composeSignedIn();
    }
    // Fills the open form and confirms on the external sheet.
    void payFromForm(const QString& amount, bool typeRecipient = true) {
        if (typeRecipient) ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_address"), kTo));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_amount"), amount));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
        ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_sheet"), 30000));
        click(QStringLiteral("wallet_send_confirm"));
    }
    std::optional<ExtPendingTx> recordIn(const QString& key, ExtPendingState state) {
        std::optional<ExtPendingTx> record;
        EXPECT_TRUE(test::spinUntil([&] {
            record = test::await(find<ExtWalletService>().pendingStore(sn).get(key));
            return record && record->state == state;
        }, 30000));
        return record && record->state == state ? record : std::nullopt;
    }
    void leaveAChatTransferBeforeTheChainShowsIt(bool beforeHash, const QString& amount, const QString& minor);
    static QString keyOf(const QString& payer) {
        return ExtPendingTx::keyOf(QStringLiteral("mainnet"), QStringLiteral("eth"), payer);
    }
    // The app's time once a test puts it in place (it outlives the app's teardown).
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
};

TEST_F(WalletSendExtWiringTest, APaymentFromABoundWalletIsRequestedSentAndConfirmed) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    const WcSessionView session = pair(app);
    ASSERT_FALSE(session.topic.isEmpty());
    ExtWalletService& service = find<ExtWalletService>();

    QStringList sent;
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    preset.onSent = [&sent](const WalletTransferOutcome& o) { sent << o.txid; };
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    ASSERT_TRUE(page->payerIsExternal()) << "no local wallet: the bound address pays";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_send_ext_connect"), 0)) << "connected";
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_address"), kTo));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_amount"), QStringLiteral("0.01")));
    ASSERT_TRUE(test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("eth")); }));
    shot(QStringLiteral("wallet-send-20-ext-form"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_confirm_sheet"), 30000);
    ASSERT_TRUE(sheet) << page->formError().get().toStdString();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_ext_note")));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_payer")));
    // The sheet grows to its rows, as the local one: nothing to scroll in this window.
    auto* form = qobject_cast<AppFormSheet*>(sheet);
    ASSERT_TRUE(form);
    QApplication::processEvents();
    auto* ok = shown<QPushButton>(QStringLiteral("wallet_send_confirm"));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(form->body()->verticalScrollBar()->isVisible());
    const QRect seen(form->body()->viewport()->mapTo(form, QPoint(0, 0)), form->body()->viewport()->size());
    EXPECT_TRUE(seen.contains(QRect(ok->mapTo(form, QPoint(0, 0)), ok->size())));
    sheet->grab().save(test::shotPath(QStringLiteral("wallet-send-21-ext-confirm-sheet")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));

    // The record is on disk before the wallet is asked; the wallet answers with its hash.
    ASSERT_TRUE(test::spinUntil([&] { return app.requests(QStringLiteral("eth_sendTransaction")) == 1; }, 30000));
    ASSERT_TRUE(pageAt(WalletSendPhase::extResult));
    const QString key = keyOf(page->fromOf(QStringLiteral("evm")));
    const std::optional<ExtPendingTx> record = recordIn(key, ExtPendingState::submitted);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->to, kTo);
    EXPECT_EQ(record->amount, QStringLiteral("10000000000000000"));
    EXPECT_EQ(record->via, QStringLiteral("wc:") + session.topic + QLatin1Char(':') + record->via.section(QLatin1Char(':'), 2));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_result"), 15000));
    shot(QStringLiteral("wallet-send-22-ext-submitted"));

    // The chain confirms it at the page's next receipt poll.
    wallet.extReceipts.insert(record->txid, QStringLiteral("confirmed"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_done"), 30000));
    EXPECT_EQ(sent, QStringList{record->txid});
    EXPECT_FALSE(test::await(service.pendingStore(sn).get(key)));
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
    // The whole hash shows, wrapped inside the summary card rather than cut at its edge.
    auto* hash = shown<WalletAddressText>(QStringLiteral("wallet_ext_txid"));
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->value(), record->txid);
    QApplication::processEvents();
    const QWidget* card = hash->parentWidget();
    while (card && card->objectName() != QLatin1String("wallet_ext_summary")) card = card->parentWidget();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->rect().contains(QRect(hash->mapTo(card, QPoint(0, 0)), hash->size())));
    EXPECT_GE(hash->height(), 2 * hash->fontMetrics().height()) << "a hash this long wraps in this window";
    shot(QStringLiteral("wallet-send-23-ext-confirmed"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));

    // The wallet's balance lost the amount and the fee: 5 - 0.01 - 0.000021 ETH, as the home reads it.
    EXPECT_EQ(wallet.extTaken(), 1);
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    QString shownAmount;
    EXPECT_TRUE(test::spinUntil([&] {
        auto* label = shown<QLabel>(QStringLiteral("wallet_asset_amount_eth_ETH"), 0);
        shownAmount = label ? label->text() : QString();
        return shownAmount == QStringLiteral("4.989979");
    }, 30000)) << shownAmount.toStdString();
}

// The wallet sends the payment but its answer never comes back: after the 300 s wait (on the app's
// clock) the record is unknown, the user asks whether it went out, the server's lookup finds the
// wallet's transaction, and the payment is followed to confirmed on the page.
TEST_F(WalletSendExtWiringTest, ASilentWalletsPaymentIsFoundByTheLookupAfterTheWaitAndConfirmed) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    QString taken;
    app.onSend = [this, &taken](const Json& tx, const QString& hash) {
        EXPECT_TRUE(wallet.takeExternal(tx, hash));
        taken = hash.toLower();
    };
    app.setSilent(true);
    find<TimeSource>() = manual.source();

    QStringList sent;
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    preset.onSent = [&sent](const WalletTransferOutcome& o) { sent << o.txid; };
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::form));
    ASSERT_NO_FATAL_FAILURE(payFromForm(QStringLiteral("0.05")));
    ASSERT_TRUE(test::spinUntil([&] { return app.held() == 1; }, 30000)) << "the wallet holds the request";
    const QString key = keyOf(app.address());
    ASSERT_TRUE(recordIn(key, ExtPendingState::requested));
    app.sendHeldUnanswered();  // sent from the wallet; the answer is lost on the way back
    ASSERT_FALSE(taken.isEmpty());

    manual.advance(ExtSendFlow::kWalletWaitMs - 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(test::await(find<ExtWalletService>().pendingStore(sn).get(key))->state, ExtPendingState::requested);
    manual.advance(1000);
    ASSERT_TRUE(recordIn(key, ExtPendingState::unknown)) << "no answer within 300 s";
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/lookup")), 0) << "the lookup waits for the user";
    EXPECT_TRUE(sent.isEmpty());

    // The chain already has it; the lookup names the wallet's hash.
    wallet.extReceipts.insert(taken, QStringLiteral("confirmed"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_check_sent")));
    ASSERT_TRUE(test::spinUntil([&] { return wallet.count(QStringLiteral("/wallet/ext/lookup")) == 1; }, 15000));
    const auto lookup = std::find_if(wallet.calls.begin(), wallet.calls.end(),
                                     [](const auto& c) { return c.path == QLatin1String("/wallet/ext/lookup"); });
    ASSERT_NE(lookup, wallet.calls.end());
    EXPECT_EQ(lookup->body["to"], kTo.toStdString());
    EXPECT_EQ(QString::fromStdString(lookup->body.value("value", std::string())).toLower(), QStringLiteral("0xb1a2bc2ec50000"))
        << "0.05 ETH";
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_done"), 30000)) << "the result: confirmed";
    auto* hash = shown<WalletAddressText>(QStringLiteral("wallet_ext_txid"));
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->value(), taken) << "with the hash the lookup found";
    // Only a hash the page received from the wallet is reported to its caller.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(test::await(find<ExtWalletService>().pendingStore(sn).get(key)));
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
    EXPECT_EQ(wallet.extTaken(), 1);
}

TEST_F(WalletSendExtWiringTest, AnAppKilledAfterTheRequestResumesFromTheHistoryAndTheWalletIsAskedOnce) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    app.setSilent(true);
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::form));
    ASSERT_NO_FATAL_FAILURE(payFromForm(QStringLiteral("0.02")));
    ASSERT_TRUE(test::spinUntil([&] { return app.held() == 1; }, 30000)) << "the wallet holds the request";
    const QString key = keyOf(app.address());
    const std::optional<ExtPendingTx> requested = recordIn(key, ExtPendingState::requested);
    ASSERT_TRUE(requested);
    const qint64 id = requested->via.section(QLatin1Char(':'), 2).toLongLong();
    ASSERT_GT(id, 0);

    // The app is killed; the wallet answers while no app listens, and the app comes back.
    ASSERT_NO_FATAL_FAILURE(restart());
    app.answerHeld();
    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ExtDapp* dapp = test::await(service.ensureStarted(false));
    ASSERT_TRUE(dapp);
    // The relay hands the kept answer to the account's client, which records it in the history.
    ASSERT_TRUE(test::spinUntil([&] { return test::await(dapp->history({id})).contains(id); }, 30000));
    EXPECT_EQ(test::await(service.pendingStore(sn).get(key))->state, ExtPendingState::requested) << "nothing applied it yet";

    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::extResult)) << "the page shows the open payment";
    const std::optional<ExtPendingTx> submitted = recordIn(key, ExtPendingState::submitted);
    ASSERT_TRUE(submitted);
    const std::optional<Json> answer = test::await(dapp->history({id})).value(id).result;
    ASSERT_TRUE(answer && answer->is_string());
    EXPECT_EQ(submitted->txid, QString::fromStdString(answer->get<std::string>()).toLower());
    EXPECT_EQ(submitted->amount, QStringLiteral("20000000000000000"));
    wallet.extReceipts.insert(submitted->txid, QStringLiteral("confirmed"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_done"), 30000));
    EXPECT_FALSE(test::await(service.pendingStore(sn).get(key)));
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1) << "the wallet was asked once";
}

TEST_F(WalletSendExtWiringTest, WithoutAClientTheResumedPageReadsTheRecordedHistory) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    app.setSilent(true);
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::form));
    ASSERT_NO_FATAL_FAILURE(payFromForm(QStringLiteral("0.03")));
    ASSERT_TRUE(test::spinUntil([&] { return app.held() == 1; }, 30000));
    const QString key = keyOf(app.address());
    const std::optional<ExtPendingTx> requested = recordIn(key, ExtPendingState::requested);
    ASSERT_TRUE(requested);
    const qint64 id = requested->via.section(QLatin1Char(':'), 2).toLongLong();

    // Killed; the wallet answers; the app comes back and its client records the answer,
    // but no page reads it before the app is killed again.
    ASSERT_NO_FATAL_FAILURE(restart());
    app.answerHeld();
    test::await(find<ExtWalletService>().onAccountActive(sn));
    ExtDapp* live = test::await(find<ExtWalletService>().ensureStarted(false));
    ASSERT_TRUE(live);
    ASSERT_TRUE(test::spinUntil([&] { return test::await(live->history({id})).contains(id); }, 30000));
    ASSERT_EQ(test::await(find<ExtWalletService>().pendingStore(sn).get(key))->state, ExtPendingState::requested);

    // Back without a usable relay, no client can start: the history comes from the vault itself.
    ASSERT_NO_FATAL_FAILURE(restart(QStringLiteral("ws://relay.invalid/")));
    test::await(find<ExtWalletService>().onAccountActive(sn));
    ASSERT_FALSE(find<ExtWalletService>().dapp());
    const QMap<qint64, ExtRecordedAnswer> recorded = test::await(wcExtHistoryOn(&find<WcVaultSource>(), sn, {id}));
    ASSERT_TRUE(recorded.contains(id) && recorded.value(id).result && recorded.value(id).result->is_string());
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::extResult));
    const std::optional<ExtPendingTx> submitted = recordIn(key, ExtPendingState::submitted);
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->txid, QString::fromStdString(recorded.value(id).result->get<std::string>()).toLower());
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
}

TEST_F(WalletSendExtWiringTest, AnAnswerAfterThePageWasLeftIsWrittenAtOnce) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    app.setSilent(true);
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    ASSERT_TRUE(pageAt(WalletSendPhase::form));
    ASSERT_NO_FATAL_FAILURE(payFromForm(QStringLiteral("0.03")));
    ASSERT_TRUE(test::spinUntil([&] { return app.held() == 1; }, 30000));
    const QString key = keyOf(app.address());
    ASSERT_TRUE(recordIn(key, ExtPendingState::requested));
    safeBack(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));
    app.answerHeld();
    ASSERT_TRUE(recordIn(key, ExtPendingState::submitted)) << "the request's answer does not wait for the page";
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
}

TEST_F(WalletSendExtWiringTest, AChatTransferPaysFromTheBoundWalletAndLeavesItsCardOnce) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    const QString friendSn = QStringLiteral("5550001");
    wallet.registerAddress(friendSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
    // The chain has not seen it until the test says so: a "pending" receipt is already a sighting.
    wallet.extReceiptUnlisted = QStringLiteral("unknown");

    // The chat room's own transfer entry; the rail sheet asks balance or chain.
    QList<ImTransferSent> cards;
    const std::optional<ImTransferEntry>& entry = find<AppExtensions>().imKinds.transfer();
    ASSERT_TRUE(entry && entry->start);
    ASSERT_TRUE(entry->start(friendSn, QStringLiteral("Mira"), [&cards](ImTransferSent s) { cards << s; }));
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"), 15000);
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << currentRouteName().toStdString();
    ASSERT_TRUE(page->payerIsExternal()) << "no local wallet: the bound wallet pays the chat";
    EXPECT_EQ(page->preset()->payer, page->payer().get().key()) << "the route's payer reached the page";
    EXPECT_EQ(page->address().get(), kTo);
    // Send-all leaves a quarter above the fee the server estimates for the wallet (21000 gwei).
    ASSERT_TRUE(test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("eth")); }, 15000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_all")));
    auto* amount = shown<QLineEdit>(QStringLiteral("wallet_send_amount"));
    ASSERT_TRUE(amount);
    EXPECT_TRUE(test::spinUntil([amount] { return amount->text() == QStringLiteral("4.99997375"); }, 15000)) << amount->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(payFromForm(QStringLiteral("0.04"), false));

    const std::optional<ExtPendingTx> record = recordIn(keyOf(app.address()), ExtPendingState::submitted);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->source, QStringLiteral("chat"));
    EXPECT_TRUE(cards.isEmpty()) << "no card before the chain shows it";
    wallet.extReceipts.insert(record->txid, QStringLiteral("confirmed"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_done"), 30000));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().txid, record->txid);
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(cards.first().card);
    ASSERT_TRUE(card) << cards.first().card.toStdString();
    EXPECT_EQ(card->txid, record->txid);
    EXPECT_EQ(card->chain, QStringLiteral("evm"));
    EXPECT_EQ(card->net, QStringLiteral("mainnet"));
    EXPECT_EQ(card->to, kTo);
    EXPECT_EQ(card->amount, QStringLiteral("40000000000000000"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));
    EXPECT_EQ(cards.size(), 1);
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
}

// The page of a chat transfer may go before the chain shows the payment, once the
// wallet gave the hash or while the wallet still holds the request: the chain shows
// it later, to the wallet pages' sweep, and the chat still gets its card, once.
void WalletSendExtWiringTest::leaveAChatTransferBeforeTheChainShowsIt(bool beforeHash, const QString& amount,
                                                                      const QString& minor) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    peer::WcFakeWallet app(relay.url(), kWalletKey);
    ASSERT_FALSE(pair(app).topic.isEmpty());
    const QString friendSn = QStringLiteral("5550001");
    wallet.registerAddress(friendSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
    wallet.extReceiptUnlisted = QStringLiteral("unknown");  // the chain has not seen it yet
    WalletSentReports& reports = find<WalletSentReports>();
    const QString key = keyOf(app.address());

    QList<ImTransferSent> cards;
    const std::optional<ImTransferEntry>& entry = find<AppExtensions>().imKinds.transfer();
    ASSERT_TRUE(entry && entry->start);
    ASSERT_TRUE(entry->start(friendSn, QStringLiteral("Mira"), [&cards](ImTransferSent s) { cards << s; }));
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"), 15000);
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page && page->payerIsExternal());
    app.setSilent(beforeHash);
    ASSERT_NO_FATAL_FAILURE(payFromForm(amount, false));
    if (beforeHash) {
        ASSERT_TRUE(test::spinUntil([&] { return app.held() == 1; }, 30000));
        ASSERT_TRUE(recordIn(key, ExtPendingState::requested));
    } else {
        ASSERT_TRUE(pageAt(WalletSendPhase::extResult));
    }
    find<Router>().back();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));
    if (beforeHash) app.answerHeld();
    const std::optional<ExtPendingTx> record = recordIn(key, ExtPendingState::submitted);
    ASSERT_TRUE(record);
    const QString reportKey = WalletSentReports::keyOf(record->network, record->txid);
    ASSERT_TRUE(test::spinUntil([&] { return reports.watching(reportKey); }, 15000)) << "the caller waits from the hash on";
    EXPECT_TRUE(cards.isEmpty()) << "not seen on chain yet";

    // The chain shows it; the history page's sweep sees it first.
    wallet.extReceipts.insert(record->txid, QStringLiteral("pending"));
    ASSERT_TRUE(openRoute(RouteId::mainWalletHistory));
    ASSERT_TRUE(test::spinUntil([&] { return !cards.isEmpty(); }, 30000)) << "the card at the first sighting";
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().txid, record->txid);
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(cards.first().card);
    ASSERT_TRUE(card) << cards.first().card.toStdString();
    EXPECT_EQ(card->txid, record->txid);
    EXPECT_EQ(card->to, kTo);
    EXPECT_EQ(card->amount, minor);
    EXPECT_FALSE(reports.watching(reportKey));

    // Confirmed later and settled by the wallet home's sweep: no second card.
    wallet.extReceipts.insert(record->txid, QStringLiteral("confirmed"));
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    ASSERT_TRUE(test::spinUntil([&] { return !test::await(find<ExtWalletService>().pendingStore(sn).get(key)); }, 30000));
    EXPECT_EQ(cards.size(), 1);
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
}

TEST_F(WalletSendExtWiringTest, AChatTransferWhosePageWentAfterTheHashPostsItsCardOnceTheChainShowsIt) {
    leaveAChatTransferBeforeTheChainShowsIt(false, QStringLiteral("0.03"), QStringLiteral("30000000000000000"));
}

TEST_F(WalletSendExtWiringTest, AChatTransferWhosePageWentBeforeTheWalletAnsweredPostsItsCardOnceTheChainShowsIt) {
    leaveAChatTransferBeforeTheChainShowsIt(true, QStringLiteral("0.02"), QStringLiteral("20000000000000000"));
}

// A payment of the address, written as a send page writes it: created, requested, then
// (for submitted) with the wallet's hash.
ExtPendingTx storePayment(ExtPendingStore store, const QString& from, ExtPendingState state) {
    ExtPendingTx r;
    r.net = QStringLiteral("mainnet");
    r.network = QStringLiteral("eth");
    r.from = from;
    r.key = ExtPendingTx::keyOf(r.net, r.network, r.from);
    r.chainId = 1;
    r.kind = 1;
    r.to = kTo;
    r.amount = QStringLiteral("100");
    r.symbol = QStringLiteral("ETH");
    r.decimals = 18;
    r.txTo = r.to;
    r.value = QStringLiteral("0x64");
    r.sentAt = 1000;
    r.source = QStringLiteral("wallet");
    test::await(store.put(r));
    std::optional<ExtApplied> step = test::await(store.apply(r.key, ExtRequested{QStringLiteral("wc:topic:7")}, std::nullopt, 1000));
    if (state == ExtPendingState::submitted)
        step = test::await(store.apply(r.key, ExtHash{QStringLiteral("0x") + QString(64, u'd')}, std::nullopt, 2000));
    EXPECT_TRUE(step && step->step.next && step->step.next->state == state);
    return step && step->step.next ? *step->step.next : r;
}

TEST_F(WalletSendExtWiringTest, TheWalletPagesSweepSettledPaymentsNoPageFollows) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    const QString payer = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    wallet.bindExternal(sn, payer, 1, 1, QStringLiteral("lumen"));
    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    // The history page first (no home is alive to sweep), then the wallet home, which also
    // makes the settled payment's recipient one the account has sent to.
    for (const RouteId route : {RouteId::mainWalletHistory, RouteId::mainWallet}) {
        SCOPED_TRACE(routePath(route).toStdString());
        const ExtPendingTx paid = storePayment(service.pendingStore(sn), payer, ExtPendingState::submitted);
        wallet.extReceipts.insert(paid.txid, QStringLiteral("confirmed"));
        const int asked = wallet.count(QStringLiteral("/wallet/ext/receipt"));
        ASSERT_TRUE(openRoute(route));
        ASSERT_TRUE(test::spinUntil([&] { return !test::await(service.pendingStore(sn).get(paid.key)); }, 30000))
            << "the page asked for the receipt and settled it";
        EXPECT_GT(wallet.count(QStringLiteral("/wallet/ext/receipt")), asked);
    }
    EXPECT_TRUE(find<WalletStores>().of(sn).hasSentTo(QStringLiteral("evm"), kTo, QStringLiteral("mainnet")));
    WalletController* home = tryFind<WalletController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::spinUntil([&] { return !home->extPending().get(); }, 15000));
}

TEST_F(WalletSendExtWiringTest, TheHomesExternalActionsOpenTheSendPageOnTheirPayerAndPayment) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    const QString payer = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    wallet.bindExternal(sn, payer, 1, 1, QStringLiteral("lumen"));
    wallet.setAddressBalance(sn, payer, QStringLiteral("base"), {}, QStringLiteral("1000000000000000000"));
    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        home = tryFind<WalletController>();
        return home && home->source().get().key() == QStringLiteral("ext:") + payer;
    }, 30000));

    // The home's send on the Base tab: the page pays from the shown address, Base's coin chosen.
    home->selectTab(QStringLiteral("base"));
    home->openSend();
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    ASSERT_TRUE(page->preset());
    EXPECT_EQ(page->preset()->payer, QStringLiteral("ext:") + payer);
    EXPECT_EQ(page->payer().get().key(), QStringLiteral("ext:") + payer);
    ASSERT_TRUE(page->asset().get());
    EXPECT_EQ(page->asset().get()->id(), QStringLiteral("base|"));
    safeBack(routePath(RouteId::mainWallet));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));

    // A payment of an address no longer bound: its notice opens the page on that payment alone.
    const ExtPendingTx orphan =
        storePayment(service.pendingStore(sn), QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D"), ExtPendingState::requested);
    ASSERT_TRUE(test::spinUntil([&] { return home->extOrphan().get() == orphan.key; }, 15000));
    home->openExtOrphan();
    ASSERT_TRUE(pageAt(WalletSendPhase::extResult)) << "the page shows the unbound address's payment";
    page = tryFind<WalletSendController>();
    EXPECT_EQ(page->preset()->extKey, orphan.key);
    EXPECT_EQ(page->ext().recordKey().value_or(QString()), orphan.key);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_result"), 15000));
}

}  // namespace wallet_send_ext_wiring_test
}  // namespace zk
