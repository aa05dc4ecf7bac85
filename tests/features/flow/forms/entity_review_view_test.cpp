// The entity review against the test transport: which documents show, the gate
// they make in each state, the duplicate notice, and that every buffer a view
// fetched is zeros once the view is gone or its documents are replaced.
#include "features/flow/forms/entity_review_model.h"
#include "features/flow/forms/ui/entity_review_view.h"
#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "services/flow/engine/flow_registries.h"
#include "core/waker.h"
#include "services/shop/media/ui/shop_private_image.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>

namespace zk::test {

namespace entity_review_view_test {

// Encodes a real picture, since the tiles have to decode what they are sent. The buffer writes
// straight into out, and every call encodes into an array of its own, so two documents do not
// share storage even though they look the same.
QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// An empty array does not pass. Otherwise a tile that never received its bytes, or one that merely
// dropped them, would look as if it had been wiped.
bool allZeros(const QByteArray& b) {
    return !b.isEmpty() && std::all_of(b.constBegin(), b.constEnd(), [](char c) { return c == 0; });
}

// Stands in for the page around the view. It keeps every gate in the order set, so a test can look
// at passing states as well as the last, and it hands out the failure callback so a test can fire
// it with a key. Loading only counts: no new view is built, and the old one stays on screen.
struct Host : FlowDetailHost {
    QCoro::Task<> load() override {
        ++reloads;
        co_return;
    }
    void setApproveGate(std::optional<FlowApproveGate> gate) override { gates.append(gate); }
    // The watching object is ignored and a new callback replaces the earlier one, so failed
    // belongs to the view that registered last.
    void watchActFailures(QObject*, std::function<void(const QString&)> fn) override { failed = std::move(fn); }
    // Tells three states apart: "<unset>" when no gate was ever set, an empty text when the last
    // call lifted the gate, and the key otherwise. Without the first, waiting for a free gate
    // would succeed before the view had said anything.
    QString lastKey() const { return gates.isEmpty() ? QStringLiteral("<unset>") : gates.last() ? gates.last()->key : QString(); }
    QList<std::optional<FlowApproveGate>> gates;
    std::function<void(const QString&)> failed;
    int reloads = 0;
};

// Builds a submission from its slots. lic_1, lic_2 and auth_1 give the tokens tok_lic_1, tok_lic_2
// and tok_auth_1 but a files_n of 2, because only names starting with lic_ count as pages. The
// attempts value lands in two places, and raising it is how a test turns the reply into another
// submission.
Json detailOf(int repSelf, const QStringList& slots, int dupAccounts = 0, int attempts = 1) {
    Json files = Json::object();
    int pages = 0;
    for (const QString& s : slots) {
        files[s.toStdString()] = ("tok_" + s).toStdString();
        pages += s.startsWith(QLatin1String("lic_")) ? 1 : 0;
    }
    return Json{{"instid", "900"}, {"files_n", pages},   {"sn", "1001"},         {"name", "Aina Bakery Sdn Bhd"}, {"regno", "202301045521"},
                {"attempts", attempts}, {"rep_self", repSelf}, {"etype", 3},                  {"expire", ""},
                {"kyc", {{"realname", "Nur Aina"}, {"doctype", 1}, {"country", "MY"}}},
                {"dup", {{"reg_accounts", dupAccounts}, {"person_lines", 1}, {"attempt_no", attempts}}},
                {"files", files}};
}

// The detail and every document at once, as replies already read.
class AnsweredAtOnce : public AdminEntityApi {
public:
    explicit AnsweredAtOnce(Json detail) : AdminEntityApi(nullptr), m_detail(std::move(detail)) {}
    // Never suspends, so a caller has the reply before control returns to the event loop. It
    // answers from memory, which is why the base class gets no provider.
    QCoro::Task<Result> post(QString path, std::optional<Json>, bool, QList<QByteArray>) override {
        if (path.endsWith(QLatin1String("/detail"))) co_return Result::fromMap(Json{{"state", 1}, {"value", m_detail}});
        co_return Result::fromMap(Json{{"state", 1}}, ByteSlices{png(800, 500)});
    }

private:
    Json m_detail;
};

// The detail at once; each document when the test lets it come, shown or failed.
class HeldFiles : public AdminEntityApi {
public:
    explicit HeldFiles(Json detail) : AdminEntityApi(nullptr), m_detail(std::move(detail)) {}
    // Files a waker under the token and sleeps on it, so a token in asked means that a fetch is
    // waiting. Only the detail is answered at once.
    QCoro::Task<Result> post(QString path, std::optional<Json> body, bool, QList<QByteArray>) override {
        if (path.endsWith(QLatin1String("/detail"))) co_return Result::fromMap(Json{{"state", 1}, {"value", m_detail}});
        const QString token = toQString(body ? body->value("token", std::string()) : std::string());
        // Shared between the map and the sleeping coroutine: answer takes the map's share away
        // before it notifies, and the coroutine's own share keeps the waker alive until it has
        // resumed.
        auto held = std::make_shared<Waker>();
        asked[token] = held;
        co_await held->next();
        // Looked up after waking, not before, so the outcome is the one chosen by answer.
        if (failing.contains(token)) co_return Result::fromMap(Json{{"state", -1}, {"message", "gone"}});
        co_return Result::fromMap(Json{{"state", 1}}, ByteSlices{png(800, 500)});
    }
    // Lets the fetch of token answer; false when none waits.
    bool answer(const QString& token, bool shown) {
        // Taking the entry out makes a second answer for the same fetch return false, and lets a
        // test recognise a later fetch by the token turning up again.
        const std::shared_ptr<Waker> held = asked.take(token);
        if (!held) return false;
        if (shown) failing.remove(token);
        else failing.insert(token);
        // The outcome has to be stored before this call, because the woken coroutine reads it.
        held->notify();
        return true;
    }
    QMap<QString, std::shared_ptr<Waker>> asked;

private:
    Json m_detail;
    QSet<QString> failing;
};

}  // namespace entity_review_view_test

class EntityReviewViewTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base set-up only leaves that function. The wrapper makes this
        // one stop as well, before it uses a provider that may not be there.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        // Seconds, not the transport fixture's 400 ms: a busy machine answers a picture later than that.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        // The handler reads failTokens when a request arrives, so a test can change which
        // documents fail between two fetches without registering anything again. Failed answers
        // are counted in fileCalls too.
        peer.on(QStringLiteral("/api/v1/admin/entity/file"), [this](const peer::PeerRequest& r) {
            const std::string token = bodyOf(r).value("token", std::string());
            ++fileCalls;
            if (failTokens.contains(QString::fromStdString(token)))
                return sealedJsonReply(Json{{"state", -1}, {"message", "gone"}});
            return sealedEnvelopeReply(Json{{"state", 1}}, {entity_review_view_test::png(800, 500)});
        });
        serveDetail(entity_review_view_test::detailOf(0, {"lic_1", "lic_2", "auth_1"}, 2));
    }
    // Serving again replaces the detail for the requests that follow, which is how the tests
    // change a submission under an open view.
    void serveDetail(const Json& value) {
        peer.on(QStringLiteral("/api/v1/admin/entity/detail"), sealedJsonReply(Json{{"state", 1}, {"value", value}}));
    }
    // The same path as serveDetail, so the two override each other: a test that wants to recover
    // from this has to serve a detail again.
    void failDetail(const char* key) {
        peer.on(QStringLiteral("/api/v1/admin/entity/detail"),
                sealedJsonReply(Json{{"state", -1}, {"key", key}, {"message", "changed meanwhile"}}));
    }
    // The view is given the fixture's host and secure hold. It must not outlive the fixture, which
    // holds here because a test's local variables are destroyed before the fixture's members.
    std::unique_ptr<EntityReviewView> make(bool open = true) {
        auto* model = new EntityReviewModel(QStringLiteral("900"), open, std::make_shared<AdminEntityApi>(provider.get()));
        auto view = std::make_unique<EntityReviewView>(model, host, holdSecure, nullptr);
        view->resize(420, 2200);
        view->show();
        return view;
    }
    // Writes a picture only when ZK_TEST_SHOTS is set and not empty; an ordinary run leaves no
    // files behind.
    static void shot(QWidget& w, const char* name) {
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) w.grab().save(shotPath(QString::fromLatin1(name)));
    }
    // Paints until the gate settles on the key ("" for no gate).
    [[nodiscard]] bool gateBecomes(QWidget& view, const QString& key) {
        // The grab renders the view on every turn, so progress does not depend on the platform
        // delivering paint events. Only the last gate is compared: if it already has the key, this
        // returns at once, so a test after a change needs a different key before it or has to look
        // into host.gates.
        return spinUntil([&] {
            view.grab();
            return host.lastKey() == key;
        });
    }
    // The named widget of the body on screen; bodies replaced linger hidden until deleted.
    template <typename W = QWidget>
    static W* visible(QWidget& view, const QString& name) {
        // The search also finds hidden children, so the first match may belong to a body already
        // replaced. isVisibleTo asks about visibility inside the view and does not require the
        // window itself to be on screen.
        for (W* w : view.findChildren<W*>(name))
            if (w->isVisibleTo(&view)) return w;
        return nullptr;
    }
    // Slots without a tile are left out, so the result can be shorter than the list. The copies
    // are implicitly shared: they turn to zeros only if the tile overwrites the storage in place,
    // since a write that detached first would leave them as they were.
    QList<QByteArray> buffers(EntityReviewView& view, const QStringList& slots) {
        QList<QByteArray> out;
        for (const QString& s : slots)
            if (ShopPrivateImage* t = view.tile(s)) out << t->bytes();  // shares the tile's one buffer
        return out;
    }

    entity_review_view_test::Host host;
    QSet<QString> failTokens;
    int fileCalls = 0;
    int holds = 0;
    int released = 0;
    // Counts a hold when it is taken and a release when the returned function runs. The predicate
    // passed in is not called.
    FlowSecureHold holdSecure = [this](QString tag, std::function<bool()>) -> std::function<void()> {
        EXPECT_EQ(tag, QStringLiteral("admin_entity_detail"));
        ++holds;
        return [this] { ++released; };
    };
};

