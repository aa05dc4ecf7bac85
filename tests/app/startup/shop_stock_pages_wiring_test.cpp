// The stock pages as the composed app builds them, against the test peer: the
// stock page's pool list and the pool editor make and edit pools of every
// mode; a conflict keeps both staff members' changes; a rejected quantity is
// toasted; a pool in use is not deleted; the unbind flow's guards write
// nothing; and a failed sold-out switch puts the row back.
#include "app/startup/app_extensions.h"
#include "core/translator.h"
#include "features/shop/stock/shop_stock_edit_controller.h"
#include "features/shop/stock/shop_stock_list_controller.h"
#include "features/shop/stock/shop_stock_sheets_controller.h"
#include "features/shop/stock/ui/shop_stock_view.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/stock/ui/shop_stock_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_stock_pages_wiring_test {

// Drives the stock list, the pool editor and its sheets in the composed window, then compares what
// the page shows with what the peer holds in shop.stock. A test opens the page through openStock,
// clicks controls by object name, changes drafts through the controllers found under the window
// and spins the event loop until the result arrives. The window and the peer are the shared state,
// so a pool made through the service needs a list reload before its row is tapped. An ASSERT
// inside a helper leaves only that helper, which is why the tests check for a fatal failure after
// such calls.
class ShopStockPagesWiringTest : public test::ComposedAppTest {
protected:
    // The peer's session belongs to the same owner that openStock signs in, so requests are
    // answered as the owner's even when the page is given a staff member's view.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        // Without a point QTest aims at the widget's centre; (8, 8) counts from the widget's own
        // top left corner, so the target must be larger than that in both directions.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }
    // Looks through the window bags by dynamic type and gives null when none matches. The bag
    // keeps ownership, so the pointer is only borrowed.
    const ShopStockPages* pages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* p = dynamic_cast<const ShopStockPages*>(bag.get())) return p;
        return nullptr;
    }
    [[nodiscard]] bool toasted(const QString& text) {
        // The labels are collected again on every pass, because a toast can appear while the loop
        // spins. The whole text must match, and visibility is not looked at, so a snackbar hidden
        // by shot still counts.
        return test::spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->text() == text) return true;
            return false;
        }, 10000);
    }
    // The store as its owner sees it, or a staff member with stock rights at location 4 only.
    ShopManage store(bool owner = true) {
        ShopManage m;
        m.merchantid = shop.stores().at(0).merchantid;
        m.lang = QStringLiteral("en");
        m.state = 1;
        if (owner) {
            m.my.rel = 1;
        } else {
            // The location stands both in the list and as the key of its rights. "stock" is the
            // only right given, so there is no product right, which the unbind test depends on.
            m.my.locations = {QStringLiteral("4")};
            m.my.permsByLocation = {{QStringLiteral("4"), {QStringLiteral("stock")}}};
        }
        return m;
    }
    void openStock(const ShopManage& m) {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        // Composing can fail fatally inside its own helper, and the window and extensions used
        // below would then not be there.
        if (HasFatalFailure()) return;
        const ShopStockPages* p = pages();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->stock);
        // The page's task is left running while the test works on the page; the list widget
        // turning up is the sign that it is open.
        runDetached(p->stock(m), QStringLiteral("stock page"));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopstk_list"), 15000), nullptr);
    }
    // Saves through the service and not through the page, so an open list has to be reloaded to
    // show the pool. Every pool starts at 10, the number the adjust test subtracts from.
    QString makePool(const QString& name, const QString& loc) {
        ShopStockItem p;
        p.name = name;
        p.locationid = loc;
        p.qty = QStringLiteral("10");
        const Result r = test::await(find<ShopServices>().stock().save(store().merchantid, p));
        EXPECT_TRUE(r.isSuccess());
        return QString::fromStdString(r.value().value_or(Json::object()).value("stockid", ""));
    }
    ShopStockEditController* editor() {
        ShopStockEditController* c = nullptr;
        // A controller alone is not enough: the pool must be there and the loading over, so that
        // callers can read state().pool and change the draft without a late load replacing it.
        EXPECT_TRUE(test::spinUntil([&] {
            c = window->findChild<ShopStockEditController*>();
            return c && c->state().get().pool.has_value() && !c->state().get().loading;
        }, 15000));
        return c;
    }
    // The page's queued redraws and deferred deletions run first.
    static void settle() {
        // Handling one event can post another, so a single round may not be enough. Deferred
        // deletions are sent by type because processEvents alone can leave them pending.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A picture of the window when ZK_TEST_SHOTS names a folder.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // Toasts would cover part of the picture. They are hidden before settle, so the repaint
        // without them is done by the time the window is grabbed.
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) w->hide();
        settle();
        window->grab().save(test::shotPath(name));
    }
    // Waits for the controller to leave the window's object tree. Going on earlier would let the
    // next editor() call find the page that is just closing.
    void waitEditorGone() {
        ASSERT_TRUE(test::spinUntil([&] { return window->findChild<ShopStockEditController*>() == nullptr; }, 15000));
    }
};

