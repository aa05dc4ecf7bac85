// The pool editor over injected replies: local errors after the first save
// attempt, the server's rejected field at its field or toasted, a conflict
// merged field by field, "in use" with its counts, the unbind flow's guards,
// ship days kept in range (a text that is no number saves nothing) and past
// slot exceptions dropped only against the location's own today; a clash holds
// the save until it is decided, and a new pool whose save got no answer is
// looked for before it goes again.
#include "features/shop/stock/shop_stock_edit_controller.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_stock_edit_test {

// Lets a plain lambda hand back a task for a value it already has. The value is taken by copy or
// move into the coroutine, so nothing refers back to the lambda's locals once it has returned.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// Builds a reply as the server would send a refusal: state -1, a key and a message. A null value
// is left out of the map altogether, so failure("shop.conflict") has no "value" member, while a
// rejected field passes its path in one.
Result failure(const char* key, Json value = Json(), const char* message = "") {
    Json m{{"state", -1}, {"key", key}, {"message", message}};
    if (!value.is_null()) m["value"] = value;
    return Result::fromMap(m);
}

// The stored pool that the tests start from. They copy it and change single fields, so whatever
// differs between two copies is exactly what the test set. Its version "3" is what later checks
// compare with to tell which copy the controller holds.
ShopStockItem pool(const char* id = "7", const char* loc = "5") {
    ShopStockItem p;
    p.stockid = QString::fromLatin1(id);
    p.locationid = QString::fromLatin1(loc);
    p.name = QStringLiteral("Beans");
    p.mode = 1;
    p.qty = QStringLiteral("10");
    p.version = QStringLiteral("3");
    p.reset = ShopStockReset{};
    p.slot = ShopSlotRule{};
    return p;
}

// Two kinds of staff: with productWide the relation to the store is 1; otherwise the relation
// keeps its default and the person has just the "stock" right at location 5, the location that
// open() uses.
ShopManage store(bool productWide = true) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.state = 1;
    m.lang = QStringLiteral("en");
    if (productWide) {
        m.my.rel = 1;
    } else {
        m.my.permsByLocation = {{QStringLiteral("5"), {QStringLiteral("stock")}}};
        m.my.locations = {QStringLiteral("5")};
    }
    return m;
}

// What the injected callbacks read from and record into. The fixture holds it as a member, so
// assigning a fresh Server{} between cases resets the script and the records while the pointer
// captured in deps() stays valid.
struct Server {
    QList<ShopStockItem> gets;  // answered in turn; the last one again
    // Also the position in gets. Failed reads are counted too, so tests can use it to see how many
    // reads were tried.
    int getCalls = 0;
    int failGetsFrom = -1;  // >= 0: the reads from this one on fail
    std::optional<QList<ShopStockItem>> pools;  // what a look-up finds; none: it fails
    QStringList finds;      // the names looked up
    QList<ShopStockItem> saved;
    // Must hold at least one reply, since a save reads the first one without checking. The last
    // reply is never taken out.
    QList<Result> saveReplies{Result::fromSuccess({})};
    Result removeReply = Result::fromSuccess({});
    QList<ShopStockBindItem> group;
    QList<QList<ShopStockBindItem>> bindWrites;
    // Empty means that the location's today could not be told, which is itself a case under test.
    std::optional<QDate> today;
    QStringList toasts;
    QList<Result> shown;
    bool closed = false;
    // Empty until closeWith is emitted, so a page that stayed open differs from one that closed
    // with false.
    std::optional<bool> closedWith;
};

// As a coroutine it keeps the exception in the task, so the failure reaches the controller where
// it awaits the read and not where it makes the call.
QCoro::Task<ShopStockItem> got(Server* s) {
    if (s->failGetsFrom >= 0 && s->getCalls >= s->failGetsFrom) {
        ++s->getCalls;
        throw std::runtime_error("offline");
    }
    // The index stops at the last entry: with two pools, calls 0, 1 and 2 read entries 0, 1 and 1.
    // With no pools the index is -1, and value() then gives a default pool where first() or at()
    // would fail.
    const ShopStockItem p = s->gets.value(std::min<qsizetype>(s->getCalls, s->gets.size() - 1));
    ++s->getCalls;
    co_return p;
}

