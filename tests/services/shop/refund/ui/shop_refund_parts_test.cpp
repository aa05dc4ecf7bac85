// The shared after-sale components built offscreen: what a refund tile, the
// refund's timeline, a proof strip, the evidence list, the verdict card and
// the credit card show for the cases that decide their rows.
#include "services/shop/refund/ui/shop_refund_parts.h"

#include "core/registry.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_step_timeline.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_refund_parts_test {

// Builds the after-sale widgets straight from JSON and reads them back through the object names of
// their children. The translator here answers with the key and its parameters instead of a
// sentence, so the tests compare texts such as "shopr_proofs_count n=12" that no wording change
// can break. The fixture registers it together with the themes before a test and removes both
// afterwards. The helper functions turn JSON into refunds and steps, and a label's name into its
// text.
class KeyTexts : public Translator {
public:
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        // The map is walked in key order, so the result is stable: n comes before who, whatever
        // order the widget filled them in.
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return parts.join(' ');
    }
};

// The parsed value is used unchecked, so the JSON must describe a refund that parses.
ShopRefund refundOf(const Json& v) { return *ShopRefund::fromJson(v); }

QString textOf(QWidget* root, const QString& name) {
    auto* l = root->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

ShopOrderStep step(const std::string& name, Json args, qint64 at) {
    return ShopOrderStep::fromJson(Json{{"step", name}, {"actor", "buyer"}, {"at_ms", at}, {"args", std::move(args)}});
}

class ShopRefundPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    // Widgets local to a test are already destroyed here. The translator is a member bound by
    // pointer, so the registry has to let go of it before the fixture dies.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
    }
    KeyTexts texts;
};

TEST_F(ShopRefundPartsTest, ATileShowsItsAmountAndDeadlineOnlyWhenTheyApply) {
    // The shared starting point: 1250 minor units at MYR's two decimals show as 12.50. The blocks
    // below change one or two fields of a copy.
    Json base{{"refundid", "31"}, {"merchantid", "5"}, {"kind", 1}, {"reason", 2}, {"state", 10}, {"amount", "1250"},
              {"currency", "MYR"}, {"deadline_ms", 1767000000000LL}};
    {
        ShopRefundTile tile(refundOf(base), false, {});
        EXPECT_NE(tile.findChild<QWidget*>("shopr_card_amount_31"), nullptr);
        EXPECT_EQ(textOf(&tile, "shopr_card_amount_31"), "MYR 12.50");
        // The start of the text is compared, since the parameters that follow the key are of no
        // interest here.
        EXPECT_TRUE(textOf(&tile, "shopr_card_due_31").startsWith("shopr_due_10"));
    }
    {
        // Without a currency the amount keeps its row but shows a dash, as 1250 cannot be scaled
        // without a unit. A deadline of 0 means none and drops its row.
        Json noCurrency = base;
        noCurrency.erase("currency");
        noCurrency["deadline_ms"] = 0;
        ShopRefundTile tile(refundOf(noCurrency), true, {});
        EXPECT_EQ(textOf(&tile, "shopr_card_amount_31"), "—");
        EXPECT_EQ(tile.findChild<QWidget*>("shopr_card_due_31"), nullptr);
    }
    {
        // For kind 3 the amount row is absent altogether, even though amount and currency are both
        // set.
        Json goodsOnly = base;
        goodsOnly["kind"] = 3;
        ShopRefundTile tile(refundOf(goodsOnly), false, {});
        EXPECT_EQ(tile.findChild<QWidget*>("shopr_card_amount_31"), nullptr);
    }
    int taps = 0;
    ShopRefundTile tile(refundOf(base), false, [&taps] { ++taps; });
    // The click lands in the middle of the widget, so the tile gets a definite size first.
    tile.resize(300, 120);
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // The badge tone follows the state alone: 50 is a success, 60 and 70 warn, 90 and 91 are
    // neutral, and 10 and 35 have the primary tone.
    for (const auto& [state, tone] : QList<QPair<int, BadgeTone>>{
             {50, BadgeTone::success}, {60, BadgeTone::warn}, {70, BadgeTone::warn}, {90, BadgeTone::neutral},
             {91, BadgeTone::neutral}, {35, BadgeTone::primary}, {10, BadgeTone::primary}}) {
        Json r = base;
        r["state"] = state;
        ShopRefundTile t(refundOf(r), false, {});
        EXPECT_EQ(t.findChild<AppBadge*>("shopr_card_state_31")->tone(), tone) << state;
    }
}