TEST_F(ShopStockPagesWiringTest, PoolsOfEveryModeAreMadeAndEdited) {
    openStock(store());
    if (HasFatalFailure()) return;
    for (qint64 mode = 0; mode <= 3; ++mode) {
        // Adds the mode to any failure message, since the same lines run four times.
        SCOPED_TRACE(mode);
        tap(QStringLiteral("shopstk_new"));
        if (HasFatalFailure()) return;
        ShopStockEditController* c = editor();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->state().get().pool->locationid, QStringLiteral("0"));  // a store-wide writer, every location shown
        auto* name = enabled<QLineEdit>(QStringLiteral("shopstk_edit_name_input"), 15000);
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("Mode ") + QString::number(mode));
        // The mode is set before the draft is touched: the lambda dereferences reset in mode 2 and
        // slot in mode 3, so those parts must exist by then.
        c->setMode(mode);
        c->touch([mode](ShopStockItem& p) {
            p.qty = QStringLiteral("7");
            if (mode == 2) p.reset->n = QStringLiteral("20");
            if (mode == 3) {
                // Segments are minutes of the day: 540 is 9 × 60, or 09:00, and 1020 is 17 × 60,
                // or 17:00.
                p.slot->week[1] = {ShopSeg{540, 1020}};
                p.slot->cap = QStringLiteral("4");
            }
        });
        shot(QStringLiteral("shop_stock_edit_mode_") + QString::number(mode));
        tap(QStringLiteral("shopstk_edit_save"));
        if (HasFatalFailure()) return;
        // The editor closes only after a save that went through, so this wait also shows that the
        // mode was accepted.
        waitEditorGone();
        if (HasFatalFailure()) return;
    }
    // The list shows the four new pools once it reloaded.
    auto* list = window->findChild<ShopStockListController*>();
    ASSERT_NE(list, nullptr);
    QString plain;
    ASSERT_TRUE(test::spinUntil([&] {
        // Counted from zero on every pass, so a list seen half loaded does not add to the next
        // count. Pools the store had before are left out by the name prefix.
        int made = 0;
        if (const auto& page = list->state().get().page)
            for (const ShopStockItem& p : page->items)
                if (p.name.startsWith(QLatin1String("Mode "))) {
                    ++made;
                    // The name was typed and the mode set separately; comparing them shows that
                    // each pool came back with the mode it was made in.
                    EXPECT_EQ(p.name, QStringLiteral("Mode ") + QString::number(p.mode));
                    if (p.mode == 1) plain = p.stockid;
                }
        return made == 4;
    }, 15000));
    ASSERT_EQ(shop.stock.pool(plain)->value("qty", ""), "7");
    shot(QStringLiteral("shop_stock_pools"));
    // Editing the plain one: a new low-stock mark.
    tap(QStringLiteral("shopstk_row_") + plain);
    if (HasFatalFailure()) return;
    ShopStockEditController* c = editor();
    ASSERT_NE(c, nullptr);
    // Touch changes only the editor's draft; the peer's pool gets the mark when save is tapped.
    c->touch([](ShopStockItem& p) { p.lowAt = QStringLiteral("3"); });
    tap(QStringLiteral("shopstk_edit_save"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(waitEditorGone());
    EXPECT_EQ(shop.stock.pool(plain)->value("low_at", ""), "3");
}

TEST_F(ShopStockPagesWiringTest, AConflictKeepsBothStaffMembersChangesAndARejectedQuantityIsToasted) {
    openStock(store());
    if (HasFatalFailure()) return;
    const QString id = makePool(QStringLiteral("Beans"), QStringLiteral("0"));

    auto* list = window->findChild<ShopStockListController*>();
    ASSERT_NE(list, nullptr);
    // The pool was made behind the page's back, so its row exists only after this reload.
    list->reload();
    tap(QStringLiteral("shopstk_row_") + id);
    if (HasFatalFailure()) return;
    ShopStockEditController* c = editor();
    ASSERT_NE(c, nullptr);
    // The order makes the conflict: the editor has loaded the pool and holds its own change before
    // the other staff member saves, so the save below is based on an outdated copy.
    c->touch([](ShopStockItem& p) { p.showLeft = QStringLiteral("5"); });
    ASSERT_TRUE(shop.stock.otherStaffSavesPool(id, [](Json& p) { p["name"] = "Beans (Ali)"; }));
    tap(QStringLiteral("shopstk_edit_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(toasted(zk::tr(QStringLiteral("shopm_conflict_merged"))));
    // The first save only merges. The second must wait until the other member's name is in the
    // draft.
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().pool->name == QLatin1String("Beans (Ali)"); }, 15000));
    tap(QStringLiteral("shopstk_edit_save"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(waitEditorGone());
    // Each side changed a different field, and the peer must end up with both: the name from the
    // other member and the mark of 5 from this editor.
    EXPECT_EQ(shop.stock.pool(id)->value("name", ""), "Beans (Ali)");
    EXPECT_EQ(shop.stock.pool(id)->value("show_left", ""), "5");

    // A new pool whose opening quantity the server refuses: no field of the page has it, so it is toasted.
    tap(QStringLiteral("shopstk_new"));
    if (HasFatalFailure()) return;
    // The earlier controller went away with its page, so the pointer has to be fetched again for
    // the new pool.
    c = editor();
    ASSERT_NE(c, nullptr);
    c->nameInput().setText(QStringLiteral("Milk"));
    c->touch([](ShopStockItem& p) { p.qty = QStringLiteral("lots"); });
    tap(QStringLiteral("shopstk_edit_save"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(toasted(QStringLiteral("Not a quantity")));
    EXPECT_NE(window->findChild<ShopStockEditController*>(), nullptr);  // the page stays
}

TEST_F(ShopStockPagesWiringTest, APoolInUseIsKeptAndTheUnbindGuardsWriteNothing) {
    // Only the page is told that this is a staff member; the session stays the owner's. What stops
    // the writes below is therefore the page's own check, not a refusal by the peer.
    openStock(store(false));
    if (HasFatalFailure()) return;
    const QString merchantid = store().merchantid;
    ShopStockApi& api = find<ShopServices>().stock();
    const QString a = makePool(QStringLiteral("Stall beans"), QStringLiteral("4"));
    const QString b = makePool(QStringLiteral("Stall milk"), QStringLiteral("4"));
    // Source 1 is a SKU and source 2 an option. Both draw on the first pool, which gives the
    // editor two binds to show.
    ASSERT_TRUE(test::await(api.bind(merchantid, QStringLiteral("4"), 1, QStringLiteral("sku-9"), {{a, QStringLiteral("1")}}, QStringLiteral("p-9"))).isSuccess());
    ASSERT_TRUE(test::await(api.bind(merchantid, QStringLiteral("4"), 2, QStringLiteral("opt-3"), {{a, QStringLiteral("2")}})).isSuccess());
    auto* list = window->findChild<ShopStockListController*>();
    ASSERT_NE(list, nullptr);
    // With rights at location 4 alone, the list starts filtered to that location.
    EXPECT_EQ(list->filter().loc, QStringLiteral("4"));
    list->reload();
    tap(QStringLiteral("shopstk_row_") + a);
    if (HasFatalFailure()) return;
    ShopStockEditController* c = editor();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->state().get().pool->binds.size(), 2);
    // Taken after the two binds of the setup, so any later increase would come from the page.
    const int bindsBefore = shop.stock.posts(QStringLiteral("/shop/stock/bind"));

    // Deleting warns with its counts.
    ASSERT_TRUE(c->canWrite());
    // Removing waits for the answer to the confirm dialog, so it runs detached; awaiting it here
    // would block before the button could be tapped.
    runDetached(c->remove(), QStringLiteral("delete"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("confirm_dialog_ok"), 10000), nullptr);
    tap(QStringLiteral("confirm_dialog_ok"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(toasted(zk::tr(QStringLiteral("shopstk_in_use"), {{QStringLiteral("binds"), QStringLiteral("2")}, {QStringLiteral("held"), QStringLiteral("0")}})));
    EXPECT_TRUE(shop.stock.pool(a).has_value());

    // The SKU's only pool, without the store-wide product right.
    QString skuBind, optBind;
    // The conditional picks which of the two strings receives the id: source 1 goes to skuBind,
    // anything else to optBind.
    for (const ShopStockBind& bind : c->state().get().pool->binds) (bind.src == 1 ? skuBind : optBind) = bind.bindid;
    tap(QStringLiteral("shopstk_unbind_") + skuBind);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(toasted(zk::tr(QStringLiteral("shopstk_unbind_need_product"))));
    EXPECT_EQ(shop.stock.boundPools(merchantid, QStringLiteral("4"), 1, QStringLiteral("sku-9")), QStringList{a});

    // The option rebound to the other pool meanwhile.
    ASSERT_TRUE(shop.stock.otherStaffBinds(merchantid, QStringLiteral("4"), 2, QStringLiteral("opt-3"), {{b, QStringLiteral("1")}}));
    // The editor still shows the option as bound here, since it loaded before the other member's
    // change; the page has to notice the difference before it writes.
    tap(QStringLiteral("shopstk_unbind_") + optBind);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(toasted(zk::tr(QStringLiteral("shopstk_unbind_changed"))));
    // Covers both unbind attempts: the count is still the one from before them, so neither sent a
    // bind request.
    EXPECT_EQ(shop.stock.posts(QStringLiteral("/shop/stock/bind")), bindsBefore);
    EXPECT_EQ(shop.stock.boundPools(merchantid, QStringLiteral("4"), 2, QStringLiteral("opt-3")), QStringList{b});
    // The reload shows the option gone from this pool.
    EXPECT_TRUE(test::spinUntil([&] { return c->state().get().pool->binds.size() == 1; }, 15000));
}

TEST_F(ShopStockPagesWiringTest, AFailedSoldOutSwitchPutsTheRowBack) {
    openStock(store());
    if (HasFatalFailure()) return;
    auto* page = window->findChild<ShopStockView*>();
    ASSERT_NE(page, nullptr);
    page->selectTab(1);
    AppSwitch* sw = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (AppSwitch* s : window->findChildren<AppSwitch*>())
            if (s->objectName().startsWith(QLatin1String("shopstk_so_1_")) && s->isVisible() && s->isEnabled()) {
                sw = s;
                return true;
            }
        return false;
    }, 15000));
    // The row may be redrawn after the click, which would leave sw dangling, so the name and the
    // checked state are kept for the later lookup.
    const QString name = sw->objectName();
    const bool before = sw->isChecked();
    shot(QStringLiteral("shop_stock_soldout"));
    // Must be set before the click, as it makes the next request to this path fail.
    shop.stock.failNext.insert(QStringLiteral("/shop/soldout/set"), QStringLiteral("shop.busy"));
    QTest::mouseClick(sw, Qt::LeftButton);
    // The request must have reached the peer first. Otherwise the check below could pass at once
    // on the state from before the click.
    ASSERT_TRUE(test::spinUntil([&] { return shop.stock.posts(QStringLiteral("/shop/soldout/set")) == 1; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] {
        AppSwitch* now = shown<AppSwitch>(name, 0);
        return now && now->isEnabled() && now->isChecked() == before;
    }, 15000));
}

TEST_F(ShopStockPagesWiringTest, TheAdjustAndBindSheetsWriteThroughThePoolEditor) {
    openStock(store());
    if (HasFatalFailure()) return;
    const QString id = makePool(QStringLiteral("Beans"), QStringLiteral("0"));
    const QString other = makePool(QStringLiteral("House blend"), QStringLiteral("0"));
    const QString merchantid = store().merchantid;
    // The option starts out bound to the other pool, so binding it to this one later is a
    // replacement and raises the question.
    ASSERT_TRUE(test::await(find<ShopServices>().stock().bind(merchantid, QStringLiteral("0"), 2, QStringLiteral("opt-5"), {{other, QStringLiteral("1")}})).isSuccess());
    auto* list = window->findChild<ShopStockListController*>();
    ASSERT_NE(list, nullptr);
    list->reload();
    tap(QStringLiteral("shopstk_row_") + id);
    if (HasFatalFailure()) return;
    ShopStockEditController* c = editor();
    ASSERT_NE(c, nullptr);
    c->touch([](ShopStockItem& p) { p.lowAt = QStringLiteral("2"); });  // unsaved, kept across the reload

    // Subtracting 3 with a note.
    tap(QStringLiteral("shopstk_edit_adjust"));
    if (HasFatalFailure()) return;
    auto* op = enabled<QWidget>(QStringLiteral("shopstk_adjust_op"), 10000);
    ASSERT_NE(op, nullptr);
    c = window->findChild<ShopStockEditController*>();
    auto* note = enabled<QLineEdit>(QStringLiteral("shopstk_adjust_note_input"), 10000);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note, QStringLiteral("Spilt"));
    shot(QStringLiteral("shop_stock_adjust_sheet"));
    auto* adjust = window->findChild<ShopStockAdjustController*>();
    ASSERT_NE(adjust, nullptr);
    // The pool was made with 10, so subtracting 3 must leave the 7 waited for below.
    adjust->setOp(QStringLiteral("sub"));
    adjust->setQty(QStringLiteral("3"));
    tap(QStringLiteral("shopstk_adjust_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().pool->qty == QLatin1String("7"); }, 15000));
    // The adjustment was written at once and the pool reloaded, yet the unsaved low-stock mark is
    // still in the draft and the draft still counts as changed.
    EXPECT_EQ(c->state().get().pool->lowAt, QStringLiteral("2"));
    EXPECT_TRUE(c->state().get().changed);

    // Binding the option that takes stock from the other pool: asked first, then replaced.
    tap(QStringLiteral("shopstk_edit_bind"));
    if (HasFatalFailure()) return;
    auto* bind = window->findChild<ShopStockBindController*>();
    ASSERT_NE(bind, nullptr);
    bind->setSrc(2);
    // The option groups are loaded after the source is switched to options, so the option is
    // chosen only once they are there.
    ASSERT_TRUE(test::spinUntil([&] { return bind->state().get().optGroups.has_value(); }, 15000));
    shot(QStringLiteral("shop_stock_bind_sheet"));
    bind->setOpt(QStringLiteral("opt-5"));
    tap(QStringLiteral("shopstk_bind_ok"));
    if (HasFatalFailure()) return;
    auto* question = shown<QWidget>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(question, nullptr);
    // While the question is open nothing may have been written: the option still draws on the
    // other pool alone.
    EXPECT_EQ(shop.stock.boundPools(merchantid, QStringLiteral("0"), 2, QStringLiteral("opt-5")), QStringList{other});
    tap(QStringLiteral("confirm_dialog_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().pool->binds.size() == 1; }, 15000));
    // The list holds this pool only, which shows that the bind replaced the other pool and was not
    // added beside it.
    EXPECT_EQ(shop.stock.boundPools(merchantid, QStringLiteral("0"), 2, QStringLiteral("opt-5")), QStringList{id});
}

}  // namespace zk::shop_stock_pages_wiring_test
