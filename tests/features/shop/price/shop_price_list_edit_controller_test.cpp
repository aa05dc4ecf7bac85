// The price list editor over scripted replies: a new list's defaults and the
// field checks, what a store-wide and a location-limited save send, the
// conflict merge (the other person's change of a field this user left stays,
// a field both changed holds the next save until decided), a list deleted
// meanwhile, a new list whose save got no answer looked for before it goes
// again, leaving and a locked store; on the page, a comma typed into the rounding
// groups thousands or is refused, never dropped.
#include "features/shop/price/shop_price_list_edit_controller.h"

#include "features/shop/price/ui/shop_price_list_edit_view.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_list_edit_test_detail {

// A coroutine with nothing to wait for, so a lambda that isn't one itself can hand the controller
// a finished QCoro task. The value is taken by copy because it has to live in the coroutine's
// frame.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// Builds a refusal the server did answer, with state -1 and a key. The controller chooses its path
// by that key, and a reply made with Result::fromError, where no answer came, takes another path.
Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", ""}}); }

// The server's copy most tests start from. Edits are judged against these values: 10000 is 100 %,
// and a roundTo of "10" is 0.10 in MYR, since amounts travel in the currency's smallest unit.
ShopPriceList list(const char* plid = "31", QStringList locations = {QStringLiteral("2")}) {
    ShopPriceList l;
    l.plid = QString::fromLatin1(plid);
    l.name = QStringLiteral("Mall");
    l.adjustBp = 10000;
    l.roundTo = QStringLiteral("10");
    l.state = 1;
    // Saves and deletes send this version back. A merge replaces it with the fresh copy's, so "4"
    // in a later save shows that the merge moved the base.
    l.version = QStringLiteral("3");
    l.locations = std::move(locations);
    l.rows = 4;
    return l;
}

ShopLocation location(const char* id, const char* name) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels::fromJson(Json{{"en", name}});
    return l;
}

// Describes who is editing and where. With storeWide the user has the whole store, otherwise just
// the product permission at location 2. State 3 is the locked store of the leaving test.
ShopManage store(bool storeWide = true, qint64 state = 1, const char* currency = "MYR") {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.currency = QString::fromLatin1(currency);
    m.lang = QStringLiteral("en");
    m.state = state;
    if (storeWide) {
        m.my.rel = 1;
    } else {
        // With a permission at one location and no rel set, merchant() turns false and a save
        // names location "2" instead of binding locations.
        m.my.permsByLocation = {{QStringLiteral("2"), {QStringLiteral("product")}}};
        m.my.locations = {QStringLiteral("2")};
    }
    return m;
}

// What one save handed over, without the merchant id, so a test can tell what was sent from what
// the editor shows.
struct Sent {
    ShopPriceList list;
    QString locationid;
    // None means the save left the list's locations out, as a limited save does. That differs from
    // an empty list, which would be a value of its own.
    std::optional<QStringList> locations;
};

// The scripted far end and the record of what reached it. Tests start over with server = Server{},
// which keeps the object's address, so controllers opened earlier still point at valid state.
struct Server {
    QList<Sent> saves;
    // Handed out in turn, with the last one staying for every later save. It must never be empty,
    // because the save lambda calls first() without a check.
    QList<Result> saveReplies{Result::fromSuccess({})};
    QList<QStringList> removes;  // plid, version
    Result removeReply = Result::fromSuccess({});
    std::optional<QList<ShopPriceList>> fresh;  // none: the read fails
    QStringList toasts;
    // What finished carried: true after a save, a delete or a list found gone, false when edits
    // were given up, none when there was nothing to give up.
    QList<std::optional<bool>> closed;
    // Answers both the delete and the leave question. It is read when the question is asked, so a
    // test can change it between two calls.
    bool confirm = true;
};

