// The staff page, the staff sheet, the roles page and the role editor against
// the test peer's demo store 1001 (its places 1 to 4; the preset roles
// "Manager", "Cashier", "Stock keeper" and the own role "Weekend helper"), in
// process: a person is invited at one place, edited store-wide and taken out
// of the place from its page; the 30th role is the last the list offers and
// the server takes; a preset role keeps the preset's name until renamed and
// goes back to it; a save that meets another manager's change keeps this
// user's fields and takes theirs, and one whose role was deleted meanwhile
// closes. What the pages only hide the server refuses too: a member who may
// not hand out withdrawals is refused, and the sheet or editor keeps its input.
#include "features/shop/manage/shop_role_edit_controller.h"
#include "features/shop/manage/shop_role_list_controller.h"
#include "features/shop/manage/shop_staff_controller.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"

#include "core/keep_captures.h"
#include "peer/shop_peer.h"
#include "peer/shop_staff_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace zk::test {

namespace shop_staff_peer_test_detail {

constexpr const char* kStore = "1001";
constexpr const char* kOwner = "61000001";
// Starts with 6, as the account check in SetUp requires.
constexpr const char* kInvitee = "61000055";

}  // namespace shop_staff_peer_test_detail

using namespace shop_staff_peer_test_detail;

class ShopStaffPeerTest : public ::testing::Test {
protected:
    // The store's owner is the number that sn starts with, so calls act as the owner until a test
    // changes sn. Any number starting with 6 counts as an account, and names come from its last
    // two digits: 61000055 is "Person 55".
    void SetUp() override {
        shop.merchant.ownerSn = QString::fromLatin1(kOwner);
        shop.manage.accountExists = [](const QString& s) { return s.startsWith(QLatin1String("6")); };
        shop.manage.nameOf = [](const QString& s) { return QStringLiteral("Person ") + s.right(2); };
        shop.install(peer);
        staffPeer.install(peer);
    }

    // Takes the place of the network: the call goes straight to the peer's handler for the path.
    // The sender is read from sn at each call, so changing sn changes who is asking. A path
    // without a handler comes back as a refusal with the key "no.handler".
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    // Reads the store as the current sn, so the standing in the record is that of whoever is
    // asking at that moment.
    ShopManage store() { return test::await(api.manage(QString::fromLatin1(kStore))); }
    // Gives the role's id, or an empty string when no role has that name.
    QString role(const char* name) {
        return staffPeer.roleNamed(QString::fromLatin1(kStore), QString::fromLatin1(name));
    }

    // The sheet the page opens runs the next script; the page gets what the sheet closed with.
    std::unique_ptr<ShopStaffSheetController> sheet(ShopStaffSheetArgs args) {
        ShopStaffSheetDeps d;
        d.invite = [this](QString m, QString s, QString l, QStringList r) {
            return api.invite(std::move(m), std::move(s), std::move(l), std::move(r));
        };
        d.update = [this](QString m, QString u, QString l, QStringList r) {
            return api.updateStaff(std::move(m), std::move(u), std::move(l), std::move(r));
        };
        d.remove = [this](QString m, QString u) { return api.removeStaff(std::move(m), std::move(u)); };
        // Every confirmation is answered yes, so a removal goes ahead without a dialog.
        d.confirm = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        auto c = std::make_unique<ShopStaffSheetController>(std::move(d), std::move(args));
        QObject::connect(c.get(), &ShopStaffSheetController::closeWith, [this](bool r) { sheetClosed << r; });
        return c;
    }
    // Stands in for opening the sheet and waiting for it to close. The sheet lives in this
    // coroutine until the script is done. If the script closed it, the page gets the value it
    // closed with; if not, or with no script set, the page gets false. Comparing the count with
    // the one before keeps an earlier sheet's answer from being taken for this one's.
    QCoro::Task<bool> runSheet(ShopStaffSheetArgs args) {
        auto c = sheet(std::move(args));
        const qsizetype before = sheetClosed.size();
        if (nextSheet) co_await nextSheet(*c);
        co_return sheetClosed.size() > before&& sheetClosed.last();
    }
    // Returns the page already loaded. The location "0" is the store-wide page, any other id the
    // page of that place.
    std::unique_ptr<ShopStaffController> page(const QString& locationid) {
        ShopStaffDeps d;
        d.staff = [this](QString m, QString l) { return api.staff(std::move(m), std::move(l)); };
        d.roles = [this](QString m) { return api.roles(std::move(m)); };
        d.locations = [this](QString m) { return api.locations(std::move(m)); };
        d.sheet = [this](ShopStaffSheetArgs a) { return runSheet(std::move(a)); };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopStaffController>(std::move(d), store(), locationid);
        test::await(c->load());
        return c;
    }

