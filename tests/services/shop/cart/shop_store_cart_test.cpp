/*
 * Runs a store's cart against a fake server, a device store in memory and a clock moved by hand,
 * and checks what is shown at once, what is sent and when. Most tests seed server lines, load the
 * cart, edit it and advance the clock by 300 ms, after which pending edits are written and the
 * list is fetched again. The fake records each call before it holds, fails or applies it, so a
 * test can look at the cart in the middle of a write. Guest tests use the device store for the
 * lines and the server only for prices.
 */
#include "services/shop/cart/shop_store_cart.h"

#include "models/shop/common/shop_values.h"
#include "services/shop/kit/shop_mem_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::test {

namespace {

// A server cart of one merchant: lines per location, every call recorded,
// replies held back while the test holds them, chosen paths failing.
class FakeCartServer {
public:
    // One recorded call. The body holds just the fields the caller gave, so tests can compare it
    // as a whole.
    struct Sent {
        QString path;
        Json body;
    };

    // The ports capture `this`, so the fake has to stay in place and outlive any cart that uses
    // them.
    ShopStoreCartServer ports() {
        ShopStoreCartServer s;
        s.list = [this](std::optional<QList<ShopGuestCartLine>> guest, QString m, QString l) {
            return list(std::move(guest), std::move(m), std::move(l));
        };
        s.add = [this](QString m, QString l, QString p, QString sku, Json picks, QString qty) {
            return add(m, l, p, sku, std::move(picks), qty);
        };
        s.set = [this](QString id, std::optional<QString> qty, std::optional<bool> checked) {
            return set(id, qty, checked);
        };
        s.remove = [this](QStringList ids) { return remove(ids); };
        // A count that is not given is recorded as -1, which keeps it apart from a real 0.
        s.count = [this](std::optional<qint64> n) { counts.append(n.value_or(-1)); };
        s.touchGuest = [this] { ++guestTouches; };
        return s;
    }

    // A line on the server: its id.
    QString seed(const QString& productid, const QString& qty, const QString& locationid = QStringLiteral("3"),
                 const QString& price = QStringLiteral("500"), const QString& currency = QStringLiteral("MYR")) {
        // Seeded and added lines draw from the same counter, the first being 101, so their ids
        // cannot clash.
        const QString id = QString::number(++m_next);
        lines.append(Line{id, locationid, productid, QStringLiteral("0"), qty, true, price, currency, {}});
        return id;
    }

