/*
 * Drives a ServicesController through opening, toggling, editing, long presses and mini-app
 * changes, on top of the fixture's scripted server. A test first sets the server's data in the
 * fixture's fields, then opens the controller and awaits one of its tasks. The result is read from
 * the calls the server recorded, from the lists the apps service holds and from the toasts. The
 * sheets and dialogs are doubles that refuse or cancel until a test gives them an answer, so a
 * change to the server's data through them has to be asked for.
 */
#include "features/home/services/services_controller.h"
#include "core/controller/dialogs.h"
#include "features/home/services/services_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Sheets that answer what the test set, and count what they were asked.
class ScriptedSheets : public ServicesSheets {
public:
    QCoro::Task<> addToHomeBar(ServiceEntry entry) override {
        addAsked << entry.id;
        co_return;
    }
    // Replaces shown on each call, so it holds the entries of the latest sheet, while addAsked and
    // appAsked grow over the whole test.
    QCoro::Task<std::optional<QList<qint64>>> editMine(QList<ServiceEntry> entries) override {
        shown.clear();
        for (const ServiceEntry& e : entries) shown << e.id;
        co_return mineAnswer;
    }
    QCoro::Task<std::optional<AppSheetValues>> editApp(std::optional<MiniApp> app) override {
        // Records 0 when there is no app to edit, which is how a request for a new one shows up.
        appAsked << (app ? app->id : 0);
        co_return appAnswer;
    }
    Ids addAsked;
    Ids shown;
    Ids appAsked;
    // Left empty, the sheet counts as dismissed; an empty list would be an answer.
    std::optional<QList<qint64>> mineAnswer;
    std::optional<AppSheetValues> appAnswer;
};

class ScriptedDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args;
        co_return yes;
    }
    void closeGetDialog(const QVariant&) override {}
    QList<ConfirmDialogArgs> asked;
    // Refuses by default, so a deletion goes through only in a test that sets this.
    bool yes = false;
};

class ServicesControllerTest : public ServicesFixture {
protected:
    // Builds a controller on the fixture's service and starts it by hand. onInit() is not awaited,
    // so the first loads may still be under way on return. The controller keeps a pointer to
    // dialogs, which outlives it as a member of the fixture.
    std::unique_ptr<ServicesController> open() {
        ServicesDeps deps;
        deps.apps = apps;
        deps.dialogs = &dialogs;
        auto c = std::make_unique<ServicesController>(deps);
        c->onInit();
        return c;
    }
    // range(30000, 3) gives 30000, 30001 and 30002, and n = 0 gives an empty list. The ids lie
    // outside the scripted catalogue, so they do not collide with the 21 being toggled.
    static Ids range(qint64 from, int n) {
        Ids out;
        for (int i = 0; i < n; ++i) out << from + i;
        return out;
    }

    ScriptedDialogs dialogs;
    ScriptedSheets sheets;
};

TEST_F(ServicesControllerTest, OpeningReloadsTheCatalogueAndTheListOnce) {
    mine = {21, 11};
    auto c = open();
    ASSERT_TRUE(spinUntil([&] { return apps->mine().get() == Ids({21, 11}) && !apps->sorts().get().isEmpty(); }));
    EXPECT_EQ(count("/apps/catalog"), 1);
    EXPECT_EQ(count("/apps/mine/get"), 1);
    // The fallback "x" makes a missing field fail: the first request has to carry a version, and
    // an empty one.
    EXPECT_EQ(last("/apps/catalog")->value("version", std::string("x")), "");
    // A view coming back does not reload the catalogue; a forced reload does.
    c->attachView();
    c->attachView();
    await(c->reload(true));
    EXPECT_EQ(count("/apps/catalog"), 2);
    EXPECT_EQ(count("/apps/mine/get"), 2);
    // The second request carries the version that the server gave in its first answer.
    EXPECT_EQ(last("/apps/catalog")->value("version", std::string()), "v1");
    c->detachView();
    c->detachView();
}

TEST_F(ServicesControllerTest, TheListTakesFiftyIdsHiddenOnesIncluded) {
    struct Case {
        int held;
        qint64 fhidden;
        const char* message;  // none: added and saved
    };
    // Adding to 49 makes 50, which is still allowed. At 50 there is no room, and 45 held plus 5
    // hidden is 50 as well, but with the message that names the hidden ones.
    const Case cases[] = {
        {49, 0, nullptr},
        {50, 0, "-1|services_too_many(n=50)"},
        {45, 5, "-1|services_too_many_hidden(h=5,n=50)"},
        {0, 0, nullptr},
    };
    auto c = open();
    for (const Case& k : cases) {
        mine = range(30000, k.held);
        fhidden = k.fhidden;
        toasts.clear();
        await(apps->refreshMine());
        // Calls pile up over all the cases, so each one compares with the count before its own
        // toggle.
        const int sets = count("/apps/mine/set");
        await(c->toggleMineTask(21));
        if (!k.message) {
            EXPECT_EQ(count("/apps/mine/set"), sets + 1) << k.held;
            EXPECT_EQ(apps->mine().get().size(), k.held + 1);
            EXPECT_EQ(apps->mine().get().last(), 21);
            EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u',').toStdString();
        } else {
            // A refusal is decided on the client: no call is sent and the list stays as it was.
            EXPECT_EQ(count("/apps/mine/set"), sets) << k.held;
            EXPECT_EQ(apps->mine().get().size(), k.held);
            EXPECT_EQ(toasts, QStringList{QString::fromLatin1(k.message)}) << k.held;
        }
    }
    // Removing is never limited.
    mine = range(30000, 50);
    // Takes the place of one id, so the list is still full at 50 while 21 is now in it, and the
    // toggle has to remove it.
    mine[3] = 21;
    await(apps->refreshMine());
    await(c->toggleMineTask(21));
    EXPECT_FALSE(apps->mine().get().contains(21));
    EXPECT_EQ(apps->mine().get().size(), 49);
}

