/*
 * Runs the user creation controller against a fake server side, from the typed form to the sheet
 * that hands the password over. submit() hashes the password, posts the body through write and,
 * once a reply comes back, calls handover; FakeCreate notes what reached each step. Setting reply,
 * failure, hashThrows or replyHeld before submit() picks the way a run ends. The password texts
 * are zero-filled when their owner goes, so a test that compares one later works on its own copy.
 */
#include "features/staff/sysadmin/sys_user_create_controller.h"
#include "services/account/step_up/step_up_rules.h"

#include "core/async_util.h"

#include "page_parts/staff/kit/one_time_secret.h"
#include "services/clipboard/clipboard_guard.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {

namespace sys_user_create_test_detail {

constexpr const char* kGenerated = "Ab3$Ab3$Ab3$Ab3$";

// The server side of a creation: what was hashed and posted, and the handover it led to.
struct FakeCreate {
    std::optional<Json> reply = Json{{"sn", 100046}, {"uname", "ann_1"}, {"deadline", 1'800'000'000'000}};
    bool hashThrows = false;
    QStringList hashed;
    QList<Json> posted;
    std::optional<SysHandover> handedOver;
    QString passwordOnSheet;
    int draws = 0;

    // Not owned: the signal belongs to the test and has to outlive the held post().
    FlightSignal* replyHeld = nullptr;  // the reply waits for its done() when set

    // The refusal, or the outcome not known, when set; with neither it nor a reply the dialog was left.
    std::optional<Result> failure;

    // Notes the body before it waits, so a test can spin on posted to know that the write is out.
    // After the wait failure wins over reply: a set failure gives unknown or refused, no failure
    // and no reply gives left, and a reply gives done.
    QCoro::Task<WriteOutcome<Json>> post(QString path, Json body) {
        body["path"] = path.toStdString();
        posted << body;
        if (replyHeld) co_await qCoro(replyHeld, &FlightSignal::done);
        if (failure) co_return outcomeNotKnown(*failure) ? WriteOutcome<Json>::unknown(*failure) : WriteOutcome<Json>::refused(*failure);
        if (!reply) co_return WriteOutcome<Json>::left();
        co_return WriteOutcome<Json>::done(*reply);
    }

    SysUserCreateDeps deps(ClipboardGuard* clipboard = nullptr) {
        SysUserCreateDeps d;
        d.hash = [this](QString password) -> QCoro::Task<QString> {
            // Own copies: the page zero-fills the texts it handed out when they go.
            hashed << QString(password.constData(), password.size());
            // Thrown inside the coroutine, so the error comes out where the task is awaited, not
            // at the call.
            if (hashThrows) throw std::runtime_error("hasher failed");
            co_return QStringLiteral("verifier-of-") + QString::number(password.size());
        };
        // Not a coroutine lambda: the call outlives the controller holding the port.
        d.write = [this](QString path, Json body) { return post(std::move(path), std::move(body)); };
        // Copies the text before close(), which zero-fills it. handedOver still refers to the same
        // password object as h, so a test can look there afterwards to see that it was emptied.
        d.handover = [this, clipboard](SysHandover h) -> QCoro::Task<> {
            handedOver = h;
            passwordOnSheet = QString(h.password->text().constData(), h.password->text().size());
            // The sheet's done button.
            h.password->close(clipboard);
            co_return;
        };
        // Each draw differs in its last character: the first gives "Ab3$Ab3$Ab3$Ab31", the second
        // ends in 2. The length stays 16, and the count shows how often the controller drew.
        d.generate = [this] {
            ++draws;
            return QString::fromLatin1(kGenerated).left(15) + QString::number(draws % 10);
        };
        d.clipboard = clipboard;
        return d;
    }
};

}  // namespace sys_user_create_test_detail

namespace sucd = sys_user_create_test_detail;