TEST_F(EntityReviewViewTest, ApproveUnlocksOnceEveryDocumentShowsAndEveryBufferIsZerosAfterClose) {
    using namespace entity_review_view_test;
    auto view = make();
    // The hold is in place as soon as the view exists, before any document has arrived.
    EXPECT_EQ(holds, 1);
    shot(*view, "entity-review-loading");
    ASSERT_TRUE(gateBecomes(*view, QString()));
    shot(*view, "entity-review-loaded");
    EXPECT_TRUE(visible(*view, QStringLiteral("entity_dup_notice"))) << "shown, not blocking";
    const QStringList slots = {QStringLiteral("lic_1"), QStringLiteral("lic_2"), QStringLiteral("auth_1")};
    for (const QString& s : slots) {
        ASSERT_TRUE(view->tile(s)) << s.toStdString();
        EXPECT_EQ(view->tile(s)->objectName(), QStringLiteral("entity_img_") + s);
    }
    // The viewer's checks run only when one was opened; without one the test goes straight on to
    // the buffers.
    if (ShopPrivateImageViewer* viewer = view->tile(QStringLiteral("lic_1"))->openViewer()) {
        EXPECT_EQ(viewer->objectName(), QStringLiteral("entity_viewer"));
        EXPECT_TRUE(viewer->hasImage());
        QCoreApplication::processEvents();
        shot(*viewer, "entity-review-viewer");
    }
    const QList<QByteArray> held = buffers(*view, slots);
    ASSERT_EQ(held.size(), 3);
    // Shows that the bytes were really there first, so that the zeros below are a change and not
    // the starting state.
    for (const QByteArray& b : held) EXPECT_FALSE(allZeros(b));
    // The held copies keep the storage alive past the view, so it can still be read after the
    // tiles are gone.
    view.reset();
    for (const QByteArray& b : held) EXPECT_TRUE(allZeros(b));
    EXPECT_EQ(released, 1);
}

