/*
 * Drives the reject, deny, ship and pickup forms of an order through their own methods, with no
 * sheet on screen and no server. A test fills in fields and calls submit(); the form either
 * answers with an error key or runs the call it was built with, here a lambda that records its
 * arguments and may throw. Those calls finish without suspending, so the outcome, be it an error,
 * the busy flag or the done signal, can be read on the next line. Where time matters, a manual
 * clock replaces the real one.
 */
#include "services/shop/morder/shop_morder_forms.h"

#include "services/shop/morder/shop_morder_api.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "widgets/user_name_controller.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace shop_morder_forms_test_detail {

// A call that records what it was given and whether its form was busy then,
// and fails while failNext holds.
struct Calls {
    QStringList sent;
    QList<bool> busyDuring;
    int failNext = 0;
    // While unset, a failing call throws a plain runtime_error instead, which is how an error
    // without a shop key is played.
    std::optional<ShopMOrderFailure> failure;
    // Set after the form is built, since the form's constructor already takes a lambda over this
    // struct; while null, busy is logged as false.
    const ShopMSheetForm* form = nullptr;

    QCoro::Task<> take(QString what) {
        sent << what;
        busyDuring << (form && form->busy().get());
        if (failNext > 0) {
            --failNext;
            if (failure) throw *failure;
            throw std::runtime_error("no reply");
        }
        co_return;
    }
};

// left counts thousandths of a unit: 1500 is a quantity of 1.5.
ShopMShipLine line(const char* id, const char* qty, qint64 left) {
    return {QString::fromLatin1(id), QStringLiteral("T") + QString::fromLatin1(id), QString::fromLatin1(qty), left};
}

}  // namespace shop_morder_forms_test_detail

namespace fd = shop_morder_forms_test_detail;

TEST(ShopMOrderFormsTest, RejectRefusesMissingInputAndSendsTheNoteOnlyForReasonSix) {
    fd::Calls calls;
    ShopMRejectForm form([&](int reason, QString note) { return calls.take(QString::number(reason) + "|" + note); });
    calls.form = &form;
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });

    EXPECT_EQ(form.reasonError(), "") << "errors wait for a submit";
    form.submit();
    EXPECT_TRUE(form.tried().get());
    EXPECT_EQ(form.reasonError(), "shopm_ord_reason_required");
    form.setReason(7);  // not offered
    EXPECT_FALSE(form.reason().get());
    form.setReason(6);
    form.note().setText("   ");
    form.submit();
    EXPECT_EQ(form.noteError(), "shopm_ord_note_required");
    EXPECT_TRUE(calls.sent.isEmpty()) << "input faults never reach the server";

    form.note().setText(" damaged ");
    form.setReason(4);
    EXPECT_EQ(form.noteError(), "") << "only reason 6 asks for a note";
    calls.failNext = 1;
    form.submit();
    EXPECT_FALSE(form.busy().get());
    EXPECT_EQ(done, 0) << "a failed call keeps the sheet open";
    form.setReason(6);
    form.submit();
    // Reason 4 goes out with an empty note although the field holds text. Reason 6 passes the text
    // untrimmed, as trimming is left to the order client.
    EXPECT_EQ(calls.sent, (QStringList{"4|", "6| damaged "}));
    EXPECT_EQ(calls.busyDuring, (QList<bool>{true, true}));
    EXPECT_EQ(done, 1);
}

TEST(ShopMOrderFormsTest, DenyWarnsFromTheSecondClaimAndNeedsAReason) {
    fd::Calls calls;
    EXPECT_FALSE(ShopMDenyForm([&](QString r) { return calls.take(r); }, 1).lastWarning());
    ShopMDenyForm form([&](QString r) { return calls.take(r); }, 2);
    EXPECT_TRUE(form.lastWarning());
    form.submit();
    EXPECT_EQ(form.reasonError(), "shopm_ord_reason_required");
    form.setReason("payee_mismatch");
    form.submit();
    EXPECT_EQ(calls.sent, QStringList{"payee_mismatch"});
}

