// The wizard's rules without a page: what it validates and when, which check
// still applies, the idempotency key a start takes, what a new import target
// does to the location mappings, the overwrite rows offered, the counts card,
// the pick's summary and total, the steps of a job's timeline and its counters.
#include "features/shop/clone/shop_clone_form.h"
#include "features/shop/clone/shop_clone_pick_controller.h"
#include "page_parts/shop/clone/shop_clone_texts.h"

#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::shop_clone_rules_test {

// Checks the wizard's form, the pick's total and the texts of a job by plain calls, with no
// controller and no peer. The form tests share a form that is valid from the start; each changes
// some fields and reads errors(), sig(), opts() or countRows(), which work from the fields as they
// are at that moment. Locations are the exception: they go in through setSourceLocations(),
// setTargetLocations() and retarget(), which also keep the drafts and mappings in step. The text
// tests build a job from JSON and compare its timeline, counters and colours.
ShopCloneSources sources() {
    return ShopCloneSources::fromJson(
        Json{{"mine", Json::array({Json{{"merchantid", "1001"}, {"name", "Kopi"}, {"role", "owner"}},
                                   Json{{"merchantid", "1002"}, {"name", "Mamak"}, {"role", "manager"}}})}});
}

// State 1 is a location in use; another state lets a test build one that the form must leave out.
ShopLocation location(const char* id, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.state = state;
    return l;
}

// Holds a form that makes a new store from store 1001, with English as the app's language and
// Malaysia as the country.
struct ShopCloneWizardRulesTest : ::testing::Test {
    ShopCloneForm form{ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 1, QString()}, QStringLiteral("en"),
                       QStringLiteral("MY")};
    // The name and the time zone are what the fresh form still lacks, so with both set errors()
    // starts out empty and each later error comes from the test's own change.
    void SetUp() override {
        form.sources = sources();
        form.draft.names()->of(QStringLiteral("en"))->setText(QStringLiteral("Kopi Two"));
        form.draft.tz = QStringLiteral("Asia/Kuala_Lumpur");
    }
    // Stores a check result for the form as it is now, so it must be called after the changes it
    // is meant to cover. The result carries a block even when ok is true, to show that ok alone
    // decides.
    void passCheck(bool ok = true) {
        form.checked = ShopCloneCheck::fromJson(Json{{"ok", ok}, {"blocks", Json::array({Json{{"key", "x"}}})}});
        form.checkedSig = form.sig();
    }
};

TEST_F(ShopCloneWizardRulesTest, TheDraftFollowsTheAppAndItsCountry) {
    EXPECT_EQ(form.draft.lang, "en");
    EXPECT_EQ(form.draft.country, "MY");
    EXPECT_EQ(form.draft.currency, "MYR");
    // A language the shop doesn't offer falls back to zh, and a country in lower case is
    // understood too.
    ShopNewStoreDraft zh(QStringLiteral("de_DE"), QStringLiteral("sg"));
    EXPECT_EQ(zh.lang, "zh");
    EXPECT_EQ(zh.currency, "SGD");
    // The currency follows the country for as long as the user hasn't picked one: SGD becomes MYR
    // here, but the USD picked next outlasts the change back to SG.
    zh.setCountry(QStringLiteral("my"));
    EXPECT_EQ(zh.currency, "MYR");
    zh.setCurrency(QStringLiteral("usd"));
    zh.setCountry(QStringLiteral("SG"));
    EXPECT_EQ(zh.currency, "USD") << "a picked currency stays";
    const Json fields = form.draft.cloneFields();
    // The text fixes the order of the fields. All three languages are sent even when empty, and a
    // store outside a group sends the group id "0".
    EXPECT_EQ(fields.dump(),
              R"({"kind":1,"groupid":"0","name":{"zh":"","en":"Kopi Two","ms":""},"lang":"en","currency":"MYR",)"
              R"("country":"MY","tz":"Asia/Kuala_Lumpur","modes":1,"has_venue":false})");
    // Choosing an entity line adds entity_type, which the fields above don't contain.
    form.draft.entityLineid = QStringLiteral("p:x");
    EXPECT_EQ(form.draft.cloneFields()["entity_type"], 1);
}