TEST_F(ShopRefundPartsTest, TheTimelinePicksTheRefundsAndItsDisputesStepsNewestFirst) {
    // Refund steps match by refundid and dispute steps by disputeid. The steps for 32 and 62
    // belong to others and must stay out, which leaves 1000, 3000 and 4000.
    const QList<ShopOrderStep> steps{
        step("refund_applied", Json{{"refundid", "31"}}, 1000),
        step("refund", Json{{"refundid", "32"}, {"state", "50"}}, 2000),
        step("refund", Json{{"refundid", 31}, {"state", "20"}}, 3000),  // a number still matches
        step("dispute_opened", Json{{"disputeid", "61"}}, 4000),
        step("dispute_opened", Json{{"disputeid", "62"}}, 5000),
    };
    const QList<ShopOrderStep> picked = ShopRefundTimeline::pick(steps, "31", "61");
    ASSERT_EQ(picked.size(), 3);
    // pick() keeps the order it was given, oldest first; the widget turns it round.
    EXPECT_EQ(picked[0].atMs, 1000);
    EXPECT_EQ(picked[2].step, "dispute_opened");
    // An empty dispute id must match nothing, or steps that carry no disputeid would slip in.
    EXPECT_TRUE(ShopRefundTimeline::pick(steps, "33", "").isEmpty());
    EXPECT_EQ(ShopRefundTimeline::pick(steps, "33", "62").size(), 1);

    ShopRefundTimeline timeline(steps, "31", "61");
    auto* shown = timeline.findChild<AppStepTimeline*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->rows().size(), 3);
    // Row 0 is the dispute opened at 4000 and row 2 the application at 1000.
    EXPECT_EQ(textOf(shown->rows()[0], "app_step_title"), "shopr_step_dispute");
    EXPECT_EQ(textOf(shown->rows()[2], "app_step_title"), "shopr_step_applied");
    // With nothing picked the inner timeline is not created, rather than shown empty.
    ShopRefundTimeline none(steps, "33", "");
    EXPECT_EQ(none.findChild<AppStepTimeline*>(), nullptr);

    // A long history shows its newest steps at once, as many as fill a screen, and the rest on the following turns.
    QList<ShopOrderStep> many;
    // The times run from 1000 to 1044, so the newest step is the last one added.
    for (int i = 0; i < 45; ++i) many << step("refund", Json{{"refundid", "31"}, {"state", "20"}}, 1000 + i);
    ShopRefundTimeline longOne(many, "31", "");
    auto* rows = longOne.findChild<AppStepTimeline*>();
    // No event loop has run since the constructor, so these checks see just the first batch: more
    // than one row, fewer than 45, and tall enough to fill the screen.
    ASSERT_GT(rows->rows().size(), 1);
    ASSERT_LT(rows->rows().size(), 45);
    EXPECT_GE(rows->sizeHint().height(), longOne.screen()->availableGeometry().height());
    EXPECT_EQ(textOf(rows->rows()[0], "app_step_time"), localTimeText(1044));
    // The remaining rows are added from the event loop, so it has to spin; older steps go below,
    // which puts 1000 at index 44.
    ASSERT_TRUE(test::spinUntil([&] { return rows->rows().size() == 45; }));
    EXPECT_EQ(textOf(rows->rows()[44], "app_step_time"), localTimeText(1000));
}

TEST_F(ShopRefundPartsTest, AProofStripCountsEveryKeyAndShowsTheFirstNine) {
    QStringList keys;
    for (int i = 0; i < 12; ++i) keys << QString("f%1").arg(i);
    int loads = 0;
    // No bytes are ever delivered, yet the picture widgets must be there: the strip lays them out
    // from the keys alone.
    ShopRefundFileLoader loader = [&loads](QString) -> QCoro::Task<std::optional<QByteArray>> {
        ++loads;
        co_return std::nullopt;
    };
    ShopProofStrip strip(keys, loader, "shopr_proof_img");
    EXPECT_EQ(textOf(&strip, "shopr_proof_img_count"), "shopr_proofs_count n=12");
    const QList<ShopPrivateImage*> pictures = strip.findChildren<ShopPrivateImage*>();
    ASSERT_EQ(pictures.size(), 9);
    // The name joins position and key, so the ninth picture is 8_f8 and a tenth would be 9_f9.
    EXPECT_NE(strip.findChild<ShopPrivateImage*>("shopr_proof_img_8_f8"), nullptr);
    EXPECT_EQ(strip.findChild<ShopPrivateImage*>("shopr_proof_img_9_f9"), nullptr);
    // Without keys there is not even a count label.
    ShopProofStrip empty({}, loader, "x");
    EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
}

