// The identity review against the test transport: which photos show, the gate
// they make in each state, and that every buffer a view fetched is zeros once
// the view is gone or its photos are replaced.
#include "features/flow/forms/kyc_review_model.h"
#include "features/flow/forms/ui/kyc_review_view.h"
#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_kyc_api.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/media/ui/shop_private_image.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace zk::test {

namespace kyc_review_view_test {

// Encodes a real picture in memory, since the tiles must be able to decode what the transport
// serves.
QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Empty input gives false on purpose: all_of is true for an empty range, so a buffer that was
// never filled would otherwise pass as a wiped one.
bool allZeros(const QByteArray& b) {
    return !b.isEmpty() && std::all_of(b.constBegin(), b.constEnd(), [](char c) { return c == 0; });
}

// Plays the page around the view. It records what the view asks for and does nothing else: load()
// counts the call without building a new view, so the same view can be examined afterwards.
struct Host : FlowDetailHost {
    QCoro::Task<> load() override {
        ++reloads;
        co_return;
    }
    // Keeps the whole history rather than the last value, so a test can also check a gate that was
    // set only in passing. An empty optional means that nothing blocks approval.
    void setApproveGate(std::optional<FlowApproveGate> gate) override { gates.append(gate); }
    void watchActFailures(QObject*, std::function<void(const QString&)> fn) override { failed = std::move(fn); }
    // Tells three states apart: "<unset>" before the view has set a gate, "" once it has cleared
    // it, and otherwise the gate's key. Waiting for "" therefore cannot succeed before the view
    // has spoken.
    QString lastKey() const { return gates.isEmpty() ? QStringLiteral("<unset>") : gates.last() ? gates.last()->key : QString(); }
    QList<std::optional<FlowApproveGate>> gates;
    // Filled when the view registers its callback. Tests call it with an error key to act out a
    // decision that the server refused.
    std::function<void(const QString&)> failed;
    int reloads = 0;
};

// Each slot listed gets a token made from its name, so {"front", "face"} gives "tok_front" and
// "tok_face". A slot left out stands for a photo that was not submitted.
Json detailOf(int doctype, const QStringList& slots, int attempts = 1) {
    Json files = Json::object();
    for (const QString& s : slots) files[s.toStdString()] = ("tok_" + s).toStdString();
    return Json{{"sn", "1001"}, {"attempts", attempts}, {"doctype", doctype}, {"realname", "Ann Lee"},
                {"faceactions", Json::array({"blink", "nod", "wave"})}, {"files", files}};
}

}  // namespace kyc_review_view_test

class KycReviewViewTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // The base sets up the provider and peer used below, so a fatal failure there must end
        // this SetUp too.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        // Seconds, not the transport fixture's 400 ms: a busy machine answers a picture later than that.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        peer.on(QStringLiteral("/api/v1/admin/kyc/file"), [this](const peer::PeerRequest& r) {
            const std::string token = bodyOf(r).value("token", std::string());
            ++fileCalls;
            // The set is read on each request, not when the handler is registered, so a test can
            // make a token fail and later let it through.
            if (failTokens.contains(QString::fromStdString(token)))
                return sealedJsonReply(Json{{"state", -1}, {"message", "gone"}});
            return sealedEnvelopeReply(Json{{"state", 1}}, {kyc_review_view_test::png(640, 400)});
        });
        serveDetail(kyc_review_view_test::detailOf(1, {"front", "back", "face"}));
    }
    // Call it before the load that should see the value. Calling it again changes the answer for
    // later loads, which is how tests replace the default detail from SetUp().
    void serveDetail(const Json& value) {
        peer.on(QStringLiteral("/api/v1/admin/kyc/detail"),
                sealedJsonReply(Json{{"state", 1}, {"value", value}}));
    }
    // The view keeps using host and holdSecure, which belong to the fixture. Tests hold the
    // returned view in a local variable, so it is destroyed before them.
    std::unique_ptr<KycReviewView> make(bool open = true) {
        auto* model = new KycReviewModel(QStringLiteral("900"), open, std::make_shared<AdminKycApi>(provider.get()));
        auto view = std::make_unique<KycReviewView>(model, host, holdSecure);
        view->resize(420, 900);
        view->show();
        return view;
    }
    // A picture of the view, kept where ZK_TEST_SHOTS names.
    static void shot(QWidget& w, const char* name) {
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w.grab().save(shotPath(QString::fromLatin1(name)));
    }
    // Paints until the gate settles on the key ("" for no gate).
    [[nodiscard]] bool gateBecomes(KycReviewView& view, const QString& key) {
        return spinUntil([&] {
            // grab() renders the widgets at once, even if the window system would not paint them,
            // so work that depends on painting advances with each poll.
            view.grab();
            return host.lastKey() == key;
        });
    }

    kyc_review_view_test::Host host;
    QSet<QString> failTokens;
    int fileCalls = 0;
    int holds = 0;
    int released = 0;
    // The function returned is the release. Counting both sides lets a test check that the hold
    // taken with the view is given back exactly once.
    FlowSecureHold holdSecure = [this](QString tag, std::function<bool()>) -> std::function<void()> {
        EXPECT_EQ(tag, QStringLiteral("admin_kyc_detail"));
        ++holds;
        return [this] { ++released; };
    };
};