TEST_F(ShopCloneWizardRulesTest, ValidationNamesEachFieldAndSkipsLocationsNotBuilt) {
    EXPECT_TRUE(form.errors().isEmpty());
    form.srcMine.clear();
    EXPECT_EQ(form.errors().value("source"), "shopcln_err_source");
    form.srcMine = QStringLiteral("1001");
    form.mode = 2;
    EXPECT_EQ(form.errors().value("target"), "shopcln_err_target");
    // The same form in mode 2 checks the target instead and leaves the fields of a new store
    // alone.
    EXPECT_FALSE(form.errors().contains("tz")) << "an import asks nothing of a new store";
    form.mode = 1;
    form.draft.tz.clear();
    form.draft.online = false;
    form.draft.offline = true;
    // Blanks alone count as no name.
    form.draft.names()->of(QStringLiteral("en"))->setText(QStringLiteral("  "));
    const QMap<QString, QString> e = form.errors();
    EXPECT_EQ(e.value("tz"), "shopm_err_tz");
    EXPECT_EQ(e.value("name"), "shopm_err_name_required");
    EXPECT_FALSE(e.contains("modes"));
    EXPECT_FALSE(e.contains("place")) << "the wizard asks no place of the store itself";

    form.draft.tz = QStringLiteral("Asia/Kuala_Lumpur");
    form.draft.names()->of(QStringLiteral("en"))->setText(QStringLiteral("Kopi Two"));
    // Both locations start out as to be built, so each is asked for a place, whether it has a name
    // or not.
    form.setSourceLocations(QList<ShopCloneSrcLocation>{{"1", "Bangsar", 1}, {"2", "", 2}});
    EXPECT_EQ(form.errors().value("loc_1"), "shopm_err_place_p");
    EXPECT_EQ(form.errors().value("loc_2"), "shopm_err_place_p");
    // A location that isn't built is not validated, so its error goes away without a place being
    // given.
    form.locDrafts.at("2").build = false;
    ShopPlace place;
    place.lat = "3.1";
    place.lon = "101.6";
    form.locDrafts.at("1").place = place;
    // 65 characters are too many for a location's name, and the error has its own key beside the
    // one for the place.
    form.locDrafts.at("1").names->of(QStringLiteral("zh"))->setText(QString(65, QLatin1Char('x')));
    EXPECT_FALSE(form.errors().contains("loc_1"));
    EXPECT_FALSE(form.errors().contains("loc_2"));
    EXPECT_EQ(form.errors().value("locname_1"), "shopm_err_name_long");
    form.locDrafts.at("1").names->set(ShopLabels());
    EXPECT_TRUE(form.errors().isEmpty()) << "a location's name may stay empty";
    // Kind 2 changes two things: the error for a place gets another text, and a group becomes
    // required.
    form.draft.kind = 2;
    form.locDrafts.at("2").build = true;
    EXPECT_EQ(form.errors().value("loc_2"), "shopm_err_place");
    EXPECT_EQ(form.errors().value("group"), "shopm_err_group");
}

TEST_F(ShopCloneWizardRulesTest, ACheckAppliesOnlyWhileItsSignatureHoldsAndSaysOk) {
    EXPECT_FALSE(form.checkValid());
    passCheck();
    EXPECT_TRUE(form.checkValid()) << "blocks alone enable nothing and disable nothing";
    // The form's signature covers the parts, so this one switch makes the check invalid.
    form.parts.insert(QStringLiteral("stocks"), false);
    EXPECT_FALSE(form.checkValid());
    // Back at the checked options the signature is the same again, so the old check counts once
    // more without a new request.
    form.parts.insert(QStringLiteral("stocks"), true);
    EXPECT_TRUE(form.checkValid());
    // Names in the other languages belong to the signature as well.
    form.draft.names()->of(QStringLiteral("ms"))->setText(QStringLiteral("Kopi Dua"));
    EXPECT_FALSE(form.checkValid());
    // The signature fits this time, so it is the refused ok that keeps the start disabled.
    passCheck(false);
    EXPECT_FALSE(form.checkValid());
}

TEST_F(ShopCloneWizardRulesTest, AStartKeepsItsKeyOnlyForTheOptionsItWasFirstSentWith) {
    int made = 0;
    // Counts how many keys are made, so key1 on the second call proves that no new one was asked
    // for.
    const auto make = [&made] { return QStringLiteral("key") + QString::number(++made); };
    const std::string first = form.sig();
    EXPECT_EQ(form.idemFor(first, make), "key1");
    EXPECT_EQ(form.idemFor(first, make), "key1") << "a repeated start carries the same key";
    // Another part gives another signature, and the key made for the first one must not be used
    // for it.
    form.parts.insert(QStringLiteral("roles"), false);
    const std::string second = form.sig();
    ASSERT_NE(second, first);
    EXPECT_EQ(form.idemFor(second, make), "key2");
    EXPECT_EQ(form.idemFor(second, make), "key2");
}