    // Takes the store record as an argument, so that a test can hand it one that no longer matches
    // what the peer knows.
    std::unique_ptr<ShopRoleEditController> editor(ShopManage s, std::optional<ShopRole> r) {
        ShopRoleEditDeps d;
        d.save = [this](QString m, QString id, QString v, QStringList p, std::optional<ShopLabels> n, bool reset) {
            return api.saveRole(std::move(m), std::move(id), std::move(v), std::move(p), std::move(n), reset);
        };
        d.remove = [this](QString m, QString id, QString v) {
            return api.deleteRole(std::move(m), std::move(id), std::move(v));
        };
        d.roles = [this](QString m) { return api.roles(std::move(m)); };
        d.confirm = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        d.toast = [this](const QString& t, MessageType) { toasts << t; };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopRoleEditController>(std::move(d), std::move(s),
                                                          test::await(api.permCatalog(kStore)), std::move(r));
        QObject::connect(c.get(), &ShopRoleEditController::closeWith,
                         [this](std::optional<bool> a) { editorClosed << a; });
        return c;
    }
    // Works as runSheet does, with one more case: an editor that closes with no value counts as
    // false.
    QCoro::Task<bool> runEditor(ShopManage s, std::optional<ShopRole> r) {
        auto c = editor(std::move(s), std::move(r));
        const qsizetype before = editorClosed.size();
        if (nextEdit) co_await nextEdit(*c);
        co_return editorClosed.size() > before&& editorClosed.last().value_or(false);
    }
    std::unique_ptr<ShopRoleListController> roles() {
        ShopRoleListDeps d;
        d.roles = [this](QString m) { return api.roles(std::move(m)); };
        d.catalog = [this](QString m) { return api.permCatalog(std::move(m)); };
        // The catalogue passed by the list is dropped because editor reads it from the peer
        // itself.
        d.editor = [this](ShopManage s, QList<ShopPermDef>, std::optional<ShopRole> r) {
            return runEditor(std::move(s), std::move(r));
        };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopRoleListController>(std::move(d), store());
        test::await(c->load());
        return c;
    }
    // A copy from the last read, or none when the list is not loaded or lacks the role. It carries
    // the version of that read, so look the role up again before each edit.
    std::optional<ShopRole> listed(const ShopRoleListController& list, const QString& roleid) {
        for (const ShopRole& r : list.state().get().roles.value_or(QList<ShopRole>{}))
            if (r.roleid == roleid) return r;
        return std::nullopt;
    }
    static std::optional<ShopStaff> rowOf(const ShopStaffController& p, const QString& userid) {
        for (const ShopStaff& r : p.shownRows())
            if (r.userid == userid) return r;
        return std::nullopt;
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    // Points into shop, so it has to be declared after it.
    peer::ShopStaffPeer staffPeer{&shop.manage};
    QString sn = QString::fromLatin1(kOwner);
    // The results the client would show to the user, collected over the whole test; a check on the
    // latest refusal uses the last one.
    QList<Result> shown;
    ShopManageApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                      [this](const Result& r) { shown << r; }};
    // Stays set after it has run, so a later sheet runs the same script unless the test replaces
    // it.
    std::function<QCoro::Task<>(ShopStaffSheetController&)> nextSheet;
    std::function<QCoro::Task<>(ShopRoleEditController&)> nextEdit;
    QList<bool> sheetClosed;
    // Collects over every editor in a test, so its size counts the closings since the start.
    QList<std::optional<bool>> editorClosed;
    QStringList toasts;
};

