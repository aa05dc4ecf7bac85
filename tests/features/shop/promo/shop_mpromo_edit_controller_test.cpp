// The merchant promotion editor over the promotion client and scripted
// replies: a new promotion's form and its edits, the scope and gift pickers,
// a save checked first and then sent and reloaded, a new promotion whose save
// got no answer looked for before it goes again, a conflict or a locked
// promotion reloaded with the edits dropped, a running promotion's limited
// fields, start/stop/delete held behind unsaved edits and confirmed, kind 1's
// delete locked until its end, and leaving with edits.
#include "features/shop/promo/shop_mpromo_edit_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_mpromo_edit_test {

// The default is an empty object, which makes a reply that succeeded but names no promotion; the
// save test relies on that difference.
Result ok(Json value = Json::object()) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "m"}}); }

// The value is a by-value parameter and so lives in the coroutine's own frame. Nothing is awaited,
// so the task is complete once called and a picker answers at once.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// The promotion server as the editor meets it: bodies per path, replies in turn (the last one again).
struct Server {
    // The posts keep every path in one list in sending order, while replies are queued per path.
    QList<QPair<QString, Json>> posts;
    QMap<QString, QList<Result>> replies;
    QList<Json> bodies(const QString& path) const {
        QList<Json> out;
        for (const auto& [p, b] : posts)
            if (p == path) out << b;
        return out;
    }
};

// The server comes in as a pointer, so it has to outlive the task; path and body are taken by
// value and belong to the coroutine.
QCoro::Task<Result> answer(Server* s, QString path, Json body) {
    s->posts.append({path, body});
    QList<Result>& queue = s->replies[path];
    // A path without a script fails instead of hanging, so an unexpected request shows up as an
    // error in the controller.
    if (queue.isEmpty()) co_return failure("not.served");
    // The last reply is never removed. With two queued, the first call takes the first and each
    // later call gets the second, so a single scripted reply serves any number of calls.
    const Result r = queue.size() > 1 ? queue.takeFirst() : queue.first();
    co_return r;
}

// Milliseconds since the epoch, in the middle of January 2027. The manual clock starts here and
// the promotions' start and end instants are set relative to it.
const qint64 kNow = 1'800'000'000'000;

// A change replaces a whole top-level value and is not merged into it, so passing a rule drops the
// default one. The instants lie one second either side of kNow and do not match the start and end
// texts, which lets a test tell the two apart.
Json promoJson(qint64 kind, qint64 state, Json changes = Json::object()) {
    Json p{{"promoid", "p7"},     {"kind", kind},
           {"name", "Spring"},    {"rule", {{"off", {{"fiat", "MYR"}, {"amount", "500"}, {"decimals", 2}}}}},
           {"scope", Json::object()}, {"per_user", 1},
           {"start", "2027-01-01 10:00"}, {"end", "2027-01-31 22:00"},
           {"start_ms", kNow - 1000}, {"end_ms", kNow + 1000},
           {"state", state},      {"ver", 3},
           {"issue_max", 0},      {"issued", 4}};
    for (auto it = changes.begin(); it != changes.end(); ++it) p[it.key()] = it.value();
    return p;
}

// The currency is the one promoJson uses, and its two decimals decide how a typed amount is sent:
// 10 becomes 1000.
ShopManage store() {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.lang = QStringLiteral("en");
    m.currency = QStringLiteral("MYR");
    m.tz = QStringLiteral("Asia/Kuala_Lumpur");
    m.my.rel = 1;
    return m;
}

