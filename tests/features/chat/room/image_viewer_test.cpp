// The image viewer: the picture loads with its lease held and released on
// leaving; expired media retries with force; the save button follows the
// burn-after-reading rule, also when it changes while open; a recall, burn or
// media drop of the shown message ends the viewer's download, one of another
// message changes nothing; a double click zooms to 2.5 at the point or back.
#include "features/chat/room/image_viewer_controller.h"
#include "features/chat/room/ui/image_viewer.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/chat/im/conversation.h"
#include "support/manual_time.h"
#include "widgets/kit_animation.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

ChatMessage imageMessage(const QString& id, const QString& convKey, int burn = 0, int state = MsgState::normal) {
    ChatMessage m;
    m.id = id;
    m.convkey = convKey;
    m.kind = MsgKind::image;
    m.state = state;
    m.fromsn = QStringLiteral("2002");
    m.content = QStringLiteral(R"({"filekey":"f-%1","key":"a2V5","name":"%1.png","mime":"image/png"})").arg(id);
    if (burn > 0) m.extra = QStringLiteral(R"({"burn":%1})").arg(burn);
    return m;
}

QByteArray png() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Handlers an event source keeps with their context.
template <class T>
struct Hook {
    QList<std::pair<QPointer<QObject>, std::function<void(const T&)>>> handlers;
    void add(QObject* ctx, std::function<void(const T&)> fn) { handlers.append({ctx, std::move(fn)}); }
    void fire(const T& value) const {
        for (const auto& [ctx, fn] : handlers)
            if (ctx) fn(value);
    }
};

// The viewer's outside: a scripted download, flags, saves and event hooks.
struct Outside {
    QList<ImMediaFetch> answers;  // taken in order; none left: the download waits
    QList<ImFetchOptions> asked;
    std::function<void()> onFetch;
    bool convBurn = false;
    QStringList saved;
    int releases = 0;
    FlightSignal gate;
    bool held = false;

    ImageViewerDeps deps() {
        ImageViewerDeps d;
        d.fetch = keepCaptures([this](Attachment, int kind, ImFetchOptions o) -> QCoro::Task<ImMediaFetch> {
            EXPECT_EQ(kind, MsgKind::image);
            asked << o;
            if (o.onProgress) o.onProgress(0.5);
            if (held) co_await qCoro(&gate, &FlightSignal::done);
            ImMediaFetch f = answers.isEmpty() ? ImMediaFetch::of(MediaFetchState::failed) : answers.takeFirst();
            co_return f;
        });
        d.mySn = [] { return QStringLiteral("1001"); };
        d.convFlag = [this](int, const QString&, qint64 bit) { return convBurn && bit == ConvFlag::burn; };
        d.saveBytes = [this](QByteArray, QString name) -> QCoro::Task<> {
            saved << name;
            co_return;
        };
        d.onRecall = [this](QObject* ctx, std::function<void(const ChatMessage&)> fn) { recalled.add(ctx, std::move(fn)); };
        d.onBurned = [this](QObject* ctx, std::function<void(const ChatMessage&)> fn) { burned.add(ctx, std::move(fn)); };
        d.onGone = [this](QObject* ctx, std::function<void(const ImMediaGone&)> fn) { gone.add(ctx, std::move(fn)); };
        d.onConversations = [this](QObject* ctx, std::function<void()> fn) {
            listChanged.add(ctx, [fn](const int&) { fn(); });
        };
        return d;
    }
    ImMediaFetch ok(const QByteArray& bytes) {
        ImMediaFetch f{MediaFetchState::ok, bytes, nullptr};
        return f;
    }

    Hook<ChatMessage> recalled;
    Hook<ChatMessage> burned;
    Hook<ImMediaGone> gone;
    Hook<int> listChanged;
};

