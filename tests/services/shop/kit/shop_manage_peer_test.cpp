// The store-management client against the test peer's store module: the
// bodies the server receives (key order, "platform" last), what the server
// refuses although the pages only hide it (rights store-wide and per place,
// owner-only codes, locked stores, the staff limit, 30 roles), versions that
// another manager moved on, the step-up acts with a last reply that never
// comes back, opening a store once per key, the log's pages, and an invited
// account's way into the store.
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "services/shop/kit/shop_idem_key.h"
#include "services/shop/store/shop_step_up.h"

#include "support/test_util.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_manage_peer_test_detail {

// Most tests act on this store; the transfer part uses "1002" instead, because by then this store
// has been closed.
constexpr const char* kStore = "1001";

// Joins the real client functions to the in-process peer: what the client would post goes straight
// to shop.manage.answer(), with no network between. The account that asks is whatever sn holds, so
// a test changes roles by assigning it. gtest builds a new fixture for each test, so changes to
// the stores do not carry over.
class StorePeer : public ::testing::Test {
protected:
    // The body runs after all members are constructed, so the peer can be given the address of
    // plans although plans is declared after shop.
    StorePeer() {
        shop.merchant.ownerSn = kOwner;
        shop.manage.attach(&plans);
        // Account numbers that start with 6 exist here. Every account a test invites with success
        // follows this, while "99" gives "shop.user_not_found".
        shop.manage.accountExists = [](const QString& sn) { return sn.startsWith(QLatin1String("6")); };
    }

    // Parameters are taken by value because a coroutine may outlive the caller's arguments. The
    // peer gets the bare path to pick its answer, while the sealed request carries the path with
    // its "/api/v1" prefix.
    QCoro::Task<Result> post(QString path, Json body, bool silent) {
        Q_UNUSED(silent);
        peer::SealedCall call;
        // The platform is added here, after the client has built its body, which is why the
        // expected texts further down end with it.
        call.body = withHostPlatform(body);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = sn;
        const peer::SealedReply reply = shop.manage.answer(path, call);
        // A dropped connection answers nothing the client could read.
        if (reply.dropConnection) co_return Result::fromError(QStringLiteral("connection closed"));
        // A refusal comes back through here too, as a Result with a key such as "shop.locked";
        // only a dropped connection takes the error branch above.
        co_return Result::fromMap(reply.map);
    }

    // The dialog: answers the plan's one step (just after telling it is the last), then closes.
    QCoro::Task<> dialog(StepUpRequest request, StepUpCompletion finish) {
        // Counted before the early return, so a dialog that is closed unanswered counts as well.
        ++dialogs;
        // Leaves without a post and without calling finish, as when the user closes the dialog;
        // the caller then ends up with no Result at all.
        if (closeBeforeLastPost) co_return;
        Json body = request.data;
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        // Must come before the post. If the reply is lost there is no later moment to tell the
        // caller that the last step had gone out, and that knowledge separates "shop.uncertain"
        // from a dialog merely closed.
        if (request.onBeforeSubmit) request.onBeforeSubmit();
        const Result r = co_await post(request.path, body, true);
        // After a lost reply or a refusal finish is not called, so the completion only ever sees a
        // successful answer; an answer without a value is passed on as an empty object.
        if (r.isSuccess()) co_await finish(r.value().value_or(Json::object()));
    }

    // Runs while the members are still being initialised, so it only builds closures over the
    // fixture and calls none of them.
    ShopManageApi makeApi() {
        ShopManageApi::Functions f;
        f.post = [this](QString path, Json body, bool silent) {
            return post(std::move(path), std::move(body), silent);
        };
        // Step-up acts take two posts: begin asks the peer for the plan, then the dialog sends the
        // code. The inner functions capture the fixture and not args, so args can be moved into
        // the coroutine without leaving a dangling reference.
        f.verify = [this](QString path, Json body) {
            ShopStepUpArgs args;
            args.begin = [this](QString p, Json b) { return post(std::move(p), std::move(b), true); };
            args.open = [this](StepUpRequest request, StepUpCompletion finish) {
                return dialog(std::move(request), std::move(finish));
            };
            return shopStepUp(std::move(path), std::move(body), std::move(args));
        };
        // Collects what the user would be shown, so a test can prove that a toast came or that
        // none did.
        f.show = [this](const Result& r) { shown.append(r); };
        return ShopManageApi(std::move(f));
    }

