// The web host's rules and state: the navigation policy, the controller's
// address checks, progress and external links, the host's modes and claims,
// and the capsule's numbers.
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "platform/webview/web_nav_policy.h"
#include "services/home/web_host/web_capsule.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zk {
namespace {

TEST(WebNavPolicy, SchemeFrameAndHandlerTable) {
    struct Row {
        const char* scheme;
        bool main;
        bool handles;
        WebNav want;
    };
    // The frame and the handler matter only for schemes that are neither web-like nor blocked:
    // file is cancelled in a sub-frame too, and http passes with no handler. For the rest, only a
    // main frame with a handler hands over to the system. Case is ignored, as FILE and MailTo
    // show.
    const Row rows[] = {
        {"", true, true, WebNav::allow},  // no address
        {"https", true, true, WebNav::allow},
        {"http", false, false, WebNav::allow},
        {"about", true, true, WebNav::allow},
        {"data", true, true, WebNav::allow},
        {"javascript", true, true, WebNav::allow},
        {"intent", false, false, WebNav::cancel},  // any frame
        {"intent", true, true, WebNav::cancel},
        {"file", false, true, WebNav::cancel},
        {"FILE", true, true, WebNav::cancel},
        {"content", true, true, WebNav::cancel},
        {"chrome", true, true, WebNav::cancel},
        {"chrome-extension", false, true, WebNav::cancel},
        {"devtools", true, false, WebNav::cancel},
        {"mailto", true, true, WebNav::handToSystem},
        {"MailTo", true, true, WebNav::handToSystem},
        {"mailto", true, false, WebNav::allow},  // nothing opens it: the view's own business
        {"mailto", false, true, WebNav::allow},  // sub-frames never ask
        {"tg", true, true, WebNav::handToSystem},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(webNavigation(QString::fromLatin1(r.scheme), r.main, r.handles), r.want)
            << r.scheme << " main=" << r.main << " handles=" << r.handles;
    }
    // True just where the handler's answer could change the result, which spares the lookup for
    // web schemes, blocked schemes and sub-frames.
    EXPECT_TRUE(webNavAsksSystem(QStringLiteral("mailto"), true));
    EXPECT_FALSE(webNavAsksSystem(QStringLiteral("mailto"), false));
    EXPECT_FALSE(webNavAsksSystem(QStringLiteral("https"), true));
    EXPECT_FALSE(webNavAsksSystem(QStringLiteral("file"), true));
    // Malformed schemes never reach the process.
    EXPECT_FALSE(systemOpensScheme(QStringLiteral("bad scheme")));
    // A scheme with path characters and an empty one are turned down like the one with a blank.
    EXPECT_FALSE(systemOpensScheme(QStringLiteral("../x")));
    EXPECT_FALSE(systemOpensScheme(QString()));
}

TEST(WebController, LoadKeepsOnlyWebAddressesAndLocksTitleOnTrue) {
    // The address is trimmed but otherwise kept as typed, capitals included. Only http and https
    // with a host pass; the others become an empty text.
    const std::pair<const char*, const char*> urls[] = {
        {"  HTTPS://Example.com/a?b=1 ", "HTTPS://Example.com/a?b=1"},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
        {"https:///nohost", ""},
        {"ftp://example.com/f", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const auto& [in, out] : urls) EXPECT_EQ(WebController::safeInitialUrl(QString::fromUtf8(in)), out) << in;

    WebController c;
    // The lock needs a boolean true. The text "true" does not lock, so the page's own title
    // replaces the given one.
    c.load({{"value", "https://a.example/p"}, {"title", "Given"}, {"locktitle", "true"}});
    EXPECT_EQ(c.url().get(), "https://a.example/p");
    EXPECT_FALSE(c.lockTitle());
    c.onTitleChanged("From page");
    EXPECT_EQ(c.title().get(), "From page");

    // Loading again replaces the former address even when none is given; the title and the lock
    // are still taken.
    c.load({{"title", "Given"}, {"locktitle", true}});
    EXPECT_EQ(c.url().get(), "");  // a missing value
    EXPECT_TRUE(c.lockTitle());
    c.onTitleChanged("From page");
    EXPECT_EQ(c.title().get(), "Given");
    c.reset();
    EXPECT_FALSE(c.lockTitle());
    EXPECT_EQ(c.title().get(), "");
}

TEST(WebController, ProgressCompletesTwoSecondsAfterTheLastStop) {
    test::ManualTime time;
    WebControllerPorts ports;
    // The controller gets its timers from the manual clock, so the two seconds pass only through
    // advance().
    ports.timers = time.source().oneShot;
    WebController c(ports);
    c.load({{"value", "https://a.example/"}});
    c.onLoadStart(QUrl("https://a.example/"));
    c.onProgressChanged(40);
    EXPECT_DOUBLE_EQ(c.progress().get(), 0.4);
    c.onLoadStop(QUrl("https://a.example/next"));
    EXPECT_EQ(c.url().get(), "https://a.example/next");
    time.advance(1500);
    // The first stop at 0 ms set completion for 2000 ms. The second stop at 1500 ms moves it to
    // 3500 ms, so progress must still be below 1 at 3499 ms, after the first deadline has gone by.
    c.onLoadStart(QUrl("https://a.example/again"));  // does not cancel the pending completion
    c.onLoadStop(QUrl());                            // restarts the two seconds
    time.advance(1999);
    EXPECT_LT(c.progress().get(), 1.0);
    time.advance(1);
    EXPECT_DOUBLE_EQ(c.progress().get(), 1.0);
    // The stop with an empty address left the one from the last start in place.
    EXPECT_EQ(c.url().get(), "https://a.example/again");
}

// Covers what leaves the controller: a log line for a failed load, and links for other programs,
// which go through a lookup, then a question, and open only on a yes.
TEST(WebController, ErrorLineIsScrubbedAndExternalLinksNeedTheUser) {
    QStringList log;
    QStringList asked;
    QStringList checked;
    QList<QUrl> opened;
    bool agree = false;
    WebControllerPorts ports;
    ports.log = [&](const QString& line) { log << line; };
    ports.systemOpens = [&](QString scheme) -> QCoro::Task<bool> {
        checked << scheme;
        co_return scheme == QLatin1String("mailto");
    };
    ports.confirmExternal = [&](QString scheme, QUrl) -> QCoro::Task<bool> {
        asked << scheme;
        co_return agree;
    };
    ports.openExternal = [&](const QUrl& u) { opened << u; };
    WebController c(ports);

    // The address carries a user, a password, a path and a query; only the host may reach the log.
    c.onReceivedError(QUrl("https://user:pw@example.com/a?token=secret"), "connection -2", "refused");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], QStringLiteral("web[error] «url:example.com» -> connection -2 refused"));

