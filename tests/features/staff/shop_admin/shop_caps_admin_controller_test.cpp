/*
 * Runs the page that holds the switched-off capabilities and the review numbers against a peer
 * answering in the same process. The fixture's reads and writes both end in Server::call, so a
 * test can compare the exact JSON sent, the number of requests and the state the peer then holds.
 * Rules and review numbers travel in one save body together with the version last read, which is
 * why many checks follow that version from one save to the next.
 */
#include "features/staff/shop_admin/shop_caps_admin_controller.h"
#include "features/staff/shop_admin/ui/shop_caps_admin_view.h"

#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"
#include "core/net/not_known.h"
#include "core/translator.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_caps_admin_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

// Member order matters: admin is built with a pointer to staff, so staff must be declared before
// it.
struct Server {
    peer::AdminPeer staff;
    peer::ShopAdminPeer admin{&staff};
    bool loseAnswer = false;  // a write is made, its answer never comes
    Server() { staff.setStaff(kStaff, {}); }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kStaff;
        return Result::fromMap(admin.answer(path, body, s).map);
    }
};

// The parameters are taken by value because a coroutine may outlive its caller's arguments; the
// shared pointer keeps the server alive until the answer is given.
QCoro::Task<Result> post(std::shared_ptr<Server> s, QString path, Json body) { co_return s->call(path, body); }

// Turns the peer's answer into the three outcomes a write can have: done, refused or unknown.
QCoro::Task<WriteOutcome<Json>> write(std::shared_ptr<Server> s, QString path, Json body) {
    const Result r = s->call(path, body);
    if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
    // The peer has already handled the call here, so its state has changed although the page is
    // told the outcome is unknown. A refusal is reported before this point even while loseAnswer
    // is set.
    if (s->loseAnswer) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
    co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
}

// The callbacks capture this, so a Fixture must stay where it was built and must not be copied or
// moved.
struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<ShopCapsAdminController> page;
    std::optional<AdminCapOff> picked;

    Fixture() {
        auto s = server;
        auto api = std::make_shared<ShopCapsAdminApi>(
            [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); },
            [s](QString path, Json body) { return write(s, std::move(path), std::move(body)); });
        ShopCapsAdminDeps deps;
        deps.api = api;
        // Reads picked at the time of the call, so a test sets it before add(); left empty, it
        // hands the page no rule.
        deps.pickRule = [this](QList<ShopCapName>) -> QCoro::Task<std::optional<AdminCapOff>> {
            co_return std::optional<AdminCapOff>(picked);
        };
        page = std::make_unique<ShopCapsAdminController>(std::move(deps));
        page->onInit();
        // Loading continues after onInit returns, and the tests dereference caps() straight away,
        // so the constructor waits for it.
        EXPECT_TRUE(test::spinUntil([this] { return page->caps().has_value(); }));
    }
    // Needs at least one earlier save, because last() must not be called on an empty list.
    QString lastSave() const { return QString::fromStdString(server->admin.bodies.value("/admin/shop/caps/save").last().dump()); }
};

TEST(ShopCapsAdmin, TheRateIsShownAsAPercentageAndSavedInBasisPoints) {
    Fixture f;
    ASSERT_TRUE(f.page->caps());
    EXPECT_EQ(f.page->sampleText(), "2.5");
    EXPECT_EQ(f.page->dailyText(), "40");
    struct Case {
        const char* text;
        std::optional<qint64> bp;
    };
    // One percent is 100 basis points, so 2.5 gives 250 and 100 gives the upper limit of 10000.
    // 100.01 would be 10001 and is out of range, while 1.234 would be 123.4, not a whole number of
    // basis points.
    for (const Case& c : {Case{"100", 10000}, Case{"2.5", 250}, Case{"0", 0}, Case{"100.01", std::nullopt},
                          Case{"12345", std::nullopt}, Case{"", std::nullopt}, Case{"1.234", std::nullopt}})
        EXPECT_EQ(shopCapsSampleBp(QString::fromLatin1(c.text)), c.bp) << c.text;

    // The sample is valid and the daily number is empty: one bad field holds back the whole save,
    // and the error appears on that field alone.
    f.page->setSampleText(QStringLiteral("100"));
    f.page->setDailyText(QString());
    test::await(f.page->saveReview());
    EXPECT_EQ(f.page->dailyError(), QStringLiteral("shopadm_caps_bad_n"));
    EXPECT_FALSE(f.page->sampleError());
    EXPECT_EQ(f.server->admin.writes("/admin/shop/caps/save"), 0);

    f.page->setDailyText(QStringLiteral("12"));
    f.page->setKeyword(false);
    test::await(f.page->saveReview());
    // The untouched new_store_count and the empty rule list are sent as well, since a save carries
    // the whole record and the version it was read at.
    EXPECT_EQ(f.lastSave(), R"({"off":[],"review":{"sample_bp":10000,"sample_daily_max":12,"new_store_count":3,)"
                            R"("keyword_review":false},"version":"1"})");
    EXPECT_EQ(f.page->sampleText(), "100");  // reread from the server
    EXPECT_EQ(f.page->caps()->version, "2");
}