TEST_F(ShopCloneWizardRulesTest, ANewImportTargetSendsNoLocationOfTheOldOne) {
    form.mode = 2;
    form.retarget(QStringLiteral("1002"));
    form.setSourceLocations(QList<ShopCloneSrcLocation>{{"1", "Bangsar", 1}, {"2", "Mid Valley", 2}});
    // Location 73 has state 0 and is dropped, which leaves two of the three.
    form.setTargetLocations({location("71"), location("72"), location("73", 0)});
    ASSERT_EQ(form.targetLocs.size(), 2) << "only locations in use are offered";
    form.locMap.insert("1", "71");
    form.locMap.insert("2", "72");
    // The offered locations are emptied and both mappings go back to "0", so 71 and 72 can't be
    // sent to a store they don't belong to.
    form.retarget(QStringLiteral("1003"));
    EXPECT_TRUE(form.targetLocs.isEmpty());
    for (const ShopCloneLoc& l : form.opts().locations) EXPECT_EQ(l.to, "0") << l.from.toStdString();
    form.locMap.insert("1", "81");
    // 99 is not among the new target's locations, so setTargetLocations() puts it back to "0",
    // while 81 is in the list and stays.
    form.locMap.insert("2", "99");
    form.setTargetLocations({location("81")});
    EXPECT_EQ(form.locMap.value("1"), "81");
    EXPECT_EQ(form.locMap.value("2"), "0");
    const Json body = form.opts().toJson();
    EXPECT_EQ(body["locations"].dump(), R"([{"from":"1","to":"81"},{"from":"2","to":"0"}])");
}

TEST_F(ShopCloneWizardRulesTest, OverwriteRowsAreTheSevenItemsAndImagesOnlyFromAnOwnStore) {
    form.mode = 2;
    form.target = QStringLiteral("1002");
    // The logo isn't one of the items the form offers, so it is left out although the check lists
    // it; the other three keep the order of the check.
    form.preview = ShopCloneCheck::fromJson(
        Json{{"overwrite_view", Json::array({Json{{"item", "hours"}}, Json{{"item", "logo"}}, Json{{"item", "images"}},
                                             Json{{"item", "intro"}}})}});
    QStringList items;
    for (const ShopCloneOverwriteView& v : form.overwriteItems()) items << v.item;
    EXPECT_EQ(items, QStringList({"hours", "images", "intro"}));
    // modes is ticked but not on offer, so opts() drops it.
    form.overwrite = {QStringLiteral("intro"), QStringLiteral("hours"), QStringLiteral("modes")};
    EXPECT_EQ(form.opts().overwrite, QStringList({"hours", "intro"}));
    // The body has its own order, intro before hours, which differs from the sorted list in
    // opts(); the two must not be compared as text.
    EXPECT_EQ(form.opts().toJson()["overwrite"].dump(), R"(["intro","hours"])");
    // With a source of kind 2 the images row is withheld although the check still lists it.
    form.srcKind = 2;
    items.clear();
    for (const ShopCloneOverwriteView& v : form.overwriteItems()) items << v.item;
    EXPECT_EQ(items, QStringList({"hours", "intro"}));
}

TEST_F(ShopCloneWizardRulesTest, SourceChangesClearThePickOverwriteAndAnImportIntoTheSourceItself) {
    form.mode = 2;
    form.target = QStringLiteral("1002");
    form.pick = ShopClonePick{{"5"}, {}, 1};
    form.overwrite = {QStringLiteral("intro")};
    // The source now equals the target. Setting the field alone changes nothing else;
    // sourceTouched() clears the pick, the overwrite list and the target and marks the form as
    // dirty.
    form.srcMine = QStringLiteral("1002");
    form.sourceTouched();
    EXPECT_EQ(form.pick, ShopClonePick{});
    EXPECT_TRUE(form.overwrite.isEmpty());
    EXPECT_EQ(form.target, "");
    EXPECT_TRUE(form.dirty);
    QStringList targets;
    for (const ShopCloneMine& m : form.targetChoices()) targets << m.merchantid;
    // The source itself isn't offered as a target, so of the two stores 1001 is left.
    EXPECT_EQ(targets, QStringList{"1001"});
}

TEST_F(ShopCloneWizardRulesTest, AManagedSourceMakesAPersonalStore) {
    form.draft.kind = 2;
    // The user has the role of manager in 1002, not of owner, so a store made from it can't stay
    // of kind 2 and forcePersonal() sets it to 1.
    form.srcMine = QStringLiteral("1002");
    EXPECT_TRUE(form.manager());
    form.forcePersonal();
    EXPECT_EQ(form.draft.kind, 1);
    // The rule concerns a new store; an import makes none, so manager() turns false for the same
    // source.
    form.mode = 2;
    EXPECT_FALSE(form.manager());
}

