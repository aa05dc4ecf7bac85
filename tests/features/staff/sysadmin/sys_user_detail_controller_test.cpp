/*
 * Runs the account detail page and its parts against fakes: reset, block, roles save, the notice
 * of a blocked account and the release of login locks. Fakes answers the ports from plain fields
 * and notes what it was asked, so a test sets fields, calls the page and reads the notes. Gates
 * hold a load, a write or a form open, which lets tests overlap calls, leave the page halfway or
 * let replies land out of order. Ports keep a pointer to the fakes, so these are declared before
 * the page and outlive it.
 */
#include "features/staff/sysadmin/sys_user_detail_controller.h"
#include "features/staff/sysadmin/sys_attempt_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk {

namespace sys_user_detail_test_detail {

// A reply held back until open().
struct Gate {
    std::unique_ptr<FlightSignal> signal = std::make_unique<FlightSignal>();
    // A signal sent with nobody waiting is lost, so the flag remembers it for a wait() that comes
    // later.
    bool opened = false;
    QCoro::Task<> wait() {
        if (!opened) co_await qCoro(signal.get(), &FlightSignal::done);
    }
    // Opens for good: the flag is set before the signal resumes the waiters, so whatever they
    // start already finds the gate open.
    void open() {
        opened = true;
        Q_EMIT signal->done();
    }
};

Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }

// State 1 is an active account, 2 a banned one and 3 a frozen one, as the cases below use them.
// The roles 10 and 13 are the selection a fresh load gives.
Json account(qint64 state, const char* kind = "staff") {
    return Json{{"sn", 100045}, {"name", "Ann"}, {"uname", "ann_ops"}, {"kind", kind}, {"state", state},
                {"roles", Json::array({10, 13})}};
}

// The server and the page's sheets and questions, answered as told.
struct Fakes {
    Json server = account(1);
    QList<std::shared_ptr<Gate>> loadGates;  // taken one per load while any are left
    QList<std::pair<QString, Json>> writes;
    bool writeRefused = false;
    // Holds all writes while it is set and closed; null lets them through at once.
    std::shared_ptr<Gate> writeGate;
    int loads = 0;
    // The block sheet submits this text once, as a tap on its button would.
    QString typedReason;
    int blockSheets = 0;
    bool confirms = true;
    QStringList confirmed;
    std::optional<QString> resetAnswer = QStringLiteral("Pw-9xQ!m");
    bool hashThrows = false;
    int resetSheets = 0;
    // What the handover sheet got, the plain password as it showed.
    struct Handed {
        qint64 sn;
        QString uname;
        QString password;
        std::optional<QDateTime> deadline;
        bool reset;
    };
    QList<Handed> handovers;
    QStringList notices;
    QStringList resolved;
    // Null means that no restore can be started, so the notice has nothing to file.
    std::optional<FlowStartItem> entry;
    QList<Json> filed;
    std::shared_ptr<Gate> fileGate;
    QStringList toasts;

