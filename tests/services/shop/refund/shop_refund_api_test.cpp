// The after-sale client over an injected poster: the body of every call (the
// optional fields only when set, notes trimmed), which paths may toast, the
// failures it makes of a reply (feature off whatever the state, the arguments
// of a failure, "not found" for a record without its id, and for a file asked
// wrongly without posting), a bare list reply, the receive time stamped on the
// buyer's records only, and pictures picked and uploaded one at a time.
#include "services/shop/refund/shop_refund_api.h"

#include "models/shop/common/shop_query.h"
#include "platform/image/file_picker.h"
#include "repositories/shop/refund/shop_refund_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_api_test_detail {

// Builds the success reply the client unwraps. `blobs` carries the binary parts that travel beside
// the JSON, which `file()` reads and the other calls leave empty.
Result ok(const Json& value, ByteSlices blobs = {}) {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}, std::move(blobs));
}

// Builds a refusal. The client takes a failure's arguments out of `value`, so callers pass it in
// the different shapes the client has to cope with.
Result failed(const char* key, const Json& value) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "m"}, {"value", value}});
}

// Hands back its whole list whatever limit `opts` holds, so a cap seen in a test can only come
// from `pickShots` itself.
class FakePicker : public FilePickSource {
public:
    QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType, PickOptions opts) override {
        ++calls;
        options = opts;
        co_return files;
    }
    // Yields nothing, so pictures reach a test only through `pickFiles`, which brings the bytes
    // along.
    QCoro::Task<QList<PickedFile>> pickPaths(PickFileType, bool) override { co_return {}; }
    QList<PickedFileData> files;
    PickOptions options;
    int calls = 0;
};

}  // namespace shop_refund_api_test_detail

namespace rat = shop_refund_api_test_detail;

// Each test sets `reply`, makes a call and looks at what was recorded. `paths` and `bodies` grow
// together, one entry per post, so the same index in both belongs to the same call.
class ShopRefundApiTest : public ::testing::Test {
protected:
    ShopRefundApiTest() {
        ShopRefundTransport t;
        // Path and body are taken by value so that the coroutine owns them for as long as it runs.
        t.post = [this](QString path, Json body) -> QCoro::Task<Result> {
            paths.append(path);
            bodies.append(body);
            Result copy = reply;  // co_return would move the fixture's own reply away
            co_return copy;
        };
        t.upload = [this](QString merchantid, QString orderid, ShopRefundShot shot) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the outcome is decided, so a failing picture shows up in `uploads`
            // too, and a missing entry means the upload was never attempted.
            uploads.append(merchantid + "/" + orderid + "/" + shot.name);
            if (shot.name == failName) co_return std::nullopt;
            co_return QStringLiteral("k_") + shot.name;
        };
        // Reads the member at call time. The clock stands still, so expected offsets can be
        // written as exact differences from `now`.
        t.nowMs = [this] { return now; };
        api = std::make_unique<ShopRefundApi>(std::move(t));
    }
    // Needs at least one post before it. The expected strings are not in alphabetical order, so
    // comparing the dump pins the order of the keys as well as their values.
    QString lastBody() const { return QString::fromStdString(bodies.last().dump()); }

    // An empty object is enough for calls that need nothing from the reply. Calls that insist on
    // an id throw on it, so their tests set a reply first.
    Result reply = rat::ok(Json::object());
    QStringList paths;
    QList<Json> bodies;
    QStringList uploads;
    QString failName;
    qint64 now = 1760000000000;
    // Declared last and so destroyed first, while the members its transport lambdas reach through
    // `this` still exist.
    std::unique_ptr<ShopRefundApi> api;
};

