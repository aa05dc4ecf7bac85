/*
 * Follows an error from report() or recordDiag() into the in-memory log and the "errrep" box, and
 * from there through upload() to the peer, which collects it in app.reportChunks. The build
 * number, clock and sign-in state are fixture members that the service reads through callbacks and
 * a pointer, so a test changes them under a running service. A second service built over the same
 * box stands for a restart. Reporting starts switched off, so a test that needs a log switches it
 * on first.
 */
#include "services/diagnostics/diag_fixture.h"
#include "services/diagnostics/error_report_service.h"

#include <QCryptographicHash>

namespace zk::test {

class ErrorReportServiceTest : public DiagFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DiagFixture::SetUp());
        build = 7;
        service = makeService();
    }
    void TearDown() override {
        // The service holds raw pointers to repo and signedIn. The base TearDown destroys repo,
        // and signedIn, declared after service, would die before it, so this reset comes first.
        service.reset();
        DiagFixture::TearDown();
    }

    // init() loads the switch and the log from the box, so a test has to write what should be
    // found there before calling this.
    std::unique_ptr<ErrorReportService> makeService() {
        ErrorReportDeps deps;
        deps.repo = repo.get();
        deps.installed = [this] { return std::pair<QString, qint64>{QStringLiteral("1.2.0"), build}; };
        deps.loggedIn = &signedIn;
        deps.now = [this] { return QDateTime::fromMSecsSinceEpoch(nowMs); };
        deps.say = [this](const QString& t) { said << t; };
        auto s = std::make_unique<ErrorReportService>(std::move(deps));
        s->init();
        return s;
    }
    void on() { zk::test::await(service->setEnabled(true)); }
    void report(const QString& type, const QString& text, const QString& stack = {}) {
        zk::test::await(service->report(DiagError{type, text}, stack));
    }
    void diag(int i, const QString& message = QStringLiteral("m")) {
        DiagEntry e;
        e.area = QStringLiteral("net.transport");
        // The padding makes a 64-character fingerprint that depends on i alone: 12 becomes 62
        // zeros and "12". A new i therefore means a new entry.
        e.fingerprint = QString::number(i).rightJustified(64, QLatin1Char('0'));
        e.message = message;
        zk::test::await(service->recordDiag(e));
    }
    // Reads the box, not the service, to show what a restart would find. An absent or empty text
    // gives a null Json, whose size() is 0 like an empty array's.
    Json stored() const {
        const QString text = KvBox::open(QStringLiteral("errrep")).text(QStringLiteral("logs"));
        return text.isEmpty() ? Json() : Json::parse(text.toStdString());
    }

    std::unique_ptr<ErrorReportService> service;
    Rx<bool> signedIn{false};
    qint64 build = 7;
    qint64 nowMs = 1'700'000'000'000;
    QStringList said;
};

TEST_F(ErrorReportServiceTest, NothingIsRecordedWhileOff) {
    report(QStringLiteral("std.runtime_error"), QStringLiteral("boom"));
    diag(1);
    EXPECT_TRUE(service->logs().get().isEmpty());
    EXPECT_TRUE(service->bumpDiag(QStringLiteral("x")));  // nothing to do counts as done
    on();
    EXPECT_FALSE(service->bumpDiag(QStringLiteral("x")));
}

