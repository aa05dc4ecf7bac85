// The business-licence review against the test transport: its files in slot
// order, the gate they make in each state, the reload after a decision that
// found the licence no longer pending, and the buffers zeroed once gone.
#include "features/flow/forms/license_review_model.h"
#include "features/flow/forms/ui/license_review_view.h"
#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_license_api.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/media/ui/shop_private_image.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace zk::test {

namespace license_review_view_test {

// Gives the file handler a picture that decodes, in contrast to the plain text it sends for junk
// tokens.
QByteArray png() {
    QImage img(640, 400, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Empty bytes count as not wiped, so a tile that never received its image cannot satisfy the
// checks.
bool allZeros(const QByteArray& b) {
    return !b.isEmpty() && std::all_of(b.constBegin(), b.constEnd(), [](char c) { return c == 0; });
}

// Records gates and reloads in place of a page. Since load() builds nothing, a reload leaves the
// view under test in place.
struct Host : FlowDetailHost {
    QCoro::Task<> load() override {
        ++reloads;
        co_return;
    }
    void setApproveGate(std::optional<FlowApproveGate> gate) override { gates.append(gate); }
    void watchActFailures(QObject*, std::function<void(const QString&)> fn) override { failed = std::move(fn); }
    // "<unset>" means that no gate has been set yet, and "" that the last one was cleared.
    QString lastKey() const { return gates.isEmpty() ? QStringLiteral("<unset>") : gates.last() ? gates.last()->key : QString(); }
    QList<std::optional<FlowApproveGate>> gates;
    std::function<void(const QString&)> failed;
    int reloads = 0;
};

// The count is separate from the list so that a test can declare more files than it sends, such as
// 3 with only two entries.
Json detailOf(const Json& files, int fileCount) {
    return Json{{"merchant_name", "Aina Bakery"}, {"owner_sn", "1001"}, {"kind", "food"}, {"kind_name", ""},
                {"licno", "MBPJ-2024-11872"},     {"expire_date", "2027-06-30"}, {"files", files},
                {"file_count", fileCount}};
}

// files({0, 1}) gives two entries, slot 0 with "tok_0" and slot 1 with "tok_1".
Json files(std::initializer_list<int> slots) {
    Json out = Json::array();
    for (int s : slots) out.push_back(Json{{"slot", s}, {"token", "tok_" + std::to_string(s)}});
    return out;
}

}  // namespace license_review_view_test

class LicenseReviewViewTest : public RepositoryFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        // Seconds, not the transport fixture's 400 ms: a busy machine answers a picture later than that.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        peer.on(QStringLiteral("/api/v1/admin/shop/license/file"), [this](const peer::PeerRequest& r) {
            const std::string token = bodyOf(r).value("token", std::string());
            // Noted before the outcome is chosen, so refused and junk requests are in the list as
            // well.
            fetched << QString::fromStdString(token);
            // A success status alone must not count as an image; the view has to notice that the
            // blob is absent.
            if (failTokens.contains(QString::fromStdString(token)))
                return sealedJsonReply(Json{{"state", 1}});  // a success without its blob
            // Here the blob arrives but cannot be decoded, which exercises a later step than the
            // reply without one.
            if (junkTokens.contains(QString::fromStdString(token)))
                return sealedEnvelopeReply(Json{{"state", 1}}, {QByteArray("no picture in here")});
            return sealedEnvelopeReply(Json{{"state", 1}}, {license_review_view_test::png()});
        });
        serveDetail(license_review_view_test::detailOf(license_review_view_test::files({0, 1}), 2));
    }
    void serveDetail(const Json& value) {
        peer.on(QStringLiteral("/api/v1/admin/shop/license/detail"), sealedJsonReply(Json{{"state", 1}, {"value", value}}));
    }
    std::unique_ptr<LicenseReviewView> make(bool open = true) {
        auto* model = new LicenseReviewModel(QStringLiteral("901"), open, std::make_shared<AdminLicenseApi>(provider.get()));
        // This function object is local, but what it captures is the fixture, so the release can
        // still run after make() has returned.
        FlowSecureHold hold = [this](QString tag, std::function<bool()>) -> std::function<void()> {
            EXPECT_EQ(tag, QStringLiteral("shop_license_review"));
            return [this] { ++released; };
        };
        auto view = std::make_unique<LicenseReviewView>(model, host, hold);
        view->resize(420, 1600);
        view->show();
        return view;
    }
    static void shot(QWidget& w, const char* name) {
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w.grab().save(shotPath(QString::fromLatin1(name)));
    }
    [[nodiscard]] bool gateBecomes(QWidget& view, const QString& key) {
        return spinUntil([&] {
            // Rendering on every poll moves along whatever waits for the images to be painted.
            view.grab();
            return host.lastKey() == key;
        });
    }

    license_review_view_test::Host host;
    QSet<QString> failTokens, junkTokens;
    QStringList fetched;  // the tokens of the file requests, in order
    int released = 0;
};

