// The evidence pane over scripted calls: what each answer of a lookup shows,
// the id field's checks, a failed save recorded and the bytes cleared, a
// reply after the pane went changing nothing, and the secure screen held for
// exactly the pane's life.
#include "features/staff/admin_ugc/ui/admin_ugc_evidence_pane.h"

#include "core/async_util.h"
#include "core/net/not_known.h"
#include "core/keep_captures.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk {
namespace admin_ugc_evidence_pane_test {

// A reply held back until open().
struct Gate {
    // A waiting coroutine listens on this object's done signal, so the gate has to stay alive for
    // as long as a lookup waits on it.
    std::unique_ptr<FlightSignal> signal = std::make_unique<FlightSignal>();
    bool opened = false;
    QCoro::Task<> wait() {
        // The flag is checked first because a signal emitted before anyone listens is lost: a wait
        // that begins after open() passes straight through instead of suspending for good.
        if (!opened) co_await qCoro(signal.get(), &FlightSignal::done);
    }
    void open() {
        // Set before the signal goes out, so a wait begun by code running inside the emission
        // already finds the gate open.
        opened = true;
        Q_EMIT signal->done();
    }
};

// The edits come as 3, 1, 2 so that showing them sorted can be told from showing them as received.
// The post's content holds markup to prove it is not rendered, and the second report has no URL,
// time or reporter, so missing fields are covered too.
const char* kBundle = R"({"postid":"123","post":{"postid":"123","type":19,"target":"1001001","form":3,"state":0,
  "content":"Great <b>blender</b>","author":{"sn":"2002","name":"Ana"}},
  "edits":[{"seq":3,"content":"c"},{"seq":1,"stars":4},{"seq":2}],
  "reports":[{"reason":9,"state":4,"at_ms":0,"evidence_url":"https://x.example/e.png","reporter_sn":"3003"},
             {"reason":0,"state":1}],
  "logs":[{"action":6,"evidence":{"content":"old"}}]})";

// The pane tells refusals apart by the key alone; state stays -1 for each of them.
WriteOutcome<Json> refusedBy(const char* key) {
    return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", key}}));
}

// Plays everything outside the pane: the lookup, clock, zone, secure screen, toasts and save. The
// callbacks made by deps() hold a pointer to this object, so it must outlive the pane and stay
// where it is.
struct Script {
    Gate gate;
    bool hold = false;                // the reply waits for the gate
    WriteOutcome<Json> answer = WriteOutcome<Json>::left();
    QStringList asked;
    int holds = 0;
    int releases = 0;
    int saveFailures = 0;
    QList<std::pair<QString, bool>> toasts;
    // The bytes written, shared as the writer holds them, and where they lie.
    QByteArray written;
    // Compared later with written.constData(): an equal address shows that written never detached,
    // so the zeros read there lie in the very memory that was saved.
    const char* writtenAt = nullptr;
    bool saveThrows = false;

    AdminUgcEvidenceDeps deps() {
        AdminUgcEvidenceDeps d;
        // The captured pointer lives in the closure, not in the coroutine's frame, and is used
        // again after the wait to read answer; hence keepCaptures around a lookup that can
        // suspend.
        d.lookup = keepCaptures([this](QString id) -> QCoro::Task<WriteOutcome<Json>> {
            // Recorded before the wait, so asked counts the lookups started, including one still
            // held at the gate.
            asked << id;
            if (hold) co_await gate.wait();
            co_return answer;
        });
        d.nowMs = [] { return qint64(1'798'732'799'900); };
        d.tzName = [] { return QStringLiteral("Asia/Kuala_Lumpur"); };
        // Each hold hands back its own release function. The two counters therefore show both a
        // screen never given back and one given back twice.
        d.holdSecure = [this](std::function<bool()>) -> std::function<void()> {
            ++holds;
            return [this] { ++releases; };
        };
        d.toast = [this](QString text, bool ok) { toasts.append({text, ok}); };
        d.saveFailed = [this] { ++saveFailures; };
        // Unlike the lookup this coroutine never suspends, so it is finished with its captures
        // before the call returns and needs no keepCaptures.
        d.save = [this](QString, qint64 fetched, Json data, QString tz, std::shared_ptr<QByteArray> buffer)
            -> QCoro::Task<QString> {
            *buffer = adminUgcEvidenceBytes(data, fetched, tz);
            // QByteArray shares its block on copy, so written sees a wipe done in place. A wipe
            // that detached first would leave the old text here and fail the count of zeros.
            written = *buffer;
            writtenAt = written.constData();
            // Thrown only after the buffer is filled; a failure before that would leave no bytes
            // whose clearing could be checked.
            if (saveThrows) throw std::runtime_error("disk full");
            co_return QStringLiteral("/home/u/Downloads/x.json");
        };
        return d;
    }
};

