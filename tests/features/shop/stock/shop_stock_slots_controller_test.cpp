// The week of a time-slot pool and its slot sheet, headless against the test
// peer's stock module (store 1001, Kuala Lumpur time) with the device's clock
// set by hand: where the week starts, the snap to the location's date, the
// order of loads, the rows, and what the sheet sends.
#include "features/shop/stock/shop_stock_slots_controller.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/stock/shop_slot_rule_form.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_slots_controller_test_detail {

// Runs the week controller, the slot sheet's controller and the row builder without widgets.
// Requests go from ShopStockApi through the fixture's post() straight into the peer, which answers
// from its own state, so a save or booking shows up in the next read. Two clocks are in play:
// peerNow decides what day it is at the location, device what day the controller believes it is.
// deps() and sheetDeps() hand the controllers their hooks and keep a record of start dates, opened
// slots and toasts for the tests to compare. Loads finish asynchronously, so a test calls start()
// and then spins until the state has settled.
const QString kStore = QStringLiteral("1001");

// The hour is UTC, eight behind Kuala Lumpur: hour 1 is 09:00 there, and from hour 16 on the
// location is already on the next date.
qint64 utc(int y, int mo, int d, int h) { return QDateTime(QDate(y, mo, d), QTime(h, 0), Qt::UTC).toMSecsSinceEpoch(); }

// "key|n=..|cap=..": which text and with what.
class KeyTexts : public Translator {
public:
    // Binds itself for its own lifetime, so whatever asks for a text has to run while this object
    // exists; the destructor leaves no translator bound.
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString out = key;
        // QMap walks its keys in ascending order, so parameters n=2 and cap=8 come out as
        // "key|cap=8|n=2" whatever the order of insertion.
        for (auto it = params.begin(); it != params.end(); ++it) out += "|" + it.key() + "=" + it.value();
        return out;
    }
};

class ShopStockSlotsControllerTest : public ::testing::Test {
protected:
    // The lambda reads peerNow at the moment of the call, so changing the member moves the peer's
    // day without binding the clock again.
    ShopStockSlotsControllerTest() { shop.stock.nowMs = [this] { return peerNow; }; }

    // Takes path and body by value because a coroutine's frame keeps copies of value parameters,
    // while references to the caller's temporaries could dangle. The call is made in the name of
    // the merchant's owner.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = shop.merchant.ownerSn;
        // The request carries the prefixed path while answer() gets the bare one; the tests count
        // posts under the bare form.
        call.request.path = QStringLiteral("/api/v1") + path;
        co_return Result::fromMap(shop.stock.answer(path, call).map);
    }

    // A slot pool of the store itself: 09:00 to 12:00 every day, capacity cap.
    QString slotPool(const QString& cap = "5") {
        ShopStockItem p;
        p.name = "Tables";
        p.mode = 3;
        ShopSlotRule r;
        // Segments are minutes from midnight: 540 is 9 * 60 and 720 is 12 * 60. The tests find
        // three slots in each such day, hence the 7 * 3 they expect for a week.
        for (int d = 1; d <= 7; ++d) r.week[d] = {ShopSeg{540, 720}};
        r.cap = cap;
        p.slot = r;
        const Result saved = await(stock.save(kStore, p));
        // EXPECT does not leave the function, so after a failed save the next line still runs and
        // throws on the absent stockid, which ends the test there.
        EXPECT_TRUE(saved.isSuccess()) << saved.key().toStdString();
        return QString::fromStdString(saved.value().value_or(Json())["stockid"].get<std::string>());
    }

    // The hooks capture this, so a controller built from them must not outlive the fixture.
    ShopStockSlotsDeps deps() {
        ShopStockSlotsDeps d;
        d.slots = [this](QString m, QString s, QString from) {
            // Noted before the request goes out, so froms holds the order in which loads began,
            // not the order of their replies.
            froms << from;
            return stock.slots(std::move(m), std::move(s), std::move(from));
        };
        // Stands in for the sheet: no value means dismissed, false a conflict, true a save. The
        // start time is noted first, so a dismissed sheet still counts as opened.
        d.edit = [this](ShopSlotEditArgs a) -> QCoro::Task<std::optional<bool>> {
            edited << a.slot.startMs;
            co_return editAnswer;
        };
        // A pointer to the fixture's clock, so setWall() in a test also reaches controllers built
        // earlier.
        d.clock = &device;
        return d;
    }
    // The sheet's deps over the peer; toasts kept.
    ShopSlotEditDeps sheetDeps() {
        ShopSlotEditDeps d;
        // Passes everything on to the real API over the peer, so what the sheet leaves unset
        // arrives as null in the recorded body.
        d.slotSave = [this](QString m, QString s, qint64 start, QString v, std::optional<QString> cap,
                            std::optional<bool> closed) {
            return stock.slotSave(std::move(m), std::move(s), start, std::move(v), std::move(cap), closed);
        };
        d.toast = [this](QString text, MessageType kind) { toasts << std::make_pair(text, kind); };
        return d;
    }
    // Both halves are needed: before the first load is counted, loading may still read false and a
    // wait on it alone could end at once.
    static bool settled(const ShopStockSlotsController& c) { return !c.state().get().loading && c.state().get().loads > 0; }
    // Uses the time zone of the machine running the test. At 12:00 UTC the local date equals the
    // UTC date in zones from UTC-12 to just below UTC+12.
    QDate deviceDate() const { return QDateTime::fromMSecsSinceEpoch(device.nowMs()).date(); }
    // Counts over the whole test, so posts of several controllers add up.
    int slotPosts() const { return shop.stock.posts("/shop/stock/slots"); }

    // Members are destroyed in reverse order: stock goes before shop, which its lambda reaches,
    // and the translator is unbound last.
    KeyTexts texts;
    peer::ShopPeer shop;
    qint64 peerNow = utc(2026, 3, 27, 12);  // 20:00 on the 27th in Kuala Lumpur
    ManualClock device{utc(2026, 3, 27, 12)};
    ShopStockApi stock{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }};
    QStringList froms;
    QList<qint64> edited;
    // Starts empty, so a test that sets nothing gets a dismissed sheet.
    std::optional<bool> editAnswer;
    QList<std::pair<QString, MessageType>> toasts;
};

}  // namespace shop_stock_slots_controller_test_detail

