// Transfers on every family through the composed app, with the device's vault
// holding the standard test phrase: a Tron and an Ethereum token, Bitcoin at
// each fee tier and with send-max, and a Solana token to a recipient without a
// token account are confirmed on the sheet, signed, checked, saved, taken by
// the test peer and known to it once its chain's clock moved on, and the
// opener gets the final id. A transfer
// whose broadcast the peer took but whose answer never came is saved; the app
// composed again over the same data sends the same bytes and the peer counts
// one transaction.
#include "app/startup/wallet_setup_app_test.h"
#include "core/text/big_int.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "support/manual_time.h"
#include "widgets/ui/app_notice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

namespace zk {
namespace wallet_send_chains_wiring_test {

const QString kPassword = QStringLiteral("Wallet#2026");
// The test phrase's second addresses (tests/data/wallet/derived_addresses.json).
const QString kEvmTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
const QString kTronTo = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
const QString kBtcTo = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
const QString kSolTo = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");

class WalletSendChainsWiringTest : public test::WalletSetupAppTest {
protected:
    void installPeer() override {
        // The chain knows a transaction only once the test moves its clock past the delay.
        wallet.chainNowMs = [this] { return chain.clock.nowMs(); };
        wallet.confirmAfterMs = kConfirmMs;
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                peer::SealedReply reply = wallet.answer(path, call.body.is_object() ? call.body : Json::object(), sn);
                // The peer takes the transaction, then the line goes before its answer.
                if (path == QLatin1String("/wallet/broadcast") && loseBroadcastAnswers) reply.dropConnection = true;
                return reply;
            });
    }
    void composeWithWallet() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn());
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(sn, kPassword));
        test::await(find<WalletChannel>().walletImport(sn, QString::fromUtf8(test::wallet_data::kAbandon), key));
        wallet.registerDemoAddresses(sn);
    }
    // The composition ends as when the app is killed, and the app is composed again over the same data.
    void composeAgain() {
        Registry::instance().bind<SessionGateway>(&find<AuthService>());
        AppPages::setSession(&find<AuthService>());
        session.reset();
        window->close();
        QCoreApplication::processEvents();
        closeComposition();
        KvBox::closeAll();
        // The same data folder; the transport's process state went with the registry.
        KvBox::setDirectory(dir.path());
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        session = std::make_unique<test::SignedInGateway>(find<AuthService>(), sn);
        Registry::instance().bind<SessionGateway>(session.get());
        AppPages::setSession(session.get());
    }
    WalletSendController* pageAt(WalletSendPhase phase) {
        WalletSendController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletSendController>();
            return found && found->phase().get() == phase;
        }, 30000));
        return found && found->phase().get() == phase ? found : nullptr;
    }
    // The send page opened as another area opens it, with the asset selected and the form filled.
    WalletSendController* openFilled(const QString& assetId, const QString& to, const QString& amount,
                                     std::function<void(const WalletTransferOutcome&)> onSent = {}) {
        WalletSendPreset preset;
        preset.onSent = std::move(onSent);
        if (!openRoute(RouteId::mainWalletSend, {}, preset)) return nullptr;
        WalletSendController* page = pageAt(WalletSendPhase::form);
        if (!page) return nullptr;
        std::optional<WalletSendAsset> asset;
        for (const WalletSendAsset& a : page->assets().get())
            if (a.id() == assetId) asset = a;
        if (!asset) return nullptr;
        page->select(*asset);
        const QString network = assetId.section(u'|', 0, 0);
        if (!test::spinUntil([page, network] { return page->balances().get().contains(network); }, 30000)) return nullptr;
        typeInto(QStringLiteral("wallet_send_address"), to);
        if (!amount.isEmpty()) typeInto(QStringLiteral("wallet_send_amount"), amount);
        if (HasFatalFailure()) return nullptr;
        return page;
    }
    bool next() {
        if (!shown<QPushButton>(QStringLiteral("wallet_send_next"))) return false;
        auto* button = enabled<QPushButton>(QStringLiteral("wallet_send_next"));  // a rebuilt form's own
        if (!button) return false;
        button->click();
        return shown<QPushButton>(QStringLiteral("wallet_send_confirm"), 30000) != nullptr;
    }
    bool confirmWithPassword(WalletSendController* page) {
        click(QStringLiteral("wallet_send_confirm"));
        if (HasFatalFailure() || !shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000)) return false;
        typeInto(QStringLiteral("wallet_pw_input"), kPassword);
        if (HasFatalFailure()) return false;
        click(QStringLiteral("wallet_pw_ok"));
        if (HasFatalFailure()) return false;
        return test::spinUntil([page] {
            const WalletSendPhase p = page->phase().get();
            return p == WalletSendPhase::done || p == WalletSendPhase::retry || p == WalletSendPhase::error;
        }, 60000);
    }
    bool knownToPeer(const QString& network, const QString& txid) {
        const Result status = test::await(find<WalletRepository>().txStatus(network, txid, WalletNet::mainnet));
        return status.value() && (*status.value())["state"] == "known";
    }
    // What the app reads of a transaction it sent: unknown to the chain until its clock passed the delay.
    bool knownOnlyOnceTheChainMoved(const QString& network, const QString& txid) {
        if (knownToPeer(network, txid)) return false;
        chain.advance(kConfirmMs - 1);
        if (knownToPeer(network, txid)) return false;
        chain.advance(1);
        return knownToPeer(network, txid);
    }
    static constexpr qint64 kConfirmMs = 30000;
    test::ManualTime chain;
    bool loseBroadcastAnswers = false;
};