    std::optional<Json> received(const char* path) const { return shop.manage.lastBody(QString::fromLatin1(path)); }

    static constexpr const char* kOwner = "61000001";
    peer::ShopPeer shop;
    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    QString sn = QString::fromLatin1(kOwner);
    bool closeBeforeLastPost = false;
    int dialogs = 0;
    QList<Result> shown;
    ShopManageApi api = makeApi();
};

}  // namespace shop_manage_peer_test_detail

using ShopManagePeerTest = shop_manage_peer_test_detail::StorePeer;
using shop_manage_peer_test_detail::kStore;

// Bodies are compared as dumped text, so a changed key order fails just as a changed value does.
// The cases really change the peer, and the checks after the loop read back the results of the
// sort and the hours save.
TEST_F(ShopManagePeerTest, TheServerReceivesEachBodyInItsKeyOrderWithPlatformLast) {
    const QList<ShopRole> roles = await(api.roles(kStore));
    ASSERT_FALSE(roles.isEmpty());
    const QString cashier = roles[1].roleid;
    // Read first because the save must carry the version the peer holds now. The week is then cut
    // down to a single segment to keep the expected text short.
    ShopHours hours = await(api.hours(kStore, "0"));
    hours.week.clear();
    // Times are minutes from the start of the day and may run past 1440: 1200 is 20:00, and 1560
    // is 1440 + 120, so 02:00 on the following morning.
    hours.week[7] = {ShopSeg{1200, 1560}};
    struct Case {
        std::function<Result()> call;
        const char* path;
        const char* body;
    };
    // Some inputs differ from the text expected for them: the spaces around the account number are
    // cut, "promo","order" goes out as "order","promo", and a name given only in English gains
    // empty "zh" and "ms" entries.
    const Case cases[] = {
        {[&] { return await(api.invite(kStore, " 61000005 ", "2", {cashier})); }, "/shop/staff/invite",
         R"({"merchantid":"1001","sn":"61000005","locationid":"2","roles":["%1"],"platform":"linux"})"},
        {[&] {
             // Role id "0" with an empty version asks for a new role.
             return await(api.saveRole(kStore, "0", "", {"promo", "order"},
                                       ShopLabels(QMap<QString, QString>{{"en", "Night"}}), false));
         },
         "/shop/role/save",
         R"({"merchantid":"1001","roleid":"0","version":"","name":{"zh":"","en":"Night","ms":""},"perms":["order","promo"],"state":1,"platform":"linux"})"},
        {[&] { return await(api.saveHours(kStore, "0", hours.version, hours, false)); }, "/shop/hours/save",
         R"({"merchantid":"1001","locationid":"0","version":"%2","follow":false,"week":[{"d":7,"s":1200,"e":1560}],"exc":[],"platform":"linux"})"},
        {[&] {
             return await(api.saveVisibility(kStore, 1, kStore, 1, {"61000005"}, {}, {ShopVisTier{2, 0, 0}}));
         },
         "/shop/visibility/save",
         R"({"merchantid":"1001","scope":1,"eid":"1001","vis":1,"accounts":["61000005"],"groups":[],"tiers":[{"type":2,"rank_min":0,"rank_max":0}],"platform":"linux"})"},
        {[&] {
             return await(api.sortLocations(kStore, {"4", "3", "2", "1"}));
         },
         "/shop/location/sort", R"({"merchantid":"1001","ids":["4","3","2","1"],"platform":"linux"})"},
    };
    for (const Case& c : cases) {
        const Result r = c.call();
        EXPECT_TRUE(r.isSuccess()) << c.path << ": " << r.key().toStdString();
        const std::optional<Json> body = received(c.path);
        ASSERT_TRUE(body) << c.path;
        QString want = QString::fromLatin1(c.body);
        // The role id and the version come from the peer, so they can only be filled in at run
        // time. A replace leaves a text without the marker unchanged, which lets all cases share
        // this line.
        want.replace(QStringLiteral("%1"), cashier).replace(QStringLiteral("%2"), hours.version);
        EXPECT_EQ(body->dump(), want.toStdString()) << c.path;
    }
    // The new order stands, and Sunday's night past midnight was taken.
    QStringList order;
    for (const ShopLocation& l : await(api.locations(kStore))) order << l.locationid;
    EXPECT_EQ(order, (QStringList{"4", "3", "2", "1"}));
    // Fetched again instead of reusing the local hours, so the 1560 checked here has been through
    // the peer.
    const ShopHours saved = await(api.hours(kStore, "0"));
    EXPECT_EQ(saved.week.value(7).value(0).e, 1560);
    EXPECT_TRUE(saved.week.value(1).isEmpty());
}

