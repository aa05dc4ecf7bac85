// Pictures of the slot pages in the English pack and the light skin
// (ZK_TEST_SHOTS names their folder): a week with booked, closed, own and
// stale slots; the slot sheet of a slot with its own capacity; the slot rule
// block with a special date, a past one and a group capacity.
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "features/shop/stock/ui/shop_stock_slots_view.h"
#include "services/shop/stock/ui/shop_slot_rule_editor.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_slots_shots_test_detail {

// Milliseconds of a March 2026 wall time in Kuala Lumpur, which is eight hours ahead of UTC:
// kl(27, 8) is midnight UTC on the 27th.
qint64 kl(int d, int h, int m = 0) {
    return QDateTime(QDate(2026, 3, d), QTime(h, m), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
}

// Six one-hour slots, at 9, 10 and 11 on two days, in time order. Index 2 is the 27th at 11 with
// its own capacity, index 4 is closed and index 5 is not valid; the test picks its sheet's slot by
// this order.
Json weekReply() {
    Json slots = Json::array();
    for (int d : {27, 28})
        for (int h = 9; h < 12; ++h) {
            const bool closed = d == 28 && h == 10;
            const bool own = d == 27 && h == 11;
            // The counts agree with each other: left is cap less held less sold, so the 9 o'clock
            // slots have 5 - 2 - 1 = 2, and the slot with its own capacity has all 8.
            slots.push_back(Json{{"start_ms", kl(d, h)}, {"cap", own ? "8" : "5"}, {"held", h == 9 ? "2" : "0"},
                                 {"sold", h == 9 ? "1" : "0"}, {"left", own ? "8" : (h == 9 ? "2" : "5")},
                                 {"closed", closed}, {"custom", own}, {"valid", !(d == 28 && h == 11)}, {"version", "2"}});
        }
    return Json{{"tz", "Asia/Kuala_Lumpur"}, {"len", 60}, {"slots", slots}, {"today", "2026-03-27"}, {"offset_min", 480}};
}

}  // namespace shop_stock_slots_shots_test_detail

// Gives each test real language and theme data on a temporary store directory, and save() to turn
// a widget into a picture. Palette, font and style sheet are set on the whole application, so they
// must be in place before widgets are built.
class ShopStockSlotsShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(locales.get());
        // The registry takes ownership of the themes; the member is only a pointer to them.
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        // The registry holds a plain pointer to the locales, so it is unbound before they are
        // destroyed.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
    }
    // Puts the content into a local page, which becomes its parent and deletes it on return: pass
    // a heap widget and do not touch it afterwards. Without a height the page is sized to its
    // content.
    void save(QWidget* content, const QString& name, int width, int height = 0) {
        QWidget page;
        page.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&page);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(content, 1);
        page.resize(width, height > 0 ? height : 400);
        page.show();
        QApplication::processEvents();
        // The hint is asked only after a first layout at the wanted width; the result is never
        // lower than 200.
        if (height <= 0) {
            page.resize(width, std::max(200, page.sizeHint().height()));
            QApplication::processEvents();
        }
        const QImage image = page.grab().toImage();
        // A fatal assertion leaves only this function, so callers wrap save() in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotPath(name)));
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
};

TEST_F(ShopStockSlotsShotsTest, TheWeekTheSlotSheetAndTheRuleBlock) {
    namespace d = shop_stock_slots_shots_test_detail;
    // One hour before the first slot of the week, so no slot has started yet.
    ManualClock device(d::kl(27, 8));
    ShopStockSlotsDeps deps;
    deps.clock = &device;
    // The reply has no wait in it, so the slots are in the state when start() returns and are
    // asserted without spinning.
    deps.slots = [](QString, QString, QString) -> QCoro::Task<ShopStockSlots> { co_return ShopStockSlots::fromJson(d::weekReply()); };
    auto* week = new ShopStockSlotsController(std::move(deps), ShopStockSlotsArgs{"1001", "7", true, QString("2026-03-27")});
    auto* view = new ShopStockSlotsView(*week);
    week->start();
    ASSERT_TRUE(week->state().get().slots);
    ASSERT_NO_FATAL_FAILURE(save(view, QStringLiteral("shop_stock_slots_week"), 420, 760));
    // The view was deleted with the page inside save(), so the controller it was built on can go
    // now.
    week->deleteLater();

    const ShopStockSlots reply = ShopStockSlots::fromJson(d::weekReply());
    // Slot 2 is the 27th at 11, the one whose capacity of 8 is its own.
    ShopSlotEditArgs a{"1001", "7", reply.slots[2], 60, reply.wall(reply.slots[2].startMs)};
    // On the stack, yet it outlives its sheet, which save() deletes before returning. The deps are
    // empty because the sheet is only drawn.
    ShopSlotEditController sheetCtl(ShopSlotEditDeps{}, a);
    ASSERT_NO_FATAL_FAILURE(save(shopSlotEditSheet(sheetCtl), QStringLiteral("shop_stock_slot_sheet"), 420));

    ShopSlotRule rule;
    for (int day = 1; day <= 5; ++day) rule.week[day] = {ShopSeg{540, 720}, ShopSeg{840, 1080}};
    rule.week[6] = {ShopSeg{600, 1320}};
    // Seen from the 27th of March set below, the first date is past and has no hours, the second
    // is ahead with one stretch.
    rule.exc = {ShopExc{"2026-03-20", {}}, ShopExc{"2026-04-03", {ShopSeg{600, 900}}}};
    ShopSlotRuleEditorArgs e;
    e.allowGroups = true;
    e.rule = rule;
    e.today = QDate(2026, 3, 27);
    e.onExcCap = [](QString) {};
    e.groupList = QList<ShopResGroupBrief>{{"Massage rooms", "61", 1}, {"Old wing", "62", 2}};
    // Matches the first group in the list, "Massage rooms".
    e.rgid = "61";
    e.onRgid = [](QString) {};
    e.keyPrefix = "shopstk_edit_slot_";
    auto* scroll = new QScrollArea;
    // Lets the holder follow the page's width of 420 instead of keeping its own size.
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(new ShopSlotRuleEditor(e));
    scroll->setWidget(holder);
    ASSERT_NO_FATAL_FAILURE(save(scroll, QStringLiteral("shop_stock_slot_rule"), 420, 1100));

    // The lower half: the special dates (one past), the group capacity, days ahead and cut-off.
    auto* lower = new QScrollArea;
    // A second editor is built from the same arguments, since save() deleted the first one.
    lower->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* innerCol = new QVBoxLayout(inner);
    innerCol->setContentsMargins(16, 16, 16, 16);
    innerCol->addWidget(new ShopSlotRuleEditor(e));
    lower->setWidget(inner);
    QWidget page;
    page.setAutoFillBackground(true);
    auto* pageCol = new QVBoxLayout(&page);
    pageCol->setContentsMargins(0, 0, 0, 0);
    pageCol->addWidget(lower);
    page.resize(420, 1100);
    page.show();
    // The scroll bar's maximum is known only after the layout has run, so events are handled
    // before scrolling, and once more before the grab.
    QApplication::processEvents();
    lower->verticalScrollBar()->setValue(lower->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(page.grab().toImage().save(shotPath(QStringLiteral("shop_stock_slot_rule_dates"))));
}

}  // namespace zk::test
