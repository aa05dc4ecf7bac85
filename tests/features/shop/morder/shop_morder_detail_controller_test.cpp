// One store order over a scripted merchant server reached through the real
// client: exactly the listed actions become buttons, each sends its call (or
// opens its sheet) and reloads whether it succeeded or not, one direct action
// at a time, the claim confirmed only after its dialog and denied through its
// sheet, the address asked once per reveal, the claim's screenshot left to
// its card, and only the newest load applied.
#include "features/shop/morder/shop_morder_detail_controller.h"
#include "features/shop/morder/shop_morder_page_deps.h"

#include "core/async_util.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/morder/shop_morder_api.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_morder_detail_test {

// Each text as its key and parameters, so a test sees what was asked for.
class DetailTexts : public Translator {
public:
    // Binds itself for as long as it lives. As the fixture's first member it is built before the
    // others and destroyed after them.
    DetailTexts() { Registry::instance().bind<Translator>(this); }
    ~DetailTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // A QMap iterates in key order, so the result is stable: shopm_ord_qty with sent = 0.5 and
        // n = 2 gives "[shopm_ord_qty n=2 sent=0.5]".
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};


using Kind = ShopMDetailAction::Kind;

// Encodes a real picture, so the scripted screenshot answer carries bytes that decode.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every request ends in serve(), which records it and answers from the fields below. Tests set
// those fields, drive the controller from make(), then read the records of calls, toasts, dialogs
// and sheets.
class ShopMOrderDetailControllerTest : public ::testing::Test {
protected:
    DetailTexts texts;
    struct Call {
        QString path;
        Json body;
    };