// Calls the client directly with each account, since hiding a button in a page proves nothing
// about the server. The limits and the lock come last because they change the store for every
// later call.
TEST_F(ShopManagePeerTest, TheServerRefusesWhatThePagesOnlyHide) {
    const QList<ShopRole> roles = await(api.roles(kStore));
    // These roles and staff go straight into the peer, past the permission checks that are being
    // tested. Place "0" stands for the whole store, any other id for that one place.
    const QString keeper = shop.manage.addRole(kStore, "Keeper", {"stock"});
    const QString payout = shop.manage.addRole(kStore, "Payout", {"finance", "withdraw"});
    const QString hr = shop.manage.addRole(kStore, "People", {"staff", "settings"});
    const QString books = shop.manage.addRole(kStore, "Books", {"finance"});
    shop.manage.addStaff(kStore, "62000001", "Stock at 2", "2", {keeper});
    shop.manage.addStaff(kStore, "62000002", "People manager", "0", {hr});
    shop.manage.addStaff(kStore, "62000003", "Books at 3", "3", {books, hr});
    struct Case {
        const char* who;
        std::function<Result()> call;
        const char* key;
    };
    // Two refusals are told apart. "shop.no_permission" means the caller may not do this act at
    // that place; "shop.perm_denied" means the act is allowed, but the role would hand on a right
    // the caller lacks or may not give.
    const Case cases[] = {
        // Only "stock" at one place: no staff, no settings anywhere.
        {"62000001", [&] { return await(api.invite(kStore, "61000009", "2", {keeper})); }, "shop.no_permission"},
        {"62000001", [&] { return await(api.setState(kStore, "1", 2)); }, "shop.no_permission"},
        {"62000001",
         [&] {
             return await(api.saveSection(kStore, "0", "0", ShopLabels(QMap<QString, QString>{{"en", "X"}})));
         },
         "shop.no_permission"},
        // Store-wide "staff" still never hands on "withdraw".
        {"62000002", [&] { return await(api.invite(kStore, "61000009", "0", {payout})); }, "shop.perm_denied"},
        {"62000002",
         [&] {
             return await(api.saveRole(kStore, "0", "", {"withdraw", "finance"},
                                       ShopLabels(QMap<QString, QString>{{"en", "Pay"}}), false));
         },
         "shop.perm_denied"},
        // "finance" held at place 3 only: givable there, not store-wide.
        {"62000003", [&] { return await(api.invite(kStore, "61000010", "3", {books})); }, "system.success"},
        {"62000003", [&] { return await(api.invite(kStore, "61000011", "0", {books})); }, "shop.no_permission"},
        {"62000003", [&] { return await(api.invite(kStore, "61000012", "2", {books})); }, "shop.no_permission"},
        {"62000002", [&] { return await(api.invite(kStore, "61000013", "0", {books})); }, "shop.perm_denied"},
        // The owner grants everything.
        {shop_manage_peer_test_detail::StorePeer::kOwner,
         [&] { return await(api.invite(kStore, "61000014", "0", {payout})); }, "system.success"},
        {shop_manage_peer_test_detail::StorePeer::kOwner,
         [&] { return await(api.invite(kStore, "61000014", "0", {})); }, "shop.staff_exists"},
        {shop_manage_peer_test_detail::StorePeer::kOwner, [&] { return await(api.invite(kStore, "99", "0", {})); },
         "shop.user_not_found"},
    };
    // The rows must run in order: the second invitation of 61000014 gets "shop.staff_exists" only
    // because the row before it succeeded.
    for (const Case& c : cases) {
        sn = QString::fromLatin1(c.who);
        EXPECT_EQ(c.call().key(), c.key) << c.who;
    }
    // From here the owner asks, so a refusal cannot come from missing rights.
    sn = QString::fromLatin1(shop_manage_peer_test_detail::StorePeer::kOwner);
    // The staff limit of the store's quota.
    shop.manage.store(kStore)->staffMax = int(shop.manage.staff.size());
    // The limit was just set to the size of the peer's staff list, so one more invitation goes
    // over it.
    EXPECT_EQ(await(api.invite(kStore, "61000020", "0", {})).key(), "shop.staff_full");
    // At most 30 roles.
    while (await(api.roles(kStore)).size() < peer::ShopManagePeer::kRolesMax)
        shop.manage.addRole(kStore, "Filler", {"order"});
    // The loop above fills up by what the client lists, so it reaches the maximum however many
    // roles the store already had.
    EXPECT_EQ(
        await(api.saveRole(kStore, "0", "", {"order"}, ShopLabels(QMap<QString, QString>{{"en", "One more"}}), false))
            .key(),
        "shop.role_full");
    // A locked store takes no save, and says so through the versioned call's own toast.
    shown.clear();
    shop.manage.store(kStore)->state = 4;
    // Read after the lock so that the version sent is current; otherwise a stale version could
    // explain the refusal as well.
    const ShopManage locked = await(api.manage(kStore));
    EXPECT_TRUE(locked.locked());
    EXPECT_EQ(await(api.setState(kStore, locked.version, 1)).key(), "shop.locked");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(await(api.saveHours(kStore, "0", "1", ShopHours{}, false)).key(), "shop.locked");
    EXPECT_FALSE(roles.isEmpty());
}

