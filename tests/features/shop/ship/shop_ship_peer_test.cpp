// The template list and editor against the test peer, in process, as the
// owner of the demo store: the list reads through the resident cache (a second
// look sends nothing), a new template saved in the editor and a template
// deleted from the list are read again once the cache is told; two editors on
// one template change different fields, the second save meets the newer
// version, takes the first editor's change beside its own and goes through
// with both kept.
#include "features/shop/ship/shop_ship_edit_controller.h"
#include "features/shop/ship/shop_ship_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/ship/shop_ship_actions.h"
#include "services/shop/ship/shop_ship_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_peer_test {

// Runs the real list and edit controllers against a ShopPeer in the same process. post() turns
// each API call into a sealed call under the owner's session and hands it to the peer's handler,
// so versions, conflicts and stored records are the peer's own. The list page opens a real editor
// that the fill callback types into before it is saved, while other tests drive editors directly.
// Outcomes are read from three sides: the controllers' state, the closes and toasts they emitted,
// and the peer's records.
const QString kStore = QStringLiteral("1001");

// Answers yes to every confirmation and keeps the titles, so a test can check that the question
// was asked and how often. Closing does nothing, as no dialog is ever opened.
class YesDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args.title;
        co_return true;
    }
    void closeGetDialog(const QVariant&) override {}
    QStringList asked;
};

class ShopShipPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // post() looks its handlers up in peer, so the shop has to be installed there before any
        // test makes a call.
        shop.install(peer);
        shop.ships.seedDemo();
        // The editor tests look this id up and dereference what they find, so an empty id has to
        // stop the test here.
        ASSERT_FALSE(shop.ships.demoExpress.isEmpty());
    }

    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        // The owner's session agrees with rel 1 in store(), so the controller and the peer hold
        // the same view of who is acting.
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path nobody handles comes back as an ordinary failed result with the key "no.handler";
        // calling the empty handler would throw instead.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    ShopManage store() const {
        ShopManage s;
        s.merchantid = kStore;
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.state = 1;
        s.my.rel = 1;
        return s;
    }

    // The editor saves and lists straight through the API, not through the cache. Telling the
    // cache about a change is left to the list page that opened the editor.
    ShopShipEditDeps editDeps() {
        ShopShipEditDeps d;
        d.save = [this](QString m, ShopShipTpl t) { return api.save(std::move(m), std::move(t)); };
        d.list = [this](QString m) { return api.list(std::move(m)); };
        d.remove = [this](ShopManage s, ShopShipTpl t) {
            return shopShipDelete(&dialogs, &api, std::move(s), std::move(t));
        };
        d.confirmLeave = [] { return readyTask(true); };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        return d;
    }
    std::unique_ptr<ShopShipTplEditController> editor(std::optional<ShopShipTpl> tpl) {
        auto c = std::make_unique<ShopShipTplEditController>(editDeps(), store(), std::move(tpl));
        // All editors of a test report into the one closed list, in the order they close, so a
        // test with several saves has to clear it in between. A save that leaves the editor open
        // adds nothing.
        QObject::connect(c.get(), &ShopShipTplEditController::closeWith,
                         [this](std::optional<bool> r) { closed << r; });
        return c;
    }
    // The list page, its editor the one the test drives through next.
    std::unique_ptr<ShopShipTplListController> listPage() {
        ShopShipListDeps d;
        d.load = [this](QString m, bool force) {
            return ShopShipResident::loadOrOff(cache, &api, std::move(m), force);
        };
        d.peek = [this](QString m) { return ShopShipResident::peek(cache, m); };
        d.listen = [this](QString m, std::function<void()> fn) {
            return ShopShipResident::listen(cache, m, [fn = std::move(fn)](const ResidentChange&) { fn(); });
        };
        d.changed = [this](QString m) { ShopShipResident::changed(cache, m); };
        // A coroutine lambda reaches its captures through the closure object and not through its
        // own frame, so the closure must still exist after the co_await. keepCaptures wraps it for
        // that reason.
        d.openEditor = keepCaptures([this](ShopManage, std::optional<ShopShipTpl> t) -> QCoro::Task<bool> {
            auto c = editor(std::move(t));
            if (fill) fill(*c);
            // Cleared after the typing and right before the save, so the comparison below sees
            // only what this save emitted.
            closed.clear();
            co_await c->save();
            // True only for exactly one close carrying true. A refused save emits none, gives
            // false, and so counts for the list page as an editor left without saving.
            co_return closed == QList<std::optional<bool>>{true};
        });
        d.remove = [this](ShopManage s, ShopShipTpl t) {
            return shopShipDelete(&dialogs, &api, std::move(s), std::move(t));
        };
        return std::make_unique<ShopShipTplListController>(std::move(d), store());
    }
    // Counts the list requests that reached the peer, whoever sent them, so a direct api.list()
    // call is included along with the pages' loads.
    int listed() const { return shop.ships.posts(QStringLiteral("/shop/shiptpl/list")); }
    static QStringList names(const ShopShipTplListController& c) {
        QStringList out;
        if (c.state().get().list)
            for (const ShopShipTpl& t : c.state().get().list->tpls) out << t.name;
        return out;
    }
    // Dereferences the lookup without a check, so the template must exist; for a deleted one the
    // lookup gives null. It returns a reference to the peer's live record, not a copy.
    const Json& stored(const QString& tplid) const { return shop.ships.tpl(kStore, tplid)->record; }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    ShopShipApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                    [](const Result&) {}};
    test::ManualClock clock;
    ResidentCache cache{&clock};
    YesDialogs dialogs;
    // Types into the editor the list page has just opened. While it is empty, the editor is saved
    // as it came up.
    std::function<void(ShopShipTplEditController&)> fill;
    QStringList toasts;
    QList<std::optional<bool>> closed;
};

