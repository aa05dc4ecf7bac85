// The application page's state over scripted replies: bad ids send nothing,
// lines start unpicked at their maximum, default amounts follow quantity,
// kind and reason until the buyer types one, a refused submit shows its
// message, pictures go up before the application and a failed upload applies
// nothing, refusals keep the input, and a closed page drops late replies and
// leaves no picture bytes behind.
#include "features/shop/refund/shop_refund_apply_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_refund_apply_controller_test_detail {

// The fixture stands in for the calls of the application page: it serves options, an order and
// upload keys, and records uploads, applications, toasts and the id the page closes with. A test
// changes those fields, starts the controller, waits until both the options and the order are in,
// and then acts as the buyer through toggle, setKind, setReason, setQty and the amount fields.
// Amounts are typed in major units and sent in minor units, so "1.5" in USD is applied as "150".
// KeyTexts returns each key unchanged, so messages are compared by key.
class KeyTexts : public Translator {
public:
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }
};

// The 1000 minor units cover three pieces and include a shipping share of 200. Both numbers matter
// to the default amounts: one piece is 333 with the share and 266 without it.
ShopRefundOption option(QString id, QString maxQty = QStringLiteral("3")) {
    ShopRefundOption o;
    o.lineid = std::move(id);
    o.kinds = {1, 2, 3};
    o.reasons = {1, 3};
    o.maxAmount = QStringLiteral("1000");
    o.shipShare = QStringLiteral("200");
    o.maxQty = std::move(maxQty);
    o.leftN = 2;
    return o;
}

ShopOrderDetail usdOrder() {
    ShopOrderDetail d;
    ShopOrderLine l;
    l.lineid = QStringLiteral("11");
    l.title = QStringLiteral("Tea");
    l.payAmt = ShopAmount::ofFiat(QStringLiteral("1000"), QStringLiteral("USD"));
    d.lines << l;
    return d;
}

}  // namespace shop_refund_apply_controller_test_detail

namespace ad = shop_refund_apply_controller_test_detail;

class ShopRefundApplyControllerTest : public ::testing::Test {
protected:
    // Registered as the translator while the fixture is being built, so it is in place before a
    // test creates its controller and stays until that controller is gone.
    ad::KeyTexts texts;
    ShopRefundOptions options{{ad::option(QStringLiteral("11")), ad::option(QStringLiteral("12"))}, false};
    std::optional<ShopOrderDetail> order = ad::usdOrder();
    int optionCalls = 0;
    std::shared_ptr<FlightSignal> holdOptions;  // set: the options reply waits for it
    // No value stands for a failed upload. The keys do not depend on the pictures, so a test can
    // tell that the application carries what the upload returned.
    std::optional<QStringList> uploadKeys = QStringList{QStringLiteral("k1"), QStringLiteral("k2")};
    // One entry for each upload call, holding the pictures of that call.
    QList<QList<ShopRefundShot>> uploads;
    struct Applied {
        int kind;
        QList<ShopRefundLineAmt> lines;
        QString note;
        QStringList proofs;
        int reason;
    };
    // Each application is recorded before a refusal is thrown, so refused ones count here too.
    QList<Applied> applied;
    // When set, apply fails with this key, as a refusal by the server would.
    std::optional<QString> refuseWith;
    QString refundid = QStringLiteral("501");
    QStringList toasts;
    // Stays empty until the page asks to be closed, which lets a test tell "not closed" from
    // "closed with an id".
    std::optional<QString> closedWith;