    // The scripted server. It records the request first, then may hold it, then refuses it if the
    // path is in failWith, and otherwise gives a fixed answer. Path and body are taken by value
    // because they are still needed after the wait.
    QCoro::Task<Result> serve(QString path, Json body) {
        calls.append({path, body});
        if (hold.contains(path)) {
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            // Taken when the request arrives, so two held loads can carry different orders even
            // though detail changes before either is released.
            const Json snapshot = detail;
            co_await qCoro(gate.get(), &FlightSignal::done);
            // Counted only after the wait is over, which is how release() knows that this request
            // has resumed.
            ++answered;
            // A held load answers here and never reaches failWith. Other held paths go on to the
            // ordinary answers below.
            if (path == QLatin1String("/shop/m/order/detail")) co_return ok(snapshot);
        }
        if (failWith.contains(path)) co_return Result::fromMap(failWith.value(path));
        if (path == QLatin1String("/shop/m/order/detail")) co_return ok(detail);
        if (path == QLatin1String("/shop/m/order/address")) co_return ok(Json{{"name", "Ann"}, {"phone", "123"}});
        if (path == QLatin1String("/shop/m/pay/shot")) {
            // The picture travels as a byte slice beside the map, not inside the JSON.
            ByteSlices blobs;
            blobs.push_back(shotBytes);
            co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}}, blobs);
        }
        // Any other path succeeds with an empty value, so an action works unless a test lists its
        // path in failWith.
        co_return ok(Json::object());
    }
    static Result ok(const Json& value) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }
    // Lets the oldest held request go on and waits until it has resumed. At least one must be
    // held. The assertion only leaves this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void release() {
        const int before = answered;
        Q_EMIT holds.takeFirst()->done();
        ASSERT_TRUE(test::spinUntil([&] { return answered > before; }));
    }
    // The requests to one path, in the order they were sent.
    QList<Call> sent(const char* path) const {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.path == QLatin1String(path)) out << c;
        return out;
    }
    // Counts loads asked for, not loads answered: a held load is already included.
    int loads() const { return int(sent("/shop/m/order/detail").size()); }
    // The ids match the arguments make() gives the controller. Another location makes the order
    // differ from the place the page was opened for.
    static Json order(Json actions, const char* location = "3") {
        return Json{{"orderid", "77"}, {"no", "M0000000000000077"}, {"merchantid", "5"}, {"locationid", location},
                    {"state", 20}, {"actions", std::move(actions)}};
    }
    static Json fulfil(const char* id, Json actions, int kind = 1) {
        return Json{{"fulfilid", id}, {"kind", kind}, {"actions", std::move(actions)}};
    }
    // Uses the real api and its call wiring over serve(), and replaces everything that would open
    // a window with a recorder. The answers come from answer and sheetActs, read at the time of
    // asking, so a test may change them midway.
    std::unique_ptr<ShopMOrderDetailController> make() {
        auto api = std::make_shared<ShopMOrderApi>([this](QString path, Json body) { return serve(path, body); });
        ShopMOrderDetailDeps d = shopMOrderDetailCalls(api);
        // The kind is appended as a number, so a test checks text and kind together: success
        // toasts end in "|1".
        d.toast = [this](QString text, MessageType kind) { toasts << text + QLatin1Char('|') + QString::number(int(kind)); };
        // This hook and the ones below finish without waiting, so their captures are used only
        // during the call. A hook that waits needs keepCaptures, as in the refund test.
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            dialogs << args.title;
            co_return answer;
        };
        d.confirmClaim = [this](ShopPayRow row) -> QCoro::Task<bool> {
            dialogs << QStringLiteral("claim:") + row.payid;
            co_return answer;
        };
        d.rejectSheet = [this](ShopOrderCard o) -> QCoro::Task<bool> {
            sheets << QStringLiteral("reject:") + o.orderid;
            co_return sheetActs;
        };
        d.shipSheet = [this](ShopOrderCard, ShopFulfil f, QList<ShopMShipLine> lines) -> QCoro::Task<bool> {
            // Records the fulfilment and how many lines were offered: "ship:8:2" is fulfilment 8
            // with two lines.
            sheets << QStringLiteral("ship:") + f.fulfilid + QLatin1Char(':') + QString::number(lines.size());
            co_return sheetActs;
        };
        d.pickupSheet = [this](ShopOrderCard, ShopFulfil f) -> QCoro::Task<bool> {
            sheets << QStringLiteral("pickup:") + f.fulfilid;
            co_return sheetActs;
        };
        d.denySheet = [this](ShopOrderCard, QString payid, qint64 n) -> QCoro::Task<bool> {
            sheets << QStringLiteral("deny:") + payid + QLatin1Char(':') + QString::number(n);
            co_return sheetActs;
        };
        d.addressSheet = [this](ShopOrderAddress) -> QCoro::Task<> {
            ++addressShown;
            co_return;
        };
        return std::make_unique<ShopMOrderDetailController>(std::move(d), ShopMOrderDetailArgs{"5", "77", "3"});
    }
    // Waits until neither a load nor a direct action is running. It passes at once when nothing is
    // under way, so it belongs after a call that has started something.
    void loaded(ShopMOrderDetailController& c) {
        ASSERT_TRUE(test::spinUntil([&] { return !c.state().get().loading && !c.state().get().busy; }));
    }
    // Runs the action of that name and waits for the reload it ends with.
    void press(ShopMOrderDetailController& c, const char* name) {
        // Read before the action runs, since the reload may be asked for before run() returns.
        const int before = loads();
        for (const ShopMDetailAction& a : ShopMOrderDetailController::actionsOf(*c.state().get().detail))
            if (a.name == QLatin1String(name)) c.run(a);
        // A name that is not among the page's buttons runs nothing, so the wait fails and prints
        // that name.
        ASSERT_TRUE(test::spinUntil([&] { return loads() > before && !c.state().get().loading; })) << name;
    }

    // The answer to the next load that is not held. Changing it does not touch the page until a
    // reload.
    Json detail;
    QList<Call> calls;
    // Paths whose requests wait for release(). Each waiting request adds its own gate to holds,
    // oldest first.
    QSet<QString> hold;
    QList<std::shared_ptr<FlightSignal>> holds;
    // The whole answer for a path that should fail, state and key included.
    QMap<QString, Json> failWith;
    QByteArray shotBytes = png(40, 30);
    QStringList toasts;
    QStringList dialogs;
    QStringList sheets;
    int addressShown = 0;
    int answered = 0;
    bool answer = true;
    // Whether a sheet reports that it did something. The page reloads only when it did.
    bool sheetActs = true;
};

