// The data export request's editor: the error of a submit in its place (the
// kind in its field, the range under the span line, the store in its field),
// cleared only by its own kind of change; the exact data once it passes; a
// day picked after the editor closed going nowhere; busy disabling every
// control; the rows of a filed request; and the registration run twice.
#include "core/translator.h"
#include "features/staff/shop_ops_forms/ui/shop_export_form.h"
#include "services/flow/engine/flow_registries.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_export_form_test {

// 00:30 on 1 January 2027 in Kuala Lumpur: still 31 December in UTC.
const qint64 kNow = QDateTime(QDate(2026, 12, 31), QTime(16, 30), QTimeZone::utc()).toMSecsSinceEpoch();

// The fixture is the far side of the day picker: the picker made in make() writes to asked and
// picked here. Its closure holds this, so an editor must not outlive the fixture; the tests keep
// theirs in a local, which goes first.
class ShopExportEditorTest : public ::testing::Test {
protected:
    // Builds a shown editor whose clock stands still at kNow and whose picker opens nothing: it
    // notes what it was asked and keeps the callback, so a test answers when it likes, even after
    // the editor is gone. The caller owns the editor.
    std::unique_ptr<ShopExportEditor> make(Json initial = Json::object(), bool busy = false) {
        ShopOpsPickDay pick = [this](const QString& title, QDate start, QDate latest, std::function<void(QDate)> picked) {
            asked << std::make_tuple(title, start, latest);
            // The parameter hides the member of the same name, so without this-> the callback
            // would be moved onto itself and lost to the test.
            this->picked = std::move(picked);
        };
        auto e = std::make_unique<ShopExportEditor>(QStringLiteral("flow_form_editor"), initial, busy, [] { return kNow; }, pick);
        e->resize(480, 900);
        e->show();
        return e;
    }
    static QString text(QWidget& w, const char* key) {
        auto* l = w.findChild<QLabel*>(QString::fromLatin1(key));
        return l && l->isVisibleTo(&w) ? l->text() : QStringLiteral("<none>");
    }
    static AppSelectField<qint64>* choice(QWidget& w, const char* key) {
        return w.findChild<AppSelectField<qint64>*>(QString::fromLatin1(key));
    }
    // Handling one event may post another, so a single pass could read a label before a follow-up
    // update. Three passes let such a chain run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QList<std::tuple<QString, QDate, QDate>> asked;
    std::function<void(QDate)> picked;
};