TEST_F(ShopCloneWizardRulesTest, ATemplatesVenueFollowsTheOfflineSwitchUntilFlipped) {
    form.srcKind = 2;
    form.setSourceLocations(QList<ShopCloneSrcLocation>{{"0", "", 1}});
    // The offline switch is still off, so the template's venue starts out as not built.
    EXPECT_FALSE(form.locDrafts.at("0").build);
    form.draft.offline = true;
    form.followOffline();
    EXPECT_TRUE(form.locDrafts.at("0").build);
    form.locDrafts.at("0").build = false;
    // Marks the choice as made by the user. Without it, switching offline off and on again below
    // would set build back to true.
    form.locDrafts.at("0").touched = true;
    form.draft.offline = false;
    form.followOffline();
    form.draft.offline = true;
    form.followOffline();
    EXPECT_FALSE(form.locDrafts.at("0").build);
}

// The picked number wins over the total, so products show 4 and not 9. A limit can have a used
// part ("3 / 500"), be a plain number ("10") or be absent.
TEST_F(ShopCloneWizardRulesTest, TheCountsCardListsWhatTheCheckCountsAndTheStoreOnlyForANewOne) {
    const ShopCloneCheck check = ShopCloneCheck::fromJson(Json::parse(
        R"({"counts":{"products":{"picked":4,"total":9},"roles":2,"sections":{"total":5},"caps":1},
            "limits":{"products":{"used":3,"max":500},"stores":{"used":2,"max":20},"roles":10}})"));
    const QList<ShopCloneCountRow> rows = form.countRows(check);
    // The rows come in the form's own order, sections before roles, although the check names roles
    // first; caps gets no row.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (ShopCloneCountRow{"products", "4", "3 / 500"}));
    EXPECT_EQ(rows[1], (ShopCloneCountRow{"sections", "5", ""}));
    EXPECT_EQ(rows[2], (ShopCloneCountRow{"roles", "2", "10"}));
    // The one store comes from the mode and not from the counts, so the row goes away for an
    // import.
    EXPECT_EQ(rows[3], (ShopCloneCountRow{"stores", "1", "2 / 20"}));
    form.mode = 2;
    EXPECT_EQ(form.countRows(check).size(), 3);
}

TEST_F(ShopCloneWizardRulesTest, ThePickShowsItsModeSummaryAndTotal) {
    EXPECT_EQ(form.pickMode(), "all");
    EXPECT_EQ(form.pickSummary(), "");
    // A pick holds the products first, then the sections, then the total.
    form.pick = ShopClonePick{{}, {"c11", "c12"}, 9};
    EXPECT_EQ(form.pickMode(), "sections");
    EXPECT_EQ(form.pickSummary(),
              zk::tr("shopcln_picked_sections", {{"n", "2"}}) + " · " + zk::tr("shopcln_picked_total", {{"n", "9"}}));
    // One picked product is enough to make the mode products, even with sections still ticked.
    form.pick.products = {"5"};
    EXPECT_EQ(form.pickMode(), "products");

    ShopCloneTree tree = ShopCloneTree::fromJson(Json::parse(
        R"({"sections":[{"key":"A","count":5},{"key":"B","parent_key":"A","count":2}],
            "products":[{"key":"1","section_key":"A"},{"key":"2","section_key":"B"}]})"));
    // Remembers the sections of products met in earlier trees, for those that the present tree no
    // longer shows.
    const QHash<QString, QString> seen{{"9", "B"}, {"1", "B"}};
    // A gives 5. Product 1 lies in A by the tree, so it is already counted, whatever seen says.
    // Products 2 and 9 lie in B, which isn't ticked, and 77 is unknown, so each adds 1: 8 in all.
    EXPECT_EQ(shopClonePickTotal(tree, {"A"}, {"1", "2", "9", "77"}, seen), 5 + 1 + 1 + 1)
        << "the tree's own section wins; an unknown product counts once";
    // B gives 2 and covers both products, 2 through the tree and 9 through seen.
    EXPECT_EQ(shopClonePickTotal(tree, {"B"}, {"2", "9"}, seen), 2);
    // A ticked section that has left the tree adds nothing.
    EXPECT_EQ(shopClonePickTotal(tree, {"gone"}, {}, seen), 0);
}