TEST_F(ShopStaffPeerTest, APersonIsInvitedAtAPlaceEditedAndTakenOutOfIt) {
    const QString invitee = QString::fromLatin1(kInvitee);
    const QString cashier = role("Cashier"), stock = role("Stock keeper");
    ASSERT_FALSE(cashier.isEmpty());
    auto wide = page(QStringLiteral("0"));
    EXPECT_EQ(wide->state().get().list->owner.userid, kOwner);
    EXPECT_EQ(wide->state().get().locations.size(), 4);
    EXPECT_TRUE(wide->inviteEnabled());

    // The script uses its captures up to and after an await, so it goes through keepCaptures. The
    // locals it refers to are safe to use, as the test waits for the whole task before it moves
    // on.
    nextSheet = keepCaptures([&](ShopStaffSheetController& c) -> QCoro::Task<> {
        // The leading space is typed on purpose; the member is later found under the number
        // without it.
        c.sn().setText(QStringLiteral(" ") + invitee);
        c.setScope(QStringLiteral("2"));
        c.setRole(cashier, true);
        co_await c.submit();
    });
    // Covers the sheet and the page's second read of the staff, so the row can be looked up right
    // away.
    test::await(wide->inviteTask());
    const std::optional<ShopStaff> invited = rowOf(*wide, invitee);
    ASSERT_TRUE(invited) << "the page read the list again";
    EXPECT_EQ(invited->state, 1);
    EXPECT_EQ(invited->locationid, "2");
    EXPECT_EQ(invited->roles, QStringList{cashier});
    EXPECT_EQ(wide->scopeName(invited->locationid), "Mid Valley");

    // Store-wide edit: another role; the scope stays the member's own.
    nextSheet = keepCaptures([&](ShopStaffSheetController& c) -> QCoro::Task<> {
        EXPECT_FALSE(c.scopeEnabled());
        // Adds to the roles the member already has, so both are stored.
        c.setRole(stock, true);
        co_await c.submit();
    });
    test::await(wide->editTask(*invited));
    EXPECT_EQ(shop.manage.member(kStore, invitee)->roles, (QStringList{cashier, stock}));
    // The page's own location is "0", but the body must carry the member's place, or the edit
    // would move them to the whole store.
    EXPECT_EQ(shop.manage.lastBody(QStringLiteral("/shop/staff/update")).value()["locationid"], "2");

    // From the place's page the member is taken out of it, and leaves its list.
    auto place = page(QStringLiteral("2"));
    const std::optional<ShopStaff> there = rowOf(*place, invitee);
    ASSERT_TRUE(there);
    nextSheet = keepCaptures([&](ShopStaffSheetController& c) -> QCoro::Task<> {
        EXPECT_TRUE(c.args().fromLocationPage);
        // From a place's page, removing goes out as an update with an empty role list for that
        // place, not as a removal from the store. This was the member's only place, so the peer
        // then has no record of them, and the remove path gets no call.
        co_await c.remove();
    });
    test::await(place->editTask(*there));
    EXPECT_EQ(shop.manage.lastBody(QStringLiteral("/shop/staff/update")).value()["roles"], Json::array());
    EXPECT_EQ(shop.manage.member(kStore, invitee), nullptr);
    EXPECT_FALSE(rowOf(*place, invitee)) << "the page read the list again";
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/staff/remove")), 0);
}