// Each part goes the same way: read, let another manager change the record, then save with the
// version from the first read.
TEST_F(ShopManagePeerTest, AnotherManagersSaveMakesAStaleVersionAConflictNobodyToasts) {
    const ShopManage before = await(api.manage(kStore));
    ASSERT_TRUE(shop.manage.anotherManagerSavesStore(kStore, [](peer::ShopManagePeer::Store& s) { s.state = 2; }));
    // Both managers set state 2, and it is still a conflict: the version decides, not whether the
    // values differ.
    EXPECT_EQ(await(api.setState(kStore, before.version, 2)).key(), "shop.conflict");
    EXPECT_TRUE(shown.isEmpty());
    const ShopManage now = await(api.manage(kStore));
    EXPECT_EQ(now.state, 2);
    EXPECT_TRUE(await(api.setState(kStore, now.version, 1)).isSuccess());

    const ShopRole role = await(api.roles(kStore)).first();
    ASSERT_TRUE(shop.manage.anotherManagerDeletesRole(kStore, role.roleid));
    // A role that has been deleted meanwhile also answers as a conflict, not as an error of its
    // own.
    EXPECT_EQ(await(api.saveRole(kStore, role.roleid, role.version, role.perms, std::nullopt, true)).key(),
              "shop.conflict");

    const ShopHours hours = await(api.hours(kStore, "0"));
    ASSERT_TRUE(shop.manage.anotherManagerSavesHours(kStore, "0"));
    EXPECT_EQ(await(api.saveHours(kStore, "0", hours.version, hours, false)).key(), "shop.conflict");
    // The list was never cleared, so this covers the role and the hours as well as the store.
    EXPECT_TRUE(shown.isEmpty());
}