TEST_F(WalletSendChainsWiringTest, EachFamilysTransfersAreSignedCheckedSavedAndTakenByThePeer) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    struct Case {
        const char* name;
        const char* asset;
        QString to;
        const char* amount;
        const char* units;  // what the peer is asked to move; "" for send-max
        const char* tier;   // the Bitcoin fee tier picked on the sheet; "" to keep the default
    };
    const Case cases[] = {
        {"usdt on eth", "eth|0xdAC17F958D2ee523a2206206994597C13D831ec7", kEvmTo, "1.5", "1500000", ""},
        {"usdt on tron", "tron|TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", kTronTo, "1", "1000000", ""},
        {"btc slow", "btc|", kBtcTo, "0.001", "100000", "slow"},
        {"btc normal", "btc|", kBtcTo, "0.001", "100000", "normal"},
        {"btc fast", "btc|", kBtcTo, "0.001", "100000", "fast"},
        {"usdc on sol, new token account", "sol|EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", kSolTo, "1", "1000000", ""},
    };
    QMap<QString, BigInt> btcFees;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<WalletTransferOutcome> sent;
        WalletSendController* page = openFilled(QString::fromLatin1(c.asset), c.to, QString::fromLatin1(c.amount),
                                                [&](const WalletTransferOutcome& o) { sent = o; });
        ASSERT_TRUE(page);
        ASSERT_TRUE(next()) << page->formError().get().toStdString();
        ASSERT_TRUE(page->plan().get());
        if (*c.tier) {
            const QString tier = QString::fromLatin1(c.tier);
            QWidget* tile = shown<QWidget>(QStringLiteral("wallet_confirm_tier_") + tier);
            ASSERT_TRUE(tile);
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            ASSERT_TRUE(test::spinUntil([page, tier] { return page->plan().get() && page->plan().get()->feeTier() == tier; }));
            btcFees.insert(tier, parseBigInt(*page->plan().get()->fee()).value_or(0));
        }
        if (QLatin1String(c.asset).startsWith(QLatin1String("sol|E")))
            EXPECT_TRUE(std::get<wallet::SolanaTransferRequest>(page->plan().get()->request).createAta);
        const qsizetype before = wallet.broadcasts.size();
        ASSERT_TRUE(confirmWithPassword(page));
        ASSERT_EQ(page->phase().get(), WalletSendPhase::done) << page->sendError().get().toStdString();
        ASSERT_EQ(wallet.broadcasts.size(), before + 1);
        const QString peerTxid = QString::fromStdString(wallet.broadcasts.last()["txid"].get<std::string>());
        EXPECT_EQ(page->txid().get(), peerTxid);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->txid, peerTxid);
        EXPECT_EQ(sent->amount, QString::fromLatin1(c.units));
        EXPECT_EQ(sent->to, c.to);
        EXPECT_TRUE(knownOnlyOnceTheChainMoved(QString::fromLatin1(c.asset).section(u'|', 0, 0), peerTxid));
        EXPECT_TRUE(find<WalletStores>().of(sn).pending().isEmpty()) << "the record goes once the peer took it";
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }));
    }
    ASSERT_EQ(btcFees.size(), 3);
    EXPECT_LT(btcFees.value(QStringLiteral("slow")), btcFees.value(QStringLiteral("normal")));
    EXPECT_LT(btcFees.value(QStringLiteral("normal")), btcFees.value(QStringLiteral("fast")));

    // Send-max: the first Next writes what the vault leaves after the fee, the second plans it.
    std::optional<WalletTransferOutcome> sent;
    WalletSendController* page = openFilled(QStringLiteral("btc|"), kBtcTo, {}, [&](const WalletTransferOutcome& o) { sent = o; });
    ASSERT_TRUE(page);
    auto* max = shown<QCheckBox>(QStringLiteral("wallet_send_max"));
    ASSERT_TRUE(max);
    max->click();
    ASSERT_TRUE(test::spinUntil([page] { return page->sendMax().get(); }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    ASSERT_TRUE(test::spinUntil([page] { return page->note().get() == zk::tr(QStringLiteral("wallet_send_btc_max_changed")); }, 30000));
    ASSERT_TRUE(next()) << page->formError().get().toStdString();
    const QString units = page->plan().get()->amount();
    ASSERT_TRUE(confirmWithPassword(page));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::done) << page->sendError().get().toStdString();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->amount, units);
    EXPECT_GT(parseBigInt(units).value_or(0), BigInt(0));
    EXPECT_TRUE(knownOnlyOnceTheChainMoved(QStringLiteral("btc"), sent->txid));
}