TEST_F(ShopMOrderDetailControllerTest, ButtonsFollowTheServersListAndItsFulfilments) {
    // The buttons keep the order of the order's own list, and each fulfilment action goes to a
    // fulfilment that lists it. "pickup" is listed by one without an id and by 9, and must land on
    // 9. "deliver" and "mark_signed" go to 8.
    detail = Json{{"order", order(Json::array({"refund", "ship", "accept", "confirm_pay", "deliver", "mark_signed",
                                               "close_unpicked", "address", "pickup", "warp", "reject"}))},
                  {"fulfils", Json::array({fulfil("", Json::array({"pickup"})), fulfil("8", Json::array({"deliver", "mark_signed"})),
                                           fulfil("9", Json::array({"pickup", "close_unpicked"}), 4)})}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    const QList<ShopMDetailAction> want = {
        {"refund", Kind::outlined, ""},  {"accept", Kind::filled, ""},     {"deliver", Kind::filled, "8"},
        {"mark_signed", Kind::filled, "8"}, {"close_unpicked", Kind::reject, "9"}, {"pickup", Kind::filled, "9"},
        {"reject", Kind::reject, ""},
    };
    // No fulfilment lists "ship": no ship button; unknown names and the claim's and address's are left out.
    EXPECT_EQ(ShopMOrderDetailController::actionsOf(*c->state().get().detail), want);
}

TEST_F(ShopMOrderDetailControllerTest, EachListedActionSendsItsCallOrSheetAndReloads) {
    // Fulfilment 8 lists all six parcel actions, so each finds its target there. The two order
    // lines are what the ship sheet should be given.
    detail = Json{{"order", order(Json::array({"accept", "reject", "ship", "ready", "pickup", "deliver", "mark_signed",
                                               "close_unpicked"}))},
                  {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "2"}}, Json{{"lineid", "2"}, {"qty", "1"}}})},
                  {"fulfils", Json::array({fulfil("8", Json::array({"ship", "ready", "pickup", "deliver", "mark_signed",
                                                                    "close_unpicked"}))})}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    struct Case {
        const char* name;
        const char* path;     // the direct call, or none for a sheet
        const char* sheet;    // the sheet opened, or none
        const char* dialog;   // the confirmation asked, or none
        const char* success;  // the page's own toast, or none
    };
    // Two rows share the delivered call and differ only in the dialog asked before it. "ready"
    // goes straight to the ship call, while "ship" opens a sheet.
    const Case cases[] = {
        {"accept", "/shop/m/order/accept", nullptr, nullptr, "shopm_ord_accepted"},
        {"reject", nullptr, "reject:77", nullptr, nullptr},
        {"ship", nullptr, "ship:8:2", nullptr, nullptr},
        {"ready", "/shop/m/fulfil/ship", nullptr, nullptr, "shopm_ord_ready_ok"},
        {"pickup", nullptr, "pickup:8", nullptr, nullptr},
        {"deliver", "/shop/m/fulfil/delivered", nullptr, "shopm_ord_delivered_title", nullptr},
        {"mark_signed", "/shop/m/fulfil/delivered", nullptr, "shopm_ord_signed_title", nullptr},
        {"close_unpicked", "/shop/m/fulfil/close_unpicked", nullptr, "shopm_ord_close_unpicked_title", nullptr},
    };
    for (const Case& k : cases) {
        // Cleared for each case, so that the first recorded call is the action's own and the
        // reload comes after it.
        calls.clear();
        toasts.clear();
        sheets.clear();
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(press(*c, k.name));
        if (k.path) {
            ASSERT_EQ(calls.value(0).path, QLatin1String(k.path)) << k.name;
            // Takes the order id if the body has one and the fulfilment id otherwise: "77" for
            // accept, "8" for the rest. A fulfilment call that also sent an order id would fail
            // here.
            EXPECT_EQ(calls.value(0).body.value("orderid", calls.value(0).body.value("fulfilid", "")),
                      std::string(k.path == QLatin1String("/shop/m/order/accept") ? "77" : "8"))
                << k.name;
            EXPECT_EQ(calls.value(0).body.value("merchantid", ""), "5") << k.name;
            EXPECT_EQ(calls.value(0).body.value("locationid", ""), "3") << k.name;
        } else {
            EXPECT_EQ(sheets, QStringList{QLatin1String(k.sheet)}) << k.name;
        }
        // Checked for every case, so an action without a dialog in the table must not ask
        // anything.
        EXPECT_EQ(dialogs, k.dialog ? QStringList{zk::tr(QLatin1String(k.dialog))} : QStringList()) << k.name;
        EXPECT_EQ(toasts, k.success ? QStringList{zk::tr(QLatin1String(k.success)) + QStringLiteral("|1")} : QStringList())
            << k.name;
    }
}

