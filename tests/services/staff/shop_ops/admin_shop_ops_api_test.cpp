// The console client against a recording post and step-up: each call's path,
// body key for key and loudness; refusals thrown by reads with the reply's key,
// replies that are no record thrown with the console's own key; step-up calls
// never throwing; the invoice file only when it is a PDF.
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::admin_shop_ops_api_test {

// One request as the client sent it. Step-up and file calls are stored in the same type with
// silent set to false, since their callbacks have no such flag.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// Plays the server for the plain post. value() and failure() replace only reply, so blobs set for
// one check are still sent with the following replies until they are overwritten.
struct Server {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};
    ByteSlices blobs;
    void value(Json v) { reply = Json{{"state", 1}, {"value", std::move(v)}}; }
    void failure(const char* key, const char* message = "") {
        reply = Json{{"state", -1}, {"key", key}, {"message", message}};
    }
};

// The reply is read from the Server when the call is answered, so a test sets it before making the
// call. The Server is held by pointer and must outlive the task.
QCoro::Task<Result> answer(Server* s, QString path, Json body, bool silent) {
    s->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(s->reply, s->blobs);
}

// The step-up runner's side: the value or a refusal with a key.
struct StepUpFake {
    // Shared by the step-up calls and the file calls, so calls lists both in the order they were
    // made.
    QList<Call> calls;
    // Unset means that the step-up was left without an answer, which is a different outcome from a
    // refusal.
    std::optional<Json> value = Json::object();
    // Used by blobsVia() alone; the plain step-up answers with value and ignores these.
    QList<QByteArray> blobs;
    QString refusedKey;
};

// Picks one of three outcomes in a fixed order: a set refusedKey refuses, then an unset value is
// left, and otherwise value is done. A test that wants the left outcome must therefore clear
// refusedKey too. The call is recorded first, whatever follows.
QCoro::Task<WriteOutcome<Json>> stepUpVia(StepUpFake* f, QString path, Json body) {
    f->calls << Call{std::move(path), std::move(body), false};
    if (!f->refusedKey.isEmpty()) {
        co_return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", toStd(f->refusedKey)}}));
    }
    if (!f->value) co_return WriteOutcome<Json>::left();
    co_return WriteOutcome<Json>::done(*f->value);
}

// The file variant runs through stepUpVia(), so refusedKey and value steer it as well. It has no
// outcome to return, so a refusal is told through onFail and the result is none.
QCoro::Task<std::optional<AdminShopOpsApi::BlobReply>> blobsVia(StepUpFake* f, QString path, Json body,
                                                                std::function<void(const Result&)> onFail) {
    const WriteOutcome<Json> outcome = co_await stepUpVia(f, std::move(path), std::move(body));
    if (!outcome.isDone()) {
        // Only a refusal carries a failure to report; a step-up that was left returns none without
        // calling onFail.
        if (onFail && outcome.isRefused()) onFail(outcome.failure());
        co_return std::nullopt;
    }
    co_return AdminShopOpsApi::BlobReply{f->blobs, outcome.value()};
}

class AdminShopOpsApiTest : public ::testing::Test {
protected:
    // The fakes come before api because its callbacks point at them: members are destroyed in
    // reverse order, so api goes first.
    Server server;
    StepUpFake stepUp;
    AdminShopOpsApi api{[this](QString path, Json body, bool silent) {
                            return answer(&server, std::move(path), std::move(body), silent);
                        },
                        [this](QString path, Json body) {
                            return stepUpVia(&stepUp, std::move(path), std::move(body));
                        },
                        [this](QString path, Json body, std::function<void(const Result&)> onFail) {
                            return blobsVia(&stepUp, std::move(path), std::move(body), std::move(onFail));
                        }};
};

