// The shipping template editor over scripted calls: what a new template is,
// what switching its kind keeps, which texts stop a save and how the radius
// shapes the tiers, how sheets' answers land in the working copy, and how a
// save that meets a newer version rebases the edits on the stored record; a
// new template whose save got no answer is looked for before it goes again.
#include "features/shop/ship/shop_ship_edit_controller.h"

#include "core/ready_task.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <deque>

namespace zk::shop_ship_edit_controller_test {

Result ok() {
    return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
}
// A refusal the server did answer, with the key that tells the controller which kind it is, such
// as "shop.conflict". A save that got no answer is scripted with Result::fromError instead.
Result failed(const char* key) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "refused"}});
}

// A stored express template, read through fromJson like a real record. Money is held in minor
// units as text, so the fee "500" shows as 5.00. Tests vary the id and the version; the rest is
// the same each time, so any difference found later comes from the test itself.
ShopShipTpl saved(const QString& tplid, const QString& version) {
    Json j = Json{{"tplid", toStd(tplid)},
                  {"version", toStd(version)},
                  {"name", "Peninsular"},
                  {"kind", 1},
                  {"calc", 1},
                  {"state", 1},
                  {"in_use", 3},
                  {"rules",
                   {{"default", {{"first", "1"}, {"fee", "500"}, {"add", "1"}, {"add_fee", "200"}}},
                    {"regions", Json::array()},
                    {"deny", Json::array()},
                    {"only", false}}},
                  {"free", Json::array()},
                  {"min_order", "0"},
                  {"pack", {{"per", ""}, {"fee", "0"}}}};
    return ShopShipTpl::fromJson(j);
}

class ShopShipEditControllerTest : public ::testing::Test {
protected:
    // The currency decides how typed amounts are read: MYR has two decimals, so "6.50" becomes
    // "650" and "30" becomes "3000".
    ShopManage store() const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.state = 1;
        s.my.rel = 1;
        return s;
    }
    // Wires the controller to fakes that record what they were given and answer from the fixture's
    // fields. Without a template it edits a new one. The fakes hold the fixture's this, so a
    // controller must not outlive the test, and answers may be changed between calls because they
    // are read when the fake runs.
    std::unique_ptr<ShopShipTplEditController> editor(std::optional<ShopShipTpl> tpl = std::nullopt) {
        ShopShipEditDeps d;
        d.save = [this](QString, ShopShipTpl t) {
            // Recorded before the answer is chosen, so refused and unanswered saves count in sent
            // as well.
            sent << t;
            // An empty script means the save succeeds; otherwise replies are used up from the
            // front, one for each save.
            Result r = replies.empty() ? ok() : replies.front();
            if (!replies.empty()) replies.pop_front();
            return readyTask(r);
        };
        d.list = [this](QString) -> QCoro::Task<ShopShipTplList> {
            ++lists;
            // An unset list stands for a read that fails. The call has been counted by then, and
            // the exception reaches the controller when it awaits the task.
            if (!listed) throw std::runtime_error("offline");
            co_return ShopShipTplList(*listed);
        };
        d.remove = [this](ShopManage, ShopShipTpl) { return readyTask(removeAnswer); };
        d.locations = [this](QString) -> QCoro::Task<QList<ShopLocation>> {
            ++locationReads;
            co_return locations;
        };
        d.ruleSheet = [this](ShopShipRegionRule r, int, QString) {
            shownRule = r;
            return readyTask(nextRule);
        };
        d.freeSheet = [this](ShopShipFree f, QString, bool regional) {
            shownFree = f;
            freeRegional = regional;
            return readyTask(nextFree);
        };
        d.tierSheet = [this](ShopShipTier t, QString, std::optional<qint64> fixedTo) {
            shownTier = t;
            tierFixed = fixedTo;
            return readyTask(nextTier);
        };
        d.confirmRemove = [this](QString text) {
            asked << text;
            return readyTask(yes);
        };
        d.confirmLeave = [this] {
            ++leaveAsked;
            return readyTask(yes);
        };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        d.regionsText = [](const std::optional<QList<ShopShipRegion>>& r) {
            return r ? QString::number(r->size()) + QStringLiteral(" regions") : QStringLiteral("everywhere");
        };
        auto c = std::make_unique<ShopShipTplEditController>(std::move(d), store(), std::move(tpl));
        // The signal is the way the page is told to close, so an empty closed list means that the
        // page stayed open.
        QObject::connect(c.get(), &ShopShipTplEditController::closeWith,
                         [this](std::optional<bool> r) { closed << r; });
        return c;
    }

    QList<ShopShipTpl> sent;
    std::deque<Result> replies;
    std::optional<ShopShipTplList> listed;
    int lists = 0;
    bool removeAnswer = true;
    QList<ShopLocation> locations;
    int locationReads = 0;
    // What the sheets answer next. A value stays until a test replaces it, and an unset one hands
    // the controller no result.
    std::optional<ShopShipRegionRule> nextRule;
    std::optional<ShopShipFree> nextFree;
    std::optional<ShopShipTier> nextTier;
    std::optional<ShopShipRegionRule> shownRule;
    std::optional<ShopShipFree> shownFree;
    std::optional<ShopShipTier> shownTier;
    bool freeRegional = false;
    // The bound handed to the tier sheet; unset means that the sheet was opened for a tier whose
    // bound may be chosen.
    std::optional<qint64> tierFixed;
    QStringList asked;
    // One answer for both questions, the one before a row or template is removed and the one
    // before leaving.
    bool yes = true;
    int leaveAsked = 0;
    QStringList toasts;
    // How the page was closed: true after a save or a delete, no value after leaving without
    // either.
    QList<std::optional<bool>> closed;
};

