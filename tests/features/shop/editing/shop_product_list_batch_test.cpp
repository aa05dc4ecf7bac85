// The product list's drag sorting and batch publishing over injected replies:
// the "after" a drop sends, the row put back when the move is refused (and
// left alone once the list was loaded again), the refresh that waits for the
// move; chunks of 50 with their progress, the reasons kept under the rows, the
// run that "shop.write_too_often" stops, and the summary.
#include "features/shop/editing/shop_product_list_controller.h"

#include "core/registry.h"
#include "core/translator.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_list_batch_test {

// Id, title and version all come from n, so row(3) is product "3", titled "P3", at version "v3".
// Tests can therefore name products by their position in the list.
Json row(int n, int audit = 0, int state = 0) {
    const std::string id = std::to_string(n);
    return Json{{"productid", id}, {"title", "P" + id}, {"version", "v" + id}, {"audit", audit}, {"state", state}};
}

// Ids run from 1 to count in list order, so the row at index i has id i + 1. The page carries the
// cursor "c1", so a test that expects no next page to be fetched really has one that could be.
ShopProductPage pageOf(int count, int audit = 0) {
    Json items = Json::array();
    for (int n = 1; n <= count; ++n) items.push_back(row(n, audit));
    return ShopProductPage::fromJson(Json{{"items", items}, {"next", "c1"}});
}

// Reads through the page pointer, so the list must have been loaded before this is called.
QStringList idsOf(const ShopProductListController& c) {
    QStringList out;
    for (const ShopProductBrief& p : c.state().get().page->items) out << p.productid;
    return out;
}

// The key and the message are given separately because the controller uses both: the key
// "shop.write_too_often" stops a batch, while the message of another failure becomes the reason
// under the rows.
Result failure(const char* key, const char* message) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", message}});
}

// Every product of the chunk answered as given, except the ids in `missing`.
Result answered(const QList<ShopProductVersion>& chunk, const std::function<Json(const QString& id)>& item) {
    // A product for which item returns a null Json gets no entry at all, so a chunk of 50 with one
    // null is answered with 49 items.
    Json items = Json::array();
    for (const ShopProductVersion& v : chunk)
        if (Json it = item(v.productid); !it.is_null()) items.push_back(std::move(it));
    // The reply as a whole succeeds even when single items carry a key or violations. Whether one
    // product failed has to be read from its own item.
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", Json{{"items", items}}}});
}

// Binds itself as the global Translator for as long as it lives and unbinds on destruction. It has
// to be created before the texts under test are made. Tests without it expect the bare keys.
class Texts : public Translator {
public:
    explicit Texts(QMap<QString, QString> texts) : m_texts(std::move(texts)) { Registry::instance().bind<Translator>(this); }
    ~Texts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // A key with no entry comes back unchanged, which is how "shop.untranslated" can stand for
        // a key without a translation.
        QString text = m_texts.value(key, key);
        // Each parameter replaces its name prefixed with "@": with n = 46, "@n published" becomes
        // "46 published".
        for (auto it = params.begin(); it != params.end(); ++it) text.replace("@" + it.key(), it.value());
        return text;
    }

private:
    QMap<QString, QString> m_texts;
};