class AdminUgcEvidencePaneTest : public ::testing::Test {
protected:
    void make() {
        pane = std::make_unique<AdminUgcEvidencePane>(new AdminUgcEvidenceModel(script.deps()));
        pane->resize(480, 900);
        // Child widgets report isVisible() only under a shown window, so without this visible()
        // would find nothing.
        pane->show();
    }
    // A failed ASSERT returns from this helper only, not from the test, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    void type(const QString& text) {
        QLineEdit* edit = pane->findChild<QLineEdit*>(QStringLiteral("admin_ugc_ev_postid"));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    // Looks through all widgets of that name, since a hidden one may share it with the one on
    // screen. Null means none is visible, which the tests use to prove an element is gone.
    QWidget* visible(const QString& name) {
        for (QWidget* w : pane->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    QPushButton* exportButton() { return pane->findChild<QPushButton*>(QStringLiteral("admin_ugc_ev_export")); }
    // Several passes, because handling one event can post another. This does not wait for work on
    // other threads or for timers; the save tests use spinUntil for that.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Declared before the pane so that it is destroyed after it: the pane's end calls the release
    // function, which writes into this object.
    Script script;
    std::unique_ptr<AdminUgcEvidencePane> pane;
};

TEST_F(AdminUgcEvidencePaneTest, TheIdFieldChecksWhatIsTyped) {
    make();
    struct Case {
        const char* typed;
        bool enabled;
        bool error;
    };
    // The upper bound is the largest unsigned 64-bit number: 18446744073709551615 passes and one
    // more is refused. Empty text disables the button without an error, while "000" amounts to
    // zero and shows one.
    const Case cases[] = {
        {"", false, false},
        {"000", false, true},
        {"0000123", true, false},
        {"18446744073709551615", true, false},
        {"18446744073709551616", false, true},
        {"123456789012345678901", false, true},
        {"12a3", false, true},  // kept as typed and refused, never read as 123
        {"12,3", false, true},
    };
    // One pane serves all the cases, so "0000123" after "000" also proves that good text takes the
    // earlier error away.
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(type(QString::fromLatin1(c.typed)));
        settle();
        EXPECT_EQ(exportButton()->isEnabled(), c.enabled) << c.typed;
        // No value and an empty string both count as no error shown.
        const std::optional<QString> error =
            pane->findChild<AppTextField*>()->shownError();
        EXPECT_EQ(error.has_value() && !error->isEmpty(), c.error) << c.typed;
        if (c.error) EXPECT_EQ(error.value_or(QString()), QStringLiteral("admin_ugc_ev_postid_bad")) << c.typed;
    }
}

TEST_F(AdminUgcEvidencePaneTest, EachAnswerShowsItsOwnOutcome) {
    struct Case {
        WriteOutcome<Json> answer;
        const char* shown;  // the element shown; "" for none
    };
    // Two different keys lead to the same denied element, and a key the pane does not know, or an
    // empty one, falls back to the failed element.
    const Case cases[] = {
        {refusedBy("ugc.evidence_none"), "admin_ugc_ev_none"},
        {refusedBy("system.busy"), "admin_ugc_ev_busy"},
        {refusedBy("ugc.not_allowed"), "admin_ugc_ev_denied"},
        {refusedBy("system.permission_denied"), "admin_ugc_ev_denied"},
        {refusedBy("ugc.other"), "admin_ugc_ev_failed"},
        {refusedBy(""), "admin_ugc_ev_failed"},
        {WriteOutcome<Json>::unknown(notKnownOutcome()), "admin_ugc_ev_unknown"},  // no answer came
        {WriteOutcome<Json>::left(), ""},  // the verification was left: nothing
    };
    const QStringList all{QStringLiteral("admin_ugc_ev_none"), QStringLiteral("admin_ugc_ev_busy"),
                          QStringLiteral("admin_ugc_ev_denied"), QStringLiteral("admin_ugc_ev_failed"),
                          QStringLiteral("admin_ugc_ev_unknown"), QStringLiteral("admin_ugc_ev_post")};
    make();
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("0000123")));
    // The answers follow each other in one pane, so each must also remove what the one before it
    // showed. The last case comes right after the unknown outcome and must leave none of the
    // listed elements visible.
    for (const Case& c : cases) {
        script.answer = c.answer;
        exportButton()->click();
        settle();
        for (const QString& name : all)
            EXPECT_EQ(visible(name) != nullptr, name == QLatin1String(c.shown)) << c.shown << " " << name.toStdString();
        EXPECT_TRUE(exportButton()->isEnabled()) << "idle again";
    }
    EXPECT_EQ(script.asked.size(), 8);
    EXPECT_EQ(script.asked.last(), QStringLiteral("123")) << "looked up without its leading zeros";
    // Busy offers a retry that looks up again.
    script.answer = refusedBy("system.busy");
    exportButton()->click();
    settle();
    // Changed before the retry is clicked, so a post on screen can only come from a second lookup.
    script.answer = WriteOutcome<Json>::done(parseJsonOrThrow(QByteArray(kBundle)));
    // The cast passes null through, so the check below covers both a missing element and one that
    // is not a button.
    auto* retry = qobject_cast<QPushButton*>(visible(QStringLiteral("admin_ugc_ev_retry")));
    ASSERT_NE(retry, nullptr);
    retry->click();
    settle();
    EXPECT_NE(visible(QStringLiteral("admin_ugc_ev_post")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("admin_ugc_ev_busy")), nullptr);
}

