// The shared balance components: pay method kinds as values and the tile each
// draws, the action grid's badges and what an unavailable action says, the
// asset row, and the amount field refusing what no amount starts with.
#include "services/money/balance/balance_actions.h"
#include "services/money/balance/pay_method_kind.h"
#include "services/money/balance/ui/balance_amount_input.h"
#include "services/money/balance/ui/balance_payee_remark.h"
#include "services/money/balance/ui/balance_rail_sheet.h"
#include "services/money/balance/ui/balance_send_sheet.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "services/money/balance/ui/pay_method_icon.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_components_test_detail {

// The key doubles as the name, so a case that needs two networks alike by key but different
// otherwise must overwrite the name itself.
WalletNetwork network(const char* key) {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key;
    return n;
}

// By default the transfer is open and the deposit is closed with "not_open". Kind 2 gets an empty
// symbol, and any other kind gets "RM" whatever its code, so a USD asset made here would print RM
// too.
BalanceAsset assetOf(const char* code, int kind, int decimals, BalanceCap transfer = {true, QString()},
                     BalanceCap deposit = {false, QStringLiteral("not_open")}) {
    BalanceAsset a = BalanceAsset::placeholder(QString::fromLatin1(code));
    a.kind = kind;
    a.decimals = decimals;
    a.symbol = kind == 2 ? QString() : QStringLiteral("RM");
    a.caps.transfer = transfer;
    a.caps.deposit = deposit;
    return a;
}

// Amounts are whole numbers in the asset's smallest unit: 1500 on an asset with two decimals is
// shown as RM15.00, and 70 on one with none as 70.
BalanceAccount accountOf(const BalanceAsset& a, int avail, int frozen) {
    BalanceAccount acc;
    acc.asset = a.asset;
    acc.avail = avail;
    acc.frozen = frozen;
    acc.state = 1;
    return acc;
}

}  // namespace balance_components_test_detail

using namespace balance_components_test_detail;

// Pairs of kinds built separately must compare by content. The two tron networks share a key but
// not a name, so the pair that uses them is equal only if the name is left out of the comparison.
TEST(PayMethodKindTest, KindsAreValuesAndATokenNetworkCountsByItsKey) {
    WalletNetwork tronA = network("tron");
    WalletNetwork tronB = network("tron");
    tronB.name = QStringLiteral("another object");
    struct Case {
        PayMethodKind a, b;
        bool equal;
    };
    // The crypto rows vary one part at a time: a network against none is unequal, and so is the
    // same network with the generic flag set against unset. Two kinds that both lack a network are
    // equal.
    const Case cases[] = {
        {PayMethodKind::points(), PayMethodKind::points(), true},
        {PayMethodKind::wallet(), PayMethodKind::offline(), false},
        {PayMethodKind::balance(QStringLiteral("MYR")), PayMethodKind::balance(QStringLiteral("MYR")), true},
        {PayMethodKind::balance(QStringLiteral("MYR")), PayMethodKind::balance(QStringLiteral("USD")), false},
        {PayMethodKind::crypto(QStringLiteral("USDT"), std::nullopt), PayMethodKind::crypto(QStringLiteral("USDT"), std::nullopt), true},
        {PayMethodKind::crypto(QStringLiteral("USDT"), tronA), PayMethodKind::crypto(QStringLiteral("USDT"), tronB), true},
        {PayMethodKind::crypto(QStringLiteral("USDT"), tronA), PayMethodKind::crypto(QStringLiteral("USDT"), std::nullopt), false},
        {PayMethodKind::crypto(QStringLiteral("USDT"), tronA, true), PayMethodKind::crypto(QStringLiteral("USDT"), tronA), false},
        {PayMethodKind::bank(QString(), QStringLiteral("Maybank")), PayMethodKind::bank(QString(), QStringLiteral("Maybank")), true},
        {PayMethodKind::qr(3), PayMethodKind::qr(4), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.a.text() + QStringLiteral(" / ") + k.b.text()).toStdString());
        EXPECT_EQ(k.a == k.b, k.equal);
        // Equal values must hash alike or a QSet or QHash would miss them. Unequal values may
        // share a hash, so nothing is asked of them here.
        if (k.equal) EXPECT_EQ(qHash(k.a), qHash(k.b));
    }
    // The text form spells out each part, with "null" for an absent network, so a failed
    // comparison in the loop above can be read from its trace.
    EXPECT_EQ(PayMethodKind::crypto(QStringLiteral("USDT"), tronA).text(), "PayKindCrypto(USDT, tron, generic: false)");
    EXPECT_EQ(PayMethodKind::crypto(QStringLiteral("ETH"), std::nullopt, true).text(), "PayKindCrypto(ETH, null, generic: true)");
    EXPECT_EQ(PayMethodKind::bank(QStringLiteral("l.png"), QStringLiteral("Maybank")).text(), "PayKindBank(Maybank, l.png)");
    // Kind 2 becomes points and the currency code is dropped, even though it is MYR here. Kind 1
    // with the same code keeps it as a balance.
    EXPECT_EQ(PayMethodKind::asset(assetOf("MYR", 2, 0)), PayMethodKind::points());
    EXPECT_EQ(PayMethodKind::asset(assetOf("MYR", 1, 2)), PayMethodKind::balance(QStringLiteral("MYR")));
    WalletToken unreviewed;
    unreviewed.symbol = QStringLiteral("PEPE");
    // The generic flag is not passed in this call: it comes out of the token itself, whose user
    // value is 2.
    unreviewed.user = 2;
    EXPECT_TRUE(PayMethodKind::token(unreviewed, tronA).generic);
}