    SysUserDetailPorts ports() {
        SysUserDetailPorts p;
        p.load = keepCaptures([this](qint64) -> QCoro::Task<Result> {
            ++loads;
            std::shared_ptr<Gate> gate = loadGates.isEmpty() ? nullptr : loadGates.takeFirst();
            // The reply is fixed before the wait: a held load brings the record as it was when the
            // load began, even if server changes meanwhile. The test of an older load rests on
            // that.
            const Json reply = server;
            if (gate) co_await gate->wait();
            co_return ok(reply);
        });
        // Not a coroutine lambda: the call outlives the controller holding the port.
        p.write = [this](QString path, Json body) { return post(std::move(path), std::move(body)); };
        p.confirmRoles = [this](QString, QStringList) -> QCoro::Task<bool> { co_return confirms; };
        p.blockSheet = keepCaptures([this](std::shared_ptr<SysBlockSheetState> sheet) -> QCoro::Task<bool> {
            ++blockSheets;
            // The sheet answers with its own submit(), so the reason check and the confirmation
            // step are the real ones; a reason turned away closes this fake sheet with false.
            co_return co_await sheet->submit(typedReason);
        });
        p.confirmBlock = [this](QString title, QString, QString) -> QCoro::Task<bool> {
            confirmed << title;
            co_return confirms;
        };
        p.resetSheet = [this](QString) -> QCoro::Task<std::optional<QString>> {
            ++resetSheets;
            co_return resetAnswer;
        };
        p.hash = [this](QString password) -> QCoro::Task<QString> {
            if (hashThrows) throw std::runtime_error("no session");
            co_return QStringLiteral("hash:") + password;
        };
        p.handover = [this](SysHandover h) -> QCoro::Task<> {
            // A handover without a password is noted with an empty text rather than read through a
            // null pointer.
            handovers.append({h.sn, h.uname, h.password ? h.password->text() : QString(), h.deadline, h.reset});
            co_return;
        };
        p.notice = [this](const QString& text, bool) { notices << text; };
        p.attemptStatus = [](qint64) -> QCoro::Task<Result> { co_return ok(Json::object()); };
        p.flows.resolve = [this](QString biztype) -> QCoro::Task<std::optional<FlowStartItem>> {
            resolved << biztype;
            co_return entry;
        };
        p.flows.file = keepCaptures([this](FlowStartItem, Json initial) -> QCoro::Task<FlowFiled> {
            // Noted before the wait, so filed counts open forms as well as finished ones.
            filed << initial;
            if (fileGate) co_await fileGate->wait();
            co_return FlowFiled::yes;
        });
        p.flows.toast = [this](const QString& text) { toasts << text; };
        return p;
    }

    // Works on the fakes alone, so a held write can finish after the controller was destroyed. The
    // write is noted before the gate, which makes writes.size() the sign that it is out;
    // writeRefused is read after the gate.
    QCoro::Task<WriteOutcome<Json>> post(QString path, Json body) {
        writes.append({path, body});
        if (writeGate) co_await writeGate->wait();
        if (writeRefused) co_return WriteOutcome<Json>::refused(Result::fromError(QStringLiteral("refused")));
        co_return WriteOutcome<Json>::done(Json{{"sn", 100045}, {"deadline", 1767520800000}});
    }

    // Builds the page from the record in server and runs onInit(); a first load starts with it.
    // That load takes the first gate if there is one, so loadGates and server must be set before.
    std::unique_ptr<SysUserDetailController> open() {
        auto record = SysUser::fromMap(server);
        auto c = std::make_unique<SysUserDetailController>(100045, *record, ports());
        c->onInit();
        return c;
    }
};

}  // namespace sys_user_detail_test_detail

namespace sudt = sys_user_detail_test_detail;