    // Failed and held calls are counted as well, since a call is recorded before its outcome is
    // known.
    int sentTo(const QString& path) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.path == path; }));
    }
    QStringList paths() const {
        QStringList out;
        for (const Sent& s : sent) out.append(s.path);
        return out;
    }
    void releaseAll() {
        // Holding ends first, so that calls made while the held ones resume pass straight through
        // and are not queued again.
        holding = false;
        while (!m_held.isEmpty()) {
            auto gate = m_held.takeFirst();
            gate->addResult(true);
            gate->finish();
        }
    }
    // Searches from the newest call back, and gives null if the path was not called. The pointer
    // leads into `sent`, so it should be used before the next call is recorded.
    const Sent* last(const QString& path) const {
        for (auto it = sent.crbegin(); it != sent.crend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }

    struct Line {
        QString id;
        QString locationid;
        QString productid;
        QString skuid;
        QString qty;
        bool checked = true;
        QString price = QStringLiteral("500");
        QString currency = QStringLiteral("MYR");
        // Empty means the line can be bought. Any other text is passed on as its invalid_reason.
        QString invalid;
    };
    QList<Line> lines;
    QList<Sent> sent;
    QSet<QString> failing;
    bool holding = false;
    QList<qint64> counts;
    int guestTouches = 0;

private:
    // The path is a reference that is read again after the wait. It is still alive then because
    // each caller awaits this task in the same expression that creates the string. Keeping the
    // task and awaiting it later would break that.
    QCoro::Task<> gate(const QString& path, Json body) {
        // Recording comes before the hold, which lets a test wait until a call has arrived and
        // then look at the cart while the reply is still out.
        sent.append({path, std::move(body)});
        if (holding) {
            auto g = std::make_shared<QPromise<bool>>();
            g->start();
            m_held.append(g);
            const QFuture<bool> future = g->future();
            co_await future;
        }
        // Callers change `lines` only after this returns, so a refused call leaves the server as
        // it was.
        if (failing.contains(path)) throw std::runtime_error("refused");
    }

    static Json itemJson(const QString& id, const QString& productid, const QString& skuid, const Json& picks,
                         const QString& qty, bool checked, const QString& price, const QString& currency,
                         const QString& invalid) {
        const qint64 unit = price.toLongLong();
        // The quantity is taken in thousandths: 500 for "0.25" is 500 x 250 / 1000 = 125. A
        // quantity that cannot be read counts as 0.
        const qint64 total = unit * ShopQty::milli(qty).value_or(0) / 1000;
        return Json{{"itemid", id.toStdString()},
                    {"ref", {{"productid", productid.toStdString()}, {"skuid", skuid.toStdString()}, {"picks", picks}}},
                    {"card", {{"productid", productid.toStdString()}, {"title", ("Item " + productid).toStdString()}}},
                    {"qty", qty.toStdString()},
                    {"checked", checked},
                    {"invalid_reason", invalid.toStdString()},
                    {"quote",
                     {{"currency", currency.toStdString()},
                      {"unit", std::to_string(unit)},
                      {"line", std::to_string(total)}}}};
    }

    QCoro::Task<ShopCartList> list(std::optional<QList<ShopGuestCartLine>> guest, QString m, QString l) {
        Json body{{"merchantid", m.toStdString()}, {"locationid", l.toStdString()}};
        // The empty array only marks a guest request; the guest lines themselves are not recorded.
        // A request without guest lines has no "items" key.
        if (guest) body["items"] = Json::array();
        co_await gate(QString::fromLatin1("/shop/cart/list"), body);
        Json items = Json::array();
        if (guest) {
            for (const ShopGuestCartLine& g : *guest)
                items.push_back(itemJson(g.id, g.productid, g.skuid, g.picks, g.qty, g.checked,
                                         QString::fromLatin1("500"), QString::fromLatin1("MYR"), {}));
        } else {
            // The lines are read after the gate, so a held list shows the state at its release,
            // not at the time of the request.
            for (const Line& x : lines)
                if (x.locationid == l)
                    items.push_back(itemJson(x.id, x.productid, x.skuid, Json::object(), x.qty, x.checked, x.price,
                                             x.currency, x.invalid));
        }
        // The count covers the lines of all locations, while the group holds only those of the one
        // asked for.
        co_return ShopCartList::fromJson(
            Json{{"groups", Json::array({Json{{"merchantid", m.toStdString()}, {"locationid", l.toStdString()},
                                              {"items", items}}})},
                 {"count", guest ? 0 : lines.size()}});
    }

    // Each add makes a line of its own and does not merge with an equal one, so a cart that sent
    // two adds for one line would show up as two. The picks are recorded in the body but not kept
    // on the line.
    QCoro::Task<ShopStoreCartAdded> add(QString m, QString l, QString p, QString sku, Json picks, QString qty) {
        Json body = Json::object();
        body["merchantid"] = m.toStdString();
        body["locationid"] = l.toStdString();
        body["productid"] = p.toStdString();
        body["skuid"] = sku.toStdString();
        body["picks"] = picks;
        body["qty"] = qty.toStdString();
        co_await gate(QString::fromLatin1("/shop/cart/add"), body);
        const QString id = QString::number(++m_next);
        Line line;
        line.id = id;
        line.locationid = l;
        line.productid = p;
        line.skuid = sku;
        line.qty = qty;
        lines.append(line);
        ShopStoreCartAdded added;
        added.itemid = id;
        added.count = lines.size();
        co_return added;
    }

    QCoro::Task<> set(QString id, std::optional<QString> qty, std::optional<bool> checked) {
        Json body{{"itemid", id.toStdString()}};
        if (qty) body["qty"] = qty->toStdString();
        if (checked) body["checked"] = *checked;
        co_await gate(QString::fromLatin1("/shop/cart/set"), body);
        // An id the server does not know changes nothing and raises no error.
        for (Line& x : lines) {
            if (x.id != id) continue;
            if (qty) x.qty = *qty;
            if (checked) x.checked = *checked;
        }
    }

    QCoro::Task<> remove(QStringList ids) {
        Json list = Json::array();
        for (const QString& id : ids) list.push_back(id.toStdString());
        Json body = Json::object();
        body["itemids"] = list;
        co_await gate(QString::fromLatin1("/shop/cart/remove"), body);
        lines.removeIf([&](const Line& x) { return ids.contains(x.id); });
    }

    qint64 m_next = 100;
    QList<std::shared_ptr<QPromise<bool>>> m_held;
};

