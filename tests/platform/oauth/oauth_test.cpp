/*
 * Tests the OAuth loopback receiver over real local sockets, the parser of its HTTP request head,
 * and the functions that hand links to a browser or the desktop. The receiver tests share a
 * fixture that opens a new receiver for each test and records launched addresses; they set the
 * expected state by launch or expectState, send raw requests, then read the outcome from wait. The
 * launcher tests swap in recording or throwing launchers, or register a QDesktopServices handler,
 * so that no real browser starts. Two of them change process-wide state (PATH, standard error, URL
 * handlers) and must put it back before they end.
 */
#include "platform/oauth/external_launchers.h"
#include "platform/oauth/loopback_oauth_receiver.h"
#include "support/log_capture.h"
#include "support/test_util.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zk {
namespace {

using namespace std::chrono_literals;

// Sends one raw HTTP request to the receiver and gives the whole answer.
QByteArray send(LoopbackOAuthReceiver& r, const QByteArray& requestLine) {
    // The port comes out of the redirect address, so this works for whatever port the receiver was
    // given. It relies on the receiver closing the connection after its answer, because no
    // Content-Length is read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, QUrl(r.redirect()).port());
    EXPECT_TRUE(socket.waitForConnected(3000));
    socket.write(requestLine + "\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Disconnection marks the end of the answer. Bytes that arrived together with the close may
    // still sit in the socket's buffer, hence the one more readAll in the return.
    EXPECT_TRUE(test::spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    return answer + socket.readAll();
}

// Each test gets its own receiver and an empty list of launched addresses, so a state expected in
// one test cannot satisfy a callback in another.
class LoopbackOAuth : public ::testing::Test {
protected:
    void SetUp() override {
        // The receiver is opened with a null parent, which leaves the unique_ptr as its owner.
        m_receiver.reset(LoopbackOAuthReceiver::open(nullptr, launcher()));
        ASSERT_TRUE(m_receiver);
    }
    // Records what a receiver opens instead of asking the desktop.
    UrlLauncher launcher() {
        // Returning true stands for a desktop that took the address, so launch can report success.
        // The lambda holds this and must not be called after the fixture is gone.
        return [this](const QUrl& url) {
            m_launched << url;
            return true;
        };
    }

    std::unique_ptr<LoopbackOAuthReceiver> m_receiver;
    QList<QUrl> m_launched;
};

TEST_F(LoopbackOAuth, RedirectIsTheLoopbackCallback) {
    const QUrl redirect(m_receiver->redirect());
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    // The port is not known in advance, so the test asks for a positive one; QUrl::port() gives -1
    // when an address names none.
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), QStringLiteral("/oauth/cb"));
}

// Runs one whole sign-in: launch takes the state from the address, four wrong requests are turned
// away, the right one completes the wait, and the receiver then closes by itself.
TEST_F(LoopbackOAuth, MatchingCallbackCompletesOnceAndTheReceiverCloses) {
    // The state is percent-encoded here: s%2B1 decodes to "s+1", which is the value the result
    // must hold further down. Reading %2B as a space or leaving it encoded would fail the test.
    EXPECT_TRUE(test::await(m_receiver->launch(QStringLiteral("https://idp.example/auth?client_id=c&state=s%2B1"))));
    ASSERT_EQ(m_launched.size(), 1);
    auto& r = *m_receiver;
    // Requests that do not match are 404 and leave the wait running.
    for (const QByteArray& line : {QByteArray("GET /favicon.ico HTTP/1.1"), QByteArray("POST /oauth/cb?state=s%2B1&code=c HTTP/1.1"),
                                  QByteArray("GET /oauth/cb?code=c HTTP/1.1"),
                                  QByteArray("GET /oauth/cb?state=forged&code=c HTTP/1.1")}) {
        // The four lines differ from a good callback in one way each: another path, POST for GET,
        // no state, and a wrong state. They must go first, because the accepted callback closes
        // the receiver.
        const QByteArray answer = send(r, line);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << line.toStdString();
        EXPECT_TRUE(answer.contains("Cache-Control: no-store"));
    }
    // The text is set after launch and before the callback that shows it. Its <, > and & make
    // missing HTML escaping visible in the page.
    r.setReturnText(QStringLiteral("Done <here> & closed"));
    const QByteArray ok = send(r, "GET /oauth/cb?code=abc&state=s%2B1 HTTP/1.1");
    EXPECT_TRUE(ok.startsWith("HTTP/1.1 200")) << ok.toStdString();
    EXPECT_TRUE(ok.contains("Cache-Control: no-store"));
    EXPECT_TRUE(ok.contains("Content-Type: text/html; charset=utf-8"));
    EXPECT_TRUE(ok.contains("<p>Done &lt;here&gt; &amp; closed</p></body>")) << "the caller's sentence, escaped";
    // The callback was answered before this wait began, so the result has to be kept for a waiter
    // that comes late.
    const auto result = test::await(r.wait(1s));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code(), QStringLiteral("abc"));
    EXPECT_EQ(result->state(), QStringLiteral("s+1"));
    EXPECT_EQ(test::await(r.wait(1s))->code(), QStringLiteral("abc"));  // the result stays for later waiters
    // Closing may come after the answer and the result, so the test spins for it instead of
    // checking once.
    EXPECT_TRUE(test::spinUntil([&] { return r.isClosed(); }));
}

