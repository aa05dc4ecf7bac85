// The address book's list: loads and their failures, the newest load winning
// over an older one that answers last, deletes after a question, the default,
// reordering shown at once and restored after a refused sort, and pick mode.
#include "features/account/address/address_list_controller.h"

#include "features/account/address/address_fake_book.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

// Runs the list controller against a book of three rows, with row 1 as the default. Each dialog is
// replaced by a callback that counts or records the question and gives the answer set in the
// fixture. Tests compare shown(), the order on the page, with book.ids(), the order on the server.
class AddressListControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.add("1", "Ali", true);
        book.add("2", "Bea", false, 2);
        book.add("3", "Cai");
    }
    // Starts the controller and lets its first load finish, so that load is already part of the
    // book's call log. Tests that count list requests take their starting value afterwards.
    std::unique_ptr<AddressListController> make(bool pick = false) {
        AddressListDeps deps;
        deps.api.emplace(book.post());
        deps.confirmDelete = [this]() -> QCoro::Task<bool> {
            ++asked;
            const bool yes = confirm;
            co_return yes;
        };
        // The returned flag tells the list whether the editor saved, and with that whether a
        // reload is needed.
        deps.openEditor = [this](QString id) -> QCoro::Task<bool> {
            edited << id;
            const bool saved = editorSaves;
            co_return saved;
        };
        deps.picked = [this](const AddrBrief& row) { picked = row; };
        auto c = std::make_unique<AddressListController>(std::move(deps), pick);
        c->onInit();
        settle();
        return c;
    }
    static void settle() { QCoreApplication::processEvents(); }
    // Reads the ids from the controller's state, so a change is visible here even while the server
    // has not answered.
    static QStringList shown(const AddressListController& c) {
        QStringList out;
        for (const AddrBrief& r : c.state().get().list.rows) out << r.addrid;
        return out;
    }

    FakeAddressBook book;
    int asked = 0;
    bool confirm = true;
    bool editorSaves = true;
    QStringList edited;
    std::optional<AddrBrief> picked;
};

TEST_F(AddressListControllerTest, LoadsTheBookAndShowsAFailedLoad) {
    auto c = make();
    EXPECT_FALSE(c->state().get().loading);
    EXPECT_EQ(shown(*c), (QStringList{"1", "2", "3"}));
    // The load is sent silently because the page shows its failure itself.
    EXPECT_TRUE(book.calls.first().silent);

    book.failures["/user/address/list"] = Json{{"state", -1}, {"key", "system.busy"}, {"message", "Try later"}};
    c->reload();
    settle();
    EXPECT_EQ(c->state().get().error, "Try later");
    // Without a message from the server the page falls back to its own text key.
    book.failures["/user/address/list"] = Json{{"state", -1}, {"key", "system.busy"}};
    c->reload();
    settle();
    EXPECT_EQ(c->state().get().error, "msg_load_failed");
    // The failure was used up by the previous load, so this one succeeds and must also clear the
    // old error.
    c->reload();
    settle();
    EXPECT_EQ(c->state().get().error, std::nullopt);
    EXPECT_EQ(shown(*c), (QStringList{"1", "2", "3"}));
}

TEST_F(AddressListControllerTest, AnOlderReloadAnsweringLastIsDropped) {
    auto c = make();
    // A reload begins and its answer (all three rows) is held.
    book.holding = {"/user/address/list"};
    c->reload();
    settle();
    ASSERT_EQ(book.gates.size(), 1);
    // The first reload stays at its gate; only later list calls are answered at once.
    book.holding.clear();
    // The user deletes a row meanwhile; its reload answers first.
    c->remove("2");
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(book.ids(), (QStringList{"1", "3"}));
    EXPECT_EQ(shown(*c), (QStringList{"1", "3"}));
    // The older reply arrives last and must not bring the deleted row back.
    book.gates.first()->release();
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"1", "3"}));
    // The dropped reply must not leave the page marked as loading either.
    EXPECT_FALSE(c->state().get().loading);
}

TEST_F(AddressListControllerTest, AnOlderReloadNeverUndoesAReorder) {
    auto c = make();
    book.holding = {"/user/address/list"};
    c->reload();
    settle();
    book.holding.clear();
    // Moves row 1 from the first place to the last, giving 2, 3, 1, while the held reply still
    // carries 1, 2, 3.
    c->reorder(0, 2);
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"2", "3", "1"}));
    book.gates.first()->release();
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"2", "3", "1"}));
}