TEST(ShopCapsAdmin, RulesAreWrittenWithTheReviewAsReadAndAConflictRereads) {
    Fixture f;
    f.page->setSampleText(QStringLiteral("9"));  // not saved: the rule writes carry the review as read
    f.picked = AdminCapOff{QStringLiteral("cod"), {QStringLiteral("MY")}};
    test::await(f.page->add());
    EXPECT_EQ(f.lastSave(), R"({"off":[{"cap":"cod","countries":["MY"]}],"review":{"sample_bp":250,"sample_daily_max":40,)"
                            R"("new_store_count":3,"keyword_review":true},"version":"1"})");
    ASSERT_EQ(f.page->caps()->off.size(), 1);
    EXPECT_EQ(f.page->ruleTitle(f.page->caps()->off[0]), "Cash on delivery");
    // A code without a known name is shown as the code itself.
    EXPECT_EQ(f.page->ruleTitle(AdminCapOff{QStringLiteral("teleport"), {}}), "teleport");
    EXPECT_EQ(f.page->sampleText(), "2.5");  // the edited input is replaced by the server's value

    // The first save left version 2. The colleague's save comes in ahead of the removal, so a
    // removal based on 2 is refused and the reread brings version 3; the same removal then
    // succeeds.
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/caps/save"));
    test::await(f.page->remove(0));
    EXPECT_EQ(f.page->caps()->off.size(), 1);  // refused, then reread
    EXPECT_EQ(f.page->caps()->version, "3");
    test::await(f.page->remove(0));
    EXPECT_TRUE(f.page->caps()->off.isEmpty());
}

// A refusal other than a conflict keeps the record as read; a write with no answer rereads it.
TEST(ShopCapsAdmin, OnlyAConflictOrALostAnswerRereads) {
    Fixture f;
    // Counts requests to the get path, so a reread shows up as one more than before.
    const auto reads = [&f] { return f.server->admin.bodies.value("/admin/shop/caps/get").size(); };
    const qsizetype before = reads();
    f.picked = AdminCapOff{QStringLiteral("teleport"), {}};
    test::await(f.page->add());
    // The peer counts the attempt although it refused the rule.
    EXPECT_EQ(f.server->admin.writes("/admin/shop/caps/save"), 1);
    EXPECT_EQ(reads(), before);
    EXPECT_TRUE(f.page->caps()->off.isEmpty());
    // The saving flag has to be cleared on a refusal too, or the page would stay busy.
    EXPECT_FALSE(f.page->saving());

    f.server->loseAnswer = true;
    f.picked = AdminCapOff{QStringLiteral("cod"), {QStringLiteral("MY")}};
    test::await(f.page->add());
    EXPECT_EQ(reads(), before + 1);
    ASSERT_EQ(f.page->caps()->off.size(), 1);  // made after all, as the reread shows
    EXPECT_EQ(f.page->caps()->version, "2");
}

// A rule's countries name each once with its code, as the country field does.
TEST(ShopCapsAdmin, ARulesCountryShowsItsCodeOnce) {
    Fixture f;
    f.picked = AdminCapOff{QStringLiteral("cod"), {QStringLiteral("MY"), QStringLiteral("SG")}};
    test::await(f.page->add());
    ShopCapsAdminView view(f.page.get());
    auto* line = view.findChild<QLabel*>(QStringLiteral("shopadm_caps_rule_text_0"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), countryFieldText(QStringLiteral("MY")) + zk::tr(QStringLiteral("shoppay_sep")) +
                                countryFieldText(QStringLiteral("SG")));
    EXPECT_EQ(line->text().count(QStringLiteral("(MY)")), 1) << line->text().toStdString();
}

// The review's numbers stay as typed on the page; the save refuses them with their errors and writes nothing.
TEST(ShopCapsAdmin, TypedNumbersStayAsTypedAndAreRefused) {
    // Each row pairs a field with the controller's getters for its text and its error, so one loop
    // body covers three fields.
    const struct {
        const char* field;
        const char* typed;
        const QString& (ShopCapsAdminController::*text)() const;
        std::optional<QString> (ShopCapsAdminController::*error)() const;
    } cases[] = {
        {"shopadm_caps_sample", "2,5", &ShopCapsAdminController::sampleText, &ShopCapsAdminController::sampleError},
        {"shopadm_caps_sample", "-2.5", &ShopCapsAdminController::sampleText, &ShopCapsAdminController::sampleError},
        {"shopadm_caps_sample", "100.005", &ShopCapsAdminController::sampleText, &ShopCapsAdminController::sampleError},
        {"shopadm_caps_daily", "1,000", &ShopCapsAdminController::dailyText, &ShopCapsAdminController::dailyError},
        {"shopadm_caps_daily", "1234567890", &ShopCapsAdminController::dailyText, &ShopCapsAdminController::dailyError},
        {"shopadm_caps_new_store", "12345678901", &ShopCapsAdminController::newStoreText,
         &ShopCapsAdminController::newStoreError},
        {"shopadm_caps_new_store", "3x", &ShopCapsAdminController::newStoreText, &ShopCapsAdminController::newStoreError},
    };
    for (const auto& c : cases) {
        // A fresh server for each case keeps the write count at zero and stops one case's error
        // from showing in the next.
        Fixture f;
        ShopCapsAdminView view(f.page.get());
        auto* field = view.findChild<AppTextField*>(QString::fromLatin1(c.field) + QStringLiteral("_field"));
        ASSERT_TRUE(field && field->lineEdit()) << c.field;
        // The field already holds the loaded number; selecting it makes the typed text replace it
        // instead of being added to it.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << c.field;
        // Checked apart from the field, because the save reads the controller's copy: both must
        // hold the raw text, with nothing dropped or cut.
        EXPECT_EQ((f.page.get()->*c.text)(), QString::fromLatin1(c.typed)) << c.field;
        test::await(f.page->saveReview());
        EXPECT_TRUE((f.page.get()->*c.error)()) << c.field << " " << c.typed;
        EXPECT_EQ(f.server->admin.writes("/admin/shop/caps/save"), 0) << c.field << " " << c.typed;
    }
}

}  // namespace shop_caps_admin_controller_test
}  // namespace zk
