// The buyer order page's logic over scripted calls: ids that are not valid
// send nothing, only the newest load lands, a failed reload keeps the order,
// the failures' panels, the full address one fetch at a time, the invoice
// request and the tracking link; and the invoice form's checks.
#include "features/shop/order/shop_order_detail_controller.h"
#include "features/shop/order/shop_invoice_form.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/result.h"
#include "core/translator.h"
#include "services/shop/order/shop_order_api.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Drives a ShopOrderDetailController whose API client, invoice sheet, browser, clipboard and
// toasts are lambdas of the fixture. Requests run through serve, which tells them apart by the
// path's ending, records what was asked and answers from a queue or a default order. For a slow
// reply a test sets hold or holdAddr, and the coroutine parks in gate until release emits its
// signal. Loading runs as coroutines, so tests call settle before they read state. The invoice
// form's test needs no fixture: it runs ShopInvoiceForm alone with a sender that counts calls and
// throws on demand.
Json detailJson(const char* no, int state = 40) {
    return Json{{"order", Json{{"orderid", "5"}, {"merchantid", "9"}, {"no", no}, {"state", state}}},
                {"addr_hint", "Jalan ***"}};
}

class ShopOrderDetailControllerTest : public ::testing::Test {
protected:
    // Both helpers build the reply envelope by hand: state 1 with a value for success, state -1
    // with only a key for a refusal.
    static Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }
    static Result refused(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

    // The arguments are taken by value because the coroutine may park in gate, long after the
    // caller's own strings are gone. A path that ends in neither /detail nor /address is taken for
    // the invoice request and lands in applied.
    QCoro::Task<Result> serve(QString path, Json body, bool) {
        const QString m = QString::fromStdString(body.value("merchantid", std::string()));
        const QString o = QString::fromStdString(body.value("orderid", std::string()));
        if (path.endsWith(QLatin1String("/detail"))) {
            asked << m + QLatin1Char('/') + o;
            // The answer is taken before the gate, so replies belong to requests in the order they
            // were asked, whatever order the gates are released in.
            Json answer = answers.isEmpty() ? detailJson("A1") : answers.takeFirst();
            if (hold) co_await gate();
            // A string in the queue stands for a refusal with that key, an object for a success
            // value.
            if (answer.is_string()) co_return refused(answer.get<std::string>().c_str());
            co_return ok(answer);
        }
        if (path.endsWith(QLatin1String("/address"))) {
            ++addrCalls;
            if (holdAddr) co_await gate();
            // Read after the gate, so failAddr counts as it stands at release time, unlike the
            // detail answer, which is fixed when the call arrives.
            if (failAddr) co_return refused("shop.busy");
            co_return ok(Json{{"name", "Ali"}, {"phone", "+60 12"}, {"region", "KL"}});
        }
        applied << (QStringList{m, o, QString::fromStdString(body.value("title", std::string())),
                                QString::fromStdString(body.value("tax_no", std::string())),
                                QString::fromStdString(body.value("email", std::string()))})
                       .join(QLatin1Char('|'));
        co_return refuseInvoice ? refused("shop.bad_invoice") : ok(Json::object());
    }

    // Parks the caller until release emits done. The signal is held both by the list and by this
    // coroutine's frame, so taking it out of the list does not destroy it under the waiter.
    QCoro::Task<> gate() {
        auto g = std::make_shared<FlightSignal>();
        holds.append(g);
        co_await qCoro(g.get(), &FlightSignal::done);
    }

    std::unique_ptr<ShopOrderDetailController> make() {
        ShopOrderDetailDeps d;
        d.api = &api;
        // A coroutine lambda reaches its captures through the lambda object, not through its own
        // frame, so that object has to live across the co_await below.
        d.invoiceSheet = keepCaptures([this](ShopInvoiceForm& form) -> QCoro::Task<bool> {
            form.setTitle(QStringLiteral("Zem Ko Sdn Bhd"));
            form.setEmail(QStringLiteral("a@b.my"));
            if (!sheetSubmits) co_return false;
            auto sending = form.send();
            co_await sending;
            // Reports done, not plain true: a refused request makes the sheet answer false, and
            // the controller then neither toasts nor reloads.
            co_return form.state().get().done;
        });
        d.openUrl = [this](QString url) -> QCoro::Task<bool> {
            urls << url;
            co_return browserOpens;
        };
        d.copy = [this](const QString& text) { copied << text; };
        // The prefix puts the warning flag into the text, so one list comparison checks wording,
        // kind and order.
        d.toast = [this](const QString& text, bool warning) { toasts << (warning ? "warn:" : "ok:") + text; };
        d.flushSent = [this] { ++flushes; };
        return std::make_unique<ShopOrderDetailController>(std::move(d));
    }

    // A null argument leaves the key out of the map, which is a different case from a key with a
    // bad value such as "x".
    static QMap<QString, QString> route(const char* merchantid, const char* orderid) {
        QMap<QString, QString> q;
        if (merchantid) q.insert(QStringLiteral("merchantid"), QString::fromLatin1(merchantid));
        if (orderid) q.insert(QStringLiteral("orderid"), QString::fromLatin1(orderid));
        return q;
    }

    static QString tr(const char* key) { return zk::tr(QString::fromLatin1(key)); }

    // takeAt moves later gates down by one, so indexes count only the gates still held.
    void release(int i) {
        std::shared_ptr<FlightSignal> gate = holds.takeAt(i);
        Q_EMIT gate->done();
        QCoreApplication::processEvents();
    }

    // Chained steps may each need another pass of the event loop. The number of passes is bounded,
    // so this returns with held replies still parked, where waiting for completion would hang.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Controllers keep a plain pointer to this client. Tests hold them as locals, so they are
    // destroyed before the fixture's members.
    ShopOrderApi api{[this](QString path, Json body, bool quiet) { return serve(std::move(path), std::move(body), quiet); }};
    QStringList asked;
    QList<Json> answers;
    bool hold = false;
    bool holdAddr = false;
    bool failAddr = false;
    bool refuseInvoice = false;
    bool sheetSubmits = true;
    bool browserOpens = true;
    QList<std::shared_ptr<FlightSignal>> holds;
    int addrCalls = 0;
    QStringList applied, urls, copied, toasts;
    int flushes = 0;
};