    const QUrl mail("mailto:alice@example.com");
    // False tells the view not to follow the link. It is returned at once, and the lookup and the
    // question run later, which is why events are processed before the lists are checked.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(mail, true));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, QStringList{"mailto"});
    EXPECT_TRUE(opened.isEmpty());  // refused
    // A refusal is not remembered: the same link leads to a new question, and this time it opens.
    agree = true;
    EXPECT_FALSE(c.shouldOverrideUrlLoading(mail, true));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QUrl>{mail});

    // Emptied so that the check below sees only the lookups of the next four links.
    checked.clear();
    EXPECT_TRUE(c.shouldOverrideUrlLoading(mail, false));  // sub-frame: never asks
    // Cancelled by the navigation policy itself, so neither a lookup nor a question follows.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("intent://x#Intent;end"), false));
    // A scheme nothing opens: held back, looked up, then dropped without a question.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("weird:thing"), true));
    EXPECT_TRUE(c.shouldOverrideUrlLoading(QUrl("https://a.example/"), true));
    QCoreApplication::processEvents();
    // Of the four links only the unknown scheme was looked up; the two questions counted next are
    // the earlier mail ones.
    EXPECT_EQ(checked, QStringList{"weird"});
    EXPECT_EQ(asked.size(), 2);
}

