// The search index card and the official store sheet's state against the test
// server's moderation: the card shows the figures of its last read, vanishes
// when the read fails, asks before a rebuild and shows its progress only when
// it reads again (on the server's clock, not its own); the sheet sends nothing
// until its checks hold, keeps every input when the creation is cancelled and
// a store it makes is an official one listed at once.
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_index_card_controller.h"
#include "features/staff/shop_moderation/shop_official_controller.h"
#include "features/staff/shop_moderation/ui/shop_index_card_view.h"
#include "features/staff/shop_moderation/ui/shop_official_sheet.h"

#include "peer/admin_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_peer.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_index_official_test_detail {

// The one staff number both peers are seeded with. Store calls and step-up writes are answered
// under it, while the index API starts with it and can be switched to another number.
const QString kStaff = QStringLiteral("100000000000000021");

using StepUp = ShopStoreAdminApi::StepUp;

// Replaces only the transport: the real API class still builds its requests and reads the replies,
// while post answers straight from the in-process peer. The base can therefore take a null first
// argument.
class LocalIndexApi : public ShopIndexAdminApi {
public:
    // The asker's number comes in as a pointer and is read at each post, so a test can change who
    // asks between two reads of the same card. The string and the peer must outlive this object.
    LocalIndexApi(peer::ShopModerationPeer* peer, const QString* sn, StepUp stepUp)
        : ShopIndexAdminApi(nullptr, std::move(stepUp)), m_peer(peer), m_sn(sn) {}
    // A call without a body reaches the peer as an empty object. Nothing here suspends, so the
    // answer is already there when the task is first awaited.
    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        co_return Result::fromMap(m_peer->answer(path, data.value_or(Json::object()), *m_sn).map);
    }

private:
    peer::ShopModerationPeer* m_peer;
    const QString* m_sn;
};

// The same transport swap for the store calls, but with a fixed asker: each post is answered as
// kStaff, whatever the fixture's sn says.
class LocalStoreApi : public ShopStoreAdminApi {
public:
    LocalStoreApi(peer::ShopModerationPeer* peer, StepUp stepUp) : ShopStoreAdminApi(nullptr, std::move(stepUp)), m_peer(peer) {}
    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        co_return Result::fromMap(m_peer->answer(path, data.value_or(Json::object()), kStaff).map);
    }

private:
    peer::ShopModerationPeer* m_peer;
};

class ShopIndexOfficialTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff);
        // One rebuild step takes a second of the fake clock; the progress figures checked below
        // follow from this.
        moderation.rebuildStepMs = 1000;
        // The order decides what the server knows. A cancelled step-up returns before the peer is
        // called, so nothing changes there. A lost answer is decided only after the call, so the
        // write has happened although the caller learns nothing. A refusal or a success is passed
        // on as the peer gave it.
        step = [this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            ++stepUps;
            if (cancelStepUp) co_return WriteOutcome<Json>::left();
            const Result r = Result::fromMap(moderation.answer(path, body, kStaff).map);
            // Made on the server, but its answer never comes back.
            if (loseAnswer) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        };
    }
    // A path that was never called has no entry, and value() then gives an empty list, so the
    // count is 0.
    int sent(const char* path) const { return int(moderation.bodies.value(QString::fromLatin1(path)).size()); }

    // The server's time in milliseconds. It stands still until a test adds to it, which keeps the
    // progress exact.
    qint64 now = 1'800'000'000'000;
    QString sn = kStaff;
    bool cancelStepUp = false;
    bool loseAnswer = false;
    int stepUps = 0;
    StepUp step;
    peer::ShopPeer market;
    peer::AdminPeer staff;
    // Declared last because it is built from the addresses of market and staff; members are
    // destroyed in reverse order, so it also goes first. The clock lambda reads now at each call,
    // so later changes to it count.
    peer::ShopModerationPeer moderation{&market, &staff, nullptr, [this] { return now; }};
};