TEST_F(ShopRefundPartsTest, EvidenceCardsShowTheSubmitterRoundAndSignedChatOnlyForChatItems) {
    // A chat item packs its words and messages as JSON inside the evidence text, which is why it
    // is dumped to a string below.
    const Json chat{{"text", "As agreed in chat"},
                    {"msgs", Json::array({Json{{"msgid", "1"}, {"from_sn", "1000000000000000007"}, {"sent_ms", 1766900000000LL},
                                               {"type", 1}, {"text", "Can I return it?"}}})}};
    // Items 1 and 2 carry the same text and differ in kind, so only the kind can decide that the
    // first is unpacked as chat. Parties 1, 2 and 9 read as buyer, store and platform, and round 0
    // leaves the round out of the heading.
    Json d{{"disputeid", "61"}, {"merchantid", "5"},
           {"evidence", Json::array({Json{{"evid", "1"}, {"party", 1}, {"round", 1}, {"kind", 2}, {"text", chat.dump()}},
                                     Json{{"evid", "2"}, {"party", 2}, {"round", 0}, {"kind", 1}, {"text", chat.dump()}},
                                     Json{{"evid", "3"}, {"party", 9}, {"round", 2}, {"kind", 1}, {"text", "Checked"},
                                          {"files", Json::array({"k1"})}}})}};
    QWidget holder;
    auto* col = new QVBoxLayout(&holder);
    // Adding a section to the layout makes the holder its parent, so the sections can be found
    // below it and are deleted with it.
    for (QWidget* w : shopDisputeEvidenceSections(*ShopDispute::fromJson(d), {})) col->addWidget(w);
    EXPECT_EQ(textOf(&holder, "shopd_ev_head_1"), "shopd_ev_head n=1 who=shopr_actor_buyer");
    EXPECT_EQ(textOf(&holder, "shopd_ev_head_2"), "shopr_actor_store");
    EXPECT_EQ(textOf(&holder, "shopd_ev_head_3"), "shopd_ev_head n=2 who=shopr_actor_platform");
    EXPECT_NE(holder.findChild<AppNotice*>("shopd_ev_im_scope_1"), nullptr);
    // The name ends in the evidence id and the message's position within it.
    EXPECT_EQ(textOf(&holder, "shopd_ev_msg_1_0"), "Can I return it?");
    EXPECT_EQ(textOf(&holder, "shopd_ev_text_1"), "As agreed in chat");
    EXPECT_EQ(holder.findChild<AppNotice*>("shopd_ev_im_scope_2"), nullptr);
    EXPECT_EQ(textOf(&holder, "shopd_ev_text_2"), QString::fromStdString(chat.dump()));  // a statement, not chat
    EXPECT_NE(holder.findChild<QWidget*>("shopd_ev_img_3_0_k1"), nullptr);

    // A dispute without evidence yields no sections, not a placeholder.
    EXPECT_TRUE(shopDisputeEvidenceSections(*ShopDispute::fromJson(Json{{"disputeid", "61"}}), {}).isEmpty());
}

