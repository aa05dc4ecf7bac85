// The comment sheet as drawn over a window's overlay against the test peer,
// light and dark: a thread with its replies expanded, a comment pending until
// the server takes it, the edit bar, the leave guard that Escape and a click
// outside answer while a picture is attached, and a comment that failed after
// its sheet closed.
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "peer/ugc_peer.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_acts/ugc_skinned.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/row_list_view.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

namespace zk::ugc_comment_sheet_test {

// Drives the real comment sheet widget in a shown window, with an in-process peer answering its
// requests. The fixture builds a repository per account whose calls go straight to the peer's
// handlers, and hands the same repository and cache to each sheet a test opens. Posts can be held
// at a gate, so a test can look at the state between sending and the answer. Tests seed comments
// first, open the sheet, act through clicks, keys or the thread object, then spin the event loop
// until the expected state shows. A sheet has to be gone from the window before the next one is
// opened, because sheets are looked up as children of that window.
const QString kAnn = QStringLiteral("5001");
const QString kBob = QStringLiteral("5002");
const QString kArticle = QStringLiteral("88");

// Member order matters: repo and cache are built from members declared above them, and host is
// declared after the window it sits on, so it is destroyed first.
class UgcCommentSheetTest : public test::UgcSkinnedTest {
protected:
    // The overlay host needs the window and is published through kitPorts before any sheet opens.
    // The window must be shown too, because openSheet waits for the list to be visible and a child
    // of a hidden window never is.
    void SetUp() override {
        UgcSkinnedTest::SetUp();
        ugc.install(api);
        ugc.accounts = [] { return QList<peer::UgcPeer::Account>{{kAnn, "Ann Lee", ""}, {kBob, "Bob Marsh", ""}}; };
        ugc.area(1, kArticle);
        window.resize(900, 720);
        host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
        window.show();
    }
    // Closes what a test left open, then gives the detached openings a few event rounds to finish
    // while the host still exists. The port is cleared before the host is destroyed, so it never
    // points at a dead object.
    void TearDown() override {
        while (host->closeTop()) {
        }
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        kitPorts().overlay = nullptr;
        host.reset();
        UgcSkinnedTest::TearDown();
    }