TEST_F(ShopMOrderDetailControllerTest, RefusalsAndDismissalsReloadOrNot) {
    detail = Json{{"order", order(Json::array({"accept", "deliver", "reject"}))},
                  {"fulfils", Json::array({fulfil("8", Json::array({"deliver"}))})}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // A refused accept: no success toast, still a reload.
    failWith.insert(QStringLiteral("/shop/m/order/accept"), Json{{"state", -1}, {"key", "shop.state"}});
    // press() returns only after a new load, which proves that a refusal reloads too.
    ASSERT_NO_FATAL_FAILURE(press(*c, "accept"));
    EXPECT_TRUE(toasts.isEmpty());
    // A dismissed dialog or a sheet closed without acting sends and reloads nothing.
    answer = false;
    sheetActs = false;
    const int before = loads();
    // Runs the two that remain: deliver stops at its dialog and reject at its sheet.
    for (const ShopMDetailAction& a : ShopMOrderDetailController::actionsOf(*c->state().get().detail))
        if (a.name != QLatin1String("accept")) c->run(a);
    ASSERT_TRUE(test::spinUntil([&] { return dialogs.size() == 1 && sheets.size() == 1; }));
    // Gives a wrongly started call or reload time to end before the counts are compared.
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    EXPECT_EQ(loads(), before);
    EXPECT_TRUE(sent("/shop/m/fulfil/delivered").isEmpty());
}

TEST_F(ShopMOrderDetailControllerTest, OneDirectActionAtATime) {
    // The order's list puts ready first and refund second, which fixes the indexes used below.
    detail = Json{{"order", order(Json::array({"ready", "refund"}))}, {"fulfils", Json::array({fulfil("8", Json::array({"ready"}))})}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // Set after the first load, so the direct call stays in flight while the same action is run
    // again.
    hold.insert(QStringLiteral("/shop/m/fulfil/ship"));
    const QList<ShopMDetailAction> actions = ShopMOrderDetailController::actionsOf(*c->state().get().detail);
    c->run(actions.value(0));
    // Must be dropped, not queued: the count after the release is still one.
    c->run(actions.value(0));
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 1; }));
    EXPECT_TRUE(c->state().get().busy);
    // Refund is never gated; without a hook it only tells it is coming.
    c->run(actions.value(1));
    // Read straight after run(), while the held call still keeps the page busy.
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_ord_refund_soon")) + QStringLiteral("|2")});
    ASSERT_NO_FATAL_FAILURE(release());
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    EXPECT_EQ(sent("/shop/m/fulfil/ship").size(), 1);
    // The flag tells this call from a real shipment, which uses the same path.
    EXPECT_EQ(sent("/shop/m/fulfil/ship").value(0).body.value("ready", false), true);
}

