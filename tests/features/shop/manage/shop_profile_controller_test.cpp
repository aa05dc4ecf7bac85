// The store profile editor over scripted answers: the save body and what a
// locked currency leaves out, the checks that keep a save from going, the
// lock-minute choices, uploads one at a time, and a save after another
// manager's keeps the user's edits and takes the other fields from theirs.
#include "features/shop/manage/shop_profile_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/translator.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_profile_controller_test {

// The baseline record, which tests take as it is or copy and change. Its gaps are deliberate: the
// Malay name is empty, the introduction has English only and the currency is in lower case, so the
// expected save body shows how the controller fills and normalises them.
Json storeJson() {
    return Json{{"merchantid", "7"},
                {"name", {{"zh", "咖啡角"}, {"en", "Kopi Corner"}, {"ms", ""}}},
                {"intro", {{"en", "Since 1990"}}},
                {"logo", "L1"},
                {"cover", ""},
                {"lang", "en"},
                {"currency", "myr"},
                {"tz", "Asia/Kuala_Lumpur"},
                {"modes", 3},
                {"view_mode", 2},
                {"categories", {"11", "12"}},
                {"lock_minutes", 30},
                {"version", "v1"},
                {"state", 4}};
}

Result ok() {
    return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
}

Result refused(const char* key) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}});
}

// The state shared by a test and the scripted calls. The lambdas hold a bare pointer to it, so it
// has to outlive the controller; the fixture declares it first, which means it is destroyed last.
struct Scripted {
    QList<Json> saves;
    QList<Result> answers;  // one per save; success when empty
    Json fresh = storeJson();
    bool freshFails = false;
    // While set, an upload waits for this signal's done; null lets it finish at once.
    std::shared_ptr<FlightSignal> holdUpload;
    // Reset to none to make the next upload fail.
    std::optional<QString> uploadKey = QStringLiteral("K2");
    QList<QString> uploads;
    int picks = 0;
    QList<QPair<QString, MessageType>> toasts;
    std::optional<QString> category;
};

// The lambdas read the script when they are called, not when they are built, so a test can change
// an answer or a failure flag after the controller exists.
ShopProfileDeps deps(Scripted* s) {
    ShopProfileDeps d;
    d.saveManage = [s](Json body) -> QCoro::Task<Result> {
        s->saves.append(body);
        co_return s->answers.isEmpty() ? ok() : s->answers.takeFirst();
    };
    d.manage = [s](QString) -> QCoro::Task<ShopManage> {
        if (s->freshFails) throw std::runtime_error("gone");
        co_return ShopManage::fromJson(s->fresh);
    };
    d.pickImage = [s]() -> QCoro::Task<std::optional<ShopImageFile>> {
        ++s->picks;
        co_return ShopImageFile{QByteArray("png"), QStringLiteral("logo.PNG")};
    };
    // This lambda suspends and reads s after it resumes. A coroutine lambda's captures live in the
    // closure, not in the coroutine frame, hence keepCaptures. The others have no co_await inside.
    d.uploadImage = keepCaptures([s](ShopImageFile image) -> QCoro::Task<std::optional<QString>> {
        s->uploads.append(image.name);
        // The local copy keeps the signal alive during the wait, since the test empties the field
        // before it emits.
        if (std::shared_ptr<FlightSignal> hold = s->holdUpload) co_await qCoro(hold.get(), &FlightSignal::done);
        co_return std::as_const(s->uploadKey);
    });
    d.pickCategory = [s]() -> QCoro::Task<std::optional<QString>> { co_return std::as_const(s->category); };
    d.toast = [s](const QString& text, MessageType type) { s->toasts.append({text, type}); };
    d.uiLang = QStringLiteral("en");
    return d;
}

struct ShopProfileControllerTest : ::testing::Test {
    Scripted s;
    std::unique_ptr<ShopProfileController> c;
    void SetUp() override { make(storeJson()); }
    // Replaces only the controller. The script stays, so saves recorded before a second make still
    // count.
    void make(const Json& store) { c = std::make_unique<ShopProfileController>(deps(&s), ShopManage::fromJson(store)); }
    // The argument is the total number of saves since the test began, not the number of new ones.
    // The body is recorded before the answer is handled, so the second wait is needed before any
    // check on what the save left behind.
    void saveAndWait(int saves) {
        c->save();
        QTRY_COMPARE_WITH_TIMEOUT(s.saves.size(), saves, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!c->saving(), 30000);
    }
};

