/*
 * Runs the biometric, push and backup-exclusion wrappers against a scripted native side registered
 * under a channel name, and checks what they send and how they translate replies and errors. A
 * test sets FakeNativeSide::reply, drives the coroutine with test::await, then looks at the
 * recorded calls and arguments. Tasks expected to throw go through awaitOrThrow or bioErrorOf
 * instead, because a plain await would hang on them. BioPromptGuard needs no channel and is tested
 * on a manual clock.
 */
#include "platform/channels/apns_channel_push.h"
#include "platform/channels/app_lock_bio.h"
#include "core/registry.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace zk {
namespace {

// QCoro 0.8's waitFor never returns when the task throws; this one rethrows.
template <typename T>
T awaitOrThrow(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    // The task is moved into a parameter so the coroutine frame owns it, and the lambda captures
    // nothing that could die before the frame does. The error reference stays valid because this
    // function waits for the end.
    auto guarded = [](QCoro::Task<T> t, std::exception_ptr& err) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
        // Reached only after an exception. It gives the await a value to finish with, and the
        // caller rethrows before touching the empty optional.
        co_return std::nullopt;
    };
    std::optional<T> result = test::await(guarded(std::move(task), error));
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

// A separate overload is needed because std::optional cannot hold void. The exception takes the
// same route out through a local exception_ptr.
void awaitOrThrow(QCoro::Task<>&& task) {
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<> t, std::exception_ptr& err) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
    };
    test::await(guarded(std::move(task), error));
    if (error) std::rethrow_exception(error);
}

// A scripted native side: records calls and answers with the next reply.
class FakeNativeSide {
public:
    explicit FakeNativeSide(QString name) : m_name(std::move(name)) {
        // The handler captures this, so the object has to stay in place while registered. The
        // destructor takes the registration away.
        NativeChannel::registerNativeSide(m_name, [this](const QString& method, const QVariant& args) {
            return answer(method, args);
        });
    }
    ~FakeNativeSide() { NativeChannel::unregisterNativeSide(m_name); }

    std::function<QVariant(const QString&, const QVariant&)> reply;
    QStringList calls;
    QList<QVariant> args;

private:
    // Arguments are taken by value so they live in the coroutine frame. The call is recorded
    // before the reply runs, so calls that end in an exception are counted too. Without a reply
    // set, the answer is an invalid QVariant.
    QCoro::Task<QVariant> answer(QString method, QVariant a) {
        calls << method;
        args << a;
        co_return reply ? reply(method, a) : QVariant();
    }
    QString m_name;
};

AppLockBioError bioErrorOf(QCoro::Task<>&& task) {
    try {
        awaitOrThrow(std::move(task));
    } catch (const AppLockBioException& e) {
        return e.error();
    }
    // A task that finishes normally fails the test here. The value returned next is only a filler,
    // so a test expecting unavailable cannot pass by accident.
    ADD_FAILURE() << "no AppLockBioException";
    return AppLockBioError::unavailable;
}

TEST(AppLockBioChannel, StoreRefusesShortKeysAndZeroesWhatWasSent) {
    FakeNativeSide native(QString::fromLatin1(ChannelAppLockBio::kChannel));
    ChannelAppLockBio bio;
    // One byte short of the 32-byte key: the refusal must come before anything crosses the
    // channel, hence the empty call list.
    EXPECT_EQ(bioErrorOf(bio.store(QByteArray(31, 'k'), QStringLiteral("r"))), AppLockBioError::failed);
    EXPECT_TRUE(native.calls.isEmpty());

    const QByteArray key(32, 'k');
    test::await(bio.store(key, QStringLiteral("unlock")));
    native.reply = [](const QString&, const QVariant&) -> QVariant { throw PlatformChannelError(QStringLiteral("cancelled")); };
    EXPECT_EQ(bioErrorOf(bio.store(key, QStringLiteral("unlock"))), AppLockBioError::cancelled);
    // Both stores are recorded, the successful and the cancelled one. The recorded keys must read
    // as zeros, so the wipe has to reach the bytes that were handed over and must also happen on
    // failure. The reason text is left alone.
    ASSERT_EQ(native.args.size(), 2);
    for (const QVariant& sent : native.args) {
        EXPECT_EQ(sent.toMap().value(QStringLiteral("key")).toByteArray(), QByteArray(32, '\0'));
        EXPECT_EQ(sent.toMap().value(QStringLiteral("reason")).toString(), QStringLiteral("unlock"));
    }
    EXPECT_EQ(key, QByteArray(32, 'k'));  // the caller's buffer is the caller's
}