TEST_F(ServicesControllerTest, IdsHiddenOnThisDeviceCountTowardsTheLimitMessage) {
    useFeatures(Json{{"apps", false}});
    // 48 catalogue ids and two mini-apps, which this device hides while mini-apps are off.
    mine = range(30000, 48);
    // 48 + 2 makes 50 ids. The server reports none hidden here, so the h=2 in the message comes
    // from what this device hides.
    mine << 100001 << 100002;
    auto c = open();
    await(apps->refreshMine());
    toasts.clear();
    await(c->toggleMineTask(21));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|services_too_many_hidden(h=2,n=50)")});
    EXPECT_EQ(count("/apps/mine/set"), 0);
}

TEST_F(ServicesControllerTest, EditingPutsBackTheHiddenIdsAndCancellingChangesNothing) {
    useFeatures(Json{{"apps", false}});
    mine = {11, 100001, 21, 22};
    myApps = Json::array({app(100001, "Mine")});
    auto c = open();
    loadAll();
    // Dismissed: nothing is sent.
    await(c->editTask(&sheets));
    EXPECT_EQ(sheets.shown, Ids({11, 21, 22}));  // the mini-app is hidden here
    EXPECT_EQ(count("/apps/mine/set"), 0);
    // Reordered: the hidden app keeps its place before its visible successor.
    sheets.mineAnswer = Ids{22, 21, 11};
    await(c->editTask(&sheets));
    ASSERT_TRUE(last("/apps/mine/set"));
    // Before the edit 100001 stood right in front of 21. The sheet answers 22, 21, 11 without it,
    // and it goes back in front of 21, giving 22, 100001, 21, 11.
    EXPECT_EQ(*last("/apps/mine/set"), (Json{{"ids", {22, 100001, 21, 11}}}));
    EXPECT_EQ(apps->mine().get(), Ids({22, 100001, 21, 11}));
}

TEST_F(ServicesControllerTest, LongPressOffersTheHomeBarOnlyForCatalogueServices) {
    myApps = Json::array({app(100001, "Mine")});
    auto c = open();
    loadAll();
    c->longPress(&sheets, *apps->resolve(11));
    MiniApp m;
    m.id = 100001;
    c->longPress(&sheets, ServiceEntry::ofApp(m));
    ASSERT_TRUE(spinUntil([&] { return !sheets.addAsked.isEmpty(); }));
    // longPress() gives nothing to await, so a few more turns of the event loop let a wrong second
    // request show up before the check.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(sheets.addAsked, Ids({11}));
}

TEST_F(ServicesControllerTest, OwnMiniAppsAreCreatedChangedAndDeletedOnlyWhenConfirmed) {
    myApps = Json::array({app(100001, "Mine")});
    auto c = open();
    loadAll();
    // value(0) gives a default app when the list is empty, so the check on the id fails instead of
    // the access.
    const MiniApp own = apps->myApps().get().value(0);
    ASSERT_EQ(own.id, 100001);

    // Cancelled sheets and a refused confirmation call no server.
    await(c->modifyTask(&sheets, std::nullopt));
    await(c->modifyTask(&sheets, own));
    await(c->removeTask(own));
    EXPECT_EQ(count("/apps/app/create") + count("/apps/app/update") + count("/apps/app/delete"), 0);
    // Just the removal asks for confirmation; the two cancelled sheets did not.
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].danger);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("apps_delete_title"));

    sheets.appAnswer = AppSheetValues{QStringLiteral("ref-1"), QStringLiteral("Calc"), false, QStringLiteral("sums"),
                                      QStringLiteral("https://calc.example.com")};
    await(c->modifyTask(&sheets, std::nullopt));
    // Ties each sheet value to its field: "ref-1" is sent as the icon and "sums" as the remark.
    EXPECT_EQ(*last("/apps/app/create"), (Json{{"name", "Calc"}, {"url", "https://calc.example.com"},
                                               {"remark", "sums"}, {"icon", "ref-1"}, {"public", false}}));
    await(c->modifyTask(&sheets, own));
    EXPECT_EQ(last("/apps/app/update")->at("id"), 100001);

    // A refused update shows the server's message, once.
    failing << QStringLiteral("/apps/app/update");
    toasts.clear();
    await(c->modifyTask(&sheets, own));
    // Gives a second toast time to arrive, so that the comparison proves the message came once.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|refused")});

    dialogs.yes = true;
    await(c->removeTask(own));
    EXPECT_EQ(*last("/apps/app/delete"), (Json{{"id", 100001}}));
    EXPECT_TRUE(apps->myApps().get().isEmpty());
}

}  // namespace
}  // namespace zk::test