TEST_F(LoopbackOAuth, LaunchesOnlyWebAddressesWithAStateToCheck) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://idp.example/auth?state=s1", true},
        {"https://idp.example/auth?client_id=c", false},  // nothing could tell a forged redirect apart
        {"file:///tmp/x?state=s1", false},
        {"zemko://auth?state=s1", false},
        {"", false},
    };
    // A new receiver for each row keeps the state of an accepted address from carrying over to the
    // next one.
    for (const auto& c : cases) {
        std::unique_ptr<LoopbackOAuthReceiver> r(LoopbackOAuthReceiver::open(nullptr, launcher()));
        ASSERT_TRUE(r);
        m_launched.clear();
        EXPECT_EQ(test::await(r->launch(QString::fromLatin1(c.url))), c.opened) << c.url;
        // Checking the count as well as the return value shows that a refused address never
        // reached the launcher.
        EXPECT_EQ(m_launched.size(), c.opened ? 1 : 0) << c.url;
    }
}

// Both connections stand before either request is written, so the receiver holds two open clients
// when the first matching callback arrives.
TEST_F(LoopbackOAuth, OnlyOneOfTwoRacingCallbacksIsAccepted) {
    m_receiver->expectState(QStringLiteral("st"));
    QTcpSocket a, b;
    for (QTcpSocket* s : {&a, &b}) {
        s->connectToHost(QHostAddress::LocalHost, QUrl(m_receiver->redirect()).port());
        ASSERT_TRUE(s->waitForConnected(3000));
    }
    // Both requests are written before the loop below starts to spin, which puts them as close
    // together as one thread allows.
    for (QTcpSocket* s : {&a, &b}) s->write("GET /oauth/cb?code=1&state=st HTTP/1.1\r\n\r\n");
    QByteArray answers[2];
    ASSERT_TRUE(test::spinUntil([&] {
        answers[0] += a.readAll();
        answers[1] += b.readAll();
        return a.state() == QAbstractSocket::UnconnectedState && b.state() == QAbstractSocket::UnconnectedState;
    }));
    // Either connection may win, so the test adds the two outcomes: 1 + 0 and 0 + 1 pass, while 0
    // (none accepted) and 2 (both accepted) fail.
    EXPECT_EQ(int(answers[0].startsWith("HTTP/1.1 200")) + int(answers[1].startsWith("HTTP/1.1 200")), 1);
    EXPECT_EQ(test::await(m_receiver->wait(1s))->code(), QStringLiteral("1"));
}

// A provider's error may come back without a state. It ends the wait even though "st" is expected,
// whereas a code without a state gets 404 in the matching test above.
TEST_F(LoopbackOAuth, ErrorWithoutStateCompletesTheWait) {
    m_receiver->expectState(QStringLiteral("st"));
    EXPECT_TRUE(send(*m_receiver, "GET /oauth/cb?error=access_denied HTTP/1.1").startsWith("HTTP/1.1 200"));
    const auto result = test::await(m_receiver->wait(1s));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error(), QStringLiteral("access_denied"));
}