TEST_F(ShopIndexOfficialTest, TheIndexCardAsksBeforeARebuildAndShowsItsProgressWhenItReadsAgain) {
    bool answer = false;
    int asked = 0;
    ShopIndexCardDeps deps;
    deps.api = std::make_shared<LocalIndexApi>(&moderation, &sn, step);
    // Captures by reference: flipping answer later changes what the same dialog returns, and asked
    // shows that the question came up.
    deps.confirm = [&](ConfirmDialogArgs args) -> QCoro::Task<bool> {
        ++asked;
        EXPECT_TRUE(args.danger);
        co_return answer;
    };
    ShopIndexCardController card(std::move(deps));
    card.onInit();
    ASSERT_TRUE(spinUntil([&] { return card.status().has_value(); }));
    EXPECT_EQ(card.status()->backlog, QStringLiteral("3"));
    EXPECT_TRUE(card.rebuildEnabled());

    await(card.rebuild());  // refused
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sent("/admin/shop/index/rebuild"), 0);

    // The dialog now says yes but the step-up is left, so the call stops in step before the peer
    // hears of it.
    cancelStepUp = true;
    answer = true;
    await(card.rebuild());
    EXPECT_FALSE(card.busy());
    EXPECT_FALSE(card.status()->rebuild);  // nothing taken, nothing read again
    EXPECT_TRUE(card.rebuildEnabled());

    cancelStepUp = false;
    await(card.rebuild());
    ASSERT_TRUE(card.status()->rebuild);
    EXPECT_FALSE(card.rebuildEnabled());
    // The clock has not moved since the rebuild began, so no step is done yet.
    EXPECT_EQ(card.status()->rebuild->done, QStringLiteral("0"));

    // The card never polls: the progress moves when the list hands it a tick.
    now += 4000;
    QCoreApplication::processEvents();
    EXPECT_EQ(card.status()->rebuild->done, QStringLiteral("0"));
    card.setTick(1);
    ASSERT_TRUE(spinUntil([&] { return card.status()->rebuild && card.status()->rebuild->done != QStringLiteral("0"); }));
    // 4000 ms at 1000 ms a step is four steps of a tenth each. The division is a whole-number one:
    // 25 products would give 100 / 10 = 10.
    EXPECT_EQ(card.status()->rebuild->done,
              QString::number(market.products().size() * 4 / 10));
    // Now 14 seconds after the start, past the ten steps, so the next read carries no rebuild and
    // the button is free again.
    now += 10'000;
    card.setTick(2);
    ASSERT_TRUE(spinUntil([&] { return !card.status()->rebuild; }));
    EXPECT_TRUE(card.rebuildEnabled());

    // A read the server refuses hides the card; a later tick brings it back.
    sn = QStringLiteral("42");
    card.setTick(3);
    ASSERT_TRUE(spinUntil([&] { return !card.status().has_value(); }));
    sn = kStaff;
    // The asker is valid again, so a read here would bring the card back; that it stays hidden
    // proves that an unchanged tick starts none.
    card.setTick(3);  // the same tick reads nothing
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.status().has_value());
    card.setTick(4);
    ASSERT_TRUE(spinUntil([&] { return card.status().has_value(); }));
    card.onClose();
}

// A rebuild whose answer is lost may run all the same: the status read again shows it.
TEST_F(ShopIndexOfficialTest, ARebuildWhoseAnswerIsLostReadsTheStatusAgain) {
    ShopIndexCardDeps deps;
    deps.api = std::make_shared<LocalIndexApi>(&moderation, &sn, step);
    deps.confirm = [](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return true; };
    ShopIndexCardController card(std::move(deps));
    card.onInit();
    ASSERT_TRUE(spinUntil([&] { return card.status().has_value(); }));
    // Counted before the rebuild so that the card's first read does not blur the check for exactly
    // one more.
    const int reads = sent("/admin/shop/index/status");
    loseAnswer = true;
    await(card.rebuild());
    EXPECT_EQ(sent("/admin/shop/index/rebuild"), 1);
    EXPECT_EQ(sent("/admin/shop/index/status"), reads + 1);
    ASSERT_TRUE(card.status().has_value());
    EXPECT_TRUE(card.status()->rebuild.has_value()) << "the running rebuild is not shown";
    EXPECT_FALSE(card.rebuildEnabled());
    card.onClose();
}

