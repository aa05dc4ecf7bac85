// The address pages as a user works them: rows dragged by their handles,
// deleted from the swipe pane after the question, made default, picked, and
// the editor marking the field the server rejected.
#include "features/account/address/address_edit_controller.h"
#include "features/account/address/address_fake_book.h"
#include "features/account/address/address_list_controller.h"
#include "features/account/address/ui/address_edit_view.h"
#include "features/account/address/ui/address_list_view.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

// Runs the address list and editor views over a fake server book, in one shared window. SetUp
// seeds three addresses, and a test then builds a controller and its view, lets the event loop run
// with settle(), and reads widgets back by object name. Requests and deletions are checked on the
// book, while the delete question and the picked row come back through callbacks into fixture
// members. The views refer to their controllers, so the window has to go before the controllers
// do.
class AddressViewsTest : public ::testing::Test {
protected:
    // The three rows differ on purpose: 1 is the default without a tag, 2 has a tag with its own
    // text, and 3 has neither, so badge checks have both a present and an absent case.
    void SetUp() override {
        book.add("1", "Ali", true);
        book.add("2", "Bea", false, 9);
        // rows counts from zero, so this is address "2".
        book.rows[1]["tag_text"] = "Gym";
        book.add("3", "Cai");
        window = std::make_unique<QWidget>();
        window->resize(420, 900);
        window->show();
    }
    void TearDown() override {
        // Deletes the views while their controllers still live. Members die in reverse order of
        // declaration, so left to the destructor the controllers would go first and the views
        // would hold dead references.
        window.reset();
        // The port is global and outlives the test. Clearing it here also covers a test that an
        // ASSERT ended before its own reset.
        kitPorts().dicts = nullptr;
    }
    // Several rounds, because handling one event can queue another, such as a reply that leads to
    // a rebuild and then a new layout.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Starts the controller before the view is built on it, then pumps events so the first load is
    // on screen when it returns. A second call would replace the controller under the first view,
    // so call it once per test.
    AddressListController& list(bool pick = false) {
        AddressListDeps deps;
        deps.api.emplace(book.post());
        deps.confirmDelete = [this]() -> QCoro::Task<bool> {
            // Counts the question and always agrees, so a delete that skips the question shows up
            // as asked staying 0.
            ++asked;
            co_return true;
        };
        deps.openEditor = [](QString) -> QCoro::Task<bool> { co_return false; };
        deps.picked = [this](const AddrBrief& row) { picked = row; };
        listController = std::make_unique<AddressListController>(std::move(deps), pick);
        listController->onInit();
        // The window is the parent and so owns the view; resetting the window deletes it.
        auto* view = new AddressListView(*listController, time.source(), window.get());
        view->resize(window->size());
        view->show();
        settle();
        return *listController;
    }
    // Searches the window at any depth and gives null when the name is missing or the widget is
    // not a T, which is why a plain EXPECT_FALSE on it means "not built". A hidden widget is still
    // found.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    // The rows' ids top to bottom, as the list shows them.
    QStringList rowOrder() const {
        QList<QWidget*> rows;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const QString n = w->objectName();
            // Keeps the row containers alone: "addr_3" leaves "3", while "addr_drag_3" leaves
            // "drag_3", which converts to 0 and is dropped.
            if (n.startsWith("addr_") && n.mid(5).toInt() > 0) rows << w;
        }
        // findChildren follows the order of the object tree, not the screen, so the rows are
        // sorted by their vertical position.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList out;
        for (QWidget* w : rows) out << w->objectName().mid(5);
        return out;
    }

    FakeAddressBook book;
    ManualTime time;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AddressListController> listController;
    std::unique_ptr<AddressEditController> editController;
    int asked = 0;
    std::optional<AddrBrief> picked;
};