TEST_F(ShopProfileControllerTest, TheBodyCarriesTheWholeProfileAndALockedCurrencyStaysOut) {
    int closed = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(c.get(), &ShopProfileController::saved, &frame, [&closed] { ++closed; });
    c->names()->of(QStringLiteral("ms"))->setText(QStringLiteral("  Sudut Kopi "));
    EXPECT_TRUE(c->dirty());
    saveAndWait(1);
    // Comparing the text also pins the field order. "  Sudut Kopi " goes out trimmed, "myr" as
    // "MYR", and the introduction's two absent languages as empty strings.
    EXPECT_EQ(s.saves[0].dump(),
              R"({"merchantid":"7","version":"v1","name":{"zh":"咖啡角","en":"Kopi Corner","ms":"Sudut Kopi"},)"
              R"("intro":{"zh":"","en":"Since 1990","ms":""},"logo":"L1","cover":"","categories":["11","12"],)"
              R"("lang":"en","currency":"MYR","tz":"Asia/Kuala_Lumpur","modes":3,"view_mode":2,"lock_minutes":30})");
    EXPECT_EQ(closed, 1) << "a store in state 4 is saved like any other";

    Json locked = storeJson();
    locked["currency_locked"] = true;
    make(locked);
    c->setCurrency(QStringLiteral("SGD"));
    EXPECT_EQ(c->currency(), "MYR") << "a locked currency cannot change";
    c->clearImage(QStringLiteral("logo"));
    saveAndWait(2);
    EXPECT_FALSE(s.saves[1].contains("currency"));
    EXPECT_EQ(s.saves[1]["logo"], "") << "a cleared logo is sent empty";
}

TEST_F(ShopProfileControllerTest, ChecksKeepABadProfileFromGoing) {
    struct Case {
        const char* what;
        std::function<void(ShopProfileController&)> edit;
    };
    const Case cases[] = {
        {"both ways of selling off",
         [](ShopProfileController& p) {
             p.setOnline(false);
             p.setOffline(false);
         }},
        {"65 code points",
         [](ShopProfileController& p) { p.names()->of("en")->setText(QString(65, QLatin1Char('k'))); }},
        {"no name in the main language", [](ShopProfileController& p) { p.names()->of("en")->setText("  "); }},
        {"a tab in the introduction", [](ShopProfileController& p) { p.intros()->of("zh")->setText("a\tb"); }},
    };
    for (const Case& k : cases) {
        make(storeJson());
        k.edit(*c);
        c->save();
        // Lets a save that was only queued run, so an empty list means that nothing went and not
        // that it has yet to go.
        QCoreApplication::processEvents();
        EXPECT_TRUE(c->showErrors()) << k.what;
        EXPECT_TRUE(s.saves.isEmpty()) << k.what;
    }
    make(storeJson());
    // 63 letters and one emoji make 64 code points but 65 UTF-16 units, so a check on QString's
    // size would wrongly refuse this name. The emptied Chinese name is fine because the main
    // language is English.
    c->names()->of("en")->setText(QString(63, QLatin1Char('k')) + QString::fromUcs4(U"\U0001F600"));
    c->names()->of("zh")->clear();
    saveAndWait(1);
}

TEST_F(ShopProfileControllerTest, UploadsRunOneAtATimeAndAFailureKeepsTheKey) {
    s.holdUpload = std::make_shared<FlightSignal>();
    c->upload(QStringLiteral("cover"));
    QTRY_COMPARE_WITH_TIMEOUT(c->uploading(), QStringLiteral("cover"), 30000);
    EXPECT_FALSE(c->saveEnabled());
    c->upload(QStringLiteral("logo"));
    c->save();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.picks, 1) << "a second tap while one uploads is ignored";
    EXPECT_TRUE(s.saves.isEmpty()) << "no save while an image uploads";
    // The field is emptied before the signal fires, so the later logo upload is not held; the
    // returned pointer keeps the signal alive while it emits.
    Q_EMIT std::exchange(s.holdUpload, nullptr)->done();
    QTRY_VERIFY_WITH_TIMEOUT(c->uploading().isEmpty(), 30000);
    EXPECT_EQ(c->slotKey(QStringLiteral("cover")), "K2");
    EXPECT_TRUE(c->dirty());
    s.uploadKey.reset();
    c->upload(QStringLiteral("logo"));
    QTRY_COMPARE_WITH_TIMEOUT(s.toasts.size(), 1, 30000);
    EXPECT_EQ(s.toasts[0].first, zk::tr(QStringLiteral("shopm_upload_failed")));
    EXPECT_EQ(c->slotKey(QStringLiteral("logo")), "L1");
    // Two entries for three taps: the ignored one never got as far as the upload, while the failed
    // one did.
    EXPECT_EQ(s.uploads, (QList<QString>{"logo.PNG", "logo.PNG"}));
}

