// The library page and sheet over scripted ports: the re-review count a save
// answers, deletes that meet a conflict or fail, the input the text filter
// refused, and a save met by someone else's newer copy.
#include "features/shop/editing/shop_library_models.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_library_models_test {

// Runs the option-group sheet and page against scripted ports, so each answer of the server can be
// chosen and what was sent can be counted. A sheet's save goes through the form's check to the
// save port; a conflict then calls the reload port, merges the copy found there and tells the user
// by a toast. The page reloads its list after a finished sheet or a conflicting delete, which the
// tests follow through a load counter. Scripted answers are used up in order, so their order must
// match the order of the calls.
Result reply(const char* key, Json value = Json::object()) {
    const bool ok = QLatin1String(key).isEmpty();
    return Result::fromMap(Json{{"state", ok ? 1 : 0}, {"key", ok ? "system.success" : key}, {"value", std::move(value)}});
}

// The version is a parameter so that a test can put a newer copy of the same group on the server
// side.
ShopOptGroup milk(ShopLocalNumbers& numbers, const char* version = "1") {
    ShopOptGroup g;
    g.ogid = QStringLiteral("401");
    g.version = QString::fromLatin1(version);
    g.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Milk")}});
    for (const char* name : {"Oat", "Fresh"}) {
        g.options.append(ShopOption2::make(numbers));
        g.options.last().name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    }
    return g;
}

// By default a store its user may write to: state 1 and rel 1. The page test changes one of these
// at a time to see the right go away.
ShopManage store(qint64 state = 1) {
    ShopManage s;
    s.merchantid = QStringLiteral("1001");
    s.lang = QStringLiteral("en");
    s.state = state;
    s.my.rel = 1;
    return s;
}

// Holds both ends of a sheet: the answers it will get and what it did with them. The ports keep a
// pointer to the rig, so the rig must stay in place and outlive the sheet; declaring it first
// takes care of that.
struct SheetRig {
    ShopLocalNumbers numbers;
    QList<Result> answers;            // one per save, in order
    QList<ShopOptGroup> sent;
    std::optional<QList<ShopOptGroup>> server;  // none: the reload fails
    QStringList toasts;
    // Empty until the sheet reports that it is done, which keeps "not finished" apart from a
    // finished save that sent 0 products to review.
    std::optional<qint64> done;

    std::unique_ptr<ShopOgSheet> sheet(std::optional<ShopOptGroup> group) {
        ShopLibSheetPorts<ShopOptGroup> p;
        p.save = [this](QString, ShopOptGroup g) -> QCoro::Task<Result> {
            sent.append(g);
            // When the script is used up, a save succeeds with an empty value, which the sheet
            // reports as 0.
            co_return answers.isEmpty() ? reply("") : answers.takeFirst();
        };
        p.reload = [this](QString) -> QCoro::Task<QList<ShopOptGroup>> {
            // The exception leaves through the awaited task, as a lost connection would. A server
            // holding an empty list is a different case: that reload works and finds no group.
            if (!server) throw std::runtime_error("offline");
            co_return QList<ShopOptGroup>(*server);
        };
        p.toast = [this](QString key, MessageType) { toasts << key; };
        auto form = std::make_unique<ShopOgForm>(group, QStringLiteral("en"), QStringLiteral("MYR"), numbers);
        auto s = std::make_unique<ShopOgSheet>(std::move(p), QStringLiteral("1001"), std::move(form));
        QObject::connect(s.get(), &ShopLibSheetBase::done, [this](qint64 n) { done = n; });
        return s;
    }
};