    std::unique_ptr<ShopRefundApplyController> make(QString merchantid = QStringLiteral("7"),
                                                    QString orderid = QStringLiteral("9")) {
        ShopRefundApplyDeps d;
        // This is the one call here that can suspend, so its captures are kept alive by
        // keepCaptures. The options are copied before the wait, so a held reply shows them as they
        // were when asked for.
        d.options = keepCaptures([this](QString, QString) -> QCoro::Task<ShopRefundOptions> {
            ++optionCalls;
            const ShopRefundOptions now = options;
            if (std::shared_ptr<FlightSignal> gate = holdOptions) co_await qCoro(gate.get(), &FlightSignal::done);
            co_return now;
        });
        d.order = [this](QString, QString) -> QCoro::Task<ShopOrderDetail> {
            if (!order) throw ShopOrderFailure(QStringLiteral("shop.not_found"), {}, Json::object());
            co_return ShopOrderDetail(*order);
        };
        d.upload = [this](QString, QString, QList<ShopRefundShot> shots) -> QCoro::Task<std::optional<QStringList>> {
            uploads << shots;
            co_return uploadKeys;
        };
        d.apply = [this](QString, QString, int kind, QList<ShopRefundLineAmt> lines, QString note, QStringList proofs,
                         int reason) -> QCoro::Task<QString> {
            applied << Applied{kind, lines, note, proofs, reason};
            if (refuseWith) throw ShopOrderFailure(*refuseWith, {}, Json::object());
            co_return refundid;
        };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.close = [this](QString id) { closedWith = id; };
        return std::make_unique<ShopRefundApplyController>(std::move(d), std::move(merchantid), std::move(orderid));
    }
    // The options and the order come from separate calls, so the end of loading and the order are
    // both checked.
    static bool loaded(const ShopRefundApplyController& c) {
        return !c.state().get().loading && c.state().get().order.has_value();
    }
};

TEST_F(ShopRefundApplyControllerTest, BadIdsShowTheErrorAtOnceWithoutAsking) {
    // The ids are a zero, one with a letter in front and one with a leading zero. The error is
    // expected right after start, with no event loop in between.
    for (const auto& [merchant, orderid] : QList<QPair<QString, QString>>{{QStringLiteral("7"), QStringLiteral("0")},
                                                                          {QStringLiteral("7"), QStringLiteral("x9")},
                                                                          {QStringLiteral("07"), QStringLiteral("9")}}) {
        auto c = make(merchant, orderid);
        c->start();
        EXPECT_TRUE(c->state().get().failed);
        EXPECT_FALSE(c->state().get().loading);
    }
    EXPECT_EQ(optionCalls, 0);
}

