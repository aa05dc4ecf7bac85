// Store promotions as the composed app joins them, against the test peer: the
// owner's console has the promotions row; it opens the list of the demo
// store's promotions; a new coupon "5 off 30" with its period picked on the
// wheel is saved, started (the editor turns to the running promotion's few
// fields) and listed again when the editor closes; a rate typed with a decimal
// comma is refused at its field and writes nothing.
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace zk::shop_promo_merchant_wiring_test {

const QString kStore = QStringLiteral("1001");
// The bound of every wait for the app's next step or the peer's reply; each wait
// ends as soon as that lands (a loaded machine may take long over a sealed round trip).
constexpr int kReplyWaitMs = 120000;

class ShopPromoMerchantWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        shop.promos.seedDemo();
    }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, kReplyWaitMs);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Typed into the field shown; a redraw that replaced the field meanwhile gets the text again.
    void type(const QString& name, const QString& text) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto* edit = enabled<QLineEdit>(name, kReplyWaitMs);
            ASSERT_NE(edit, nullptr) << name.toStdString();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            if (test::spinUntil([&] {
                    auto* now = shown<QLineEdit>(name, 0);
                    return now && now->text() == text;
                }, 5000))
                return;
        }
        ADD_FAILURE() << name.toStdString() << " did not keep " << text.toStdString();
    }
    // The wheel of a period row, set to at and confirmed, until the editor
    // shows the time: it takes the pick a turn after the sheet has gone, and
    // ignores another pick or a save until then.
    void pickTime(const QString& row, const QDateTime& at) {
        tap(row);
        if (HasFatalFailure()) return;
        auto* sheet = shown<DateTimeWheelSheet>(QStringLiteral("wheel_sheet"), kReplyWaitMs);
        ASSERT_NE(sheet, nullptr);
        sheet->state().setDateTime(at);
        sheet->findChild<QPushButton*>(QStringLiteral("wheel_confirm"))->click();
        const QString picked = zk::tr(QStringLiteral("spromo_store_time_v"),
                                      {{QStringLiteral("time"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}});
        ASSERT_TRUE(test::spinUntil([&] {
            // A look runs events: no widget is held across one.
            if (shown<QWidget>(QStringLiteral("wheel_sheet"), 0) != nullptr) return false;
            auto* value = shown<QLabel>(row + QStringLiteral("_value"), 0);
            return value && value->text() == picked;
        }, kReplyWaitMs)) << row.toStdString() << " does not show " << picked.toStdString();
    }
    void shot(const QString& name, int height = 1200) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        window->resize(480, 1200);
    }
    QString labelText(const QString& name) {
        auto* l = shown<QLabel>(name, kReplyWaitMs);
        return l ? l->text() : QString();
    }
};