// Separates two endings that look alike to the user: a dialog closed before its last post changes
// nothing and returns no Result, while a lost last reply returns one with "shop.uncertain".
TEST_F(ShopManagePeerTest, ALastStepWhoseReplyNeverCameIsUncertainYetTookEffect) {
    closeBeforeLastPost = true;
    const ShopManage store = await(api.manage(kStore));
    EXPECT_FALSE(await(api.close(kStore, store.version)));
    EXPECT_EQ(await(api.manage(kStore)).state, store.state);

    closeBeforeLastPost = false;
    shop.manage.dropLastReply.insert(QStringLiteral("/shop/manage/close"));
    // The version read at the start still holds, because the dialog that was given up left the
    // store untouched.
    const std::optional<Result> closing = await(api.close(kStore, store.version));
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->key(), "shop.uncertain");
    // It went through: the store is closed and listed so.
    EXPECT_EQ(await(api.manage(kStore)).state, 0);
    const ShopMine mine = await(api.mine());
    EXPECT_TRUE(std::any_of(mine.closed.begin(), mine.closed.end(),
                            [](const ShopMineItem& i) { return i.merchantid == kStore; }));

    // A transfer answered in full carries its end.
    const std::optional<Result> handed = await(api.startTransfer("1002", " 61000030 ", false));
    ASSERT_TRUE(handed);
    EXPECT_TRUE(handed->isSuccess());
    EXPECT_GT(handed->value().value_or(Json::object()).value("expire_ms", 0LL), 0);
    // One dialog closed early, one whose reply was lost and one for the transfer make three.
    EXPECT_EQ(dialogs, 3);
    sn = QStringLiteral("61000030");
    ASSERT_EQ(await(api.mine()).transfers.size(), 1);
    EXPECT_TRUE(await(api.acceptTransfer("1002")).isSuccess());
    // A rel of 1 marks the owner, so the receiving account now owns the store; staff have 2.
    EXPECT_EQ(await(api.manage("1002")).my.rel, 1);
}

TEST_F(ShopManagePeerTest, OpeningKeepsOneStorePerKeyAndCountsTheQuota) {
    sn = QStringLiteral("61000040");
    const ShopOpenCheck check = await(api.openCheck());
    EXPECT_EQ(check.quota.used, 0);
    ASSERT_TRUE(check.entities);
    // Kinds that may not be chosen are listed too: four options, of which two are allowed.
    EXPECT_EQ(check.entities->options.size(), 4);
    EXPECT_EQ(check.entities->allowed().size(), 2);
    EXPECT_FALSE(check.groups.isEmpty());
    Json body{{"kind", 1},
              {"groupid", "0"},
              {"name", Json{{"zh", ""}, {"en", "Corner cafe"}, {"ms", ""}}},
              {"categories", Json::array()},
              {"lang", "en"},
              {"currency", "MYR"},
              {"country", "MY"},
              {"tz", "Asia/Kuala_Lumpur"},
              {"modes", 1},
              {"location", nullptr},
              {"has_venue", false},
              {"idem", toStd(shopIdemKey())},
              {"entity_type", 1}};
    // The same body, key included, is sent twice. The retry must return the first answer, and the
    // store count below must stay at one.
    const Result first = await(api.open(body));
    ASSERT_TRUE(first.isSuccess()) << first.key().toStdString();
    const Result retry = await(api.open(body));
    EXPECT_EQ(retry.value(), first.value());
    EXPECT_EQ(await(api.mine()).stores.size(), 1);
    EXPECT_EQ(await(api.openCheck()).quota.used, 1);
    shop.manage.storesMax = 1;
    // A new key makes this a second opening and not a repeat of the first. With one store used and
    // a limit of one, it is refused.
    body["idem"] = toStd(shopIdemKey());
    EXPECT_EQ(await(api.open(body)).key(), "shop.quota_full");
}