// Delivers what is queued now (a resumed waiter, a queued call), without waiting for time.
void drain() {
    // Handling one event can queue another, such as a resumed coroutine posting its next step, so
    // one pass may not be enough. The fixed number of passes also makes this return when nothing
    // is expected to happen.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// One recorded call to the move service. The field after holds the id of the product that ends up
// just above the moved one, or "0" when it goes to the top.
struct Move {
    QString section, productid, after;
};

// Gate and result are taken by value so that the coroutine keeps them while suspended. The result
// is therefore settled at the time of the call, and the gate delays only its delivery. With a null
// gate the task finishes without waiting.
QCoro::Task<Result> held(std::shared_ptr<Waker> gate, Result result) {
    if (gate) co_await gate->next();
    co_return result;
}

// The co_return after the throw is never reached, but it makes this function a coroutine. Without
// it the exception would leave the call itself instead of being stored in the task and rethrown
// where it is awaited.
QCoro::Task<Result> thrown() {
    throw std::runtime_error("no answer");
    co_return Result::fromSuccess({});
}

class ShopProductListBatchTest : public ::testing::Test {
protected:
    // Controllers made in one test share the fixture's recorders and replies through the captured
    // this. A test that builds a second one clears the lists it wants to check again.
    std::unique_ptr<ShopProductListController> make(int rows, bool mayEdit = true) {
        ShopProductListDeps d;
        d.list = [this, rows](QString, QString, ShopProductListArgs args) -> QCoro::Task<ShopProductPage> {
            // Counting list requests lets a test show that a refresh or a next page was held back:
            // the number stays where it was.
            ++lists;
            lastSection = args.section;
            co_return pageOf(rows, pageAudit);
        };
        d.pickFilter = [this](ShopProductFilter, QList<QPair<QString, QString>>,
                              QList<QPair<QString, QString>>) -> QCoro::Task<std::optional<ShopProductFilter>> {
            co_return chosen;
        };
        // The call is recorded before its outcome is chosen, so refused and throwing moves show up
        // in moves too. When throwMove is set, moveResult and moveGate play no part.
        d.move = [this](QString, QString section, QString pid, QString after) {
            moves.append({section, pid, after});
            if (throwMove) return thrown();
            return held(moveGate, moveResult);
        };
        d.publish = [this](QString, QList<ShopProductVersion> items, bool toast) {
            chunks.append(int(items.size()));
            toasts.append(toast);
            // The size was appended just above, so this is a call number starting at 1. Clearing
            // chunks starts the numbering again.
            const int call = int(chunks.size());
            return held(publishGate, answer(call, items));
        };
        d.say = [this](QString text, MessageType kind) { said.append({text, kind}); };
        ShopManage store;
        store.merchantid = "7";
        // The relation is the same with and without mayEdit, so the "product" permission is the
        // one thing that differs between the two stores.
        store.my.rel = 2;
        if (mayEdit) store.my.perms = {"product"};
        auto c = std::make_unique<ShopProductListController>(std::move(d), store, "all");
        // Notes batchDone on each state change during a batch. Unrelated changes may repeat a
        // value, so tests look for a value in progress and do not compare the whole list.
        c->state().subscribe(c.get(), [this](const ShopProductListState& s) {
            if (s.batching) progress.append(s.batchDone);
        });
        return c;
    }

    // The sortable list: tab "all", one section.
    std::unique_ptr<ShopProductListController> sortable(int rows, const QString& section = "501") {
        // Category and stock stay empty because either of them turns sorting off. Awaiting
        // openFilter also loads the rows, which reorder and idsOf need.
        chosen = ShopProductFilter{section, {}, "all", {}};
        auto c = make(rows);
        test::await(c->openFilter());
        return c;
    }

    // Needs a loaded page. The ids go in list order, and the chunks follow it: 1 to 50 first, then
    // 51 to 100.
    void selectAll(ShopProductListController& c) {
        c.select().enter();
        c.select().selectAll(idsOf(c));
    }

    std::optional<ShopProductFilter> chosen;
    QString lastSection;
    int lists = 0;
    int pageAudit = 0;
    QList<Move> moves;
    Result moveResult = Result::fromSuccess({});
    // Null by default, which means that moves are answered without waiting. A test that wants to
    // look at the state in between sets a Waker before the drop.
    std::shared_ptr<Waker> moveGate;
    bool throwMove = false;
    QList<int> chunks;
    QList<bool> toasts;
    // By default each product of the chunk is answered with audit 0, which counts as published
    // without a review.
    std::function<Result(int call, const QList<ShopProductVersion>& items)> answer = [](int, const QList<ShopProductVersion>& items) {
        return answered(items, [](const QString& id) { return Json{{"productid", id.toStdString()}, {"audit", 0}}; });
    };
    std::shared_ptr<Waker> publishGate;
    QList<std::pair<QString, MessageType>> said;
    QList<int> progress;
};

TEST_F(ShopProductListBatchTest, SortingNeedsOneSectionOfTheAllTabUnsearchedAndTheRightToEdit) {
    struct Case {
        const char* name;
        ShopProductFilter filter;
        bool mayEdit;
        bool sorts;
    };
    // The filter's values are section, category, tab and stock. Section "0" counts as a section
    // (the unsectioned products), while an empty one means none was chosen. The unsortable filters
    // differ from the first case in one value each, and the last case differs in the permission
    // alone.
    const Case cases[] = {
        {"a section of all", {"501", {}, "all", {}}, true, true},
        {"the unsectioned", {"0", {}, "all", {}}, true, true},
        {"no section", {{}, {}, "all", {}}, true, false},
        {"another tab", {"501", {}, "on", {}}, true, false},
        {"a category too", {"501", "coffee", "all", {}}, true, false},
        {"a stock filter too", {"501", {}, "all", "out"}, true, false},
        {"no right to edit", {"501", {}, "all", {}}, false, false},
    };
    for (const Case& c : cases) {
        chosen = c.filter;
        auto list = make(3, c.mayEdit);
        test::await(list->openFilter());
        EXPECT_EQ(list->canSort(), c.sorts) << c.name;
    }
    chosen = ShopProductFilter{"501", {}, "all", {}};
    auto searched = make(3);
    test::await(searched->openFilter());
    // canSort is read right after this call without waiting for a reply, so the keyword itself has
    // to turn sorting off.
    searched->search("kopi");
    EXPECT_FALSE(searched->canSort()) << "a search";
}

TEST_F(ShopProductListBatchTest, ADropSendsTheProductBeforeItAndShowsTheNewOrderAtOnce) {
    struct Case {
        int from, to;
        const char* after;
        QStringList order;
    };
    // The target is the index the row has once it was taken out. For {0, 2}, removing 1 leaves 2 3
    // 4, and inserting it at index 2 gives 2 3 1 4, so the product before it is "3". At index 0
    // nothing is before it, hence "0".
    const Case cases[] = {
        {2, 0, "0", {"3", "1", "2", "4"}},
        {0, 2, "3", {"2", "3", "1", "4"}},
        {3, 1, "1", {"1", "4", "2", "3"}},
    };
    for (const Case& c : cases) {
        moves.clear();
        auto list = sortable(4, "0");
        test::await(list->reorder(c.from, c.to));
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves[0].section, "0") << "the unsectioned filter moves within section \"0\"";
        EXPECT_EQ(moves[0].productid, QString::number(c.from + 1));
        EXPECT_EQ(moves[0].after, c.after);
        EXPECT_EQ(idsOf(*list), c.order);
    }
    moves.clear();
    auto list = sortable(4);
    test::await(list->reorder(1, 1));
    EXPECT_TRUE(moves.isEmpty()) << "dropping a row on its own place sends nothing";
}