// Requests pass through the real ShopPromoApi to the scripted server. Every picker, dialog and
// toast is replaced by a callback that works on the fixture's fields, so a test sets the answer
// first, runs the task, and then reads what was recorded.
class ShopMPromoEditTest : public ::testing::Test {
protected:
    ShopMPromoEditDeps deps() {
        ShopMPromoEditDeps d;
        d.get = [this](QString m, QString p) { return api.mGet(std::move(m), std::move(p)); };
        d.save = [this](QString m, ShopPromoSaveBody b) { return api.mSave(std::move(m), std::move(b)); };
        // A lambda's captures live in the lambda object and not in the coroutine frame, so a body
        // that goes on after co_await needs them kept alive. Only the first page of the list is
        // read.
        d.list = keepCaptures([this](QString m) -> QCoro::Task<QList<ShopPromo>> {
            ShopPromoPage page = co_await api.mList(std::move(m), 0);
            co_return std::move(page.items);
        });
        // Any action other than "start" and "stop" ends in a delete, so a misspelt name in a test
        // would delete too.
        d.act = keepCaptures([this](QString a, QString m, ShopPromo p) -> QCoro::Task<> {
            if (a == QLatin1String("start")) co_await api.mStart(m, p);
            else if (a == QLatin1String("stop")) co_await api.mStop(m, p);
            else co_await api.mDelete(m, p);
        });
        d.sections = [this](QString) { return ready(QList<ShopSection>{}); };
        d.productTitle = [](QString, QString id, QString, QString) { return ready(QStringLiteral("Title ") + id); };
        d.productSkus = [this](QString, QString productid) -> QCoro::Task<QList<QPair<QString, QString>>> {
            // The exception is raised inside the coroutine, so it reaches the controller where it
            // awaits the task, as a failed read would. An entry with an empty list is different:
            // that product exists and has no SKUs.
            if (!skus.contains(productid)) throw std::runtime_error("sku read failed");
            co_return skus.value(productid);
        };
        // The set passed in is recorded, since leaving out products already chosen is asked of the
        // picker. An unset productPick acts as a dismissed picker.
        d.pickProduct = [this](QString, QSet<QString> exclude) {
            excluded << exclude;
            return ready(productPick);
        };
        // Options are stored as "value=label", so one comparison covers both. Each call uses up
        // one entry of picks, and an empty list means the choice was dismissed.
        d.pickOne = [this](QString, QString prefix, AppSelectOptions<QString> options) {
            QStringList values;
            for (const auto& o : options) values << o.value + QStringLiteral("=") + o.label;
            offered.append({prefix, values});
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        d.pickDict = [this](QString, QString) {
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        // Records where the wheel would start, and answers with timePick, which stays the same for
        // later calls until a test changes it.
        d.pickTime = [this](QString, QDateTime initial) {
            wheelAt << initial;
            return ready(timePick);
        };
        // The title is recorded before the answer is given, so an empty asked list proves that no
        // dialog opened, even where yes is false.
        d.confirm = [this](ConfirmDialogArgs a) {
            asked << a.title;
            return ready(yes);
        };
        d.confirmLeave = [this] { return ready(yes); };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        d.categoryName = [](QString code) { return QStringLiteral("Cat ") + code; };
        d.uiLang = QStringLiteral("en");
        // The controller reads time through this pointer, so advancing the fixture's clock changes
        // what an open editor allows.
        d.time.clock = &clock;
        return d;
    }
    // Without a promotion the editor starts a new one. The signal is only recorded in closed, so
    // the controller stays usable after asking to close, and a test can go on with it.
    std::unique_ptr<ShopMPromoEditController> open(std::optional<Json> promo) {
        auto c = std::make_unique<ShopMPromoEditController>(deps(), store(),
                                                            promo ? std::optional<ShopPromo>(ShopPromo::fromJson(*promo)) : std::nullopt);
        QObject::connect(c.get(), &ShopMPromoEditController::closeWith, [this](std::optional<bool> r) { closed << r; });
        return c;
    }
    // The smallest set of entries the checks accept for kind 1: a name, an amount and a period.
    // The flag true picks the start and false the end; both dates lie after kNow.
    void fillValid(ShopMPromoEditController& c) {
        c.nameInput().setText("Ten off");
        c.offInput().setText("10");
        timePick = QDateTime(QDate(2027, 2, 1), QTime(9, 0));
        test::await(c.pickTimeTask(true));
        timePick = QDateTime(QDate(2027, 2, 28), QTime(21, 0));
        test::await(c.pickTimeTask(false));
    }

    Server server;
    // The callback keeps the address of server. Tests that assign a fresh Server{} between cases
    // replace its contents but not its address, so the api goes on working.
    ShopPromoApi api{[this](QString path, Json body, bool) { return answer(&server, std::move(path), std::move(body)); }};
    test::ManualClock clock{kNow};
    QMap<QString, QList<QPair<QString, QString>>> skus;
    std::optional<QPair<QString, QString>> productPick;
    QList<QSet<QString>> excluded;
    QList<QPair<QString, QStringList>> offered;
    QStringList picks;
    std::optional<QDateTime> timePick;
    QList<QDateTime> wheelAt;
    QStringList asked;
    QStringList toasts;
    bool yes = true;
    QList<std::optional<bool>> closed;
};

TEST_F(ShopMPromoEditTest, ANewPromotionIsFullyEditableAndItsEditsKeepWhatTheyShould) {
    auto c = open(std::nullopt);
    const ShopMPromoEditState& s = c->state().get();
    EXPECT_TRUE(c->isNew());
    EXPECT_EQ(c->acts(), ShopPromoActs::fresh());
    EXPECT_TRUE(c->full());
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(c->perUserInput().value(), "1");
    EXPECT_EQ(s.tiers, 1);
    EXPECT_FALSE(s.dirty);

    // Another kind keeps the typed texts and goes back to an amount off.
    c->nameInput().setText("Spring");
    // Percent mode is switched on first, since otherwise its reset by the change of kind could not
    // be seen.
    c->setPctMode(true);
    c->setKind(3);
    EXPECT_EQ(c->state().get().kind, 3);
    EXPECT_FALSE(c->state().get().pctMode);
    EXPECT_EQ(c->nameInput().value(), "Spring");
    EXPECT_TRUE(c->state().get().dirty);

    // Tiers: remove only from two on, add up to five.
    c->removeTier(0);
    EXPECT_EQ(c->state().get().tiers, 1);
    // Starting from one tier, four of the six calls add a row and the last two do nothing.
    for (int i = 0; i < 6; ++i) c->addTier();
    EXPECT_EQ(c->state().get().tiers, 5);
    // The mark goes into the fifth row. Removing the second moves rows three to five up by one, so
    // the mark is found at index 3.
    c->tierInputs(4).min.setText("9");
    c->removeTier(1);
    EXPECT_EQ(c->state().get().tiers, 4);
    EXPECT_EQ(c->tierInputs(3).min.value(), "9") << "the later rows move up";

    // Categories from the dictionary, each once; another scope kind empties the list.
    c->setScopeKind("cats");
    // The dictionary gives the same code twice, and the second one is dropped instead of being
    // listed again.
    picks = {"12", "12"};
    test::await(c->addScopeTask());
    test::await(c->addScopeTask());
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"12"}));
    EXPECT_EQ(c->scopeName("12"), "Cat 12");
    c->setScopeKind("products");
    EXPECT_TRUE(c->state().get().scopeIds.isEmpty());
    productPick = QPair<QString, QString>{"41", "House blend"};
    test::await(c->addScopeTask());
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"41"}));
    EXPECT_EQ(c->scopeName("41"), "House blend");
    // The category picks went through another picker, so excluded holds just the two product
    // picks: at the first nothing was chosen yet, at the second 41 was.
    test::await(c->addScopeTask());
    ASSERT_EQ(excluded.size(), 2);
    EXPECT_EQ(excluded.last(), (QSet<QString>{"41"})) << "a chosen product is not offered again";

    // A time that does not parse starts the wheel at the device's present minute.
    test::await(c->pickTimeTask(true));
    ASSERT_EQ(wheelAt.size(), 1);
    // Read in the device's own time zone, with seconds and milliseconds cut off, as the wheel has
    // no finer step than a minute.
    const QDateTime here = QDateTime::fromMSecsSinceEpoch(kNow);
    EXPECT_EQ(wheelAt[0], QDateTime(here.date(), QTime(here.time().hour(), here.time().minute())));
}