TEST_F(ShopStaffPeerTest, TheServerRefusesWhatThePagesHideAndTheInputStays) {
    // A manager with staff rights and the finance codes, whose store record still says owner.
    const QString manager = QStringLiteral("61000066");
    const QString accounts = shop.manage.addRole(kStore, QStringLiteral("Accounts"), {"finance", "withdraw"});
    const QString managerRole = shop.manage.addRole(kStore, QStringLiteral("Lead"), {"staff", "finance", "withdraw"});
    shop.manage.addStaff(kStore, manager, QStringLiteral("Mina"), QStringLiteral("0"), {managerRole});
    // Has to be read before sn changes. Read afterwards, the record would say that this user is
    // not the owner, the sheet would not offer the role, and the peer's own refusal would not be
    // tested.
    ShopManage stale = store();
    // From here on every call comes from the manager, while stale still claims the owner's
    // standing.
    sn = manager;

    ShopStaffSheetArgs args;
    args.store = stale;
    args.roles = test::await(api.roles(kStore));
    args.locations = test::await(api.locations(kStore));
    auto c = sheet(args);
    c->sn().setText(QString::fromLatin1(kInvitee));
    c->setRole(accounts, true);
    test::await(c->submit());
    // A refusal leaves the sheet open, no longer busy and with its number and role in place, so
    // the user can correct it and submit again.
    EXPECT_TRUE(sheetClosed.isEmpty());
    EXPECT_FALSE(c->state().get().busy);
    EXPECT_EQ(c->sn().value(), kInvitee);
    EXPECT_EQ(c->state().get().roles, QStringList{accounts});
    EXPECT_EQ(shop.manage.member(kStore, QString::fromLatin1(kInvitee)), nullptr);
    // Once the standing is the server's, the sheet does not offer the role at all.
    ShopManage fresh = store();
    EXPECT_FALSE(fresh.my.owner());
    args.store = fresh;
    auto honest = sheet(args);
    for (const ShopRole& r : args.roles)
        if (r.roleid == accounts) EXPECT_FALSE(honest->roleEnabled(r));

    // The role editor likewise: a new role with withdrawals is refused and stays as entered.
    auto e = editor(stale, std::nullopt);
    e->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Payouts"));
    // The stale record lets the tick through and brings finance with it, so the refusal can only
    // come from the peer.
    e->toggle(QStringLiteral("withdraw"), true);
    test::await(e->save());
    EXPECT_TRUE(editorClosed.isEmpty());
    EXPECT_TRUE(e->state().get().dirty);
    EXPECT_EQ(e->state().get().perms, (QStringList{"withdraw", "finance"}));
    ASSERT_FALSE(shown.isEmpty()) << "the client showed the refusal";
    // The sheet's refusal may be in the list too, so the last entry is the one that belongs to the
    // editor.
    EXPECT_EQ(shown.last().key(), "shop.perm_denied");
    EXPECT_TRUE(staffPeer.roleNamed(kStore, QStringLiteral("Payouts")).isEmpty());
}

TEST_F(ShopStaffPeerTest, TheThirtiethRoleIsTheLastAndAPresetRoleKeepsOrLeavesItsName) {
    // One short of the cap, so the next save fills it.
    staffPeer.fillRoles(kStore, 29);
    auto list = roles();
    ASSERT_EQ(list->state().get().roles->size(), 29);
    ASSERT_TRUE(list->addEnabled());
    // Captures nothing, so it needs no keepCaptures.
    nextEdit = [](ShopRoleEditController& c) -> QCoro::Task<> {
        c.nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Night shift"));
        c.toggle(QStringLiteral("cashier"), true);
        co_await c.save();
    };
    test::await(list->editTask(std::nullopt));
    EXPECT_EQ(list->state().get().roles->size(), 30) << "the list read the roles again";
    EXPECT_FALSE(list->addEnabled());
    const QString night = staffPeer.roleNamed(kStore, QStringLiteral("Night shift"));
    ASSERT_FALSE(night.isEmpty());
    // The tick put cashier in and brought order along; the stored list follows the catalogue's
    // order and not the order of ticking.
    EXPECT_EQ(shop.manage.role(kStore, night)->perms, (QStringList{"order", "cashier"})) << "built-in order";
    // Goes past the page, whose add button is off by now, to show that the peer keeps the cap as
    // well.
    const Result more =
        test::await(api.saveRole(kStore, QStringLiteral("0"), QStringLiteral("0"), {"order"},
                                 ShopLabels().withLang(QStringLiteral("en"), QStringLiteral("One more")), false));
    EXPECT_EQ(more.key(), "shop.role_full");

    // The preset "Cashier" carries the preset's name: saved as it is, no name goes.
    const QString cashier = role("Cashier");
    nextEdit = [](ShopRoleEditController& c) -> QCoro::Task<> {
        EXPECT_TRUE(c.state().get().resetName);
        EXPECT_FALSE(c.deleteShown());
        c.toggle(QStringLiteral("verify"), true);
        co_await c.save();
    };
    test::await(list->editTask(listed(*list, cashier)));
    // A missing name and a null one mean different things to the peer: missing leaves the name as
    // it is, null brings the preset's back. The test therefore checks here that the field is
    // absent, and further down that it is null.
    EXPECT_FALSE(shop.manage.lastBody(QStringLiteral("/shop/role/save")).value().contains("name"));
    EXPECT_FALSE(shop.manage.role(kStore, cashier)->customName);

    // Renamed: the three languages go.
    nextEdit = [](ShopRoleEditController& c) -> QCoro::Task<> {
        c.rename();
        EXPECT_EQ(c.nameInputs().of(QStringLiteral("en"))->value(), "")
            << "the preset's own name is not a name of its own";
        c.nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Front till"));
        co_await c.save();
    };
    test::await(list->editTask(listed(*list, cashier)));
    EXPECT_TRUE(shop.manage.role(kStore, cashier)->customName);
    EXPECT_EQ(list->roleName(*listed(*list, cashier)), "Front till");

    // Set back: "name" goes as null and the preset's name returns.
    nextEdit = [](ShopRoleEditController& c) -> QCoro::Task<> {
        EXPECT_FALSE(c.state().get().resetName);
        EXPECT_EQ(c.nameInputs().of(QStringLiteral("en"))->value(), "Front till");
        c.resetName();
        co_await c.save();
    };
    test::await(list->editTask(listed(*list, cashier)));
    EXPECT_TRUE(shop.manage.lastBody(QStringLiteral("/shop/role/save")).value()["name"].is_null());
    EXPECT_FALSE(shop.manage.role(kStore, cashier)->customName);
    EXPECT_EQ(list->roleName(*listed(*list, cashier)), "Cashier");
}