TEST_F(ShopProductListBatchTest, ARefusedOrUnansweredMovePutsTheRowBack) {
    for (const bool throws : {false, true}) {
        throwMove = throws;
        moveResult = failure("shop.sort_refused", "Not now");
        auto list = sortable(4);
        // The drop shows 2 3 4 1 until the answer comes, so finding 1 2 3 4 afterwards proves that
        // the row was put back.
        test::await(list->reorder(0, 3));
        EXPECT_EQ(idsOf(*list), (QStringList{"1", "2", "3", "4"})) << (throws ? "thrown" : "refused");
        // The flag must be cleared on the exception path as well, since a list that still counts
        // as reordering takes no further drop.
        EXPECT_FALSE(list->state().get().reordering);
    }
}

TEST_F(ShopProductListBatchTest, WhileAMoveRunsNoDropOrMoreStartsAndARefreshWaitsForIt) {
    moveGate = std::make_shared<Waker>();
    auto list = sortable(4);
    // Taken after sortable(), whose own load has already been counted.
    const int listedBefore = lists;
    // Uses drop, which starts the move without being awaited. Awaiting reorder here would not
    // return, because the gate opens further down.
    list->drop(0, 2);
    ASSERT_TRUE(test::spinUntil([&] { return list->state().get().reordering; }));
    EXPECT_EQ(idsOf(*list), (QStringList{"2", "3", "1", "4"})) << "shown before the answer";
    // Both calls are turned away while the move runs, so awaiting them returns although the gate
    // is still closed.
    test::await(list->reorder(3, 0));
    test::await(list->loadMore());
    EXPECT_EQ(moves.size(), 1) << "one move at a time";
    EXPECT_EQ(lists, listedBefore) << "no next page while moving";
    list->pullRefresh();
    drain();
    EXPECT_EQ(lists, listedBefore) << "the refresh waits for the move";
    moveGate->notify();
    // The count rises when the request starts, so the wait also covers the end of loading.
    ASSERT_TRUE(test::spinUntil([&] { return lists == listedBefore + 1 && !list->state().get().loading; }));
    EXPECT_FALSE(list->state().get().reordering);
}