TEST_F(EntityReviewViewTest, GateAndCellsFollowTheSubmission) {
    using namespace entity_review_view_test;
    // In "only the second page" files_n is 1 and one token is present, so a bare count would
    // match; the gate still reports a missing document because lic_1 has none. A single duplicate
    // account is enough for the notice.
    struct Case {
        const char* name;
        int repSelf;
        QStringList slots;
        QStringList failing;
        const char* gate;
        QStringList none;  // cells that say "not submitted"
        bool authCard;
        int dup;
    } cases[] = {
        {"representative with every page", 1, {"lic_1"}, {}, "", {}, false, 0},
        {"only the second page", 1, {"lic_2"}, {}, "entity_approve_missing", {"lic_1"}, false, 0},
        {"not the representative, no authorisation", 0, {"lic_1"}, {}, "entity_approve_missing", {"auth_1"}, true, 0},
        {"a document that fails", 1, {"lic_1", "lic_2"}, {"tok_lic_2"}, "entity_approve_wait", {}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveDetail(detailOf(c.repSelf, c.slots, c.dup));
        failTokens = QSet<QString>(c.failing.begin(), c.failing.end());
        // The host outlives the views of this loop. Without clearing, the gate left by the
        // previous case could satisfy the wait for this one.
        host.gates.clear();
        auto view = make();
        // Dropping the four characters of "tok_" turns a token back into its slot: tok_lic_2
        // becomes lic_2, the ending of the button's name.
        for (const QString& t : c.failing)
            ASSERT_TRUE(spinUntil([&] { return visible(*view, QStringLiteral("entity_img_retry_") + t.mid(4)); }));
        ASSERT_TRUE(gateBecomes(*view, QString::fromUtf8(c.gate)));
        // The documents' cells are in the lower part, which comes a turn after the gate.
        for (const QString& s : c.none)
            EXPECT_TRUE(spinUntil([&] { return visible(*view, QStringLiteral("entity_img_none_") + s) != nullptr; })) << s.toStdString();
        EXPECT_EQ(visible(*view, QStringLiteral("entity_dup_notice")) != nullptr, c.dup > 0);
        if (c.authCard) shot(*view, "entity-review-missing");
    }
}

TEST_F(EntityReviewViewTest, RetryTakesFreshTokensAndADocumentTheSubmissionLostCountsAsMissing) {
    using namespace entity_review_view_test;
    serveDetail(detailOf(1, {"lic_1", "lic_2"}));
    failTokens = {QStringLiteral("tok_lic_2")};
    auto view = make();
    ASSERT_TRUE(spinUntil([&] { return visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_2")); }));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("entity_approve_wait")));
    // Shares the tile's storage, so its address can be compared after the retry.
    const QByteArray first = view->tile(QStringLiteral("lic_1"))->bytes();

    // The same submission answers again: the failed page is fetched anew, the shown one stays.
    failTokens.clear();
    visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_2"))->click();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    EXPECT_TRUE(view->tile(QStringLiteral("lic_2"))->hasBytes());
    // Compares addresses, not contents. The peer sends the same picture every time, so equal bytes
    // would not tell a kept buffer from a fetched one.
    EXPECT_EQ(view->tile(QStringLiteral("lic_1"))->bytes().constData(), first.constData());

    // A reload replaces every document and zeroes the buffers it replaced.
    const QList<QByteArray> before = buffers(*view, {QStringLiteral("lic_1"), QStringLiteral("lic_2")});
    serveDetail(detailOf(1, {"lic_1", "lic_2"}));
    failTokens = {QStringLiteral("tok_lic_2")};
    host.failed(QStringLiteral("entity.changed"));
    ASSERT_TRUE(spinUntil([&] { return visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_2")); }));
    for (const QByteArray& b : before) EXPECT_TRUE(allZeros(b));

    // The fresh read of the same submission no longer has the failed page: it is missing now.
    Json lost = detailOf(1, {"lic_1"});
    // detailOf would count one page and the submission would look complete. Setting 2 keeps the
    // second page expected while its token is gone, which makes it missing instead of failed.
    lost["files_n"] = 2;
    serveDetail(lost);
    visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_2"))->click();
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("entity_approve_missing")));
    EXPECT_TRUE(visible(*view, QStringLiteral("entity_img_none_lic_2")));
}

TEST_F(EntityReviewViewTest, AChangedSubmissionGoesStaleUntilALoadSucceeds) {
    using namespace entity_review_view_test;
    auto view = make();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    const QByteArray shown = view->tile(QStringLiteral("lic_1"))->bytes();

    // Another failure key must leave the view as it is: the free gate stands and no load starts.
    host.failed(QStringLiteral("entity.gate_duplicate"));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.lastKey(), QString()) << "not a changed submission";

    // Set up before the failure is reported, so the load that follows is refused too and the stale
    // state stays to be looked at.
    failDetail("entity.changed");
    host.failed(QStringLiteral("entity.changed"));
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("entity_approve_stale")));
    EXPECT_EQ(host.reloads, 1);
    EXPECT_TRUE(allZeros(shown));
    ASSERT_TRUE(visible<QPushButton>(*view, QStringLiteral("entity_review_retry")));
    shot(*view, "entity-review-stale");

    serveDetail(detailOf(0, {"lic_1", "lic_2", "auth_1"}, 2, 2));
    // The position of the first gate set after the click. The wait below sees only the last gate,
    // so this index is what catches the state in between.
    const qsizetype before = host.gates.size();
    visible<QPushButton>(*view, QStringLiteral("entity_review_retry"))->click();
    ASSERT_TRUE(gateBecomes(*view, QString()));
    ASSERT_GT(host.gates.size(), before);
    // Makes sure this entry holds a gate before the next line dereferences it; a lifted gate is
    // stored as an empty optional.
    ASSERT_TRUE(host.gates.at(before));
    EXPECT_EQ(host.gates.at(before)->key, QStringLiteral("entity_approve_stale")) << "while the next load runs";
}

TEST_F(EntityReviewViewTest, AFirstLoadThatFindsTheSubmissionChangedStaysStaleWithoutReloading) {
    // The page builds a fresh view on every reload: that view must not reload again.
    failDetail("entity.changed");
    auto view = make();
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("entity_approve_stale")));
    // With a host that builds a new view per reload, a reload from here would meet the same
    // refusal and go round without end.
    EXPECT_EQ(host.reloads, 0);
    ASSERT_TRUE(visible<QPushButton>(*view, QStringLiteral("entity_review_retry")));
    visible<QPushButton>(*view, QStringLiteral("entity_review_retry"))->click();
    // The reload now comes from the button. This host only counts it, so the view stays and its
    // gate is still the stale one.
    ASSERT_TRUE(spinUntil([&] { return host.reloads == 1; }));
    EXPECT_EQ(host.lastKey(), QStringLiteral("entity_approve_stale"));
}