TEST_F(ShopRefundApiTest, BuyerCallsPostTheirBodies) {
    // The reason is the last argument but is posted right after `kind`. Quantity and amount stay
    // strings, so "1.5" goes out exactly as given, while `kind` and `reason` are numbers.
    await(api->apply("7", "501", 2, {ShopRefundLineAmt{"11", "1.5", "300"}}, "  broken  ", {"k1", "k2"}, 4));
    EXPECT_EQ(lastBody(),
              R"({"merchantid":"7","orderid":"501","kind":2,"reason":4,"lines":[{"lineid":"11","qty":"1.5","amount":"300"}],"note":"broken","proofs":["k1","k2"]})");
    await(api->list());
    EXPECT_EQ(lastBody(), "{}") << "no cursor, only what the poster adds";
    await(api->list("30"));
    EXPECT_EQ(lastBody(), R"({"cursor":"30"})");
    await(api->ack("7", "9", "21"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","execid":"21"})");
    await(api->shipBack("7", "9", 3, " SF123 "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","carrier":3,"track_no":"SF123"})");
    // An issue time of 0 means none was given and `issued_ms` is left out; the next call passes a
    // real time and the field appears.
    await(api->addr("7", "9", "21", "0xabc", 0, "0xsig"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","execid":"21","address":"0xabc","sig":"0xsig"})");
    await(api->addr("7", "9", "21", "0xabc", 1760000000000, "0xsig"));
    EXPECT_EQ(bodies.last()["issued_ms"], 1760000000000);
    // Missing order and refund ids are dropped, but `proofs` is sent even when empty.
    await(api->disputeOpen("7", " why ", {}));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","note":"why","proofs":[]})");
    // The order id comes before the refund id in the arguments and after it in the body, so
    // swapping the two strings would show here.
    await(api->disputeOpen("7", "n", {"p"}, "501", "9"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","orderid":"501","note":"n","proofs":["p"]})");
    await(api->cancel("7", "9"));
    await(api->reshipAck("7", "9"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9"})");
    // Checked before the calls below add more paths. `cancel` has no body check of its own above,
    // so its entry here is what shows that it was posted.
    EXPECT_EQ(paths, QStringList({"/shop/refund/apply", "/shop/refund/list", "/shop/refund/list", "/shop/refund/ack",
                                  "/shop/refund/ship_back", "/shop/refund/addr", "/shop/refund/addr",
                                  "/shop/dispute/open", "/shop/dispute/open", "/shop/refund/cancel",
                                  "/shop/refund/reship_ack"}));

    // One reply serves both calls: `apply` reads `refundid` and `nack` reads `disputeid`. The
    // numeric 88 comes back as the string "88", so ids may arrive as numbers or as text.
    reply = rat::ok(Json{{"refundid", 88}, {"disputeid", "90"}});
    EXPECT_EQ(await(api->apply("7", "501", 1, {}, "", {}, 1)), "88");
    EXPECT_EQ(await(api->nack("7", "9", " no ")), "90");
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","note":"no"})");
    // A reply without `disputeid` gives an empty string instead of a failure, unlike reading a
    // record, which needs its id.
    reply = rat::ok(Json::object());
    EXPECT_EQ(await(api->nack("7", "9", "")), "");
    EXPECT_EQ(await(api->disputeOpen("7", "", {})), "");
}

TEST_F(ShopRefundApiTest, MerchantCallsPostTheirBodies) {
    await(api->mAgree("7", "9"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9"})");
    await(api->mAgree("7", "9", " ok "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","note":"ok"})");
    await(api->mReject("7", "9", " used "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","note":"used"})");
    // An objection of blanks trims to nothing and is left out. `restock` defaults to true and is
    // written out in both the true and the false case.
    await(api->mReceive("7", "9", "   "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","restock":true})");
    await(api->mReceive("7", "9", " scratched ", false));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","restock":false,"objection":"scratched"})");
    await(api->mReship("7", "9", 2, " JT9 "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","carrier":2,"track_no":"JT9"})");
    // The three optional fields vanish when blank, leaving only the ids that name the payment
    // step.
    await(api->mProof("7", "9", "21", "", "  ", " "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","execid":"21"})");
    // The arguments run file key, reference, hash, and the body lists them the other way round.
    // Reference and hash are trimmed: " R1 " becomes "R1".
    await(api->mProof("7", "9", "21", "priv/k", " R1 ", " 0xh "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","execid":"21","txhash":"0xh","ref_no":"R1","filekey":"priv/k"})");
    // The cursor comes before the tab in the arguments. An empty cursor means the first page and
    // is not posted.
    await(api->mList("7", "", "owe"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","tab":"owe"})");
    await(api->mList("7", "40", "all"));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","tab":"all","cursor":"40"})");
    // Only two fields are filled in, to show that the unset ones are still sent as empty strings.
    // The location falls back to "0" when the caller names none.
    ShopReturnAddr a;
    a.name = "Mei";
    a.detail = "1 Jalan";
    await(api->setReturnAddr("7", a));
    EXPECT_EQ(lastBody(),
              R"({"merchantid":"7","locationid":"0","addr":{"name":"Mei","phone":"","country":"","region":"","detail":"1 Jalan","postcode":""}})");
    // `reply` is still the empty object here, and a missing `addr` gives an empty optional, not an
    // exception.
    EXPECT_FALSE(await(api->returnAddr("7"))) << "no address yet";
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","locationid":"0"})");
    // Feeding `toJson()` back in proves that writing and reading an address agree on every field
    // that equality compares.
    reply = rat::ok(Json{{"addr", a.toJson()}});
    EXPECT_EQ(await(api->returnAddr("7")), a);
    reply = rat::ok(Json{{"score", 90}, {"tier", 1}});
    EXPECT_EQ(await(api->mCredit("7")).score, 90);
    // Only the first nine calls are compared, up to the first `mList`; the second list call and
    // the address calls come after them.
    EXPECT_EQ(paths.mid(0, 9), QStringList({"/shop/m/refund/agree", "/shop/m/refund/agree", "/shop/m/refund/reject",
                                            "/shop/m/refund/receive", "/shop/m/refund/receive", "/shop/m/refund/reship",
                                            "/shop/m/refund/proof", "/shop/m/refund/proof", "/shop/m/refund/list"}));
    EXPECT_EQ(paths.last(), "/shop/m/credit/get");
}

TEST_F(ShopRefundApiTest, DisputesAndEvidenceOnEitherSide) {
    // The reply names no round already used, so the count left equals `rounds_max`, 2.
    reply = rat::ok(Json{{"disputeid", "5"}, {"rounds_max", 2}});
    // The flag picks the merchant's path; the ids in the body do not depend on it.
    EXPECT_EQ(await(api->dispute("7", "5", true)).leftOf("s"), 2);
    EXPECT_EQ(paths.last(), "/shop/m/dispute/detail");
    await(api->dispute("7", "5", false));
    EXPECT_EQ(paths.last(), "/shop/dispute/detail");
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","disputeid":"5"})");

    // No files, no bundle and a blank text leave just the two ids. This differs from
    // `disputeOpen`, which posts an empty `proofs` list.
    await(api->evidence("7", "5", {}, std::nullopt, false, "  "));
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","disputeid":"5"})");
    ShopImBundle b;
    b.aSn = "1";
    b.msgs = {ShopImMsg{"2097152", "1", "hi", 1735689600001, 1}};
    // The bundle must go out exactly as `toJson()` writes it, while the free text beside it is
    // trimmed.
    await(api->evidence("7", "5", {"f1"}, b, true, " it broke "));
    EXPECT_EQ(paths.last(), "/shop/m/dispute/evidence");
    EXPECT_EQ(bodies.last()["text"], "it broke");
    EXPECT_EQ(bodies.last()["files"], Json::array({"f1"}));
    EXPECT_EQ(bodies.last()["im"], b.toJson());

    // An id of "0" counts as no id. The client makes this failure itself from a successful reply,
    // hence the empty message and arguments.
    reply = rat::ok(Json{{"disputeid", "0"}});
    try {
        await(api->dispute("7", "5", false));
        // Reached only when nothing was thrown. A try block is used instead of `EXPECT_THROW`
        // because the caught failure's fields are checked too.
        ADD_FAILURE();
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.not_found");
        EXPECT_EQ(f.message(), "");
        EXPECT_EQ(f.args(), Json::object());
    }
}

TEST_F(ShopRefundApiTest, RecordsStampTheBuyersReceiveTimeAndNeedTheirIds) {
    // The offset is the server's `now_ms` minus the local clock: (now + 1500) - now = 1500. A
    // positive value means the server's clock is ahead.
    reply = rat::ok(Json{{"refundid", "9"}, {"now_ms", now + 1500}});
    EXPECT_EQ(await(api->detail("7", "9")).clockOffset, 1500);
    EXPECT_EQ(await(api->mDetail("7", "9")).clockOffset, 0) << "the merchant's reads carry no receive time";
    // Each item in a list carries its own `now_ms`: (now - 20) - now = -20, so an offset may be
    // negative.
    reply = rat::ok(Json{{"items", Json::array({Json{{"refundid", "9"}, {"now_ms", now - 20}}})}});
    EXPECT_EQ(await(api->list()).items.at(0).clockOffset, -20);
    EXPECT_EQ(await(api->mList("7", "", "all")).items.at(0).clockOffset, 0);

    // Three ways for an id to be missing: absent, "0", and text that is not a number. Each must
    // fail on the buyer's read and on the merchant's.
    for (const Json& bad : {Json::object(), Json{{"refundid", "0"}}, Json{{"refundid", "abc"}}}) {
        reply = rat::ok(bad);
        for (bool merchant : {false, true}) {
            try {
                await(merchant ? api->mDetail("7", "9") : api->detail("7", "9"));
                ADD_FAILURE() << bad.dump();
            } catch (const ShopOrderFailure& f) {
                EXPECT_EQ(f.key(), "shop.not_found");
            }
        }
    }
}

TEST_F(ShopRefundApiTest, RepliesBecomeFailuresOrValues) {
    // The arguments may sit under `args` or be the value itself. A value that is text or an array
    // has no named arguments and gives an empty object. The last row shows that state 0 is a
    // failure as well, not only -1.
    struct Case {
        Result result;
        const char* key;
        Json args;
    } cases[] = {
        {rat::failed("shop.refund_addr_bad", Json{{"args", Json{{"why", "expired"}, {"now_ms", 5}}}}),
         "shop.refund_addr_bad", Json{{"why", "expired"}, {"now_ms", 5}}},
        {rat::failed("shop.refund_proof_bad", Json{{"why", "to"}}), "shop.refund_proof_bad", Json{{"why", "to"}}},
        {rat::failed("shop.order_state", Json("text")), "shop.order_state", Json::object()},
        {rat::failed("shop.order_state", Json::array({1})), "shop.order_state", Json::object()},
        {Result::fromMap(Json{{"state", 0}, {"key", ""}}), "", Json::object()},
    };
    for (const Case& c : cases) {
        reply = c.result;
        try {
            await(api->cancel("7", "9"));
            ADD_FAILURE() << c.key;
        } catch (const ShopOrderFailure& f) {
            EXPECT_EQ(f.key(), c.key);
            EXPECT_EQ(f.args(), c.args) << c.key;
        }
    }
    // The value holds a valid `refundid`, so with state 1 the read would succeed if the key were
    // not checked first.
    for (int state : {1, -1}) {
        reply = Result::fromMap(Json{{"state", state}, {"key", "feature.off"}, {"value", Json{{"refundid", "9"}}}});
        EXPECT_THROW(await(api->detail("7", "9")), ShopFeatureOffError) << state;
        EXPECT_THROW(await(api->file("7", "k", false, {}, "9")), ShopFeatureOffError) << state;
    }

    // A reply that is not an object is wrapped under "_", so callers of `call` can count on
    // getting an object.
    reply = rat::ok(Json::array({Json{{"lineid", "3"}, {"need_proof", 1}}}));
    EXPECT_EQ(await(api->call("/x", Json::object())), Json({{"_", Json::array({Json{{"lineid", "3"}, {"need_proof", 1}}})}}));
    // The same array goes through `options`, which takes the wrapped list as its lines.
    // `needProof` comes out true from the line's own `need_proof`, as a bare list has no room for
    // a flag beside it.
    const ShopRefundOptions bare = await(api->options("7", "501"));
    ASSERT_EQ(bare.lines.size(), 1) << "a bare list is the lines";
    EXPECT_TRUE(bare.needProof);
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","orderid":"501"})");
    reply = rat::ok(Json{{"lines", Json::array({Json{{"lineid", "4"}}})}});
    EXPECT_EQ(await(api->options("7", "501")).lines.at(0).lineid, "4");
    // Plain text is wrapped in the same way as a list.
    reply = rat::ok(Json("done"));
    EXPECT_EQ(await(api->cancel("7", "9")), Json({{"_", "done"}}));
}

TEST_F(ShopRefundApiTest, FilesNeedOneOwnerAndAKey) {
    // The rows are two owners at once, no owner, and an owner without a file key.
    struct Bad {
        const char* key;
        const char* disputeid;
        const char* refundid;
    } bad[] = {{"k", "5", "9"}, {"k", "", ""}, {"", "", "9"}};
    for (const Bad& b : bad) {
        EXPECT_THROW(await(api->file("7", b.key, false, b.disputeid, b.refundid)), ShopOrderFailure);
    }
    // The fake poster records every path it is given, so an empty list proves the check runs
    // before the post.
    EXPECT_TRUE(paths.isEmpty()) << "nothing is asked for";

    // Two parts are sent to show that the first is the file and the rest are ignored.
    reply = rat::ok(Json::object(), {ByteSlice(QByteArray("PNG")), ByteSlice(QByteArray("more"))});
    // The fourth argument is the dispute and the fifth the refund. Either owner uses the same
    // path; only the id in the body changes, and the flag picks the merchant's side.
    EXPECT_EQ(await(api->file("7", "k", true, "5")), QByteArray("PNG"));
    EXPECT_EQ(paths.last(), "/shop/m/refund/file");
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","disputeid":"5","key":"k"})");
    await(api->file("7", "k", false, {}, "9"));
    EXPECT_EQ(paths.last(), "/shop/refund/file");
    EXPECT_EQ(lastBody(), R"({"merchantid":"7","refundid":"9","key":"k"})");

    // A reply with no part and one whose part holds zero bytes are both treated as a file that
    // does not exist, so callers never get empty bytes as a picture.
    for (const ByteSlices& blobs : {ByteSlices{}, ByteSlices{ByteSlice(QByteArray())}}) {
        reply = rat::ok(Json::object(), blobs);
        try {
            await(api->file("7", "k", false, {}, "9"));
            ADD_FAILURE();
        } catch (const ShopOrderFailure& f) {
            EXPECT_EQ(f.key(), "shop.not_found");
        }
    }
    // A refusal keeps the server's key and reason; "not found" is made only from a successful
    // reply without content.
    reply = rat::failed("shop.forbidden", Json{{"why", "party"}});
    try {
        await(api->file("7", "k", false, {}, "9"));
        ADD_FAILURE();
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.forbidden");
        EXPECT_EQ(f.why(), "party");
    }
}

TEST_F(ShopRefundApiTest, PicturesArePickedCappedAndUploadedOneAtATime) {
    rat::FakePicker picker;
    // Five files against a room of three, so the cut is visible: p1 to p3 are kept in order and p4
    // and p5 dropped.
    for (int i = 1; i <= 5; ++i) picker.files.append(PickedFileData{QStringLiteral("p%1.png").arg(i), "x", "png"});
    EXPECT_TRUE(await(ShopRefundApi::pickShots(&picker, 0)).isEmpty());
    EXPECT_EQ(picker.calls, 0) << "no picker for nothing to pick";
    const QList<ShopRefundShot> three = await(ShopRefundApi::pickShots(&picker, 3));
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[2].name, "p3.png");
    // The fake stored the options it was given, so these checks cover what the picker was asked
    // for. 2097152 is 2 * 1024 * 1024.
    EXPECT_TRUE(picker.options.allowMultiple);
    EXPECT_EQ(picker.options.width, 1600);
    EXPECT_EQ(picker.options.height, 1600);
    EXPECT_EQ(picker.options.maxSize, 2097152);
    // Having no picker gives an empty list, the same answer as picking nothing.
    EXPECT_TRUE(await(ShopRefundApi::pickShots(nullptr, 3)).isEmpty());

    // Keys come back in the order of the pictures.
    EXPECT_EQ(await(api->uploadShots("7", "501", three)), QStringList({"k_p1.png", "k_p2.png", "k_p3.png"}));
    uploads.clear();
    failName = "p2.png";
    // One failure voids the whole batch: the key already obtained for p1 is not returned.
    EXPECT_FALSE(await(api->uploadShots("7", "501", three)));
    EXPECT_EQ(uploads, QStringList({"7/501/p1.png", "7/501/p2.png"})) << "the third is not tried";
    // An empty batch is a success holding an empty list, which callers can tell apart from the
    // missing value of a failure.
    EXPECT_EQ(await(api->uploadShots("7", "501", {})), QStringList());

    // The type follows the ".png" ending in either case; anything else counts as JPEG, even a file
    // named just "png" without the dot.
    struct Type {
        const char* name;
        const char* want;
    } types[] = {{"a.PNG", "image/png"}, {"a.png", "image/png"}, {"a.jpg", "image/jpeg"}, {"png", "image/jpeg"}};
    for (const Type& t : types) EXPECT_EQ((ShopRefundShot{"x", t.name}.contentType()), t.want) << t.name;

    // The second picture has no bytes, so wiping must cope with an empty buffer as well.
    QList<ShopRefundShot> held{ShopRefundShot{QByteArray("secret"), "a.png"}, ShopRefundShot{}};
    shopRefundWipeBytes(held);
    // The bytes are overwritten, not dropped: six letters leave six zero bytes.
    EXPECT_EQ(held[0].bytes, QByteArray(6, '\0'));
}

TEST(ShopRefundRepositoryTest, OnlyTheUsersOwnStepsToast) {
    const QStringList& loud = ShopRefundRepository::loudPaths();
    // Pins the exact number, so a newly added loud path fails here until the count is changed on
    // purpose. The lists below only sample it.
    EXPECT_EQ(loud.size(), 16);
    for (const char* path : {"/shop/refund/apply", "/shop/refund/addr", "/shop/dispute/evidence",
                             "/shop/m/refund/proof", "/shop/m/refund/return_addr/set", "/shop/m/dispute/evidence"})
        EXPECT_TRUE(loud.contains(path)) << path;
    // These paths only read, on either side, so a failure on one of them must not raise a toast.
    for (const char* path : {"/shop/refund/options", "/shop/refund/detail", "/shop/refund/list", "/shop/refund/file",
                             "/shop/m/refund/detail", "/shop/m/refund/list", "/shop/m/refund/return_addr/get",
                             "/shop/m/credit/get", "/shop/dispute/detail", "/shop/m/dispute/detail"})
        EXPECT_FALSE(loud.contains(path)) << path;
}

}  // namespace zk::test