// A kind either yields a glyph or leaves it unset because something else is drawn. Both outcomes
// keep the same 40 by 40 size, so tiles line up in a list.
TEST(PayMethodIconTest, DrawsTheGenericTileWhereNoPictureApplies) {
    struct Case {
        PayMethodKind kind;
        std::optional<AppIcon> glyph;  // none: a picture or the bank's logo
    };
    // A bank name made of blanks counts as no name and falls back to the card glyph, while a real
    // name is enough to leave the glyph unset even with no logo path. Types 0 and 6 of the QR kind
    // both fall back to the QR glyph.
    const Case cases[] = {
        {PayMethodKind::bank(QString(), QStringLiteral("   ")), AppIcon::creditCard},
        {PayMethodKind::bank(QString(), QStringLiteral("Maybank")), std::nullopt},
        {PayMethodKind::qr(0), AppIcon::qrCode},
        {PayMethodKind::qr(6), AppIcon::qrCode},
        {PayMethodKind::balance(QStringLiteral("USDT")), AppIcon::payments},
        {PayMethodKind::offline(), AppIcon::storefront},
        {PayMethodKind::points(), AppIcon::localOffer},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind.text().toStdString());
        PayMethodIcon icon(k.kind);
        EXPECT_EQ(icon.glyph(), k.glyph);
        EXPECT_EQ(icon.size(), QSize(40, 40));
    }
    // Type 3 has a picture of its own. Type 0 gives an empty path, which agrees with the fallback
    // glyph expected for it above.
    EXPECT_EQ(PayMethodIcon::qrAsset(3), "assets/paymethod/tng.svg");
    EXPECT_TRUE(PayMethodIcon::qrAsset(0).isEmpty());
}