TEST(SysUserDetailController, AResetPostsOnlyTheHashAndHandsThePasswordOver) {
    struct Case {
        const char* name;
        std::optional<QString> sheet;  // what the reset sheet yields
        bool refused;
        int writes;
        int handovers;
        bool changed;
    } cases[] = {
        {"written: handed over, then reloaded", QStringLiteral("Pw-9xQ!m"), false, 1, 1, true},
        {"the sheet left", std::nullopt, false, 0, 0, false},
        {"the write refused", QStringLiteral("Pw-9xQ!m"), true, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sudt::Fakes f;
        auto page = f.open();
        // Set after open(), as the sheet is asked only when reset() runs.
        f.resetAnswer = c.sheet;
        f.writeRefused = c.refused;
        // open() starts a load itself, so the reload is seen as growth over this count.
        const int loadsBefore = f.loads;
        EXPECT_EQ(test::await(page->reset()), c.changed);
        ASSERT_EQ(f.writes.size(), c.writes);
        if (c.writes) {
            EXPECT_EQ(f.writes[0].first, QStringLiteral("/admin/sys/user/reset"));
            // The whole text is compared, so an extra field, such as the plain password, would
            // fail as much as a wrong hash.
            EXPECT_EQ(f.writes[0].second.dump(), R"({"sn":100045,"password":"hash:Pw-9xQ!m"})");
        }
        ASSERT_EQ(f.handovers.size(), c.handovers);
        if (c.handovers) {
            EXPECT_EQ(f.handovers[0].password, QStringLiteral("Pw-9xQ!m"));
            // The creation's sheet, titled for a reset, for this account.
            EXPECT_TRUE(f.handovers[0].reset);
            EXPECT_EQ(f.handovers[0].sn, 100045);
            EXPECT_EQ(f.handovers[0].uname, QStringLiteral("ann_ops"));
            ASSERT_TRUE(f.handovers[0].deadline.has_value());
            EXPECT_EQ(f.handovers[0].deadline->toMSecsSinceEpoch(), 1767520800000);
            // The reload may still be on its way when reset() answers, so it is spun for.
            EXPECT_TRUE(test::spinUntil([&] { return f.loads > loadsBefore; }));
        }
        EXPECT_EQ(page->changed(), c.changed);
        EXPECT_FALSE(page->busy());
    }
    // A hasher that fails clears busy and lets the error through; nothing is posted.
    sudt::Fakes f;
    auto page = f.open();
    f.hashThrows = true;
    EXPECT_THROW(test::await(page->reset()), std::runtime_error);
    EXPECT_FALSE(page->busy());
    EXPECT_TRUE(f.writes.isEmpty());
}

TEST(SysUserDetailController, APageLeftWhileTheResetRunsStillHandsThePasswordOver) {
    // The server applies the reset whatever became of the page: only the handover tells the password.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the page went" : "the page closed");
        sudt::Fakes f;
        f.writeGate = std::make_shared<sudt::Gate>();
        auto page = f.open();
        bool done = false;
        auto running = page->reset().then([&](bool) { done = true; });
        // Leaving earlier would test something else: the write has to be out first, so that the
        // server's answer meets a page that is gone.
        ASSERT_TRUE(test::spinUntil([&] { return f.writes.size() == 1; }));
        page->onClose();
        // Closing alone keeps the object; here the controller's memory goes too, so nothing after
        // the gate may reach back into it.
        if (destroyed) page.reset();
        f.writeGate->open();
        ASSERT_TRUE(test::spinUntil([&] { return done; }));
        ASSERT_EQ(f.handovers.size(), 1);
        EXPECT_EQ(f.handovers[0].password, QStringLiteral("Pw-9xQ!m"));
        ASSERT_TRUE(f.handovers[0].deadline.has_value());
    }
}