TEST_F(LicenseReviewViewTest, GateFollowsTheImagesAndTheFileCount) {
    using namespace license_review_view_test;
    // Too few files, or none, gives the missing gate, while a file that is listed but does not
    // yield a picture gives the wait gate. The default for junk lets the other rows leave it out.
    struct Case {
        const char* name;
        Json files;
        int fileCount;
        QStringList failing;
        const char* gate;
        QStringList junk = {};  // blobs that are no picture
    } cases[] = {
        {"two images shown", files({0, 1}), 2, {}, ""},
        {"fewer files than declared", files({0, 1}), 3, {}, "shoplic_approve_missing"},
        {"no files", Json::array(), 0, {}, "shoplic_approve_missing"},
        {"an image without its blob", files({0, 1}), 2, {"tok_1"}, "shoplic_approve_wait"},
        {"an image that is no picture", files({0, 1}), 2, {}, "shoplic_approve_wait", {"tok_0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveDetail(detailOf(c.files, c.fileCount));
        failTokens = QSet<QString>(c.failing.begin(), c.failing.end());
        junkTokens = QSet<QString>(c.junk.begin(), c.junk.end());
        // Neighbouring rows expect the same key, twice missing and then twice wait, so a key left
        // from the row before would end the wait too early.
        host.gates.clear();
        auto view = make();
        ASSERT_TRUE(gateBecomes(*view, QString::fromUtf8(c.gate)));
        if (c.files.empty()) EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("shoplic_img_none")));
        // Both kinds of failure must offer the same retry. mid(4) cuts "tok_1" down to "1", the
        // slot in the button's name.
        for (const QString& t : c.failing + c.junk)
            EXPECT_TRUE(spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("shoplic_img_retry_") + t.mid(4)); }));
        if (c.fileCount == 3) shot(*view, "shoplic-review-missing");
    }
}

TEST_F(LicenseReviewViewTest, FilesShowInSlotOrderCaptionedFromOneAndGoZeroedWithTheView) {
    using namespace license_review_view_test;
    // Five entries, out of order, of which three are usable: slot 3, slot 0 sent as text, and slot
    // 1. The entry with slot 1.5 and the one without a token are left out.
    Json f = Json::array({Json{{"slot", 3}, {"token", "tok_3"}}, Json{{"slot", "0"}, {"token", "tok_0"}},
                          Json{{"slot", 1}, {"token", "tok_1"}}, Json{{"slot", 1.5}, {"token", "tok_x"}},
                          Json{{"slot", 2}}});
    // Declares 3, the number of usable entries, so the gate can clear although five were sent.
    serveDetail(detailOf(f, 3));
    auto view = make();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    shot(*view, "shoplic-review-loaded");
    QList<QByteArray> held;
    for (int slot : {0, 1, 3}) {
        ASSERT_TRUE(view->tile(slot)) << slot;
        // Shares the tile's storage, so the wipe can be observed after the view is gone.
        held << view->tile(slot)->bytes();
    }
    EXPECT_FALSE(view->tile(2));
    QStringList captions;
    // Hidden labels are found as well, so they are filtered out before the captions are compared.
    for (QLabel* l : view->findChildren<QLabel*>())
        if (l->isVisible()) captions << l->text();
    // Captions follow the position, not the slot: slots 0, 1 and 3 are captioned 1, 2 and 3.
    // Numbering by slot would give 1, 2 and 4, hence the check that 4 is absent.
    for (int n : {1, 2, 3})
        EXPECT_TRUE(captions.contains(zk::tr(QStringLiteral("shoplic_image_n"), {{QStringLiteral("n"), QString::number(n)}}))) << n;
    EXPECT_FALSE(captions.contains(zk::tr(QStringLiteral("shoplic_image_n"), {{QStringLiteral("n"), QStringLiteral("4")}})));
    if (ShopPrivateImageViewer* viewer = view->tile(3)->openViewer()) EXPECT_EQ(viewer->objectName(), QStringLiteral("shoplic_viewer"));
    view.reset();
    for (const QByteArray& b : held) EXPECT_TRUE(allZeros(b));
    EXPECT_EQ(released, 1);
}