TEST_F(ShopProductListBatchTest, AMoveRefusedAfterTheListWasLoadedAgainChangesNothing) {
    moveGate = std::make_shared<Waker>();
    moveResult = failure("shop.sort_refused", "Not now");
    auto list = sortable(4);
    list->drop(0, 3);
    ASSERT_TRUE(test::spinUntil([&] { return list->state().get().reordering; }));
    // Calling load directly does not wait for the move, unlike pullRefresh, so the rows are
    // replaced while the answer is still held.
    test::await(list->load(true));  // the server's order again: 1 2 3 4
    QList<ShopProductBrief> reloaded = list->state().get().page->items;
    moveGate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return !list->state().get().reordering; }));
    // Undoing the drop by index on the new rows, from 3 back to 0, would give 4 1 2 3.
    EXPECT_EQ(idsOf(*list), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(list->state().get().page->items.size(), reloaded.size());
}

TEST_F(ShopProductListBatchTest, ABatchGoesInChunksOfFiftyAndWritingTooOftenLeavesTheRestSelected) {
    answer = [](int call, const QList<ShopProductVersion>& items) {
        // Call 2 carries products 51 to 100. None of them was handled, and 101 to 120 are not
        // sent.
        if (call == 2) return failure("shop.write_too_often", "Slow down");
        return answered(items, [](const QString& id) { return Json{{"productid", id.toStdString()}, {"audit", 0}}; });
    };
    auto list = make(120);
    test::await(list->load());
    selectAll(*list);
    test::await(list->publishSelected());
    EXPECT_EQ(chunks, (QList<int>{50, 50})) << "nothing is sent after writing too often";
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.contains(50), true) << "the bar moves by chunk";
    // 120 selected less the 50 published by the first chunk leaves 70, those refused in the second
    // chunk included.
    EXPECT_EQ(list->select().count(), 70);
    EXPECT_TRUE(list->select().isOn("51"));
    EXPECT_FALSE(list->select().isOn("50")) << "the first chunk's results stand";
    EXPECT_EQ(list->failCount(), 0) << "products not tried get no reason";
    EXPECT_FALSE(list->select().locked());
    // The summary of what was done comes first, then the note that the rest has to wait. The
    // summary is a success because no product was marked as failed.
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0].first, "shopcln_batch_result");
    EXPECT_EQ(said[0].second, MessageType::success);
    EXPECT_EQ(said[1].first, "shopcln_batch_later");
    EXPECT_EQ(said[1].second, MessageType::warn);

    // All three chunks when the server keeps up.
    chunks.clear();
    // The call numbers start again with the cleared chunks, so the earlier answer would stop this
    // run at its second chunk too.
    answer = [](int, const QList<ShopProductVersion>& items) {
        return answered(items, [](const QString& id) { return Json{{"productid", id.toStdString()}, {"audit", 0}}; });
    };
    auto again = make(120);
    test::await(again->load());
    selectAll(*again);
    test::await(again->publishSelected());
    EXPECT_EQ(chunks, (QList<int>{50, 50, 20}));
    EXPECT_FALSE(again->select().on()) << "nothing stays selected, so selection ends";
}