TEST_F(ShopPromoMerchantWiringTest, TheConsoleRowLeadsToTheListAndANewCouponIsSavedStartedAndListed) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), kStore}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_manage_promo"), kReplyWaitMs), nullptr);
    shot(QStringLiteral("merch_console"));

    tap(QStringLiteral("shop_manage_promo"));
    if (HasFatalFailure()) return;
    ASSERT_FALSE(shop.promos.demoCoupon.isEmpty());
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_item_") + shop.promos.demoCoupon, kReplyWaitMs), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_promo_item_") + shop.promos.demoTiers, 0), nullptr);
    shot(QStringLiteral("merch_list"), 1400);

    // The demo's tier and gift promotions open in the editor with their rows.
    for (const auto& [id, row, picture] : {std::tuple{shop.promos.demoTiers, QStringLiteral("shop_promo_tier_1"), QStringLiteral("merch_edit_tiers")},
                                           std::tuple{shop.promos.demoGift, QStringLiteral("shop_promo_gift_0"), QStringLiteral("merch_edit_gift")}}) {
        tap(QStringLiteral("shop_promo_item_") + id);
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(row, kReplyWaitMs), nullptr) << picture.toStdString();
        EXPECT_NE(shown<QWidget>(QStringLiteral("shop_promo_live_hint"), 0), nullptr);
        if (id == shop.promos.demoGift) {
            // The gift's product title comes with the names read when the editor opened.
            EXPECT_TRUE(test::spinUntil([&] {
                auto* r = shown<QWidget>(row, 0);
                auto* l = r ? r->findChild<QLabel*>() : nullptr;
                return l && !l->text().startsWith(QLatin1Char('#'));
            }, kReplyWaitMs));
        }
        shot(picture, 1700);
        tap(QStringLiteral("appbar_back"));
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_item_") + id, kReplyWaitMs), nullptr);
    }

    // A new coupon: 5 off a spend of 30, at most 100, over the next ten days in store time.
    const int before = int(shop.promos.promos.size());
    tap(QStringLiteral("shop_promo_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_edit_page"), kReplyWaitMs), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_promo_status"), 0), nullptr) << "no status card before the first save";
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_name_input"), QStringLiteral("Five off thirty")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_min_input"), QStringLiteral("30")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_off_input"), QStringLiteral("5")));
    type(QStringLiteral("shop_promo_issue_max_input"), QStringLiteral("100"));
    if (HasFatalFailure()) return;
    const QDate tomorrow = QDate::currentDate().addDays(1);
    pickTime(QStringLiteral("shop_promo_time_start"), QDateTime(tomorrow, QTime(10, 0)));
    if (HasFatalFailure()) return;
    pickTime(QStringLiteral("shop_promo_time_end"), QDateTime(tomorrow.addDays(10), QTime(22, 0)));
    if (HasFatalFailure()) return;
    const QString start = tomorrow.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00");
    EXPECT_EQ(labelText(QStringLiteral("shop_promo_time_start_value")),
              zk::tr(QStringLiteral("spromo_store_time_v"), {{QStringLiteral("time"), start}}));
    shot(QStringLiteral("merch_edit_new"), 1700);

    tap(QStringLiteral("shop_promo_save"));
    if (HasFatalFailure()) return;
    // The save's reply: the editor turns to the saved promotion, with its status card.
    const auto statusShown = [&] { return shown<QWidget>(QStringLiteral("shop_promo_status"), 0) != nullptr; };
    ASSERT_TRUE(test::spinUntil(statusShown, kReplyWaitMs)) << [&] {
        QStringList shownErrors;  // what the editor said, when it refused locally
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && l->objectName().contains(QLatin1String("err"))) shownErrors << l->text();
        return shownErrors.join(QLatin1Char('|')).toStdString();
    }();
    ASSERT_EQ(int(shop.promos.promos.size()), before + 1);
    const peer::ShopPromoPeer::Promo saved = shop.promos.promos.last();
    EXPECT_EQ(saved.kind, 1);
    EXPECT_EQ(saved.start, start) << "the wheel's wall-clock time, no zone applied";
    EXPECT_EQ(saved.action, (Json{{"off", "500"}}));
    EXPECT_EQ(saved.issueMax, 100);
    // The editor now holds the saved promotion.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_time_start_local"), kReplyWaitMs), nullptr);

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shop_promo_start")));
    tap(QStringLiteral("confirm_dialog_ok"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_live_hint"), kReplyWaitMs), nullptr);
    EXPECT_EQ(shop.promos.promo(saved.promoid)->state, 2);
    auto* name = shown<QLineEdit>(QStringLiteral("shop_promo_name_input"), 0);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isEnabled()) << "a running promotion keeps its terms";
    auto* budget = shown<QLineEdit>(QStringLiteral("shop_promo_budget_input"), 0);
    ASSERT_NE(budget, nullptr);
    EXPECT_TRUE(budget->isEnabled());
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_promo_stop"), 0), nullptr);
    shot(QStringLiteral("merch_edit_running"), 1700);

    // Back on the list, reloaded.
    tap(QStringLiteral("appbar_back"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_tabs"), kReplyWaitMs), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_item_") + saved.promoid, kReplyWaitMs), nullptr);
}

// A rate typed with a decimal comma stays as typed, the field says why and no
// save is written; the same rate with a point is saved as 7.5 % off.
TEST_F(ShopPromoMerchantWiringTest, ARateWithADecimalCommaIsRefusedAndNothingIsWritten) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), kStore}});
    tap(QStringLiteral("shop_manage_promo"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_promo_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_promo_edit_page"), kReplyWaitMs), nullptr);
    tap(QStringLiteral("shop_promo_mode"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_promo_mode_opt-true"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_name_input"), QStringLiteral("Rate off")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_pct_input"), QStringLiteral("7,5")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_issue_max_input"), QStringLiteral("100")));
    const QDate tomorrow = QDate::currentDate().addDays(1);
    pickTime(QStringLiteral("shop_promo_time_start"), QDateTime(tomorrow, QTime(10, 0)));
    if (HasFatalFailure()) return;
    pickTime(QStringLiteral("shop_promo_time_end"), QDateTime(tomorrow.addDays(10), QTime(22, 0)));
    if (HasFatalFailure()) return;
    const int promos = int(shop.promos.promos.size());
    const int writes = int(shop.promos.writeBodies.size());

    tap(QStringLiteral("shop_promo_save"));
    if (HasFatalFailure()) return;
    const auto pctError = [&] {
        auto* f = shown<AppTextField>(QStringLiteral("shop_promo_pct"), 0);
        auto* l = f ? f->findChild<QLabel*>(QStringLiteral("app_text_field_error")) : nullptr;
        return l && !l->isHidden() ? l->text() : QString();
    };
    EXPECT_EQ(pctError(), zk::tr(QStringLiteral("typed_dec_bad")));
    auto* pct = shown<QLineEdit>(QStringLiteral("shop_promo_pct_input"), 0);
    ASSERT_NE(pct, nullptr);
    EXPECT_EQ(pct->text(), QStringLiteral("7,5")) << "kept as typed, not read as 75";

    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_promo_pct_input"), QStringLiteral("7.5")));
    EXPECT_EQ(pctError(), QString());
    tap(QStringLiteral("shop_promo_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_promo_status"), 0) != nullptr; },
                                kReplyWaitMs));
    // Writes answer in turn: the refused save would be in before this one.
    ASSERT_EQ(int(shop.promos.writeBodies.size()), writes + 1) << "the refused save wrote nothing";
    ASSERT_EQ(int(shop.promos.promos.size()), promos + 1);
    EXPECT_EQ(shop.promos.promos.last().action, (Json{{"bps", 750}}));
}

}  // namespace zk::shop_promo_merchant_wiring_test
