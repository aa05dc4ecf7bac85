// Pay sources: their ids, titles and verdicts, the records a pending request
// carries, the order the chooser shows, and the chooser itself.
#include "services/money/balance/pay_source.h"
#include "services/money/balance/pending_watch.h"
#include "services/money/balance/ui/pay_method_sheet.h"

#include "core/json.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace pay_source_test_detail {

// The shown one: a closed sheet lingers hidden until deleted.
template <typename T>
T* shownChild(QWidget& root, const QString& name) {
    // findChild would return the first widget of that name, which may be the hidden one, so all of
    // them are looked at. The nullptr at the end lets callers poll this function while a sheet is
    // still opening.
    for (T* w : root.findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Whether w lies wholly inside the sheet of its overlay entry, on screen.
bool withinSheet(QWidget* w) {
    OverlayEntry* entry = OverlayHost::entryOf(w);
    // Intersecting the content's geometry with the entry's rectangle leaves the part of the sheet
    // that is on screen. The widget's corner is mapped to the entry first, so both rectangles
    // share one coordinate system. During an opening animation the test stays false until the
    // widget has fully arrived.
    return entry && w->isVisible() && w->width() > 0 && w->height() > 0 &&
           (entry->content()->geometry() & entry->rect()).contains(QRect(w->mapTo(entry, QPoint(0, 0)), w->size()));
}

// Once laid out inside its sheet: a sheet just opened has no geometry yet.
void tapRow(QWidget* w) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE to stop there as well.
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(spinUntil([&] { return withinSheet(w); }));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// By default the asset may be transferred, so a source made from it is usable unless a test says
// otherwise. Kind 2 is titled as points instead of by its code.
BalanceAsset asset(const char* code, int kind = 1, BalanceCap transfer = {true, QString()}) {
    BalanceAsset a = BalanceAsset::placeholder(QString::fromLatin1(code));
    a.kind = kind;
    a.decimals = 2;
    a.symbol = QStringLiteral("RM");
    a.caps.transfer = transfer;
    return a;
}

// Name and native symbol are both the key in capitals, which is why a native coin's title repeats
// itself, as in "TRON · TRON".
WalletNetwork net(const char* key, const char* family, qint64 seq = 0) {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key.toUpper();
    n.family = QString::fromLatin1(family);
    n.seq = seq;
    n.native.symbol = n.name;
    return n;
}

// An id of 0 means the token is known by its contract alone. With 6 decimals, an amount of 5000000
// reads as 5.
WalletToken token(const char* symbol, const char* contract, qint64 id = 0, int user = 0) {
    WalletToken t;
    t.symbol = QString::fromLatin1(symbol);
    t.contract = QString::fromLatin1(contract);
    t.tokenId = id;
    t.user = user;
    t.decimals = 6;
    return t;
}

// Runs a task beside the test and stores its result when it ends. Both arguments are taken by
// value, so the coroutine keeps them alive after the caller's statement, and the shared pointer
// keeps the slot valid if the task outlives the test. A slot without a value means the task is
// still running.
template <typename T>
QCoro::Task<> into(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await task;
}

}  // namespace pay_source_test_detail

using namespace pay_source_test_detail;

TEST(PaySourceTest, IdsTitlesAndKeysFollowTheKind) {
    const WalletNetwork tron = net("tron", "tron");
    struct Case {
        PaySource source;
        QString id;
        QString title;
    };
    // A crypto id is built from the family, the network key and the coin: "native", "c" plus the
    // contract, or "t" plus the token id. The last row has both a contract and id 7, and the id
    // wins.
    const Case cases[] = {
        {PaySource::ofBalance(asset("MYR")), "balance:MYR", "MYR"},
        {PaySource::bank(), "bank", "balance_source_bank"},
        {PaySource::ofCrypto(tron, tron.native), "crypto:tron:tron:native", "TRON · TRON"},
        {PaySource::ofCrypto(tron, token("USDT", "TXabc")), "crypto:tron:tron:cTXabc", "USDT · TRON"},
        {PaySource::ofCrypto(tron, token("NFT", "TXabc", 7)), "crypto:tron:tron:t7", "NFT · TRON"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.source.id(), c.id);
        EXPECT_EQ(c.source.title(), c.title) << c.id.toStdString();
    }
    EXPECT_EQ(PaySource::ofBalance(asset("PTS", 2)).title(), QStringLiteral("balance_points"));
}

TEST(PaySourceTest, UsableAndReasonsWeighPayableBeforeTheCapability) {
    struct Case {
        PaySource source;
        bool usable;
        QString reason;
    };
    // A payable flag, once set, overrules the asset's transfer capability. This asset could be
    // transferred, yet the refusal and its own reason key stand.
    PaySource refused = PaySource::ofBalance(asset("MYR"));
    refused.payable = false;
    refused.reason = QStringLiteral("balance_pay_limit");
    // The reverse case: the capability says paused, but the flag allows payment. The reason key
    // still comes from the capability.
    PaySource allowed = PaySource::ofBalance(asset("USD", 1, {false, QStringLiteral("paused")}));
    allowed.payable = true;
    // reasonKey() answers for usable sources as well, so callers have to ask usable() first. With
    // no reason given it falls back to "balance_not_open".
    const Case cases[] = {
        {PaySource::ofBalance(asset("MYR")), true, "balance_not_open"},
        {refused, false, "balance_pay_limit"},
        {allowed, true, "balance_paused"},
        {PaySource::ofBalance(asset("SGD", 1, {false, QStringLiteral("kyc_required")})), false, "balance_kyc_badge"},
        {PaySource::ofBalance(asset("SGD", 1, {false, QString()})), false, "balance_not_open"},
        {PaySource::bank(), false, "balance_source_card_soon"},
        {PaySource::ofCrypto(net("eth", "evm"), token("USDC", "0xab")), true, "balance_not_open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.source.usable(), c.usable) << c.source.id().toStdString();
        EXPECT_EQ(c.source.reasonKey(), c.reason) << c.source.id().toStdString();
    }
}

TEST(PaySourceTest, TokensMatchByNetworkIdAndContract) {
    // Contracts on an evm network compare without regard to case, so 0xAbC equals 0xabc. The tron
    // contract on the next line must match letter for letter.
    const PaySource usdc = PaySource::ofCrypto(net("eth", "evm"), token("USDC", "0xAbC"));
    const PaySource trc = PaySource::ofCrypto(net("tron", "tron"), token("USDT", "TxAbC"));
    BalanceCryptoToken t{QStringLiteral("eth"), QStringLiteral("0xabc"), QStringLiteral("USDC"), 0, 6};
    EXPECT_TRUE(usdc.matchesToken(t));
    // Network and contract still agree, but an id of 3 against the source's 0 makes it another
    // token.
    t.tokenId = 3;
    EXPECT_FALSE(usdc.matchesToken(t));
    BalanceCryptoToken tron{QStringLiteral("tron"), QStringLiteral("Txabc"), QStringLiteral("USDT"), 0, 6};
    EXPECT_FALSE(trc.matchesToken(tron));
    tron.contract = QStringLiteral("TxAbC");
    EXPECT_TRUE(trc.matchesToken(tron));
    EXPECT_FALSE(PaySource::ofBalance(asset("MYR")).matchesToken(tron));
    // The "0x" belongs to the contract: a text without it is not taken as the same one.
    EXPECT_FALSE(BalanceCryptoToken::sameContract(QStringLiteral("0xabc"), QStringLiteral("abc")));
}

TEST(PaySourceTest, FirstLayerRanksAndCoinsFollowWalletAndPayee) {
    const PaySource crypto = PaySource::ofCrypto(net("eth", "evm"), token("USDC", "0xab"));
    const PaySource tronCoin = PaySource::ofCrypto(net("tron", "tron"), token("USDT", "Tx"));
    // The order is mixed on purpose, with B ahead of A, so the expected list shows what is ranked
    // and what keeps its place.
    const QList<PaySource> sources{PaySource::bank(), PaySource::ofBalance(asset("PTS", 2)), crypto,
                                   PaySource::ofBalance(asset("B")), PaySource::ofBalance(asset("A")), tronCoin};
    QStringList ids;
    for (const PaySource& s : payFirstLayer(sources)) ids << s.id();
    // Money balances come first in the order given, not by name, then points, then the bank. Coins
    // are absent here because they belong to the second layer.
    EXPECT_EQ(ids, QStringList({"balance:B", "balance:A", "balance:PTS", "bank"}));
    EXPECT_TRUE(payCoins(sources, false, std::nullopt).isEmpty());
    // No payee information means no filter, so both coins stay. Known networks, as below, keep
    // only the coins the payee has an address for.
    EXPECT_EQ(payCoins(sources, true, std::nullopt).size(), 2);
    PayeeNetworks payee;
    payee.addresses.insert(QStringLiteral("tron"), QStringLiteral("TAddr"));
    const QList<PaySource> coins = payCoins(sources, true, payee);
    // An ASSERT, because the next line reads the first element and an empty list would be read out
    // of bounds.
    ASSERT_EQ(coins.size(), 1);
    EXPECT_EQ(coins[0].id(), tronCoin.id());
}

TEST(PaycodeIssuedLogTest, KeepsTheLastFourOfOneAccountAndMatchesSourceAndAmount) {
    PaycodeIssuedLog log;
    const PaySource myr = PaySource::ofBalance(asset("MYR"));
    // Five records against a limit of four: the oldest, "1", is dropped and the others keep their
    // order.
    for (int i = 1; i <= 5; ++i) log.record(QStringLiteral("1"), {QString::number(i), myr, std::nullopt});
    QStringList hashes;
    for (const PaycodeIssued& e : log.recent(QStringLiteral("1"))) hashes << e.codeHash;
    EXPECT_EQ(hashes, QStringList({"2", "3", "4", "5"}));
    EXPECT_TRUE(log.recent(QStringLiteral("2")).isEmpty());
    log.record(QStringLiteral(""), {QStringLiteral("x"), myr, std::nullopt});
    log.record(QStringLiteral("2"), {QStringLiteral("9"), myr, BigInt(500)});
    // Account 1's four codes are gone once other accounts have recorded, so the codes of one user
    // are not kept for the next.
    EXPECT_TRUE(log.recent(QStringLiteral("1")).isEmpty());

    // This request agrees with the issued code in payer, hash, asset and amount. Each case below
    // changes a single thing, so each condition is shown to matter by itself.
    BalancePending p;
    p.payer.sn = QStringLiteral("2");
    p.codeHash = QStringLiteral("9");
    p.asset = QStringLiteral("MYR");
    p.amount = BigInt(500);
    struct Case {
        const char* what;
        std::function<void(BalancePending&)> change;
        QString account;
        bool matches;
    };
    const Case cases[] = {
        {"as issued", [](BalancePending&) {}, "2", true},
        {"another amount", [](BalancePending& r) { r.amount = BigInt(501); }, "2", false},
        {"another asset", [](BalancePending& r) { r.asset = QStringLiteral("USD"); }, "2", false},
        {"another code", [](BalancePending& r) { r.codeHash = QStringLiteral("8"); }, "2", false},
        {"a crypto request", [](BalancePending& r) { r.chain = QStringLiteral("tron"); }, "2", false},
        {"another payer", [](BalancePending&) {}, "3", false},
        {"signed out", [](BalancePending&) {}, "", false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from reaching the next.
        BalancePending r = p;
        c.change(r);
        EXPECT_EQ(paycodePendingMatches(r, log.recent(QStringLiteral("2")), c.account), c.matches) << c.what;
    }
    // A code with no fixed amount takes any amount.
    EXPECT_TRUE(paycodePendingMatches(p, {{QStringLiteral("9"), myr, std::nullopt}}, QStringLiteral("2")));
}

TEST(BalancePayRecordsTest, PendingTokenAndOptionReadersAreStrict) {
    // The amount is a string, the "first" flag is left out, and the token has a network and a
    // symbol but no decimals. The checks below rest on these gaps.
    const Json pending = Json::parse(R"({"pendid":"12","state":1,"payer":{"sn":"100"},"payee":{"sn":"200"},
        "asset":"MYR","amount":"1500","deadline":1700000000,"code_hash":"h1","network":"eth","symbol":"USDC"})");
    const BalancePending p = BalancePending::fromJson(pending);
    EXPECT_EQ(p.pendid, QStringLiteral("12"));
    EXPECT_FALSE(p.first);
    EXPECT_EQ(p.codeHash, QStringLiteral("h1"));
    EXPECT_EQ(*p.amount, BigInt(1500));
    // Missing decimals read as -1, not 0, since 0 is a real value. An amount cannot be scaled
    // without them, so the token is not complete.
    EXPECT_EQ(p.token.decimals, -1);
    EXPECT_FALSE(p.token.complete());
    // A network and a symbol do not make a crypto request; the one in the test above became one by
    // having its chain set.
    EXPECT_FALSE(p.crypto());
    Json yes = pending;
    // A missing flag reads as false, but one of the wrong type is an error and is not converted.
    yes["first"] = "yes";
    EXPECT_THROW(BalancePending::fromJson(yes), BalanceFormatError);
    const Json badKind = Json::parse(R"({"type":"Bank","pmid":"1"})");
    // EXPECT_THROW could not look at the message, which names the field at fault. The type is
    // case-sensitive, so "Bank" is refused.
    try {
        BalancePayOption::fromJson(badKind);
        FAIL();
    } catch (const BalanceFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("balance.option.type"));
    }
    const BalanceCryptoToken t = BalanceCryptoToken::fromMap(Json::parse(R"({"tokenid":5,"contract":"0x1"})"));
    // A token that comes with an id does not count as pasted, even though it has a contract as
    // well.
    EXPECT_FALSE(t.pasted());
}

TEST(PayMethodSheetTest, ChoosesAUsableSourceAndTheCoinLayerReturnsOnBack) {
    QWidget window;
    window.resize(420, 800);
    // The window has to be shown, because isVisible() is false for every child of a hidden one and
    // shownChild would find nothing.
    window.show();
    // Declared after the window, so it is destroyed first and the window does not try to delete a
    // child that lives on the stack.
    OverlayHost host(&window);
    PaySource refused = PaySource::ofBalance(asset("USD"));
    refused.payable = false;
    refused.reason = QStringLiteral("balance_kyc_badge");
    const WalletNetwork eth = net("eth", "evm", 1);
    const WalletNetwork tron = net("tron", "tron", 2);
    PayMethodSheetArgs args;
    // One source of each sort, including two that cannot be used. The ether coin has no balance
    // and the USDT has 5000000 units, so the coin layer shows both ways a row can look.
    args.sources = {PaySource::ofBalance(asset("MYR")), refused, PaySource::bank(), PaySource::ofCrypto(eth, eth.native),
                    PaySource::ofCrypto(tron, token("USDT", "Tx"), BigInt(5000000))};
    args.walletOn = true;
    args.cryptoOffKey = QStringLiteral("balance_pay_crypto_payee_off");

    // The outer optional tells whether the sheet has ended, the inner one holds what was picked.
    auto first = std::make_shared<std::optional<std::optional<PaySource>>>();
    into(PayMethodSheet::show(args, &host), first);
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppBadge>(window, QStringLiteral("pay_method_off_balance:USD")); }));
    auto* off = shownChild<AppBadge>(window, QStringLiteral("pay_method_off_balance:USD"));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(window.findChild<AppRecordRow*>(QStringLiteral("pay_method_balance:USD"))->tappable());
    EXPECT_FALSE(window.findChild<AppRecordRow*>(QStringLiteral("pay_method_bank"))->tappable());
    // Every tile lies within the sheet, so a tap on one never counts as a tap outside.
    ASSERT_TRUE(spinUntil([&] { return withinSheet(window.findChild<AppRecordRow*>(QStringLiteral("pay_method_crypto"))); }));
    // Saves a picture for people to look at; nothing is compared with it.
    window.grab().save(shotPath(QStringLiteral("10-pay-method-sheet")));
    // The coin layer: two networks give tabs; back shows the first layer again.
    ASSERT_NO_FATAL_FAILURE(tapRow(window.findChild<AppRecordRow*>(QStringLiteral("pay_method_crypto"))));
    ASSERT_TRUE(spinUntil([&] { return shownChild<QWidget>(window, QStringLiteral("pay_method_coin_sheet")); }));
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_top")); }));
    auto* tops = shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_top"));
    EXPECT_EQ(tops->count(), 2);
    EXPECT_EQ(tops->tab(1)->text(), QStringLiteral("TRON"));
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("pay_method_qty_hint")), nullptr);  // eth lists no balance
    shownChild<QToolButton>(window, QStringLiteral("pay_method_back"))->click();
    ASSERT_TRUE(spinUntil([&] { return !shownChild<QWidget>(window, QStringLiteral("pay_method_coin_sheet")); }));
    ASSERT_TRUE(spinUntil([&] { return shownChild<QWidget>(window, QStringLiteral("pay_method_sheet")); }));
    // Going back from the coin layer is not an answer, so the task has to be still running.
    EXPECT_FALSE(first->has_value());
    // Again, this time picking the tron token on its tab.
    ASSERT_NO_FATAL_FAILURE(tapRow(window.findChild<AppRecordRow*>(QStringLiteral("pay_method_crypto"))));
    ASSERT_TRUE(spinUntil([&] { return shownChild<QWidget>(window, QStringLiteral("pay_method_coin_sheet")); }));
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_top")); }));
    shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_top"))->tab(1)->click();
    const QString coin = QStringLiteral("pay_method_coin_crypto:tron:tron:cTx");
    // The tab's list appears some turns after the click, so the test waits for a label that exists
    // only on this tab.
    ASSERT_TRUE(spinUntil([&] { return shownChild<QLabel>(window, coin + QStringLiteral("_balance")); }));
    // 5000000 units with 6 decimals are shown as 5, without trailing zeros.
    EXPECT_EQ(shownChild<QLabel>(window, coin + QStringLiteral("_balance"))->text(), QStringLiteral("5 USDT"));
    ASSERT_TRUE(spinUntil([&] { return withinSheet(shownChild<AppRecordRow>(window, coin)); }));
    window.grab().save(shotPath(QStringLiteral("11-pay-method-coins")));
    ASSERT_NO_FATAL_FAILURE(tapRow(shownChild<AppRecordRow>(window, coin)));
    ASSERT_TRUE(spinUntil([&] { return first->has_value(); }));
    // The sheet has ended, but the inner value must be there too before the next line reads
    // through it.
    ASSERT_TRUE(first->value().has_value());
    EXPECT_EQ(first->value()->id(), QStringLiteral("crypto:tron:tron:cTx"));
    // The first sheet must be gone before another opens, or the lookups below could find its rows,
    // which have the same names.
    ASSERT_TRUE(spinUntil([&] { return !shownChild<QWidget>(window, QStringLiteral("pay_method_sheet")); }));

    // A payee without crypto addresses leaves no coin: the row only says why.
    args.payee = PayeeNetworks{};
    args.current = PaySource::ofBalance(asset("MYR"));
    auto second = std::make_shared<std::optional<std::optional<PaySource>>>();
    into(PayMethodSheet::show(args, &host), second);
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppBadge>(window, QStringLiteral("pay_method_off_crypto")); }));
    auto* cryptoOff = shownChild<AppBadge>(window, QStringLiteral("pay_method_off_crypto"));
    ASSERT_NE(cryptoOff, nullptr);
    EXPECT_EQ(cryptoOff->text(), QStringLiteral("balance_pay_crypto_payee_off"));
    EXPECT_FALSE(shownChild<AppRecordRow>(window, QStringLiteral("pay_method_crypto"))->tappable());
    auto* myr = shownChild<AppRecordRow>(window, QStringLiteral("pay_method_balance:MYR"));
    // The row for args.current is marked as selected, and it can still be tapped to confirm that
    // choice.
    EXPECT_TRUE(myr->property("selected").toBool());
    ASSERT_NO_FATAL_FAILURE(tapRow(myr));
    ASSERT_TRUE(spinUntil([&] { return second->has_value(); }));
    EXPECT_EQ(second->value()->id(), QStringLiteral("balance:MYR"));
}

