// The simulation page as drawn: every refusal's text in the failure notice,
// the result card's rows (a group without a template, a group without
// weight), the full basket's inactive add row, the missing line and distance
// errors after a run was asked for, the distance kept as typed and refused
// with the field's error, and the region field only for a country whose tree
// is there.
#include "features/shop/ship/ui/shop_ship_sim_view.h"

#include "features/shop/ship/shop_ship_sim_controller.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ship_sim_view_test {

// The result is taken by value, so the task holds its own copy: a test that changes the reply
// afterwards cannot alter an answer already handed out.
QCoro::Task<ShopShipSimResult> answer(ShopShipSimResult r) {
    co_return r;
}

// Wraps a fixed value as a task, so a dependency that would normally wait for a user's choice
// answers without a dialog.
template <typename T>
QCoro::Task<T> ready(T v) {
    co_return v;
}

// Holds a controller on fake dependencies and the view drawn from it. Some of the lambdas capture
// this, so the object must stay where it was built. The controller is declared before the view, so
// it is destroyed after the view that was given a reference to it.
struct Shown {
    Shown() {
        ShopShipSimDeps d;
        // The destination is recorded before the answer is made, so an empty list proves that no
        // simulation was asked for. The reply is read at the time of the call, so a test sets it
        // before it starts a run.
        d.simulate = [this](QString, int, QList<ShopShipSimLine>, Json dest) {
            sent.append(dest);
            return answer(reply);
        };
        // This pick, the SKU list and the line sheet below all answer at once, the sheet with the
        // line it was given. An add therefore runs to its end unattended, each time with product
        // 501.
        d.pickProduct = [](QString) {
            return ready(std::optional<QPair<QString, QString>>(QPair<QString, QString>{"501", "Kopi"}));
        };
        d.productSkus = [](QString, QString) { return ready(QList<QPair<QString, QString>>{{"5011", "250 g"}}); };
        d.lineSheet = [](ShopShipSimLine l, QString) { return ready(std::optional<ShopShipSimLine>(l)); };
        // Read anew at each call, so a test can take the region dictionary away after the view has
        // been built.
        d.regionsReady = [this] { return regions; };
        // Only MY has a root. With the regions flag still true, another country such as SG loses
        // its region field for want of a tree, not for want of the dictionary.
        d.regionRoot = [](QString country) -> std::optional<QString> {
            if (country == QLatin1String("MY")) return QStringLiteral("1001");
            return std::nullopt;
        };
        // The currency here is the source of the "MYR" in the expected amounts, and the country is
        // why the region field is there at the start.
        ShopManage store;
        store.merchantid = QStringLiteral("1001");
        store.currency = QStringLiteral("MYR");
        store.country = QStringLiteral("MY");
        c = std::make_unique<ShopShipSimController>(std::move(d), store);
        view = std::make_unique<ShopShipSimView>(*c);
        view->resize(420, 1400);
        view->show();
    }
    // Pending events run first, so a redraw queued by the last state change is done before the
    // lookup. Null means that no child has that name and type, which the tests use to prove
    // absence. Look a widget up again after a change instead of keeping the old pointer.
    template <typename T = QWidget>
    T* at(const QString& key) const {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        return view->findChild<T*>(key);
    }
    QString textOf(const QString& key, const QString& part) const {
        QWidget* w = at(key);
        auto* label = w ? w->findChild<QLabel*>(part) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Each add is awaited before the next begins, so the basket holds exactly n lines on return.
    void addLines(int n) {
        for (int i = 0; i < n; ++i) test::await(c->addLineTask());
    }

    ShopShipSimResult reply;
    QList<Json> sent;  // the destination of each simulation asked for
    bool regions = true;
    std::unique_ptr<ShopShipSimController> c;
    std::unique_ptr<ShopShipSimView> view;
};

// An empty reason leaves args unset instead of storing an empty "why". The first character is read
// to decide this, so why must not be null.
ShopShipSimResult refusal(const char* key, const char* why) {
    ShopShipSimResult r;
    r.ok = false;
    r.key = QString::fromLatin1(key);
    if (*why) r.args = Json{{"why", why}};
    return r;
}

TEST(ShopShipSimViewTest, EveryRefusalShowsItsOwnText) {
    struct Case {
        const char* key;
        const char* why;
        const char* text;
    };
    // One view serves all the cases, so each run also has to replace the notice left by the run
    // before it.
    Shown s;
    // Without a line the run would stop at the missing line notice and never reach the refusal.
    s.addLines(1);
    // Two cases check the fallback text: the reason "only", which has no text of its own here, and
    // a refusal with an empty key. The store_closed key is instead expected to be translated as it
    // stands.
    for (const Case& k : std::vector<Case>{{"shop.not_deliverable", "deny", "shopship_why_deny"},
                                           {"shop.not_deliverable", "radius", "shopship_why_radius"},
                                           {"shop.not_deliverable", "tpl_off", "shopship_why_tpl_off"},
                                           {"shop.not_deliverable", "weight_missing", "shopship_why_weight"},
                                           {"shop.not_deliverable", "only", "shopship_why_other"},
                                           {"shop.below_min_order", "", "shopship_why_min_order"},
                                           {"shop.bad_price", "", "shopship_why_overflow"},
                                           {"shop.store_closed", "", "shop.store_closed"},
                                           {"", "", "shopship_why_other"}}) {
        s.reply = refusal(k.key, k.why);
        test::await(s.c->runTask());
        EXPECT_EQ(s.textOf(QStringLiteral("shopship_sim_fail"), QStringLiteral("app_notice_message")),
                  zk::tr(QString::fromLatin1(k.text)))
            << k.key << " " << k.why;
        EXPECT_EQ(s.textOf(QStringLiteral("shopship_sim_fail"), QStringLiteral("app_notice_title")),
                  zk::tr("shopship_sim_fail"));
        EXPECT_EQ(s.at(QStringLiteral("shopship_sim_result")), nullptr) << "a refusal is no result card";
        EXPECT_EQ(s.at(QStringLiteral("shopship_sim_error")), nullptr) << "nor an error";
    }
}

TEST(ShopShipSimViewTest, TheResultCardShowsTheTotalAndEachGroup) {
    Shown s;
    s.addLines(2);
    // Amounts are strings in minor units: 1450 is shown as 14.50, and the two groups below add up
    // to it, 1150 + 300.
    s.reply.fee = QStringLiteral("1450");
    ShopShipGroup named;
    named.name = QStringLiteral("Standard post");
    named.items = QStringLiteral("3");
    named.weightGrams = QStringLiteral("1200");
    named.fee = QStringLiteral("1150");
    named.match = QStringLiteral("region");
    // Name, weight and match are left unset. The title must then fall back to the "no template"
    // text, and the row must not claim a weight of 0 g.
    ShopShipGroup flat;
    flat.items = QStringLiteral("1");
    flat.fee = QStringLiteral("300");
    s.reply.groups = {named, flat};
    test::await(s.c->runTask());
    auto* total = s.at<QLabel>(QStringLiteral("shopship_sim_total"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), "MYR 14.50");
    EXPECT_TRUE(total->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(s.textOf(QStringLiteral("shopship_sim_group_0"), QStringLiteral("app_record_title")), "Standard post");
    EXPECT_EQ(s.at<QLabel>(QStringLiteral("shopship_sim_group_0_fee"))->text(), "MYR 11.50");
    EXPECT_EQ(s.textOf(QStringLiteral("shopship_sim_group_1"), QStringLiteral("app_record_title")),
              zk::tr("shopship_sim_no_tpl"));
    const QString flatText = s.at<QLabel>(QStringLiteral("shopship_sim_group_1_text"))->text();
    EXPECT_FALSE(flatText.contains(zk::tr("shopship_sim_weight_v", {{"g", "0"}}))) << flatText.toStdString();
    const QString namedText = s.at<QLabel>(QStringLiteral("shopship_sim_group_0_text"))->text();
    EXPECT_TRUE(namedText.startsWith(QStringLiteral("region")))
        << "the matched part first: " << namedText.toStdString();
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_fail")), nullptr);

    // Any edit takes the card away.
    s.c->setDelivery(2);
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_result")), nullptr);
}

TEST(ShopShipSimViewTest, MissingInputShowsOnlyOnceARunWasAsked) {
    Shown s;
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_need_line")), nullptr);
    // The real button is clicked on an empty basket, so it has to accept the click for the missing
    // line to be reported.
    s.at<QPushButton>(QStringLiteral("shopship_sim_run"))->click();
    EXPECT_NE(s.at(QStringLiteral("shopship_sim_need_line")), nullptr);
    // No second run is asked for. The distance error must appear just from the change of delivery,
    // because the earlier request still counts.
    s.c->setDelivery(2);
    auto* distance = s.at<AppTextField>(QStringLiteral("shopship_sim_distance"));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->shownError(), std::optional<QString>(zk::tr("shopship_err_distance")));
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_postcode")), nullptr);
    s.c->setDelivery(1);
    EXPECT_NE(s.at(QStringLiteral("shopship_sim_postcode")), nullptr);
}

// Types text key by key; keyClicks takes only Latin-1 keys, so any other
// character goes as a key event carrying its text, as an input method sends it.
void typeInto(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        // The Arabic-Indic digit U+0663 lies above 0x80 and takes the second path, where the key
        // is unknown and only the text tells the field what was typed.
        if (c.unicode() < 0x80) QTest::keyClick(edit, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Whatever is typed stays; a text the field refuses shows its error and runs
// nothing, never cut to eight digits or stripped of what is not a digit.
TEST(ShopShipSimViewTest, TheDistanceKeepsWhatIsTypedAndRunsOnlyWhatReads) {
    struct Case {
        QString typed;
        std::optional<QString> error;  // shown after the run was asked for; none: it runs
    };
    const QString digits = zk::tr(QStringLiteral("typed_num_digits"));
    const QString tooLong = zk::trCount(QStringLiteral("typed_num_long"), 8);
    // The limit of eight counts characters, not value: "000000001" is only 1 but has nine digits.
    // "10000001" has eight, so it passes the length rule and fails the range, one metre past
    // 10,000,000. "00001500" fits both and reads as 1500.
    const QList<Case> cases{
        {"123456789", tooLong},
        {"000000001", tooLong},  // leading zeros count as the field counts them
        {"1,500", digits},
        {"1.5", digits},
        {"-5", zk::tr(QStringLiteral("typed_num_negative"))},
        {QString(QChar(0x0663)), digits},  // an Arabic-Indic digit
        {"10000001", zk::tr(QStringLiteral("shopship_err_distance"))},  // past 10,000 km
        {"00001500", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        // A fresh view for each case keeps an earlier text, error or recorded simulation from
        // counting here.
        Shown s;
        s.addLines(1);
        // The distance field belongs to delivery 2, so this must come before the lookup of its
        // input.
        s.c->setDelivery(2);
        auto* edit = s.at<QLineEdit>(QStringLiteral("shopship_sim_distance_input"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        typeInto(edit, k.typed);
        EXPECT_EQ(edit->text(), k.typed) << "nothing typed is dropped or cut";
        test::await(s.c->runTask());
        auto* field = s.at<AppTextField>(QStringLiteral("shopship_sim_distance"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->controller().value(), k.typed);
        EXPECT_EQ(field->shownError(), k.error);
        if (k.error) {
            EXPECT_TRUE(s.sent.isEmpty()) << "nothing runs";
        } else {
            // The size is asserted first because first() on an empty list is not allowed. The
            // whole object is compared, so the distance must be a number and no other destination
            // key may be sent.
            ASSERT_EQ(s.sent.size(), 1);
            EXPECT_EQ(s.sent.first(), (Json{{"distance_m", 1500}}));
        }
    }
}

TEST(ShopShipSimViewTest, AFullBasketLeavesTheAddRowInactive) {
    Shown s;
    s.addLines(20);
    // Rows are numbered from 0, so row 19 is the twentieth line, the one that fills the basket.
    EXPECT_NE(s.at(QStringLiteral("shopship_sim_line_19")), nullptr);
    auto* add = s.at<AppTapRow>(QStringLiteral("shopship_sim_line_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->tappable());
    s.c->removeLine(0);  // no question port: it goes at once
    // The removal is waited for in the state before the add row is looked up again, so the check
    // does not see the row as it was drawn for twenty lines.
    ASSERT_TRUE(test::spinUntil([&] { return s.c->state().get().lines.size() == 19; }));
    add = s.at<AppTapRow>(QStringLiteral("shopship_sim_line_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->tappable());
}

TEST(ShopShipSimViewTest, TheRegionFieldOnlyForACountryWhoseTreeIsThere) {
    Shown s;
    EXPECT_NE(s.at(QStringLiteral("shopship_sim_region")), nullptr);
    s.c->setCountry(QStringLiteral("SG"));
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_region")), nullptr);
    // A plain bool tells the view nothing when it changes. Going back to MY, which does have a
    // root, makes the missing dictionary the only reason left for the field to be absent.
    s.regions = false;
    s.c->setCountry(QStringLiteral("MY"));
    EXPECT_EQ(s.at(QStringLiteral("shopship_sim_region")), nullptr) << "without a dictionary service";
}

}  // namespace zk::shop_ship_sim_view_test