// Follows one conflict through three saves: the first is refused and merged, the second stops at
// the open clash, and the third goes out with their version and the user's picks.
TEST(ShopLibSheetTest, AConflictMergesAndTheNextSaveOverwritesNothingUnseen) {
    SheetRig rig;
    const ShopOptGroup base = milk(rig.numbers);
    ShopOptGroup theirs = base;
    theirs.version = QStringLiteral("2");
    theirs.unitMax = 4;
    theirs.options[1].addPrice = QStringLiteral("100");
    rig.server = QList<ShopOptGroup>{theirs};
    // One answer is enough: the second save never reaches the port, and the third gets the default
    // success.
    rig.answers = {reply("shop.conflict")};
    auto sheet = rig.sheet(base);
    ShopOgForm& f = sheet->form();
    f.name.of(QStringLiteral("en"))->setText(QStringLiteral("Milks"));
    f.optionPrice(f.g.options[1]).setText(QStringLiteral("0.50"));
    test::await(sheet->save());
    EXPECT_EQ(rig.toasts, QStringList{"shopr_conflict_clash"});
    EXPECT_FALSE(rig.done);
    ASSERT_EQ(f.clashes.size(), 1) << "both changed the second option's price";

    test::await(sheet->save());
    EXPECT_EQ(rig.sent.size(), 1) << "a clash is picked before anything is sent";
    EXPECT_EQ(rig.toasts.last(), "shopp_conflict_pick");
    // False keeps the user's own value, here the 0.50 that is sent as "50".
    sheet->pickClash(QStringLiteral("options"), false);
    test::await(sheet->save());
    ASSERT_EQ(rig.sent.size(), 2);
    const ShopOptGroup& second = rig.sent.last();
    EXPECT_EQ(second.version, "2");
    EXPECT_EQ(second.unitMax, 4) << "their change to a field this user left stays";
    EXPECT_EQ(second.name.of("en"), "Milks");
    EXPECT_EQ(second.options[1].addPrice, "50") << "the user kept their own price";
    EXPECT_EQ(rig.done, 0);
}

// Four saves of one new group take the four answers in turn, then two more sheets cover a reload
// that fails and a group that is gone.
TEST(ShopLibSheetTest, ConflictsWithoutACopyToMergeAndTheBlockedInput) {
    SheetRig rig;
    rig.answers = {reply("shop.conflict"), reply("shop.text_blocked", Json{{"args", Json{{"field", "options[1].name"}}}}),
                   reply("shop.write_too_often"), reply("", Json{{"rereview", 3}})};
    // The reload does work and returns a group, but the new one has no id to find it by, so
    // nothing may be merged from it.
    rig.server = QList<ShopOptGroup>{milk(rig.numbers, "5")};
    auto sheet = rig.sheet(std::nullopt);
    ShopOgForm& f = sheet->form();
    f.name.of(QStringLiteral("en"))->setText(QStringLiteral("Sugar"));
    // Two named options are needed: an unnamed one would be refused by the form before the save
    // port is called, and the blocked answer points at the second.
    f.addOption();
    f.addOption();
    f.optionName(f.g.options[0]).setText(QStringLiteral("Less"));
    f.optionName(f.g.options[1]).setText(QStringLiteral("Normal"));
    test::await(sheet->save());
    EXPECT_EQ(f.g.version, "0") << "a new group has nothing to merge";
    EXPECT_TRUE(f.clashes.isEmpty());
    EXPECT_EQ(rig.toasts, QStringList{"shopm_conflict_unmerged"}) << "nothing was merged";
    test::await(sheet->save());
    EXPECT_TRUE(f.isBlocked(QStringLiteral("options[1].name")));
    EXPECT_FALSE(f.isBlocked(QStringLiteral("options[0].name")));
    // This save fails as well, for another reason, so the mark is gone because a new attempt began
    // and not because one succeeded.
    test::await(sheet->save());
    EXPECT_TRUE(f.blocked.isEmpty()) << "a new save clears the mark";
    EXPECT_FALSE(rig.done);
    test::await(sheet->save());
    EXPECT_EQ(rig.done, 3);

    SheetRig offline;
    offline.answers = {reply("shop.conflict")};
    auto other = offline.sheet(milk(offline.numbers));
    test::await(other->save());
    EXPECT_EQ(offline.toasts, QStringList{"shopm_conflict_refresh_failed"});
    // With no copy to merge the version must stay. Moving it on would let the next save overwrite
    // changes the user has not seen.
    EXPECT_EQ(other->form().g.version, "1");

    // Deleted meanwhile: their list has no such group, and the sheet says so.
    SheetRig gone;
    gone.answers = {reply("shop.conflict")};
    // An empty list, not a missing one, so this reload succeeds.
    gone.server = QList<ShopOptGroup>{};
    auto deleted = gone.sheet(milk(gone.numbers));
    test::await(deleted->save());
    EXPECT_EQ(gone.toasts, QStringList{"shopm_conflict_gone"});
    EXPECT_EQ(deleted->form().g.version, "1");
}