TEST_F(KycReviewViewTest, ApproveUnlocksOncePhotosShowAndEveryBufferIsZerosAfterClose) {
    using namespace kyc_review_view_test;
    auto view = make();
    EXPECT_EQ(holds, 1);
    shot(*view, "admin-kyc-loading");
    ASSERT_TRUE(gateBecomes(*view, QString()));
    shot(*view, "admin-kyc-loaded");
    if (ShopPrivateImageViewer* viewer = view->tile(KycFileSlot::Front)->openViewer()) {
        EXPECT_EQ(viewer->objectName(), QStringLiteral("admin_kyc_viewer"));
        EXPECT_TRUE(viewer->hasImage());
        QCoreApplication::processEvents();
        shot(*viewer, "admin-kyc-viewer");
    }
    QList<QByteArray> buffers;
    for (KycFileSlot slot : kKycFileSlots) {
        ShopPrivateImage* tile = view->tile(slot);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->objectName(), QStringLiteral("admin_kyc_img_") + kycSlotName(slot));
        // QByteArray copies share storage until one is modified through its usual interface. These
        // copies therefore see the wipe only if it happens in place; a write that detaches would
        // leave the picture here and fail the test.
        buffers << tile->bytes();  // shares the tile's one buffer
    }
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_act_2")));
    EXPECT_EQ(buffers.size(), 3);
    // Shows that the buffers held picture data first, without which the check after the close
    // would prove nothing.
    for (const QByteArray& b : buffers) EXPECT_FALSE(allZeros(b));
    // Destroys the view, while the copies keep the storage alive so that it can still be read.
    view.reset();
    for (const QByteArray& b : buffers) EXPECT_TRUE(allZeros(b));
    EXPECT_EQ(released, 1);
}

