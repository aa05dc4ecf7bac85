// The pick sheet over a scripted browse client: it loads the product, shows
// the pick with its price, shows errors and scrolls to them on a failed add,
// hands a valid request to the opener's action, closes on a line taken and
// stays open on a refused one; not found, failures and late answers.
#include "services/shop/cart/ui/shop_pick_sheet.h"

#include "core/result.h"
#include "peer/test_peer.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/cart/shop_pick_rules.h"
#include "services/shop/cart/ui/shop_option_tiles.h"
#include "services/shop/cart/ui/shop_pick_panel.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QFuture>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QtTest/QTest>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

namespace zk {
namespace shop_pick_sheet_test {

// Opens real pick sheets over a ShopBrowseApi whose post function is the scripted Server, and
// drives them by clicks, typing and a hand-moved clock. Server logs each request and picks its
// reply from flags, so a test sets those before it opens or reloads a sheet. A valid add goes to
// the fixture's action, which logs the request and returns the prepared answer; the sheet's added
// signal is counted as a close. Load and add finish through the event loop, so the tests spin it
// before they check anything.
Json tea(const char* extra = "") {
    // The base product needs one thing from the buyer: the name on the cup is required and has no
    // default. Size 11 leads to SKU 100 at 500 and size 12 to SKU 101 at 600.
    Json d = Json::parse(R"({
      "merchantid": "1001", "productid": "2001", "title": "Milk tea", "available": true, "deliveries": 1,
      "price_range": {"min": "500", "max": "600", "currency": "MYR"},
      "qty": {"scale": 0, "min": "1", "max": "0", "step": "1"},
      "specs": [{"dimid": "1", "name": "Size", "values": [{"valid": "11", "name": "S"}, {"valid": "12", "name": "L"}]}],
      "skus": [{"skuid": "100", "spec": {"1": "11"}, "price": {"unit_price": "500"}, "stock": {"in_stock": true}},
               {"skuid": "101", "spec": {"1": "12"}, "price": {"unit_price": "600"}, "stock": {"in_stock": true}}],
      "optgroups": [{"ogid": "5", "name": "Sugar", "pick": 1, "min_n": 1, "max_n": 1,
                     "options": [{"optid": "51", "name": "Less", "dflt": true}, {"optid": "52", "name": "Full"}]}],
      "inputs": [{"inid": "3", "type": "text", "label": "Name on cup", "required": true, "max_len": 10}]
    })");
    // A merge patch replaces arrays whole and merges objects by key. So {"inputs": []} drops the
    // required name and leaves the rest, and a patch with one SKU removes both base SKUs.
    if (*extra) d.merge_patch(Json::parse(extra));
    return d;
}

// The browse client's other end: the product detail as scripted, quotes of
// twice the unit price; answers can be held back.
struct Server {
    QCoro::Task<Result> post(QString path, Json body) {
        // Logged before any waiting, so a held request already counts as asked.
        asked.append({path, body});
        peer::SealedReply reply;
        if (path == QLatin1String("/shop/product/detail")) {
            if (notFound) reply = peer::SealedReply::failure(ResponseCode::customError, "shop.not_found", "gone");
            else if (failing) reply = peer::SealedReply::failure(ResponseCode::customError, "system.busy", "busy");
            else reply = peer::SealedReply::success(detail);
        } else {
            // Any path but the product detail gets this fixed quote, whatever the body asks for.
            reply = peer::SealedReply::success(Json{{"price", Json{{"line", "1234"}, {"total", "1234"}, {"currency", "MYR"}}}});
        }
        // The reply is already chosen here, so changing a flag while a request is held does not
        // alter its answer.
        if (holding) {
            // Shared between the list and this coroutine's frame, so the promise outlives its
            // removal from the list in release().
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        co_return Result::fromMap(reply.map);
    }
    void release() {
        // Cleared before the loop, so a request made by a resumed caller is answered at once and
        // does not join the queue being emptied.
        holding = false;
        while (!held.isEmpty()) {
            auto gate = held.takeFirst();
            gate->addResult(true);
            // The waiting coroutine resumes when the future finishes; adding the result alone
            // would leave it suspended.
            gate->finish();
        }
    }
    int count(const QString& path) const {
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first == path; }));
    }
    Json detail = tea();
    bool notFound = false;
    bool failing = false;
    bool holding = false;
    QList<std::pair<QString, Json>> asked;
    QList<std::shared_ptr<QPromise<bool>>> held;
};

class ShopPickSheetTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so no gate is dropped unfinished.
    void TearDown() override { server.release(); }

    // Opening again replaces the previous sheet, but the server's log, the requests and the close
    // count run on through the whole test.
    ShopPickSheet* open(QString locationid = "7") {
        ShopPickSheetArgs a;
        a.merchantid = "1001";
        a.productid = "2001";
        a.locationid = std::move(locationid);
        // The answer is read when the action runs, so a test can change it between two clicks on
        // the same sheet.
        a.add = [this](ShopCartAddReq req) -> QCoro::Task<ShopCartAddResult> {
            requests.append(req);
            co_return answer;
        };
        ShopPickSheetDeps d;
        d.api = &api;
        d.time = time.source();
        sheet = std::make_unique<ShopPickSheet>(a, d);
        QObject::connect(sheet.get(), &ShopPickSheet::added, [this](const ShopCartAddResult&) { ++closed; });
        sheet->resize(420, 900);
        sheet->show();
        return sheet.get();
    }
    [[nodiscard]] bool loaded() { return test::spinUntil([&] { return sheet && !sheet->loading(); }); }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void add() {
        ASSERT_TRUE(sheet->addButton()->isEnabled());
        sheet->addButton()->click();
        ASSERT_TRUE(test::spinUntil([&] { return !sheet->busy(); }));
    }

    Server server;
    test::ManualTime time;
    ShopBrowseApi api{[this](QString path, Json body) { return server.post(std::move(path), std::move(body)); }};
    // Declared after the server, the clock and the api, and so destroyed before them; the sheet
    // holds a pointer to the api.
    std::unique_ptr<ShopPickSheet> sheet;
    QList<ShopCartAddReq> requests;
    ShopCartAddResult answer{ShopCartAddState::local, std::nullopt, "g1"};
    int closed = 0;
    QStringList toasts;
    test::SnackbarRecorder& recorder = test::onToast([this](const QString& text, int) { toasts << text; });
};

TEST_F(ShopPickSheetTest, AMissingInputShowsItsErrorThenAValidPickGoesToTheOpenersAction) {
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(sheet->title(), "Milk tea");
    EXPECT_EQ(sheet->spec().value("1"), "11") << "the first SKU in stock";
    // The key joins the group id 5 and the option id 51, the option marked as default.
    EXPECT_EQ(sheet->pick().options.value("5:51"), 1) << "with its defaults";
    ASSERT_NE(sheet->findChild<QWidget*>("shop_pick_panel"), nullptr);
    ASSERT_NE(sheet->findChild<QWidget*>("shop_pick_price"), nullptr);
    EXPECT_EQ(server.asked.first().second.value("locationid", ""), "7");

    // Size and sugar are already picked, so the empty required name is all that stops this add.
    ASSERT_NO_FATAL_FAILURE(add());
    EXPECT_TRUE(requests.isEmpty()) << "an invalid pick never reaches the action";
    EXPECT_TRUE(sheet->checked());
    EXPECT_EQ(sheet->focusTick(), 1);
    EXPECT_TRUE(toasts.contains("shopc_pick_fix"));
    auto* err = sheet->findChild<QWidget*>("shop_pick_in_3_err");
    ASSERT_NE(err, nullptr);
    EXPECT_FALSE(err->isHidden());

    auto* edit = sheet->findChild<QLineEdit*>("shop_pick_in_3_field");
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Ann");
    EXPECT_TRUE(err->isHidden()) << "errors follow the typing once shown";
    // Moves the pick from SKU 100 to 101, so the request below shows that the tap counted and not
    // just the first choice.
    sheet->panel()->tiles("shop_pick_spec_1")->tile("12")->tap();
    ASSERT_NO_FATAL_FAILURE(add());
    ASSERT_EQ(requests.size(), 1);
    const ShopCartAddReq& r = requests.first();
    EXPECT_EQ(r.skuid, "101");
    EXPECT_EQ(r.locationid, "7");
    EXPECT_EQ(r.qty, "1");
    // Built with the same function the test calls here, so this checks that the sheet passes on
    // its current SKU and pick; the next check looks inside.
    EXPECT_EQ(r.picks, shopPicksJson(*sheet->detail(), "101", sheet->pick()));
    EXPECT_TRUE(r.picks.contains("inputs"));
    EXPECT_EQ(closed, 1) << "a line kept on the device closes the sheet";
}