// Joins a controller to the scripted server. The controllers are locals of the test bodies and die
// before the fixture, which the raw server pointer in their callbacks relies on.
class ShopPriceListEditTest : public ::testing::Test {
protected:
    ShopPriceListEditDeps deps() {
        ShopPriceListEditDeps d;
        Server* s = &server;
        d.save = [s](QString, ShopPriceList l, QString loc, std::optional<QStringList> locs) {
            s->saves.append({l, loc, locs});
            // Given {conflict, success}, the first save gets the conflict and the second and later
            // ones the success, since the last reply is copied and not taken.
            return ready(s->saveReplies.size() > 1 ? s->saveReplies.takeFirst() : s->saveReplies.first());
        };
        d.remove = [s](QString, QString plid, QString version) {
            s->removes.append({plid, version});
            return ready(s->removeReply);
        };
        d.lists = [s](QString) -> QCoro::Task<QList<ShopPriceList>> {
            // Because the lambda is a coroutine, the exception is kept in the task and thrown
            // where the controller awaits it, as a failed network read would be.
            if (!s->fresh) throw std::runtime_error("offline");
            QList<ShopPriceList> answer = *s->fresh;
            co_return answer;
        };
        d.confirmDelete = [s] { return ready(s->confirm); };
        d.confirmLeave = [s] { return ready(s->confirm); };
        d.toast = [s](const QString& text, MessageType) { s->toasts << text; };
        d.uiLang = [] { return QStringLiteral("en"); };
        return d;
    }
    // Opens the editor for a list, or for a new one when none is given. Locations 1 and 2 are
    // loaded in that order, which is also the order a store-wide save must send them in.
    std::unique_ptr<ShopPriceListEditController> open(std::optional<ShopPriceList> l, ShopManage m = store()) {
        auto c = std::make_unique<ShopPriceListEditController>(
            deps(), std::move(m), std::move(l), QList<ShopLocation>{location("1", "Bangsar"), location("2", "Mid Valley")});
        // The connection has no context object and captures the fixture. It ends with the
        // controller that sends the signal, so it can't outlive what it captures.
        QObject::connect(c.get(), &ShopPriceListEditController::finished,
                         [this](std::optional<bool> r) { server.closed << r; });
        return c;
    }
    Server server;
};


// The first save attempt is what turns the field errors on. From then on a check answers right
// after setText, so the table needs no save per row.
TEST_F(ShopPriceListEditTest, ANewListStartsAtItsDefaultsAndEachRefusedValueShowsAtItsField) {
    auto c = open(std::nullopt);
    EXPECT_EQ(c->nameInput().value(), "");
    EXPECT_EQ(c->adjustInput().value(), "100");
    EXPECT_EQ(c->roundInput().value(), "0.01");
    EXPECT_TRUE(c->state().get().on);
    EXPECT_TRUE(c->state().get().bound.isEmpty());
    EXPECT_FALSE(c->nameError()) << "nothing before the first try";
    await(c->save());
    EXPECT_TRUE(server.saves.isEmpty());
    EXPECT_EQ(c->nameError(), zk::tr("shopr_err_pl_name"));

    // One text for one field, and whether that field takes it.
    struct Case {
        const char* field;  // name, adjust, round
        QString text;
        bool ok;
    };
    // The adjustment takes 50 to 300, both ends included, with two decimals at most. A name may
    // have 32 characters counted as code points: the emoji takes two UTF-16 units, so the last
    // text has 33 units but 32 characters and passes.
    const QList<Case> cases{
        {"adjust", "50", true},        {"adjust", "300", true},        {"adjust", "49.99", false},
        {"adjust", "300.01", false},   {"adjust", "1000", false},      {"adjust", "12.345", false},
        {"round", "0", false},         {"round", "0.001", false},      {"round", "0.05", true},
        {"name", QString(32, 'a'), true}, {"name", QString(33, 'a'), false}, {"name", "Mall\tEast", false},
        {"name", QString::fromUcs4(U"\U0001F600") + QString(31, 'a'), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(k.field), k.text).toStdString());
        // All three fields go back to good values first, so a text refused in one row can't leak
        // into the next.
        c->nameInput().setText(QStringLiteral("Mall"));
        c->adjustInput().setText(QStringLiteral("100"));
        c->roundInput().setText(QStringLiteral("0.01"));
        const QString field = QString::fromLatin1(k.field);
        TextController& input = field == "name" ? c->nameInput() : field == "adjust" ? c->adjustInput() : c->roundInput();
        input.setText(k.text);
        const auto error = field == "name" ? c->nameError() : field == "adjust" ? c->adjustError() : c->roundError();
        EXPECT_EQ(!error.has_value(), k.ok);
    }
    // In a currency without decimals one unit is 1.
    auto yen = open(std::nullopt, store(true, 1, "JPY"));
    EXPECT_EQ(yen->roundInput().value(), "1");
    yen->nameInput().setText("Tokyo");
    await(yen->save());
    // The record was not cleared, so a count of one also shows that the first controller sent
    // nothing through the whole table.
    ASSERT_EQ(server.saves.size(), 1);
    EXPECT_EQ(server.saves.first().list.roundTo, "1");
    // Id "0" asks the server to make a new list.
    EXPECT_EQ(server.saves.first().list.plid, "0");
}