TEST_F(AddressViewsTest, RowsShowTheirBadgesAndTheCountLine) {
    list();
    EXPECT_EQ(rowOrder(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(find("addr_default_1"));
    EXPECT_FALSE(find("addr_set_default_1"));  // the default row offers no default button
    ASSERT_TRUE(find<AppBadge>("addr_tag_2"));
    EXPECT_EQ(find<AppBadge>("addr_tag_2")->text(), "Gym");
    EXPECT_FALSE(find("addr_default_3"));
    EXPECT_FALSE(find("addr_tag_3"));
    // Region parts and street are joined by single spaces into one line.
    EXPECT_EQ(find<QLabel>("addr_line_3")->text(), "Selangor PJ 1 Jalan Cai");
    // The expected text is the bare key, so this check says nothing about the number of addresses.
    EXPECT_EQ(find<QLabel>("addr_count")->text(), "addr_count");
    EXPECT_TRUE(find<QPushButton>("addr_add")->isEnabled());
}

TEST_F(AddressViewsTest, DraggingTheFirstRowToTheEndSendsTheNewOrder) {
    list();
    QWidget* handle = find("addr_drag_1");
    QWidget* last = find("addr_3");
    ASSERT_TRUE(handle && last);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    // The release point must be in the handle's own coordinates, though it lies far outside it.
    // Two pixels above the bottom edge of row 3 means a drop after that row, not before it.
    const QPoint below = handle->mapFromGlobal(last->mapToGlobal(QPoint(4, last->height() - 2)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
    settle();
    // The sort request is still the last call after settling, so the new order appears without
    // fetching the list again.
    ASSERT_EQ(book.calls.last().path, "/user/address/sort");
    // The whole order is sent, not just the row that moved.
    EXPECT_EQ(book.calls.last().body, (Json{{"ids", {"2", "3", "1"}}}));
    EXPECT_EQ(rowOrder(), (QStringList{"2", "3", "1"}));
    // Dropping a row on its own place sends nothing.
    const int calls = book.calls.size();
    // Row 3 now sits in the middle, and its handle is looked up afresh after the reorder.
    QWidget* again = find("addr_drag_3");
    QTest::mousePress(again, Qt::LeftButton, {}, again->rect().center());
    QTest::mouseRelease(again, Qt::LeftButton, {}, again->rect().center());
    settle();
    EXPECT_EQ(book.calls.size(), calls);
}

TEST_F(AddressViewsTest, DeleteFromTheSwipePaneAsksAndDefaultReloads) {
    list();
    // The swipe widget is searched for inside row 3, as other rows may have one too.
    auto* swipes = find("addr_3")->findChild<AppSwipeDelete*>();
    ASSERT_TRUE(swipes);
    // Opens the pane in code instead of by a gesture; the click then goes to the real delete
    // button.
    swipes->open();
    QTest::mouseClick(swipes->action(), Qt::LeftButton);
    settle();
    EXPECT_EQ(asked, 1);
    // Checks the server's side and then the screen, so a row that merely vanished from view would
    // not pass.
    EXPECT_EQ(book.ids(), (QStringList{"1", "2"}));
    EXPECT_EQ(rowOrder(), (QStringList{"1", "2"}));

    QTest::mouseClick(find<QPushButton>("addr_set_default_2"), Qt::LeftButton);
    settle();
    // Badge and button trade places: row 2 gains the badge and row 1 loses it and gets the button
    // back.
    EXPECT_TRUE(find("addr_default_2"));
    EXPECT_FALSE(find("addr_default_1"));
    EXPECT_TRUE(find("addr_set_default_1"));
}

TEST_F(AddressViewsTest, PickModeOffersNoEditingAndATapPicks) {
    list(true);
    EXPECT_FALSE(find("addr_drag_1"));
    EXPECT_FALSE(find("addr_set_default_2"));
    // Searches the whole window, so no row at all may carry a swipe pane.
    EXPECT_FALSE(window->findChild<AppSwipeDelete*>());
    EXPECT_TRUE(find("addr_add"));
    QWidget* row = find("addr_row_2");
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    // Stops here if nothing was picked, since the next line reads through the optional.
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->addrid, "2");
}

TEST_F(AddressViewsTest, TheEditorMarksTheFieldTheServerRejected) {
    AddressEditDeps deps;
    deps.api.emplace(book.post());
    deps.localeRegion = "MY";
    deps.close = [](std::optional<bool>) {};
    // Opens the editor on the seeded address "1", so its fields fill from the book.
    editController = std::make_unique<AddressEditController>(std::move(deps), "1");
    editController->onInit();
    auto* view = new AddressEditView(*editController, nullptr, time.source(), window.get());
    view->resize(window->size());
    view->show();
    settle();
    auto* name = find<QLineEdit>("addr_f_name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Ali");
    // The tag text field exists but is hidden. isVisibleTo asks about the state within the window,
    // whether or not the window itself is on screen.
    EXPECT_FALSE(find("addr_f_tag_text")->isVisibleTo(window.get()));  // tag 0

    // The scripted refusal names the rejected field in its value, and that name decides which
    // field gets the mark.
    book.failures["/user/address/save"] =
        Json{{"state", -1}, {"key", "address.bad_field"}, {"value", Json{{"field", "name"}}}};
    QTest::mouseClick(find<QPushButton>("addr_save"), Qt::LeftButton);
    settle();
    // One request shows that the form passed the editor's own checks and the refusal came from the
    // server.
    EXPECT_EQ(book.count("/user/address/save"), 1);
    EXPECT_EQ(editController->error("name"), "addr_bad_field");
    EXPECT_TRUE(window->findChildren<QLabel*>().end() !=
                std::find_if(window->findChildren<QLabel*>().begin(), window->findChildren<QLabel*>().end(),
                             [](QLabel* l) { return l->text() == "addr_bad_field" && l->isVisibleTo(l->window()); }));
    // Typing in the name clears the mark.
    QTest::keyClicks(name, "x");
    settle();
    EXPECT_EQ(editController->error("name"), std::nullopt);
}

TEST_F(AddressViewsTest, TheRegionTreeArrivingTurnsTheTypedRegionIntoThePicker) {
    FakeDictService dicts;
    // Set before the controller is built, with no tree in it yet, so the page has to start with
    // typed regions.
    kitPorts().dicts = &dicts;
    AddressEditDeps deps;
    deps.api.emplace(book.post());
    editController = std::make_unique<AddressEditController>(std::move(deps), "0");
    editController->onInit();
    auto* view = new AddressEditView(*editController, nullptr, time.source(), window.get());
    view->resize(window->size());
    view->show();
    editController->setCountry("MY");
    settle();
    auto* typed = find<QLineEdit>("addr_f_region1");
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, "Johor");
    EXPECT_TRUE(typed->isVisibleTo(window.get()));
    // Both widgets exist from the start and trade visibility, so a pointer to either stays usable
    // across the switch.
    EXPECT_FALSE(find("addr_f_region1_pick")->isVisibleTo(window.get()));

    DictTree tree;
    tree.name = "shop_region";
    // One country with one region below it. The region's name matches the typed "Johor".
    tree.items = {DictItem{"1001", "Malaysia", {}, {}, {DictItem{"1101", "Johor"}}}};
    dicts.put(tree);
    settle();
    EXPECT_TRUE(find("addr_f_region1_pick")->isVisibleTo(window.get()));
    EXPECT_FALSE(typed->isVisibleTo(window.get()));
    EXPECT_EQ(editController->region1().value(), "Johor");  // the typed text stays in the page
    // The fake is a local and dies with this body, so the global pointer is cleared before that.
    kitPorts().dicts = nullptr;
}

}  // namespace zk::test