TEST_F(ShopProductListBatchTest, EachFailedProductKeepsItsReasonAndStaysSelected) {
    Texts texts({{"shopp_v_required", "Fill in the required fields"},
                 {"shopcln_batch_result", "@n published, @k to review, @m failed"}});
    // The 60 products make two chunks: 1 to 50 get single answers, and 51 to 60 fail together with
    // "Server busy".
    answer = [](int call, const QList<ShopProductVersion>& items) {
        if (call == 2) return failure("shop.busy", "Server busy");
        return answered(items, [](const QString& id) -> Json {
            // The lambda names Json as its return type, so nullptr becomes a null Json and
            // answered() leaves product 1 out of the reply.
            if (id == "1") return nullptr;  // no item for it
            if (id == "2")
                return Json{{"productid", "2"}, {"violations", Json::array({Json{{"path", "attrs"}, {"key", "shopp_v_required"}}})}};
            if (id == "3") return Json{{"productid", "3"}, {"key", "shop.untranslated"}};
            if (id == "4") return Json{{"productid", "4"}, {"audit", 1}};
            return Json{{"productid", id.toStdString()}, {"key", "system.success"}};
        });
    };
    auto list = make(60);
    test::await(list->load());
    selectAll(*list);
    test::await(list->publishSelected());
    EXPECT_EQ(list->failReason("1"), "shopcln_batch_failed");
    EXPECT_EQ(list->failReason("2"), "Fill in the required fields") << "the first violation's translation";
    EXPECT_EQ(list->failReason("3"), "shopcln_batch_fix") << "neither key has a translation";
    EXPECT_EQ(list->failReason("4"), "");
    EXPECT_TRUE(list->pendingReview("4"));
    EXPECT_EQ(list->failReason("55"), "Server busy") << "a failed chunk marks its products with the message";
    // The second chunk is the first to fail, so it is still sent with the toast allowed.
    EXPECT_EQ(toasts, (QList<bool>{true, true}));
    // Product 4 waits for review, which is no failure, so it leaves the selection together with
    // the published ones.
    EXPECT_EQ(list->select().ids(), (QStringList{"1", "2", "3", "51", "52", "53", "54", "55", "56", "57", "58", "59", "60"}));
    ASSERT_EQ(said.size(), 1);
    // Failed are 1, 2 and 3 plus the ten of the second chunk, so 13. With one product under
    // review, 60 - 13 - 1 = 46 are published.
    EXPECT_EQ(said[0].first, "46 published, 1 to review, 13 failed");
    EXPECT_EQ(said[0].second, MessageType::warn);

    // Only the first failed chunk shows its message; later ones go without the toast.
    chunks.clear();
    toasts.clear();
    answer = [](int, const QList<ShopProductVersion>&) { return failure("shop.busy", ""); };
    auto failing = make(120);
    test::await(failing->load());
    selectAll(*failing);
    test::await(failing->publishSelected());
    // Three entries also show that "shop.busy" does not end the run the way "shop.write_too_often"
    // does.
    EXPECT_EQ(toasts, (QList<bool>{true, false, false}));
    EXPECT_EQ(failing->failReason("120"), "shopcln_batch_failed") << "an empty message";
}

TEST_F(ShopProductListBatchTest, ABatchSendingAllToReviewIsASuccessAndLocksTheSelectionMeanwhile) {
    publishGate = std::make_shared<Waker>();
    answer = [](int, const QList<ShopProductVersion>& items) {
        return answered(items, [](const QString& id) { return Json{{"productid", id.toStdString()}, {"audit", 1}}; });
    };
    auto list = make(3);
    test::await(list->load());
    selectAll(*list);
    // Started without awaiting, because the closed gate keeps the batch running while the locks
    // are checked.
    list->publish();
    ASSERT_TRUE(test::spinUntil([&] { return list->state().get().batching; }));
    EXPECT_TRUE(list->select().locked());
    list->select().toggle("1");
    EXPECT_EQ(list->select().count(), 3) << "the selection cannot change during a batch";
    list->switchTab(1);
    EXPECT_EQ(list->tabCode(), "all") << "nor the tab";
    // Returns although the gate is closed, since a running batch makes the controller turn the
    // second one away before sending anything.
    test::await(list->publishSelected());
    EXPECT_EQ(chunks.size(), 1) << "a second batch is refused";
    publishGate->notify();
    // Waits for the summary as well as for the flag, so the order in which the controller sets
    // them does not matter.
    ASSERT_TRUE(test::spinUntil([&] { return !list->state().get().batching && !said.isEmpty(); }));
    EXPECT_EQ(said[0].second, MessageType::success);
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) EXPECT_TRUE(list->pendingReview(id));
}

TEST_F(ShopProductListBatchTest, ClosingThePageEndsTheBatchAfterTheChunkInFlightWithoutASummary) {
    publishGate = std::make_shared<Waker>();
    auto list = make(120);
    test::await(list->load());
    selectAll(*list);
    list->publish();
    ASSERT_TRUE(test::spinUntil([&] { return chunks.size() == 1; }));
    // Closed while the first chunk is unanswered, so the batch learns of it when it resumes with
    // the answer.
    list->onClose();
    publishGate->notify();
    // There is no state to wait for when nothing should happen. Draining gives a wrongly sent
    // second chunk or a summary the chance to appear before the checks.
    drain();
    EXPECT_EQ(chunks.size(), 1);
    EXPECT_TRUE(said.isEmpty());
}

}  // namespace shop_product_list_batch_test
}  // namespace zk