// The load counter runs through the whole test: 1 failed, 2 loaded, 3 after the first sheet, still
// 3 after the dismissed one, 4 after the third, 5 after the conflicting delete, and still 5 after
// the refused one.
TEST(ShopLibPageTest, ReReviewCountsDeletesAndWhoMayWrite) {
    ShopLocalNumbers numbers;
    int loads = 0;
    bool failLoad = true;
    // Each entry answers one edit(): three products back to review, a dismissed sheet, and a save
    // that sent none.
    QList<std::optional<qint64>> sheetAnswers = {3, std::nullopt, 0};
    QList<Result> removes = {reply("shop.conflict"), reply("shop.in_use")};
    QStringList toasts;
    ShopLibPagePorts<ShopOptGroup> p;
    p.load = [&](QString) -> QCoro::Task<QList<ShopOptGroup>> {
        // Counted before the throw, so a load that fails is counted too.
        ++loads;
        if (failLoad) throw std::runtime_error("offline");
        co_return QList<ShopOptGroup>{milk(numbers)};
    };
    p.remove = [&](QString, ShopOptGroup) -> QCoro::Task<Result> { co_return removes.takeFirst(); };
    p.sheet = [&](std::optional<ShopOptGroup>) -> QCoro::Task<std::optional<qint64>> { co_return sheetAnswers.takeFirst(); };
    p.confirmDelete = [](QString) -> QCoro::Task<bool> { co_return true; };
    p.toast = [&](QString key, MessageType) { toasts << key; };
    ShopOptGroupPage page(p, store());
    test::await(page.load());
    EXPECT_TRUE(page.failed());
    EXPECT_FALSE(page.list());
    failLoad = false;
    test::await(page.load());
    ASSERT_TRUE(page.list());

    test::await(page.edit(std::nullopt));
    EXPECT_EQ(page.rereview(), 3);
    EXPECT_EQ(loads, 3);
    test::await(page.edit(std::nullopt));
    EXPECT_EQ(page.rereview(), 3) << "a dismissed sheet changes nothing";
    EXPECT_EQ(loads, 3);
    test::await(page.edit(std::nullopt));
    // A finished save with 0 replaces the earlier 3, whereas the dismissed sheet left it standing.
    EXPECT_EQ(page.rereview(), 0);

    test::await(page.remove(milk(numbers), QStringLiteral("Milk")));
    EXPECT_EQ(toasts, QStringList{"shopm_conflict_reloaded"});
    EXPECT_EQ(loads, 5);
    // Should the page reload after this delete after all, the counter would still show it as 6.
    failLoad = true;
    test::await(page.remove(milk(numbers), QStringLiteral("Milk")));
    EXPECT_EQ(loads, 5) << "another failure leaves the list as it is";
    EXPECT_TRUE(page.list().has_value());

    EXPECT_TRUE(page.canWrite());
    // The user is still rel 1 here, so the state alone takes the right away.
    for (qint64 locked : {0, 3, 4}) EXPECT_FALSE(ShopOptGroupPage(p, store(locked)).canWrite()) << locked;
    // With rel 2 the permissions decide: "order" is not enough, and adding "product" gives the
    // right.
    ShopManage staff = store();
    staff.my.rel = 2;
    staff.my.perms = {QStringLiteral("order")};
    EXPECT_FALSE(shopLibCanWrite(staff));
    staff.my.perms << QStringLiteral("product");
    EXPECT_TRUE(shopLibCanWrite(staff));
}

}  // namespace zk::shop_library_models_test