TEST(BalanceActionsTest, CapabilitiesAndTheReasonsOfUnavailableActions) {
    struct Case {
        const char* name;
        bool enable;
        QList<BalanceAsset> assets;
        const char* transferReason;  // "" available
        const char* rechargeReason;
    };
    const BalanceCap ok{true, QString()};
    const BalanceCap paused{false, QStringLiteral("paused")};
    const BalanceCap kyc{false, QStringLiteral("kyc_required")};
    // With several assets the reasons are merged. One open asset makes the action available
    // although another is paused. When none is open, "kyc_required" wins over "paused" even though
    // the paused asset comes first, so list order does not decide. A home that is switched off
    // gives "not_open" despite its open asset.
    const Case cases[] = {
        {"no asset", true, {}, "not_open", "not_open"},
        {"paused and kyc", true, {assetOf("USD", 1, 2, paused, paused), assetOf("MYR", 1, 2, kyc, kyc)}, "kyc_required", "kyc_required"},
        {"one open", true, {assetOf("USD", 1, 2, paused, paused), assetOf("MYR", 1, 2, ok, ok)}, "", ""},
        {"switched off", false, {assetOf("MYR", 1, 2, ok, ok)}, "not_open", "not_open"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BalanceHome home;
        home.enable = k.enable;
        home.assets = k.assets;
        QList<RouteId> opened;
        QStringList explained;
        // The callbacks hold references to opened and explained and run later, from onTap, so both
        // lists are declared before the actions and outlive them.
        const QList<BalanceAction> actions = balanceHomeActions(
            home, [&](RouteId r, std::any) { opened << r; }, [&](QString reason) { explained << reason; });
        // This stops the test on a mismatch, because the lines below index into the list. The
        // positions are part of the check: recharge is read at 0 and transfer at 2.
        ASSERT_EQ(actions.size(), 8);
        EXPECT_EQ(actions[2].id, "transfer");
        EXPECT_EQ(actions[2].reason, QString::fromLatin1(k.transferReason));
        EXPECT_EQ(actions[0].reason, QString::fromLatin1(k.rechargeReason));
        // The tap is run for unavailable actions too. The action itself chooses between opening
        // the route and reporting its reason, so the caller needs no check before tapping.
        actions[2].onTap();
        if (*k.transferReason) {
            EXPECT_EQ(explained, QStringList{QString::fromLatin1(k.transferReason)});
            EXPECT_TRUE(opened.isEmpty());
        } else {
            EXPECT_EQ(opened, QList<RouteId>{RouteId::balanceTransfer});
        }
    }
}

// Each reason is turned into one message. A missing verification also opens the identity route,
// while the other reasons leave the user where they are. An empty reason gets the same message as
// "not_open", so a tap is never left without an answer.
TEST(BalanceActionsTest, AnUnavailableActionExplainsItself) {
    struct Case {
        const char* reason;
        const char* said;
        bool opensKyc;
    };
    const Case cases[] = {{"kyc_required", "balance_kyc_feature", true},
                          {"paused", "balance_paused_tip", false},
                          {"not_open", "balance_not_open", false},
                          {"", "balance_not_open", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reason);
        QList<RouteId> opened;
        QStringList said;
        balanceExplainUnavailable(QString::fromLatin1(k.reason), [&](RouteId r, std::any) { opened << r; },
                                  [&](QString t) { said << t; });
        // The expected text goes through tr as well, so the check holds whichever translator is
        // bound.
        EXPECT_EQ(said, QStringList{tr(QString::fromLatin1(k.said))});
        EXPECT_EQ(opened.contains(RouteId::mainIdentityVerify), k.opensKyc);
    }
}

// The grid is built twice, once with all three actions available and once with transfer turned
// off, and the same checks run on both.
TEST(BalanceActionGridTest, BadgesOnlyTheUnavailableAndKeepsRoomForThemOnEveryTile) {
    for (const bool anyOff : {false, true}) {
        SCOPED_TRACE(anyOff);
        QList<BalanceAction> actions;
        int taps = 0;
        for (const char* id : {"recharge", "transfer", "bill"}) {
            BalanceAction a;
            a.id = QString::fromLatin1(id);
            a.tileKey = QStringLiteral("balance_bill");
            a.available = !(anyOff && a.id == QLatin1String("transfer"));
            a.reason = a.available ? QString() : QStringLiteral("paused");
            // The counter is captured by reference and declared ahead of the grid, so it is still
            // alive when a tile is clicked.
            a.onTap = [&taps] { ++taps; };
            actions << a;
        }
        std::unique_ptr<CatalogGrid> grid(makeBalanceActionGrid(actions));
        // The height depends on how the tiles wrap at this width, so it is asked for with the same
        // 400 that the grid is given.
        grid->resize(400, grid->heightForWidth(400));
        EXPECT_EQ(grid->findChild<QWidget*>(QStringLiteral("balance_act_off_transfer")) != nullptr, anyOff);
        EXPECT_EQ(grid->findChildren<AppBadge*>().size(), anyOff ? 1 : 0);
        // The last argument reserves room for a badge. One unavailable action raises the row
        // height of the whole grid, which keeps tiles with and without a badge level.
        EXPECT_EQ(grid->rowHeight(), CatalogGrid::rowHeightFor(KitTextScale::of(grid.get()), false, anyOff));
        auto* tile = grid->findChild<CatalogTile*>(QStringLiteral("balance_act_transfer"));
        ASSERT_NE(tile, nullptr);
        // Dimming is a matter of looks. The tile must stay enabled, because Qt does not deliver
        // mouse clicks to a disabled widget and the explanation behind the tap would be lost.
        EXPECT_EQ(tile->dimmed(), anyOff);
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(taps, 1);  // a tap always runs the action
    }
}

// The home's English labels, the longest of the action grid among them.
class ActionTexts : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // Parameters are ignored, and a key without an entry comes back unchanged, so a missing label
    // shows up as its raw key.
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        static const QMap<QString, QString> t{
            {"balance_recharge", "Top up"}, {"balance_withdraw", "Withdraw"}, {"balance_transfer", "Transfer"},
            {"balance_receive", "Receive"}, {"balance_pay", "Pay"},           {"balance_cards", "Bank cards"},
            {"balance_methods", "Payment methods"}, {"balance_bill", "Bills"}, {"balance_not_open", "Not available"}};
        return t.value(key, key);
    }
};