TEST_F(ShopMOrderDetailControllerTest, RefundRunsTheFilledHookAndReloadsWhenItsPagesClose) {
    detail = Json{{"order", order(Json::array({"refund"}))}};
    // Wired by hand because the refund hook has to be in the deps before the controller takes them
    // over.
    auto api = std::make_shared<ShopMOrderApi>([this](QString path, Json body) { return serve(path, body); });
    ShopMOrderDetailDeps d = shopMOrderDetailCalls(api);
    auto gate = std::make_shared<FlightSignal>();
    QStringList refunded;
    // This hook waits at the gate with its captures still in use, hence keepCaptures. The gate
    // stands for the refund pages staying open.
    d.refund = keepCaptures([&refunded, gate](ShopOrderDetail given) -> QCoro::Task<> {
        refunded << given.order.orderid;
        co_await qCoro(gate.get(), &FlightSignal::done);
    });
    d.toast = [this](QString text, MessageType) { toasts << text; };
    ShopMOrderDetailController c(std::move(d), ShopMOrderDetailArgs{"5", "77", "3"});
    c.start();
    ASSERT_NO_FATAL_FAILURE(loaded(c));
    c.run(ShopMOrderDetailController::actionsOf(*c.state().get().detail).value(0));
    ASSERT_TRUE(test::spinUntil([&] { return refunded == QStringList{"77"}; }));
    // The hook has been entered but has not finished, so only the first load has been sent.
    EXPECT_EQ(loads(), 1);
    Q_EMIT gate->done();
    ASSERT_TRUE(test::spinUntil([&] { return loads() == 2; }));
    // With the hook filled, the toast saying that refunds are coming must not appear.
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ShopMOrderDetailControllerTest, ClaimConfirmedAfterItsDialogOrDeniedThroughItsSheet) {
    const Json claim{{"n", 3}, {"times_ms", Json::array({5, 9})}, {"has_shot", true}};
    const Json row{{"payid", "41"}, {"method", 5}, {"state", 10}, {"claim", claim}};
    // The first row has no id and no claim, so the claim must be taken from the second, 41.
    detail = Json{{"order", order(Json::array({"confirm_pay", "deny_pay"}))},
                  {"pay", Json{{"rows", Json::array({Json{{"payid", ""}, {"state", 11}}, row})}}}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    ASSERT_TRUE(ShopMOrderDetailController::claimOf(*c->state().get().detail));
    answer = false;
    c->confirmClaim();
    ASSERT_TRUE(test::spinUntil([&] { return dialogs.size() == 1; }));
    // The dialog was answered with no, so nothing may be sent.
    EXPECT_TRUE(sent("/shop/m/pay/confirm").isEmpty());
    answer = true;
    const int before = loads();
    c->confirmClaim();
    ASSERT_TRUE(test::spinUntil([&] { return loads() > before; }));
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // Index 1 is the second asking; index 0 was the one refused above.
    EXPECT_EQ(dialogs.value(1), QStringLiteral("claim:41"));
    ASSERT_EQ(sent("/shop/m/pay/confirm").size(), 1);
    EXPECT_EQ(sent("/shop/m/pay/confirm").value(0).body.value("payid", ""), "41");
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("shopm_ord_confirmed")) + QStringLiteral("|1")));

    c->denyClaim();
    // The confirmation already added one load after before, so the denial has to add another.
    ASSERT_TRUE(test::spinUntil([&] { return loads() > before + 1; }));
    // The 3 is the claim's n, handed to the sheet together with the payment id.
    EXPECT_EQ(sheets, QStringList{QStringLiteral("deny:41:3")});

    // Without confirm_pay or deny_pay the claim is not offered at all.
    detail["order"] = order(Json::array({"accept"}));
    // The payment row with its claim is still in the answer. Only the order's actions changed, so
    // they alone decide whether the claim is offered.
    c->reload();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    EXPECT_FALSE(ShopMOrderDetailController::claimOf(*c->state().get().detail));
}

TEST_F(ShopMOrderDetailControllerTest, ClaimScreenshotIsLeftToTheClaimCard) {
    const Json claim{{"n", 1}, {"times_ms", Json::array({9})}, {"has_shot", true}};
    detail = Json{{"order", order(Json::array({"confirm_pay"}))},
                  {"pay", Json{{"rows", Json::array({Json{{"payid", "41"}, {"method", 5}, {"state", 10}, {"claim", claim}}})}}}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // A second load of an order with a screenshot must not fetch it either.
    c->reload();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // The card on the page fetches the picture: the page itself never asks, so it is fetched once.
    ASSERT_TRUE(ShopMOrderDetailController::claimOf(*c->state().get().detail));
    EXPECT_TRUE(sent("/shop/m/pay/shot").isEmpty());
}

TEST_F(ShopMOrderDetailControllerTest, AddressAskedOncePerReveal) {
    detail = Json{{"order", order(Json::array({"address"}))}, {"addr_hint", ""}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // Keeps the first request open, so the second viewAddress() meets one in flight and must be
    // ignored.
    hold.insert(QStringLiteral("/shop/m/order/address"));
    c->viewAddress();
    c->viewAddress();
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 1; }));
    // The address has its own flag, separate from the busy of direct actions.
    EXPECT_TRUE(c->state().get().addrBusy);
    ASSERT_NO_FATAL_FAILURE(release());
    ASSERT_TRUE(test::spinUntil([&] { return addressShown == 1; }));
    EXPECT_FALSE(c->state().get().addrBusy);
    // The next request is answered at once, without a release().
    hold.clear();
    c->viewAddress();
    ASSERT_TRUE(test::spinUntil([&] { return addressShown == 2; }));
    // Three calls but two requests: the doubled one was dropped, and the later one asked again
    // instead of reusing the first address.
    EXPECT_EQ(sent("/shop/m/order/address").size(), 2);
}

