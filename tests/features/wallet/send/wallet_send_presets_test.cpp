// The rules an entry applies before a transfer page opens and the confirm
// sheet's token notes: quick amounts, a payee lock over the payee's registered
// addresses, the asset a form starts on, the fee a whole-balance send keeps
// back, what a bridged token's note says, and which page a transfer opens.
#include "core/keep_captures.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "features/wallet/send/wallet_send_presets.h"
#include "features/wallet/send/wallet_send_recalc.h"
#include "page_parts/wallet/parts/wallet_token_notes.h"
#include "core/platform_channel_error.h"
#include "core/waker.h"
#include "platform/channels/native_channel.h"
#include "services/wallet/state/wallet_channel.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_send_presets_test {

// Checks the decisions taken around a transfer page, mostly as tables of cases run against free
// functions without a page. The first half covers pure rules on tokens, presets and fees. The
// second half covers the entries that decide which page opens, with a native side registered under
// a test name to play the vault, and lambdas that play the sheets and pages and record what
// reached them. Those entries also hold a flag while they decide, and the tests check that it is
// set, that it turns a second start away and that it is released again.
WalletToken token(const char* symbol, qint64 decimals, const char* bridge = "") {
    WalletToken t;
    t.symbol = QString::fromLatin1(symbol);
    t.decimals = decimals;
    t.bridge = QString::fromLatin1(bridge);
    return t;
}