TEST_F(ShopShipEditControllerTest, ANewTemplateIsExpressByItemsAndSavesWithTheTypedTexts) {
    auto c = editor();
    EXPECT_TRUE(c->isNew());
    const ShopShipTpl& t = c->tpl();
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.calc, 1);
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(t.dflt, (ShopShipFee{"1", "0", "1", "0"}));
    EXPECT_EQ(c->minOrderInput().value(), "0.00");
    EXPECT_TRUE(t.packPer.isEmpty());
    EXPECT_FALSE(c->state().get().dirty);

    // Nothing is sent while the name is missing; the notice and a toast say why.
    test::await(c->save());
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_TRUE(c->state().get().error);
    EXPECT_EQ(c->nameError(), "shopship_err_name");
    EXPECT_EQ(c->state().get().errorShown, 1);
    EXPECT_EQ(toasts.size(), 1);

    // The spaces around the name are there to show that it is trimmed before it is sent.
    c->nameInput().setText(QStringLiteral("  West coast  "));
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_FALSE(c->state().get().error) << "typing clears the notice";
    c->dflt().fee.setText(QStringLiteral("6.50"));
    c->minOrderInput().setText(QStringLiteral("30"));
    test::await(c->save());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].name, "West coast");
    EXPECT_EQ(sent[0].dflt.fee, "650");
    EXPECT_EQ(sent[0].minOrder, "3000");
    EXPECT_EQ(sent[0].packFee, "0");
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
    EXPECT_FALSE(c->state().get().dirty);
}

TEST_F(ShopShipEditControllerTest, UnreadableTextsStopTheSaveButOnlyThoseThatCount) {
    auto c = editor();
    c->nameInput().setText(QStringLiteral("Any"));
    // The text is a number, but zero is no valid first step. The field gets its own error while
    // the notice above stays the general one about the fields.
    c->dflt().first.setText(QStringLiteral("0"));
    test::await(c->save());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(c->dfltError(QStringLiteral("first")), "shopship_err_unit");
    EXPECT_EQ(*c->state().get().error, zk::tr(QStringLiteral("shopship_err_fields")));

    // Delivery only to the listed regions: the default fee is not read, however it reads.
    ShopShipRegionRule rule;
    // A rule is added through the sheet before delivery is limited to listed regions, so there is
    // a region left to deliver to. The default "0" typed above stays in its field on purpose.
    rule.match = {ShopShipRegion::country(QStringLiteral("MY"))};
    nextRule = rule;
    test::await(c->editRuleTask(std::nullopt));
    c->setOnly(true);
    // A packing fee that does not read is no matter while nothing is charged for packing.
    c->packFeeInput().setText(QStringLiteral("bad"));
    test::await(c->save());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].only);
    // The unread field does not reach the record: the first unit goes out as the working copy's
    // "1", not as the typed "0".
    EXPECT_EQ(sent[0].dflt, (ShopShipFee{"1", "0", "1", "0"}));
    EXPECT_EQ(sent[0].packFee, "0");
}