// A network with child networks offers them in a second row of tabs; choosing
// one lists the coins on exactly that network.
TEST(PayMethodSheetTest, AChildNetworksTabListsItsCoins) {
    QWidget window;
    window.resize(420, 800);
    window.show();
    OverlayHost host(&window);
    const WalletNetwork eth = net("eth", "evm", 1);
    const WalletNetwork tron = net("tron", "tron", 2);
    WalletNetwork arb = net("arb", "evm", 3);
    // The parent is what moves this network from the top tabs into the second row under eth.
    arb.parent = QStringLiteral("eth");
    PayMethodSheetArgs args;
    args.sources = {PaySource::ofCrypto(eth, eth.native), PaySource::ofCrypto(arb, token("USDC", "Ta"), BigInt(2500000)),
                    PaySource::ofCrypto(tron, tron.native)};
    args.walletOn = true;
    auto picked = std::make_shared<std::optional<std::optional<PaySource>>>();
    into(PayMethodSheet::show(args, &host), picked);
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppRecordRow>(window, QStringLiteral("pay_method_crypto")); }));
    ASSERT_NO_FATAL_FAILURE(tapRow(shownChild<AppRecordRow>(window, QStringLiteral("pay_method_crypto"))));
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_sub_eth")); }));
    // Two tabs for three networks, because arb is counted under its parent.
    EXPECT_EQ(shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_top"))->count(), 2);
    auto* sub = shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_sub_eth"));
    // The parent's own tab comes first and arb second, so coins held directly on eth keep a place
    // of their own.
    ASSERT_EQ(sub->count(), 2);
    EXPECT_EQ(sub->tab(1)->text(), QStringLiteral("ARB"));
    const QString usdc = QStringLiteral("pay_method_coin_crypto:evm:arb:cTa");
    // The parent's tab does not mix in coins of its child networks.
    EXPECT_FALSE(shownChild<AppRecordRow>(window, usdc));

    sub->tab(1)->click();
    ASSERT_TRUE(spinUntil([&] { return shownChild<AppRecordRow>(window, usdc); }));
    EXPECT_FALSE(shownChild<AppRecordRow>(window, QStringLiteral("pay_method_coin_crypto:evm:eth:native")));
    // Looked up again because choosing a tab may rebuild the strip, and the old pointer could then
    // refer to a hidden or deleted widget. The new one must still have the second tab chosen.
    sub = shownChild<AppTabStrip>(window, QStringLiteral("pay_method_tabs_sub_eth"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->index(), 1);
    // 2500000 units with 6 decimals make 2.5.
    EXPECT_EQ(shownChild<QLabel>(window, usdc + QStringLiteral("_balance"))->text(), QStringLiteral("2.5 USDC"));
    ASSERT_TRUE(spinUntil([&] { return withinSheet(shownChild<AppRecordRow>(window, usdc)); }));
    window.grab().save(shotPath(QStringLiteral("18-pay-method-child-network")));
    ASSERT_NO_FATAL_FAILURE(tapRow(shownChild<AppRecordRow>(window, usdc)));
    ASSERT_TRUE(spinUntil([&] { return picked->has_value(); }));
    ASSERT_TRUE(picked->value().has_value());
    EXPECT_EQ(picked->value()->id(), QStringLiteral("crypto:evm:arb:cTa"));
}

TEST(PayMethodBarTest, NamesTheSourceOrSaysWhetherThereIsAChoice) {
    struct Case {
        std::optional<PaySource> source;
        bool hasChoices;
        QString name;
    };
    // The first row shows that a given source is named even when hasChoices is false. The flag
    // matters only without a source, where it decides between an invitation to choose and a notice
    // that there is nothing to pay with.
    const Case cases[] = {
        {PaySource::ofBalance(asset("MYR")), false, "MYR"},
        {std::nullopt, true, "balance_pay_method_choose"},
        {std::nullopt, false, "balance_pay_method_none"},
    };
    for (const Case& c : cases) {
        PayMethodBarArgs args;
        args.source = c.source;
        args.hasChoices = c.hasChoices;
        // The bar's object names are built from this prefix: the row has it bare, the label adds
        // "_name" and the frame "_bar".
        args.keyPrefix = QStringLiteral("balance_paycode_method");
        // The bar is never shown. findChild does not ask for visibility, so shownChild and its
        // waiting are not needed here.
        PayMethodBar bar(args);
        EXPECT_EQ(bar.findChild<QLabel*>(QStringLiteral("balance_paycode_method_name"))->text(), c.name);
        EXPECT_NE(bar.findChild<QWidget*>(QStringLiteral("balance_paycode_method_bar")), nullptr);
        EXPECT_FALSE(bar.findChild<AppRecordRow*>(QStringLiteral("balance_paycode_method"))->hasChevron());
    }
    BalancePayOption bank;
    bank.kind = BalancePayOptionKind::bank;
    bank.pmid = QStringLiteral("9");
    bank.bankName = QStringLiteral("Maybank");
    bank.cardNo = QStringLiteral("123");
    // The tile is made without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QWidget> tile(makeBalancePayOptionTile(bank, [] {}));
    // The name carries the option's pmid, which keeps the tiles of several bank accounts apart.
    EXPECT_EQ(tile->objectName(), QStringLiteral("balance_pay_bank_9"));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("balance_pay_bank_9_second")), nullptr);
}

}  // namespace zk::test