TEST_F(ShopShipPeerTest, TemplatesAreSavedDeletedAndReadAgainThroughTheCache) {
    auto page = listPage();
    page->start();
    ASSERT_TRUE(test::spinUntil([&] { return page->state().get().list.has_value(); }, 30000));
    // Taken before anything is added, so the last check can show that adding and deleting one
    // template brings the list back to its old length.
    const int before = int(page->state().get().list->tpls.size());
    ASSERT_GE(before, 3) << "the demo store's templates";
    EXPECT_EQ(listed(), 1);
    auto second = listPage();
    test::await(second->load(false));
    EXPECT_EQ(listed(), 1) << "a second look within the cache's life sends nothing";
    // With this page closed, the reloads counted below belong to the first page alone.
    second.reset();

    // A new express template by weight, saved in the editor.
    fill = [](ShopShipTplEditController& c) {
        c.nameInput().setText(QStringLiteral("Heavy goods"));
        c.setCalc(2);
        c.dflt().first.setText(QStringLiteral("1000"));
        c.dflt().fee.setText(QStringLiteral("8"));
        c.dflt().add.setText(QStringLiteral("500"));
        c.dflt().addFee.setText(QStringLiteral("2.50"));
    };
    // Runs the whole chain before it returns: the page opens the editor, fill types, the editor
    // saves and the peer stores. Only the list's reload may still be on its way, hence the spin
    // that follows.
    test::await(page->open(std::nullopt));
    ASSERT_TRUE(test::spinUntil([&] { return names(*page).contains(QStringLiteral("Heavy goods")); }, 30000))
        << toasts.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(listed(), 2);
    // A copy, because the list it comes from is replaced by the reload after the delete while
    // heavy is still being used. The wait above has already proven that the search finds an entry.
    const ShopShipTpl heavy =
        *std::find_if(page->state().get().list->tpls.cbegin(), page->state().get().list->tpls.cend(),
                      [](const ShopShipTpl& t) { return t.name == QLatin1String("Heavy goods"); });
    EXPECT_EQ(heavy.calc, 2);
    // Weights stay as typed and amounts become the smallest money unit: "8" is stored as "800" and
    // "2.50" as "250".
    EXPECT_EQ(heavy.dflt, (ShopShipFee{"1000", "800", "500", "250"}));

    // Deleted from the list after the question; the list is read again without it.
    test::await(page->removeTask(heavy));
    EXPECT_EQ(dialogs.asked, QStringList{zk::tr(QStringLiteral("shopship_delete_title"))});
    // Asks the peer itself, so a template that merely vanished from the page would not pass.
    EXPECT_EQ(shop.ships.tpl(kStore, heavy.tplid), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !names(*page).contains(QStringLiteral("Heavy goods")); }, 30000));
    // One request for the first load, one after the save and one after the delete.
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(int(page->state().get().list->tpls.size()), before);
}