TEST_F(EntityReviewViewTest, ARetryThatFindsAnotherSubmissionGoesStale) {
    using namespace entity_review_view_test;
    serveDetail(detailOf(1, {"lic_1"}));
    failTokens = {QStringLiteral("tok_lic_1")};
    auto view = make();
    ASSERT_TRUE(spinUntil([&] { return visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_1")); }));
    // The token and the instance are the same as before; only the attempt number moves from 1 to
    // 2, and that alone must make it another submission.
    serveDetail(detailOf(1, {"lic_1"}, 0, 2));  // filed again meanwhile
    visible<QPushButton>(*view, QStringLiteral("entity_img_retry_lic_1"))->click();
    ASSERT_TRUE(gateBecomes(*view, QStringLiteral("entity_approve_stale")));
    EXPECT_EQ(host.reloads, 1);
    auto* error = visible(*view, QStringLiteral("entity_review_error"));
    ASSERT_TRUE(error);
}

TEST_F(EntityReviewViewTest, AClosedInstanceShowsOnlyItsNoticeAndAViewClosedMidFetchSetsNoGate) {
    {
        // Its own block destroys this view before the next is made. A closed instance asks the
        // peer for nothing, so no gate can follow.
        auto view = make(false);
        QCoreApplication::processEvents();
        EXPECT_TRUE(visible(*view, QStringLiteral("entity_review_closed")));
        EXPECT_FALSE(visible(*view, QStringLiteral("entity_watch_notice")));
        EXPECT_TRUE(peer.requests().isEmpty());
        EXPECT_TRUE(host.gates.isEmpty());
    }
    auto view = make();
    // Waits until a document request has reached the peer, so that the view is destroyed with its
    // fetches under way.
    ASSERT_TRUE(spinUntil([&] { return fileCalls > 0; }));
    view.reset();
    // Counted after the view is gone, so anything its destruction did to the gate is not mistaken
    // for a late reply.
    const qsizetype gates = host.gates.size();
    // The peer still receives the remaining requests without the view. The event rounds after this
    // give their replies a chance to arrive and do harm if something still listened.
    ASSERT_TRUE(spinUntil([&] { return fileCalls >= 3; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(host.gates.size(), gates) << "nothing reaches the page once the view is gone";
}

TEST_F(EntityReviewViewTest, TheFirstBodyBringsItsLowerPartOnALaterTurnAndABodyMadeAnewHasItAtOnce) {
    using namespace entity_review_view_test;
    // With replies that never suspend, the first body is built without the event loop running, so
    // the checks right after show() see the first turn alone.
    auto* model = new EntityReviewModel(QStringLiteral("900"), true,
                                        std::make_shared<AnsweredAtOnce>(detailOf(0, {"lic_1", "lic_2", "auth_1"}, 2)));
    EntityReviewView view(model, host, holdSecure, nullptr);
    view.resize(420, 2200);
    view.show();
    // The notices and the entity's details at once; the identity, findings and documents on a later turn.
    EXPECT_TRUE(visible(view, QStringLiteral("entity_dup_notice")));
    EXPECT_TRUE(visible(view, QStringLiteral("entity_info_card")));
    // Searches for the widget itself and not for a visible one: the lower part must not exist yet,
    // hidden or otherwise.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("entity_kyc_card")));
    EXPECT_FALSE(view.tile(QStringLiteral("lic_1")));
    ASSERT_TRUE(test::spinUntil([&] { return visible(view, QStringLiteral("entity_kyc_card")); }));
    EXPECT_TRUE(visible(view, QStringLiteral("entity_dup_card")));
    for (const char* slot : {"lic_1", "lic_2", "auth_1"})
        ASSERT_TRUE(visible(view, QStringLiteral("entity_img_") + QLatin1String(slot))) << slot;
    ASSERT_TRUE(gateBecomes(view, QString()));

    // Told of a change that leaves it standing, the body keeps all of it in the same turn, the tiles kept.
    ShopPrivateImage* tile = view.tile(QStringLiteral("lic_1"));
    // Raises the model's signal by hand with nothing changed behind it. The checks follow without
    // an event turn, so a body that was torn down and completed later would fail them.
    Q_EMIT view.model().changed();
    EXPECT_TRUE(visible(view, QStringLiteral("entity_kyc_card")));
    EXPECT_EQ(visible<ShopPrivateImage>(view, QStringLiteral("entity_img_lic_1")), tile);
    EXPECT_TRUE(tile->hasBytes());
}

TEST_F(EntityReviewViewTest, ADocumentShownFailedOrFetchedAgainChangesItsOwnCellAlone) {
    using namespace entity_review_view_test;
    auto api = std::make_shared<HeldFiles>(detailOf(0, {"lic_1", "lic_2", "auth_1"}, 2));
    EntityReviewView view(new EntityReviewModel(QStringLiteral("900"), true, api), host, holdSecure, nullptr);
    view.resize(420, 2200);
    view.show();
    // Three waiting tokens mean that the tiles exist and their fetches are held, the state from
    // which the steps below start.
    ASSERT_TRUE(spinUntil([&] { return api->asked.size() == 3; }));
    // What must stand through every step: the body's own parts and the tiles not concerned.
    const QPointer<QWidget> info = visible(view, QStringLiteral("entity_info_card"));
    const QPointer<QWidget> kyc = visible(view, QStringLiteral("entity_kyc_card"));
    ASSERT_TRUE(info && kyc);
    const auto stands = [&] { return info && info->isVisibleTo(&view) && kyc && kyc->isVisibleTo(&view); };
    const QPointer<ShopPrivateImage> lic1 = view.tile(QStringLiteral("lic_1"));
    const QPointer<ShopPrivateImage> auth = view.tile(QStringLiteral("auth_1"));
    const QPointer<ShopPrivateImage> lic2 = view.tile(QStringLiteral("lic_2"));

    ASSERT_TRUE(api->answer(QStringLiteral("tok_lic_1"), true));
    ASSERT_TRUE(spinUntil([&] { return lic1 && lic1->hasBytes(); }));
    // One document shows and two are still held, so approval has to keep waiting.
    ASSERT_TRUE(gateBecomes(view, QStringLiteral("entity_approve_wait")));
    EXPECT_TRUE(stands());
    EXPECT_EQ(view.tile(QStringLiteral("lic_1")), lic1.data());
    EXPECT_EQ(view.tile(QStringLiteral("auth_1")), auth.data());

    // A failure takes its own tile (its buffer with it) and leaves the others fetching.
    ASSERT_TRUE(api->answer(QStringLiteral("tok_lic_2"), false));
    ASSERT_TRUE(spinUntil([&] { return visible<QPushButton>(view, QStringLiteral("entity_img_retry_lic_2")); }));
    // The tile is really destroyed, not just hidden, which the null pointer proves.
    EXPECT_FALSE(lic2);
    EXPECT_FALSE(view.tile(QStringLiteral("lic_2")));
    EXPECT_TRUE(stands());
    EXPECT_EQ(view.tile(QStringLiteral("lic_1")), lic1.data());
    EXPECT_TRUE(lic1->hasBytes());
    EXPECT_EQ(visible<ShopPrivateImage>(view, QStringLiteral("entity_img_auth_1")), auth.data());

    // Fetched again, the failed page gets a tile of its own in its cell; the page is free once all show.
    const quint64 failed = view.model().image(QStringLiteral("lic_2"))->serial;
    visible<QPushButton>(view, QStringLiteral("entity_img_retry_lic_2"))->click();
    // The fresh read's token, and the fetch of the tile made for it.
    ASSERT_TRUE(spinUntil([&] {
        // Both parts are needed: a new serial says that the fresh read has arrived, and the token
        // back in asked says that the new tile has begun its fetch. answer removed the token
        // earlier, so it cannot be a leftover, and answering sooner would find nothing waiting.
        return view.model().image(QStringLiteral("lic_2"))->serial != failed && api->asked.contains(QStringLiteral("tok_lic_2"));
    }));
    ASSERT_TRUE(visible<ShopPrivateImage>(view, QStringLiteral("entity_img_lic_2")));
    EXPECT_FALSE(visible(view, QStringLiteral("entity_img_failed_lic_2")));
    ASSERT_TRUE(api->answer(QStringLiteral("tok_lic_2"), true));
    // This fetch has been held while the other two documents came and failed; once it answers,
    // nothing is left to wait for.
    ASSERT_TRUE(api->answer(QStringLiteral("tok_auth_1"), true));
    ASSERT_TRUE(gateBecomes(view, QString()));
    EXPECT_TRUE(stands());
    EXPECT_EQ(view.tile(QStringLiteral("lic_1")), lic1.data());
    EXPECT_EQ(view.tile(QStringLiteral("auth_1")), auth.data());
    for (const char* slot : {"lic_1", "lic_2", "auth_1"})
        EXPECT_TRUE(visible<ShopPrivateImage>(view, QStringLiteral("entity_img_") + QLatin1String(slot))->hasBytes()) << slot;
}

}  // namespace zk::test