using shop_stock_slots_controller_test_detail::ShopStockSlotsControllerTest;
namespace slots_ctl_d = shop_stock_slots_controller_test_detail;

TEST_F(ShopStockSlotsControllerTest, TheWeekStartsAtTheAskedDayButNeverBeforeToday) {
    const QString stockid = slotPool();
    const QDate today(2026, 3, 27);
    struct Case {
        const char* name;
        std::optional<QString> date;
        QDate from;
    };
    // Device and location are both on 27 March here. A past date, an unreadable one and no date at
    // all end at the same day as each other.
    const Case cases[] = {
        {"three days on", QString("2026-03-30"), QDate(2026, 3, 30)},
        {"in the past", QString("2026-03-20"), today},
        {"unreadable", QString("next week"), today},
        {"none", std::nullopt, today},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // froms belongs to the fixture, so without this the second case would also see the first
        // one's load.
        froms.clear();
        ShopStockSlotsController c(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, k.date});
        c.start();
        ASSERT_TRUE(spinUntil([&] { return settled(c); }));
        EXPECT_EQ(c.state().get().from, k.from);
        // The two dates agree, so the reply gives no cause for a second load.
        EXPECT_EQ(froms, QStringList{shopDayText(k.from)}) << "one load, from that day";
        EXPECT_EQ(c.state().get().canBack(), k.from > today);
        ASSERT_TRUE(c.state().get().slots);
        // 7 days of 3 slots, also for the week from today: it is 20:00 at the location, yet this
        // morning's slots are still listed.
        EXPECT_EQ(c.state().get().slots->slots.size(), 7 * 3);
    }

    // One step back from three days on lands on today, and back is then off.
    ShopStockSlotsController c(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, QString("2026-03-30")});
    c.start();
    ASSERT_TRUE(spinUntil([&] { return settled(c); }));
    // The range names its last day, six after the first: 30 March plus 6 is 5 April.
    EXPECT_EQ(c.state().get().rangeText(), QString::fromUtf8("2026-03-30 \u2013 2026-04-05"));
    // A full step would be 30 - 7 = 23 March, before today, so it is cut to the 27th.
    c.shift(-1);
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().loading; }));
    EXPECT_EQ(c.state().get().from, today);
    EXPECT_FALSE(c.state().get().canBack());
    const int loads = c.state().get().loads;
    c.shift(-1);
    EXPECT_EQ(c.state().get().loads, loads) << "already at today: nothing happens";
}

