// The points rules page over scripted replies: a rule added or deleted saves
// the whole list under the version read and reloads after a success, a
// conflict reloads the other list without applying the change, so does a
// save with no answer, any other refusal or a left verification changes nothing; the rule sheet's draft and
// how rules and countries read.
#include "features/shop/pay/shop_points_admin_controller.h"

#include "core/net/not_known.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_points_admin_test {

// With no countries given the list stays empty, which the page reads as the rule applying in all
// countries, as the text for rule({7}) below shows.
ShopPointsRule rule(QList<qint64> kinds, QStringList countries = {}) {
    ShopPointsRule r;
    r.kinds = std::move(kinds);
    r.countries = std::move(countries);
    return r;
}

class ShopPointsAdminTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopPointsAdminController> open() {
        // The fakes below stand for one small server: they read and change the fixture's fields
        // when called, so a test can alter server, refusal or sheetRule after open() and the next
        // call sees it. The controller must not outlive the fixture, since the callbacks hold
        // this.
        ShopPointsAdminDeps d;
        d.get = [this]() -> QCoro::Task<ShopPointsRules> {
            // Counted before the failure is thrown, so gets tells how many loads were tried, not
            // how many succeeded.
            ++gets;
            if (getFails) throw LoadFailError(Result::fromErrorCode(QStringLiteral("1000"), getFails->message()));
            // The const view makes the result a copy, so server keeps its rules for the next load.
            co_return std::as_const(server);
        };
        // The order of the branches matters. The request is recorded first, so a refused save can
        // still be inspected. A refusal or a left verification then returns before server changes,
        // while lost is tested after the write, so the list has changed although the caller hears
        // no result.
        d.save = [this](QList<ShopPointsRule> rules, QString version) -> QCoro::Task<WriteOutcome<Json>> {
            saved.append({rules, version});
            if (refusal) co_return WriteOutcome<Json>::refused(*refusal);
            if (left) co_return WriteOutcome<Json>::left();
            server.rules = rules;
            // The version moves on with each accepted write, "4" becoming "5", so a test can tell
            // a reloaded list from the one first read.
            server.version = QString::number(server.version.toInt() + 1);
            if (lost) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
            co_return WriteOutcome<Json>::done(Json::object());
        };
        // The name lookup passed in is ignored. An empty sheetRule plays a dismissed sheet, a
        // filled one a confirmed rule.
        d.ruleSheet = [this](std::function<QString(const QString&)>) -> QCoro::Task<std::optional<ShopPointsRule>> {
            co_return std::as_const(sheetRule);
        };
        // One country has a name and the others have none, which gives the text test both forms of
        // a country.
        d.countryName = [](const QString& code) -> std::optional<QString> {
            if (code == QLatin1String("MY")) return QStringLiteral("Malaysia");
            return std::nullopt;
        };
        auto c = std::make_unique<ShopPointsAdminController>(std::move(d));
        // The first load runs here, so a test that wants it to fail must set getFails before
        // calling open(). After a plain open() gets is 1.
        c->start();
        settle();
        return c;
    }
    // A fixed number of event loop passes rather than a wait for a condition, so it also serves
    // the checks that nothing further happened.
    static void settle() {
        for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
    }

    // The list the controller holds after open(): one rule under version "4". Tests replace it
    // later to play a save made elsewhere.
    ShopPointsRules server{{rule({1, 3}, {"MY"})}, QStringLiteral("4")};
    std::optional<Result> getFails;
    int gets = 0;
    QList<std::pair<QList<ShopPointsRule>, QString>> saved;
    std::optional<Result> refusal;
    bool left = false;
    bool lost = false;  // written, but the answer never came
    std::optional<ShopPointsRule> sheetRule;
};

TEST_F(ShopPointsAdminTest, AnAddedRuleSavesTheWholeListAndTheDeletedLastOneAnEmptyList) {
    auto c = open();
    ASSERT_EQ(c->state().get().rules.size(), 1);
    sheetRule = rule({2});
    c->add();
    settle();
    ASSERT_EQ(saved.size(), 1);
    // The new rule goes after the existing one, and the old rule is sent along, because a save
    // replaces the list.
    EXPECT_EQ(saved[0].first, (QList<ShopPointsRule>{rule({1, 3}, {"MY"}), rule({2})}));
    EXPECT_EQ(saved[0].second, "4");
    // One load from open() and one after the save. The two rules and version "5" below therefore
    // come from the server, not from a local edit.
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(c->state().get().rules.size(), 2);
    EXPECT_EQ(c->state().get().version, "5");
    // The second deletion follows without settling. It has to work on the list the first one left:
    // taken from the two rules shown before, removing index 0 would save one rule instead of none.
    c->remove(1);
    c->remove(0);  // then the only rule left
    settle();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_TRUE(saved[2].first.isEmpty());
    EXPECT_TRUE(c->state().get().rules.isEmpty());
    // A dismissed sheet saves nothing.
    sheetRule.reset();
    c->add();
    settle();
    EXPECT_EQ(saved.size(), 3);
}