TEST_F(ShopMOrderDetailControllerTest, NewestLoadWinsAndAFailedReloadKeepsTheOrder) {
    // The page is opened for place 3 but the order is at place 4, so the first load must ask for 3
    // and later ones for 4.
    detail = Json{{"order", order(Json::array(), "4")}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // A reload asks where the loaded order now is.
    EXPECT_EQ(sent("/shop/m/order/detail").value(0).body.value("locationid", ""), "3");
    hold.insert(QStringLiteral("/shop/m/order/detail"));
    c->reload();
    // Changed between the two reloads: the first held answer keeps the number ending in 77 and the
    // second gets the one ending in 78. This relies on reload() sending its request before it
    // returns.
    detail["order"]["no"] = "M0000000000000078";
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 2; }));
    EXPECT_EQ(sent("/shop/m/order/detail").value(1).body.value("locationid", ""), "4");
    // Gates lie in sending order and release() takes the first, so the swap makes the newer load
    // answer before the older one.
    holds.swapItemsAt(0, 1);
    ASSERT_NO_FATAL_FAILURE(release());  // the newer answer lands
    ASSERT_NO_FATAL_FAILURE(release());  // the older one is dropped
    EXPECT_EQ(c->state().get().detail->order.no, QStringLiteral("M0000000000000078"));
    // Held loads skip failWith, so the hold has to go before the failure below can take effect.
    hold.clear();
    failWith.insert(QStringLiteral("/shop/m/order/detail"), Json{{"state", -1}, {"key", "shop.busy"}, {"message", "busy"}});
    c->reload();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    EXPECT_EQ(c->state().get().error, QStringLiteral("busy"));
    // The error is shown beside the order already loaded, which is not cleared.
    EXPECT_EQ(c->state().get().detail->order.no, QStringLiteral("M0000000000000078"));
}

TEST_F(ShopMOrderDetailControllerTest, QuantityShowsWhatParcelsCarry) {
    detail = Json{{"order", order(Json::array())},
                  {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "2"}}, Json{{"lineid", "2"}, {"qty", "1"}}})}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    // A copy, because the reload below replaces what the state holds.
    const ShopOrderDetail none = *c->state().get().detail;
    // With no parcels the text is just the quantity and does not go through the translator.
    EXPECT_EQ(ShopMOrderDetailController::qtyText(none, none.lines.value(0)), QStringLiteral("× 2"));
    detail["fulfils"] = Json::array({Json{{"fulfilid", "8"},
                                          {"parcels", Json::array({Json{{"parcelid", "3"},
                                                                        {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "0.5"}}})}}})}}});
    c->reload();
    ASSERT_NO_FATAL_FAILURE(loaded(*c));
    const ShopOrderDetail some = *c->state().get().detail;
    const auto sentText = [](const char* n, const char* s) {
        return zk::tr(QStringLiteral("shopm_ord_qty"), {{QStringLiteral("n"), QLatin1String(n)}, {QStringLiteral("sent"), QLatin1String(s)}});
    };
    EXPECT_EQ(ShopMOrderDetailController::qtyText(some, some.lines.value(0)), sentText("2", "0.5"));
    // Once a parcel exists, a line in none of them shows 0 sent and no longer the plain quantity.
    EXPECT_EQ(ShopMOrderDetailController::qtyText(some, some.lines.value(1)), sentText("1", "0"));
}

}  // namespace shop_morder_detail_test
}  // namespace zk