// Neither launch nor expectState has run, so there is no state to compare with, and a callback
// with any state and a code is refused.
TEST_F(LoopbackOAuth, NoExpectedStateAcceptsNoCode) {
    EXPECT_TRUE(send(*m_receiver, "GET /oauth/cb?code=1&state=any HTTP/1.1").startsWith("HTTP/1.1 404"));
}

TEST_F(LoopbackOAuth, CloseAndTimeOutEndTheWaitWithNone) {
    // A time-out ends this wait but not the receiver: the next wait below starts on the same
    // object.
    EXPECT_FALSE(test::await(m_receiver->wait(50ms)));
    // The close is queued and runs once the event loop turns, that is, while the second wait is
    // already pending. The isClosed check tells this ending from a plain time-out.
    QTimer::singleShot(0, m_receiver.get(), [this] { m_receiver->close(); });
    EXPECT_FALSE(test::await(m_receiver->wait(10s)));
    EXPECT_TRUE(m_receiver->isClosed());
}

TEST(LoopbackRequestTest, ReadsTheRequestLineOnceTheHeadIsComplete) {
    using Kind = LoopbackRequest::Kind;
    // Params are filled for the callback kind alone. In the second row the query's a+b%2B becomes
    // "a b+": a plus sign is a space and %2B a real plus. A code without state is other, while an
    // error needs no state. The double space after GET breaks the request line, and both heads
    // without a blank line are incomplete. The last row's state value alone is kMaxBytes long, so
    // the whole head exceeds the limit although it ends properly.
    const struct {
        QByteArray bytes;
        Kind kind;
        QMap<QString, QString> params;
    } cases[] = {
        {"GET /oauth/cb?state=s HTTP/1.1\r\nHost: x\r\n", Kind::incomplete, {}},
        {"GET /oauth/cb?code=a+b%2B&state=s HTTP/1.1\r\n\r\n", Kind::callback,
         {{"code", "a b+"}, {"state", "s"}}},
        {"GET /oauth/cb?error=access_denied HTTP/1.1\r\n\r\n", Kind::callback, {{"error", "access_denied"}}},
        {"GET /oauth/cb?code=c HTTP/1.1\r\n\r\n", Kind::other, {}},
        {"POST /oauth/cb?state=s HTTP/1.1\r\n\r\n", Kind::other, {}},
        {"GET /oauth/cbx?state=s HTTP/1.1\r\n\r\n", Kind::other, {}},
        {"GET  /oauth/cb?state=s HTTP/1.1\r\n\r\n", Kind::other, {}},
        {"GET /oauth/cb?state=s HTTP/1.1", Kind::incomplete, {}},
        {"GET /oauth/cb?state=" + QByteArray(LoopbackRequest::kMaxBytes, 'x') + " HTTP/1.1\r\n\r\n", Kind::tooLarge,
         {}},
    };
    for (const auto& c : cases) {
        const LoopbackRequest r = LoopbackRequest::read(c.bytes);
        // The label is cut to 40 bytes because the oversized row would otherwise flood the failure
        // message.
        EXPECT_EQ(r.kind, c.kind) << c.bytes.left(40).toStdString();
        EXPECT_EQ(r.params, c.params) << c.bytes.left(40).toStdString();
    }
}