// The amounts are 1, 5, 10 and 50 whole tokens scaled by the decimals: at 6 decimals 5 becomes
// 5000000, at 0 it stays 5. The symbol is matched without case but as a whole, so USDT.e gets
// nothing, and negative decimals give an empty list instead of a wrong scale.
TEST(WalletSendPresetsTest, QuickAmountsAreOfferedOnlyForTheTwoDollarTokens) {
    struct Case {
        const char* symbol;
        qint64 decimals;
        QStringList amounts;
    };
    const Case cases[] = {
        {"usdt", 6, {"1000000", "5000000", "10000000", "50000000"}},
        {"USDC", 0, {"1", "5", "10", "50"}},
        {"USDC", -1, {}},
        {"DAI", 18, {}},
        {"USDT.e", 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(walletPresetAmounts(token(c.symbol, c.decimals)), c.amounts);
    }
}

// The source alone decides here: news turns on the quick amounts and fixes the net, while chat
// leaves the net unset, to be filled in by whoever opens the transfer.
TEST(WalletSendPresetsTest, ATipOffersQuickAmountsOnTheMainNetAndAChatTransferDoesNot) {
    const WalletSendPreset tip = walletTransferPreset(QStringLiteral("4002"), QStringLiteral("Mei"), QStringLiteral("news"));
    EXPECT_TRUE(tip.amountPresets);
    EXPECT_EQ(tip.net, WalletNet::mainnet);
    const WalletSendPreset chat = walletTransferPreset(QStringLiteral("4002"), QStringLiteral("Mei"), QStringLiteral("chat"));
    EXPECT_FALSE(chat.amountPresets);
    EXPECT_FALSE(chat.net) << "the chat room gives the account's view net";
}

// The result has two kinds of emptiness to keep apart: without a lock the whole map comes back,
// while a lock that matches nothing gives no map at all, so the caller can tell a refused payee
// from an unrestricted one.
TEST(WalletSendPresetsTest, ALockKeepsOnlyThePayeesOwnRegisteredAddressOfItsFamily) {
    const QString evm = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    const QMap<QString, QString> registered{{QStringLiteral("evm"), evm},
                                            {QStringLiteral("tron"), QStringLiteral("TXYZopYRdj2D9XRtbG411XZZ3kM5VkAeBf")}};
    WalletLockTo lock;
    lock.family = QStringLiteral("evm");
    struct Case {
        const char* name;
        QString address;
        std::optional<QMap<QString, QString>> left;
    };
    // The first case is found without regard to case, and what comes back is the spelling that was
    // registered, not the one in the lock.
    const Case cases[] = {
        {"the same address in lower case", evm.toLower(), QMap<QString, QString>{{QStringLiteral("evm"), evm}}},
        {"another address", QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lock.address = c.address;
        EXPECT_EQ(walletApplyLockTo(lock, registered), c.left);
    }
    EXPECT_EQ(walletApplyLockTo(std::nullopt, registered), registered) << "no lock leaves all";
    // The address left over from the loop does not matter here, because no address is registered
    // for this family.
    lock.family = QStringLiteral("sol");
    EXPECT_EQ(walletApplyLockTo(lock, registered), std::nullopt) << "no address of the lock's family";
}

TEST(WalletSendPresetsTest, AFormStartsOnTheNativeCoinOfThePickedNetwork) {
    // The order number and the parent key are what the choice depends on; the native coin is the
    // same in each network, so a result is told by its network key.
    const auto net = [](const char* key, qint64 seq, const char* parent = "") {
        WalletNetwork n;
        n.key = QString::fromLatin1(key);
        n.seq = seq;
        n.parent = QString::fromLatin1(parent);
        n.native = token("C", 18);
        return n;
    };
    const WalletNetwork eth = net("eth", 1), base = net("base", 2, "eth"), tron = net("tron", 3);
    // The list deliberately begins with Tron, although eth has the lower order number. A choice
    // that took the first element would give Tron where the test expects eth. The token in the
    // list shows that a native coin is preferred.
    const QList<WalletSendAsset> assets{{tron, tron.native}, {tron, token("USDT", 6)}, {eth, eth.native}};
    EXPECT_EQ(walletDefaultAsset(assets, QStringLiteral("tron"), {})->network.key, QStringLiteral("tron"));
    // Base has no asset in the list, so its parent is looked up in the networks passed as the
    // third argument, which leads to eth.
    EXPECT_EQ(walletDefaultAsset(assets, QStringLiteral("base"), {eth, base, tron})->network.key, QStringLiteral("eth"))
        << "the parent of a network the assets lack";
    EXPECT_EQ(walletDefaultAsset(assets, {}, {})->network.key, QStringLiteral("eth")) << "the first top-level network";
    EXPECT_TRUE(walletDefaultAsset(assets, {}, {})->token.contract.isEmpty());
    // With no assets there is nothing to start on, even when a network was picked, so callers have
    // to expect an empty result.
    EXPECT_FALSE(walletDefaultAsset({}, QStringLiteral("eth"), {}));
}

TEST(WalletSendPresetsTest, AWholeBalanceSendKeepsBackTheFeeOfItsFamily) {
    EvmPrepared evm;
    evm.gasLimit = 21000;
    // The limit is multiplied after the rounding: 37500000002 times 21000 is 787500000042000.
    // Rounding down instead would give 37500000001 and a fee that is 21000 less.
    evm.maxFeePerGas = QStringLiteral("30000000001");  // a quarter above, rounded up: 37500000002
    TronPrepared tron;
    tron.feeSun = QStringLiteral("1100000");
    TronPrepared unreadable;
    // A fee that is not a number must give no result. Zero would be a valid answer, as the Bitcoin
    // case shows, and would let the whole balance go out with nothing kept back.
    unreadable.feeSun = QStringLiteral("lots");
    SolanaPrepared sol;
    sol.cuLimit = 200000;
    sol.cuPrice = QStringLiteral("5");
    BitcoinPrepared btc;
    EXPECT_EQ(walletAllFee(evm), QStringLiteral("787500000042000"));
    EXPECT_EQ(walletAllFee(tron), QStringLiteral("1100000"));
    EXPECT_EQ(walletAllFee(unreadable), std::nullopt);
    // Compared with the prepared transaction's own fee, so the two cannot drift apart; the amount
    // itself is not checked here.
    EXPECT_EQ(walletAllFee(sol), sol.feeLamports());
    // An unfilled Bitcoin preparation keeps back zero, which is a value and not the empty result
    // of the unreadable fee.
    EXPECT_EQ(walletAllFee(btc), QStringLiteral("0"));
}

TEST(WalletSendPresetsTest, ABridgedTokensNoteNamesTheIssuerOnlyWhenItIsKnown) {
    struct Case {
        const char* symbol;
        const char* bridge;
        std::optional<QString> note;
        QString label;
    };
    // Two independent choices meet in the key. The bridge picks the middle part, and it is matched
    // with case, so Binance falls to other. The token's symbol, matched without case, decides
    // whether the generic form is used: USDT and USDC have a known issuer, DAI and WBTC do not.
    // Without a bridge there is neither a note nor a label.
    const Case cases[] = {
        {"usdt", "binance", QStringLiteral("wallet_bridge_note_binance"), QStringLiteral("wallet_bridge_binance")},
        {"DAI", "binance", QStringLiteral("wallet_bridge_note_binance_generic"), QStringLiteral("wallet_bridge_binance")},
        {"USDC", "usdt0", QStringLiteral("wallet_bridge_note_usdt0"), QStringLiteral("wallet_bridge_usdt0")},
        {"USDT", "Binance", QStringLiteral("wallet_bridge_note_other"), QStringLiteral("wallet_bridge_other")},
        {"WBTC", "wormhole", QStringLiteral("wallet_bridge_note_other_generic"), QStringLiteral("wallet_bridge_other")},
        {"USDT", "", std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        // The same symbol appears with several bridges, so the trace needs both to point to one
        // case.
        SCOPED_TRACE(std::string(c.symbol) + "/" + c.bridge);
        EXPECT_EQ(walletBridgeNote(token(c.symbol, 6, c.bridge)), c.note);
        EXPECT_EQ(walletBridgeLabel(QString::fromLatin1(c.bridge)), c.label);
    }
    EXPECT_EQ(walletTokenIssuer(QStringLiteral("usdt")), QStringLiteral("Tether"));
    EXPECT_EQ(walletTokenIssuer(QStringLiteral("usdc")), QStringLiteral("Circle"));
}

TEST(WalletSendPresetsTest, TheConfirmBannerSaysWhereTheTransferComesFrom) {
    WalletSendPreset chat;
    chat.source = QStringLiteral("chat");
    chat.peer = QStringLiteral("4002");
    chat.name = QStringLiteral("Mei");
    // Copies of the chat preset with one field changed, so a different banner can come from that
    // field only.
    WalletSendPreset news = chat;
    news.source = QStringLiteral("news");
    WalletSendPreset noPeer = chat;
    noPeer.peer.clear();
    WalletSendPreset shop;
    shop.source = QStringLiteral("shop");
    shop.merchant = WalletMerchantPay{};
    shop.merchant->merchantName = QStringLiteral("Kedai");
    // A shop source without a target: the source is not enough for a banner, the data it would
    // name has to be there too. The chat preset without a peer checks the same rule.
    WalletSendPreset shopless;
    shopless.source = QStringLiteral("shop");
    WalletSendPreset relay;
    // The sign request's banner is expected for a preset that has both the source and the request
    // with its device and place.
    relay.source = QStringLiteral("relay");
    relay.request = WalletRelayRequest{};
    relay.request->fromDevice = QStringLiteral("tablet");
    relay.request->fromLocation = QStringLiteral("Penang");
    struct Case {
        const char* name;
        std::optional<WalletSendPreset> preset;
        QString banner;
    };
    const Case cases[] = {
        {"chat", chat, QStringLiteral("wallet_confirm_banner_chat")},
        {"news", news, QStringLiteral("wallet_confirm_banner_news")},
        {"chat without a payee", noPeer, QString()},
        {"shop", shop, QStringLiteral("wallet_confirm_banner_shop")},
        {"shop without a target", shopless, QString()},
        {"sign request", relay, QStringLiteral("wallet_confirm_banner_relay")},
        {"none", std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walletConfirmBanner(c.preset), c.banner);
    }
}

TEST(WalletSendPresetsTest, ATransferOpensTheSendPageOnlyWhereItCanBePaid) {
    const QString name = QStringLiteral("test.presets/wallet");
    // A vault that answers no and a vault that throws are separate states, because both must lead
    // to the same page without the error reaching the caller.
    enum class Vault { wallet, none, failing };
    struct Case {
        const char* name;
        Vault vault;
        QString sn;
        WalletNet net;
        QString external;  // the external wallet's payer key; "" for none
        RouteId route;
        QString payer;
    };
    const QString ext = QStringLiteral("ext:0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    const QString sn = QStringLiteral("4001");
    // The send page needs a payer on this device: the vault's wallet of a signed-in account, or an
    // external wallet on the main net. The other cases go to the page that creates a sign request.
    // The payer is filled for the external wallet alone; an empty payer stands for the vault. The
    // testnet case has the same external key as the one before it, so the net makes the
    // difference.
    const Case cases[] = {
        {"the vault holds the wallet", Vault::wallet, sn, WalletNet::mainnet, {}, RouteId::mainWalletSend, {}},
        {"no wallet here", Vault::none, sn, WalletNet::mainnet, {}, RouteId::mainWalletRelayCreate, {}},
        {"the vault fails", Vault::failing, sn, WalletNet::mainnet, {}, RouteId::mainWalletRelayCreate, {}},
        {"no one signed in", Vault::wallet, {}, WalletNet::mainnet, {}, RouteId::mainWalletRelayCreate, {}},
        {"an external wallet pays", Vault::none, sn, WalletNet::mainnet, ext, RouteId::mainWalletSend, ext},
        {"but not on the testnet", Vault::none, sn, WalletNet::testnet, ext, RouteId::mainWalletRelayCreate, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vault vault = c.vault;
        // Plays the vault under the test's channel name. It answers the question whether a wallet
        // exists and gives an empty value for other methods. The state is captured by value, so
        // the handler does not depend on the loop variable.
        NativeChannel::registerNativeSide(name, [vault](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
            // Thrown inside a coroutine, the error is stored in the task and comes out where the
            // channel awaits it, as a failing platform call would.
            if (vault == Vault::failing) throw PlatformChannelError(QStringLiteral("storageUnavailable"), QStringLiteral("vault.io"));
            co_return method == QLatin1String("exists") ? QVariant(vault == Vault::wallet) : QVariant();
        });
        WalletChannel channel(name);
        WalletCryptoRouteDeps deps;
        deps.channel = &channel;
        const QString external = c.external;
        deps.externalPayer = [external](QString) { return external; };
        int shown = 0, hidden = 0;
        // The port returns the function that takes the card away again. Counting both calls shows
        // that the card is closed on the throwing path too.
        deps.busy = [&](QString label) -> std::function<void()> {
            ++shown;
            EXPECT_EQ(label, QStringLiteral("wallet_reading"));
            return [&] { ++hidden; };
        };
        const WalletCryptoRoute route = await(walletCryptoRoute(deps, c.sn, c.net));
        EXPECT_EQ(route.route, c.route);
        EXPECT_EQ(route.payer, c.payer);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(hidden, 1) << "the busy card goes whatever the answer";
        // The name is reused by the next case with another vault state, so this case's handler has
        // to go first.
        NativeChannel::unregisterNativeSide(name);
    }
}

TEST(WalletSendPresetsTest, AShopOrdersPaymentOpensTheSendPageWithItsTargetOrSaysWhyNot) {
    const QString name = QStringLiteral("test.presets/merchant");
    const QString ext = QStringLiteral("ext:0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    WalletMerchantPay target;
    target.network = QStringLiteral("eth");
    target.symbol = QStringLiteral("ETH");
    target.payTo = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    target.amount = QStringLiteral("1000");
    target.decimals = 18;
    target.merchantName = QStringLiteral("Lumen Books");
    WalletMerchantPay broken = target;
    // An amount of zero is what makes this target invalid; the other fields are those of the good
    // one.
    broken.amount = QStringLiteral("0");
    struct Case {
        const char* name;
        bool external;
        bool wallet;       // the vault holds the account's wallet
        QString extPayer;  // the external wallet's payer key; "" for none
        bool validTarget;
        WalletMerchantStart start;
        QString payer;  // of the opened preset
    };
    // The caller has already chosen who pays, and there is no fallback to the other side: the
    // second case fails although an external key is at hand, and the fourth fails although the
    // vault holds a wallet.
    const Case cases[] = {
        {"the local wallet pays", false, true, ext, true, WalletMerchantStart::opened, {}},
        {"no wallet on this device", false, false, ext, true, WalletMerchantStart::noLocal, {}},
        {"an external wallet pays", true, false, ext, true, WalletMerchantStart::opened, ext},
        {"no external wallet", true, true, {}, true, WalletMerchantStart::noExternal, {}},
        {"an invalid target", false, true, ext, false, WalletMerchantStart::invalid, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool wallet = c.wallet;
        NativeChannel::registerNativeSide(name, [wallet](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
            co_return method == QLatin1String("exists") ? QVariant(wallet) : QVariant();
        });
        WalletChannel channel(name);
        std::optional<WalletSendPreset> opened;
        WalletMerchantPayDeps deps;
        deps.channel = &channel;
        deps.sn = [] { return QStringLiteral("4001"); };
        const QString extPayer = c.extPayer;
        deps.externalPayer = [extPayer](QString) { return extPayer; };
        // Plays the page: it keeps the preset and returns at once, so the start can finish and its
        // result can be compared.
        deps.open = [&](WalletSendPreset p) -> QCoro::Task<> {
            opened = std::move(p);
            co_return;
        };
        int sent = 0;
        const WalletMerchantStart start =
            await(startWalletMerchantPay(c.external, c.validTarget ? target : broken, [&](const WalletTransferOutcome&) { ++sent; }, deps));
        EXPECT_EQ(start, c.start);
        // The result and the opening have to agree: a refused start must not have opened a page on
        // its way.
        EXPECT_EQ(opened.has_value(), c.start == WalletMerchantStart::opened);
        if (opened) {
            EXPECT_EQ(opened->source, QStringLiteral("shop"));
            EXPECT_EQ(opened->payer, c.payer);
            EXPECT_EQ(opened->net, WalletNet::mainnet);
            ASSERT_TRUE(opened->merchant);
            EXPECT_EQ(opened->merchant->payTo, target.payTo);
            // A shop payment must not look like a chat transfer or a sign request, since the page
            // tells these apart by the fields that are set.
            EXPECT_TRUE(opened->peer.isEmpty() && !opened->request);
            EXPECT_EQ(walletConfirmBanner(opened),
                      zk::tr(QStringLiteral("wallet_confirm_banner_shop"), {{QStringLiteral("name"), target.merchantName}}));
            ASSERT_TRUE(opened->onSent);
            // Called by hand, as no transfer is made here. It shows that the callback given to the
            // start travels in the preset and is not called by the start itself.
            opened->onSent(WalletTransferOutcome{});
            EXPECT_EQ(sent, 1) << "the caller's";
        }
        NativeChannel::unregisterNativeSide(name);
    }

    // A second start while the first still decides its payer is answered busy.
    Waker release(nullptr);
    // This handler is suspended inside the question about the wallet, which holds the first start
    // at the point where its payer is undecided. The wait is inside a coroutine, so the closure
    // has to be kept alive.
    NativeChannel::registerNativeSide(name, keepCaptures([&](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("exists")) co_await release.next();
        co_return method == QLatin1String("exists") ? QVariant(true) : QVariant();
    }));
    {
        WalletChannel channel(name);
        bool starting = false;
        WalletMerchantPayDeps deps;
        deps.channel = &channel;
        deps.sn = [] { return QStringLiteral("4001"); };
        // Both starts get a pointer to the same flag, and that is how the second one learns of the
        // first.
        deps.starting = &starting;
        int opens = 0;
        deps.open = [&](WalletSendPreset) -> QCoro::Task<> {
            ++opens;
            // The flag covers the decision only. If it stayed set until the page closed, no other
            // payment could be started for as long as the page is open.
            EXPECT_FALSE(starting) << "not held while the page is open";
            co_return;
        };
        // The task is not awaited yet, but its body runs as far as the vault's answer, so the flag
        // is already set on the next line.
        auto first = startWalletMerchantPay(false, target, {}, deps);
        EXPECT_TRUE(starting);
        EXPECT_EQ(await(startWalletMerchantPay(false, target, {}, deps)), WalletMerchantStart::busy);
        release.notify();
        // The busy answer to the second start must not have disturbed the first, which goes on and
        // opens its page once the vault has answered.
        EXPECT_EQ(await(std::move(first)), WalletMerchantStart::opened);
        EXPECT_EQ(opens, 1);
        release.notify();  // kept for the next question
        EXPECT_EQ(await(startWalletMerchantPay(false, target, {}, deps)), WalletMerchantStart::opened) << "free again";
    }
    NativeChannel::unregisterNativeSide(name);
}

// Every transfer entry, the chat room's included, goes through one start: a chat
// transfer is off unless chat transfers are on, takes the one rail that is on
// without asking, asks with both on (a dismissed sheet opens nothing); a tip is
// always the chain. The start is free again whatever happened.
TEST(WalletSendPresetsTest, AChatTransferTakesItsRailAsTheFlagsAndTheUserChoose) {
    enum class Opened { nothing, balance, crypto };
    struct Case {
        const char* name;
        const char* source;
        bool chatTransfer, balance, wallet;
        std::optional<WalletRail> picked;  // the sheet's answer; none: dismissed
        bool started;
        bool asked;
        Opened opened;
    };
    // Where one rail is on, the sheet's answer is set to the other one. If the sheet were asked
    // after all, the wrong page would open and the case would fail. The tip has the balance rail
    // on and picked as well, and still has to go to the chain.
    const Case cases[] = {
        {"chat transfers off", "chat", false, true, true, WalletRail::crypto, false, false, Opened::nothing},
        {"both rails off", "chat", true, false, false, WalletRail::crypto, false, false, Opened::nothing},
        {"balance only", "chat", true, true, false, WalletRail::crypto, true, false, Opened::balance},
        {"wallet only", "chat", true, false, true, WalletRail::balance, true, false, Opened::crypto},
        {"both, balance picked", "chat", true, true, true, WalletRail::balance, true, true, Opened::balance},
        {"both, chain picked", "chat", true, true, true, WalletRail::crypto, true, true, Opened::crypto},
        {"both, sheet dismissed", "chat", true, true, true, std::nullopt, true, true, Opened::nothing},
        {"a tip with chat transfers off", "news", false, true, true, WalletRail::balance, true, false, Opened::crypto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, bool> flags{{QStringLiteral("chat_transfer"), c.chatTransfer},
                                   {QStringLiteral("balance"), c.balance},
                                   {QStringLiteral("wallet"), c.wallet}};
        WalletTransferStart start;
        bool asked = false;
        std::optional<WalletSendPreset> crypto;
        QStringList balance;
        start.isOn = [&flags](const QString& key) { return flags.value(key); };
        const std::optional<WalletRail> picked = c.picked;
        // Asking is recorded apart from the answer, because a dismissed sheet and a sheet that was
        // not shown both open nothing.
        start.pickRail = [&asked, picked]() -> QCoro::Task<std::optional<WalletRail>> {
            asked = true;
            co_return std::optional<WalletRail>(picked);
        };
        start.openBalance = [&](const QString& sn, const QString& name) { balance << sn << name; };
        start.open = [&](WalletSendPreset preset) -> QCoro::Task<> {
            // The port that opens the page is the one to release the flag, just before the page
            // would be up. Without this line the wait below would not end for the cases that open
            // the chain's page.
            start.starting = false;
            crypto = std::move(preset);
            co_return;
        };
        // Chat transfers need their own flag and at least one rail. The helper is checked on the
        // same flags, the tip's case included, where it says no although the tip itself may start.
        EXPECT_EQ(walletChatTransferOn(start.isOn), c.chatTransfer && (c.balance || c.wallet));
        int sent = 0;
        // The returned value says that the start was accepted, not that something opened: a
        // dismissed sheet gives true and opens nothing. False comes back when chat transfers or
        // both rails are off.
        const bool started = startWalletTransferWith(&start, QStringLiteral("5550003"), QStringLiteral("Mira"),
                                                     QString::fromLatin1(c.source),
                                                     [&](const WalletTransferOutcome&) { ++sent; });
        EXPECT_EQ(started, c.started);
        // The rail is decided in a task of its own, so what was asked and opened is read after the
        // flag has been released.
        EXPECT_TRUE(spinUntil([&] { return !start.starting; }));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(crypto.has_value(), c.opened == Opened::crypto);
        EXPECT_EQ(!balance.isEmpty(), c.opened == Opened::balance);
        // The balance page gets the payee's number and name in this order; the single list also
        // shows that it was opened once.
        if (c.opened == Opened::balance) EXPECT_EQ(balance, (QStringList{QStringLiteral("5550003"), QStringLiteral("Mira")}));
        if (crypto) {
            EXPECT_EQ(crypto->peer, QStringLiteral("5550003"));
            EXPECT_EQ(crypto->source, QString::fromLatin1(c.source));
            // Going through the common start must not lose the difference between the two sources:
            // quick amounts belong to the tip alone.
            EXPECT_EQ(crypto->amountPresets, crypto->source == QLatin1String("news"));
            ASSERT_TRUE(crypto->onSent);
            crypto->onSent(WalletTransferOutcome{});
            EXPECT_EQ(sent, 1) << "the caller's card sender goes with the preset";
        }
    }
}

TEST(WalletSendPresetsTest, AFailingRailSheetFreesTheStartAndATapWhileOneDecidesIsDropped) {
    WalletTransferStart start;
    start.isOn = [](const QString&) { return true; };
    int asked = 0;
    start.pickRail = [&]() -> QCoro::Task<std::optional<WalletRail>> {
        ++asked;
        throw std::runtime_error("sheet failed");
        // Not reached, but the keyword makes this lambda a coroutine. Without it the lambda would
        // throw at the call itself and not into the task whose failure is tested here.
        co_return std::nullopt;
    };
    int opened = 0;
    start.open = [&](WalletSendPreset) -> QCoro::Task<> {
        start.starting = false;
        ++opened;
        co_return;
    };
    // The start is accepted before the sheet fails, so the caller sees true; the error shows only
    // in that nothing opens and the flag is released.
    EXPECT_TRUE(startWalletTransferWith(&start, QStringLiteral("5550003"), QStringLiteral("Mira"), QStringLiteral("chat")));
    EXPECT_TRUE(spinUntil([&] { return !start.starting; })) << "an error of the sheet frees the start";
    EXPECT_EQ(opened, 0);
    // Set by hand to stand for another entry. The flag stops the tip as well as the chat transfer,
    // although a tip would not ask for a rail, and the unchanged count shows that no second sheet
    // came up.
    start.starting = true;  // another entry is deciding
    EXPECT_FALSE(startWalletTransferWith(&start, QStringLiteral("5550003"), QStringLiteral("Mira"), QStringLiteral("chat")));
    EXPECT_FALSE(startWalletTransferWith(&start, QStringLiteral("5550003"), QStringLiteral("Mira"), QStringLiteral("news")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, 0);
}

}  // namespace wallet_send_presets_test
}  // namespace zk::test