TEST_F(ShopShipPeerTest, TwoEditorsOnOneTemplateKeepBothChangesAfterTheConflict) {
    const ShopShipTplList list = test::await(api.list(kStore));
    // A copy of the template as it stands now. Both editors are built from it and so start with
    // the same version, which is what makes the second save run into a conflict.
    const ShopShipTpl demo = *list.find(shop.ships.demoExpress);
    auto first = editor(demo);
    auto second = editor(demo);

    // The first editor renames the template and saves.
    first->nameInput().setText(QStringLiteral("Peninsula and islands"));
    test::await(first->save());
    ASSERT_EQ(closed, (QList<std::optional<bool>>{true})) << toasts.join(QStringLiteral("; ")).toStdString();
    // Emptied so that the check after the second editor's save speaks of that save only.
    closed.clear();
    EXPECT_EQ(stored(demo.tplid)["name"], "Peninsula and islands");

    // The second, opened before that save, changes only the minimum order.
    second->minOrderInput().setText(QStringLiteral("45"));
    // The refused save does not just report the conflict: by the time it returns, the editor has
    // merged the stored template into its own fields and stays open for the user to save again.
    test::await(second->save());
    EXPECT_TRUE(closed.isEmpty()) << "the outdated version was refused";
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("shopm_conflict_merged")));
    EXPECT_EQ(second->nameInput().value(), "Peninsula and islands") << "the other editor's change shows";
    EXPECT_EQ(second->minOrderInput().value(), "45") << "this user's change stays";
    // Taking over the newer version is what lets the next save through; with the old one it would
    // be refused again.
    EXPECT_NE(second->tpl().version, demo.version);

    test::await(second->save());
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true})) << toasts.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(stored(demo.tplid)["name"], "Peninsula and islands") << "the second save reverted nothing";
    // The typed 45 is stored as "4500". With the name still in place, this shows that the record
    // holds both editors' changes.
    EXPECT_EQ(stored(demo.tplid)["min_order"], "4500");
}

TEST_F(ShopShipPeerTest, AChangeSavedMeanwhileByAnotherStaffMemberIsTakenIntoTheOpenEditor) {
    const ShopShipTplList list = test::await(api.list(kStore));
    const ShopShipTpl demo = *list.find(shop.ships.demoExpress);
    auto c = editor(demo);
    c->nameInput().setText(QStringLiteral("Mine"));
    // Changes the stored record behind the open editor's back, in a field this user has not
    // touched, so there is something to merge that does not compete with the new name.
    ASSERT_TRUE(shop.ships.editMeanwhile(kStore, demo.tplid, [](Json& record) { record["state"] = 2; }));
    test::await(c->save());
    EXPECT_EQ(c->tpl().state, 2) << "their switch-off is taken";
    EXPECT_EQ(c->tpl().name, "Mine");
    test::await(c->save());
    // Exactly one close over two saves: the first one only merged the change and left the editor
    // open, the second went through.
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
    EXPECT_EQ(stored(demo.tplid)["state"], 2);
    EXPECT_EQ(stored(demo.tplid)["name"], "Mine");
}

}  // namespace zk::shop_ship_peer_test