TEST_F(ShopProfileControllerTest, AConflictKeepsTheUsersEditsAndTakesTheRestFromTheNewerRecord) {
    // The user renames in English and moves to large pictures.
    c->names()->of(QStringLiteral("en"))->setText(QStringLiteral("Kopi Corner Two"));
    // Both sides change this field from 2, the user to 3 and the other manager to 1, so the later
    // check shows that the user's value wins.
    c->setViewMode(3);
    // Meanwhile another manager changed the Malay name, the zone, and locked the currency.
    s.fresh["name"]["ms"] = "Sudut Kopi";
    s.fresh["tz"] = "Asia/Singapore";
    s.fresh["view_mode"] = 1;
    s.fresh["currency_locked"] = true;
    s.fresh["version"] = "v2";
    // Only one refusal is scripted, so the save after the merge succeeds.
    s.answers = {refused("shop.conflict")};
    c->save();
    QTRY_COMPARE_WITH_TIMEOUT(s.toasts.size(), 1, 30000);
    EXPECT_EQ(s.toasts[0].first, zk::tr(QStringLiteral("shopm_conflict_merged")));
    EXPECT_EQ(s.toasts[0].second, MessageType::warn);
    EXPECT_EQ(c->version(), "v2");
    EXPECT_TRUE(c->currencyLocked());
    // The count of 2 includes the refused save. Merging sends nothing by itself; the user has to
    // save again.
    saveAndWait(2);
    // Refers into the recorded list, so it must not be used once another save is appended below.
    const Json& again = s.saves[1];
    EXPECT_EQ(again["version"], "v2");
    // Names merge by language: English is the user's, Malay the other manager's.
    EXPECT_EQ(again["name"], (Json{{"zh", "咖啡角"}, {"en", "Kopi Corner Two"}, {"ms", "Sudut Kopi"}}));
    EXPECT_EQ(again["view_mode"], 3) << "the user's own change stays";
    EXPECT_EQ(again["tz"], "Asia/Singapore") << "a field the user left takes theirs";
    EXPECT_FALSE(again.contains("currency"));

    make(storeJson());
    c->setTz(QStringLiteral("UTC"));
    s.answers = {refused("shop.conflict")};
    s.freshFails = true;
    s.toasts.clear();
    c->save();
    QTRY_COMPARE_WITH_TIMEOUT(s.toasts.size(), 1, 30000);
    EXPECT_EQ(s.toasts[0].first, zk::tr(QStringLiteral("shopm_conflict_refresh_failed")));
    EXPECT_EQ(c->tz(), "UTC") << "the edits stay";
    EXPECT_EQ(c->version(), "v1");
}

TEST_F(ShopProfileControllerTest, CategoriesStayAtThreeWithoutRepeats) {
    s.category = QStringLiteral("11");
    c->addCategory();
    // A pick that changes nothing gives no state to wait for, so the events are run once before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->categories(), (QStringList{"11", "12"})) << "a listed one changes nothing";
    s.category = QStringLiteral("13");
    c->addCategory();
    QTRY_COMPARE_WITH_TIMEOUT(c->categories().size(), 3, 30000);
    s.category = QStringLiteral("14");
    c->addCategory();
    QCoreApplication::processEvents();
    EXPECT_EQ(c->categories().size(), 3);
    c->makePrimary(QStringLiteral("13"));
    // The chosen category moves to the front and the others keep their order: 11, 12, 13 becomes
    // 13, 11, 12.
    EXPECT_EQ(c->categories(), (QStringList{"13", "11", "12"}));
}

}  // namespace zk::shop_profile_controller_test