TEST_F(ShopMPromoEditTest, GiftsAskForASkuOnlyWhenThereIsAChoiceAndNeverTwice) {
    auto c = open(std::nullopt);
    c->setKind(5);
    skus["1"] = {};                          // no SKUs
    skus["2"] = {{"s21", ""}};               // one plain SKU
    skus["3"] = {{"s31", "Small"}, {"s32", "Large"}};
    // The pick stays set, so the second call chooses the same mug again. A product without SKUs is
    // stored with skuid "0", and the pair of product and SKU is what counts as a duplicate.
    productPick = QPair<QString, QString>{"1", "Mug"};
    test::await(c->addGiftTask());
    test::await(c->addGiftTask());
    ASSERT_EQ(c->state().get().gifts.size(), 1) << "the same product and SKU twice adds it once";
    EXPECT_EQ(c->state().get().gifts[0].skuid, "0");
    EXPECT_EQ(c->giftLabel(0), "Mug");
    EXPECT_TRUE(offered.isEmpty());

    productPick = QPair<QString, QString>{"2", "Cup"};
    test::await(c->addGiftTask());
    ASSERT_EQ(c->state().get().gifts.size(), 2);
    EXPECT_EQ(c->state().get().gifts[1].skuid, "s21");
    EXPECT_TRUE(offered.isEmpty()) << "one SKU without options: no choice";

    // Picks is empty here, so the SKU choice is dismissed: no gift is added, yet the product's
    // title is already stored under "p:3".
    productPick = QPair<QString, QString>{"3", "Tea"};
    test::await(c->addGiftTask());  // dismissed
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].first, "shop_promo_pick_sku_");
    EXPECT_EQ(offered[0].second, (QStringList{"s31=Small", "s32=Large"}));
    EXPECT_EQ(c->state().get().gifts.size(), 2);
    EXPECT_EQ(c->state().get().names.value("p:3"), "Tea") << "the title stays after a cancelled choice";
    picks = {"s32"};
    test::await(c->addGiftTask());
    ASSERT_EQ(c->state().get().gifts.size(), 3);
    EXPECT_EQ(c->giftLabel(2), "Tea · Large");
    // The tea is still the product on offer and would lead to a third SKU choice; the count
    // staying at 2 shows that the limit of three stops the task earlier.
    test::await(c->addGiftTask());
    EXPECT_EQ(offered.size(), 2) << "three gifts: no more picking";

    // A place has to be freed first, or the limit would end the task before the SKU read. Product
    // 9 has no entry in skus, so that read throws and becomes a toast, with the two gifts
    // unchanged.
    c->removeGift(0);
    productPick = QPair<QString, QString>{"9", "Gone"};
    test::await(c->addGiftTask());
    EXPECT_EQ(toasts, (QStringList{zk::tr("sys_load_failed")}));
    EXPECT_EQ(c->state().get().gifts.size(), 2);
}