// The same editor sends two shapes of save. Store-wide leaves the location id empty and gives the
// bound locations, while a limited user gives the location id and no bindings.
TEST_F(ShopPriceListEditTest, AStoreWideSaveBindsLoadedLocationsWhileALimitedOneSendsItsLocation) {
    auto c = open(list("31", {QStringLiteral("2"), QStringLiteral("9")}));
    EXPECT_TRUE(c->merchant());
    c->adjustInput().setText(QStringLiteral("112.5"));
    // Location 1 is added after 2 was already bound, yet the save below sends 1 before 2. The
    // order comes from the loaded locations and not from the clicks.
    c->setBound(QStringLiteral("1"), true);
    c->setOn(false);
    EXPECT_TRUE(c->state().get().dirty);
    await(c->save());
    ASSERT_EQ(server.saves.size(), 1);
    const Sent& wide = server.saves.first();
    EXPECT_EQ(wide.locationid, "");
    EXPECT_EQ(wide.locations, (QStringList{"1", "2"})) << "in the loaded order; 9 is gone from the store";
    // 112.5 % times 100 gives 11250, so the two decimals the field allows fit a whole number.
    EXPECT_EQ(wide.list.adjustBp, 11250);
    EXPECT_EQ(wide.list.roundTo, "10");
    EXPECT_EQ(wide.list.state, 0);
    EXPECT_EQ(wide.list.version, "3");
    EXPECT_EQ(server.closed, (QList<std::optional<bool>>{true}));

    // This ends the reference named wide above, which pointed into the old saves. Nothing may read
    // it from here on.
    server = Server{};
    auto limited = open(list("31", {QStringLiteral("2")}), store(false));
    EXPECT_FALSE(limited->merchant());
    // Both calls are ignored for a limited user, so neither marks the page dirty, and the save
    // below still sends state 1 as loaded.
    limited->setOn(false);
    limited->setBound(QStringLiteral("1"), true);
    EXPECT_FALSE(limited->state().get().dirty) << "neither switch nor locations are theirs";
    limited->roundInput().setText(QStringLiteral("0.5"));
    await(limited->save());
    ASSERT_EQ(server.saves.size(), 1);
    EXPECT_EQ(server.saves.first().locationid, "2");
    EXPECT_FALSE(server.saves.first().locations);
    EXPECT_EQ(server.saves.first().list.roundTo, "50");
    EXPECT_EQ(server.saves.first().list.state, 1);
}