// The peer's log holds 120 entries, read as 50, 50 and 20; the last logid of a page is the cursor
// for the next, and an empty cursor starts at the top.
TEST_F(ShopManagePeerTest, TheLogPagesByFiftyAndFiltersByActor) {
    const ShopOplogPage first = await(api.oplog(kStore, "", ""));
    EXPECT_EQ(first.logs.size(), 50);
    EXPECT_TRUE(first.more);
    const ShopOplogPage second = await(api.oplog(kStore, "", first.logs.last().logid));
    EXPECT_EQ(second.logs.size(), 50);
    const ShopOplogPage third = await(api.oplog(kStore, "", second.logs.last().logid));
    EXPECT_EQ(third.logs.size(), 20);
    EXPECT_FALSE(third.more);
    EXPECT_NE(first.logs.first().logid, second.logs.first().logid);
    const ShopOplogPage other = await(api.oplog(kStore, "61000777", ""));
    EXPECT_EQ(other.logs.size(), 40);
    EXPECT_TRUE(
        std::all_of(other.logs.begin(), other.logs.end(), [](const ShopOplog& l) { return l.actorSn == "61000777"; }));
    shop.featureOff = true;
    // A switched-off feature reaches the caller as its own exception type, not as an empty page.
    EXPECT_THROW(await(api.oplog(kStore, "", "")), ShopFeatureOffError);
}

TEST_F(ShopManagePeerTest, AnInvitedAccountAcceptsAndStandsWithItsRolesOnly) {
    shop.manage.inviteToDemo("61000050", "Nadia");
    sn = QStringLiteral("61000050");
    ShopMine mine = await(api.mine());
    ASSERT_EQ(mine.invites.size(), 1);
    // An invitation alone gives no membership: the store is not listed yet, and reading it fails
    // below.
    EXPECT_TRUE(mine.stores.isEmpty());
    // Reads such as manage() throw when refused, whereas acts such as acceptInvite() return a
    // Result whose key names the reason.
    EXPECT_THROW(await(api.manage(kStore)), ShopManageError);
    EXPECT_TRUE(await(api.acceptInvite(kStore)).isSuccess());
    EXPECT_EQ(await(api.acceptInvite(kStore)).key(), "shop.invite_gone");
    mine = await(api.mine());
    EXPECT_TRUE(mine.invites.isEmpty());
    ASSERT_EQ(mine.stores.size(), 1);
    EXPECT_EQ(mine.stores[0].rel, 2);
    const ShopManage store = await(api.manage(kStore));
    EXPECT_EQ(store.my.perms, (QStringList{"order", "cashier"}));
    EXPECT_FALSE(store.my.can("settings"));
    EXPECT_TRUE(await(api.leave(kStore)).isSuccess());
    EXPECT_TRUE(await(api.mine()).stores.isEmpty());
    // The demo stores belong to whoever the merchant's owner is now (zemko-peer makes that account late).
    shop.merchant.ownerSn = sn;
    // The account has just left the staff, so what it sees now comes from ownership alone.
    const ShopManage owned = await(api.manage(kStore));
    EXPECT_EQ(owned.my.rel, 1);
    // An owner has all 16 rights at a single place too, without any role there.
    EXPECT_EQ(owned.my.permsAt("2").size(), 16);
    EXPECT_EQ(await(api.mine()).stores.size(), shop.stores().size());
}

}  // namespace zk::test