TEST_F(ShopMPromoEditTest, ASaveIsCheckedThenSentAndTheSavedPromotionReloaded) {
    auto c = open(std::nullopt);
    // The form is still empty, and the missing name is the error reported. It names its field, so
    // the page can show it beside the input as well as in the toast.
    test::await(c->save());
    ASSERT_TRUE(c->state().get().error.has_value());
    EXPECT_EQ(c->state().get().error->field, "name");
    EXPECT_TRUE(c->errAt("name").has_value());
    EXPECT_EQ(toasts, (QStringList{zk::tr("spromo_err_name")}));
    EXPECT_TRUE(server.posts.isEmpty()) << "nothing is sent";
    c->nameInput().setText("T");
    EXPECT_FALSE(c->state().get().error.has_value()) << "the next edit clears the error";

    fillValid(*c);
    server.replies["/shop/m/promo/save"] = {ok(Json{{"promoid", "p7"}})};
    server.replies["/shop/m/promo/get"] = {ok(promoJson(1, 1, Json{{"name", "Ten off"}}))};
    toasts.clear();
    test::await(c->save());
    const QList<Json> saved = server.bodies("/shop/m/promo/save");
    ASSERT_EQ(saved.size(), 1);
    // A new promotion goes out with id "0" and version 0; the real id comes back in the reply and
    // is then used for the reload.
    EXPECT_EQ(saved[0]["promoid"], "0");
    EXPECT_EQ(saved[0]["ver"], 0);
    // The typed 10 is sent as text in the currency's smallest unit: 10 with two decimals is 1000.
    EXPECT_EQ(saved[0]["action"], (Json{{"off", "1000"}}));
    EXPECT_EQ(saved[0]["start"], "2027-02-01 09:00");
    EXPECT_EQ(saved[0]["end"], "2027-02-28 21:00");
    EXPECT_EQ(toasts, (QStringList{zk::tr("spromo_saved")}));
    ASSERT_EQ(server.bodies("/shop/m/promo/get").size(), 1);
    EXPECT_EQ(server.bodies("/shop/m/promo/get")[0]["promoid"], "p7");
    EXPECT_FALSE(c->isNew()) << "from now on the saved promotion is edited";
    EXPECT_TRUE(c->state().get().changed);
    EXPECT_FALSE(c->state().get().dirty);
    EXPECT_FALSE(c->state().get().busy);
    EXPECT_TRUE(c->acts().start);

    // A reply naming no promotion is no save: no toast, no reload, the edits stay.
    c->nameInput().setText("Renamed");
    // The reply succeeds but its value is an empty object. The count of reads stays at 1, from the
    // first save, which shows that no reload followed.
    server.replies["/shop/m/promo/save"] = {ok()};
    toasts.clear();
    test::await(c->save());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(server.bodies("/shop/m/promo/get").size(), 1);
    EXPECT_TRUE(c->state().get().dirty);
}