class ShopStoreCartTest : public ::testing::Test {
protected:
    // Held replies are let go before the cart is destroyed, and both happen while the server, the
    // store and the clock still exist, because the cart's dependencies point at them.
    void TearDown() override {
        server.releaseAll();
        cart.reset();
    }

    std::unique_ptr<ShopStoreCart> make(const QString& locationid = QStringLiteral("3")) {
        ShopStoreCartDeps deps;
        deps.server = server.ports();
        // The guest cart is opened anew over the same store on each call, and the login state is
        // likewise read when asked for. A test therefore sets `signedIn` on the fixture, not on
        // the cart.
        deps.guest = [this] { return ShopGuestCart(mem.device(QString::fromLatin1(ShopGuestCart::kKey))); };
        deps.time = &source;
        deps.loggedIn = [this] { return signedIn; };
        return std::make_unique<ShopStoreCart>(std::move(deps), QStringLiteral("7"), locationid);
    }
    // Lines have to be seeded before this call to be in the first list. The recorded calls are
    // cleared so that a test sees only its own. A failed ASSERT leaves just this helper, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void loaded() {
        cart = make();
        ASSERT_TRUE(await(cart->load()));
        server.sent.clear();
    }
    QStringList qtys() const {
        QStringList out;
        for (const ShopStoreCartLine& l : cart->lines()) out.append(l.productid + QLatin1Char('=') + l.qty);
        return out;
    }
    QList<ShopGuestCartLine> guestLines() const {
        // Reading goes through a copy, so this const helper leaves the fixture's store alone. A
        // missing guest cart reads as no lines.
        ShopMemStore copy = mem;
        return ShopGuestCart(copy.device(QString::fromLatin1(ShopGuestCart::kKey)))
            .items()
            .value_or(QList<ShopGuestCartLine>());
    }

    FakeCartServer server;
    ShopMemStore mem;
    ManualTime time{1'700'000'000'000};
    // The source is made from `time`, so it has to be declared after it. The cart comes last and
    // is therefore destroyed first, ahead of all it refers to.
    TimeSource source = time.source();
    bool signedIn = true;
    std::unique_ptr<ShopStoreCart> cart;
};

}  // namespace

TEST_F(ShopStoreCartTest, QuickStepsCoalesceIntoOneAdd) {
    ASSERT_NO_FATAL_FAILURE(loaded());
    // The adds fall at 0, 100 and 200 ms, and each one starts the quiet time again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("1")), ShopStoreCartAdd::ok);
        time.advance(100);
    }
    // Shown at once, one line, nothing sent before 300 ms of quiet.
    EXPECT_EQ(qtys(), QStringList{"9=3"});
    EXPECT_EQ(cart->qtyOf(QStringLiteral("9")), "3");
    EXPECT_TRUE(cart->pricing());
    EXPECT_TRUE(server.sent.isEmpty());
    // The clock stands at 300 ms and the last add was at 200, so the write is due at 500: nothing
    // at 499, both calls at 500.
    time.advance(199);
    EXPECT_TRUE(server.sent.isEmpty());
    time.advance(1);
    EXPECT_EQ(server.paths(), (QStringList{"/shop/cart/add", "/shop/cart/list"}));
    EXPECT_EQ(server.last("/shop/cart/add")->body["qty"], "3");
    EXPECT_EQ(server.last("/shop/cart/add")->body["locationid"], "3");
    EXPECT_EQ(qtys(), QStringList{"9=3"});
    ASSERT_EQ(cart->lines().size(), 1);
    EXPECT_FALSE(cart->lines()[0].id.isEmpty());
    EXPECT_FALSE(cart->pricing());

    // A line added and taken out again inside the quiet time never reaches the server.
    server.sent.clear();
    cart->add(QStringLiteral("11"), {}, Json::object(), QStringLiteral("2"));
    time.advance(100);
    // The edits cancel out to nothing to write, yet the refresh still runs at the end of the quiet
    // time.
    cart->setQty(*cart->lineOf(QStringLiteral("11"), {}), QStringLiteral("0"));
    time.advance(300);
    EXPECT_EQ(server.paths(), QStringList{"/shop/cart/list"});
    EXPECT_EQ(qtys(), QStringList{"9=3"});
}