TEST(SysUserCreateController, TheCreateActionNeedsAUserNameARoleAndAPasswordThatKeepsTheRules) {
    // Names are tried at their edges: two letters are too few, the three characters of "a_1" are
    // enough, and twenty still pass. "  ann  " counts without its blanks. A typed password
    // replaces the generated one only where typed is set, and "Abcdefg1" fails for want of a
    // special character alone, as "Abcdefg1!" passes.
    struct Case {
        const char* name;
        const char* uname;
        QList<qint64> roles;
        const char* typed;  // null: the generated password
        bool ok;
    } cases[] = {
        {"all there", "ann", {2}, nullptr, true},
        {"two letters", "an", {2}, nullptr, false},
        {"begins with an underscore", "_ann", {2}, nullptr, false},
        {"begins with a digit", "1ann", {2}, nullptr, false},
        {"a letter, an underscore and a digit", "a_1", {2}, nullptr, true},
        {"twenty characters", "abcdefghij0123456789", {2}, nullptr, true},
        {"spaces around", "  ann  ", {2}, nullptr, true},
        {"no role", "ann", {}, nullptr, false},
        {"typed without a special character", "ann", {2}, "Abcdefg1", false},
        {"typed with one", "ann", {2}, "Abcdefg1!", true},
    };
    for (const Case& c : cases) {
        sucd::FakeCreate server;
        SysUserCreateController create(server.deps());
        create.setUname(QString::fromLatin1(c.uname));
        for (qint64 id : c.roles) create.toggleRole(id);
        if (c.typed) {
            create.password().useCustom(true);
            create.password().setTyped(QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(create.ok(), c.ok) << c.name;
    }
}

TEST(SysUserCreateController, CreatingSendsTheVerifierAndSortedRolesThenHandsThePasswordOver) {
    sucd::FakeCreate server;
    SysUserCreateController create(server.deps());
    std::optional<bool> done;
    create.onDone = [&](bool made) { done = made; };
    // Built from pointer and size to get separate memory. A plain QString copy would share the
    // buffer that is zero-filled later, and could be wiped with it.
    const QString plain(create.password().value().constData(), create.password().value().size());
    create.setUname(QStringLiteral(" ann_1 "));
    create.setName(QStringLiteral(" Ann "));
    // Picked out of order, so that the body's [2, 11, 15] comes from sorting and not from the
    // order of the taps.
    for (qint64 id : {15, 2, 11}) create.toggleRole(id);
    ASSERT_TRUE(create.ok());
    test::await(create.submit());

    ASSERT_EQ(server.posted.size(), 1);
    const Json& body = server.posted.first();
    EXPECT_EQ(body["path"], "/admin/sys/user/create");
    EXPECT_EQ(body["roles"], Json::array({2, 11, 15}));
    EXPECT_EQ(body["uname"], "ann_1");
    EXPECT_EQ(body["name"], "Ann");
    EXPECT_EQ(server.hashed, QStringList{plain});
    // The fake verifier carries just the length: 15 characters plus the draw digit make 16.
    EXPECT_EQ(body["password"], "verifier-of-16");
    EXPECT_EQ(QString::fromStdString(body.dump()).indexOf(plain), -1);

    ASSERT_TRUE(server.handedOver.has_value());
    EXPECT_EQ(server.handedOver->sn, 100046);
    EXPECT_EQ(server.handedOver->uname, QStringLiteral("ann_1"));
    EXPECT_TRUE(server.handedOver->deadline.has_value());
    EXPECT_EQ(server.passwordOnSheet, plain);
    // Closing the sheet zero-filled the password it showed.
    EXPECT_TRUE(server.handedOver->password->isEmpty());
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_FALSE(create.busy().get());
}

TEST(SysUserCreateController, APageClosedWhileTheCreateRunsStillHandsThePasswordOver) {
    sucd::FakeCreate server;
    // On the test's stack along with server, so both stay alive for the write after the controller
    // is gone.
    FlightSignal replied;
    server.replyHeld = &replied;
    auto create = std::make_unique<SysUserCreateController>(server.deps());
    const QString plain(create->password().value().constData(), create->password().value().size());
    create->setUname(QStringLiteral("ann_1"));
    create->toggleRole(2);
    bool done = false;
    // done is set after the whole of submit(), handover included, so the spin below covers the
    // sheet too.
    auto running = create->submit().then([&] { done = true; });
    ASSERT_TRUE(test::spinUntil([&] { return server.posted.size() == 1; }));
    // The page, and the controller with it, goes before the server answers.
    create.reset();
    // Resumes post(), which touches only the fake; the code that follows it must not use the
    // controller any more.
    Q_EMIT replied.done();
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    ASSERT_TRUE(server.handedOver.has_value());
    EXPECT_EQ(server.handedOver->sn, 100046);
    EXPECT_EQ(server.passwordOnSheet, plain);
    EXPECT_TRUE(server.handedOver->password->isEmpty());
}

TEST(SysUserCreateController, AFailedOrRecordlessCreateAndAFailingHasher) {
    // Refused (the runner told why): no handover, the input kept for another
    // try. No answer: the account may exist, so nothing more is created here.
    const struct {
        const char* name;
        std::optional<Result> failure;
        bool unknown;
    } refusals[] = {{"refused", Result::fromErrorCode(QStringLiteral("sysadmin.uname_taken"), QStringLiteral("taken")), false},
                    {"refused, nothing said", std::nullopt, false},
                    {"no answer", notKnownOutcome(), true}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        sucd::FakeCreate server;
        // Without a reply, failure alone decides in post(): an error code gives refused, none
        // gives left, and notKnownOutcome() gives unknown.
        server.reply.reset();
        server.failure = r.failure;
        SysUserCreateController create(server.deps());
        bool done = false;
        create.onDone = [&](bool) { done = true; };
        create.setUname(QStringLiteral("ann"));
        create.toggleRole(2);
        test::await(create.submit());
        EXPECT_FALSE(server.handedOver.has_value());
        EXPECT_FALSE(done);
        EXPECT_FALSE(create.busy().get());
        EXPECT_EQ(create.outcomeUnknown(), r.unknown);
        // An unknown outcome closes the create action though the form is still valid, as another
        // post could make a second account.
        EXPECT_EQ(create.ok(), !r.unknown);
        EXPECT_EQ(create.uname(), QStringLiteral("ann"));
        EXPECT_FALSE(create.password().generated().isEmpty()) << "the password stays to hand over";
    }
    {
        // Accepted without a record: still handed over, with serial number 0 and no deadline.
        sucd::FakeCreate server;
        // An empty object is still a reply, so post() answers done and the password must not be
        // lost.
        server.reply = Json::object();
        SysUserCreateController create(server.deps());
        create.setUname(QStringLiteral("ann"));
        create.toggleRole(2);
        test::await(create.submit());
        ASSERT_TRUE(server.handedOver.has_value());
        EXPECT_EQ(server.handedOver->sn, 0);
        EXPECT_TRUE(server.handedOver->uname.isEmpty());
        EXPECT_FALSE(server.handedOver->deadline.has_value());
    }
    {
        // The hasher throws: not busy any more, the error goes on, nothing posted.
        sucd::FakeCreate server;
        server.hashThrows = true;
        SysUserCreateController create(server.deps());
        create.setUname(QStringLiteral("ann"));
        create.toggleRole(2);
        // await() passes the error on; busy must be cleared on this path too, although submit()
        // does not reach its normal end.
        EXPECT_THROW(test::await(create.submit()), std::runtime_error);
        EXPECT_FALSE(create.busy().get());
        EXPECT_TRUE(server.posted.isEmpty());
    }
}

TEST(SysUserCreateController, CustomModeStartsEmptyAndObscuredAndOnlyRegenerateDrawsAgain) {
    sucd::FakeCreate server;
    SysUserCreateController create(server.deps());
    InitialPassword& pwd = create.password();
    const QString first = pwd.generated();
    pwd.useCustom(true);
    pwd.setTyped(QStringLiteral("Typed-1a"));
    pwd.useCustom(false);
    pwd.useCustom(true);
    // Turning custom mode off and on again dropped "Typed-1a"; the generated password is kept, so
    // value() goes back to first without a draw.
    EXPECT_TRUE(pwd.typed().isEmpty());
    EXPECT_TRUE(pwd.obscured());
    pwd.useCustom(false);
    EXPECT_FALSE(pwd.obscured());
    EXPECT_EQ(pwd.value(), first);
    EXPECT_EQ(server.draws, 1);
    pwd.regenerate();
    EXPECT_EQ(server.draws, 2);
    EXPECT_NE(pwd.value(), first);
}

TEST(SysUserCreateController, ThePasswordBoxsCopyLeavesTheClipboardWhenTheHandoverCloses) {
    // Declared before guard, which holds references to both. Time is never moved on, so an emptied
    // board comes from the closing sheet and not from the guard's timer.
    test::ManualTime time;
    QString board;
    ClipboardGuard guard(&time.clock);
    guard.setTimerFactory(time.source().oneShot);
    guard.setClipboard({[&]() -> std::optional<QString> { return board; }, [&](const QString& t) { board = t; }});
    sucd::FakeCreate server;
    SysUserCreateController create(server.deps(&guard));
    const QString plain(create.password().value().constData(), create.password().value().size());
    ASSERT_TRUE(create.copyPassword());
    EXPECT_EQ(board, plain);
    create.setUname(QStringLiteral("ann"));
    create.toggleRole(2);
    test::await(create.submit());
    ASSERT_TRUE(server.handedOver.has_value());
    EXPECT_TRUE(board.isEmpty());
}

}  // namespace zk