// One editor runs through the whole test and each step builds on the values the last one left, so
// the order matters. The JSON at the end holds the last of each: kind 2, the fourth first day, the
// store 300.
TEST_F(ShopExportEditorTest, EachErrorInItsPlaceClearedByItsOwnChangeThenTheExactData) {
    auto e = make();
    // Seven UTC days up to today.
    EXPECT_EQ(text(*e, "shopexp_from_v"), zk::tr(QStringLiteral("admin_shopexp_day_utc"), {{QStringLiteral("d"), QStringLiteral("2026-12-25")}}));
    // The clock is at 16:30 UTC on the 31st, so a day taken from Kuala Lumpur time would read
    // 2027-01-01 here.
    EXPECT_EQ(text(*e, "shopexp_to_v"), zk::tr(QStringLiteral("admin_shopexp_day_utc"), {{QStringLiteral("d"), QStringLiteral("2026-12-31")}}));
    // Both ends count: the 25th to the 31st is 7 days, not 6.
    EXPECT_EQ(text(*e, "shopexp_span"), zk::tr(QStringLiteral("admin_shopexp_span_hint"), {{QStringLiteral("n"), QStringLiteral("7")}}));

    // collect() both checks and marks: it gives nullopt and leaves the error for its field, read
    // after settle().
    EXPECT_EQ(e->collect(), std::nullopt);
    settle();
    EXPECT_EQ(choice(*e, "shopexp_kind")->errorText(), zk::tr(QStringLiteral("admin_shopexp_err_kind")));
    // Calls the handler the field would call on a choice, so no list has to be opened.
    choice(*e, "shopexp_kind")->args().onChanged(1);
    settle();
    EXPECT_EQ(choice(*e, "shopexp_kind")->errorText(), std::nullopt);

    // The last day before the first: the range error under the span, which then reads 0.
    e->pickFrom(QDate(2027, 1, 1));
    EXPECT_EQ(e->collect(), std::nullopt);
    settle();
    EXPECT_EQ(text(*e, "shopexp_range_err"), zk::tr(QStringLiteral("admin_shopexp_err_order")));
    EXPECT_EQ(text(*e, "shopexp_span"), zk::tr(QStringLiteral("admin_shopexp_span_hint"), {{QStringLiteral("n"), QStringLiteral("0")}}));
    // Another kind leaves the range error; a day clears it.
    choice(*e, "shopexp_kind")->args().onChanged(2);
    settle();
    EXPECT_EQ(text(*e, "shopexp_range_err"), zk::tr(QStringLiteral("admin_shopexp_err_order")));
    // No submit runs between this pick and the next check, so it is the change of day itself that
    // takes the error away. Up to 31 December 2026 this makes 366 days with both ends counted.
    e->pickFrom(QDate(2025, 12, 31));
    settle();
    EXPECT_EQ(text(*e, "shopexp_range_err"), QStringLiteral("<none>"));

    // 366 days plus one.
    e->pickFrom(QDate(2025, 12, 30));
    EXPECT_EQ(e->collect(), std::nullopt);
    settle();
    EXPECT_EQ(text(*e, "shopexp_range_err"), zk::tr(QStringLiteral("admin_shopexp_err_span")));
    // 1 January to 31 December 2026 is 365 days, so the range passes again and the next refusal
    // can come from the store alone.
    e->pickFrom(QDate(2026, 1, 1));

    // The store: its error stays while typing, until the next submit.
    auto* store = e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"));
    ASSERT_NE(store, nullptr);
    // The leading zero is what is refused: the same digits without it pass below.
    store->controller().setText(QStringLiteral("0300"));
    EXPECT_EQ(e->collect(), std::nullopt);
    settle();
    store = e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"));
    EXPECT_EQ(store->shownError(), zk::tr(QStringLiteral("admin_shopexp_err_merchant")));
    store->controller().setText(QStringLiteral("300"));
    settle();
    EXPECT_EQ(store->shownError(), zk::tr(QStringLiteral("admin_shopexp_err_merchant")));
    choice(*e, "shopexp_method")->args().onChanged(5);
    const std::optional<Json> data = e->collect();
    ASSERT_TRUE(data.has_value());
    // Comparing the dump fixes the order of the keys and their types as well: kind and method go
    // out as numbers, the store id as a string.
    EXPECT_EQ(data->dump(), R"({"kind":2,"from":"2026-01-01","to":"2026-12-31","method":5,"merchantid":"300"})");
}