TEST_F(ShopStoreCartTest, AnEditInFlightOverlaysItsLineUntilARefreshConfirmsIt) {
    const QString id = server.seed(QStringLiteral("9"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(loaded());
    ASSERT_EQ(qtys(), QStringList{"9=1"});
    server.holding = true;
    cart->setQty(cart->lines()[0], QStringLiteral("4"));
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return server.sentTo(QStringLiteral("/shop/cart/set")) == 1; }));
    EXPECT_EQ(server.last("/shop/cart/set")->body, (Json{{"itemid", id.toStdString()}, {"qty", "4"}}));
    // Written but not confirmed: the edit still shows over the old base line.
    EXPECT_EQ(qtys(), QStringList{"9=4"});
    EXPECT_TRUE(cart->pricing());

    // A refresh that ends while the write runs confirms nothing.
    server.holding = false;
    auto early = cart->load();
    ASSERT_TRUE(spinUntil([&] { return early.isReady(); }));
    EXPECT_EQ(qtys(), QStringList{"9=4"});
    EXPECT_TRUE(cart->pricing());

    server.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !cart->pricing(); }));
    EXPECT_EQ(qtys(), QStringList{"9=4"});
    // `item` is the line as the server sent it, so this proves that the 4 now comes from the
    // refreshed list and no longer from the edit.
    EXPECT_EQ(cart->lines()[0].item->qty, "4");
}

TEST_F(ShopStoreCartTest, AFailedAddLeavesTheServerState) {
    server.seed(QStringLiteral("9"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(loaded());
    // The line for 12 exists only as a pending edit. Once its add is refused the edit is dropped,
    // and the list that follows brings back 9 alone.
    server.failing.insert(QStringLiteral("/shop/cart/add"));
    cart->add(QStringLiteral("12"), {}, Json::object(), QStringLiteral("1"));
    EXPECT_EQ(qtys(), (QStringList{"9=1", "12=1"}));
    time.advance(300);
    // The add failed; the refresh after it shows what the server has, and nothing is sent again.
    EXPECT_EQ(server.paths(), (QStringList{"/shop/cart/add", "/shop/cart/list"}));
    EXPECT_EQ(qtys(), QStringList{"9=1"});
    EXPECT_FALSE(cart->pricing());
    time.advance(10'000);
    EXPECT_EQ(server.sentTo(QStringLiteral("/shop/cart/add")), 1);
}

TEST_F(ShopStoreCartTest, ANewLineTakesItsServerIdForLaterEdits) {
    ASSERT_NO_FATAL_FAILURE(loaded());
    server.holding = true;
    cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("1"));
    // A copy is kept on purpose, as a view might hold on to a line from before it was saved.
    // Without a server id it is known by a local reference.
    const ShopStoreCartLine unsaved = cart->lines()[0];
    EXPECT_TRUE(unsaved.id.isEmpty());
    EXPECT_EQ(unsaved.ref(), "t:1");
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return server.sentTo(QStringLiteral("/shop/cart/add")) == 1; }));
    server.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !cart->pricing(); }));
    const QString id = cart->lines()[0].id;
    ASSERT_FALSE(id.isEmpty());

    // The old value of the line, with its "t:" reference, edits the saved line.
    cart->setQty(unsaved, QStringLiteral("5"));
    time.advance(300);
    EXPECT_EQ(server.last("/shop/cart/set")->body, (Json{{"itemid", id.toStdString()}, {"qty", "5"}}));
    // The calls were not cleared in between, so the one add is the first one: the edit found the
    // saved line and did not create a second.
    EXPECT_EQ(server.sentTo(QStringLiteral("/shop/cart/add")), 1);
    EXPECT_EQ(qtys(), QStringList{"9=5"});
}