TEST_F(ErrorReportServiceTest, RepeatsShareAnEntryPerBuildAndTheLogIsCapped) {
    on();
    for (int i = 0; i < 3; ++i) {
        // The stacks differ only in the line number, 10 to 12, so the reports share one entry. The
        // clock moves after each of them: the last sighting is at +2000 ms although nowMs ends at
        // +3000.
        report(QStringLiteral("std.runtime_error"), QStringLiteral("boom at 0x7ffe12 item 42\nsecond line"),
               QStringLiteral(" 0# zk::A::run() at /x/src/core/a.cpp:%1").arg(10 + i));
        nowMs += 1000;
    }
    diag(1);
    ASSERT_EQ(service->logs().get().size(), 2);
    const ErrorLog e = service->logs().get().at(1);
    EXPECT_EQ(e.hits, 3);
    EXPECT_EQ(e.message, QStringLiteral("boom at 0x7ffe12 item 42"));
    EXPECT_EQ(e.firstSeen.toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(e.lastSeen.toMSecsSinceEpoch(), 1'700'000'002'000);
    EXPECT_EQ(e.appVersion, QStringLiteral("1.2.0"));
    // The same error in a new build is a new entry, at the front.
    build = 8;
    report(QStringLiteral("std.runtime_error"), QStringLiteral("boom at 0x7ffe99 item 43"));
    EXPECT_EQ(service->logs().get().size(), 3);
    EXPECT_EQ(service->logs().get().first().appBuild, 8);
    // Starts at 2 because diag(1) is already logged. 118 new fingerprints on top of 3 entries
    // would make 121, so kMaxLogs must not be higher than that.
    for (int i = 2; i < 120; ++i) diag(i);
    EXPECT_EQ(service->logs().get().size(), ErrorReportService::kMaxLogs);
    EXPECT_EQ(stored().size(), size_t(ErrorReportService::kMaxLogs));
}

TEST_F(ErrorReportServiceTest, MessagesAndStacksAreCutAndRedacted) {
    on();
    report(QStringLiteral("T1"), QString(1500, QLatin1Char('x')));
    EXPECT_EQ(service->logs().get().first().message, QString());
    report(QStringLiteral("T2"), QStringLiteral("mail bob@example.com"), QString(5000, QLatin1Char('y')) + QStringLiteral(" z"));
    const ErrorLog e = service->logs().get().first();
    EXPECT_EQ(e.message, QStringLiteral("mail «mail»"));
    // Cut at 4000 characters, then a line break and the ellipsis, 4002 in all.
    EXPECT_EQ(e.stack, QString(4000, QLatin1Char('y')) + QStringLiteral("\n…"));
    report(QStringLiteral("T3"), QStringLiteral("no stack"));
    EXPECT_EQ(service->logs().get().first().stack, QString());
}

TEST_F(ErrorReportServiceTest, FingerprintsIgnoreAddressesAndNumbersButNotOwnFrames) {
    const QString a = QStringLiteral(" 0# 0x00007f1234 in /lib/libc.so.6\n 1# 0x0000561234 in zemko:1234");
    const QString b = QStringLiteral(" 0# 0x00007f9999 in /lib/libc.so.6\n 1# 0x0000569999 in zemko:5678");
    EXPECT_EQ(ErrorFingerprint::of(QStringLiteral("E"), QStringLiteral("x 1"), a),
              ErrorFingerprint::of(QStringLiteral("E"), QStringLiteral("x 2"), b));
    const QString own = QStringLiteral(" 0# zk::A::run() at /build/src/core/a.cpp:12\n 1# main at /w/src/app/main/main.cpp:40\n"
                                       " 2# __libc_start_main in /lib/libc.so.6");
    // When own frames exist, the library frame is left out. Paths are cut to start at src/ and
    // lose the line number, so another build folder or a shifted line gives the same frames.
    EXPECT_EQ(ErrorFingerprint::topFrames(own),
              (QStringList{QStringLiteral("zk::A::run() src/core/a.cpp"), QStringLiteral("main src/app/main/main.cpp")}));
    EXPECT_NE(ErrorFingerprint::of(QStringLiteral("E"), QStringLiteral("x"), own),
              ErrorFingerprint::of(QStringLiteral("F"), QStringLiteral("x"), own));
    // Without own frames the first five non-blank lines stand in, trimmed and with numbers as <n>.
    // "\n", "\r\n" and "\r" all end a line; "f", the sixth, is dropped.
    EXPECT_EQ(ErrorFingerprint::topFrames(QStringLiteral("\n a\r\nb 12\r c\n\nd\ne\nf")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b <n>"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")}));
}

TEST_F(ErrorReportServiceTest, StoredLogReadsBackAndDamageEmptiesIt) {
    auto& box = KvBox::open(QStringLiteral("errrep"));
    box.put(QStringLiteral("on"), true);
    box.put(QStringLiteral("logs"), R"([{"f":"a","ft":1000,"m":"one","b":7,"cr":["x",1,"y"]},
        {"m":"no fingerprint","ft":1},{"f":"b","ft":"1"},{"f":"c","ft":5,"lt":9,"h":4,"a":"net.transport"}])");
    service = makeService();
    // Two of the four stored objects survive: the one without "f" and the one with "ft" as text
    // are skipped without harm to their neighbours. A missing "h" reads as 1 hit.
    ASSERT_EQ(service->logs().get().size(), 2);
    const ErrorLog a = service->logs().get().at(0);
    EXPECT_EQ(a.lastSeen.toMSecsSinceEpoch(), 1000);  // "lt" missing takes "ft"
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(a.crumbs, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(service->logs().get().at(1).hits, 4);
    EXPECT_EQ(service->logs().get().at(1).area, QStringLiteral("net.transport"));

    // Here the whole log is discarded, not one entry: no array at the top, no JSON, an element
    // that is no object, or a time that fits 64 bits but is refused. The switch has its own key
    // and survives.
    for (const char* damaged : {R"({"f":"a"})", "not json", R"([1])", R"([{"f":"a","ft":9000000000000000000}])"}) {
        box.put(QStringLiteral("logs"), damaged);
        service = makeService();
        EXPECT_TRUE(service->logs().get().isEmpty()) << damaged;
        EXPECT_TRUE(service->enabled().get());
    }
    // Switching off clears the log and its stored text.
    diag(1);
    EXPECT_FALSE(stored().is_null());
    zk::test::await(service->setEnabled(false));
    EXPECT_TRUE(service->logs().get().isEmpty());
    EXPECT_FALSE(box.contains(QStringLiteral("logs")));
    EXPECT_EQ(box.value(QStringLiteral("on")), Json(false));
}