TEST(ExternalLaunchers, OnlyWebLinksLeaveForTheBrowser) {
    QList<QUrl> launched;
    const UrlLauncher launcher = [&](const QUrl& url) {
        launched << url;
        return true;
    };
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {{"https://example.com/x", true}, {"HTTP://example.com", true},       {"mailto:a@b.c", false},
                 {"javascript:alert(1)", false},  {"file:///etc/passwd", false},      {"not a uri", false},
                 {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExternalBrowserLauncher::allowsExternal(QString::fromLatin1(c.url)), c.allowed) << c.url;
        const bool opened = test::await(ExternalBrowserLauncher::openExternalUrl(QString::fromLatin1(c.url), launcher));
        EXPECT_EQ(opened, c.allowed) << c.url;
    }
    // Two of the seven rows are allowed, so a larger count means that a refused link still reached
    // the launcher.
    EXPECT_EQ(launched.size(), 2);
    launched.clear();
    // Spaces, brackets and dashes are dropped and the leading plus is kept: "+60 (12) 345-6789"
    // becomes tel:+60123456789.
    EXPECT_TRUE(test::await(openTel(QStringLiteral("+60 (12) 345-6789"), launcher)));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].toString(), QStringLiteral("tel:+60123456789"));
    // "call me" leaves no digits to dial, so it is refused and the launcher's count stays at one.
    EXPECT_FALSE(test::await(openTel(QStringLiteral("call me"), launcher)));
    EXPECT_EQ(launched.size(), 1);
    // A launcher that throws must come out as a plain false; the exception may not reach the
    // caller.
    const UrlLauncher failing = [](const QUrl&) -> bool { throw std::runtime_error("no desktop"); };
    EXPECT_FALSE(test::await(ExternalBrowserLauncher::openExternalUrl(QStringLiteral("https://example.com"), failing)));
}

// A download's link carries its bearer token: whether the desktop's handler
// takes it or nothing can open it, no part of it but the host reaches the log.
class LinkTaker : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name "open" through the meta-object system, so it has to
    // stay a slot that takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

TEST(ExternalLaunchers, TheDesktopOpensTheWholeLinkAndNoLogHoldsIt) {
    const QUrl link(QStringLiteral("https://files.example.com/export/77.xlsx?token=bearer-7f3a9c&sig=QmFk"));
    const QByteArray path = qgetenv("PATH");
    // The guard restores PATH on each way out, including the early return of the ASSERT below.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qputenv("PATH", QFile::encodeName(empty.path()));  // no browser to find
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "a handler" : "nothing to open it");
        LinkTaker taker;
        // With an https handler set, Qt passes the link to the taker in this process. Without one
        // it has to look for a program, and PATH leads to an empty directory.
        if (handled) QDesktopServices::setUrlHandler(QStringLiteral("https"), &taker, "open");
        test::LogCapture log;
        const bool opened = launchExternal(link);
        // The handler is removed before taker goes out of scope, so Qt is not left with a pointer
        // to a destroyed object for the next round.
        if (handled) QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        EXPECT_EQ(opened, handled);
        EXPECT_EQ(taker.urls, handled ? QList<QUrl>{link} : QList<QUrl>{});
        EXPECT_TRUE(log.containing(QStringLiteral("bearer-7f3a9c")).isEmpty());
        EXPECT_TRUE(log.containing(QStringLiteral("/export/77")).isEmpty());
    }
}

// A link an opener would read as one of its options ("xdg-open --help"), or
// a bare path it would open as a local file, is refused before any opener,
// the desktop's (its handler for links without a scheme) or the caller's.
TEST(ExternalLaunchers, ALinkAnOpenerWouldTakeAsAnOptionIsRefused) {
    QList<QUrl> launched;
    const UrlLauncher launcher = [&launched](const QUrl& url) {
        launched << url;
        return true;
    };
    LinkTaker taker;
    // Texts such as "-x" or "notes/secret.txt" parse as relative URLs with an empty scheme. A
    // handler for the empty scheme therefore catches any of them that slips through to the
    // desktop.
    QDesktopServices::setUrlHandler(QString(), &taker, "open");
    // Declared after taker, so it runs first at the end of the scope and unregisters the handler
    // while taker still exists.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QString()); });
    for (const char* link : {"-x", "--help", "--manual", "-", "notes/secret.txt", ""}) {
        const QUrl url(QString::fromLatin1(link));
        // Both routes are tried, the caller's launcher and the desktop, since the refusal must
        // come before either.
        EXPECT_FALSE(launchExternal(url, launcher)) << link;
        EXPECT_FALSE(launchExternal(url)) << link;
    }
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(taker.urls.isEmpty());
    // A dash after the scheme does no harm: the text handed on starts with "https:", "mailto:" or
    // "tel:", which no opener takes for an option.
    for (const char* link : {"https://example.com/-x", "mailto:-x@example.com", "tel:-1"})
        EXPECT_TRUE(launchExternal(QUrl(QString::fromLatin1(link)), launcher)) << link;
    EXPECT_EQ(launched.size(), 3);
}