TEST_F(ShopStoreCartTest, ClearAndUndoWithinTenSecondsBringsTheLinesBack) {
    server.seed(QStringLiteral("9"), QStringLiteral("2"));
    server.seed(QStringLiteral("11"), QStringLiteral("1.5"));
    ASSERT_NO_FATAL_FAILURE(loaded());

    // Undone before the removals went out: nothing is written.
    auto first = cart->clear();
    ASSERT_TRUE(first);
    EXPECT_TRUE(cart->lines().isEmpty());
    time.advance(100);
    // Only 100 ms have passed, so the removals are still waiting and the undo cancels them.
    cart->undo(*first);
    EXPECT_EQ(qtys(), (QStringList{"9=2", "11=1.5"}));
    time.advance(300);
    EXPECT_EQ(server.paths(), QStringList{"/shop/cart/list"});
    EXPECT_EQ(qtys(), (QStringList{"9=2", "11=1.5"}));

    // Undone after the removals reached the server: each line is made again.
    server.sent.clear();
    auto second = cart->clear();
    time.advance(300);
    EXPECT_EQ(server.paths(), (QStringList{"/shop/cart/remove", "/shop/cart/list"}));
    EXPECT_TRUE(server.lines.isEmpty());
    // With the 300 ms before it this makes 9.7 s since the clear, just inside the ten seconds.
    time.advance(9'400);
    ASSERT_TRUE(cart->undoable());
    cart->undo(*cart->undoable());
    // An undo uses up its record, so the same clear cannot be undone twice.
    EXPECT_FALSE(cart->undoable());
    time.advance(300);
    EXPECT_EQ(server.sentTo(QStringLiteral("/shop/cart/add")), 2);
    EXPECT_EQ(qtys(), (QStringList{"9=2", "11=1.5"}));
    EXPECT_EQ(server.lines.size(), 2);
}

TEST_F(ShopStoreCartTest, UndoEndsAtTenSeconds) {
    server.seed(QStringLiteral("9"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(loaded());
    const int before = cart->changes();
    const auto record = cart->clear();
    // The limit is inclusive: at exactly 10,000 ms the record is still there, and one millisecond
    // later it is gone.
    time.advance(10'000);
    ASSERT_TRUE(cart->undoable());
    EXPECT_EQ(cart->undoable()->serial, record->serial);
    time.advance(1);
    EXPECT_FALSE(cart->undoable());
    EXPECT_GT(cart->changes(), before);
    // Clearing an empty cart gives no record to undo, and it manages without a server, since these
    // dependencies are all unset.
    EXPECT_FALSE(ShopStoreCart(ShopStoreCartDeps{}, QStringLiteral("7"), {}).clear());
}

TEST_F(ShopStoreCartTest, GuestLinesGoToTheDevice) {
    signedIn = false;
    cart = make();
    // No lines of this store: loaded without asking.
    ASSERT_TRUE(await(cart->load()));
    EXPECT_TRUE(cart->loaded());
    EXPECT_TRUE(server.sent.isEmpty());

    cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("1"));
    // The same product, SKU and picks make the same line, so 1 and 2 add up to 3 instead of taking
    // a second place on the device.
    cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("2"));
    // On the device at once, one line; the server only prices it later.
    ASSERT_EQ(guestLines().size(), 1);
    EXPECT_EQ(guestLines()[0].qty, "3");
    EXPECT_EQ(guestLines()[0].locationid, "3");
    EXPECT_EQ(qtys(), QStringList{"9=3"});
    EXPECT_EQ(server.guestTouches, 2);
    time.advance(300);
    EXPECT_EQ(server.paths(), QStringList{"/shop/cart/list"});
    EXPECT_TRUE(server.last("/shop/cart/list")->body.contains("items"));
    // The line has its server item only once the list has priced it; until then it is shown from
    // the device alone.
    ASSERT_TRUE(cart->lines()[0].item);
    // A guest's lines have no server ids, so checkout names them by their ids on the device.
    EXPECT_EQ(cart->checkoutArgs(),
              (Json{{"guest", true}, {"guest_ids", Json::array({guestLines()[0].id.toStdString()})}}));

    // For a guest, clear and undo change the device directly, without waiting for the quiet time
    // and without any add to the server.
    const auto record = cart->clear();
    EXPECT_TRUE(guestLines().isEmpty());
    cart->undo(*record);
    ASSERT_EQ(guestLines().size(), 1);
    EXPECT_EQ(qtys(), QStringList{"9=3"});
    EXPECT_EQ(server.sentTo(QStringLiteral("/shop/cart/add")), 0);
}

TEST_F(ShopStoreCartTest, AFullGuestCartRefusesOnlyNewLines) {
    signedIn = false;
    Json stored = Json::array();
    // The device cart is filled with lines of merchant 8, while the cart under test belongs to
    // merchant 7: the limit counts the lines of all merchants together.
    for (int i = 0; i < ShopGuestCart::kMax; ++i)
        stored.push_back(Json{{"id", "g" + std::to_string(i)}, {"m", "8"}, {"p", std::to_string(i)}, {"qty", "1"}});
    // One entry is replaced, not appended, so the total stays at the maximum while this store has
    // one line that can still grow from 1 to 2.
    stored[0] = Json{{"id", "g0"}, {"m", "7"}, {"l", "3"}, {"p", "9"}, {"qty", "1"}};
    mem.put(QString::fromLatin1(ShopGuestCart::kKey), stored);
    cart = make();
    EXPECT_EQ(cart->add(QStringLiteral("10"), {}, Json::object(), QStringLiteral("1")), ShopStoreCartAdd::full);
    EXPECT_EQ(cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("1")), ShopStoreCartAdd::ok);
    EXPECT_EQ(qtys(), QStringList{"9=2"});
}

TEST_F(ShopStoreCartTest, PiecesTotalsAmountsAndCheckout) {
    server.seed(QStringLiteral("9"), QStringLiteral("2"));
    server.seed(QStringLiteral("11"), QStringLiteral("1.5"), QStringLiteral("3"), QStringLiteral("200"),
                QStringLiteral("SGD"));
    server.seed(QStringLiteral("11"), QStringLiteral("0.25"));
    const QString bad = server.seed(QStringLiteral("13"), QStringLiteral("1"));
    // The reason is set on the line just seeded, and before the load, so that the first list
    // already carries it.
    server.lines.last().invalid = QStringLiteral("off_sale");
    ASSERT_NO_FATAL_FAILURE(loaded());
    const Rx<QString>& eleven = cart->watch(QStringLiteral("11"));
    const Rx<QString>& none = cart->watch(QStringLiteral("99"));
    EXPECT_EQ(eleven.get(), "1.75");
    EXPECT_EQ(none.get(), "0");
    // Pieces are 2 for "2" and 1 each for "1.5", "0.25" and "1", which makes 5. The invalid line
    // counts here, though it adds nothing to the amounts.
    EXPECT_EQ(cart->pieces(), 5);
    EXPECT_EQ(cart->piecesOfProduct(QStringLiteral("11")), 2);

    const auto sums = cart->amounts();
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0].fiat, "MYR");
    EXPECT_EQ(sums[0].amount, "1125");  // 2 x 500 and 0.25 x 500; the invalid line adds nothing
    EXPECT_EQ(sums[1].fiat, "SGD");
    EXPECT_EQ(sums[1].amount, "300");

    // The map leads from product to section. Products that are not in it, here 11 and 13, are left
    // out and get no entry of their own.
    auto pieces = cart->sectionPieces({{QStringLiteral("9"), QStringLiteral("s1")}});
    EXPECT_EQ(pieces.value(QStringLiteral("s1")), 2);
    EXPECT_EQ(pieces.size(), 1);

    // A new unsaved line and the invalid one stay out of checkout.
    cart->add(QStringLiteral("15"), {}, Json::object(), QStringLiteral("1"));
    EXPECT_EQ(cart->pieces(), 6);
    Json ids = cart->checkoutArgs()["items"];
    // The three are the line of 9 and both lines of 11. The line of 15 has no server id yet, so
    // checkout could not name it.
    EXPECT_EQ(ids.size(), 3u);
    for (const Json& id : ids) EXPECT_NE(id, bad.toStdString());
    EXPECT_EQ(cart->watch(QStringLiteral("15")).get(), "1");
    cart->setQty(*cart->lineOf(QStringLiteral("9"), {}), QStringLiteral("0.5"));
    EXPECT_EQ(cart->qtyOf(QStringLiteral("9")), "0.5");
}