TEST_F(AdminUgcEvidencePaneTest, ABundleShowsItsSectionsInPlainText) {
    make();
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("123")));
    script.answer = WriteOutcome<Json>::done(parseJsonOrThrow(QByteArray(kBundle)));
    exportButton()->click();
    settle();
    // Edits are named by their seq, 1 to 3, while reports and logs are named by their index from
    // 0.
    for (const char* name : {"admin_ugc_ev_post", "admin_ugc_ev_edit_1", "admin_ugc_ev_edit_2", "admin_ugc_ev_edit_3",
                             "admin_ugc_ev_report_0", "admin_ugc_ev_report_1", "admin_ugc_ev_log_0",
                             "admin_ugc_ev_save", "admin_ugc_ev_clear"})
        EXPECT_NE(visible(QString::fromLatin1(name)), nullptr) << name;
    // The edits in their order down the pane.
    EXPECT_LT(visible(QStringLiteral("admin_ugc_ev_edit_1"))->mapTo(pane.get(), QPoint()).y(),
              visible(QStringLiteral("admin_ugc_ev_edit_3"))->mapTo(pane.get(), QPoint()).y());
    auto* content = pane->findChild<QLabel*>(QStringLiteral("admin_ugc_ev_content_value"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->text(), QStringLiteral("Great <b>blender</b>"));
    // A QLabel left on its automatic format would detect the tags and render them; the explicit
    // plain format keeps the evidence literal.
    EXPECT_EQ(content->textFormat(), Qt::PlainText);
    auto* url = pane->findChild<QLabel*>(QStringLiteral("admin_ugc_ev_report_0_url_value"));
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->textFormat(), Qt::PlainText);
    EXPECT_FALSE(url->openExternalLinks());
    EXPECT_NE(visible(QStringLiteral("admin_ugc_ev_log_0_snapshot")), nullptr);

    // Clear drops the bundle and keeps the id.
    qobject_cast<QPushButton*>(visible(QStringLiteral("admin_ugc_ev_clear")))->click();
    settle();
    EXPECT_EQ(visible(QStringLiteral("admin_ugc_ev_post")), nullptr);
    // Checks the model as well as the screen: the bundle itself must go, not just its widgets, and
    // the fetch time returns to 0.
    EXPECT_FALSE(pane->model()->raw().has_value());
    EXPECT_EQ(pane->model()->fetchedMs(), 0);
    EXPECT_EQ(pane->model()->text(), QStringLiteral("123"));
}