TEST(ShopCloneTextTest, RunesAreCutAt64CodePoints) {
    // This character takes two UTF-16 units, so 64 of them have a size of 128; a cut by size()
    // would keep just 32.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QString sixtyFive;
    for (int i = 0; i < 65; ++i) sixtyFive += astral;
    EXPECT_EQ(shopRuneClip(sixtyFive).size(), 128);
    EXPECT_EQ(shopRuneClip(QString(64, QLatin1Char('a'))), QString(64, QLatin1Char('a')));
    EXPECT_EQ(shopRuneClip(QString(70, QLatin1Char('a'))).size(), 64);
}

// The counters are given as strings and for sections alone, so a job whose step has another name
// finds no counters.
ShopCloneJob job(qint64 mode, qint64 state, qint64 step) {
    return ShopCloneJob::fromJson(
        Json{{"mode", mode},
             {"state", state},
             {"step", step},
             {"step_name", "sections"},
             {"counts", Json{{"sections", Json{{"done", "3"}, {"total", "10"}, {"draft", "0"}, {"skipped", "2"}}}}}});
}

TEST(ShopCloneTextTest, TheTimelineMarksDoneCurrentFailedAndLaterSteps) {
    EXPECT_EQ(shopCloneStepEntries(job(2, 2, 40)).size(), 16);
    const QList<ShopCloneStepEntry> running = shopCloneStepEntries(job(1, 2, 40));
    ASSERT_EQ(running.size(), 18);
    // Step 40 is the sixth entry of a new store's timeline, so the five before it are done.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(running[i].look, ShopCloneStepLook::done) << i;
    EXPECT_EQ(running[0].status, zk::tr("shopcln_step_done"));
    EXPECT_EQ(running[5].key, "shop_clone_step_40");
    EXPECT_EQ(running[5].look, ShopCloneStepLook::current);
    EXPECT_EQ(running[5].tone, BadgeTone::warn);
    EXPECT_EQ(running[5].status, shopCloneStateText(2));
    // The line with the counters belongs to the current step; a later step shows neither status
    // nor line.
    EXPECT_EQ(running[5].line, shopCloneCountsText(job(1, 2, 40)));
    EXPECT_EQ(running[6].look, ShopCloneStepLook::later);
    EXPECT_EQ(running[6].status, "");
    EXPECT_EQ(running[6].line, "");

    const QList<ShopCloneStepEntry> failed = shopCloneStepEntries(job(1, 5, 60));
    EXPECT_EQ(failed[7].key, "shop_clone_step_60");
    EXPECT_EQ(failed[7].look, ShopCloneStepLook::failed);
    EXPECT_EQ(failed[7].tone, BadgeTone::critical);
    // A cancelled job, state 6, marks the step it stopped at in the same way as a failed one.
    EXPECT_EQ(shopCloneStepEntries(job(1, 6, 60))[7].look, ShopCloneStepLook::failed);
    // In state 4 the job has ended, so every entry is done, although step still says 60.
    for (const ShopCloneStepEntry& e : shopCloneStepEntries(job(1, 4, 60)))
        EXPECT_EQ(e.look, ShopCloneStepLook::done) << e.key.toStdString();

    // The draft counter is 0 and gets no text of its own; done and skipped are joined by the dot.
    EXPECT_EQ(shopCloneCountsText(job(1, 2, 40)), zk::tr("shopcln_count_done", {{"done", "3"}, {"total", "10"}}) +
                                                      " · " + zk::tr("shopcln_count_skipped", {{"n", "2"}}));
    ShopCloneJob none = job(1, 2, 40);
    none.stepName = QStringLiteral("products");
    EXPECT_EQ(shopCloneCountsText(none), "");
    EXPECT_EQ(shopCloneStateTone(4), BadgeTone::warn);
    EXPECT_EQ(shopCloneStateTone(3), BadgeTone::success);
    EXPECT_EQ(shopCloneStateTone(5), BadgeTone::critical);
    EXPECT_EQ(shopCloneStateTone(6), BadgeTone::neutral);
    EXPECT_EQ(shopCloneEtypeText("zzz"), zk::tr("shopcln_etype_other"));
    // The id in the route's arguments wins over the fallback; without arguments the fallback is
    // used, even when it is empty.
    EXPECT_EQ(shopCloneJobArg(std::any(QVariantMap{{"jobid", "88001"}}), "9"), "88001");
    EXPECT_EQ(shopCloneJobArg(std::any(), "9"), "9");
    EXPECT_EQ(shopCloneJobArg(std::any(), ""), "");
}

}  // namespace zk::shop_clone_rules_test