    // A client for one account: the call is handed to the peer's handler under "/api/v1" with the
    // session set to sn, and a path without a handler yields state -1. The gate comes before the
    // handler, so a held post has not reached the peer or its counters. A coroutine lambda's
    // captures live in the closure, not in the coroutine frame, so they must be kept alive while a
    // post is suspended here.
    UgcRepository as(const QString& sn) {
        return UgcRepository(keepCaptures([this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
            if (path == QLatin1String("/ugc/post") && shut) co_await qCoro(&gate, &FlightSignal::done);
            peer::SealedCall call;
            call.body = std::move(body);
            call.session.sn = sn;
            call.request.path = QStringLiteral("/api/v1") + path;
            const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
            co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
        }));
    }
    // Posts straight to the peer and waits for the stored comment, whose postid later steps need.
    // Form 1 is a comment of its own, form 2 a reply. Call it while the gate is open: a held post
    // would block the wait with nothing left to release it.
    UgcPost seed(const QString& sn, const QString& text, const QString& replyTo = {}) {
        UgcRepository r = as(sn);
        UgcPostInput in;
        in.content = text;
        in.form = replyTo.isEmpty() ? 1 : 2;
        in.replyTo = replyTo;
        in.target = kArticle;
        in.type = 1;
        return test::await(r.post(in));
    }
    // Repository and cache are passed as pointers to fixture members, so the sheet must not
    // outlive the fixture. Sharing one cache is what lets a later sheet see state an earlier one
    // left behind.
    UgcCommentSheetDeps deps() {
        UgcCommentSheetDeps d;
        d.thread.repo = &repo;
        d.thread.resident = &cache;
        auto ports = std::make_shared<UgcActionPorts>();
        ports->repo = &repo;
        ports->signedIn = [] { return true; };
        d.thread.actions = ports;
        d.thread.makeMedia = [](std::function<UgcCaps()> caps, std::function<void()> changed) {
            return std::make_shared<UgcMediaDraft>(std::move(caps), std::move(changed));
        };
        d.thread.toastFailure = [](const UgcFailure&) {};
        return d;
    }
    // The opening runs detached because the test has to act while the sheet is up. On a timeout
    // the failure is recorded but the function still returns, possibly with null, so callers
    // assert the pointer before using it.
    UgcCommentSheet* openSheet() {
        runDetached(openUgcCommentSheet(&window, 1, kArticle, deps(), [this](int d) { deltas << d; }),
                    QStringLiteral("test"));
        UgcCommentSheet* sheet = nullptr;
        EXPECT_TRUE(test::spinUntil(
            [&] {
                sheet = window.findChild<UgcCommentSheet*>();
                return sheet && !sheet->thread().loading() && sheet->list()->isVisible();
            },
            30000));
        return sheet;
    }
    void settle() {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }
    // The skin goes into the file name, so the dark pass does not overwrite the light one.
    void shot(const QString& name, bool dark) {
        settle();
        window.grab().save(test::shotPath(name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
    }
    // Finds the row by key, scrolls it into view so its rectangle lies in the viewport, and asks
    // the delegate where the part is drawn. A null rectangle means the row does not offer that
    // part. The asserts leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    static void click(UgcCommentSheet* sheet, const QString& rowKey, UgcCommentDelegate::Part part) {
        const int row = sheet->rows()->find(rowKey);
        ASSERT_GE(row, 0) << rowKey.toStdString();
        const QModelIndex index = sheet->rows()->index(row);
        sheet->list()->scrollTo(index);
        const QRect r = sheet->delegate()->partRect(sheet->list()->visualRect(index), index, part);
        ASSERT_FALSE(r.isNull());
        QTest::mouseClick(sheet->list()->viewport(), Qt::LeftButton, {}, r.center());
    }

    peer::TestPeer api;
    peer::UgcPeer ugc;
    // Emitting done wakes the posts already waiting; shut decides whether later ones wait. Tests
    // clear shut before emitting, so that a post made after the release is not stuck.
    FlightSignal gate;
    bool shut = false;
    UgcRepository repo = as(kAnn);
    test::ManualClock clock;
    ResidentCache cache{&clock};
    QWidget window;
    std::unique_ptr<OverlayHost> host;
    QList<int> deltas;
};

TEST_F(UgcCommentSheetTest, AThreadAPendingCommentTheEditBarAndTheLeaveGuard) {
    const UgcPost root = seed(kBob, "The interview with the harbour master was the best part. Who else read it twice?");
    for (const char* text : {"Same here!", "I missed it, thanks", "Worth a second read", "The photos too"})
        seed(kAnn, text, root.postid);
    const UgcPost mine = seed(kAnn, "Long thread, but @Bob Marsh is right about the harbour.");
    // Both passes run on the same peer data, so the dark pass already finds the comment sent in
    // the light one. The checks therefore go by postid or by the first item, not by the total.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        skin(dark ? Skins::dark : Skins::light);
        UgcCommentSheet* sheet = openSheet();
        ASSERT_TRUE(sheet);
        UgcCommentThread& t = sheet->thread();

        // Two previews of four replies: the rest shows on expanding, then it folds back.
        ASSERT_GE(sheet->rows()->find(root.postid), 0);
        // The replies sit in a row of their own, keyed "t" plus the root's postid, while the root
        // comment's row is keyed by the bare postid.
        ASSERT_NO_FATAL_FAILURE(click(sheet, QStringLiteral("t") + root.postid, UgcCommentDelegate::Part::expand));
        ASSERT_TRUE(test::spinUntil([&] { return t.expanded().value(root.postid).size() == 4; }, 30000));
        const int thread = sheet->rows()->find(QStringLiteral("t") + root.postid);
        ASSERT_GE(thread, 0);
        EXPECT_EQ(sheet->rows()->rowAt(thread).more, 0);
        EXPECT_TRUE(sheet->rows()->rowAt(thread).collapsible);
        sheet->list()->scrollTo(sheet->rows()->index(0));
        shot(QStringLiteral("ugc_comment_thread"), dark);

        // A comment shows pending at once and is confirmed when the server takes it.
        shut = true;
        auto* input = window.findChild<QPlainTextEdit*>(QStringLiteral("ugc_comment_input"));
        ASSERT_TRUE(input);
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("Sent from the ferry"));
        auto* send = window.findChild<QToolButton*>(QStringLiteral("ugc_comment_send"));
        ASSERT_TRUE(send && send->isEnabled());
        send->click();
        ASSERT_TRUE(test::spinUntil([&] { return t.pending().size() == 1; }, 30000));
        // A pending comment has no postid yet, so its row is keyed by its local number: seq 3
        // gives "p3". Once confirmed, that row goes and one keyed by the postid takes its place.
        const QString pendingKey = QStringLiteral("p%1").arg(t.pending()[0].seq);
        ASSERT_GE(sheet->rows()->find(pendingKey), 0);
        sheet->list()->scrollTo(sheet->rows()->index(0));
        shot(QStringLiteral("ugc_comment_pending"), dark);
        shut = false;
        Q_EMIT gate.done();
        ASSERT_TRUE(test::spinUntil([&] { return t.pending().isEmpty(); }, 30000));
        EXPECT_LT(sheet->rows()->find(pendingKey), 0);
        ASSERT_FALSE(t.items().isEmpty());
        EXPECT_EQ(t.items()[0].content, "Sent from the ferry");
        EXPECT_GE(sheet->rows()->find(t.items()[0].postid), 0);
        EXPECT_EQ(deltas, QList<int>{1});
        // Without this the dark pass would see two entries instead of the single 1 it expects.
        deltas.clear();