class ShopStockEditTest : public ::testing::Test {
protected:
    // Wires the controller to the Server through a raw pointer. That holds because the controllers
    // are locals of the test body and so are gone before the fixture and its server are destroyed.
    ShopStockEditDeps deps() {
        ShopStockEditDeps d;
        Server* s = &server;
        d.get = [s](QString, QString) { return got(s); };
        d.save = [s](QString, ShopStockItem p) {
            s->saved << p;
            // Replies are used up in order until one is left, which then answers all later saves.
            // With a conflict followed by a success, the first save conflicts and the second and
            // later ones succeed.
            const Result r = s->saveReplies.size() > 1 ? s->saveReplies.takeFirst() : s->saveReplies.first();
            return ready(r);
        };
        d.remove = [s](QString, QString, QString) { return ready(s->removeReply); };
        // Written as a coroutine of its own, unlike its neighbours, because it has to fail at the
        // await as a lost request would. Through ready() the exception would leave the call
        // itself.
        d.find = [s](QString, QString, QString name) -> QCoro::Task<QList<ShopStockItem>> {
            s->finds << name;
            // No list means that the look-up failed; an empty list means that it worked and found
            // nothing. The controller has to treat the two differently.
            if (!s->pools) throw std::runtime_error("offline");
            co_return QList<ShopStockItem>(*s->pools);
        };
        d.resGroups = [](QString, QString) { return ready(QList<ShopResGroupBrief>{}); };
        d.today = [s](QString, QString) { return ready(s->today); };
        d.bindGroup = [s](QString, QString, qint64, QString) { return ready(s->group); };
        d.bind = [s](QString, QString, qint64, QString, QList<ShopStockBindItem> items, QString) {
            s->bindWrites << items;
            return ready(Result::fromSuccess({}));
        };
        // Both questions are answered with yes, so a delete goes on to the server's reply without
        // the test having to step in.
        d.confirmDelete = [](QString) { return ready(true); };
        d.confirmLeave = [] { return ready(true); };
        d.toast = [s](const QString& text, MessageType) { s->toasts << text; };
        d.show = [s](const Result& r) { s->shown << r; };
        return d;
    }
    // Opens the page at location 5, with "0" as the id of a pool still to be made. The signal is
    // connected before the controller is handed out, so a close during the first call is recorded
    // too.
    std::unique_ptr<ShopStockEditController> open(const QString& stockid, ShopManage m = store()) {
        auto c = std::make_unique<ShopStockEditController>(deps(), std::move(m), stockid, QStringLiteral("5"), QList<ShopLocation>{});
        QObject::connect(c.get(), &ShopStockEditController::closeWith, [this](bool r) { server.closedWith = r; });
        return c;
    }
    Server server;
};

TEST_F(ShopStockEditTest, ANewPoolWithABlankNameSendsNothingAndTheErrorFollowsTheName) {
    auto c = open(QStringLiteral("0"));
    EXPECT_FALSE(c->errAt(QStringLiteral("name")));  // nothing before the first try
    // This try is what turns the local checks on. From here errAt follows the current text with no
    // further save, which is why the error goes away as soon as a name is set below.
    test::await(c->save());
    EXPECT_TRUE(server.saved.isEmpty());
    EXPECT_EQ(c->errAt(QStringLiteral("name")), zk::tr(QStringLiteral("shopstk_err_name")));
    c->nameInput().setText(QStringLiteral("Milk"));
    EXPECT_FALSE(c->errAt(QStringLiteral("name")));
    // The input writes through to the pool and marks it changed; there is no separate step that
    // copies the text over before a save.
    EXPECT_EQ(c->state().get().pool->name, QStringLiteral("Milk"));
    EXPECT_TRUE(c->state().get().dirty);
    test::await(c->save());
    ASSERT_EQ(server.saved.size(), 1);
    EXPECT_EQ(server.closedWith, true);
}