TEST_F(LicenseReviewViewTest, AFailedImageRetriesWithAFreshTokenAndANoLongerPendingLicenceGoesStale) {
    using namespace license_review_view_test;
    failTokens = {QStringLiteral("tok_1")};
    auto view = make();
    ASSERT_TRUE(spinUntil([&] { return view->findChild<QPushButton*>(QStringLiteral("shoplic_img_retry_1")); }));
    // Kept for two checks: that the retry leaves this buffer where it is, and that going stale
    // fills it with zeros.
    const QByteArray kept = view->tile(0)->bytes();
    // The retry reads a fresh token; until that read answers nothing is fetched and approval
    // waits, even though the failed token would serve now.
    failTokens.clear();
    Json fresh = files({0, 1});
    fresh[1]["token"] = "tok_1_fresh";
    serveDetail(detailOf(fresh, 2));
    // Set after the first load and before the click, so the reply held back is the one to the
    // retry's own read.
    peer.holdNextReply(QStringLiteral("/api/v1/admin/shop/license/detail"));
    // From here on the list holds just the requests that the retry causes.
    fetched.clear();
    view->findChild<QPushButton*>(QStringLiteral("shoplic_img_retry_1"))->click();
    // The request has reached the server and its answer is being held, so the view is now between
    // the two steps.
    ASSERT_TRUE(spinUntil([&] { return peer.heldCount() == 1; }));
    QWidget* waiting = view->findChild<QWidget*>(QStringLiteral("shoplic_img_wait_1"));
    EXPECT_TRUE(waiting && waiting->isVisible());
    // There is no event to wait for when nothing should happen, so the pause gives a premature
    // fetch time to appear.
    spinIdle(200);
    view->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(fetched, QStringList());
    EXPECT_EQ(host.lastKey(), QStringLiteral("shoplic_approve_wait"));
    peer.releaseHeld();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    // The fresh detail lists both files, but only the failed slot is fetched again.
    EXPECT_EQ(fetched, QStringList{QStringLiteral("tok_1_fresh")});
    // The same address means the same buffer; an image fetched again would have equal bytes
    // elsewhere.
    EXPECT_EQ(view->tile(0)->bytes().constData(), kept.constData()) << "a shown image stays";

    // Not every refusal means that the licence has changed, so this one must neither close the
    // gate nor cause a reload.
    host.failed(QStringLiteral("shop.lic_self_review"));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.lastKey(), QString()) << "the reviewer's own licence changes nothing here";

    // The detail has to answer this way before the failure is reported, so that a load following
    // it agrees that the licence is no longer pending.
    peer.on(QStringLiteral("/api/v1/admin/shop/license/detail"),
            sealedJsonReply(Json{{"state", -1}, {"key", "shop.lic_not_pending"}, {"message", "no longer in review"}}));
    host.failed(QStringLiteral("shop.lic_not_pending"));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("shoplic_approve_stale")));
    EXPECT_EQ(host.reloads, 1);
    // The images are wiped as soon as the licence goes stale, while the view is still open.
    EXPECT_TRUE(allZeros(kept));
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("shoplic_review_retry")));
    shot(*view, "shoplic-review-stale");
}

TEST_F(LicenseReviewViewTest, AClosedInstanceShowsOnlyItsNotice) {
    auto view = make(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("shoplic_review_closed")));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("shoplic_watch_notice")));
    // With nothing left to decide, the view must not read the licence or its files, nor set a gate
    // on the host.
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_TRUE(host.gates.isEmpty());
}

}  // namespace zk::test