TEST_F(AdminShopOpsApiTest, ReadsPostTheirBodiesInKeyOrderSilently) {
    // With a key set, the query text is posted under that key, here "buyer_sn":"77". The bare
    // query below sets no key and its text goes out as "no".
    AdminShopOrderQuery all;
    all.key = QStringLiteral("buyer_sn");
    all.query = QStringLiteral("77");
    all.cursor = QStringLiteral("9");
    all.fromMs = 1700000000000;
    all.method = 5;
    all.riskOnly = true;
    all.state = 50;
    AdminShopOrderQuery bare;
    bare.query = QStringLiteral("A-1");
    struct Case {
        std::function<void()> run;
        const char* path;
        const char* body;
        bool silent;
    };
    // Bodies are compared as dumped text, so key order counts. Risk filters of 0 and an empty
    // cursor are left out of the body. riskCases() takes its cursor, then kind, then state, while
    // the body puts state before kind: ("4", 2, 1) is sent as state 1, kind 2, cursor "4".
    const Case cases[] = {
        {[&] { test::await(api.riskCases({}, 0, 0)); }, "/admin/shop/risk/list", R"({"what":"cases"})", true},
        {[&] { test::await(api.riskCases("4", 2, 1)); }, "/admin/shop/risk/list",
         R"({"what":"cases","state":1,"kind":2,"cursor":"4"})", true},
        {[&] { test::await(api.riskOrders("4")); }, "/admin/shop/risk/list", R"({"what":"orders","cursor":"4"})", true},
        {[&] { test::await(api.qrList(3)); }, "/admin/shop/qr_pending/list", R"({"state":3})", true},
        {[&] { test::await(api.qrHistory("11")); }, "/admin/shop/store/qr_history", R"({"merchantid":"11"})", true},
        {[&] { test::await(api.orderSearch(all)); }, "/admin/shop/order/search",
         R"({"buyer_sn":"77","state":50,"method":5,"risk_only":true,"from_ms":1700000000000,"cursor":"9"})", true},
        {[&] { test::await(api.orderSearch(bare)); }, "/admin/shop/order/search", R"({"no":"A-1"})", true},
        {[&] { test::await(api.qrClaim("11", "22")); }, "/admin/shop/qr_pending/claim",
         R"({"merchantid":"11","payid":"22"})", false},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(server.calls.last().path, QString::fromUtf8(c.path));
        EXPECT_EQ(server.calls.last().body.dump(), c.body) << c.path;
        EXPECT_EQ(server.calls.last().silent, c.silent) << c.path;
    }
    // None of these calls may ask for a step-up, not even the claim, which is the one loud call in
    // the table.
    EXPECT_TRUE(stepUp.calls.isEmpty());
}

TEST_F(AdminShopOpsApiTest, RefusalsAndUnreadableRecordsThrowTheirKeys) {
    // Folds a thrown error into "key|message", so one comparison checks both. An empty message
    // leaves the bar at the end, and the text for a call that did not throw has no bar.
    const auto keyOf = [](const std::function<void()>& run) -> QString {
        try {
            run();
        } catch (const AdminShopOpsError& e) {
            return e.key() + QLatin1Char('|') + e.message();
        }
        return QStringLiteral("no failure");
    };
    // The reply is a success with sections but no acts, which is not enough for a home record; the
    // key thrown is therefore the client's own.
    server.value(Json{{"sections", Json::array({"qr"})}});
    EXPECT_EQ(keyOf([&] { test::await(api.home()); }), QStringLiteral("shop.bad_reply|"));
    // An order with a merchant id but no order id is treated as not found, not as a half-filled
    // record.
    server.value(Json{{"order", Json{{"merchantid", "1"}}}});
    EXPECT_EQ(keyOf([&] { test::await(api.orderDetail("1", "2")); }), QStringLiteral("shop.not_found|"));
    EXPECT_EQ(server.calls.last().body.dump(), R"({"merchantid":"1","orderid":"2"})");
    server.value(Json{{"merchantid", "1"}});
    EXPECT_EQ(keyOf([&] { test::await(api.qrDetail("1", "2")); }), QStringLiteral("shop.not_found|"));
    // A file reply without a blob, or with an empty one.
    server.value(Json::object());
    EXPECT_EQ(keyOf([&] { test::await(api.qrShot("1", "2", "k")); }), QStringLiteral("shop.not_found|"));
    EXPECT_EQ(server.calls.last().body.dump(), R"({"merchantid":"1","payid":"2","key":"k"})");
    // One blob of no bytes, as opposed to no blobs at all in the check before; both must end in
    // the same key.
    server.blobs = {ByteSlice(QByteArray())};
    EXPECT_EQ(keyOf([&] { test::await(api.qrShot("1", "2", "k")); }), QStringLiteral("shop.not_found|"));
    // Two blobs arrive and only the first is the file. The plain post still carries these blobs in
    // the checks below, which do not look at them.
    server.blobs = {ByteSlice(QByteArrayLiteral("\x89PNG")), ByteSlice(QByteArrayLiteral("x"))};
    EXPECT_EQ(test::await(api.qrShot("1", "2", "k")), QByteArrayLiteral("\x89PNG"));

    server.failure("system.permission_denied", "No access");
    EXPECT_EQ(keyOf([&] { test::await(api.qrList(0)); }), QStringLiteral("system.permission_denied|No access"));
    server.failure("feature.off");
    EXPECT_EQ(keyOf([&] { test::await(api.home()); }), QStringLiteral("feature.off|"));
    // A refused claim is an answer, not a throw; the transport told the user.
    EXPECT_FALSE(test::await(api.qrClaim("1", "2")));
    EXPECT_FALSE(server.calls.last().silent);

    // Of the three entries only the first has both ids; the one without a payid and the bare
    // number are dropped without failing the list.
    server.value(Json::array({Json{{"merchantid", "1"}, {"payid", "2"}}, Json{{"merchantid", "1"}}, 5}));
    EXPECT_EQ(test::await(api.qrList(0)).size(), 1);
    // The case with id "0" is dropped, leaving one. The cursor is the reply's own "next", not the
    // id of the last row.
    server.value(Json{{"items", Json::array({Json{{"caseid", "8"}}, Json{{"caseid", "0"}}})}, {"next", "3"}});
    const ShopOpsPage<AdminShopRiskCase> cases = test::await(api.riskCases({}, 0, 0));
    EXPECT_EQ(cases.items.size(), 1);
    EXPECT_EQ(cases.cursor, QStringLiteral("3"));
}