TEST_F(ShopShipEditControllerTest, LocalDeliveryDropsFreeRegionsAndTheRadiusEndsTheLastTier) {
    auto c = editor();
    ShopShipFree regional;
    regional.match = QList<ShopShipRegion>{ShopShipRegion::country(QStringLiteral("SG"))};
    regional.qty = QStringLiteral("3");
    nextFree = regional;
    // No index means a new row; an index would edit the row in that place. The template is still
    // express here, so the sheet is opened with regions allowed.
    test::await(c->editFreeTask(std::nullopt));
    EXPECT_TRUE(freeRegional);
    ASSERT_EQ(c->tpl().free.size(), 1);
    // Turned on so that the switch to local delivery has a setting to clear.
    c->setOnly(true);

    ShopLocation place;
    place.locationid = QStringLiteral("L1");
    place.place.lat = QStringLiteral("3.1");
    place.place.lon = QStringLiteral("101.6");
    ShopLocation noPosition;
    noPosition.locationid = QStringLiteral("L2");
    // This one has a position and fails by its state alone, as the place before it fails by its
    // missing position alone; L1 is the one that passes both tests.
    ShopLocation shut;
    shut.locationid = QStringLiteral("L3");
    shut.state = 0;
    shut.place = place.place;
    locations = {place, noPosition, shut};
    c->setKind(2);
    EXPECT_FALSE(c->tpl().only);
    ASSERT_EQ(c->tpl().free.size(), 1);
    EXPECT_FALSE(c->tpl().free[0].match) << "local delivery applies everywhere";
    EXPECT_EQ(c->tpl().free[0].qty, "3");
    // setKind starts reading the places and returns at once, so the result has to be waited for.
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().locations.has_value(); }));
    ASSERT_EQ(c->state().get().locations->size(), 1);
    EXPECT_EQ(c->state().get().locations->at(0).locationid, "L1") << "in use and on the map only";
    c->setKind(1);
    EXPECT_FALSE(c->tpl().free[0].match) << "switching back does not bring the regions back";
    c->setKind(2);

    // Name and starting place are filled in, which leaves the radius as the one reason for the
    // saves below to be stopped.
    c->nameInput().setText(QStringLiteral("Nearby"));
    c->setFrom(QStringLiteral("L1"));
    // One value too small and one too large. Neither gets into the working copy, so the last tier
    // keeps ending at 5000.
    for (const char* bad : {"99", "100001"}) {
        SCOPED_TRACE(bad);
        c->radiusInput().setText(QString::fromLatin1(bad));
        EXPECT_EQ(c->lastBound(), 5000) << "the stored radius while the typed one is out of range";
        test::await(c->save());
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(*c->state().get().error, zk::tr(QStringLiteral("shopship_err_fields")));
        EXPECT_EQ(c->radiusError(), "shopship_err_radius");
    }

    // Tiers: a new one goes before the last, the others stay in order of their bounds.
    nextTier = ShopShipTier{2000, QStringLiteral("300")};
    test::await(c->editTierTask(std::nullopt));
    EXPECT_FALSE(tierFixed) << "only the last tier's bound is fixed";
    nextTier = ShopShipTier{3000, QStringLiteral("400")};
    test::await(c->editTierTask(std::nullopt));
    nextTier = ShopShipTier{4000, QStringLiteral("300")};
    test::await(c->editTierTask(0));
    QList<qint64> bounds;
    for (const ShopShipTier& t : c->tpl().tiers) bounds << t.toM;
    EXPECT_EQ(bounds, (QList<qint64>{3000, 4000, 5000}));

    // A readable radius takes effect as soon as it is typed, so index 2, the last tier, is opened
    // with its bound fixed at 8000 before anything is saved.
    c->radiusInput().setText(QStringLiteral("8000"));
    nextTier = ShopShipTier{8000, QStringLiteral("900")};
    test::await(c->editTierTask(2));
    EXPECT_EQ(tierFixed, 8000) << "the last tier opens at the typed radius";
    test::await(c->save());
    ASSERT_EQ(sent.size(), 1) << c->state().get().error.value_or(QString()).toStdString();
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_EQ(sent[0].radiusM, 8000);
    ASSERT_EQ(sent[0].tiers.size(), 3);
    EXPECT_EQ(sent[0].tiers.last(), (ShopShipTier{8000, QStringLiteral("900")}));
}