TEST_F(ShopStockSlotsControllerTest, ADeviceADayAheadSnapsToTheLocationsDateAndLoadsTwice) {
    const QString stockid = slotPool();
    // Moves the device alone; the peer stays at 20:00 on the 27th, so the reply's today is a day
    // behind the controller's.
    device.setWall(peerNow + 24 * 3600 * 1000LL);
    const QDate location(2026, 3, 27);
    ASSERT_EQ(deviceDate(), location.addDays(1));

    ShopStockSlotsController c(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, std::nullopt});
    EXPECT_EQ(c.state().get().from, location.addDays(1)) << "the device's date until a reply tells";
    c.start();
    // Waits for the count of 2 because settled() can already hold after the first load, before the
    // snapped one.
    ASSERT_TRUE(spinUntil([&] { return settled(c) && c.state().get().loads == 2; }));
    // The first load asks for the device's date; its reply names the 27th as today, and the second
    // load starts there.
    EXPECT_EQ(froms, (QStringList{"2026-03-28", "2026-03-27"}));
    EXPECT_EQ(slotPosts(), 2);
    EXPECT_EQ(c.state().get().today, location);
    EXPECT_EQ(c.state().get().from, location);
    EXPECT_FALSE(c.state().get().canBack());

    // Moved by the user, a week after the location's date stays.
    c.shift(1);
    ASSERT_TRUE(spinUntil([&] { return settled(c) && !c.state().get().loading && c.state().get().slots; }));
    // 27 March plus 7 is 3 April. The reply's today still differs from the device's, but there is
    // no new snap and so just one more post.
    EXPECT_EQ(c.state().get().from, location.addDays(7));
    EXPECT_EQ(slotPosts(), 3);

    // Opened at a day of its own (the device's today), no snap: that day is not past at the location.
    froms.clear();
    ShopStockSlotsController asked(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, QString("2026-03-28")});
    asked.start();
    ASSERT_TRUE(spinUntil([&] { return settled(asked); }));
    EXPECT_EQ(froms, QStringList{"2026-03-28"});
    EXPECT_TRUE(asked.state().get().canBack()) << "the location's today lies before it";
}

TEST_F(ShopStockSlotsControllerTest, OnlyTheLatestLoadIsShownAndAFailedReloadKeepsTheWeek) {
    const QString stockid = slotPool();
    ReplyGate gate;
    bool fail = false;
    ShopStockSlotsDeps d = deps();
    // A coroutine lambda's captures live in the closure, not in the coroutine's frame. This one
    // uses gate, fail and stock after it may have been suspended, so the closure must last until
    // then.
    d.slots = keepCaptures([&, this](QString m, QString s, QString from) -> QCoro::Task<ShopStockSlots> {
        // Read before the append below; afterwards froms is not empty and no call would wait at
        // the gate.
        const bool first = froms.isEmpty();
        froms << from;
        if (first) co_await gate.pass();
        // fail is looked at once the gate is passed, so a held call sees the value at its release,
        // not at its start.
        if (fail) throw ShopManageError(Result::fromError("down"));
        co_return co_await stock.slots(std::move(m), std::move(s), std::move(from));
    });
    ShopStockSlotsController c(std::move(d), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, std::nullopt});
    // Has to be set before start(), or the first load would have nothing to wait for and could
    // answer before the shift.
    gate.held = true;
    c.start();
    c.shift(1);  // a newer load while the first waits
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().loading && c.state().get().slots; }));
    gate.release();
    // Gives the released reply its chance to arrive; without this the checks could pass merely
    // because it was still on its way.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.state().get().from, QDate(2026, 4, 3));
    ASSERT_TRUE(c.state().get().slots);
    // Checks the slots as well as from: a late reply could replace the list while the date stays
    // right. 09:00 on 3 April in Kuala Lumpur is 01:00 UTC.
    EXPECT_EQ(c.state().get().slots->slots.first().startMs, QDateTime(QDate(2026, 4, 3), QTime(9, 0),
                                                                      QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch())
        << "the older week's reply was dropped";

    fail = true;
    // The thrown error does not come out of load(); it ends as the failed flag in the state.
    await(c.load());
    EXPECT_TRUE(c.state().get().failed);
    ASSERT_TRUE(c.state().get().slots) << "the week stays under the compact error";
    EXPECT_EQ(c.state().get().slots->slots.size(), 7 * 3);
}