TEST_F(WalletSendChainsWiringTest, AnAppKilledAfterTheSaveSendsTheSameBytesOnceComposedAgain) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    WalletSendController* page = openFilled(QStringLiteral("eth|"), kEvmTo, QStringLiteral("0.02"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(next());
    loseBroadcastAnswers = true;
    ASSERT_TRUE(confirmWithPassword(page));
    // No answer: the page cannot know the outcome and keeps the saved record.
    ASSERT_EQ(page->phase().get(), WalletSendPhase::retry);
    const int tries = wallet.count(QStringLiteral("/wallet/broadcast"));
    ASSERT_GE(tries, 1);
    ASSERT_EQ(wallet.broadcasts.size(), 1) << "the peer took it before the line went";
    const QList<WalletPendingTx> saved = find<WalletStores>().of(sn).pending();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QString::fromStdString(wallet.broadcasts.first()["tx"].get<std::string>()), saved.first().raw);

    // The app is killed here; the line is back when it starts again.
    loseBroadcastAnswers = false;
    ASSERT_NO_FATAL_FAILURE(composeAgain());
    EXPECT_EQ(find<WalletStores>().of(sn).pending().size(), 1) << "the record outlived the app";
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend));
    WalletSendController* again = pageAt(WalletSendPhase::retry);
    ASSERT_TRUE(again) << (tryFind<WalletSendController>() ? int(tryFind<WalletSendController>()->phase().get()) : -1) << " "
                       << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    EXPECT_TRUE(again->restored().get());
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_send_restored")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_retry")));
    ASSERT_TRUE(pageAt(WalletSendPhase::done)) << again->sendError().get().toStdString();
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 0)) << "nothing is signed again";
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), tries + 1);
    ASSERT_EQ(wallet.broadcasts.size(), 1) << "the same bytes are one transaction";
    EXPECT_EQ(again->txid().get(), saved.first().txid);
    EXPECT_TRUE(knownOnlyOnceTheChainMoved(QStringLiteral("eth"), saved.first().txid))
        << "the wait runs from the first broadcast it took";
    EXPECT_TRUE(find<WalletStores>().of(sn).pending().isEmpty());
}

}  // namespace wallet_send_chains_wiring_test
}  // namespace zk