// Needs no peer: each reply is parsed by fromJson and turned into rows, so these cases pin how odd
// or absent fields are read.
TEST(ShopIndexRows, TheExpandedCardsValuesFollowTheStatus) {
    struct Case {
        const char* name;
        Json reply;
        // May be empty, in which case only the presence of the progress row is checked.
        QList<std::pair<QString, QString>> expected;  // rows checked by id
        bool progressShown;
    };
    const Case cases[] = {
        {"nothing pending, never reconciled",
         Json{{"backlog", "0"}, {"oldest_ms", 0}},
         {{QStringLiteral("backlog"), QStringLiteral("0")}, {QStringLiteral("reconcile"), QStringLiteral("-")}},
         false},
        {"a real number reads as no time",
         Json{{"backlog", "7"}, {"oldest_ms", 2.0}},
         {{QStringLiteral("backlog"), QStringLiteral("7")}},
         false},
        {"a rebuild without a start shows no time",
         Json{{"rebuild", Json{{"done", 40}, {"total", 200}, {"start_ms", 0}}}},
         {{QStringLiteral("progress"), QStringLiteral("40 / 200")}, {QStringLiteral("stores"), QStringLiteral("0")}},
         true},
        {"a rebuild that is not a map is none",
         Json{{"rebuild", "yes"}},
         {},
         false},
    };
    for (const Case& c : cases) {
        const auto rows = shopIndexRows(ShopIndexStatus::fromJson(c.reply));
        QMap<QString, QString> byId;
        for (const auto& [id, value] : rows) byId.insert(id, value);
        EXPECT_EQ(byId.contains(QStringLiteral("progress")), c.progressShown) << c.name;
        // A missing row yields an empty string, which differs from each expected value, so its
        // absence fails as well.
        for (const auto& [id, value] : c.expected) EXPECT_EQ(byId.value(id), value) << c.name << " " << id.toStdString();
    }
    // A backlog with its oldest entry and a reconciliation carry their times.
    const auto rows = shopIndexRows(ShopIndexStatus::fromJson(
        Json{{"backlog", "3"}, {"oldest_ms", 1'800'000'000'000}, {"reconcile_ms", 1'800'000'000'000}, {"fixed", "4"}}));
    // Only the count, the separator and the presence of a time are checked, not how the time is
    // written.
    for (const auto& [id, value] : rows) {
        if (id == QStringLiteral("backlog")) EXPECT_TRUE(value.startsWith(QStringLiteral("3 · "))) << value.toStdString();
        if (id == QStringLiteral("reconcile")) EXPECT_TRUE(value.contains(QStringLiteral(" · "))) << value.toStdString();
    }
}