TEST_F(AdminUgcEvidencePaneTest, AFailedSaveIsRecordedToastedAndItsBytesCleared) {
    make();
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("123")));
    script.answer = WriteOutcome<Json>::done(parseJsonOrThrow(QByteArray(kBundle)));
    exportButton()->click();
    settle();
    script.saveThrows = true;
    qobject_cast<QPushButton*>(visible(QStringLiteral("admin_ugc_ev_save")))->click();
    // The save finishes asynchronously, so the test spins for up to five seconds until the model
    // is idle before it looks at the results.
    ASSERT_TRUE(test::spinUntil([&] { return !pane->model()->saving(); }, 5000));
    settle();
    EXPECT_EQ(script.saveFailures, 1);
    ASSERT_EQ(script.toasts.size(), 1);
    EXPECT_EQ(script.toasts[0], std::make_pair(QStringLiteral("admin_ugc_ev_save_failed"), false));
    ASSERT_FALSE(script.written.isEmpty());
    // Must hold before the zeros are counted; with a detached copy the count would say nothing
    // about the saved block.
    ASSERT_EQ(script.written.constData(), script.writtenAt);
    EXPECT_EQ(script.written.count('\0'), script.written.size()) << "the very bytes written are zero";
    EXPECT_NE(visible(QStringLiteral("admin_ugc_ev_post")), nullptr) << "the evidence stays shown";

    // The second save replaces both written and writtenAt, so the checks below concern the new
    // bytes and show that success clears them as failure does.
    script.saveThrows = false;
    qobject_cast<QPushButton*>(visible(QStringLiteral("admin_ugc_ev_save")))->click();
    settle();
    ASSERT_TRUE(test::spinUntil([&] { return script.toasts.size() == 2 && !pane->model()->saving(); }, 5000));
    EXPECT_EQ(script.toasts[1], std::make_pair(QStringLiteral("admin_ugc_ev_saved"), true));
    ASSERT_EQ(script.written.constData(), script.writtenAt);
    EXPECT_EQ(script.written.count('\0'), script.written.size());
}

TEST_F(AdminUgcEvidencePaneTest, AReplyAfterThePaneWentChangesNothingAndTheScreenIsGivenBack) {
    make();
    EXPECT_EQ(script.holds, 1);
    EXPECT_EQ(script.releases, 0);
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("123")));
    script.hold = true;
    script.answer = WriteOutcome<Json>::done(parseJsonOrThrow(QByteArray(kBundle)));
    exportButton()->click();
    settle();
    EXPECT_FALSE(exportButton()->isEnabled()) << "one lookup at a time";
    // Qt ignores click() on a disabled button, so asked stays at one entry.
    exportButton()->click();
    EXPECT_EQ(script.asked.size(), 1);
    // The pane goes while its lookup is suspended. Opening the gate afterwards resumes that lookup
    // with no pane left; it must raise no toast and must not release the screen a second time.
    pane.reset();
    EXPECT_EQ(script.releases, 1);
    script.gate.open();
    settle();
    EXPECT_TRUE(script.toasts.isEmpty());
    EXPECT_EQ(script.holds, 1);
    EXPECT_EQ(script.releases, 1);
}

}  // namespace admin_ugc_evidence_pane_test
}  // namespace zk