TEST(WebController, OneQuestionAtATimeAndRepeatsOfAnAskedSchemeAreDropped) {
    QStringList looked;
    QStringList asked;
    QList<QUrl> opened;
    // Together these hold a dialog open: the question waits for the signal and reads the answer
    // afterwards, so the answer must be set before the signal is sent.
    std::optional<bool> answer;
    FlightSignal answered;
    WebControllerPorts ports;
    ports.log = [](const QString&) {};
    ports.systemOpens = [&](QString scheme) -> QCoro::Task<bool> {
        looked << scheme;
        co_return true;
    };
    // This coroutine uses its captures after a suspension, and a lambda coroutine reaches them
    // through the closure object, which must therefore still exist on resuming. The lookup above
    // finishes without suspending and needs no such care.
    ports.confirmExternal = keepCaptures([&](QString scheme, QUrl) -> QCoro::Task<bool> {
        asked << scheme;
        co_await qCoro(&answered, &FlightSignal::done);
        co_return answer.value_or(false);
    });
    ports.openExternal = [&](const QUrl& u) { opened << u; };
    WebController c(ports);

    // A page that fires the same link again and again, and one of another scheme.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("mailto:a@example.com"), true));
    // Another scheme is looked up right away, but its question has to wait until the mail dialog
    // is answered.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("tg://resolve?domain=x"), true));
    ASSERT_TRUE(test::spinUntil([&] { return !asked.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(looked, (QStringList{"mailto", "tg"})) << "one lookup per scheme";
    EXPECT_EQ(asked, QStringList{"mailto"}) << "one dialog at a time";
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("mailto:b@example.com"), true));  // asked about: dropped

    answer = true;
    Q_EMIT answered.done();  // the mail question is answered; the next one opens
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(asked, (QStringList{"mailto", "tg"}));
    // One entry, for the first of the twenty links; the repeats and the link to b were dropped,
    // not queued.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("mailto:a@example.com")});
    answer = false;
    Q_EMIT answered.done();
    QCoreApplication::processEvents();
    // The second question was answered with no, so its link was not opened.
    EXPECT_EQ(opened.size(), 1);

    // The scheme may be asked about again once its question was answered.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("mailto:c@example.com"), true));
    // This third question stays open on purpose, so that the next link has something to wait
    // behind.
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 3; }));
    // A new page drops the links the last one left waiting.
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("sms:123"), true));
    QCoreApplication::processEvents();
    // The load comes while the mail question is still open and the sms link waits. Answering it
    // afterwards would bring up the sms question if the load had not emptied the queue.
    c.load({{"value", "https://b.example/"}});
    answer = false;
    Q_EMIT answered.done();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 3) << "the last page's waiting link is not asked about";
}