TEST(AppLockBioChannel, ReadAndErrorMapping) {
    FakeNativeSide native(QString::fromLatin1(ChannelAppLockBio::kChannel));
    ChannelAppLockBio bio;
    native.reply = [](const QString&, const QVariant&) { return QVariant(QByteArray(32, 's')); };
    EXPECT_EQ(test::await(bio.read(QStringLiteral("r"))), QByteArray(32, 's'));
    // A native answer of the wrong length, 16 bytes instead of 32, counts as a failed read.
    native.reply = [](const QString&, const QVariant&) { return QVariant(QByteArray(16, 's')); };
    auto readError = [&] {
        // bioErrorOf takes a task without a value, so this wrapper drops the key that read() would
        // return.
        return bioErrorOf([](ChannelAppLockBio& b) -> QCoro::Task<> { co_await b.read(QString::fromLatin1("r")); }(bio));
    };
    EXPECT_EQ(readError(), AppLockBioError::failed);
    const struct {
        const char* code;
        AppLockBioError expected;
    } cases[] = {{"notFound", AppLockBioError::notFound}, {"changed", AppLockBioError::changed},
                 {"whatever", AppLockBioError::failed}};
    for (const auto& c : cases) {
        // The reply refers to the loop variable, so it is good for this pass only and is replaced
        // before the next use. Codes without a mapping of their own, such as "whatever", end up as
        // failed.
        native.reply = [&](const QString&, const QVariant&) -> QVariant {
            throw PlatformChannelError(QString::fromLatin1(c.code));
        };
        EXPECT_EQ(readError(), c.expected) << c.code;
    }
    native.reply = [](const QString&, const QVariant&) { return QVariant(QStringLiteral("denied")); };
    EXPECT_EQ(test::await(bio.status()), AppLockBioStatus::denied);
    // An unknown status word becomes other and raises no error.
    native.reply = [](const QString&, const QVariant&) { return QVariant(QStringLiteral("sideways")); };
    EXPECT_EQ(test::await(bio.status()), AppLockBioStatus::other);
    native.reply = [](const QString&, const QVariant&) -> QVariant { throw PlatformChannelError(QStringLiteral("x")); };
    test::await(bio.remove());  // swallowed
    test::await(bio.cancel());
}

TEST(AppLockBioChannel, ThisHostHasNoBiometrics) {
    auto bio = hostAppLockBio();
    EXPECT_FALSE(bio->supported());
    EXPECT_EQ(test::await(bio->status()), AppLockBioStatus::unsupported);
    EXPECT_EQ(bioErrorOf(bio->store(QByteArray(32, 'k'), QStringLiteral("r"))), AppLockBioError::unavailable);
    // A channel without a native side is "unavailable" too.
    ChannelAppLockBio channel;
    EXPECT_EQ(bioErrorOf(channel.store(QByteArray(32, 'k'), QStringLiteral("r"))), AppLockBioError::unavailable);
    // Asking for the status of a missing native side does not throw. It gives other, whereas the
    // host object above reports unsupported.
    EXPECT_EQ(test::await(channel.status()), AppLockBioStatus::other);
    // Lockout has a text key of its own, while unsupported shares the general one.
    EXPECT_EQ(appLockBioWhyKey(AppLockBioStatus::lockout), QStringLiteral("app_lock_bio_why_lockout"));
    EXPECT_EQ(appLockBioWhyKey(AppLockBioStatus::unsupported), QStringLiteral("app_lock_bio_why_other"));
}

TEST(BioPromptGuard, ExcusesOnlyAbsencesCausedByAPrompt) {
    test::ManualTime time;
    BioPromptGuard guard(&time.clock);
    const QDateTime t0 = time.clock.now();
    EXPECT_FALSE(guard.excuses(t0, t0));  // no prompt yet
    QCoro::Task<int> prompt = guard.run<int>([&]() -> QCoro::Task<int> {
        EXPECT_EQ(guard.running(), 1);
        EXPECT_TRUE(guard.excuses(t0.addMSecs(500), t0.addSecs(5)));  // running
        // Moving the clock inside the action sets the end time the guard sees. The cases below are
        // measured from a prompt that ran from t0 to t0 + 10 s.
        time.clock.advance(10'000);  // the prompt ends at t0 + 10 s
        co_return 7;
    });
    EXPECT_EQ(test::await(std::move(prompt)), 7);
    // pauseMs is when the absence began and nowMs when it is judged, both counted from t0. The
    // fourth row starts 0.9 s before the prompt and is judged 1 s after its end, which is still
    // excused; the third differs in its start alone and is not.
    const struct {
        qint64 pauseMs;
        qint64 nowMs;
        bool excused;
    } cases[] = {
        {500, 11500, true},     // 1.5 s after the end
        {500, 12500, false},    // 2.5 s after the end
        {-3000, 11000, false},  // began 3 s before the prompt
        {-900, 11000, true},
        {500, 70000, false},  // more than 60 s ago
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guard.excuses(t0.addMSecs(c.pauseMs), t0.addMSecs(c.nowMs)), c.excused)
            << c.pauseMs << " " << c.nowMs;
    }
    // A failing action still ends the prompt.
    EXPECT_THROW(awaitOrThrow(guard.run<void>([]() -> QCoro::Task<> {
                     throw std::runtime_error("x");
                     // Never reached, but it makes the lambda a coroutine, so the exception is
                     // stored in the task and does not escape from the call itself.
                     co_return;
                 })),
                 std::runtime_error);
    EXPECT_EQ(guard.running(), 0);
}