TEST_F(ShopRefundApplyControllerTest, DefaultAmountsFollowTheInputUntilTyped) {
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    const ShopRefundApplyState& s = c->state().get();
    ASSERT_EQ(s.lines.size(), 2);
    EXPECT_FALSE(s.lines[0].picked);
    EXPECT_EQ(s.lines[0].qty, QStringLiteral("3"));
    EXPECT_EQ(c->decimals(), 2);
    // The default is the whole maximum of 1000 minor units, since the line starts at its full
    // quantity of 3.
    EXPECT_EQ(c->amountField(QStringLiteral("11")).value(), QStringLiteral("10.00"));

    c->toggle(QStringLiteral("11"), true);
    c->setKind(1);
    c->setQty(QStringLiteral("11"), QStringLiteral("1"));
    // One of three pieces: 1000 / 3 is 333 after rounding down, shown as 3.33.
    EXPECT_EQ(c->amountField(QStringLiteral("11")).value(), QStringLiteral("3.33"));
    c->setReason(1);  // shipping share left out: 800 / 3
    // The share is taken off before the division: (1000 - 200) / 3 gives 266 after rounding down.
    // Rounding up could let the pieces add up to more than the maximum.
    EXPECT_EQ(c->amountField(QStringLiteral("11")).value(), QStringLiteral("2.66"));

    // From here on the amount belongs to the buyer. The quantity change below must alter neither
    // the stored 150 nor the text, which also stays "1.5" and is not reformatted to "1.50".
    c->amountField(QStringLiteral("11")).setText(QStringLiteral("1.5"));
    EXPECT_EQ(c->state().get().lines[0].amount, QStringLiteral("150"));
    c->setQty(QStringLiteral("11"), QStringLiteral("2"));
    EXPECT_EQ(c->amountField(QStringLiteral("11")).value(), QStringLiteral("1.5"));
    EXPECT_EQ(c->state().get().lines[0].amount, QStringLiteral("150"));

    c->amountField(QStringLiteral("11")).setText(QStringLiteral("1.555"));  // more places than USD has
    // Text that cannot be read as an amount leaves the line's amount empty; it is not rounded to
    // 155 or 156.
    EXPECT_EQ(c->state().get().lines[0].amount, QString());
    EXPECT_TRUE(c->shownError().isEmpty());  // nothing shows before a submit
    // Submitting switches the messages on. After that they follow each edit, which is why the next
    // one changes without a second submit.
    c->submit();
    EXPECT_EQ(c->shownError(), QStringLiteral("shopr_apply_err_amount"));
    c->amountField(QStringLiteral("11")).setText(QStringLiteral("9"));
    // The cap is 1000 less the shipping share of 200, because reason 1 is still chosen.
    EXPECT_EQ(c->shownError(), QStringLiteral("shopr_apply_err_over"));  // 900 above the cap of 800
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(ShopRefundApplyControllerTest, KindAndReasonDropWhenThePicksNoLongerAllowThem) {
    options.lines[0].kinds = {1, 2};
    options.lines[1].kinds = {2, 3};
    options.lines[1].kindReasons.insert(2, {3});
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    c->toggle(QStringLiteral("11"), true);
    c->setKind(1);
    c->setReason(1);
    c->toggle(QStringLiteral("12"), true);  // allows only kind 2 with [1, 2]
    EXPECT_EQ(c->state().get().kind, std::nullopt);
    EXPECT_EQ(c->state().get().reason, std::nullopt);
    c->setKind(2);
    c->setReason(3);
    c->toggle(QStringLiteral("12"), false);
    EXPECT_EQ(c->state().get().kind, 2);
    EXPECT_EQ(c->state().get().reason, 3);
}

TEST_F(ShopRefundApplyControllerTest, AppliesWithPicturesAndClosesOnTheNewRefund) {
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    c->toggle(QStringLiteral("11"), true);
    c->setKind(2);
    c->setReason(3);
    // The default amount follows to 1000 / 3 = 333, which is the amount expected in the
    // application below. Reason 3 leaves the shipping share in.
    c->setQty(QStringLiteral("11"), QStringLiteral("1"));
    c->note().setText(QStringLiteral("  broken lid "));
    c->setShots({ShopRefundShot{QByteArray("one"), QStringLiteral("a.png")},
                 ShopRefundShot{QByteArray("two"), QStringLiteral("b.jpg")}});
    // The page closes only after the upload and the application have both answered, so waiting for
    // closedWith covers the whole chain.
    c->submit();
    ASSERT_TRUE(spinUntil([&] { return closedWith.has_value(); }));
    EXPECT_EQ(*closedWith, QStringLiteral("501"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].size(), 2);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0].kind, 2);
    EXPECT_EQ(applied[0].reason, 3);
    // These are the keys the upload returned, in their order, and not the file names.
    EXPECT_EQ(applied[0].proofs, (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
    EXPECT_EQ(applied[0].note, QStringLiteral("  broken lid "));  // the client trims it
    ASSERT_EQ(applied[0].lines.size(), 1);  // only the picked line
    EXPECT_EQ(applied[0].lines[0].lineid, QStringLiteral("11"));
    EXPECT_EQ(applied[0].lines[0].qty, QStringLiteral("1"));
    EXPECT_EQ(applied[0].lines[0].amount, QStringLiteral("333"));
    EXPECT_TRUE(toasts.contains(QStringLiteral("shopr_applied")));
}

TEST_F(ShopRefundApplyControllerTest, KindWithoutMoneySendsZeroForEveryLine) {
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    c->toggle(QStringLiteral("11"), true);
    c->toggle(QStringLiteral("12"), true);
    // The field is emptied before the kind is chosen, when it would still count. Kind 3 asks for
    // no money, so the empty field must not block the submit.
    c->amountField(QStringLiteral("12")).setText(QString());  // an emptied field matters not for kind 3
    c->setKind(3);
    c->setReason(1);
    c->submit();
    ASSERT_TRUE(spinUntil([&] { return closedWith.has_value(); }));
    ASSERT_EQ(applied.size(), 1);
    // With no pictures chosen the upload step is skipped altogether, not called with an empty
    // list.
    EXPECT_TRUE(uploads.isEmpty());
    ASSERT_EQ(applied[0].lines.size(), 2);
    for (const ShopRefundLineAmt& l : applied[0].lines) EXPECT_EQ(l.amount, QStringLiteral("0"));
}

TEST_F(ShopRefundApplyControllerTest, FailedUploadAppliesNothingAndKeepsTheInput) {
    // The upload now answers without keys, which the page has to treat as a failure.
    uploadKeys.reset();
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    c->toggle(QStringLiteral("11"), true);
    c->setKind(1);
    c->setReason(3);
    c->setShots({ShopRefundShot{QByteArray("one"), QStringLiteral("a.png")}});
    c->submit();
    // The page has to leave the submitting state after the failure too, or the buyer could not try
    // again.
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().submitting; }));
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_TRUE(toasts.contains(QStringLiteral("shopr_upload_failed")));
    EXPECT_EQ(c->shots().get().size(), 1);
    EXPECT_TRUE(c->state().get().lines[0].picked);
    EXPECT_FALSE(closedWith);
}