// A typed store id stays as typed, past its counter too; the check refuses it and nothing is asked for.
TEST_F(ShopExportEditorTest, ATypedStoreStaysAsTypedAndIsRefused) {
    // The kind comes with the data and the days have their defaults, so the store is the one thing
    // left to refuse.
    auto e = make(Json{{"kind", 1}});
    for (const char* typed : {"3001,2", "+3001", "3001x", "123456789012345678901"}) {
        auto* store = e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"));
        ASSERT_TRUE(store && store->lineEdit());
        // keyClicks adds to what is there; without emptying the field the second round would type
        // "+3001" after "3001,2".
        store->controller().setText(QString());
        QTest::keyClicks(store->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(store->text(), QString::fromLatin1(typed));
        EXPECT_EQ(e->collect(), std::nullopt) << typed;
        settle();
        store = e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"));
        EXPECT_EQ(store->text(), QString::fromLatin1(typed));
        EXPECT_EQ(store->shownError(), zk::tr(QStringLiteral("admin_shopexp_err_merchant"))) << typed;
    }
}

TEST_F(ShopExportEditorTest, TheWheelOpensAtTheDayNoLaterThanTodayAndALatePickGoesNowhere) {
    // Days in the initial data take the place of the seven-day default.
    auto e = make(Json{{"kind", 3}, {"from", "2026-12-01"}, {"to", "2026-12-10"}});
    auto* to = e->findChild<AppRecordRow*>(QStringLiteral("shopexp_to"));
    ASSERT_NE(to, nullptr);
    QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(std::get<0>(asked[0]), zk::tr(QStringLiteral("admin_shopexp_to")));
    EXPECT_EQ(std::get<1>(asked[0]), QDate(2026, 12, 10));
    EXPECT_EQ(std::get<2>(asked[0]), QDate(2026, 12, 31));
    // Answers the picker by hand. The pick replaces the 10th although the editor was built with
    // it.
    picked(QDate(2026, 12, 20));
    settle();
    // With no store typed merchantid is left out, while method goes out as 0 though it was never
    // chosen.
    EXPECT_EQ(e->collect()->dump(), R"({"kind":3,"from":"2026-12-01","to":"2026-12-20","method":0})");
    // The fixture still holds the callback, which must find out for itself that its editor was
    // destroyed. No check follows the call: the test passes by getting through it.
    e.reset();
    picked(QDate(2026, 12, 21));  // the editor is gone: nothing happens
}

TEST_F(ShopExportEditorTest, BusyDisablesEveryControl) {
    auto e = make(Json{{"kind", 1}}, true);
    EXPECT_FALSE(e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"))->isEnabled());
    EXPECT_FALSE(e->findChild<AppRecordRow*>(QStringLiteral("shopexp_from"))->isEnabled());
    for (const char* key : {"shopexp_kind", "shopexp_method"}) {
        EXPECT_FALSE(choice(*e, key)->args().enabled) << key;
        // A disabled choice must also carry no handler, so there is nothing to call even for code
        // that skips the enabled flag.
        EXPECT_FALSE(choice(*e, key)->args().onChanged) << key;
    }
    QTest::mouseClick(e->findChild<AppRecordRow*>(QStringLiteral("shopexp_to")), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(asked.isEmpty());
    // The same editor comes back to life without being built again.
    e->setBusy(false);
    EXPECT_TRUE(e->findChild<AppTextField*>(QStringLiteral("shopexp_merchant"))->isEnabled());
}

TEST(ShopExportFormRegistrationTest, OneFormNoConfirmationNoActKeysAndTheSameTwice) {
    FlowRegistries flows;
    registerShopOpsExportForm(flows);
    registerShopOpsExportForm(flows);
    // Exactly one type and one code after two calls: the second registration must replace or skip,
    // not append.
    EXPECT_EQ(flows.formTypes(), QStringList{QStringLiteral("shop_export")});
    EXPECT_EQ(flows.formCodes(QStringLiteral("shop_export")), QStringList{QStringLiteral("export")});
    EXPECT_EQ(flows.finalConfirmOf(QStringLiteral("shop_export")), nullptr);
    EXPECT_EQ(flows.actFailKeysOf(QStringLiteral("shop_export")), nullptr);
    const FlowFormSpec* spec = flows.formOf(QStringLiteral("shop_export"), QStringLiteral("export"));
    ASSERT_NE(spec, nullptr);
    const QList<FlowField> rows = spec->view(Json{{"kind", 1}, {"from", "2026-12-01"}, {"to", "2026-12-07"}, {"method", 0}});
    ASSERT_EQ(rows.size(), 5);
    // The data names no merchantid, and the row for it says so in words instead of being dropped:
    // the count stays at five.
    EXPECT_EQ(rows[3].value, zk::tr(QStringLiteral("admin_shopexp_all_stores")));
    std::unique_ptr<FlowFormEditor> editor(spec->build(QStringLiteral("k"), Json::object(), false, nullptr));
    // The cast ties the registration to the class the tests above build by hand.
    ASSERT_NE(dynamic_cast<ShopExportEditor*>(editor.get()), nullptr);
}

}  // namespace zk::shop_export_form_test