TEST_F(AddressListControllerTest, DeleteAsksFirstAndDefaultReloads) {
    auto c = make();
    confirm = false;
    c->remove("3");
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(book.count("/user/address/delete"), 0);
    EXPECT_EQ(shown(*c), (QStringList{"1", "2", "3"}));

    confirm = true;
    c->remove("3");
    settle();
    EXPECT_EQ(book.calls.last().path, "/user/address/list");
    // The reload is the last call, so the delete is the one before it.
    EXPECT_FALSE(book.calls[book.calls.size() - 2].silent);  // the delete lets the transport speak
    EXPECT_EQ(shown(*c), (QStringList{"1", "2"}));

    c->setDefault("2");
    settle();
    // Row 3 has been deleted, so index 0 is row 1 and index 1 is row 2.
    EXPECT_FALSE(c->state().get().list.rows[0].is_default);
    EXPECT_TRUE(c->state().get().list.rows[1].is_default);

    // A refused default changes nothing and loads nothing.
    const int lists = book.count("/user/address/list");
    book.failures["/user/address/default"] = Json{{"state", -1}, {"key", "system.busy"}};
    c->setDefault("1");
    settle();
    EXPECT_EQ(book.count("/user/address/list"), lists);
}

TEST_F(AddressListControllerTest, ReorderShowsAtOnceAndARefusalRestores) {
    auto c = make();
    struct Case {
        int from, to;
        QStringList order;  // empty: nothing sent
    };
    // The cases build on each other: 0 to 2 turns 1, 2, 3 into 2, 3, 1, and 2 to 0 brings row 1
    // back to the front. A source outside the list or equal to the target does nothing, while a
    // target past the end is clamped.
    const std::vector<Case> cases = {
        {1, 1, {}},
        {5, 0, {}},
        {-1, 0, {}},
        {0, 2, {"2", "3", "1"}},
        {2, 0, {"1", "2", "3"}},
        {0, 99, {"2", "3", "1"}},  // clamped to the end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("%1->%2").arg(k.from).arg(k.to).toStdString());
        const int sorts = book.count("/user/address/sort");
        const QStringList before = shown(*c);
        c->reorder(k.from, k.to);
        if (k.order.isEmpty()) {
            EXPECT_EQ(book.count("/user/address/sort"), sorts);
            EXPECT_EQ(shown(*c), before);
            continue;
        }
        // Checked before settle(), so the new order cannot depend on the server's reply.
        EXPECT_EQ(shown(*c), k.order);  // before the server answers
        settle();
        // A successful sort is the last call in the log, so no list request may follow it.
        ASSERT_EQ(book.calls.last().path, "/user/address/sort");
        Json ids = Json::array();
        for (const QString& id : k.order) ids.push_back(toStd(id));
        EXPECT_EQ(book.calls.last().body, (Json{{"ids", ids}}));
        EXPECT_EQ(book.ids(), k.order);
    }

    // The refusal is fixed when the call arrives and then held back, so the book keeps 2, 3, 1
    // while the page already shows 3, 1, 2.
    book.failures["/user/address/sort"] = Json{{"state", -1}, {"key", "system.busy"}};
    book.holding = {"/user/address/sort"};
    c->reorder(0, 2);
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"3", "1", "2"}));  // shown while the server thinks
    book.gates.last()->release();
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"2", "3", "1"}));  // the server's order again
}

TEST_F(AddressListControllerTest, EditReloadsOnlyAfterASave) {
    auto c = make();
    const int lists = book.count("/user/address/list");
    editorSaves = false;
    c->tap("2");
    settle();
    EXPECT_EQ(edited, QStringList{"2"});
    // The editor was opened but reported no save, so the list has no reason to load again.
    EXPECT_EQ(book.count("/user/address/list"), lists);
    editorSaves = true;
    c->edit("0");
    settle();
    EXPECT_EQ(edited, (QStringList{"2", "0"}));
    EXPECT_EQ(book.count("/user/address/list"), lists + 1);
}

TEST_F(AddressListControllerTest, PickModeHandsTheRowOverAndChangesNothing) {
    auto c = make(true);
    c->tap("2");
    // Stops the test here if nothing was handed over, since the next line reads the optional. The
    // tap must deliver the row at once, without events being processed.
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name, "Bea");
    EXPECT_TRUE(edited.isEmpty());
    c->remove("2");
    c->setDefault("2");
    c->reorder(0, 2);
    settle();
    // Not even the question may appear: the deletion has to stop before the confirmation.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(book.count("/user/address/delete") + book.count("/user/address/default") +
                  book.count("/user/address/sort"),
              0);
    // Adding from the picker still opens the editor.
    c->edit("0");
    settle();
    EXPECT_EQ(edited, QStringList{"0"});
}

TEST_F(AddressListControllerTest, AClosedPageTakesNoLateReply) {
    auto c = make();
    book.holding = {"/user/address/list"};
    // Added before the reload, so the held reply contains four rows. If the closed page accepted
    // it, the fourth would show up in the final check.
    book.add("4", "Dan");
    c->reload();
    settle();
    // The controller object still exists after closing, so its state can be read once the late
    // reply has been released.
    c->onClose();
    book.gates.first()->release();
    settle();
    EXPECT_EQ(shown(*c), (QStringList{"1", "2", "3"}));
}

}  // namespace zk::test