TEST(SysUserDetailController, ABlockChecksTheReasonAsksAndThenWrites) {
    // Each of these characters takes two QChars, so the text has size 400 but 200 code points. It
    // passes even with two blanks in front, since the reason is trimmed first, while one more "x"
    // makes 201 and is turned away. A limit on size() would refuse both.
    const QString emoji200 = QString(QStringLiteral("\U0001F512")).repeated(200);
    struct Case {
        const char* name;
        BlockKind kind;
        QString typed;
        bool confirms;
        bool refused;
        QString error;  // under the field
        // Zero where the reason check fails, which comes before the question.
        int asked;
        QString path;  // written, when not empty
        QString reason;
        bool blocked;
    } cases[] = {
        {"a freeze of 200 code points outside the basic plane", BlockKind::freeze, QStringLiteral("  ") + emoji200, true,
         false, {}, 1, QStringLiteral("/admin/sys/user/freeze"), emoji200, true},
        {"a ban, trimmed", BlockKind::ban, QStringLiteral(" left the company \n"), true, false, {}, 1,
         QStringLiteral("/admin/sys/user/ban"), QStringLiteral("left the company"), true},
        {"blanks only", BlockKind::ban, QStringLiteral("   "), true, false, QStringLiteral("sys_ban_reason_required"), 0, {},
         {}, false},
        {"201 code points", BlockKind::freeze, emoji200 + QStringLiteral("x"), true, false,
         QStringLiteral("sys_freeze_reason_required"), 0, {}, {}, false},
        {"the confirmation refused", BlockKind::freeze, QStringLiteral("audit"), false, false, {}, 1, {}, {}, false},
        {"the write refused", BlockKind::freeze, QStringLiteral("audit"), true, true, {}, 1,
         QStringLiteral("/admin/sys/user/freeze"), QStringLiteral("audit"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sudt::Fakes f;
        auto page = f.open();
        f.typedReason = c.typed;
        f.confirms = c.confirms;
        f.writeRefused = c.refused;
        const int loadsBefore = f.loads;
        // False covers a failed check, a refused question and a refused write alike; asked and
        // path tell how far each one got.
        EXPECT_EQ(test::await(page->block(c.kind)), c.blocked);
        EXPECT_EQ(f.confirmed.size(), c.asked);
        if (c.path.isEmpty()) {
            EXPECT_TRUE(f.writes.isEmpty());
        } else {
            ASSERT_EQ(f.writes.size(), 1);
            EXPECT_EQ(f.writes[0].first, c.path);
            EXPECT_EQ(f.writes[0].second.value("reason", std::string()), c.reason.toStdString());
            EXPECT_EQ(f.writes[0].second.value("sn", 0LL), 100045);
        }
        EXPECT_EQ(page->changed(), c.blocked);
        // A refused write leaves this list empty; the saved notice comes only after a block that
        // went through.
        EXPECT_EQ(f.notices, c.blocked ? QStringList{QStringLiteral("sys_saved")} : QStringList{});
        if (c.blocked) EXPECT_TRUE(test::spinUntil([&] { return f.loads > loadsBefore; }));
        EXPECT_FALSE(page->busy());
    }
}

TEST(SysUserDetailController, TheBlockSheetKeepsItsErrorAndStaysOpenAfterARefusal) {
    // The sheet is driven without a page, with a confirmation that agrees and a submit port that
    // answers false, as after a refused write.
    SysBlockSheetState::Ports ports;
    ports.confirm = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
    int submits = 0;
    ports.submit = [&](QString) -> QCoro::Task<bool> {
        ++submits;
        co_return false;
    };
    SysBlockSheetState sheet(BlockKind::ban, QStringLiteral("Ann"), ports);
    EXPECT_FALSE(test::await(sheet.submit(QStringLiteral(" "))));
    EXPECT_EQ(sheet.error().get(), QStringLiteral("sys_ban_reason_required"));
    sheet.typed();  // typing clears the shown error
    EXPECT_TRUE(sheet.error().get().isEmpty());
    // Refused by the server: editable again, ready for another try.
    EXPECT_FALSE(test::await(sheet.submit(QStringLiteral("policy"))));
    EXPECT_FALSE(sheet.busy().get());
    EXPECT_FALSE(test::await(sheet.submit(QStringLiteral("policy"))));
    // The blank reason did not reach the port; the two tries with "policy" did.
    EXPECT_EQ(submits, 2);
}

TEST(SysUserDetailController, AWriteInFlightRunsOnce) {
    sudt::Fakes f;
    auto page = f.open();
    f.typedReason = QStringLiteral("audit");
    // Set before block() so that its write stays out while the others are tried.
    f.writeGate = std::make_shared<sudt::Gate>();
    auto first = page->block(BlockKind::freeze);
    bool firstDone = false;
    auto watched = first.then([&](bool) { firstDone = true; });
    ASSERT_TRUE(test::spinUntil([&] { return f.writes.size() == 1; }));
    EXPECT_TRUE(page->busy());
    // A second tap on either block, or on the reset, does nothing while the write runs.
    EXPECT_FALSE(test::await(page->block(BlockKind::ban)));
    EXPECT_FALSE(test::await(page->reset()));
    // Both later calls ended before their sheets opened, so the user is not asked for input that
    // would be dropped.
    EXPECT_EQ(f.blockSheets, 1);
    EXPECT_EQ(f.resetSheets, 0);
    f.writeGate->open();
    ASSERT_TRUE(test::spinUntil([&] { return firstDone; }));
    EXPECT_EQ(f.writes.size(), 1);
    EXPECT_FALSE(page->busy());
}

TEST(SysUserDetailController, AnOlderLoadNeverReplacesANewerOne) {
    sudt::Fakes f;
    auto first = std::make_shared<sudt::Gate>();
    // One gate only: the load begun by open() takes it, and the later load() runs straight
    // through.
    f.loadGates = {first};
    f.server = sudt::account(1);
    auto page = f.open();  // its load waits on the gate with the active record
    f.server = sudt::account(3);
    test::await(page->load());
    EXPECT_EQ(page->record().state, 3);
    first->open();
    // Nothing may happen here, so there is no condition to spin on; the passes through the event
    // loop give a late reply its chance to do damage.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->record().state, 3);
    ASSERT_NE(page->blockedNotice(), nullptr);
}

TEST(SysUserDetailController, ALoadLandingDuringARolesSavePostsWhatWasChosen) {
    sudt::Fakes f;
    auto opening = std::make_shared<sudt::Gate>();
    auto reread = std::make_shared<sudt::Gate>();
    // Taken in order: open()'s load gets the first, the read made by saveRoles() the second.
    f.loadGates = {opening, reread};
    auto page = f.open();  // the page's first read is held back
    page->roles().toggle(11, true);
    // The choice is 10, 11 and 13 at this moment, and saveRoles() must keep it from here on.
    auto saving = page->saveRoles();
    bool saved = false;
    auto watched = saving.then([&](bool ok) { saved = ok; });
    // The first read lands while the save reads the account again, and the selection starts again.
    opening->open();
    // The first read puts the selection back to 10 and 13, without the tapped 11; spinning on it
    // makes sure that this came before the save goes on.
    ASSERT_TRUE(test::spinUntil([&] { return page->roles().selection().get() == QList<qint64>{10, 13}; }));
    reread->open();
    ASSERT_TRUE(test::spinUntil([&] { return saved; }));
    ASSERT_EQ(f.writes.size(), 1);
    // Posting the selection as it stands now would give [10,13] and drop the 11.
    EXPECT_EQ(f.writes[0].second.dump(), R"({"sn":100045,"roles":[10,11,13]})");
}

TEST(SysUserDetailController, TheNoticeOfABlockFilesItsRestore) {
    struct Case {
        const char* name;
        qint64 state;
        const char* biztype;
        const char* toast;
    } cases[] = {
        {"frozen", 3, "account_unfreeze", "sys_unfreeze_requested"},
        {"banned", 2, "account_unban", "sys_unban_requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sudt::Fakes f;
        f.server = sudt::account(c.state);
        FlowStartItem item;
        item.biztype = QString::fromLatin1(c.biztype);
        item.form = QStringLiteral("sn_reason");
        f.entry = item;
        auto page = f.open();
        // Borrowed from the page, which drops its notice once a load finds the account active.
        SysBlockedNoticeState* notice = page->blockedNotice();
        ASSERT_NE(notice, nullptr);
        // The entry is resolved in the background after open(); a request before it is there files
        // nothing.
        ASSERT_TRUE(test::spinUntil([&] { return notice->entry().has_value(); }));
        EXPECT_TRUE(f.resolved.contains(QString::fromLatin1(c.biztype)));
        // A blocked account offers no other block.
        EXPECT_FALSE(test::await(page->block(BlockKind::freeze)));
        EXPECT_EQ(f.blockSheets, 0);
        // Holds the form open for the second tap; set before request(), since the form looks at it
        // when it starts.
        f.fileGate = std::make_shared<sudt::Gate>();
        auto filing = notice->request();
        bool done = false;
        auto watched = filing.then([&](bool) { done = true; });
        EXPECT_FALSE(test::await(notice->request()));  // a second tap while the form is open
        f.fileGate->open();
        ASSERT_TRUE(test::spinUntil([&] { return done; }));
        ASSERT_EQ(f.filed.size(), 1);
        EXPECT_EQ(f.filed[0].dump(), R"({"sn":100045})");
        EXPECT_EQ(f.toasts, QStringList{QString::fromLatin1(c.toast)});
    }
    // Without a startable restore the notice has no request; once unblocked it goes.
    sudt::Fakes f;
    f.server = sudt::account(3);
    auto page = f.open();
    ASSERT_NE(page->blockedNotice(), nullptr);
    // entry stays null in these fakes, so the request ends with false and no form opens.
    EXPECT_FALSE(test::await(page->blockedNotice()->request()));
    f.server = sudt::account(1);
    test::await(page->load());
    EXPECT_EQ(page->blockedNotice(), nullptr);
    EXPECT_TRUE(f.filed.isEmpty());
}

TEST(SysUserDetailController, WhatEachKindOfAccountOffers) {
    // A super account offers none of the three, a user has no password reset here, and staff has
    // them all.
    struct Case {
        const char* kind;
        bool attempts;
        bool reset;
        bool block;
    } cases[] = {
        {"super", false, false, false},
        {"user", true, false, true},
        {"staff", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sudt::Fakes f;
        f.server = sudt::account(1, c.kind);
        f.typedReason = QStringLiteral("audit");
        auto page = f.open();
        EXPECT_EQ(page->attempts() != nullptr, c.attempts);
        // Waited to its end before the block, which a running write would turn away.
        EXPECT_EQ(test::await(page->reset()), c.reset);
        // The sheet counts show that a missing offer is refused before anything is asked.
        EXPECT_EQ(f.resetSheets, c.reset ? 1 : 0);
        EXPECT_EQ(test::await(page->block(BlockKind::ban)), c.block);
        EXPECT_EQ(f.blockSheets, c.block ? 1 : 0);
    }
}

TEST(SysUserDetailController, AReleaseRequestRunsOnceAtATime) {
    SysAttemptState::Ports p;
    p.status = [](qint64) -> QCoro::Task<Result> {
        co_return sudt::ok(Json{{"locks", Json::array({Json{{"kind", 1}, {"until", 4102444800}}})}});
    };
    // Earlier than the lock's until of 4102444800, so the lock counts and gets a row.
    p.now = [] { return QDateTime::fromSecsSinceEpoch(1767261600); };
    auto gate = std::make_shared<sudt::Gate>();
    QList<Json> filed;
    QStringList toasts;
    p.flows.resolve = [](QString biztype) -> QCoro::Task<std::optional<FlowStartItem>> {
        FlowStartItem item;
        item.biztype = biztype;
        co_return item;
    };
    // Its references to gate and filed hold because state is declared after them and destroyed
    // first.
    p.flows.file = keepCaptures([&](FlowStartItem, Json data) -> QCoro::Task<FlowFiled> {
        filed << data;
        co_await gate->wait();
        co_return FlowFiled::yes;
    });
    p.flows.toast = [&](const QString& t) { toasts << t; };
    SysAttemptState state(100045, p);
    state.start();
    ASSERT_TRUE(test::spinUntil([&] { return state.status().has_value() && state.canRequest(); }));
    const QList<AttemptRow> rows = state.rows();
    ASSERT_EQ(rows.size(), 2);  // the lock and "all at once"
    auto first = state.request(*rows[0].request);
    bool done = false;
    auto watched = first.then([&](bool) { done = true; });
    // Another row's request is held off as well: busy counts for the section, not for the row.
    EXPECT_FALSE(test::await(state.request(*rows[1].request)));
    gate->open();
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    ASSERT_EQ(filed.size(), 1);
    // Kind 1 is the lock's own row, so what was filed came from the first request.
    EXPECT_EQ(filed[0].value("kind", -1), 1);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("sys_attempt_requested")});
}

namespace sys_user_detail_test_detail {

// One place a release or restore is filed from, driven the same way.
struct RequestHolder {
    bool ready = false;  // loaded, with a request to offer
    std::function<QCoro::Task<>()> request;
    std::function<bool()> unknown;
    // Loads the holder again; none where only a new page does.
    std::function<QCoro::Task<>()> reload;
};

// The release of every lock of the account.
Json releaseAll() { return Json{{"sn", 100045}, {"kind", 0}}; }

}  // namespace sys_user_detail_test_detail

// A request filed through the approval form that went out without an answer
// may have been filed: no "requested" toast, the holder says so and files no
// second one until it is loaded again.
TEST(SysFlowRequests, ARequestSentWithoutAnAnswerIsNotToldAsFiledAndIsNotFiledTwice) {
    using Make = std::function<sudt::RequestHolder(SysFlowPorts, QObject*)>;
    const auto item = [](QString biztype) -> QCoro::Task<std::optional<FlowStartItem>> {
        FlowStartItem i;
        i.biztype = biztype;
        co_return i;
    };
    const auto locked = [](qint64) -> QCoro::Task<Result> {
        co_return sudt::ok(Json{{"locks", Json::array({Json{{"kind", 1}, {"until", 4102444800}}})}});
    };
    const auto now = [] { return QDateTime::fromSecsSinceEpoch(1767261600); };
    struct Case {
        const char* holder;
        Make make;
    } cases[] = {
        {"a user's login locks",
         [&](SysFlowPorts flows, QObject* owner) {
             // Given to owner as a Qt child, which frees it at the end of the pass. The functions
             // in h keep the bare pointer, so they must not be called after owner is gone.
             auto* s = new SysAttemptState(100045, SysAttemptState::Ports{locked, now, std::move(flows)}, owner);
             s->start();
             sudt::RequestHolder h;
             h.ready = test::spinUntil([s] { return s->status().has_value() && s->canRequest(); });
             h.request = keepCaptures([s]() -> QCoro::Task<> { co_await s->request(sudt::releaseAll()); });
             h.unknown = [s] { return s->outcomeUnknown(); };
             h.reload = [s] { return s->load(); };
             return h;
         }},
        {"the lock lookup page",
         [&](SysFlowPorts flows, QObject* owner) {
             // The page resolves the entry once for every lookup's section.
             auto entry = std::make_shared<UnlockEntry>();
             auto* s = new SysAttemptState(100045, SysAttemptState::Ports{locked, now, std::move(flows)}, owner, entry);
             s->start();
             FlowStartItem unlock;
             unlock.biztype = QStringLiteral("login_unlock");
             // Set after start(), so the section has to pick up an entry that arrives late.
             entry->set(unlock);
             sudt::RequestHolder h;
             h.ready = test::spinUntil([s] { return s->status().has_value() && s->canRequest(); });
             h.request = keepCaptures([s]() -> QCoro::Task<> { co_await s->request(sudt::releaseAll()); });
             h.unknown = [s] { return s->outcomeUnknown(); };
             h.reload = [s] { return s->load(); };
             return h;
         }},
        {"a frozen account's restore",
         [&](SysFlowPorts flows, QObject* owner) {
             auto* s = new SysBlockedNoticeState(BlockKind::freeze, 100045, std::move(flows), owner);
             // Waited for, so the entry can be checked at once without spinning.
             test::await(s->resolve());
             sudt::RequestHolder h;
             h.ready = s->entry().has_value();
             h.request = keepCaptures([s]() -> QCoro::Task<> { co_await s->request(); });
             h.unknown = [s] { return s->outcomeUnknown(); };
             // reload stays empty here, which ends the pass after the second request.
             return h;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        // The first form goes without an answer and the next one succeeds. Request one takes
        // unknown, giving filed 1 and no toast; request two is stopped before the form; after the
        // reload request three takes yes, giving filed 2 and one toast.
        QList<FlowFiled> outcomes{FlowFiled::unknown, FlowFiled::yes};
        int filed = 0;
        QStringList toasts;
        SysFlowPorts flows;
        flows.resolve = item;
        flows.file = keepCaptures([&](FlowStartItem, Json) -> QCoro::Task<FlowFiled> {
            ++filed;
            // The fallback keeps an unexpected extra filing countable instead of taking from an
            // empty list.
            co_return outcomes.isEmpty() ? FlowFiled::yes : outcomes.takeFirst();
        });
        flows.toast = [&](const QString& text) { toasts << text; };
        // Declared after the lists and counters that the ports refer to, so the holder it owns is
        // destroyed before them.
        QObject owner;
        const sudt::RequestHolder h = c.make(flows, &owner);
        ASSERT_TRUE(h.ready);
        test::await(h.request());
        EXPECT_EQ(filed, 1);
        EXPECT_TRUE(toasts.isEmpty()) << "told as filed";
        EXPECT_TRUE(h.unknown());
        test::await(h.request());
        EXPECT_EQ(filed, 1) << "filed a second time";
        if (!h.reload) continue;
        test::await(h.reload());
        EXPECT_FALSE(h.unknown());
        test::await(h.request());
        EXPECT_EQ(filed, 2);
        EXPECT_EQ(toasts.size(), 1);
    }
}

}  // namespace zk