TEST_F(ShopMPromoEditTest, ANewPromotionWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    // Name and period match what fillValid enters, so this is what the unanswered save would have
    // made. The entry below shares only the name, which must not be enough for a match.
    const Json made = promoJson(1, 1, Json{{"promoid", "p9"}, {"name", "Ten off"}, {"start", "2027-02-01 09:00"},
                                          {"end", "2027-02-28 21:00"}});
    const Json earlier = promoJson(1, 1, Json{{"promoid", "p8"}, {"name", "Ten off"}});  // another period
    struct Case {
        const char* name;
        Json items;
        const char* toast;
        int saves;
    };
    for (const Case& k : {Case{"made", Json::array({earlier, made}), "shop_create_found", 1},
                          Case{"not made", Json::array({earlier}), "shop_create_absent", 2}}) {
        SCOPED_TRACE(k.name);
        server = Server{};
        toasts.clear();
        auto c = open(std::nullopt);
        fillValid(*c);
        // The first save gets a connection error, so the editor cannot know whether the promotion
        // was made. The second reply is used only if the save goes out again.
        server.replies["/shop/m/promo/save"] = {Result::fromError(QStringLiteral("unable to connect")), ok(Json{{"promoid", "p9"}})};
        server.replies["/shop/m/promo/list"] = {ok(Json{{"items", k.items}})};
        server.replies["/shop/m/promo/get"] = {ok(made)};
        test::await(c->save());
        EXPECT_TRUE(c->isNew());
        EXPECT_TRUE(c->state().get().dirty) << "no answer: the edits stay";
        toasts.clear();
        // This save reads the list first. If the promotion is there it is opened, and the save
        // count stays at 1; if not, the same new promotion is sent again and the count becomes 2.
        test::await(c->save());
        // Only the first toast matters here, the one that tells how the search ended. value(0)
        // gives an empty string if there was none, so the check fails without reading past the
        // list.
        EXPECT_EQ(toasts.value(0), zk::tr(QString::fromLatin1(k.toast)));
        const QList<Json> saved = server.bodies("/shop/m/promo/save");
        ASSERT_EQ(saved.size(), k.saves) << "a promotion made once is not made again";
        EXPECT_EQ(saved.last()["promoid"], "0");
        EXPECT_FALSE(c->isNew()) << "the page edits the promotion made";
        EXPECT_EQ(c->state().get().promo->promoid, "p9");
        EXPECT_FALSE(c->state().get().dirty);
        EXPECT_TRUE(c->state().get().changed);
    }
}