TEST(ShopStockSlotRowsTest, RowsCountWholeBookingsMarkSlotsAndHeadEachDay) {
    // A plain TEST has no fixture, so the translator is bound here for the length of the test.
    shop_stock_slots_controller_test_detail::KeyTexts texts;
    const qint64 nine = slots_ctl_d::utc(2026, 3, 27, 1);  // 09:00 in Kuala Lumpur
    // Slots start at 09:00, at 10:00 and at 09:00 the next day. Fields left out, such as closed in
    // the first, read as false, and the third has no sold count.
    const Json reply = Json{
        {"tz", "Asia/Kuala_Lumpur"},
        {"len", 90},
        {"today", "2026-03-27"},
        {"offset_min", 480},
        {"slots", Json::array({
                      Json{{"start_ms", nine}, {"cap", "5"}, {"held", "2"}, {"sold", "1"}, {"left", "2"}, {"valid", true}},
                      Json{{"start_ms", nine + 3600000}, {"cap", "5"}, {"held", "1.5"}, {"sold", "x"}, {"left", "5"},
                           {"valid", false}},
                      Json{{"start_ms", nine + 86400000}, {"cap", "8"}, {"held", "0"}, {"left", "0"}, {"closed", true},
                           {"custom", true}, {"valid", false}},
                  })}};
    const QList<ShopSlotRowView> rows = shopSlotWeekRows(ShopStockSlots::fromJson(reply));
    // Two day headings plus three slots; the headings sit at rows 0 and 3.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].day, "2026-03-27");
    // The end is the start plus len, 09:00 + 90 minutes = 10:30, even though the next slot starts
    // at 10:00.
    EXPECT_EQ(rows[1].time, QString::fromUtf8("09:00 \u2013 10:30"));
    // Held and sold together: 2 + 1.
    EXPECT_EQ(rows[1].booked, "3");
    EXPECT_EQ(rows[1].cap, "5");
    EXPECT_FALSE(rows[1].closed || rows[1].custom || rows[1].invalid);
    EXPECT_EQ(rows[2].booked, "0") << "1.5 and x are no whole numbers";
    EXPECT_TRUE(rows[2].invalid);
    EXPECT_FALSE(rows[2].heading);
    EXPECT_TRUE(rows[3].heading);
    EXPECT_EQ(rows[3].day, "2026-03-28");
    EXPECT_TRUE(rows[4].closed && rows[4].custom);
    EXPECT_FALSE(rows[4].invalid) << "a closed slot shows only closed";
    // The position in the reply's slots, not the row number 4, because headings take up rows too.
    // edit() counts the same way.
    EXPECT_EQ(rows[4].slot, 2);
}

TEST_F(ShopStockSlotsControllerTest, ARowOpensTheSheetOnlyWithWriteAndReloadsAfterAnAnswer) {
    const QString stockid = slotPool();
    // The third argument is the right to write; false still loads the week but makes edit() do
    // nothing.
    ShopStockSlotsController readOnly(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, false, std::nullopt});
    readOnly.start();
    ASSERT_TRUE(spinUntil([&] { return settled(readOnly); }));
    readOnly.edit(0);
    EXPECT_TRUE(edited.isEmpty());

    ShopStockSlotsController c(deps(), ShopStockSlotsArgs{slots_ctl_d::kStore, stockid, true, std::nullopt});
    c.start();
    ASSERT_TRUE(spinUntil([&] { return settled(c); }));
    const int loads = c.state().get().loads;
    c.edit(1);
    ASSERT_TRUE(spinUntil([&] { return edited.size() == 1; }));
    EXPECT_EQ(edited.first(), c.state().get().slots->slots[1].startMs);
    // Lets the dismissed sheet's answer get back to the controller before the loads are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.state().get().loads, loads) << "dismissed: no reload";
    // The optional now holds false, which is still an answer: what causes the reload is that a
    // value is present, not that it is true.
    editAnswer = false;  // a conflict
    c.edit(1);
    ASSERT_TRUE(spinUntil([&] { return c.state().get().loads == loads + 1 && !c.state().get().loading; }));
}