TEST_F(ShopStockEditTest, ARejectedValueLandsAtItsFieldOrIsToasted) {
    struct Case {
        const char* path;
        const char* field;  // the field showing it, or "" when toasted
    };
    // The first segment of the path picks the field, so "slot.cap" lands at "slot". "slotx" begins
    // with the same letters but is a different segment, so comparing prefixes alone would wrongly
    // put it there. "qty" has no field to show it either, and both go to show() as the whole
    // result.
    for (const Case& k : {Case{"slot.cap", "slot"}, Case{"ship_days", "ship_days"}, Case{"qty", ""}, Case{"slotx", ""}}) {
        SCOPED_TRACE(k.path);
        server = Server{};
        server.gets = {pool()};
        server.saveReplies = {failure("shop.bad_stock", Json{{"path", k.path}}, "too small")};
        auto c = open(QStringLiteral("7"));
        test::await(c->load());
        test::await(c->save());
        if (*k.field) {
            EXPECT_EQ(c->errAt(QString::fromLatin1(k.field)), QStringLiteral("too small"));
            EXPECT_TRUE(server.shown.isEmpty());
        } else {
            ASSERT_EQ(server.shown.size(), 1);
            EXPECT_EQ(server.shown.first().key(), QStringLiteral("shop.bad_stock"));
        }
        // A refusal keeps the page open, with the staff member's edits still in it.
        EXPECT_FALSE(server.closedWith);
        // Any edit clears the server's mark.
        c->touch([](ShopStockItem& p) { p.lowAt = QStringLiteral("2"); });
        EXPECT_FALSE(c->errAt(QStringLiteral("slot")));
    }
}

TEST_F(ShopStockEditTest, AConflictKeepsBothStaffMembersChangesAndListsAFieldBothChanged) {
    // Three copies meet in the merge: base as first read, theirs as the server has it now, and the
    // edited pool. Name, oversell and quantity differ in theirs alone, showLeft in the edited pool
    // alone, and lowAt in both, as 4 against 2.
    ShopStockItem base = pool();
    ShopStockItem theirs = base;
    theirs.name = QStringLiteral("Beans (theirs)");
    theirs.oversell = true;
    theirs.lowAt = QStringLiteral("4");
    theirs.qty = QStringLiteral("8");
    theirs.version = QStringLiteral("4");
    // The first read serves the load, the second the reload that the conflict sets off.
    server.gets = {base, theirs};
    server.saveReplies = {failure("shop.conflict"), Result::fromSuccess({})};
    auto c = open(QStringLiteral("7"));
    test::await(c->load());
    // The edits come after the load, so the merge has a base to compare them with. Without it, a
    // field changed by one side could not be told from one changed by both.
    c->touch([](ShopStockItem& p) {
        p.showLeft = QStringLiteral("5");  // only mine
        p.lowAt = QStringLiteral("2");     // both, differently
    });
    test::await(c->save());
    const ShopStockItem& now = *c->state().get().pool;
    EXPECT_EQ(now.name, QStringLiteral("Beans (theirs)"));
    // The input keeps its own text, so the merge has to write the name there as well. Otherwise
    // the field would go on showing the old name beside a pool that has the new one.
    EXPECT_EQ(c->nameInput().value(), QStringLiteral("Beans (theirs)"));
    EXPECT_TRUE(now.oversell);
    EXPECT_EQ(now.showLeft, QStringLiteral("5"));
    // In a clash the staff member's own value stays in the pool, while the other one is set aside
    // for theirText() until a choice is made.
    EXPECT_EQ(now.lowAt, QStringLiteral("2"));
    EXPECT_EQ(now.qty, QStringLiteral("8"));
    // The merged pool takes over the version of the copy merged in, so the next save goes out as
    // an edit of version 4 and not of the outdated 3.
    EXPECT_EQ(now.version, QStringLiteral("4"));
    EXPECT_EQ(c->state().get().clashes, QStringList{QStringLiteral("low_at")});
    EXPECT_EQ(c->theirText(QStringLiteral("low_at")), QStringLiteral("4"));
    // Still unsaved: showLeft and lowAt differ from what the server has.
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_EQ(server.toasts, QStringList{zk::tr(QStringLiteral("shopr_conflict_clash"))});
    // The clash holds the save: nothing of theirs is overwritten unseen.
    test::await(c->save());
    // Still the one save that met the conflict; the second call stopped before sending.
    EXPECT_EQ(server.saved.size(), 1);
    EXPECT_EQ(server.toasts.last(), zk::tr(QStringLiteral("shopp_conflict_pick")));
    // Taking theirs of the clash, the next save sends both staff members' changes.
    c->keepTheirs(QStringLiteral("low_at"));
    EXPECT_TRUE(c->state().get().clashes.isEmpty());
    test::await(c->save());
    ASSERT_EQ(server.saved.size(), 2);
    EXPECT_EQ(server.saved.last().name, QStringLiteral("Beans (theirs)"));
    EXPECT_EQ(server.saved.last().showLeft, QStringLiteral("5"));
    // The choice replaced 2 with the 4 that had been set aside, while showLeft above kept the edit
    // that never clashed.
    EXPECT_EQ(server.saved.last().lowAt, QStringLiteral("4"));
    EXPECT_EQ(server.saved.last().version, QStringLiteral("4"));
}