TEST_F(ShopRefundApplyControllerTest, RefusalsKeepTheInputAndAskAgainOrForProof) {
    refuseWith = QStringLiteral("shop.refund_need_proof");
    auto c = make();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return loaded(*c); }));
    c->toggle(QStringLiteral("11"), true);
    c->toggle(QStringLiteral("12"), true);
    c->setKind(1);
    c->setReason(3);
    c->setQty(QStringLiteral("12"), QStringLiteral("3"));
    c->amountField(QStringLiteral("11")).setText(QStringLiteral("2"));
    c->submit();
    // The application is recorded before the refusal is thrown, so the end of the submit is
    // awaited as well.
    ASSERT_TRUE(spinUntil([&] { return !applied.isEmpty() && !c->state().get().submitting; }));
    EXPECT_TRUE(c->state().get().needProof);
    EXPECT_EQ(c->shownError(), QStringLiteral("shopr_apply_err_proof"));
    // Once the server has asked for proof the page checks for it by itself, so the count of
    // applications stays at 1.
    c->submit();  // still no picture: nothing sent
    EXPECT_EQ(applied.size(), 1);

    // Another refusal reloads the limits and keeps the choices they still allow.
    refuseWith = QStringLiteral("shop.refund_not_allowed");
    options.lines[1].maxQty = QStringLiteral("2");
    options.lines.append(ad::option(QStringLiteral("13")));
    const int before = optionCalls;
    // A picture satisfies the proof rule, so this submit gets as far as the second refusal.
    c->setShots({ShopRefundShot{QByteArray("one"), QStringLiteral("a.png")}});
    c->submit();
    ASSERT_TRUE(spinUntil([&] { return optionCalls > before && c->state().get().lines.size() == 3; }));
    const ShopRefundApplyState& s = c->state().get();
    EXPECT_TRUE(s.lines[0].picked);
    EXPECT_EQ(s.lines[0].amount, QStringLiteral("200"));
    EXPECT_TRUE(s.lines[1].picked);
    // The chosen 3 is brought down to the new maximum of 2, while the line stays picked.
    EXPECT_EQ(s.lines[1].qty, QStringLiteral("2"));
    EXPECT_FALSE(s.lines[2].picked);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.reason, 3);
    EXPECT_TRUE(s.needProof);  // stays for the page's life
}

TEST_F(ShopRefundApplyControllerTest, ClosingDropsLateRepliesAndWipesThePictures) {
    auto c = make();
    holdOptions = std::make_shared<FlightSignal>();
    // A second reference to the gate, needed because holdOptions is cleared before the signal is
    // sent.
    const std::shared_ptr<FlightSignal> gate = holdOptions;
    c->start();
    ASSERT_TRUE(spinUntil([&] { return optionCalls == 1; }));
    QByteArray seen("secret picture");
    // Makes sure the array has a buffer of its own that can be written to. The copy given to
    // setShots shares that buffer, since QByteArray copies share their data until one of them is
    // written to.
    seen.detach();
    c->setShots({ShopRefundShot{seen, QStringLiteral("a.jpg")}});
    c->onClose();
    EXPECT_TRUE(c->shots().get().isEmpty());
    // The text has 14 bytes. Had the wipe gone through a normal write, the page's copy would have
    // detached first and this array would still hold the text.
    EXPECT_EQ(seen, QByteArray(14, '\0'));  // wiped in the one buffer, not in a copy
    holdOptions.reset();
    Q_EMIT gate->done();
    QCoreApplication::processEvents();
    // The state is still the one from before the reply: loading, with no lines, so the late
    // options were dropped.
    EXPECT_TRUE(c->state().get().loading);
    EXPECT_TRUE(c->state().get().lines.isEmpty());
}

}  // namespace zk::test