TEST_F(ShopStockSlotsControllerTest, TheSheetSendsOnlyWhatChanged) {
    const QString stockid = slotPool("5");
    ShopStockSlots week = await(stock.slots(slots_ctl_d::kStore, stockid, "2026-03-27"));
    ASSERT_GE(week.slots.size(), 2);
    // The second slot gets its own capacity of 8 first.
    ASSERT_TRUE(await(stock.slotSave(slots_ctl_d::kStore, stockid, week.slots[1].startMs, "1", QString("8"), std::nullopt)).isSuccess());
    // Read again, since the save changed the second slot's version and marked it custom.
    week = await(stock.slots(slots_ctl_d::kStore, stockid, "2026-03-27"));
    const ShopStockSlot rule = week.slots[0];
    const ShopStockSlot own = week.slots[1];
    ASSERT_TRUE(own.custom);

    struct Case {
        const char* name;
        ShopStockSlot slot;
        QString typed;
        bool closeIt;
        std::optional<Json> sent;  // none: no request
        std::optional<bool> result;
        std::optional<QString> err;
    };
    // In a body null means the field is left alone, while an empty cap drops the slot's own
    // capacity. Typed text is compared as a number, so 008 equals 8 and only the closing is sent.
    const Case cases[] = {
        {"rule slot untouched", rule, "", false, std::nullopt, std::nullopt, std::nullopt},
        {"zero refused", rule, "0", false, std::nullopt, std::nullopt, QString("shopstk_err_slot_cap")},
        {"own capacity", rule, "12", false, Json{{"cap", "12"}, {"closed", nullptr}}, true, std::nullopt},
        {"008 over 8", own, "008", false, std::nullopt, std::nullopt, std::nullopt},
        {"008 over 8 and closed", own, "008", true, Json{{"cap", nullptr}, {"closed", true}}, true, std::nullopt},
        {"back to the rule", own, "", false, Json{{"cap", ""}, {"closed", nullptr}}, true, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case on the slot's present version.
        const ShopStockSlots now = await(stock.slots(slots_ctl_d::kStore, stockid, "2026-03-27"));
        ShopSlotEditArgs a{slots_ctl_d::kStore, stockid, k.slot, 60, week.wall(k.slot.startMs)};
        // Saves on the same slot move its version on, and an outdated one would be answered as a
        // conflict. The other fields stay as first read, so the last case starts from an open slot
        // although the case before closed it.
        for (const ShopStockSlot& s : now.slots)
            if (s.startMs == k.slot.startMs) a.slot.version = s.version;
        ShopSlotEditController sheet(sheetDeps(), a);
        EXPECT_EQ(sheet.cap().value(), k.slot.custom ? "8" : "");
        sheet.cap().setText(k.typed);
        if (k.closeIt) sheet.setClosed(true);
        const int before = shop.stock.posts("/shop/stock/slot_save");
        await(sheet.saveTask());
        const ShopSlotEditState& s = sheet.state().get();
        EXPECT_FALSE(s.busy);
        EXPECT_EQ(s.err, k.err);
        EXPECT_EQ(s.result, k.result);
        // Without an error the sheet finishes even when nothing was sent; the result then stays
        // empty.
        EXPECT_EQ(s.done, !k.err);
        // ASSERT, because with no new post the last recorded body would belong to an earlier case.
        ASSERT_EQ(shop.stock.posts("/shop/stock/slot_save"), before + (k.sent ? 1 : 0));
        if (k.sent) {
            const Json& body = shop.stock.writeBodies.last();
            EXPECT_EQ(body["cap"], (*k.sent)["cap"]);
            EXPECT_EQ(body["closed"], (*k.sent)["closed"]);
        }
    }
}

TEST_F(ShopStockSlotsControllerTest, TheSheetAnswersAConflictAndACapacityBelowTheBookings) {
    const QString stockid = slotPool("5");
    const ShopStockSlots week = await(stock.slots(slots_ctl_d::kStore, stockid, "2026-03-27"));
    const ShopStockSlot slot = week.slots[0];
    // Booked after the week was read, so the sheet's slot knows nothing of the 3 and the refusal
    // of 2 below has to come from the peer.
    ASSERT_TRUE(shop.stock.book(stockid, slot.startMs, "3"));

    ShopSlotEditController low(sheetDeps(), ShopSlotEditArgs{slots_ctl_d::kStore, stockid, slot, 60, week.wall(slot.startMs)});
    EXPECT_EQ(low.title(), "2026-03-27 09:00 \u2013 10:00");
    low.cap().setText("2");
    await(low.saveTask());
    EXPECT_EQ(low.state().get().err, QString("shopstk_err_slot_cap_low"));
    EXPECT_FALSE(low.state().get().done) << "the sheet stays open with the input";
    low.cap().setText("23");
    EXPECT_FALSE(low.state().get().err) << "typing clears the error";

    ShopStockSlot stale = slot;
    // Differs from the version the peer holds, which is what makes this save a conflict.
    stale.version = "0";
    ShopSlotEditController late(sheetDeps(), ShopSlotEditArgs{slots_ctl_d::kStore, stockid, stale, 60, week.wall(slot.startMs)});
    late.setClosed(true);
    await(late.saveTask());
    // A present false, not an empty result: the sheet is done, and whoever opened it learns that
    // the week needs a reload.
    EXPECT_EQ(late.state().get().result, false);
    EXPECT_TRUE(late.state().get().done);
    // One toast in total, so the capacity error above was shown in the sheet without one.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().first, "shopstk_adjust_conflict");
    EXPECT_EQ(toasts.first().second, MessageType::warn);
}

}  // namespace zk::test