TEST_F(ErrorReportServiceTest, DetailTextAndWireForm) {
    ErrorLog e;
    e.fingerprint = QStringLiteral("f");
    e.message = QStringLiteral("net.transport: ke_closed closed");
    e.stack = QStringLiteral("stack");
    e.area = QStringLiteral("net.transport");
    e.stage = QStringLiteral("ke_closed");
    e.code = QStringLiteral("closed");
    e.crumbs = {QStringLiteral("net.transport/ke_connect+12"), QStringLiteral("net.transport/ke_kem+3")};
    EXPECT_EQ(e.detailText(), QStringLiteral("net.transport: ke_closed closed\narea: net.transport\nstage: ke_closed\n"
                                             "code: closed\ncrumbs:\n  net.transport/ke_connect+12\n"
                                             "  net.transport/ke_kem+3\n\nstack"));
    const Json w = e.wire();
    // Empty fields are left out instead of being sent as empty values.
    EXPECT_FALSE(w.contains("errtype"));
    EXPECT_EQ(w["crumbs"].size(), 2u);
    e.crumbs.clear();
    EXPECT_FALSE(e.wire().contains("crumbs"));
    EXPECT_FALSE(e.toJson().contains("cr"));
}

TEST_F(ErrorReportServiceTest, UploadSendsChunksAndRemovesWhatWasSent) {
    on();
    // -1 means that nothing was tried, because the log is empty or nobody is signed in; a positive
    // result counts the entries sent.
    EXPECT_EQ(zk::test::await(service->upload()), -1);  // empty
    for (int i = 0; i < 60; ++i) diag(i);
    EXPECT_FALSE(service->canUpload());  // nobody signed in
    EXPECT_EQ(zk::test::await(service->upload()), -1);
    signedIn.set(true);
    EXPECT_EQ(zk::test::await(service->upload()), 60);
    ASSERT_EQ(app.reportChunks.size(), 3);
    EXPECT_EQ(app.reportChunks[0].size(), 24u);
    EXPECT_EQ(app.reportChunks[1].size(), 24u);
    EXPECT_EQ(app.reportChunks[2].size(), 12u);
    EXPECT_TRUE(service->logs().get().isEmpty());
    EXPECT_EQ(stored().size(), 0u);
    EXPECT_FALSE(service->uploading().get());

    // A chunk stops before the byte limit; an entry over it goes alone.
    app.reportChunks.clear();
    // Three entries are far below the 24 a chunk can take, so size alone makes three chunks: even
    // the two messages of 60,000 characters do not fit together.
    diag(100, QString(60'000, QLatin1Char('a')));
    diag(101, QString(60'000, QLatin1Char('b')));
    diag(102, QString(120'000, QLatin1Char('c')));
    EXPECT_EQ(zk::test::await(service->upload()), 3);
    ASSERT_EQ(app.reportChunks.size(), 3);
}

TEST_F(ErrorReportServiceTest, UploadFailuresKeepWhatWasNotSent) {
    on();
    signedIn.set(true);
    for (int i = 0; i < 60; ++i) diag(i);
    app.failPost = 2;
    // The second post fails. The first 24 entries are sent and gone from the log, the other 36
    // wait for a later try, and the result is still the count sent.
    EXPECT_EQ(zk::test::await(service->upload()), 24);
    EXPECT_EQ(service->logs().get().size(), 36);
    EXPECT_FALSE(toasts.isEmpty());  // the transport's rule shows the failure

    app.reportsOff = true;
    toasts.clear();
    // -2 says that the server has switched reports off. The user hears it through say(), as a text
    // key or as the server's own message, and neither the entries nor the switch change.
    EXPECT_EQ(zk::test::await(service->upload()), -2);
    EXPECT_EQ(said, QStringList{QStringLiteral("error_report_off")});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(service->logs().get().size(), 36);
    EXPECT_TRUE(service->enabled().get());
    app.offMessage = QStringLiteral("Reports are off");
    EXPECT_EQ(zk::test::await(service->upload()), -2);
    EXPECT_EQ(said.last(), QStringLiteral("Reports are off"));
}

TEST_F(ErrorReportServiceTest, PinExpiryIsReportedOnceAfterSignIn) {
    // Reporting is off: the pin report goes anyway.
    service->notePinExpired(QStringLiteral("api.example.com"));
    // The report waiting for a sign-in keeps the first host; this second call changes nothing.
    service->notePinExpired(QStringLiteral("other.example.com"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.reportChunks.isEmpty());
    signedIn.set(true);
    EXPECT_TRUE(spinUntil([&] { return app.reportChunks.size() == 1; }));
    const Json r = app.reportChunks[0][0];
    EXPECT_EQ(r["message"], "pin_expired host=api.example.com");
    EXPECT_EQ(r["hits"], 1);
    EXPECT_EQ(r["appbuild"], 7);
    EXPECT_FALSE(r.contains("area"));
    EXPECT_TRUE(service->pinReportSent());
    service->notePinExpired(QStringLiteral("third.example.com"));
    // Signing out and in repeats the change that released the first report, so a second one would
    // show up here if the third host were not ignored.
    signedIn.set(false);
    signedIn.set(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.reportChunks.size(), 1);
    EXPECT_TRUE(service->logs().get().isEmpty());  // never part of the local log
}

}  // namespace zk::test