TEST_F(ShopStoreCartTest, PiecesOfAQuantity) {
    // Whole pieces are rounded down, but a part of one still counts as 1: "1.5" and "0.25" both
    // give 1. "0.0001" is less than a thousandth and counts 0, as does text that is no number.
    const std::pair<const char*, qint64> cases[] = {{"2", 2},  {"1.5", 1}, {"0.25", 1}, {"0", 0},
                                                    {"", 0},   {"x", 0},   {"0.0001", 0}, {"1000", 1000}};
    for (const auto& [qty, n] : cases) {
        SCOPED_TRACE(qty);
        EXPECT_EQ(shopQtyPieces(QString::fromLatin1(qty)), n);
    }
    // An empty SKU is written as "0", so both spellings give one key. The picks are dumped with
    // their keys sorted, so the order in which they were chosen makes no second line.
    EXPECT_EQ(shopStoreLineKey(QStringLiteral("9"), {}, Json::object()), "9|0|{}");
    EXPECT_EQ(shopStoreLineKey(QStringLiteral("9"), QStringLiteral("4"), Json{{"b", 1}, {"a", 2}}),
              "9|4|{\"a\":2,\"b\":1}");
}

TEST_F(ShopStoreCartTest, TickingWritesAndRefreshes) {
    const QString id = server.seed(QStringLiteral("9"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(loaded());
    // A tick does not wait for the quiet time: the clock stays still here, and both calls are made
    // by the time the task ends. The body carries no quantity, so a tick cannot overwrite one.
    await(cart->setChecked(cart->lines()[0], false));
    EXPECT_EQ(server.paths(), (QStringList{"/shop/cart/set", "/shop/cart/list"}));
    EXPECT_EQ(server.last("/shop/cart/set")->body, (Json{{"itemid", id.toStdString()}, {"checked", false}}));
    EXPECT_FALSE(cart->lines()[0].checked);
    EXPECT_TRUE(cart->checkoutLines().isEmpty());
    EXPECT_TRUE(cart->amounts().isEmpty());
}

TEST_F(ShopStoreCartTest, SettleWritesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(loaded());
    cart->add(QStringLiteral("9"), {}, Json::object(), QStringLiteral("2"));
    // Settling writes pending edits without any move of the clock and returns after the refresh,
    // so the new line has its server id and can go to checkout.
    await(cart->settle());
    EXPECT_EQ(server.paths(), (QStringList{"/shop/cart/add", "/shop/cart/list"}));
    EXPECT_FALSE(cart->pricing());
    EXPECT_EQ(cart->checkoutLines().size(), 1);
    // The timer of the quiet time must be gone too, or it would fire later for an edit that is
    // already written.
    EXPECT_EQ(time.live(), 0);
}

TEST_F(ShopStoreCartTest, DisposeStillWritesWithoutARefresh) {
    const QString id = server.seed(QStringLiteral("9"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(loaded());
    cart->setQty(cart->lines()[0], QStringLiteral("3"));
    // The edit is still inside its quiet time when the cart goes, so the write has to start as the
    // cart is destroyed. No list follows, as there is no cart left to show it.
    cart.reset();
    EXPECT_EQ(server.paths(), QStringList{"/shop/cart/set"});
    EXPECT_EQ(server.last("/shop/cart/set")->body, (Json{{"itemid", id.toStdString()}, {"qty", "3"}}));
    time.advance(1000);
    EXPECT_EQ(server.paths(), QStringList{"/shop/cart/set"});
}

}  // namespace zk::test