TEST(ImageViewerTest, LoadsExpiresRetriesWithForceAndFailsClearly) {
    struct Case {
        const char* name;
        QList<MediaFetchState> states;
        bool expired;
        const char* errorKey;
        bool bytes;
    } cases[] = {
        {"ok", {MediaFetchState::ok}, false, "", true},
        {"failed", {MediaFetchState::failed}, false, "msg_load_failed", false},
        {"cancelled", {MediaFetchState::cancelled}, false, "msg_load_failed", false},
        {"expired", {MediaFetchState::expired}, true, "", false},
    };
    for (const Case& c : cases) {
        Outside out;
        for (MediaFetchState s : c.states)
            out.answers << (s == MediaFetchState::ok ? out.ok(png()) : ImMediaFetch::of(s));
        ImageViewerController viewer(out.deps(), imageMessage("9", "1:2002"));
        test::await(viewer.load());
        EXPECT_EQ(viewer.expired().get(), c.expired) << c.name;
        EXPECT_EQ(viewer.errorText().get(), *c.errorKey ? zk::tr(QString::fromLatin1(c.errorKey)) : QString()) << c.name;
        EXPECT_EQ(viewer.bytes().get().has_value(), c.bytes) << c.name;
        EXPECT_DOUBLE_EQ(viewer.progress().get(), 0.5) << c.name;
        ASSERT_EQ(out.asked.size(), 1);
        EXPECT_TRUE(out.asked[0].hold);
        EXPECT_FALSE(out.asked[0].force);
    }
    // Expired, then the retry asks again with force and shows the picture.
    Outside out;
    out.answers = {ImMediaFetch::of(MediaFetchState::expired), out.ok(png())};
    ImageViewerController viewer(out.deps(), imageMessage("9", "1:2002"));
    test::await(viewer.load());
    ASSERT_TRUE(viewer.expired().get());
    viewer.retry();
    ASSERT_TRUE(test::spinUntil([&] { return viewer.bytes().get().has_value(); }));
    EXPECT_FALSE(viewer.expired().get());
    EXPECT_TRUE(out.asked.last().force);

    // A message without a usable attachment.
    ChatMessage broken = imageMessage("9", "1:2002");
    broken.content = QStringLiteral("{}");
    ImageViewerController none(out.deps(), broken);
    test::await(none.load());
    EXPECT_EQ(none.errorText().get(), zk::tr(QStringLiteral("msg_broken")));
}

TEST(ImageViewerTest, SavingFollowsTheBurnRuleWhileOpen) {
    struct Case {
        ChatMessage message;
        bool convBurn;
        bool canSave;
    } cases[] = {
        {imageMessage("1", "1:2002"), false, true},
        {imageMessage("1", "1:2002"), true, false},
        {imageMessage("1", "2:g1"), true, true},  // groups burn only by the message's own seconds
        {imageMessage("1", "2:g1", 30), false, false},
        {imageMessage("1", "1:2002", 30, MsgState::recalled), false, true},
    };
    for (const Case& c : cases) {
        Outside out;
        out.convBurn = c.convBurn;
        out.answers = {out.ok(png())};
        ImageViewerController viewer(out.deps(), c.message);
        EXPECT_FALSE(viewer.canSave()) << "nothing to save before the bytes";
        test::await(viewer.load());
        EXPECT_EQ(viewer.canSave(), c.canSave) << c.message.convkey.toStdString();
    }
    // Saved under its name; burn switched on meanwhile: the tap only refreshes.
    Outside out;
    out.answers = {out.ok(png())};
    ImageViewerController viewer(out.deps(), imageMessage("1", "1:2002"));
    test::await(viewer.load());
    test::await(viewer.save());
    EXPECT_EQ(out.saved, QStringList{"1.png"});
    const int rev = viewer.saveRev().get();
    out.convBurn = true;
    out.listChanged.fire(0);
    EXPECT_GT(viewer.saveRev().get(), rev);
    EXPECT_FALSE(viewer.canSave());
    test::await(viewer.save());
    EXPECT_EQ(out.saved.size(), 1);
}