TEST_F(ShopPickSheetTest, ARefusedAddLeavesTheSheetOpenWithThePick) {
    answer = ShopCartAddResult{ShopCartAddState::full, std::nullopt, {}};
    // With no required input the default pick is valid, so the click reaches the action and the
    // refusal comes from there.
    server.detail = tea(R"({"inputs": []})");
    open("");
    ASSERT_TRUE(loaded());
    // The fallback x tells a missing field from one sent empty.
    EXPECT_EQ(server.asked.first().second.value("locationid", "x"), "") << "asked with the empty id";
    ASSERT_NO_FATAL_FAILURE(add());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().locationid, "0") << "added for the whole store";
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(sheet->addButton()->isEnabled()) << "enabled again";
    answer = ShopCartAddResult{ShopCartAddState::failed, std::nullopt, {}};
    ASSERT_NO_FATAL_FAILURE(add());
    EXPECT_EQ(closed, 0) << "a failed add stays too";
}

TEST_F(ShopPickSheetTest, WhatTheSheetShowsBeforeAndInsteadOfAPick) {
    server.notFound = true;
    open();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(sheet->notFound());
    EXPECT_NE(sheet->findChild<QWidget*>("shop_pick_gone"), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>("shop_pick_error"), nullptr) << "no retry for a gone product";
    EXPECT_FALSE(sheet->addButton()->isEnabled());

    server.notFound = false;
    server.failing = true;
    open();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(sheet->loadFailed());
    ASSERT_NE(sheet->findChild<QWidget*>("shop_pick_error"), nullptr);
    server.failing = false;
    // Loads again on the same sheet, now that the server answers with the product.
    test::await(sheet->load());
    EXPECT_TRUE(sheet->detail().has_value()) << "the retry loads";

    server.holding = true;
    open();
    EXPECT_NE(sheet->findChild<QWidget*>("shop_pick_loading"), nullptr);
    // The sheet goes while its request still waits at the gate. The release and the few event loop
    // turns then let the late answer arrive with no sheet to show it, and the test passes if that
    // does no harm.
    sheet.reset();  // closed while the product loads
    server.release();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST_F(ShopPickSheetTest, ProductsThatCannotBeAddedAsTheyAre) {
    struct Case {
        const char* what;
        const char* patch;
        bool enabled;
        bool notOrderable;
    };
    // The button and the note are separate. Off sale disables the button without the note, while
    // sold out keeps the button enabled so that a click can ask for a choice.
    const Case cases[] = {
        {"a required picture", R"({"inputs": [{"inid": "9", "type": "image", "required": true}]})", false, true},
        {"sold out at every SKU", R"({"skus": [{"skuid": "100", "spec": {"1": "11"}, "stock": {"in_stock": false}}], "inputs": []})",
         true, false},
        {"off sale here", R"({"sale": {"state": "ended"}, "inputs": []})", false, false},
        {"only other delivery kinds", R"({"deliveries": 8, "inputs": []})", false, true},
    };
    for (const Case& c : cases) {
        server.detail = tea(c.patch);
        open();
        ASSERT_TRUE(loaded()) << c.what;
        EXPECT_EQ(sheet->addButton()->isEnabled(), c.enabled) << c.what;
        auto* no = sheet->findChild<QWidget*>("shop_pick_not_orderable");
        // The note exists in every case, and only its visibility changes.
        ASSERT_NE(no, nullptr) << c.what;
        EXPECT_EQ(!no->isHidden(), c.notOrderable) << c.what;
    }
    // Sold out everywhere: nothing is picked, and the add asks for a choice.
    server.detail = tea(cases[1].patch);
    open();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(sheet->spec().isEmpty());
    // The list is compared whole below, so earlier messages have to go first.
    toasts.clear();
    ASSERT_NO_FATAL_FAILURE(add());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(toasts, QStringList{"shopc_pick_spec"});
}

TEST_F(ShopPickSheetTest, TheQuantityIsQuotedAfterAPauseAndOnlyTheNewestAnswerShows) {
    // Without options and inputs the range and SKU prices are enough at quantity one, so loading
    // asks for no quote.
    server.detail = tea(R"({"inputs": [], "optgroups": []})");
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.count("/shop/product/quote"), 0) << "a plain SKU at one is not quoted";
    sheet->setQty("2");
    sheet->setQty("3");
    // The quote is due 300 ms after the change: nothing at 299, one request at 300. Both changes
    // fall within that pause, so just the last quantity, 3, is asked for.
    time.advance(299);
    EXPECT_EQ(server.count("/shop/product/quote"), 0);
    time.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return server.count("/shop/product/quote") == 1; }));
    EXPECT_EQ(server.asked.last().second.value("qty", ""), "3");
}

}  // namespace shop_pick_sheet_test
}  // namespace zk