TEST_F(ShopStaffPeerTest, AConflictKeepsTheUsersFieldsOrClosesForADeletedRole) {
    const QString helper = role("Weekend helper");
    auto list = roles();
    // Another manager adds stock to the role while this user renames it.
    nextEdit = keepCaptures([&](ShopRoleEditController& c) -> QCoro::Task<> {
        c.nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Saturday helper"));
        // Done after the editor opened and before its save, so the version the editor holds is out
        // of date and the first save meets a conflict.
        shop.manage.anotherManagerSavesRole(kStore, helper, [](peer::ShopManagePeer::Role& r) { r.perms << "stock"; });
        co_await c.save();
        EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_merged"))});
        EXPECT_EQ(c.state().get().perms, (QStringList{"order", "stock"})) << "left alone here: theirs";
        EXPECT_EQ(c.nameInputs().of(QStringLiteral("en"))->value(), "Saturday helper") << "changed here: kept";
        // The first save only merged. This one sends the new version, and its success is what
        // closes the editor.
        co_await c.save();
    });
    test::await(list->editTask(listed(*list, helper)));
    const peer::ShopManagePeer::Role* stored = shop.manage.role(kStore, helper);
    // The editor showed order, stock; the save puts them in the catalogue's order, where stock
    // comes first.
    EXPECT_EQ(stored->perms, (QStringList{"stock", "order"})) << "theirs, sent back in the built-in order";
    EXPECT_EQ(stored->names.value("en", std::string()), "Saturday helper");
    // One closing for two saves: the conflict itself closed nothing.
    EXPECT_EQ(editorClosed.size(), 1);

    // Deleted meanwhile: the editor closes with the role gone, and the list no longer has it.
    toasts.clear();
    // The toasts were emptied just before, so the one checked below belongs to this edit.
    nextEdit = keepCaptures([&](ShopRoleEditController& c) -> QCoro::Task<> {
        c.toggle(QStringLiteral("review"), true);
        shop.manage.anotherManagerDeletesRole(kStore, helper);
        co_await c.save();
    });
    test::await(list->editTask(listed(*list, helper)));
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_role_gone"))});
    // Closing with true, as after a save, is what makes the list read the roles again and drop the
    // deleted one.
    EXPECT_EQ(editorClosed.last(), std::optional<bool>(true));
    EXPECT_FALSE(listed(*list, helper)) << "the list read the roles again";
    // Looks through all the results of the test, both conflicts included: none reached the
    // client's general message, so the user sees only the editor's own toast.
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const Result& r) { return r.key() == "shop.conflict"; }))
        << "a conflict is the page's to tell";
}

}  // namespace zk::test