TEST_F(ShopStockEditTest, AConflictSaysMergedOnlyWhenTheirCopyWasMergedIn) {
    ShopStockItem theirs = pool();
    theirs.oversell = true;
    theirs.version = QStringLiteral("4");
    struct Case {
        const char* name;
        bool reloadFails;
        bool remove;
        const char* toast;
    };
    // Saving and deleting can both meet a conflict, and the toast has to tell the truth about the
    // reload after it. Saying "merged" when that read failed would make staff believe they are
    // looking at the other person's changes.
    for (const Case& k : {Case{"merged on save", false, false, "shopm_conflict_merged"},
                          Case{"reload failed on save", true, false, "shopm_conflict_refresh_failed"},
                          Case{"reload failed on delete", true, true, "shopm_conflict_refresh_failed"}}) {
        SCOPED_TRACE(k.name);
        server = Server{};
        server.gets = {pool(), theirs};
        // Read 0 is the page's own load and works; read 1 is the reload after the conflict and
        // throws.
        if (k.reloadFails) server.failGetsFrom = 1;
        server.saveReplies = {failure("shop.conflict")};
        server.removeReply = failure("shop.conflict");
        auto c = open(QStringLiteral("7"));
        test::await(c->load());
        // This edits another field than the one changed in theirs, so the merge has no clash and
        // the plain "merged" toast is due.
        c->touch([](ShopStockItem& p) { p.showLeft = QStringLiteral("5"); });
        test::await(k.remove ? c->remove() : c->save());
        EXPECT_EQ(server.toasts, QStringList{zk::tr(QString::fromLatin1(k.toast))});
        EXPECT_EQ(c->state().get().pool->showLeft, QStringLiteral("5"));
        // The version moves to 4 only together with the other copy's contents. After a failed
        // reload it stays at 3, so the pool never claims to be based on a copy it has not seen.
        EXPECT_EQ(c->state().get().pool->version, QLatin1String(k.reloadFails ? "3" : "4"));
    }
}