// No systemOpens port is given here, so the controller's own lookup runs, and it meets the script
// written below instead of the desktop's real tool.
TEST(WebController, TheHandlerIsLookedUpWithoutHoldingTheNavigation) {
    // A desktop whose handler lookup answers only when the test lets it.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString go = bin.filePath("go");
    {
        // The inner scope closes the file before it is run: its content has to be written out, and
        // Linux refuses to execute a file that is still open for writing.
        QFile tool(bin.filePath("xdg-mime"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // The script waits until the go file exists and then prints a handler's name, which counts
        // as "something opens this scheme".
        tool.write(("#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.02; done\necho mail.desktop\n").toUtf8());
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The script's folder comes first so that it is found before an installed tool; the old path
    // stays behind it because the script needs sleep.
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    QStringList asked;
    WebControllerPorts ports;
    ports.log = [](const QString&) {};
    ports.confirmExternal = [&](QString scheme, QUrl) -> QCoro::Task<bool> {
        asked << scheme;
        co_return false;
    };
    WebController c(ports);
    EXPECT_FALSE(c.shouldOverrideUrlLoading(QUrl("mailto:a@example.com"), true));
    EXPECT_TRUE(asked.isEmpty()) << "the navigation is answered before the lookup";
    // Creating the file is what lets the script finish.
    QFile(go).open(QIODevice::WriteOnly);
    // The result is kept rather than asserted here, since a fatal failure would leave the test
    // before PATH is put back for the rest of the process.
    const bool reached = test::spinUntil([&] { return !asked.isEmpty(); });
    qputenv("PATH", path);
    EXPECT_TRUE(reached);
    EXPECT_EQ(asked, QStringList{"mailto"});
}

// The live view shows only in page mode, with a claim held, the lock off and no sheet open. Each
// condition is broken in turn while the others hold.
TEST(WebHostService, ModesClaimsAndCovering) {
    Rx<bool> lock{false};
    WebController ctrl;
    WebHostService host(&ctrl, &lock);
    int pops = 0;
    // Stands for leaving the page's route; the count shows how often the host asks for it.
    host.closePage = [&] { ++pops; };

    host.minimize("x");  // not open: nothing
    EXPECT_EQ(host.mode().get(), WebMode::none);
    host.open({{"value", "https://Shop.Example.com/a"}});
    EXPECT_EQ(host.mode().get(), WebMode::page);
    EXPECT_EQ(host.viewSeq().get(), 1);
    // The host name is given in lower case although the address had capitals.
    EXPECT_EQ(host.host(), "shop.example.com");
    EXPECT_FALSE(host.liveVisible().get());  // no page claimed yet
    const int first = host.claimPage();
    EXPECT_TRUE(host.liveVisible().get());
    lock.set(true);
    EXPECT_FALSE(host.liveVisible().get());
    lock.set(false);
    ctrl.sheetOpen().set(true);
    EXPECT_FALSE(host.liveVisible().get());
    ctrl.sheetOpen().set(false);
    // A new page can claim before the old one has released. The claim's number tells them apart,
    // so the late release of the first does not hide the second.
    const int second = host.claimPage();
    host.releasePage(first);  // an older claim changes nothing
    EXPECT_TRUE(host.claimed().get());
    host.releasePage(second);
    EXPECT_FALSE(host.claimed().get());
    // Claimed again so that the hidden live view after minimizing is not merely due to a missing
    // claim.
    host.claimPage();

    host.minimize("picture");
    EXPECT_EQ(host.mode().get(), WebMode::bubble);
    EXPECT_EQ(host.shot().get(), "picture");
    EXPECT_EQ(pops, 1);
    EXPECT_TRUE(host.bubbleVisible().get());
    EXPECT_FALSE(host.liveVisible().get());
    // A second call must neither close another page nor replace the picture.
    host.minimize("again");  // already a bubble
    EXPECT_EQ(pops, 1);
    host.restore();
    EXPECT_EQ(host.mode().get(), WebMode::page);
    EXPECT_EQ(host.shot().get(), "picture");
    host.open({{"value", "https://b.example/"}});  // a new page drops the old picture
    EXPECT_TRUE(host.shot().get().isEmpty());
    // The number is 2 after two opens; minimizing and restoring in between did not raise it.
    EXPECT_EQ(host.viewSeq().get(), 2);
    host.close();
    EXPECT_EQ(host.mode().get(), WebMode::none);
    EXPECT_TRUE(host.args().get().isEmpty());
}

TEST(WebCapsule, AreaClampRestAndSnapNumbers) {
    const CapsuleArea a = webCapsuleArea(QRectF(0, 0, 800, 600), QSizeF(800, 600));
    // The margins are 12 at the left, right and bottom and 16 at the top: 800 - 12 = 788 and 600 -
    // 12 = 588.
    EXPECT_EQ(a, (CapsuleArea{12, 16, 788, 588}));
    // Insets that reach into the page push the area in.
    EXPECT_EQ(webCapsuleArea(QRectF(0, 0, 800, 600), QSizeF(800, 600), WindowInsets{10, 30, 5, 40}),
              (CapsuleArea{22, 46, 783, 548}));
    // The page starts 100 below the window's top, so an inset of 30 does not reach it. The area is
    // counted from the page's own corner: top 16, bottom 500 - 12 = 488.
    EXPECT_EQ(webCapsuleArea(QRectF(0, 100, 800, 500), QSizeF(800, 600), WindowInsets{0, 30, 0, 0}),
              (CapsuleArea{12, 16, 788, 488}));

    struct Snap {
        double x, y;
        CapsuleRest rest;
        QPointF resting;
    };
    // The capsule measures 145 by 48, so at the right it rests at x = 788 - 145 = 643. Its centre
    // picks the side: x = 300 gives 372.5, left of the middle at 400; 327.5 gives exactly 400 and
    // goes right. The height is held between 16 and 588 - 48 = 540.
    const Snap snaps[] = {
        {300, 200, {false, 200}, {12, 200}},
        {330, 200, {true, 200}, {643, 200}},
        {327.5, 5, {true, 16}, {643, 16}},       // the centre counts as right; y clamped
        {-50, 900, {false, 540}, {12, 540}},     // 588 - 48
    };
    for (const Snap& s : snaps) {
        const CapsuleRest r = snapCapsule({s.x, s.y}, a);
        EXPECT_EQ(r, s.rest) << s.x;
        EXPECT_EQ(restingCapsule(r, a), s.resting) << s.x;
    }
    // With no stored place the capsule rests at the top right.
    EXPECT_EQ(restingCapsule(std::nullopt, a), QPointF(643, 16));
    // Too small: the ranges collapse to the area's left and top.
    const CapsuleArea tiny = webCapsuleArea(QRectF(0, 0, 100, 40), QSizeF(100, 40));
    // The area ends at 88 and 28, so the upper limits would be 88 - 145 and 28 - 48, both below
    // the lower ones. The lower limits win.
    EXPECT_EQ(clampCapsule({50, 50}, tiny), QPointF(12, 16));
}

TEST(WebCapsule, PrefsReadOnlyWellFormedPlaces) {
    QTemporaryDir dir;
    // Boxes opened by an earlier test are closed first, so that the default box opens anew in this
    // test's folder.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    // Both keys are required, with right a boolean and top a number; otherwise the stored value
    // counts as no place at all.
    const std::pair<Json, std::optional<CapsuleRest>> rows[] = {
        {Json{{"right", "yes"}, {"top", 40}}, std::nullopt},
        {Json{{"right", true}}, std::nullopt},
        {Json{{"right", false}, {"top", "40"}}, std::nullopt},
        {Json::array({true, 40}), std::nullopt},
        {Json{{"right", false}, {"top", 40.5}}, CapsuleRest{false, 40.5}},
    };
    for (const auto& [stored, want] : rows) {
        // Written straight into the box, as WebCapsulePrefs::write could not produce the malformed
        // shapes.
        KvBox::defaultBox().put(WebCapsulePrefs::kKey, stored);
        EXPECT_EQ(WebCapsulePrefs::read(), want) << stored.dump();
    }
    WebCapsulePrefs::write(true, 120);
    EXPECT_EQ(WebCapsulePrefs::read(), (CapsuleRest{true, 120}));
    // A top that is not finite is ignored and the place written before stays, right side included.
    WebCapsulePrefs::write(false, std::numeric_limits<double>::infinity());
    WebCapsulePrefs::write(false, std::nan(""));
    EXPECT_EQ(WebCapsulePrefs::read(), (CapsuleRest{true, 120}));
    // Closed before the temporary folder is removed at the end of the scope.
    KvBox::closeAll();
}

}  // namespace
}  // namespace zk