        // Editing shows its bar; cancelling gives the plain composer back.
        const auto it = std::find_if(t.items().cbegin(), t.items().cend(),
                                     [&](const UgcPost& p) { return p.postid == mine.postid; });
        ASSERT_NE(it, t.items().cend());
        t.startEdit(*it);
        ASSERT_TRUE(test::spinUntil(
            [&] { return window.findChild<QToolButton*>(QStringLiteral("ugc_comment_edit_cancel")) != nullptr; },
            30000));
        EXPECT_EQ(t.draft().rawText(), mine.content);
        shot(QStringLiteral("ugc_comment_edit"), dark);
        window.findChild<QToolButton*>(QStringLiteral("ugc_comment_edit_cancel"))->click();
        ASSERT_TRUE(test::spinUntil([&] { return !t.editing(); }, 30000));

        // With a picture attached Escape asks first; cancelling keeps the sheet and its picture.
        ASSERT_TRUE(t.media());
        // The block is put directly into the draft, so no file picker or upload is involved;
        // having media is enough to make the thread guarded.
        t.media()->editing().appendBlocks({t.media()->editing().mediaBlock("image", "k-pic", "k-pic", 40, 30)});
        ASSERT_TRUE(t.guarded());
        QTest::keyClick(host->top(), Qt::Key_Escape);
        // Two entries are the sheet and the question on top of it. The question is then the top
        // entry, so finish(false) below answers it and not the sheet.
        ASSERT_TRUE(test::spinUntil([&] { return host->entries().size() == 2; }, 30000));
        EXPECT_TRUE(sheet->asking());
        shot(QStringLiteral("ugc_comment_guard"), dark);
        host->top()->finish(false);
        ASSERT_TRUE(test::spinUntil([&] { return !sheet->asking(); }, 30000));
        EXPECT_EQ(host->entries().size(), 1);
        EXPECT_TRUE(t.guarded());