// The merge weighs three copies field by field: the list as opened, the user's inputs and the
// server's fresh list. An input equal to the opened value counts as untouched and takes the fresh
// one.
TEST_F(ShopPriceListEditTest, AConflictKeepsTheOtherPersonsChangeOfAFieldThisUserLeft) {
    auto c = open(list());
    c->adjustInput().setText(QStringLiteral("120"));
    ShopPriceList theirs = list();
    theirs.version = QStringLiteral("4");
    theirs.name = QStringLiteral("Mall (new)");
    theirs.locations = {QStringLiteral("1"), QStringLiteral("2")};
    theirs.rows = 6;
    // List 7 comes first, so the editor has to find its own list by plid and not take the first
    // entry.
    server.fresh = QList<ShopPriceList>{list("7"), theirs};
    server.saveReplies = {failure("shop.conflict"), Result::fromSuccess({})};
    // A conflict reads the lists and merges, but doesn't send again by itself. The second request
    // comes from the user's next save, and the count of two below shows it.
    await(c->save());
    EXPECT_TRUE(server.closed.isEmpty());
    EXPECT_EQ(server.toasts, (QStringList{zk::tr("shopm_conflict_merged")}));
    EXPECT_EQ(c->nameInput().value(), "Mall (new)") << "their name, which this user never touched";
    EXPECT_EQ(c->adjustInput().value(), "120") << "this user's edit";
    EXPECT_EQ(c->state().get().bound, (QStringList{"1", "2"}));
    // The fresh copy has become the new base, along with fields nobody can edit here, such as the
    // row count.
    EXPECT_EQ(c->state().get().orig.rows, 6);
    EXPECT_TRUE(c->state().get().clashes.isEmpty());
    await(c->save());
    ASSERT_EQ(server.saves.size(), 2);
    const ShopPriceList& second = server.saves.last().list;
    EXPECT_EQ(second.version, "4");
    EXPECT_EQ(second.name, "Mall (new)");
    EXPECT_EQ(second.adjustBp, 12000);
    EXPECT_EQ(server.saves.last().locations, (QStringList{"1", "2"}));
    EXPECT_EQ(server.closed, (QList<std::optional<bool>>{true}));
}

// Runs once per decision, because both ways out must clear the clash and send version 4. They may
// differ just in the name sent.
TEST_F(ShopPriceListEditTest, AFieldBothChangedIsShownAndHoldsTheNextSaveUntilDecided) {
    for (const bool takeTheirs : {false, true}) {
        SCOPED_TRACE(takeTheirs ? "take theirs" : "keep mine");
        server = Server{};
        auto c = open(list());
        c->nameInput().setText(QStringLiteral("Mall East"));
        c->roundInput().setText(QStringLiteral("0.5"));
        ShopPriceList theirs = list();
        theirs.version = QStringLiteral("4");
        theirs.name = QStringLiteral("Mall West");
        // 0.5 typed by this user and "50" from the server are the same amount, so the comparison
        // has to be made on the parsed value and not on the text.
        theirs.roundTo = QStringLiteral("50");  // the same value this user typed: no clash
        server.fresh = QList<ShopPriceList>{theirs};
        server.saveReplies = {failure("shop.conflict"), Result::fromSuccess({})};
        await(c->save());
        EXPECT_EQ(c->state().get().clashes, (QStringList{"name"}));
        EXPECT_EQ(c->theirText("name"), "Mall West");
        EXPECT_EQ(c->nameInput().value(), "Mall East");
        EXPECT_EQ(server.toasts, (QStringList{zk::tr("shopr_conflict_clash")})) << "never the plain merged note";
        // With a clash open, save() shows a note and sends nothing. Otherwise the new version
        // would let this user's name overwrite the other one unseen.
        await(c->save());
        EXPECT_EQ(server.saves.size(), 1) << "held until the clash is decided";
        EXPECT_EQ(server.toasts.last(), zk::tr("shopr_clash_open"));
        if (takeTheirs)
            c->keepTheirs(QStringLiteral("name"));
        else
            c->keepMine(QStringLiteral("name"));
        EXPECT_TRUE(c->state().get().clashes.isEmpty());
        await(c->save());
        ASSERT_EQ(server.saves.size(), 2);
        EXPECT_EQ(server.saves.last().list.name, takeTheirs ? "Mall West" : "Mall East");
        EXPECT_EQ(server.saves.last().list.version, "4");
    }
}