TEST(ShopMOrderFormsTest, ExpressStartsWithEverythingLeftAndChecksEveryParcel) {
    QList<QList<ShopMParcelDraft>> shipped;
    bool dup = false;
    ShopMShipSends sends;
    sends.express = [&](QList<ShopMParcelDraft> parcels) -> QCoro::Task<bool> {
        shipped << parcels;
        co_return dup;
    };
    ShopMShipForm form(sends, true, {fd::line("1", "2", 2000), fd::line("2", "1.5", 1500), fd::line("3", "1", 0)},
                       nullptr);
    ASSERT_EQ(form.parcels().get().size(), 1);
    EXPECT_EQ(form.parcels().get()[0].lines, (QList<std::pair<QString, QString>>{{"1", "2"}, {"2", "1.5"}}));
    EXPECT_EQ(form.shippable().size(), 2) << "a fully shipped line has no field";

    form.submit();
    EXPECT_EQ(form.shownErrorKey(), "shopm_ship_err_carrier");
    form.setCarrier(0, "sf");
    // After the first submit the shown error follows each edit without another submit.
    EXPECT_EQ(form.shownErrorKey(), "shopm_ship_err_track");
    form.trackNo(0).setText("SF0001");
    EXPECT_EQ(form.shownErrorKey(), "");
    form.addParcel();
    form.trackNo(1).setText("YT0002");
    form.setQty(1, "1", "1");
    EXPECT_EQ(form.shownErrorKey(), "shopm_ship_err_carrier") << "the second parcel's own problem comes first";
    form.setCarrier(1, "yt");
    EXPECT_EQ(form.shownErrorKey(), "shopm_ship_err_over") << "the first parcel still takes line 1 whole";
    form.submit();
    EXPECT_TRUE(shipped.isEmpty());

    // 1 + 1 uses up exactly what is left, which is allowed.
    form.setQty(0, "1", "1");
    QStringList said;
    onToast([&](const QString& text, int) { said << text; });
    dup = true;
    form.submit();
    ASSERT_EQ(shipped.size(), 1);
    ASSERT_EQ(shipped[0].size(), 2);
    EXPECT_EQ(shipped[0][0].toJson().dump(),
              R"({"carrier":"sf","track_no":"SF0001","lines":[{"lineid":"1","qty":"1"},{"lineid":"2","qty":"1.5"}]})");
    EXPECT_EQ(shipped[0][1].toJson().dump(), R"({"carrier":"yt","track_no":"YT0002","lines":[{"lineid":"1","qty":"1"}]})");
    // A true answer from the call is only a warning: the parcels have gone out, and the form adds
    // a toast and a flag.
    EXPECT_TRUE(form.warnedDup());
    EXPECT_EQ(said, QStringList{"shopm_ship_dup"});
}

TEST(ShopMOrderFormsTest, LocalDeliveryChecksPhoneCourierNumberAndArrival) {
    ManualTime time(1'700'000'000'000);
    QStringList sent;
    ShopMShipSends sends;
    sends.local = [&](int kind, qint64 eta, QString phone, QString cc, QString third) -> QCoro::Task<> {
        sent << QStringList{QString::number(kind), QString::number(eta), phone, cc, third}.join("|");
        co_return;
    };
    ShopMShipForm form(sends, false, {fd::line("1", "1", 1000)}, &time.clock, shopMLocalTel("my"));
    EXPECT_EQ(form.phoneCtl().telCode().get(), "+60") << "the dialing code of the device's region";

    struct Step {
        const char* name;
        std::function<void()> edit;
        const char* error;
    };
    // The steps build on one another. The phone and the courier number are reported while the
    // arrival time is still missing, so the arrival time is checked after both.
    const Step steps[] = {
        {"no arrival time", [] {}, "shopm_ship_err_eta"},
        {"a phone that is no contact number", [&] { form.phone().setText("12"); }, "phone_err_contact"},
        {"an outside courier without its number",
         [&] {
             form.phone().setText(" 03-1234 5678 ");
             form.setCourierKind(2);
             form.thirdNo().setText("ab");
         },
         "shopm_ship_err_third"},
        {"all there", [&] { form.thirdNo().setText("LL-99"), form.setEtaMinutes(60); }, ""},
    };
    for (const Step& s : steps) {
        s.edit();
        EXPECT_EQ(form.errorKey(), s.error) << s.name;
    }
    form.setCourierKind(1);
    form.submit();
    // 60 minutes are 3600000 ms on top of the clock's 1700000000000. The phone goes as typed, the
    // dialing code without its plus, and LL-99 is still in the field but not sent.
    EXPECT_EQ(sent, QStringList{"1|1700003600000| 03-1234 5678 |60|"}) << "no outside number for the own courier";
}

