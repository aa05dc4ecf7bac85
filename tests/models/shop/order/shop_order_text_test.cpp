// The order texts: every code and name to its language key, the sub-state
// winning over the state and the deadline's sub-states over its state, the
// few known note keys filled with their arguments, and a short crypto row's
// amounts in its unit.
#include "models/shop/order/shop_order_text.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::shop_order_text_test {

// Each text as its key and parameters, so the test sees what was asked for.
class ParamTexts : public Translator {
public:
    // Registers this object as the process-wide Translator, which the text functions reach without
    // being handed one. A test that expects text must therefore create its ParamTexts before the
    // first call and keep it alive until the last.
    ParamTexts() { Registry::instance().bind<Translator>(this); }
    // Binds null again so that the registry keeps no pointer to a test's local object after that
    // test ends.
    ~ParamTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        // QMap iterates in key order, so parameters print sorted whatever order they were added
        // in: n, ok, who.
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

// The sub-state is tried first. State 10 with crypto_short gives the sub-state's key, while an
// unknown sub-state such as made_up falls back to the state: 71 has a key of its own, 11 has none
// and ends at shopo_state_other.
TEST(ShopOrderTextTest, CodesAndNamesToTheirKeys) {
    EXPECT_EQ(shopOrderStateKey(10, "crypto_short"), "shopo_sub_crypto_short");
    EXPECT_EQ(shopOrderStateKey(10, ""), "shopo_state_10");
    EXPECT_EQ(shopOrderStateKey(11, "made_up"), "shopo_state_other");
    EXPECT_EQ(shopOrderStateKey(71, "made_up"), "shopo_state_71");
    for (const char* sub : {"await_confirm", "crypto_pending", "crypto_short", "qr_verify", "await_pickup_pay",
                            "refund_pending", "partial", "delivering", "ready_pickup", "stock_short"})
        EXPECT_EQ(shopOrderSubKey(sub), QStringLiteral("shopo_sub_") + sub);
    // No value, rather than an empty key, tells a caller that the sub-state has no text, so it can
    // use the state instead.
    EXPECT_EQ(shopOrderSubKey(""), std::nullopt);
    EXPECT_EQ(shopOrderSubKey("shipped"), std::nullopt);

    // The codes are probed at the edges of their ranges: pay row states 1 and 11 have keys, 0 and
    // 12 do not. Fallbacks differ by function: an unknown actor gives an empty key, an unknown
    // reject reason gives number 9, and close reason 0 means no text while 14 and -2 give the
    // general one. Names match case exactly, so "Buyer" is unknown.
    struct Case {
        QString got;
        const char* want;
    } cases[] = {
        {shopPayRowStateKey(0), "shopo_state_other"},  {shopPayRowStateKey(1), "shopo_pay_state_1"},
        {shopPayRowStateKey(11), "shopo_pay_state_11"}, {shopPayRowStateKey(12), "shopo_state_other"},
        {shopInvoiceStateKey(0), "shopinv_state_0"},   {shopInvoiceStateKey(4), "shopo_invoice_4"},
        {shopInvoiceStateKey(5), "shopinv_state_unknown"}, {shopInvoiceStateKey(-1), "shopinv_state_unknown"},
        {shopInvoiceRejectKey(0), "shopinv_reject_9"}, {shopInvoiceRejectKey(3), "shopinv_reject_3"},
        {shopInvoiceRejectKey(4), "shopinv_reject_9"}, {shopActorKey("platform"), "shopo_actor_platform"},
        {shopActorKey(""), ""},                         {shopActorKey("Buyer"), ""},
        {shopTimelineKey("pay_denied"), "shopo_tl_pay_denied"}, {shopTimelineKey("invoice_applied"), "shopo_tl_invoice_applied"},
        {shopTimelineKey(""), "shopo_tl_other"},        {shopTimelineKey("teleported"), "shopo_tl_other"},
        {shopFulfilStateKey("store_signed"), "shopo_fs_store_signed"}, {shopFulfilStateKey("closed"), "shopo_fs_closed"},
        {shopFulfilStateKey(""), "shopo_state_other"},  {shopFulfilStateKey("lost"), "shopo_state_other"},
        {shopCloseReasonKey(0), ""},                    {shopCloseReasonKey(1), "shopo_close_1"},
        {shopCloseReasonKey(13), "shopo_close_13"},     {shopCloseReasonKey(14), "shopo_close_other"},
        {shopCloseReasonKey(-2), "shopo_close_other"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // An empty key must end as empty text without a lookup. ParamTexts would turn it into "[]",
    // and this test creates none.
    EXPECT_EQ(shopActorText(""), "");
    EXPECT_EQ(shopCloseReasonText(0), "");
}

TEST(ShopOrderTextTest, DeadlineLinesByStepWithTheTime) {
    // A time of 0 or below means no deadline, even when the sub-state has a line. Otherwise the
    // sub-state wins, so 30 with await_confirm asks for confirmation and not for shipping.
    // crypto_short has no line of its own and falls through to the one of state 10.
    struct Case {
        qint64 state;
        const char* sub;
        qint64 ms;
        const char* want;
    } cases[] = {
        {10, "", 0, ""},
        {10, "await_confirm", -5, ""},
        {10, "await_confirm", 1, "shopo_dl_confirm"},
        {30, "await_confirm", 1, "shopo_dl_confirm"},
        {10, "await_pickup_pay", 1, "shopo_dl_pickup"},
        {10, "crypto_short", 1, "shopo_dl_pay"},
        {20, "", 1, "shopo_dl_accept"},
        {30, "", 1, "shopo_dl_ship"},
        {40, "", 1, "shopo_dl_receive"},
        {50, "", 1, "shopo_dl_other"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopDeadlineKey(c.state, c.sub, c.ms), c.want) << c.state << c.sub << c.ms;

    ParamTexts texts;
    // A fixed UTC basis keeps the expected text the same on every machine. 1700000000000 ms is
    // 22:13:20 on that day, and the text stops at the minute.
    const TimeBasis utc{QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()), QTimeZone::utc()};
    EXPECT_EQ(shopDeadlineText(20, "", 1700000000000, utc), "[shopo_dl_accept time=2023-11-14 22:13]");
    EXPECT_EQ(shopDeadlineText(20, "", 0, utc), "");
    EXPECT_EQ(shopOrderStateText(10, "qr_verify"), "[shopo_sub_qr_verify]");
    EXPECT_EQ(shopOrderSubText("made_up"), std::nullopt);
}

TEST(ShopOrderTextTest, OnlyKnownNotesAreLookedUpWithTheirArguments) {
    ParamTexts texts;
    ShopOrderStep step;
    step.noteKey = "shopo_note_reject_r3";
    // Arguments of different JSON types all reach the translator as text: the number 3 as "3" and
    // the boolean as "true".
    step.args = Json{{"n", 3}, {"who", "store"}, {"ok", true}};
    EXPECT_EQ(shopTimelineNote(step), "[shopo_note_reject_r3 n=3 ok=true who=store]");
    step.noteKey = "shopo_note_deny_payee_mismatch";
    // The step is reused, so its arguments are emptied here; otherwise n, ok and who would show up
    // in the next text.
    step.args = Json::object();
    EXPECT_EQ(shopTimelineNote(step), "[shopo_note_deny_payee_mismatch]");
    // A familiar prefix is not enough: shopo_note_reject_r7 is refused although r3 is known, and
    // real keys of other texts are refused too. A key sent from outside thus can't pull up an
    // arbitrary text.
    for (const char* other : {"", "shopo_note_reject_r7", "msg_load_failed", "shopo_tl_paid"}) {
        step.noteKey = other;
        EXPECT_EQ(shopTimelineNote(step), "") << other;
    }
}

TEST(ShopOrderTextTest, CryptoAmountsAndTheShortfallOfARow) {
    ShopPayRow row;
    row.decimals = 6;
    row.symbol = "USDT";
    // The amount is a whole number of the smallest unit, shifted by the row's decimals: 1500000
    // with 6 decimals is 1.500000, and the trailing zeros are dropped.
    EXPECT_EQ(shopCryptoQtyText(row, "1500000"), "1.5 USDT");
    // The last 5 characters are the blank and the four letters of the symbol.
    EXPECT_EQ(shopCryptoQtyText(row, QString(78, QLatin1Char('9'))).size(), 78 + 1 + 5) << "78 digits and a point";
    EXPECT_EQ(shopCryptoQtyText(row, QString(79, QLatin1Char('9'))), "");
    // Only plain decimal digits count as an amount; a sign, a point, a blank or a hex prefix each
    // give empty text.
    for (const char* bad : {"", "-1", "1.5", " 1", "0x10"}) EXPECT_EQ(shopCryptoQtyText(row, bad), "") << bad;
    row.symbol.clear();
    EXPECT_EQ(shopCryptoQtyText(row, "1500000"), "1.5");
    // With decimals at -1 the scale is unknown, so no number is shown rather than one of the wrong
    // size.
    row.decimals = -1;
    EXPECT_EQ(shopCryptoQtyText(row, "1500000"), "");

    ParamTexts texts;
    ShopPayRow shortRow;
    shortRow.state = shop_pay_state::kShort;
    shortRow.decimals = 6;
    shortRow.symbol = "USDT";
    shortRow.received = "1000000";
    shortRow.need = "2500000";
    // Both amounts are scaled and carry the symbol. The need is the full 2.5, not the 1.5 still
    // outstanding.
    EXPECT_EQ(shopCryptoShortText(shortRow), "[shopo_crypto_short_n need=2.5 USDT received=1 USDT]");
    // Each of the following rows copies the short one and changes a single field, so an empty
    // result can only come from that field: another state, unknown decimals, or no received
    // amount.
    ShopPayRow pending = shortRow;
    pending.state = shop_pay_state::kConfirming;
    EXPECT_EQ(shopCryptoShortText(pending), "");
    ShopPayRow unknown = shortRow;
    unknown.decimals = -1;
    EXPECT_EQ(shopCryptoShortText(unknown), "");
    ShopPayRow nothing = shortRow;
    nothing.received.clear();
    EXPECT_EQ(shopCryptoShortText(nothing), "");
}

}  // namespace zk::shop_order_text_test