TEST(ApnsChannelPush, TokensAndPayloadsFromTheNativeSide) {
    const QString name = QStringLiteral("test/push");
    FakeNativeSide native(name);
    ApnsChannelPush push({}, name);
    EXPECT_EQ(push.pushProvider(), QStringLiteral("apns"));
    const QString token = QStringLiteral("00112233445566778899aabbccddeeff");
    native.reply = [&](const QString&, const QVariant&) { return QVariant(token); };
    EXPECT_EQ(test::await(push.getPushToken()), token);
    QSignalSpy tokens(&push, &ApnsChannelPush::tokenRefreshed);
    QSignalSpy foreground(&push, &ApnsChannelPush::pushForeground);
    NativeChannel::deliverFromNative(name, QStringLiteral("onToken"), token);  // already known
    // Tokens compare without regard to case, so the upper-case form is no news. Of the four
    // deliveries only the first one of the fresh token raises the signal.
    NativeChannel::deliverFromNative(name, QStringLiteral("onToken"), token.toUpper());
    const QString fresh = QStringLiteral("ffeeddccbbaa99887766554433221100");
    NativeChannel::deliverFromNative(name, QStringLiteral("onToken"), fresh);
    NativeChannel::deliverFromNative(name, QStringLiteral("onToken"), fresh);
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens[0][0].toString(), fresh);
    NativeChannel::deliverFromNative(
        name, QStringLiteral("onMessage"),
        QVariantMap{{QStringLiteral("aps"), QVariantMap{}}, {QStringLiteral("type"), QStringLiteral("notice")}});
    // A payload that is not a map is dropped silently. The one signal left carries the first
    // message without its "aps" entry.
    NativeChannel::deliverFromNative(name, QStringLiteral("onMessage"), QStringLiteral("not a map"));
    ASSERT_EQ(foreground.size(), 1);
    EXPECT_EQ(foreground[0][0].toMap(), (QVariantMap{{QStringLiteral("type"), QStringLiteral("notice")}}));
    native.reply = [](const QString&, const QVariant&) -> QVariant { throw PlatformChannelError(QStringLiteral("e")); };
    // Native errors turn into a plain no or an empty result, so callers need no exception handling
    // here.
    EXPECT_FALSE(test::await(push.requestPushPermission()));
    EXPECT_FALSE(test::await(push.initialPushData()));
}

TEST(ApnsChannelPush, ThisHostHasNoPushAndNeverCallsTheChannel) {
    // The fake sits on the real channel name, so a stray call from the desktop object would show
    // up in the empty-list check at the end.
    FakeNativeSide native(QString::fromLatin1(ApnsChannelPush::kChannel));
    std::unique_ptr<ApnsChannelPush> push(desktopPush(nullptr));
    EXPECT_FALSE(push->supportsPush());
    EXPECT_EQ(push->pushProvider(), QString());
    EXPECT_FALSE(test::await(push->getPushToken()));
    EXPECT_FALSE(test::await(push->requestPushPermission()));
    EXPECT_FALSE(test::await(push->initialPushData()));
    EXPECT_TRUE(native.calls.isEmpty());
}

TEST(BackupExclusion, CompletesWithOrWithoutANativeSide) {
    test::await(excludeFromBackup(QStringLiteral("/tmp/x")));  // Linux: nothing to do
    FakeNativeSide native(QStringLiteral("com.quelt.zemko/backup_exclude"));
    native.reply = [](const QString&, const QVariant&) -> QVariant { throw PlatformChannelError(QStringLiteral("io")); };
    // The native error must stay inside the function: getting past this await is the check, and
    // the recorded call shows that the native side was really asked.
    test::await(excludeFromBackup(QStringLiteral("/tmp/y")));
    EXPECT_EQ(native.calls, QStringList{QStringLiteral("exclude")});
    EXPECT_EQ(native.args[0].toMap().value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/y"));
}

}  // namespace
}  // namespace zk