TEST_F(KycReviewViewTest, GateFollowsTheSubmission) {
    using namespace kyc_review_view_test;
    // Type 2 can be approved without the back photo, while type 1 and the unknown 7 need all
    // three. A photo that is listed but cannot be fetched gives the wait gate, not the missing
    // one.
    struct Case {
        const char* name;
        int doctype;
        QStringList slots;
        QStringList failing;
        const char* gate;
        const char* noneSlot;  // the cell that says "not submitted", if any
    } cases[] = {
        {"passport without back", 2, {"front", "face"}, {}, "", "back"},
        {"identity card without back", 1, {"front", "face"}, {}, "admin_kyc_approve_missing", "back"},
        {"unknown type needs all three", 7, {"front", "back"}, {}, "admin_kyc_approve_missing", "face"},
        {"a photo that fails", 1, {"front", "back", "face"}, {"tok_back"}, "admin_kyc_approve_wait", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveDetail(detailOf(c.doctype, c.slots));
        failTokens = QSet<QString>(c.failing.begin(), c.failing.end());
        // Without this the last key of the previous case would still count. The second and third
        // cases both expect admin_kyc_approve_missing, so the third would pass before its own view
        // had done anything.
        host.gates.clear();
        auto view = make();
        ASSERT_TRUE(gateBecomes(*view, QString::fromUtf8(c.gate)));
        if (c.noneSlot) EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_img_none_") + c.noneSlot));
        if (QString::fromUtf8(c.gate) == QLatin1String("admin_kyc_approve_missing")) shot(*view, "admin-kyc-missing");
        for (const QString& t : c.failing) {
            // Drops the "tok_" prefix: "tok_back" becomes "back", the ending of the retry button's
            // name.
            const QString slot = t.mid(4);
            // Waited for separately, because the wait gate can also hold while the photo is still
            // on its way, before any retry is offered.
            EXPECT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("admin_kyc_img_retry_") + slot); }));
        }
    }
}

// The country row names the country, with its code in brackets; a code the
// table lacks stays as it came.
TEST_F(KycReviewViewTest, TheCountryRowNamesTheCountryBesideItsCode) {
    using namespace kyc_review_view_test;
    // One code that the table knows and one that it lacks.
    for (const auto& [code, shown] : {std::pair{"MY", "Malaysia (MY)"}, std::pair{"QQ", "QQ"}}) {
        SCOPED_TRACE(code);
        // Type 2 with front and face is complete, so the gate clears and marks the moment when the
        // body can be read.
        Json detail = detailOf(2, {"front", "face"});
        detail["country"] = code;
        serveDetail(detail);
        host.gates.clear();
        auto view = make();
        ASSERT_TRUE(gateBecomes(*view, QString()));
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        // Compares the whole label text, so a row showing just "MY" would not match.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel* l) { return l->text() == QString::fromUtf8(shown); }));
    }
}

TEST_F(KycReviewViewTest, RetryFetchesTheFailedPhotoWithAFreshToken) {
    using namespace kyc_review_view_test;
    failTokens = {QStringLiteral("tok_back")};
    auto view = make();
    ASSERT_TRUE(spinUntil([&] { return view->findChild<QPushButton*>(QStringLiteral("admin_kyc_img_retry_back")); }));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("admin_kyc_approve_wait")));
    // Holding this copy keeps the storage allocated, so a new buffer cannot land at the same
    // address and pass the comparison at the end.
    const QByteArray front = view->tile(KycFileSlot::Front)->bytes();
    // Must come before the click, as the file handler looks at the set when the request arrives.
    failTokens.clear();
    view->findChild<QPushButton*>(QStringLiteral("admin_kyc_img_retry_back"))->click();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    EXPECT_TRUE(view->tile(KycFileSlot::Back)->hasBytes());
    // Compares addresses, not contents: a second fetch would bring identical bytes in a different
    // buffer.
    EXPECT_EQ(view->tile(KycFileSlot::Front)->bytes().constData(), front.constData()) << "a shown photo stays as it is";
}

