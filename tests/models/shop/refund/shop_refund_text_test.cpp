// The after-sale texts: every code and name to its key, the dispute and
// verdict look-ups falling back to refund keys, no actor line for an unknown
// actor, the deadline by side and state, and the timeline step titles.
#include "models/shop/refund/shop_refund_text.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::shop_refund_text_test {

// Each text as its key and parameters, so the test sees what was asked for.
class ParamTexts : public Translator {
public:
    // The registry is handed the address of this object, so a test has to declare its ParamTexts
    // before it asks for a translated text and keep it in scope until the last such call.
    ParamTexts() { Registry::instance().bind<Translator>(this); }
    // Leaves the registry with a null translator, not with the one that was bound before, so two
    // nested instances would not restore each other.
    ~ParamTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // QMap walks its keys in sorted order, so the result does not depend on insertion order: key k
    // with b=2 and a=1 gives "[k a=1 b=2]". The brackets mark a text that went through the
    // translator, which a bare key or an empty string never shows.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

// Many rows sit just outside a known range or list: leg 9 after 8, kind 5 after 4, "Full" for its
// capital, "sig " for its trailing space.
TEST(ShopRefundTextTest, CodesToTheirKeysAndFallbacks) {
    struct Case {
        QString got;
        const char* want;
    } cases[] = {
        {shopRefundStateKey(10), "shopr_state_10"},     {shopRefundStateKey(91), "shopr_state_91"},
        {shopRefundStateKey(45), "shopr_state_other"},  {shopRefundStateKey(0), "shopr_state_other"},
        {shopRefundKindKey(4), "shopr_kind_4"},         {shopRefundKindKey(5), "shopr_kind_other"},
        {shopRefundReasonKey(9), "shopr_reason_9"},     {shopRefundReasonKey(0), "shopr_reason_other"},
        {shopRefundLegKey(8), "shopr_leg_8"},           {shopRefundLegKey(9), "shopr_state_other"},
        {shopDisputeStateKey(35), "shopd_state_35"},    {shopDisputeStateKey(25), "shopr_state_other"},
        {shopDisputeKindKey(3), "shopd_kind_3"},        {shopDisputeKindKey(4), "shopr_kind_other"},
        {shopPenaltyKey(0), "shopd_penalty_0"},         {shopPenaltyKey(7), "shopr_state_other"},
        {shopPenaltyKey(-1), "shopr_state_other"},      {shopCreditCodeKey(23), "shopc_code_23"},
        {shopCreditCodeKey(24), "shopc_code_other"},    {shopCreditCodeKey(15), "shopc_code_other"},
        {shopVerdictResultKey("unpaid"), "shopd_vr_unpaid"}, {shopVerdictResultKey("Full"), "shopr_state_other"},
        {shopVerdictLiableKey("none"), "shopd_liable_none"}, {shopVerdictLiableKey(""), "shopr_state_other"},
        {shopRefundActorKey("platform"), "shopr_actor_platform"}, {shopRefundActorKey("judge"), ""},
        {shopRefundAddrBadKey("ext_contract"), "shopr_addr_bad_ext_contract"},
        {shopRefundAddrBadKey("other"), "shopr_addr_bad_other"},
        {shopRefundProofBadKey("addr_replaced"), "shopmr_proof_bad_addr_replaced"},
        {shopRefundProofBadKey(""), "shopmr_proof_bad_other"},
        {shopEvidenceBadKey("no_identity"), "shopd_ev_bad_no_identity"}, {shopEvidenceBadKey("sig "), "shopd_ev_bad_other"},
    };
    // An empty and a null QString compare equal to "", so the judge row accepts either.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    // Bound only from here on: the rows above compare bare keys, while the Text functions below go
    // through the translator.
    ParamTexts texts;
    EXPECT_EQ(shopRefundStateText(45), "[shopr_state_other]");
    // Translating the empty key would give "[]" here, so an exact "" shows that the translator's
    // answer is not used.
    EXPECT_EQ(shopRefundActorText(""), "") << "no actor line, not even a translated empty key";
    EXPECT_EQ(shopRefundActorText("ghost"), "");
    EXPECT_EQ(shopRefundActorText("buyer"), "[shopr_actor_buyer]");
}

// State 10 has a key for each side, and the merchant flag picks the prefix. States 30 and 41 have
// their own key only for the merchant, state 20 only for the other side; the missing ones share
// shopr_due_any, even for the merchant.
TEST(ShopRefundTextTest, DeadlinesBySideAndState) {
    struct Case {
        qint64 state;
        bool merchant;
        const char* want;
    } cases[] = {
        {10, true, "shopmr_due_10"}, {30, true, "shopmr_due_30"}, {41, true, "shopmr_due_41"},
        {20, true, "shopr_due_any"}, {10, false, "shopr_due_10"}, {20, false, "shopr_due_20"},
        {35, false, "shopr_due_35"}, {42, false, "shopr_due_42"}, {60, false, "shopr_due_60"},
        {30, false, "shopr_due_any"}, {41, false, "shopr_due_any"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopRefundDeadlineKey(c.state, 5, c.merchant), c.want) << c.state;
    // A due time of zero or less means no deadline, whichever side asks and although state 10 has
    // a key.
    EXPECT_EQ(shopRefundDeadlineKey(10, 0, false), "");
    EXPECT_EQ(shopRefundDeadlineKey(10, -1, true), "");

    ParamTexts texts;
    // Both the clock and the zone are fixed to UTC, so the result does not depend on the machine.
    const TimeBasis basis{QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()), QTimeZone::utc()};
    const qint64 due = QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc()).toMSecsSinceEpoch();
    // The expected time comes from localTimeText with the same basis, so this pins that the time
    // is passed on, not how it is formatted.
    EXPECT_EQ(shopRefundDeadlineText(20, due, true, basis), "[shopr_due_any time=" + localTimeText(due, basis) + "]");
    EXPECT_EQ(shopRefundDeadlineText(20, 0, false, basis), "");
}

TEST(ShopRefundTextTest, StepTitles) {
    ParamTexts texts;
    // Without a second argument the step carries an empty object, the case of a step that has no
    // state.
    const auto step = [](const char* name, Json args = Json::object()) {
        ShopOrderStep s;
        s.step = QString::fromLatin1(name);
        s.args = std::move(args);
        return s;
    };
    EXPECT_EQ(shopRefundStepText(step("refund_applied")), "[shopr_step_applied]");
    // The state is translated first and then passed as a parameter, hence the nested brackets. It
    // may be a number or a text holding one; a missing state or "fifty" ends at shopr_state_other.
    EXPECT_EQ(shopRefundStepText(step("refund", {{"state", "50"}})), "[shopr_step_to state=[shopr_state_50]]");
    EXPECT_EQ(shopRefundStepText(step("refund", {{"state", 60}})), "[shopr_step_to state=[shopr_state_60]]");
    EXPECT_EQ(shopRefundStepText(step("refund")), "[shopr_step_to state=[shopr_state_other]]");
    EXPECT_EQ(shopRefundStepText(step("refund", {{"state", "fifty"}})), "[shopr_step_to state=[shopr_state_other]]");
    EXPECT_EQ(shopRefundStepText(step("dispute_opened")), "[shopr_step_dispute]");
    EXPECT_EQ(shopRefundStepText(step("aftersale_closed")), "[shopr_step_closed]");
    EXPECT_EQ(shopRefundStepText(step("shipped")), "[shopr_step_other]");
}

}  // namespace zk::shop_refund_text_test