TEST_F(ShopRefundPartsTest, TheVerdictCardShowsItsAmountInTheUnitOrADash) {
    // The amount is in minor units and names no currency itself, so the card needs a unit from its
    // caller to show it.
    const ShopVerdict v = *ShopVerdict::maybe(Json{{"result", "partial"}, {"refund_amount", "500"}, {"liable", "store"},
                                                   {"penalty_code", 2}, {"note", "Half back"}, {"at", 1767000000000LL}});
    // The unit's own amount of 0 is not shown; it lends its currency and decimals, turning 500
    // into 5.00.
    ShopVerdictCard shown(v, ShopAmount::ofFiat("0", "MYR"));
    EXPECT_EQ(textOf(&shown, "shopd_verdict_result"), "shopd_vr_partial");
    EXPECT_EQ(textOf(&shown, "shopd_verdict_liable"), "shopd_liable who=shopd_liable_store");
    EXPECT_NE(shown.findChild<QWidget*>("shopd_verdict_amount"), nullptr);
    EXPECT_EQ(textOf(&shown, "shopd_verdict_amount"), "MYR 5.00");
    // The verdict still has an amount, so the row stays, with a dash for what cannot be scaled.
    ShopVerdictCard dash(v, std::nullopt);
    EXPECT_EQ(textOf(&dash, "shopd_verdict_amount"), "—");
    // This verdict has neither a refund amount nor a penalty code, so both rows are left out,
    // unlike the dash above.
    const ShopVerdict keep = *ShopVerdict::maybe(Json{{"result", "keep"}, {"liable", "buyer"}});
    ShopVerdictCard plain(keep, std::nullopt);
    EXPECT_EQ(plain.findChild<QWidget*>("shopd_verdict_amount"), nullptr);
    EXPECT_EQ(plain.findChild<QWidget*>("shopd_verdict_penalty"), nullptr);
}

TEST_F(ShopRefundPartsTest, TheCreditCardColoursTiersAndDeltasAndLiftsOnlyWhatItCan) {
    for (const auto& [tier, tone] : QList<QPair<int, BadgeTone>>{
             {0, BadgeTone::success}, {1, BadgeTone::success}, {2, BadgeTone::warn}, {3, BadgeTone::warn}, {4, BadgeTone::critical}})
        EXPECT_EQ(ShopCreditCard::tierTone(tier), tone) << tier;
    // A gain gets an explicit plus sign, while 0 gets no sign.
    EXPECT_EQ(ShopCreditCard::deltaText(0), "0");
    EXPECT_EQ(ShopCreditCard::deltaText(5), "+5");
    EXPECT_EQ(ShopCreditCard::deltaText(-5), "-5");

    Json log = Json::array();
    // The deltas are i - 2, so rows 0 to 2 hold -2, -1 and 0, and the 25 entries exceed the 20
    // that the card shows.
    for (int i = 0; i < 25; ++i) log.push_back(Json{{"delta", i - 2}, {"code", 11}, {"create_ms", 1766000000000LL + i}});
    const ShopCredit credit = ShopCredit::fromJson(
        Json{{"score", 88}, {"tier", 3},
             {"penalties", Json::array({Json{{"kind", 2}, {"end_ms", 1767000000000LL}, {"penaltyid", "7"}}, Json{{"kind", 3}}})},
             {"log", log}});
    // The pointer is merely compared with null to see that the callback ran; it is not followed,
    // as the penalty belongs to the card.
    const ShopPenalty* lifted = nullptr;
    ShopCreditCard card(credit, [&lifted](const ShopPenalty& p) { lifted = &p; }, false);
    EXPECT_EQ(textOf(&card, "shopc_score"), "shopc_score n=88");
    EXPECT_EQ(card.findChild<AppBadge*>("shopc_tier")->tone(), BadgeTone::warn);
    EXPECT_NE(card.findChild<QWidget*>("shopc_log_19"), nullptr);
    EXPECT_EQ(card.findChild<QWidget*>("shopc_log_20"), nullptr);
    auto* lift = card.findChild<QPushButton*>("shopc_lift_7");
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(card.findChildren<QPushButton*>().size(), 1);  // the penalty without an id has none
    // The click runs its handler before it returns, so the result can be checked at once.
    lift->click();
    EXPECT_NE(lifted, nullptr);
    // Colours are read from the label's palette: a loss has the danger colour, and 0 must not
    // count as a loss.
    const QColor danger = presentThemeColor().dangerAction();
    EXPECT_EQ(card.findChild<QLabel*>("shopc_log_delta_0")->palette().color(QPalette::WindowText), danger);  // -2
    EXPECT_NE(card.findChild<QLabel*>("shopc_log_delta_2")->palette().color(QPalette::WindowText), danger);  // 0

    // While busy the button stays in place but cannot be pressed, so the card does not offer a
    // second lift.
    ShopCreditCard busy(credit, [](const ShopPenalty&) {}, true);
    EXPECT_FALSE(busy.findChild<QPushButton*>("shopc_lift_7")->isEnabled());
    // Without a callback there is no button at all, even for the penalty that has an id.
    ShopCreditCard readOnly(credit);
    EXPECT_TRUE(readOnly.findChildren<QPushButton*>().isEmpty());
}

}  // namespace zk::shop_refund_parts_test