// The cases are a zero, a missing id, a leading zero, letters and no ids at all. flushes staying
// at 0 shows that a bad route stops before flushSent as well as before the request.
TEST_F(ShopOrderDetailControllerTest, IdsThatAreNotValidShowNotFoundWithoutARequest) {
    const struct {
        const char* merchantid;
        const char* orderid;
    } cases[] = {{"0", "5"}, {"9", nullptr}, {"09", "5"}, {"9", "x"}, {nullptr, nullptr}};
    for (const auto& k : cases) {
        auto c = make();
        c->open(route(k.merchantid, k.orderid));
        settle();
        EXPECT_TRUE(c->state().get().notFound) << (k.merchantid ? k.merchantid : "-") << "/" << (k.orderid ? k.orderid : "-");
        EXPECT_FALSE(c->state().get().loading);
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(flushes, 0);
}

TEST_F(ShopOrderDetailControllerTest, OnlyTheNewestOfTwoReloadsLands) {
    auto c = make();
    c->open(route("9", "5"));
    settle();
    EXPECT_EQ(asked, QStringList({"9/5"}));
    EXPECT_EQ(flushes, 1);
    // Set only now, so the opening load has landed and the two gates belong to the reloads: index
    // 0 holds OLD, index 1 holds NEW.
    hold = true;
    answers = {detailJson("OLD"), detailJson("NEW")};
    c->reload();
    c->reload();
    settle();
    // Both requests are in flight: unlike loadAddr, a second reload is neither ignored nor made to
    // wait for the first.
    ASSERT_EQ(holds.size(), 2);
    release(1);
    EXPECT_EQ(c->state().get().detail->order.no, "NEW");
    release(0);
    EXPECT_EQ(c->state().get().detail->order.no, "NEW") << "the older reply is dropped";
}

TEST_F(ShopOrderDetailControllerTest, AFailedReloadKeepsTheOrderUnderTheInlineError) {
    // The open gets A1, the first reload a refusal, the second A2. In between, failed and detail
    // are set together, so failed alone does not mean there is no order to show.
    answers = {detailJson("A1"), Json("shop.busy"), detailJson("A2")};
    auto c = make();
    c->open(route("9", "5"));
    settle();
    c->reload();
    settle();
    EXPECT_TRUE(c->state().get().failed);
    ASSERT_TRUE(c->state().get().detail);
    EXPECT_EQ(c->state().get().detail->order.no, "A1");
    c->reload();
    settle();
    EXPECT_FALSE(c->state().get().failed);
    EXPECT_EQ(c->state().get().detail->order.no, "A2");
}

// With no earlier order to keep, detail stays empty and the refusal's key decides which one of the
// three flags is set.
TEST_F(ShopOrderDetailControllerTest, FailuresOfTheFirstLoadPickTheirPanel) {
    const struct {
        const char* answer;
        bool off, notFound, failed;
    } cases[] = {{"feature.off", true, false, false}, {"shop.not_found", false, true, false}, {"shop.busy", false, false, true}};
    for (const auto& k : cases) {
        answers = {Json(k.answer)};
        auto c = make();
        c->open(route("9", "5"));
        settle();
        const ShopOrderDetailShown& s = c->state().get();
        EXPECT_EQ(s.off, k.off) << k.answer;
        EXPECT_EQ(s.notFound, k.notFound) << k.answer;
        EXPECT_EQ(s.failed, k.failed) << k.answer;
        EXPECT_FALSE(s.loading) << k.answer;
        EXPECT_FALSE(s.detail) << k.answer;
    }
}

TEST_F(ShopOrderDetailControllerTest, TheFullAddressIsFetchedOnceAtATimeAndKeptAcrossReloads) {
    auto c = make();
    c->open(route("9", "5"));
    settle();
    failAddr = true;
    c->loadAddr();
    settle();
    // A failure warns and ends the loading state, and the next loadAddr can then start a new
    // fetch.
    EXPECT_EQ(toasts, QStringList({"warn:" + tr("shopo_addr_failed")}));
    EXPECT_FALSE(c->state().get().addrLoading);
    EXPECT_FALSE(c->state().get().address);
    failAddr = false;
    holdAddr = true;
    c->loadAddr();
    c->loadAddr();
    settle();
    // One call from the failed try plus one from the two taps; 3 would mean the second tap got
    // through.
    EXPECT_EQ(addrCalls, 2) << "a second tap while the fetch runs starts none";
    EXPECT_TRUE(c->state().get().addrLoading);
    release(0);
    ASSERT_TRUE(c->state().get().address);
    EXPECT_EQ(c->state().get().address->name, "Ali");
    c->reload();
    settle();
    EXPECT_TRUE(c->state().get().address) << "a reload keeps the fetched address";
}

TEST_F(ShopOrderDetailControllerTest, ASentInvoiceRequestToastsAndReloadsARefusedOneDoesNeither) {
    auto c = make();
    c->open(route("9", "5"));
    settle();
    c->invoice();
    settle();
    EXPECT_EQ(applied, QStringList({"9|5|Zem Ko Sdn Bhd||a@b.my"}));
    EXPECT_EQ(toasts, QStringList({"ok:" + tr("shopo_invoice_done")}));
    // One request from the open and one from the reload after the accepted invoice.
    EXPECT_EQ(asked.size(), 2);
    refuseInvoice = true;
    c->invoice();
    settle();
    // The refused request did go out, so applied grows while toasts and asked stay as they were.
    EXPECT_EQ(applied.size(), 2);
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_EQ(asked.size(), 2);
    sheetSubmits = false;
    c->invoice();
    settle();
    EXPECT_EQ(applied.size(), 2) << "a closed sheet sends nothing";
}

TEST_F(ShopOrderDetailControllerTest, ATrackingLinkTheBrowserRefusesWarnsAndCopiesToast) {
    auto c = make();
    c->open(route("9", "5"));
    settle();
    browserOpens = false;
    c->track(QStringLiteral("https://t.example/1"));
    settle();
    EXPECT_EQ(urls, QStringList({"https://t.example/1"}));
    EXPECT_EQ(toasts, QStringList({"warn:" + tr("shopo_track_failed")}));
    // copyNo takes the number from the loaded order, so the page must have been opened first.
    c->copyNo();
    c->copyTrack(QStringLiteral("JT123"));
    EXPECT_EQ(copied, QStringList({"A1", "JT123"}));
    // mid(1) skips the browser warning checked above.
    EXPECT_EQ(toasts.mid(1), QStringList({"ok:" + tr("copied"), "ok:" + tr("copied")}));
}

TEST(ShopInvoiceFormTest, ChecksShowAfterTheFirstSubmitAndAFailureKeepsTheInput) {
    const struct {
        const char* email;
        // Spaces around the address are forgiven, spaces inside it are not; it also needs
        // something before the @ and a dot after it.
        bool ok;
    } emails[] = {{"a@b.my", true}, {" a@b.my ", true}, {"a@bmy", false}, {"a b@c.my", false}, {"@b.my", false}, {"", false}};
    for (const auto& k : emails)
        EXPECT_EQ(shopInvoiceEmailError(QString::fromLatin1(k.email)).isEmpty(), k.ok) << k.email;
    EXPECT_EQ(shopInvoiceTitleError(QStringLiteral("   ")), "shopo_invoice_title_need");

    int sent = 0;
    bool refuse = true;
    // The sender reports a refusal by throwing and success by returning. send keeps the failure to
    // itself, since awaiting it below returns normally.
    ShopInvoiceForm form([&](QString, QString, QString) -> QCoro::Task<> {
        ++sent;
        if (refuse) throw ShopOrderFailure{QStringLiteral("shop.busy"), {}, Json::object()};
        co_return;
    });
    EXPECT_FALSE(form.titleBad()) << "no error before a submit";
    test::await(form.send());
    EXPECT_EQ(sent, 0) << "a blank title is refused before any request";
    EXPECT_TRUE(form.titleBad());
    EXPECT_TRUE(form.emailBad());
    form.setTitle(QStringLiteral("Kedai"));
    form.setEmail(QStringLiteral("x@y.sg"));
    EXPECT_FALSE(form.titleBad()) << "errors follow every change after the first submit";
    test::await(form.send());
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(form.state().get().done);
    EXPECT_FALSE(form.state().get().sending);
    EXPECT_EQ(form.state().get().title, "Kedai") << "the input stays for another try";
    refuse = false;
    test::await(form.send());
    EXPECT_TRUE(form.state().get().done);
    // An overlong title is cut, not refused: of 150 characters kTitleMax remain.
    form.setTitle(QString(150, QLatin1Char('x')));
    EXPECT_EQ(form.state().get().title.size(), ShopInvoiceForm::kTitleMax);
}

}  // namespace
}  // namespace zk