TEST_F(ShopStockEditTest, ANewPoolWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    ShopStockItem made = pool("31", "5");
    made.name = QStringLiteral("Milk");
    ShopStockItem namesake = made;  // the same name at another location is another pool
    namesake.stockid = QStringLiteral("32");
    namesake.locationid = QStringLiteral("6");
    struct Case {
        const char* name;
        std::optional<QList<ShopStockItem>> pools;
        bool editedSince;
        const char* toast;
        int saves;              // in all, the lost one included
        const char* resentId;   // the pool the second save names
        bool closed;
    };
    // A made pool that equals what was sent needs no second write, so the page just closes. Edited
    // since, it is saved again under the id found, 31. When only the namesake at location 6 turns
    // up, the pool counts as not made and goes again as "0". If the look-up fails nothing is sent,
    // because a second create could make the pool twice.
    const QList<Case> cases{
        {"made, nothing changed since", QList<ShopStockItem>{namesake, made}, false, "shop_create_found", 1, "", true},
        {"made, changed since", QList<ShopStockItem>{made}, true, "shop_create_found", 2, "31", true},
        {"not made", QList<ShopStockItem>{namesake}, false, "shop_create_absent", 2, "0", true},
        {"the look-up fails", std::nullopt, false, "shop_create_unknown", 1, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        server = Server{};
        // The first reply carries an error instead of a server's key, which is how a save without
        // an answer looks here. The controller cannot know from it whether the pool was made.
        server.saveReplies = {Result::fromError(QStringLiteral("unable to connect")), Result::fromSuccess({})};
        server.pools = k.pools;
        auto c = open(QStringLiteral("0"));
        c->nameInput().setText(QStringLiteral("Milk"));
        c->touch([](ShopStockItem& p) { p.qty = QStringLiteral("10"); });
        test::await(c->save());
        ASSERT_EQ(server.saved.size(), 1);
        EXPECT_FALSE(server.closedWith) << "no answer: the page stays";
        // Comes after the lost save, so the pool found on the server no longer matches the page
        // and has to be written once more.
        if (k.editedSince) c->touch([](ShopStockItem& p) { p.lowAt = QStringLiteral("2"); });
        test::await(c->save());
        // One look-up, by the name that was sent, and it comes before anything is saved again.
        EXPECT_EQ(server.finds, QStringList{QStringLiteral("Milk")});
        // value(0) gives an empty string when there was no toast, so a missing one fails this
        // check without reading past the list.
        EXPECT_EQ(server.toasts.value(0), zk::tr(QString::fromLatin1(k.toast)));
        ASSERT_EQ(server.saved.size(), k.saves);
        if (k.saves == 2) {
            EXPECT_EQ(server.saved.last().stockid, QLatin1String(k.resentId));
            if (QLatin1String(k.resentId) == QLatin1String("31")) {
                // The version has to come from the pool found. The page was opened for a new pool
                // and had none of its own to send with an update.
                EXPECT_EQ(server.saved.last().version, QStringLiteral("3"));
                EXPECT_EQ(server.saved.last().lowAt, QStringLiteral("2"));
            }
        }
        EXPECT_EQ(server.closedWith.value_or(false), k.closed);
        EXPECT_FALSE(c->state().get().busy);
        // Nothing known yet: the next save looks again.
        if (!k.closed) {
            // This time the look-up works and finds nothing, so the pool counts as not made and
            // the save goes out. That makes two look-ups and two saves in all.
            server.pools = QList<ShopStockItem>{};
            test::await(c->save());
            EXPECT_EQ(server.finds.size(), 2);
            EXPECT_EQ(server.saved.size(), 2);
        }
    }
    // A refusal with the server's reason is an answer: the next save goes without a look-up.
    server = Server{};
    // State -1 with a key shows that the server handled the request and made nothing, so sending
    // again cannot make a second pool.
    server.saveReplies = {failure("shop.bad_stock", Json{{"path", "qty"}}), Result::fromSuccess({})};
    auto c = open(QStringLiteral("0"));
    c->nameInput().setText(QStringLiteral("Milk"));
    test::await(c->save());
    test::await(c->save());
    EXPECT_TRUE(server.finds.isEmpty());
    EXPECT_EQ(server.saved.size(), 2);
}

TEST_F(ShopStockEditTest, DeletingAPoolInUseWarnsWithItsCounts) {
    server.gets = {pool()};
    // One count is a number and the other a string, as both may occur in a reply. The toast needs
    // the two as text, so 3 has to become "3" and "2.5" has to pass unchanged.
    server.removeReply = failure("shop.stock_in_use", Json{{"args", {{"binds", 3}, {"held", "2.5"}}}});
    auto c = open(QStringLiteral("7"));
    test::await(c->load());
    test::await(c->remove());
    ASSERT_EQ(server.toasts.size(), 1);
    EXPECT_EQ(server.toasts.first(),
              zk::tr(QStringLiteral("shopstk_in_use"), {{QStringLiteral("binds"), QStringLiteral("3")}, {QStringLiteral("held"), QStringLiteral("2.5")}}));
    EXPECT_FALSE(server.closedWith);
    EXPECT_FALSE(c->state().get().busy);
}

// A write replaces the target's whole set of pools, so the set is read fresh and sent back without
// this pool. Working from what the page showed could undo a change made meanwhile.
TEST_F(ShopStockEditTest, UnbindingReadsTheTargetsSetFirst) {
    ShopStockBind bind;
    bind.bindid = QStringLiteral("b1");
    bind.src = 1;
    bind.srcid = QStringLiteral("s1");
    bind.productid = QStringLiteral("p1");
    bind.locationid = QStringLiteral("5");
    const ShopStockBindItem self{QStringLiteral("7"), QStringLiteral("1")};
    const ShopStockBindItem other{QStringLiteral("9"), QStringLiteral("2")};
    struct Case {
        const char* name;
        bool productWide;
        QList<ShopStockBindItem> group;
        const char* toast;
        // Empty means that no write may go out. An empty list inside it is a real write, one that
        // leaves the target with no pool.
        std::optional<QList<ShopStockBindItem>> written;
        // Reads after the first load. The page reloads when its list of binds is out of date,
        // either by its own write or because the target was found changed.
        int reloads;
    };
    // In the first case pool 7 is no longer in the target's set, so there is nothing to take out.
    // Someone with stock rights alone may remove it while pool 9 stays, but not when that would
    // leave the set empty; this takes product rights for the whole store.
    const QList<Case> cases{
        {"rebound meanwhile", true, {other}, "shopstk_unbind_changed", std::nullopt, 1},
        {"the only pool, stock rights only", false, {self}, "shopstk_unbind_need_product", std::nullopt, 0},
        {"another pool stays", false, {other, self}, "shopstk_unbound", QList<ShopStockBindItem>{other}, 1},
        {"the only pool, store-wide product", true, {self}, "shopstk_unbound", QList<ShopStockBindItem>{}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        server = Server{};
        server.gets = {pool()};
        server.group = k.group;
        auto c = open(QStringLiteral("7"), store(k.productWide));
        test::await(c->load());
        // Holds in all four cases, so the refusals below come from unbind() once it has read the
        // set, not from a button that was never offered.
        ASSERT_TRUE(c->canUnbind(bind));
        test::await(c->unbind(bind));
        EXPECT_EQ(server.toasts, QStringList{zk::tr(QString::fromLatin1(k.toast))});
        if (k.written) {
            ASSERT_EQ(server.bindWrites.size(), 1);
            EXPECT_EQ(server.bindWrites.first(), *k.written);
        } else {
            EXPECT_TRUE(server.bindWrites.isEmpty());
        }
        EXPECT_EQ(server.getCalls, 1 + k.reloads);
        EXPECT_FALSE(c->state().get().busy);
    }
}

TEST_F(ShopStockEditTest, ShipDaysAreKeptWithinAYear) {
    server.gets = {pool()};
    auto c = open(QStringLiteral("7"));
    test::await(c->load());
    // The pool gets the limit, 365, while the field keeps what was typed, so the text does not
    // change under the cursor.
    c->shipDaysInput().setText(QStringLiteral("999"));
    EXPECT_EQ(c->state().get().pool->shipDays, 365);
    EXPECT_EQ(c->shipDaysInput().value(), QStringLiteral("999"));
    // Empty text counts as 0 days. It is not treated as a text that does not read.
    c->shipDaysInput().clear();
    EXPECT_EQ(c->state().get().pool->shipDays, 0);
}

// A ship days text that is no number keeps the pool's last days and holds the
// save with the field's error; it is never sent as 0, 5 or 1.
TEST_F(ShopStockEditTest, ShipDaysThatDoNotReadSaveNothing) {
    // A conversion that stops at the zero character would read this as 5, so the whole text has to
    // be checked.
    const QString nul = QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc");
    // These are texts that a lenient parser might still take: 1 from "1,5", 5 from "+5", 12 from
    // "0012". Each has to be refused as a whole, not read in part or tidied up.
    for (const QString& typed : {QStringLiteral("1,5"), QStringLiteral("-1"), QStringLiteral("+5"), nul,
                                 QStringLiteral("0012")}) {
        SCOPED_TRACE(typed.toStdString());
        server = Server{};
        ShopStockItem p = pool();
        p.oversell = true;
        // Differs from the numbers a partial reading would give, so the check for 4 below proves
        // that the pool was left alone.
        p.shipDays = 4;
        server.gets = {p};
        auto c = open(QStringLiteral("7"));
        test::await(c->load());
        c->shipDaysInput().setText(typed);
        EXPECT_EQ(c->state().get().pool->shipDays, 4);
        test::await(c->save());
        EXPECT_TRUE(server.saved.isEmpty());
        EXPECT_TRUE(c->errAt(QStringLiteral("ship_days")));
        EXPECT_EQ(c->shipDaysInput().value(), typed) << "kept as typed";
        c->reload();
        // reload() hands back nothing to await. The read count shows that the reload got as far as
        // the server, and the loading flag that its result has been applied; either alone could
        // hold too early.
        ASSERT_TRUE(test::spinUntil([&] { return server.getCalls == 2 && !c->state().get().loading; }));
        EXPECT_EQ(c->shipDaysInput().value(), typed) << "a reload keeping the edits keeps it too";
        c->shipDaysInput().setText(QStringLiteral("6"));
        EXPECT_FALSE(c->errAt(QStringLiteral("ship_days")));
        test::await(c->save());
        ASSERT_EQ(server.saved.size(), 1);
        EXPECT_EQ(server.saved.first().shipDays, 6);
    }
}

TEST_F(ShopStockEditTest, PastSlotExceptionsGoOnlyAgainstTheLocationsToday) {
    ShopStockItem p = pool();
    p.mode = 3;
    ShopSlotRule rule;
    rule.week[1] = {ShopSeg{540, 1020}};
    rule.cap = QStringLiteral("5");
    // One exception lies before the today of the known case and one after it, so exactly one may
    // go.
    rule.exc = {ShopExc{QStringLiteral("2026-03-01"), {}}, ShopExc{QStringLiteral("2026-03-09"), {}}};
    p.slot = rule;
    // With today unknown both exceptions have to stay, whatever the clock of the machine says,
    // since the day there may differ from the day at the location.
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "today known" : "today unknown");
        server = Server{};
        server.gets = {p};
        if (known) server.today = QDate(2026, 3, 5);
        auto c = open(QStringLiteral("7"));
        test::await(c->load());
        // The location's today does not have to be there when the load is done, so the test waits
        // for it before saving. The unknown case has nothing to wait for and passes at once.
        ASSERT_TRUE(test::spinUntil([&] { return !known || c->state().get().today.has_value(); }));
        test::await(c->save());
        ASSERT_EQ(server.saved.size(), 1);
        EXPECT_EQ(server.saved.first().slot->exc.size(), known ? 1 : 2);
        // The pool on the page loses the past exception too, so it matches what was sent.
        EXPECT_EQ(c->state().get().pool->slot->exc.size(), known ? 1 : 2);
    }
}

}  // namespace shop_stock_edit_test
}  // namespace zk