TEST_F(ShopPointsAdminTest, AConflictReloadsTheOtherListAndOtherRefusalsChangeNothing) {
    auto c = open();
    // Changed behind the controller, which still holds one rule under version "4". The deletion
    // below is thus built on a list that no longer exists.
    server = ShopPointsRules{{rule({2}, {"SG"}), rule({3})}, QStringLiteral("9")};  // another member saved
    refusal = Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}, {"message", "Saved meanwhile"}});
    c->remove(0);
    settle();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].second, "4");
    // Both of the other member's rules are still there, so the deletion was neither applied to the
    // reloaded list nor sent again: saved holds one entry.
    EXPECT_EQ(c->state().get().rules, server.rules);
    EXPECT_EQ(c->state().get().version, "9");
    EXPECT_FALSE(c->state().get().saving);
    // The baseline after the conflict's own reload. The refusals below must leave the count here.
    const int loads = gets;
    for (const char* key : {"shop.bad_points_rule", "system.error"}) {
        refusal = Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "No"}});
        c->remove(0);
        settle();
        EXPECT_EQ(gets, loads) << key;
        EXPECT_EQ(c->state().get().rules.size(), 2) << key;
    }
    refusal.reset();
    // With the refusal cleared, the fake reaches the branch for a verification the user left,
    // which returns before server is touched.
    left = true;
    c->remove(0);
    settle();
    EXPECT_EQ(gets, loads);
    EXPECT_EQ(c->state().get().rules.size(), 2);
}

TEST_F(ShopPointsAdminTest, ASaveWithNoAnswerReloadsTheListAsItStands) {
    auto c = open();
    lost = true;
    // The fake removes the rule and moves to version "5" before answering that the outcome is not
    // known, so a reload is the one way for the page to learn that the list is empty.
    c->remove(0);
    settle();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(gets, 2);
    EXPECT_TRUE(c->state().get().rules.isEmpty());
    EXPECT_EQ(c->state().get().version, "5");
    EXPECT_FALSE(c->state().get().saving);
}

TEST_F(ShopPointsAdminTest, AFailedLoadSaysTheServersMessageElseLoadFailed) {
    getFails = Result::fromErrorCode(QStringLiteral("1000"), QStringLiteral("Staff only"));
    auto c = open();
    EXPECT_EQ(c->state().get().error, QStringLiteral("Staff only"));
    EXPECT_TRUE(c->state().get().failure);
    // A failure with an empty message, so the page has to fall back on its general text.
    getFails = Result::fromErrorCode(QStringLiteral("1000"), QString());
    c->reload();
    settle();
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("sys_load_failed")));
    getFails.reset();
    c->reload();
    settle();
    // A successful load also clears the error of the one before.
    EXPECT_FALSE(c->state().get().error);
    EXPECT_EQ(c->state().get().rules.size(), 1);
}

TEST_F(ShopPointsAdminTest, RulesAndCountriesReadAsTheStaffSeeThem) {
    auto c = open();
    const QString sep = zk::tr(QStringLiteral("shoppay_sep"));
    // Kinds are joined by the translated separator, then comes " · ", then the countries. A
    // country with a known name reads "Malaysia (MY)", one without reads as its bare code, here
    // ZZ.
    EXPECT_EQ(c->ruleText(rule({1, 3}, {"MY", "ZZ"})), zk::tr(QStringLiteral("shoppay_store_kind_1")) + sep +
                                                           zk::tr(QStringLiteral("shoppay_store_kind_3")) + " · Malaysia (MY)" +
                                                           sep + "ZZ");
    // Kind 7 has no label, so its number is shown as it is.
    EXPECT_EQ(c->ruleText(rule({7})), "7 · " + zk::tr(QStringLiteral("shoppay_points_all_countries")));
}

TEST(ShopPointsRuleDraftTest, KindsComeSortedCountriesOnceAndAKindIsNeeded) {
    ShopPointsRuleDraft d;
    EXPECT_FALSE(d.canConfirm());
    // Switched on as 3, 1, 2 and then 2 off again, which must come out as {1, 3} whatever the
    // order of the clicks.
    d.toggleKind(3, true);
    d.toggleKind(1, true);
    d.toggleKind(2, true);
    d.toggleKind(2, false);
    EXPECT_TRUE(d.canConfirm());
    EXPECT_TRUE(d.addCountry("MY"));
    // The return value tells whether the country was added. The repeated MY gives false and must
    // not leave a second entry, or the single removal below would not get rid of it.
    EXPECT_FALSE(d.addCountry("MY"));
    EXPECT_TRUE(d.addCountry("SG"));
    d.removeCountry("MY");
    EXPECT_EQ(d.rule(), rule({1, 3}, {"SG"}));
    // An empty draft still gives a rule without kinds. Callers have to ask canConfirm() before
    // they use it.
    EXPECT_EQ(ShopPointsRuleDraft{}.rule(), rule({}));
}

TEST(ShopPointsRuleSheetTest, APickedCountryIsAddedOnceAndNothingAfterTheSheetClosed) {
    std::optional<QString> picked = QStringLiteral("MY");
    // The picker reads picked by reference at each call, so the test changes the next answer by
    // assigning to it. picked is declared before the controller and therefore outlives it.
    auto c = std::make_unique<ShopPointsRuleSheetController>([&picked](QString) -> QCoro::Task<std::optional<QString>> {
        co_return std::as_const(picked);
    });
    test::await(c->addCountryTask());
    test::await(c->addCountryTask());
    EXPECT_EQ(c->draft().get().countries(), QStringList{"MY"});
    // An empty pick plays a dismissed picker, which leaves the draft alone.
    picked.reset();
    test::await(c->addCountryTask());
    EXPECT_EQ(c->draft().get().countries(), QStringList{"MY"});
    c->onClose();
    picked = QStringLiteral("SG");
    // The picker would answer SG here, so the unchanged draft shows that a closed sheet ignores a
    // late answer.
    test::await(c->addCountryTask());
    EXPECT_EQ(c->draft().get().countries(), QStringList{"MY"});
}

}  // namespace zk::shop_points_admin_test