TEST(ImageViewerTest, ARecallBurnOrDropOfTheShownMessageEndsTheViewer) {
    const QString key = QStringLiteral("1:2002");
    ChatMessage other = imageMessage("8", key);
    ChatMessage elsewhere = imageMessage("9", QStringLiteral("1:3003"));
    struct Case {
        const char* name;
        std::function<void(Outside&)> fire;
        const char* textKey;
    } cases[] = {
        {"recall", [&](Outside& o) { o.recalled.fire(imageMessage("9", key)); }, "chat_recalled"},
        {"burn", [&](Outside& o) { o.burned.fire(imageMessage("9", key)); }, "chat_burned"},
        {"drop", [&](Outside& o) { o.gone.fire(ImMediaGone{QStringLiteral("1001"), key, QStringLiteral("9"), {}}); }, "msg_broken"},
    };
    for (const Case& c : cases) {
        Outside out;
        out.held = true;
        out.answers = {out.ok(png())};
        ImageViewerController viewer(out.deps(), imageMessage("9", key));
        viewer.start();
        ASSERT_EQ(out.asked.size(), 1);
        const DownloadCancel cancel = *out.asked[0].cancel;
        // Another message, or the same id in another conversation: nothing.
        out.recalled.fire(other);
        out.recalled.fire(elsewhere);
        EXPECT_FALSE(cancel.isCancelled()) << c.name;
        c.fire(out);
        EXPECT_TRUE(cancel.isCancelled()) << c.name;
        EXPECT_EQ(viewer.goneText().get(), zk::tr(QString::fromLatin1(c.textKey))) << c.name;
        // The download finishing later shows nothing.
        Q_EMIT out.gate.done();
        ASSERT_TRUE(test::spinUntil([&] { return out.answers.isEmpty(); }));
        EXPECT_FALSE(viewer.bytes().get().has_value()) << c.name;
        EXPECT_FALSE(viewer.canSave());
    }
}

TEST(ImageViewerTest, DoubleClickZoomsAtThePointAndBack) {
    test::ManualTime time;
    ZoomImageView view(time.source());
    view.resize(400, 300);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::blue);
    view.setImage(image);

    view.doubleTapAt(QPointF(100, 50));
    EXPECT_TRUE(view.animating());
    time.advance(ZoomImageView::kZoomMs / 2);
    const QTransform half = view.zoom();
    EXPECT_GT(half.m11(), 1.0);
    EXPECT_LT(half.m11(), ZoomImageView::kZoomIn);
    time.advance(ZoomImageView::kZoomMs + KitAnimation::kFrameMs);
    EXPECT_FALSE(view.animating());
    // A point q shows at 2.5 q - tap.
    EXPECT_EQ(view.zoom().map(QPointF(100, 50)), QPointF(150, 75));
    EXPECT_DOUBLE_EQ(view.zoom().m11(), 2.5);

    // Zoomed beyond 1.5: back to the whole picture.
    view.doubleTapAt(QPointF(10, 10));
    time.advance(ZoomImageView::kZoomMs + KitAnimation::kFrameMs);
    EXPECT_TRUE(view.zoom().isIdentity());
    // At 1.5 or below: in again.
    view.setZoom(QTransform::fromScale(1.5, 1.5));
    view.doubleTapAt(QPointF(0, 0));
    time.advance(ZoomImageView::kZoomMs + KitAnimation::kFrameMs);
    EXPECT_DOUBLE_EQ(view.zoom().m11(), 2.5);
}

TEST(ImageViewerTest, TheViewShowsTheSaveButtonOnlyWhenAllowed) {
    test::ManualTime time;
    Outside out;
    out.answers = {out.ok(png())};
    ImageViewerDeps deps = out.deps();
    QStringList blurs;
    deps.placeholder = [&](const QString& blur, QWidget* parent) -> QWidget* {
        blurs << blur;
        return new QWidget(parent);
    };
    ChatMessage m = imageMessage("1", "1:2002");
    m.content.replace(QStringLiteral("\"name\""), QStringLiteral("\"blur\":\"AQID\",\"name\""));
    auto viewer = std::make_unique<ImageViewerController>(deps, m);
    ImageViewerView view(*viewer, time.source());
    EXPECT_EQ(blurs, QStringList{"AQID"}) << "the loading view lies over the blur placeholder";
    view.resize(400, 600);
    view.show();
    auto* save = view.findChild<QToolButton*>(QStringLiteral("image_viewer_save"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isVisible());
    test::await(viewer->load());
    EXPECT_TRUE(save->isVisible());
    out.convBurn = true;
    out.listChanged.fire(0);
    EXPECT_FALSE(save->isVisible());
    EXPECT_TRUE(view.grab().save(test::shotPath(QStringLiteral("image_viewer_unit"))));
}

}  // namespace
}  // namespace zk