TEST_F(ShopMPromoEditTest, AConflictOrALockedPromotionReloadsAndDropsTheEdits) {
    for (const char* key : {"shop.conflict", "shop.promo_locked"}) {
        SCOPED_TRACE(key);
        server = Server{};
        auto c = open(promoJson(1, 1));
        c->nameInput().setText("Mine");
        // Both keys mean that the server's copy no longer fits the one being edited, so the editor
        // takes the server's copy: name "Theirs" and version 4 replace "Mine" and 3.
        server.replies["/shop/m/promo/save"] = {failure(key)};
        server.replies["/shop/m/promo/get"] = {ok(promoJson(1, 1, Json{{"name", "Theirs"}, {"ver", 4}}))};
        test::await(c->save());
        // The save carries the version that was loaded, which is what lets the server notice a
        // conflict.
        EXPECT_EQ(server.bodies("/shop/m/promo/save")[0]["ver"], 3);
        EXPECT_EQ(c->nameInput().value(), "Theirs");
        EXPECT_EQ(c->state().get().promo->ver, 4);
        EXPECT_FALSE(c->state().get().dirty);
        EXPECT_FALSE(c->state().get().busy);
    }
    // Any other failure keeps the edits.
    server = Server{};
    auto c = open(promoJson(1, 1));
    c->nameInput().setText("Mine");
    // A rejected form can be corrected and sent again, so nothing is reloaded and the typed name
    // stays.
    server.replies["/shop/m/promo/save"] = {failure("shop.bad_promo")};
    test::await(c->save());
    EXPECT_TRUE(server.bodies("/shop/m/promo/get").isEmpty());
    EXPECT_EQ(c->nameInput().value(), "Mine");
    EXPECT_TRUE(c->state().get().dirty);
}

TEST_F(ShopMPromoEditTest, ARunningPromotionChangesOnlyItsLimitsAndStopsOnceConfirmedAndSaved) {
    auto c = open(promoJson(1, 2, Json{{"issue_max", 500}}));
    EXPECT_FALSE(c->full());
    EXPECT_TRUE(c->fullOrLimited());
    EXPECT_TRUE(c->limited());
    // Both calls are ignored while the promotion runs: the scope stays "all" and there is still
    // one tier.
    c->setScopeKind("cats");
    c->addTier();
    EXPECT_EQ(c->state().get().scopeKind, "all") << "the terms stay";
    EXPECT_EQ(c->state().get().tiers, 1);
    EXPECT_EQ(c->issuedText(), zk::tr("spromo_issued_of", {{"n", "4"}, {"max", "500"}}));

    // The limit may only grow. 400 is well above the 4 already issued, but below the saved 500, so
    // the save fails its check.
    c->issueMaxInput().setText("400");
    test::await(c->act("stop"));
    EXPECT_EQ(toasts, (QStringList{zk::tr("spromo_save_first")}));
    EXPECT_TRUE(asked.isEmpty());
    test::await(c->save());
    EXPECT_EQ(c->state().get().error->key, "spromo_err_only_grow");

    server.replies["/shop/m/promo/get"] = {ok(promoJson(1, 2, Json{{"issue_max", 500}}))};
    // Reloading drops the rejected 400 and clears the unsaved edits, without which the stop below
    // would again be refused before its question.
    test::await(c->reload("p7"));
    yes = false;
    test::await(c->act("stop"));
    EXPECT_EQ(asked, (QStringList{zk::tr("spromo_stop_title")}));
    EXPECT_TRUE(server.bodies("/shop/m/promo/stop").isEmpty()) << "declined";
    yes = true;
    server.replies["/shop/m/promo/stop"] = {ok()};
    // Scripted before the stop because the editor reads the promotion again afterwards. The stop
    // itself still sends version 3, the one it had loaded.
    server.replies["/shop/m/promo/get"] = {ok(promoJson(1, 3, Json{{"ver", 4}}))};
    test::await(c->act("stop"));
    ASSERT_EQ(server.bodies("/shop/m/promo/stop").size(), 1);
    EXPECT_EQ(server.bodies("/shop/m/promo/stop")[0]["promoid"], "p7");
    EXPECT_EQ(server.bodies("/shop/m/promo/stop")[0]["ver"], 3);
    EXPECT_EQ(c->state().get().promo->state, 3);
    EXPECT_TRUE(c->state().get().changed);
    EXPECT_FALSE(c->acts().save);
    EXPECT_FALSE(c->fullOrLimited()) << "over: read-only";
}