TEST_F(AdminShopOpsApiTest, StepUpCallsAnswerTheirOutcomeAndNeverThrow) {
    // The step-up value is parsed into the typed record inside the outcome, so a caller reads the
    // address from value() directly.
    stepUp.value = Json{{"name", "Ann"}, {"detail", "1 Main St"}};
    const WriteOutcome<ShopOrderAddress> addr = test::await(api.address("1", "2", "dispute"));
    ASSERT_TRUE(addr.isDone());
    EXPECT_EQ(addr.value().name, QStringLiteral("Ann"));
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/order/address"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"merchantid":"1","orderid":"2","reason":"dispute"})");
    stepUp.value = Json{{"title", "ACME"}, {"state", 2}};
    EXPECT_EQ(test::await(api.invoice("1", "2", "legal")).value().title, QStringLiteral("ACME"));
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/order/invoice"));
    EXPECT_TRUE(test::await(api.riskClose("8", 2, "seen")).isDone());
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"caseid":"8","state":2,"note":"seen"})");
    EXPECT_TRUE(test::await(api.qrVerdict("1", "2", 1)).isDone());
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"merchantid":"1","payid":"2","result":1})");
    // exportUrl() hands back the text under "url", not the whole reply object.
    stepUp.value = Json{{"url", "https://x/e.csv"}};
    EXPECT_EQ(test::await(api.exportUrl("4")).value(), QStringLiteral("https://x/e.csv"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"exportid":"4"})");

    // value is still set from the step before, but refusedKey is checked first, so the calls from
    // here on are refused.
    stepUp.refusedKey = QStringLiteral("shop.conflict");
    const WriteOutcome<Json> conflict = test::await(api.riskClose("8", 2, "seen"));
    EXPECT_TRUE(conflict.isRefused());
    EXPECT_EQ(conflict.failure().key(), QStringLiteral("shop.conflict"));
    // An outcome that would carry a parsed record keeps the refusal's key just as the raw one
    // does.
    stepUp.refusedKey = QStringLiteral("shop.address_view_limit");
    const WriteOutcome<ShopOrderAddress> limited = test::await(api.address("1", "2", "dispute"));
    EXPECT_TRUE(limited.isRefused());
    EXPECT_EQ(limited.failure().key(), QStringLiteral("shop.address_view_limit"));
    // Both lines are needed: with refusedKey still set the fake would refuse, and with a value it
    // would be done. Only clearing both gives the left outcome.
    stepUp.refusedKey.clear();
    stepUp.value.reset();
    EXPECT_TRUE(test::await(api.exportUrl("4")).isLeft());
    // Nothing in this test may reach the plain post, which would skip the step-up.
    EXPECT_TRUE(server.calls.isEmpty());
}

TEST_F(AdminShopOpsApiTest, TheInvoiceFileIsGivenOnlyAsAPdf) {
    // Collects what the caller is told on failure, in order, so the test can count the reports as
    // well as read their keys.
    QStringList keys;
    const auto onFail = [&keys](QString key) { keys << key; };
    // The first blob starts with the PDF marker and is returned whole; the second must not be
    // returned or joined to it.
    stepUp.blobs = {QByteArrayLiteral("%PDF-1.7 body"), QByteArrayLiteral("secret")};
    std::optional<QByteArray> file = test::await(api.invoicePdf("1", "2", "legal", onFail));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, QByteArrayLiteral("%PDF-1.7 body"));
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/order/invoice/file"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"merchantid":"1","orderid":"2","reason":"legal"})");
    EXPECT_TRUE(keys.isEmpty());

    // Three bytes are shorter than the "%PDF" marker, so a file cut off inside the marker is
    // turned down and not read past its end.
    stepUp.blobs = {QByteArrayLiteral("%PD"), QByteArrayLiteral("x")};
    EXPECT_FALSE(test::await(api.invoicePdf("1", "2", "legal", onFail)));
    stepUp.blobs = {};
    EXPECT_FALSE(test::await(api.invoicePdf("1", "2", "legal", onFail)));
    // Exactly two entries: one report for the short file, one for the missing file, and none from
    // the successful call before them.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("shop.not_found"), QStringLiteral("shop.not_found")}));
    // A refusal reaches the caller under its own key. It is not replaced by "shop.not_found",
    // which stands for a reply that came without a usable file.
    stepUp.refusedKey = QStringLiteral("shop.forbidden");
    EXPECT_FALSE(test::await(api.invoicePdf("1", "2", "legal", onFail)));
    EXPECT_EQ(keys.last(), QStringLiteral("shop.forbidden"));
}

}  // namespace zk::admin_shop_ops_api_test