// Three outcomes after a refusal: the lists can't be read, so the edits stay; the list is missing
// from them, so the page closes; or the list was new and there is none to miss.
TEST_F(ShopPriceListEditTest, AListGoneMeanwhileClosesAndAFailedRefreshStays) {
    auto c = open(list());
    c->adjustInput().setText(QStringLiteral("90"));
    server.saveReplies = {failure("shop.conflict")};
    server.fresh.reset();
    await(c->save());
    EXPECT_EQ(server.toasts, (QStringList{zk::tr("shopm_conflict_refresh_failed")}));
    EXPECT_TRUE(server.closed.isEmpty());
    EXPECT_EQ(c->adjustInput().value(), "90");
    // The failed read has to clear busy as well, or the page would stay held with the user's edits
    // in it.
    EXPECT_FALSE(c->state().get().busy);

    // The lists can be read again but hold just number 7, so from here on list 31 counts as
    // deleted.
    server.fresh = QList<ShopPriceList>{list("7")};
    await(c->remove());
    ASSERT_EQ(server.removes.size(), 1);
    EXPECT_EQ(server.closed, (QList<std::optional<bool>>{true})) << "deleted";
    // Both refusals must end alike, for delete as well as for save: a note that the list is gone,
    // and finished(true).
    for (const char* key : {"shop.conflict", "shop.not_found"}) {
        SCOPED_TRACE(key);
        server.closed.clear();
        server.removeReply = failure(key);
        await(c->remove());
        // The version is still "3", because the failed refresh above merged nothing.
        EXPECT_EQ(server.removes.last(), (QStringList{"31", "3"}));
        EXPECT_EQ(server.toasts.last(), zk::tr("shopr_pl_gone"));
        EXPECT_EQ(server.closed, (QList<std::optional<bool>>{true})) << "the lists page reloads";
        // The delete already closed once, so the record is emptied to see the save's own closing.
        server.closed.clear();
        server.saveReplies = {failure(key)};
        await(c->save());
        EXPECT_EQ(server.closed, (QList<std::optional<bool>>{true}));
    }
    // A new list that is refused as not found has nothing to look up.
    server = Server{};
    server.saveReplies = {failure("shop.not_found")};
    auto fresh = open(std::nullopt);
    fresh->nameInput().setText(QStringLiteral("New"));
    await(fresh->save());
    EXPECT_TRUE(server.closed.isEmpty());
    EXPECT_TRUE(server.toasts.isEmpty());
}