TEST(ShopMOrderFormsTest, PickupChecksTheLengthAndHoldsTheServersLockOnTime) {
    ManualTime time(1'700'000'000'000);
    fd::Calls calls;
    ShopMPickupForm past([&](QString c) { return calls.take(c); }, 6, time.clock.nowMs() - 1, time.source());
    EXPECT_FALSE(past.locked().get());
    EXPECT_EQ(time.live(), 0) << "a lock in the past starts no timer";

    ShopMPickupForm form([&](QString c) { return calls.take(c); }, 6, time.clock.nowMs() + 10'000, time.source());
    calls.form = &form;
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    EXPECT_TRUE(form.locked().get());
    form.code().setText("123456");
    form.submit();
    EXPECT_TRUE(calls.sent.isEmpty()) << "locked: no call";
    time.advance(10'000);
    EXPECT_FALSE(form.locked().get()) << "the lock lifts on time while open";

    form.code().setText("12345");
    form.submit();
    EXPECT_EQ(form.codeError().get(), "shopm_pickup_len");
    EXPECT_TRUE(calls.sent.isEmpty());

    struct Case {
        const char* key;
        Json value;
        QString message;
        qint64 lockMs;  // 0: not locked
        const char* error;
    };
    const Case cases[] = {
        {"shop.pickup_code_wrong", Json(), "", 0, "shopm_pickup_wrong"},
        {"shop.pickup_locked", Json{{"args", {"5"}}}, "", 5 * 60'000, ""},
        {"shop.pickup_locked", Json::object(), "", 15 * 60'000, ""},
        {"shop.busy", Json(), "Try later", 0, "Try later"},
        {"shop.busy", Json(), "", 0, "shopm_pickup_failed"},
    };
    // Each round needs the form unlocked, or submit would send nothing and the failure would stay
    // queued; the clock advance at the end of a locked case sees to that. A lock reply without a
    // duration counts as 15 minutes, and for shop.busy a server message wins over the generic key.
    for (const Case& c : cases) {
        form.code().setText(" 123456 ");
        calls.failNext = 1;
        calls.failure = ShopMOrderFailure(c.key, c.message, c.value);
        form.submit();
        EXPECT_EQ(form.codeError().get(), c.error) << c.key;
        EXPECT_EQ(form.locked().get(), c.lockMs > 0) << c.key;
        if (c.lockMs > 0) {
            EXPECT_EQ(form.lockedUntil(), time.clock.nowMs() + c.lockMs);
            // One millisecond short of the end the lock must still hold; the next one releases it.
            time.advance(c.lockMs - 1);
            EXPECT_TRUE(form.locked().get());
            time.advance(1);
            EXPECT_FALSE(form.locked().get());
        }
    }
    calls.failNext = 1;
    calls.failure.reset();
    // The code from the last case is still in the field: a failed call does not clear it, and the
    // submit after this one sends it again.
    form.submit();
    EXPECT_EQ(form.codeError().get(), "shopm_pickup_failed") << "any other error";
    form.submit();
    // done has fired for the one call that succeeded and for none of the failures before it.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(calls.sent.last(), "123456") << "the code goes trimmed";
    EXPECT_EQ(calls.busyDuring.last(), true);
}

}  // namespace zk::test