TEST_F(ShopShipEditControllerTest, RowsAreReorderedAndRemovedOnlyAfterAYes) {
    // The stored template has no region rules, so the three added here are the whole list, in the
    // order MY, SG, CN.
    auto c = editor(saved(QStringLiteral("7"), QStringLiteral("3")));
    for (const char* code : {"MY", "SG", "CN"}) {
        ShopShipRegionRule rule;
        rule.match = {ShopShipRegion::country(QString::fromLatin1(code))};
        nextRule = rule;
        test::await(c->editRuleTask(std::nullopt));
    }
    const auto codes = [&] {
        QStringList out;
        for (const ShopShipRegionRule& r : c->tpl().regions) out << r.match[0].c;
        return out;
    };
    // The target is the place the row has after it was taken out: moving row 0 of MY, SG, CN to 2
    // puts MY at the end.
    c->moveRule(0, 2);
    EXPECT_EQ(codes(), (QStringList{"SG", "CN", "MY"}));
    c->moveRule(2, 9);
    EXPECT_EQ(codes(), (QStringList{"SG", "CN", "MY"})) << "a target past the end is the end";
    c->moveRule(1, 0);
    EXPECT_EQ(codes(), (QStringList{"CN", "SG", "MY"}));

    yes = false;
    // A no leaves the list as it was, yet the question is recorded, which shows that it was asked
    // before anything was removed.
    test::await(c->removeRuleTask(1));
    EXPECT_EQ(codes(), (QStringList{"CN", "SG", "MY"}));
    EXPECT_EQ(asked, QStringList{"1 regions"}) << "asked with the row's own text";
    yes = true;
    test::await(c->removeRuleTask(1));
    EXPECT_EQ(codes(), (QStringList{"CN", "MY"}));
    // An edited rule keeps its place.
    ShopShipRegionRule edited;
    edited.match = {ShopShipRegion::country(QStringLiteral("HK"))};
    nextRule = edited;
    // The sheet has to open with the rule that is in the row now, CN, and its answer replaces that
    // rule without moving it.
    test::await(c->editRuleTask(0));
    EXPECT_EQ(shownRule->match[0].c, "CN");
    EXPECT_EQ(codes(), (QStringList{"HK", "MY"}));
}

TEST_F(ShopShipEditControllerTest, LeavingAfterAnyEditAsksAndADeleteClosesWithTrue) {
    auto c = editor(saved(QStringLiteral("7"), QStringLiteral("3")));
    // Nothing was edited, so the page closes without a question and with no value, which tells the
    // caller that nothing was saved.
    test::await(c->leave());
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closed, (QList<std::optional<bool>>{std::nullopt}));
    closed.clear();

    auto d = editor(saved(QStringLiteral("7"), QStringLiteral("3")));
    d->nameInput().setText(QStringLiteral("Peninsular!"));
    d->nameInput().setText(QStringLiteral("Peninsular"));  // undone by hand: still an edit
    // The name reads as it was loaded, but the controller notes that an edit took place and does
    // not compare texts, so leaving still asks. A no keeps the page open with the edits in it.
    yes = false;
    test::await(d->leave());
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_TRUE(closed.isEmpty());
    yes = true;
    test::await(d->leave());
    EXPECT_EQ(closed, (QList<std::optional<bool>>{std::nullopt}));
    closed.clear();

    // The controller is still usable after leaving, as the fixture merely records the close.
    // closed was emptied before, so what it holds from here on comes from the delete.
    removeAnswer = false;
    test::await(d->remove());
    EXPECT_TRUE(closed.isEmpty()) << "a refused delete keeps the page";
    removeAnswer = true;
    test::await(d->remove());
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
}

// Three records meet here: the one loaded at version 3, the user's copy with a new name, and the
// stored one at version 4 with another fee and packing. A field the user changed keeps the user's
// value, the others take the stored value, and the version becomes 4 so that the next save is
// based on the record now stored.
TEST_F(ShopShipEditControllerTest, AConflictKeepsTheUsersFieldsAndTakesTheStoredOnesUnderTheStoredVersion) {
    const ShopShipTpl loaded = saved(QStringLiteral("7"), QStringLiteral("3"));
    auto c = editor(loaded);
    // This user renames the template; another editor meanwhile raised the default fee and set packing.
    c->nameInput().setText(QStringLiteral("Peninsula"));
    ShopShipTpl theirs = loaded;
    theirs.version = QStringLiteral("4");
    theirs.dflt.fee = QStringLiteral("900");
    theirs.packPer = QStringLiteral("order");
    theirs.packFee = QStringLiteral("150");
    ShopShipTplList list;
    // Another template comes first in the list, so the stored record has to be found by its id and
    // not by its place.
    list.tpls = {saved(QStringLiteral("8"), QStringLiteral("1")), theirs};
    listed = list;
    replies = {failed("shop.conflict"), ok()};

    test::await(c->save());
    // The merge does not send the save again by itself; the user sees the merged fields first and
    // saves once more.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("shopm_conflict_merged")));
    EXPECT_EQ(c->tpl().version, "4");
    EXPECT_EQ(c->tpl().name, "Peninsula");
    EXPECT_EQ(c->tpl().packPer, "order");
    // The input texts must follow the merge as well as the record. If the fee field still read
    // 5.00, the next save would read it and overwrite the stored 900 with 500.
    EXPECT_EQ(c->dflt().fee.value(), "9.00") << "the field shows their value";
    EXPECT_EQ(c->packFeeInput().value(), "1.50");
    EXPECT_EQ(c->nameInput().value(), "Peninsula");
    // The new name is in the working copy but not yet stored, so leaving now would still lose an
    // edit.
    EXPECT_TRUE(c->state().get().dirty);

    test::await(c->save());
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].version, "4");
    EXPECT_EQ(sent[1].name, "Peninsula");
    EXPECT_EQ(sent[1].dflt.fee, "900") << "the second save keeps their change";
    EXPECT_EQ(sent[1].packFee, "150");
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
}