TEST_F(ShopIndexOfficialTest, TheOfficialSheetSendsOnlyACheckedStoreAndKeepsItsInputsWhenCancelled) {
    QStringList picks;
    ShopOfficialDeps deps;
    deps.api = std::make_shared<LocalStoreApi>(&moderation, step);
    deps.deviceTz = QStringLiteral("Asia/Kuala_Lumpur");
    // Hands out the queued picks one by one; an empty queue acts like a picker closed without a
    // choice.
    deps.pickCategory = [&picks]() -> QCoro::Task<std::optional<QString>> {
        if (picks.isEmpty()) co_return std::nullopt;
        co_return picks.takeFirst();
    };
    ShopOfficialController sheet(std::move(deps));
    QStringList made;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&sheet, &ShopOfficialController::made, &frame, [&made](const QString& id) { made << id; });

    EXPECT_TRUE(sheet.ownerError().isEmpty());  // no errors before the first press
    await(sheet.submit());
    EXPECT_EQ(stepUps, 0);
    EXPECT_FALSE(sheet.ownerError().isEmpty());
    EXPECT_FALSE(sheet.nameError().isEmpty());
    EXPECT_TRUE(sheet.tzError().isEmpty());  // the device's zone is taken
    EXPECT_TRUE(sheet.fieldsMissing());

    // 50000 is refused here while 49999 goes through further down, which pins the upper end of the
    // accepted numbers.
    sheet.owner().setText(QStringLiteral("50000"));
    sheet.names().of(QStringLiteral("en"))->setText(QStringLiteral("Kedai Rasmi"));
    sheet.setLang(QStringLiteral("en"));
    sheet.setCurrency(QStringLiteral("MYR"));
    sheet.setCountry(QStringLiteral("MY"));
    sheet.setOnline(false);
    await(sheet.submit());
    EXPECT_EQ(stepUps, 0);
    EXPECT_FALSE(sheet.ownerError().isEmpty());
    EXPECT_TRUE(sheet.nameError().isEmpty());  // with "en" first, an empty Chinese name passes
    EXPECT_TRUE(sheet.modesMissing());

    // The spaces are deliberate: the field keeps them as typed, and the body sent later holds the
    // bare "49999".
    sheet.owner().setText(QStringLiteral(" 49999 "));
    // Offline is now the only mode, and without a place it fails the check.
    sheet.setOffline(true);
    await(sheet.submit());
    EXPECT_FALSE(sheet.placeError().isEmpty());
    EXPECT_EQ(stepUps, 0);

    // Categories: at most three, each once.
    picks = {QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
    // The second 11 is dropped as a duplicate, 12 and 13 fill the list to three, and 14 no longer
    // fits.
    for (int i = 0; i < 5; ++i) await(sheet.addCategory());
    EXPECT_EQ(sheet.draft().categories, (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));

    ShopPlace place;
    place.country = QStringLiteral("MY");
    place.address = QStringLiteral("Jalan Ampang 1");
    place.lat = QStringLiteral("3.16");
    place.lon = QStringLiteral("101.71");
    sheet.setPlace(place);
    sheet.setOffline(false);  // a place chosen earlier is not sent
    sheet.setOnline(true);

    cancelStepUp = true;
    await(sheet.submit());
    EXPECT_EQ(stepUps, 1);
    EXPECT_FALSE(sheet.busy().get());
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(sheet.owner().value(), QStringLiteral(" 49999 "));
    EXPECT_EQ(sheet.names().read().of(QStringLiteral("en")), QStringLiteral("Kedai Rasmi"));

    cancelStepUp = false;
    // Nothing is entered again: the inputs kept after the cancelled try are enough to create the
    // store.
    await(sheet.submit());
    ASSERT_EQ(made.size(), 1);
    const Json body = moderation.bodies.value(QStringLiteral("/admin/shop/official/create")).last();
    EXPECT_EQ(body.value("owner_sn", std::string()), "49999");
    // at() throws on an absent key, so the location must be in the body, and be null, even though
    // a place was set.
    EXPECT_TRUE(body.at("location").is_null());
    EXPECT_EQ(body.value("modes", 0), 1);
    EXPECT_EQ(body.value("tz", std::string()), "Asia/Kuala_Lumpur");

    // A separate API object on the same peer, so the row comes from the server's state and not
    // from anything the sheet holds.
    LocalStoreApi list(&moderation, step);
    const ShopStorePage page = await(list.list(ShopStoreFilter{}.copy(3), QString()));
    ASSERT_EQ(page.rows.size(), 1);
    EXPECT_EQ(page.rows.front().merchantid, made.front());
    EXPECT_EQ(page.rows.front().name, QStringLiteral("Kedai Rasmi"));
}

// The owner's number typed into the sheet stays as typed: the check refuses "4999,9" with its error and
// nothing goes out, never the store of 49999.
TEST_F(ShopIndexOfficialTest, ATypedOwnerStaysAsTypedAndIsRefused) {
    ShopOfficialDeps deps;
    deps.api = std::make_shared<LocalStoreApi>(&moderation, step);
    deps.deviceTz = QStringLiteral("Asia/Kuala_Lumpur");
    ShopOfficialController controller(std::move(deps));
    ShopOfficialSheet sheet(controller);
    // Dropping the stray characters would turn "4999,9" into 49999, and a lenient number parse
    // would take "+49999" as the same owner.
    for (const char* typed : {"4999,9", "49a99", "+49999"}) {
        auto* field = sheet.findChild<AppTextField*>(QStringLiteral("shop_official_sn"));
        ASSERT_TRUE(field && field->lineEdit());
        // Emptied for each round, as the typed keys would otherwise join the text of the round
        // before.
        field->controller().setText(QString());
        // Sends single key presses through the line edit, so any input filter on it would take
        // effect, which setting the text on the controller could bypass.
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        EXPECT_EQ(controller.owner().value(), QString::fromLatin1(typed));
        await(controller.submit());
        EXPECT_EQ(controller.ownerError(), zk::tr(QStringLiteral("shopm_err_official_sn"))) << typed;
        EXPECT_EQ(stepUps, 0) << typed;
    }
}

}  // namespace shop_index_official_test_detail

}  // namespace zk::test