TEST_F(ShopMPromoEditTest, KindOnesDeleteIsLockedUntilItsEndAndADeleteClosesThePage) {
    // The promotion is over by its state, but its end instant lies one second ahead of the clock,
    // and for kind 1 that is what locks the delete.
    auto c = open(promoJson(1, 3));
    EXPECT_TRUE(c->acts().deleteLocked);
    EXPECT_FALSE(c->acts().remove);
    test::await(c->act("delete"));
    EXPECT_TRUE(asked.isEmpty());

    // The clock now equals end_ms exactly, and that is already enough to unlock. The same
    // controller gives the new answer without a reload, so acts() depends on the time of the call.
    clock.advance(1000);  // the end time reached
    EXPECT_TRUE(c->acts().remove);
    server.replies["/shop/m/promo/delete"] = {failure("shop.promo_locked")};
    server.replies["/shop/m/promo/get"] = {ok(promoJson(1, 3, Json{{"ver", 5}}))};
    test::await(c->act("delete"));
    EXPECT_TRUE(closed.isEmpty()) << "a failed delete reloads";
    EXPECT_EQ(c->state().get().promo->ver, 5);
    // The earlier refusal kept the page open and loaded version 5, so the delete can be tried
    // again. This time the page closes with true, telling its caller that something changed.
    server.replies["/shop/m/promo/delete"] = {ok()};
    test::await(c->act("delete"));
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0], std::optional<bool>(true));

    // Another kind over may go at once; a failed reload closes with true.
    auto other = open(promoJson(3, 3, Json{{"end_ms", kNow + 99999}}));
    EXPECT_TRUE(other->acts().remove);
    server.replies["/shop/m/promo/get"] = {failure("shop.not_found")};
    test::await(other->reload("p7"));
    EXPECT_EQ(closed.last(), std::optional<bool>(true));
}

TEST_F(ShopMPromoEditTest, LeavingWithEditsAsksAndAnswersWhetherAnythingChanged) {
    auto c = open(promoJson(1, 1));
    // Without edits the page closes at once and with no value, which differs from false.
    test::await(c->leave());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0], std::nullopt) << "a plain back";
    c->nameInput().setText("Edited");
    yes = false;
    test::await(c->leave());
    EXPECT_EQ(closed.size(), 1) << "declined: the page and its edits stay";
    EXPECT_EQ(c->nameInput().value(), "Edited");
    yes = true;
    test::await(c->leave());
    ASSERT_EQ(closed.size(), 2);
    // The edits were given up and nothing was ever saved, so the answer is false: the caller has
    // nothing to refresh.
    EXPECT_EQ(closed[1], std::optional<bool>(false));
}

TEST_F(ShopMPromoEditTest, TimeRowsShowTheSavedInstantOnlyWhileTheirTextIsTheSaved) {
    auto c = open(promoJson(1, 1));
    // The saved instant comes from start_ms, not from the start text, and is given only while the
    // row still shows the saved text.
    EXPECT_EQ(c->savedStartMs(), kNow - 1000);
    timePick = QDateTime(QDate(2027, 1, 2), QTime(8, 30));
    test::await(c->pickTimeTask(true));
    ASSERT_EQ(wheelAt.size(), 1);
    EXPECT_EQ(wheelAt[0], QDateTime(QDate(2027, 1, 1), QTime(10, 0))) << "the wheel starts at the row's store time";
    EXPECT_EQ(c->state().get().start, "2027-01-02 08:30");
    // The instant of a newly picked time is not known here, and 0 stands for that.
    EXPECT_EQ(c->savedStartMs(), 0);
    // Picking the original time again brings the saved instant back, so the rule compares the
    // texts and does not remember that the row was touched.
    timePick = QDateTime(QDate(2027, 1, 1), QTime(10, 0));
    test::await(c->pickTimeTask(true));
    EXPECT_EQ(c->savedStartMs(), kNow - 1000);
}

}  // namespace zk::shop_mpromo_edit_test