        // A click outside asks again; confirming closes the sheet.
        QWidget* frame = host->top()->content();
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(test::spinUntil([&] { return host->entries().size() == 2; }, 30000));
        host->top()->finish(true);
        ASSERT_TRUE(test::spinUntil([&] { return host->entries().isEmpty(); }, 30000));
        // An empty overlay does not yet mean the widget is destroyed. Waiting for it keeps the
        // next pass from finding the old sheet; from here on sheet and t are dangling.
        ASSERT_TRUE(test::spinUntil([&] { return window.findChild<UgcCommentSheet*>() == nullptr; }, 30000));
    }
}

// Nothing here answers a question, so if closing asked one, the entries would never empty and the
// wait would run out.
TEST_F(UgcCommentSheetTest, WithoutMediaTheCloseButtonClosesAtOnce) {
    seed(kBob, "Hello");
    UgcCommentSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->thread().guarded());
    auto* close = window.findChild<QToolButton*>(QStringLiteral("ugc_comment_close"));
    ASSERT_TRUE(close);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return host->entries().isEmpty(); }, 30000));
}

// A comment that fails after its sheet closed shows again with its retry in
// the next sheet of the target; its drop mark lets it go unsent.
TEST_F(UgcCommentSheetTest, ACommentFailingAfterTheSheetClosedComesBackAndCanBeDropped) {
    seed(kBob, "Hello");
    UgcCommentSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The two switches work in turn: the gate holds the post while the sheet closes, and the peer
    // refuses it only once it is let through.
    shut = true;
    ugc.refusePaths.insert("/ugc/post");
    auto* input = window.findChild<QPlainTextEdit*>(QStringLiteral("ugc_comment_input"));
    ASSERT_TRUE(input);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("Written on the ferry"));
    auto* send = window.findChild<QToolButton*>(QStringLiteral("ugc_comment_send"));
    ASSERT_TRUE(send && send->isEnabled());
    send->click();
    ASSERT_TRUE(test::spinUntil([&] { return sheet->thread().pending().size() == 1; }, 30000));
    auto* close = window.findChild<QToolButton*>(QStringLiteral("ugc_comment_close"));
    ASSERT_TRUE(close);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return host->entries().isEmpty(); }, 30000));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Deferred deletes are flushed by hand, since processing events outside a running
            // event loop can leave them queued and the closed sheet would still be found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<UgcCommentSheet*>() == nullptr;
        },
        30000));
    // The held post is not counted yet, so this is 1, for the seeded comment. The refused post
    // makes it 2, and it must still be 2 after the drop.
    const int posts = ugc.posted("/ugc/post");
    shut = false;
    Q_EMIT gate.done();
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted("/ugc/post") == posts + 1; }, 30000));

    // The old pointer died with its sheet, so both sheet and thread are taken anew.
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    UgcCommentThread& t = sheet->thread();
    ASSERT_TRUE(test::spinUntil([&] { return t.pending().size() == 1; }, 30000));
    EXPECT_EQ(t.pending()[0].text, "Written on the ferry");
    EXPECT_TRUE(t.pending()[0].failed);
    const QString key = QStringLiteral("p%1").arg(t.pending()[0].seq);
    const int row = sheet->rows()->find(key);
    ASSERT_GE(row, 0);
    const QModelIndex index = sheet->rows()->index(row);
    const QRect rect = sheet->list()->visualRect(index);
    // Only checks that the retry is offered; pressing it would send the comment and spoil the
    // count below.
    EXPECT_FALSE(sheet->delegate()->partRect(rect, index, UgcCommentDelegate::Part::retry).isNull());
    ASSERT_NO_FATAL_FAILURE(click(sheet, key, UgcCommentDelegate::Part::drop));
    ASSERT_TRUE(test::spinUntil([&] { return sheet->rows()->find(key) < 0; }, 30000));
    EXPECT_TRUE(t.pending().isEmpty());
    EXPECT_EQ(ugc.posted("/ugc/post"), posts + 1) << "dropped, not sent";
    ugc.refusePaths.clear();
}

}  // namespace zk::ugc_comment_sheet_test