// No answer leaves open whether the list was made. The next save therefore reads the lists first,
// then closes, updates the list it found, creates again, or stops if it can't know.
TEST_F(ShopPriceListEditTest, ANewListWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    // Matches what the first save sends: the name "Outlet" with the defaults 100 (10000) and 0.01
    // ("1"). That is how the editor recognises it as its own.
    ShopPriceList made = list("44", {});
    made.name = QStringLiteral("Outlet");
    made.adjustBp = 10000;
    made.roundTo = QStringLiteral("1");
    // It shares the name and the rounding and differs in the adjustment, 9000 against 10000. A
    // look-up by name alone would take it for the list just made, which the "not made" row rules
    // out.
    ShopPriceList other = made;  // another list of the store, made by someone else
    other.plid = QStringLiteral("45");
    other.adjustBp = 9000;
    struct Case {
        const char* name;
        std::optional<QList<ShopPriceList>> lists;
        bool editedSince;
        const char* toast;
        int saves;
        // Empty where no second save is expected. "44" means an update of the list found, "0"
        // another attempt to create.
        const char* secondId;  // the list the second save names
        bool closed;
    };
    const QList<Case> cases{
        {"made, nothing changed since", QList<ShopPriceList>{other, made}, false, "shop_create_found", 1, "", true},
        {"made, changed since", QList<ShopPriceList>{made}, true, "shop_create_found", 2, "44", true},
        {"not made", QList<ShopPriceList>{other}, false, "shop_create_absent", 2, "0", true},
        {"the look-up fails", std::nullopt, false, "shop_create_unknown", 1, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        server = Server{};
        // An error without a server state, unlike failure() with its key: the request may or may
        // not have been carried out.
        server.saveReplies = {Result::fromError(QStringLiteral("unable to connect")), Result::fromSuccess({})};
        server.fresh = k.lists;
        auto c = open(std::nullopt);
        c->nameInput().setText(QStringLiteral("Outlet"));
        await(c->save());
        ASSERT_EQ(server.saves.size(), 1);
        EXPECT_TRUE(server.closed.isEmpty()) << "no answer: the page stays";
        // The look-up has to compare with what was sent and not with what the inputs show now. The
        // made list still rounds to "1" while the field already says 0.10.
        if (k.editedSince) c->roundInput().setText(QStringLiteral("0.10"));
        await(c->save());
        // The first toast belongs to the second save, so the unanswered one showed none. value(0)
        // gives an empty string if there is no toast, and the row fails without a crash.
        EXPECT_EQ(server.toasts.value(0), zk::tr(QString::fromLatin1(k.toast)));
        ASSERT_EQ(server.saves.size(), k.saves);
        if (k.saves == 2) {
            EXPECT_EQ(server.saves.last().list.plid, QLatin1String(k.secondId));
            if (k.editedSince) {
                // The version comes from the list found, which turns the second save into an
                // ordinary update carrying the newer rounding of 0.10.
                EXPECT_EQ(server.saves.last().list.version, QStringLiteral("3"));
                EXPECT_EQ(server.saves.last().list.roundTo, QStringLiteral("10"));
            }
        }
        EXPECT_EQ(server.closed, k.closed ? QList<std::optional<bool>>{true} : QList<std::optional<bool>>{});
        EXPECT_FALSE(c->state().get().busy);
    }
}

// Leaving asks when there are edits, and a refusal keeps the page. The locked half calls the
// controller directly, so the guard must sit there and not just in disabled buttons.
TEST_F(ShopPriceListEditTest, LeavingAsksOnlyWithEditsAndALockedStoreWritesNothing) {
    auto c = open(list());
    await(c->leave());
    EXPECT_EQ(server.closed, (QList<std::optional<bool>>{std::nullopt}));
    c->nameInput().setText(QStringLiteral("Other"));
    server.confirm = false;
    await(c->leave());
    EXPECT_EQ(server.closed.size(), 1) << "the user stayed";
    server.confirm = true;
    await(c->leave());
    EXPECT_EQ(server.closed.last(), std::optional<bool>(false));

    server = Server{};
    auto locked = open(list(), store(true, 3));
    EXPECT_TRUE(locked->readOnly());
    locked->setOn(false);
    EXPECT_TRUE(locked->state().get().on);
    // confirm is true again after the reset, so a delete that passed the guard would reach the
    // server and be counted.
    await(locked->save());
    await(locked->remove());
    EXPECT_TRUE(server.saves.isEmpty());
    EXPECT_TRUE(server.removes.isEmpty());
}

// "0,50" reaches the check and is refused instead of rounding to 50.00; a grouping comma is read.
TEST_F(ShopPriceListEditTest, ACommaTypedIntoTheRoundingGroupsThousandsOrIsRefused) {
    // What is typed, and the amount in cents that must arrive.
    struct Case {
        const char* typed;
        std::optional<QString> sent;  // none: refused with the field's error
    };
    // A comma is taken when the digits around it form thousands: "1,000.00" becomes 100000. In
    // "2,75" two digits follow it, and dropping the comma would give 275.00, a hundred times what
    // was meant.
    const QList<Case> cases{{"0,50", std::nullopt}, {"2,75", std::nullopt}, {"1,000.00", QString("100000")},
                            {"0.05", QString("5")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        server = Server{};
        auto c = open(list());
        // The page holds a reference to the controller, so it is declared after it and destroyed
        // before it.
        ShopPriceListEditPage page(*c);
        page.show();
        auto* edit = page.findChild<QLineEdit*>(QStringLiteral("shopr_pl_round"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        // Keys go in one at a time, so a validator on the input would swallow the comma here.
        // Setting the text on the controller would miss that.
        QTest::keyClicks(edit, QString::fromLatin1(k.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(k.typed)) << "nothing typed is dropped";
        await(c->save());
        if (!k.sent) {
            EXPECT_TRUE(server.saves.isEmpty());
            EXPECT_EQ(c->roundError(), zk::tr(QStringLiteral("shopr_err_pl_round")));
            continue;
        }
        ASSERT_EQ(server.saves.size(), 1);
        EXPECT_EQ(server.saves.first().list.roundTo, *k.sent);
    }
}

}  // namespace shop_price_list_edit_test_detail

}  // namespace zk::test