TEST_F(KycReviewViewTest, AChangedSubmissionGoesStaleAndReloadsWhileOtherFailuresDoNot) {
    using namespace kyc_review_view_test;
    auto view = make();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    const QByteArray shown = view->tile(KycFileSlot::Front)->bytes();

    // A refusal for another reason must leave the gate open and the photos alone. Events are
    // processed before the check so that a queued reaction would show.
    host.failed(QStringLiteral("verify.kyc_duplicate"));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.lastKey(), QString()) << "not a changed submission";

    // Put in place before the failure is reported, so a load set off by it already finds the
    // submission changed.
    peer.on(QStringLiteral("/api/v1/admin/kyc/detail"),
            sealedJsonReply(Json{{"state", -1}, {"key", "verify.kyc_changed"}, {"message", "changed meanwhile"}}));
    host.failed(QStringLiteral("verify.kyc_changed"));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("admin_kyc_approve_stale")));
    EXPECT_EQ(host.reloads, 1);
    // This copy shares the tile's storage, so zeros here mean that the wipe was done in place
    // while the view itself is still alive.
    EXPECT_TRUE(allZeros(shown)) << "the photos go with the stale submission";
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_retry")));
    shot(*view, "admin-kyc-stale");

    // The gate stays stale while the next load runs, and clears once it succeeds.
    serveDetail(detailOf(1, {"front", "back", "face"}, 2));
    // The count before the click is also the index of the first gate recorded after it: with 5
    // entries so far, at(5) is the first new one.
    const qsizetype before = host.gates.size();
    view->findChild<QPushButton*>(QStringLiteral("admin_kyc_retry"))->click();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    ASSERT_GT(host.gates.size(), before);
    // The entry is itself an optional, so it must hold a gate before its key is read.
    ASSERT_TRUE(host.gates.at(before));
    EXPECT_EQ(host.gates.at(before)->key, QStringLiteral("admin_kyc_approve_stale")) << "while the next load runs";
}

TEST_F(KycReviewViewTest, AFirstLoadThatFindsTheSubmissionChangedStaysStaleWithoutReloading) {
    // The page builds a fresh view on every reload: that view must not reload again.
    peer.on(QStringLiteral("/api/v1/admin/kyc/detail"),
            sealedJsonReply(Json{{"state", -1}, {"key", "verify.kyc_changed"}, {"message", "changed meanwhile"}}));
    auto view = make();
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("admin_kyc_approve_stale")));
    // Counting the reload here would mean a loop on a real page: reload, new view, changed again,
    // reload.
    EXPECT_EQ(host.reloads, 0);
    auto* retry = view->findChild<QPushButton*>(QStringLiteral("admin_kyc_retry"));
    ASSERT_NE(retry, nullptr);
    // A press of the button is a user's request, so this time the host is asked to reload.
    retry->click();
    ASSERT_TRUE(spinUntil([&] { return host.reloads == 1; }));
    // The test host only counts the reload, so this same view remains and its gate must not have
    // opened.
    EXPECT_EQ(host.lastKey(), QStringLiteral("admin_kyc_approve_stale"));
}

TEST_F(KycReviewViewTest, AClosedInstanceShowsOnlyItsNotice) {
    auto view = make(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_closed")));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_watch_notice")));
    // Neither a detail nor a photo may be requested for a closed instance, and the host's gate is
    // left untouched.
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_TRUE(host.gates.isEmpty());
}

TEST_F(KycReviewViewTest, TheFirstLoadMakesOneBodyAndEachPhotoChangesOnlyItsCell) {
    using namespace kyc_review_view_test;
    failTokens = {QStringLiteral("tok_back")};
    auto view = make();
    // While the detail is on its way: the loading body alone, no failure made on the way.
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_loading")));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_error")));
    ASSERT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("admin_kyc_img_retry_back")); }));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("admin_kyc_approve_wait")));
    ASSERT_TRUE(spinUntil([&] {
        // tile() is null while a slot has no picture to show, so each pointer is tested before
        // hasBytes().
        return view->tile(KycFileSlot::Front) && view->tile(KycFileSlot::Front)->hasBytes() && view->tile(KycFileSlot::Face) &&
               view->tile(KycFileSlot::Face)->hasBytes();
    }));
    // Two photos shown and one failed: still the one body the detail made, with its cells changed in it.
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("admin_kyc_doc_card")).size(), 1);
    // A body rebuilt for each photo could leave a second set of these widgets under the view,
    // which a count of one rules out.
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("admin_kyc_act_0")).size(), 1);
    EXPECT_FALSE(view->tile(KycFileSlot::Back));
    // findChild() finds hidden widgets too, so being present is not enough; the failure text must
    // be visible within the view.
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("admin_kyc_img_failed_back"))->isVisibleTo(view.get()));
}

}  // namespace zk::test