// What the desktop starts for a link (here a scheme's handler that starts an
// opener) writes to a standard error of its own: an opener's complaints quote
// the link, and the app's standard error is its log. The app's is back after.
class OpenerStarter : public QObject {
    Q_OBJECT
public:
    // Path of an empty file that the shell creates after it has written its complaint; the file's
    // existence tells the test that the opener is through.
    QString done;
public Q_SLOTS:
    void open(const QUrl& url) {
        // The link goes in as the positional argument $1 ("sh" fills $0), so the shell does not
        // interpret its & and ?. The process inherits the standard error in force when it starts,
        // which is what the test is about.
        QProcess::startDetached(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("printf 'opener: %s\\n' \"$1\" >&2; : > \"$2\""),
                                 QStringLiteral("sh"), url.toString(QUrl::FullyEncoded), done});
    }
};

TEST(ExternalLaunchers, TheOpenersStandardErrorStaysOutOfTheAppsLog) {
    const QUrl link(QStringLiteral("https://files.example.com/export/77.xlsx?token=bearer-7f3a9c&sig=QmFk"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OpenerStarter opener;
    opener.done = dir.filePath(QStringLiteral("done"));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
    // The app's standard error, into a file for the test's length.
    const QString logPath = dir.filePath(QStringLiteral("stderr.txt"));
    // Text still buffered belongs to the old standard error and must leave before descriptor 2 is
    // pointed elsewhere.
    std::fflush(stderr);
    // This duplicate keeps the real standard error open, so that it can be put back after the
    // launch.
    const int saved = ::dup(STDERR_FILENO);
    const int log = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(log, 0);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
    const bool opened = launchExternal(link);
    // The opener runs detached, so the log may be read only after its marker file appears;
    // otherwise a late complaint would be missed.
    const bool finished = test::spinUntil([&] { return QFile::exists(opener.done); }, 10000);
    // This line must land in the file, which proves that launchExternal gave the app its own
    // standard error back.
    std::fputs("app line after the link\n", stderr);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_TRUE(opened);
    // Checked after the restore above, because an ASSERT returns at once and would leave standard
    // error redirected for later tests.
    ASSERT_TRUE(finished);
    QFile written(logPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_FALSE(text.contains("bearer-7f3a9c")) << text.toStdString();
    EXPECT_FALSE(text.contains("opener:")) << text.toStdString();
    EXPECT_TRUE(text.contains("app line after the link")) << text.toStdString();
}

TEST(ExternalLaunchers, MapLinkRepeatsCoordinatesWithoutALabel) {
    // The label holds an ampersand, which must be encoded in the link; left bare it would end the
    // q value at "KL Sentral ".
    const QUrl withLabel = mapLinkFor(QStringLiteral("3.1"), QStringLiteral("101.6"), QStringLiteral("KL Sentral & co"));
    const QUrl bare = mapLinkFor(QStringLiteral("3.1"), QStringLiteral("101.6"), QString());
    EXPECT_EQ(withLabel.scheme(), QStringLiteral("https"));
    EXPECT_EQ(withLabel.path(), QStringLiteral("/"));
    EXPECT_EQ(QUrlQuery(withLabel).queryItemValue(QStringLiteral("ll"), QUrl::FullyDecoded), QStringLiteral("3.1,101.6"));
    EXPECT_EQ(QUrlQuery(withLabel).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("KL Sentral & co"));
    // With an empty label, q falls back to the same "3.1,101.6" that ll carries.
    EXPECT_EQ(QUrlQuery(bare).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("3.1,101.6"));
}

}  // namespace
}  // namespace zk

#include "oauth_test.moc"