// Three ways for a conflict to end without a merge: a new template has no stored record to look
// for, id 9 is missing from a list that holds just 7, and for id 7 the list itself cannot be read.
// In each case the version and the typed name must stay as they were, so the user's work is not
// lost.
TEST_F(ShopShipEditControllerTest, AConflictOfAGoneOrNeverSavedTemplateOrAFailedReadSaysSo) {
    struct Case {
        std::optional<ShopShipTpl> tpl;
        bool listReads;
        const char* toast;
    };
    const Case cases[] = {{std::nullopt, true, "shopship_gone"},
                          {saved(QStringLiteral("9"), QStringLiteral("1")), true, "shopship_gone"},
                          {saved(QStringLiteral("7"), QStringLiteral("3")), false, "shopm_conflict_refresh_failed"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.toast);
        toasts.clear();
        ShopShipTplList list;
        list.tpls = {saved(QStringLiteral("7"), QStringLiteral("5"))};
        listed = k.listReads ? std::optional<ShopShipTplList>(list) : std::nullopt;
        replies = {failed("shop.conflict")};
        auto c = editor(k.tpl);
        c->nameInput().setText(QStringLiteral("Mine"));
        // Taken before the save, because the check below is that a conflict without a merge does
        // not touch it; the stored template 7 is already at version 5.
        const QString version = c->tpl().version;
        test::await(c->save());
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.last(), zk::tr(QString::fromLatin1(k.toast)));
        EXPECT_EQ(c->tpl().version, version);
        EXPECT_EQ(c->nameInput().value(), "Mine");
    }
}

// When no answer comes, the template may or may not have been stored, so sending it again blindly
// could make a second one. The next save therefore reads the list first. Found and unchanged, it
// closes without sending; found but edited since, it is sent as a change of id 12; not found, it
// is sent again as new, with id "0".
TEST_F(ShopShipEditControllerTest, ANewTemplateWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    ShopShipTpl made = saved(QStringLiteral("12"), QStringLiteral("1"));
    made.name = QStringLiteral("West coast");
    const ShopShipTpl other = saved(QStringLiteral("11"), QStringLiteral("4"));  // "Peninsular"
    struct Case {
        const char* name;
        QList<ShopShipTpl> tpls;
        bool editedSince;
        const char* toast;
        int saves;
        const char* secondId;
    };
    const Case cases[] = {{"made, nothing changed since", {other, made}, false, "shop_create_found", 1, ""},
                          {"made, changed since", {made}, true, "shop_create_found", 2, "12"},
                          {"not made", {other}, false, "shop_create_absent", 2, "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sent.clear();
        toasts.clear();
        closed.clear();
        ShopShipTplList list;
        list.tpls = k.tpls;
        listed = list;
        // The first save gets an error with no server answer behind it. The ok is for a second
        // send, which the first case never makes; the script is set anew for each case, so a reply
        // left over does no harm.
        replies = {Result::fromError(QStringLiteral("unable to connect")), ok()};
        auto c = editor();
        c->nameInput().setText(QStringLiteral("West coast"));
        test::await(c->save());
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(closed.isEmpty()) << "no answer: the page stays";
        // An edit between the two saves: the stored template lacks this minimum, so finding it is
        // not enough and the change still has to be sent.
        if (k.editedSince) c->minOrderInput().setText(QStringLiteral("30"));
        test::await(c->save());
        ASSERT_FALSE(toasts.isEmpty());
        // The first toast of the whole case, so this also shows that the unanswered save raised
        // none of its own.
        EXPECT_EQ(toasts.first(), zk::tr(QString::fromLatin1(k.toast)));
        ASSERT_EQ(sent.size(), k.saves) << "a template made once is not made again";
        if (k.saves == 2) EXPECT_EQ(sent.last().tplid, QLatin1String(k.secondId));
        if (k.editedSince) EXPECT_EQ(sent.last().minOrder, "3000");
        // Each case ends with the page closed as saved, including the one where the second save
        // sent nothing.
        EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
    }
}

}  // namespace zk::shop_ship_edit_controller_test