// A row too narrow for every label wraps instead of cutting "Payment methods" or
// a "Not available" badge; only where two columns leave no room is a label cut.
TEST(BalanceActionGridTest, WrapsBeforeItCutsATitleOrABadge) {
    ActionTexts texts;
    // The translator is a local object, so the binding has to be in place before the grid is built
    // and taken back before the function ends.
    Registry::instance().bind<Translator>(&texts);
    QList<BalanceAction> actions;
    for (const char* key : {"balance_recharge", "balance_withdraw", "balance_transfer", "balance_receive",
                            "balance_pay", "balance_cards", "balance_methods", "balance_bill"}) {
        BalanceAction a;
        // Drops the eight characters of "balance_", so "balance_recharge" gives the id "recharge".
        a.id = QString::fromLatin1(key).mid(8);
        a.tileKey = QString::fromLatin1(key);
        // Exactly two actions are off, recharge and withdraw, which is where the two badges
        // expected below come from.
        a.available = a.id != QLatin1String("recharge") && a.id != QLatin1String("withdraw");
        a.reason = a.available ? QString() : QStringLiteral("not_open");
        actions << a;
    }
    std::unique_ptr<CatalogGrid> grid(makeBalanceActionGrid(actions));
    grid->show();
    struct Case {
        int width;
        int minCols;  // at least this many columns
        int maxCols;
        bool whole;   // every title and badge shows whole
    };
    // The column counts are ranges because they depend on how wide the labels turn out. At 1150
    // all eight tiles share one row. At 700 at most seven fit, so the grid must have wrapped, and
    // at 480 the eight tiles need two or three rows.
    const Case cases[] = {{1150, 8, 8, true}, {700, 4, 7, true}, {480, 3, 4, true}, {200, 2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        grid->resize(c.width, grid->heightForWidth(c.width));
        // Lets pending layout work finish, so that the columns and label texts read below belong
        // to the new width.
        QCoreApplication::processEvents();
        EXPECT_GE(grid->columns(), c.minCols);
        EXPECT_LE(grid->columns(), c.maxCols);
        // At 200 the grid stays at two columns and labels may be cut, so just the column count is
        // checked there.
        if (!c.whole) continue;
        // The shown text is compared with the full one. They differ as soon as a title is
        // shortened to fit.
        for (auto* title : grid->findChildren<ScaledLabel*>(QStringLiteral("catalog_title")))
            EXPECT_EQ(title->text().toStdString(), title->fullText().toStdString());
        const QList<AppBadge*> badges = grid->findChildren<AppBadge*>();
        EXPECT_EQ(badges.size(), 2);
        for (AppBadge* badge : badges) EXPECT_EQ(badge->shownText().toStdString(), "Not available");
        // The picture is saved on request through the environment variable, so an ordinary run
        // writes no file.
        if (c.width == 480 && !qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
            grid->grab().save(shotPath(QStringLiteral("19-action-grid-narrow")));
    }
    // Without this, later lookups would reach a translator that no longer exists. The checks above
    // are all EXPECT, which carry on after a failure. An ASSERT added there would return early and
    // skip this line.
    Registry::instance().bind<Translator>(nullptr);
}

TEST(BalanceAssetTileTest, ShowsAmountsInTheAssetsFormAndAFrozenLineOnlyWhenFrozen) {
    struct Case {
        BalanceAsset asset;
        std::optional<BalanceAccount> account;
        bool masked;
        const char* title;
        const char* avail;
        const char* frozen;  // "" no line
    };
    const BalanceAsset myr = assetOf("MYR", 1, 2);
    const BalanceAsset pts = assetOf("PTS", 2, 0);
    // 1500 with two decimals reads RM15.00, and 25 frozen reads RM0.25. Masking hides both figures
    // but keeps the frozen line, so the row still tells that something is held. An asset without
    // an account reads as zero. The points row expects the raw key after the number, so it relies
    // on tr handing back keys it cannot translate.
    const Case cases[] = {
        {myr, accountOf(myr, 1500, 0), false, "MYR", "RM15.00", ""},
        {myr, accountOf(myr, 1500, 25), false, "MYR", "RM15.00", "RM0.25"},
        {myr, accountOf(myr, 1500, 25), true, "MYR", "****", "****"},
        {myr, std::nullopt, false, "MYR", "RM0.00", ""},
        {pts, accountOf(pts, 70, 0), false, "balance_points_title", "70 balance_points", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asset.asset.toStdString());
        std::unique_ptr<AppRecordRow> row(makeBalanceAssetTile(k.asset, k.account, k.masked));
        const QString code = k.asset.asset;
        EXPECT_EQ(row->objectName(), QStringLiteral("balance_asset_") + code);
        auto* avail = row->findChild<QLabel*>(QStringLiteral("balance_avail_") + code);
        ASSERT_NE(avail, nullptr);
        EXPECT_EQ(avail->text(), QString::fromUtf8(k.avail));
        auto* frozen = row->findChild<QLabel*>(QStringLiteral("balance_frozen_") + code);
        // Whether the line exists is checked apart from its text: with nothing frozen the label
        // must be absent, not merely blank.
        EXPECT_EQ(frozen != nullptr, *k.frozen != 0);
        // Just the end is compared, since the line may put a caption in front of the amount.
        if (frozen) EXPECT_TRUE(frozen->text().endsWith(QString::fromUtf8(k.frozen)));
        // The title is looked for among the texts of all labels in the row, so the check does not
        // depend on an object name for it.
        QSet<QString> texts;
        for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains(tr(QString::fromLatin1(k.title))));
    }
}

TEST(BalanceAmountInputTest, RefusesAKeystrokeOrPasteThatNoAmountStartsWith) {
    TextController text;
    BalanceAmountInputArgs args;
    args.controller = &text;
    args.decimals = 2;
    args.key = QStringLiteral("balance_transfer_amount");
    std::unique_ptr<AppTextField> field(makeBalanceAmountInput(args));
    auto* input = field->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    input->setFocus();
    // Keys arrive one at a time, so every step on the way has to be accepted: "1", then "1." with
    // nothing after the point yet, then "1.2" and "1.23".
    QTest::keyClicks(input, QStringLiteral("1.23"));
    EXPECT_EQ(text.value(), "1.23");
    QTest::keyClicks(input, QStringLiteral("4"));  // a third decimal
    EXPECT_EQ(text.value(), "1.23");
    // Each sample breaks a different rule: a comma, a sign, a space, an exponent and a leading
    // zero. The refusal covers the whole text, so "1,5" leaves the field empty and is not trimmed
    // to "1".
    for (const char* pasted : {"1,5", "-1", "1 5", "1e5", "01"}) {
        SCOPED_TRACE(pasted);
        // Field and controller are both emptied, so each sample meets a blank start and cannot
        // pass or fail on what an earlier one left behind.
        input->clear();
        text.clear();
        // QLineEdit validates the result of an insert as one edit, the way it treats a paste,
        // unlike the single keystrokes above.
        input->insert(QString::fromLatin1(pasted));
        EXPECT_TRUE(text.value().isEmpty());
    }
}

TEST(BalanceRailSheetTest, WithoutAWindowOnScreenItAnswersNothing) {
    // No window on screen: nothing, rather than a rail picked for the user.
    EXPECT_FALSE(await(showBalanceRailSheet()).has_value());
    // The second case does have a host, but its window is never shown. A sheet that waited for a
    // tap here would never be answered, so it must finish at once with no value.
    QWidget hidden;
    OverlayHost unshown(&hidden);
    EXPECT_FALSE(await(showBalanceRailSheet(&unshown)).has_value());

}

TEST(BalanceSendResultPanelTest, DoneAndRefundedReadDifferently) {
    BalanceAsset myr = assetOf("MYR", 1, 2);
    // State 20 is the finished transfer and 30 the refunded one. Apart from the title and the
    // panel's name, both must show the same amount, real name and finish button.
    for (const int state : {20, 30}) {
        SCOPED_TRACE(state);
        BalanceSendResultArgs args;
        args.result.state = state;
        // In the smallest unit: 1250 with the asset's two decimals is shown as RM12.50.
        args.result.amount = 1250;
        args.result.asset = QStringLiteral("MYR");
        args.payee = BalancePeer{QStringLiteral("10002"), QStringLiteral("Ann"), QString(), QStringLiteral("Ann Lee")};
        args.asset = myr;
        int finished = 0;
        args.onFinish = [&finished] { ++finished; };
        std::unique_ptr<QWidget> panel(makeBalanceSendResultPanel(args));
        EXPECT_EQ(panel->objectName(), QStringLiteral("balance_transfer_result_") + QString::number(state));
        auto* title = panel->findChild<QLabel*>(QStringLiteral("app_status_title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), tr(state == 20 ? QStringLiteral("balance_transfer_done") : QStringLiteral("balance_transfer_refunded")));
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("balance_result_amount"))->text(), "RM12.50");
        EXPECT_NE(panel->findChild<QWidget*>(QStringLiteral("balance_peer_realname")), nullptr);
        panel->findChild<QPushButton*>(QStringLiteral("balance_transfer_finish"))->click();
        EXPECT_EQ(finished, 1);
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
            panel->resize(420, 560);
            panel->show();
            QCoreApplication::processEvents();
            panel->grab().save(shotPath(state == 20 ? QStringLiteral("08-result-panel-done")
                                                    : QStringLiteral("09-result-panel-refunded")));
        }
    }
}

}  // namespace zk::test

namespace zk::test {

// A remark the payee wrote is marked as theirs and shown as plain text.
TEST(BalancePayeeRemarkTest, MarksThePayeesWordsAsTheirs) {
    // The remark carries tags on purpose. A QLabel left to detect the format itself would take
    // this for rich text and draw it in bold.
    const QString said = QStringLiteral("<b>Official notice</b>: pay again");
    std::unique_ptr<QWidget> box(makeBalancePayeeRemark(said, QStringLiteral("balance_pending_remark")));
    auto* text = box->findChild<QLabel*>(QStringLiteral("balance_pending_remark"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), said);
    // The text check alone would not settle it, because text() returns the same string in either
    // format. The format decides whether the tags are shown as typed.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    auto* badge = box->findChild<AppBadge*>(QStringLiteral("balance_payee_remark_badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->tone(), BadgeTone::warn);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        box->resize(360, 80);
        box->show();
        QCoreApplication::processEvents();
        box->grab().save(shotPath(QStringLiteral("14-payee-remark")));
    }
}

// The first-payment warning's action opens the payee's details; confirming
// waits until they were seen and closed.
TEST(BalancePayeeRemarkTest, ViewingThePayeeOpensTheirDetailsBeforeConfirmingIsAllowed) {
    QWidget window;
    window.resize(420, 820);
    OverlayHost host(&window);
    // The sheets are drawn inside this window, and the lookups below search its children, so it is
    // shown before the first sheet is opened.
    window.show();
    BalanceSendHooks hooks;
    // Together with the first-time flag set further down, this holds confirming back until the
    // payee's details have been viewed.
    hooks.mustViewPayee = true;
    hooks.firstWarnKey = QStringLiteral("balance_first_pay_warn");
    hooks.confirmTitleKey = QStringLiteral("balance_pay_confirm");
    BalanceSendFlow flow(hooks);
    BalancePeer payee;
    payee.sn = QStringLiteral("88880001");
    payee.name = QStringLiteral("Kopi Corner");
    payee.realname = QStringLiteral("Kopi Corner Sdn Bhd");
    flow.setPayee(payee);
    flow.setFirstTime(true);
    QObject owner;
    // The result is kept and not awaited yet. The sheet stays open until it is closed, so waiting
    // here would block before the test could press anything.
    auto confirming = showBalanceSendConfirmSheet(flow, QPointer<QObject>(&owner), {}, &host);
    QAbstractButton* view = nullptr;
    // The button appears some event-loop turns later, so the condition searches again each time
    // and stores what it finds. The ASSERT guards the click below against a null pointer.
    ASSERT_TRUE(spinUntil([&] { return (view = window.findChild<QAbstractButton*>(QStringLiteral("balance_view_payee"))); }));
    EXPECT_FALSE(flow.canConfirm());
    view->click();
    ASSERT_TRUE(spinUntil([&] { return window.findChild<QWidget*>(QStringLiteral("balance_payee_info")) != nullptr; }));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("balance_payee_info_sn"))->text(), payee.sn);
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("balance_payee_info_realname")), nullptr);
    // Opening the details is not enough: confirming stays blocked while they are still on screen.
    EXPECT_FALSE(flow.canConfirm());
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window.grab().save(shotPath(QStringLiteral("13-payee-info")));
    }
    // The details lie above the confirm sheet, so the first close removes them and the later one
    // reaches the sheet underneath.
    ASSERT_TRUE(host.closeTop());  // the details
    // The permission may arrive after the close has returned, so the test waits for it instead of
    // checking once.
    ASSERT_TRUE(spinUntil([&] { return flow.canConfirm(); }));
    ASSERT_TRUE(host.closeTop());  // the confirm sheet
    // Lets the pending sheet finish while flow, owner, host and window still exist, since they are
    // destroyed when the test returns. The answer itself is not checked.
    await(std::move(confirming));
}

}  // namespace zk::test
