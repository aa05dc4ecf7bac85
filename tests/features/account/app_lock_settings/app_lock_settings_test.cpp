// The app lock's settings and start at login: the auto-lock save behind the
// lock secret, the keyring notice, the biometric switch and the XDG autostart
// entry, each over the real app lock (a fast derivation, memory store).
#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/account/app_lock_settings/auto_lock_setting.h"
#include "features/account/app_lock_settings/biometric_unlock_state.h"
#include "features/account/app_lock_settings/desktop_autostart_state.h"
#include "features/account/app_lock_settings/xdg_autostart.h"
#include "features/account/app_lock_settings/ui/app_lock_keyring_notice.h"
#include "features/account/app_lock_settings/ui/app_lock_settings_tiles.h"
#include "platform/secure_store/secure_store.h"
#include "support/fast_app_lock_kdf.h"
#include "support/test_util.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"

#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zk {
namespace {

struct Toast {
    QString text;
    int state;
    bool operator==(const Toast&) const = default;
};

// A biometric store whose status and enable outcome are scripted.
class ScriptedBio : public AppLockBio {
public:
    bool supported() const override { return true; }
    QCoro::Task<AppLockBioStatus> status() const override { co_return answer; }
    // Ignores the secret it is given. The exception leaves through the task, so the caller meets
    // it when awaiting, as with a real prompt that fails.
    QCoro::Task<> store(const QByteArray&, const QString&) const override {
        if (failStore) throw AppLockBioException(*failStore);
        co_return;
    }
    QCoro::Task<QByteArray> read(const QString&) const override { co_return QByteArray(); }
    QCoro::Task<> remove() const override { co_return; }
    QCoro::Task<> cancel() const override { co_return; }

    // Read afresh at each status() call, so a test can change it between two probes. The object
    // under test does not notice until it probes again.
    AppLockBioStatus answer = AppLockBioStatus::ok;
    // Empty means that storing succeeds.
    std::optional<AppLockBioError> failStore;
};

class AppLockSettingsTest : public ::testing::Test {
protected:
    // Builds a service on the fixture's present store and loads it before a PIN is set. Calling it
    // twice on one store acts as a restart: the second service sees what the first one saved.
    std::unique_ptr<AppLockService> makeLock(bool withPin) {
        auto lock = std::make_unique<AppLockService>(store, test::fastAppLockKdf(), bio);
        test::await(lock->load());
        // The type given here is the one the lock screen request must carry later.
        if (withPin) test::await(lock->setPin(QStringLiteral("2580"), UnlockType::password));
        return lock;
    }
    // The lock screen: records the request and either takes the secret (running
    // the verified step) or is closed.
    AppLockSettingsDeps deps(AppLockService* lock) {
        AppLockSettingsDeps d;
        d.lock = lock;
        // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame,
        // so that object must last until the task has finished. The wrapper is there for this.
        d.showUnlock = keepCaptures([this](UnlockRequestSpec r) -> QCoro::Task<bool> {
            // Recorded before the outcome is chosen, so a screen the user closes still counts as
            // shown.
            requests << r;
            // Closing the screen leaves the verified step unrun, so nothing guarded by the secret
            // may have changed.
            if (!secretRight) co_return false;
            // The step is optional in a request. It is awaited before answering, so the caller
            // gets true when the guarded work is done.
            if (r.onVerified) {
                auto step = r.onVerified();
                co_await step;
            }
            co_return true;
        });
        // Any result that is not a success is recorded as -2, whatever its own code.
        d.show = [this](const Result& r) { toasts.push_back({r.message(), r.isSuccess() ? 1 : -2}); };
        d.notify = [this](const QString& text, MessageType t) { toasts.push_back({text, static_cast<int>(t)}); };
        return d;
    }

    // Shared with each service made from it, so a test can look at the raw entries, and can swap
    // in a new store to start from nothing.
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::shared_ptr<ScriptedBio> bio = std::make_shared<ScriptedBio>();
    QList<UnlockRequestSpec> requests;
    std::vector<Toast> toasts;
    bool secretRight = true;
};

TEST_F(AppLockSettingsTest, AutoLockConfirmChecksTheRangeAndTheSecretBeforeSaving) {
    // Expected texts go through the same translation as the code, so the checks hold for any
    // wording.
    const QString range = zk::tr(QStringLiteral("auto_lock_range_err"));
    const QString saved = zk::tr(QStringLiteral("auto_lock_saved"));
    struct Case {
        const char* name;
        std::chrono::seconds delay;
        bool withPin;
        bool secretRight;
        bool answer;
        int lockScreens;
        // The delay in force afterwards. In the refused cases it is the 30 seconds a fresh lock
        // starts with.
        std::chrono::seconds after;
        std::vector<Toast> toasts;
    };
    // The accepted range is 5 to 3599 seconds, both ends included: 4 and 3600 are refused with the
    // range message before any lock screen opens. A valid 90 without a secret gets that same
    // message. Closing the lock screen is silent, as the user chose it.
    const std::vector<Case> cases = {
        {"too short", 4s, true, true, false, 0, 30s, {{range, -2}}},
        {"too long", 3600s, true, true, false, 0, 30s, {{range, -2}}},
        {"no secret set", 90s, false, true, false, 0, 30s, {{range, -2}}},
        {"lock screen closed", 90s, true, false, false, 1, 30s, {}},
        {"shortest", 5s, true, true, true, 1, 5s, {{saved, 1}}},
        {"longest", 3599s, true, true, true, 1, 3599s, {{saved, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case; otherwise a delay saved by one case would be loaded by the next
        // and hide a failed save.
        store = std::make_shared<MemorySecureStore>();
        requests.clear();
        toasts.clear();
        secretRight = c.secretRight;
        auto lock = makeLock(c.withPin);
        // No wheel is passed, since confirm() is called directly here.
        AutoLockSetting setting(deps(lock.get()), {});
        EXPECT_EQ(test::await(setting.confirm(c.delay)), c.answer);
        EXPECT_EQ(requests.size(), c.lockScreens);
        for (const UnlockRequestSpec& r : requests) {
            EXPECT_EQ(r.mode, UnlockMode::verify);
            EXPECT_EQ(r.operation, UnlockOperat::verify);
            EXPECT_EQ(r.type, UnlockType::password);
        }
        // The service's value and the text shown must agree, also after a refusal.
        EXPECT_EQ(lock->lockAfter().get(), c.after);
        EXPECT_EQ(setting.text().get(), AutoLockPolicy::format(c.after));
        EXPECT_EQ(toasts, c.toasts);
        // Saved whole seconds survive a restart.
        if (c.answer) {
            // Stored as a plain decimal count of seconds, so 3599s becomes "3599".
            EXPECT_EQ(store->entries().value(QStringLiteral("_lock_after")), QString::number(c.after.count()));
            // A second service on the same store; with no PIN set here, the delay can come from
            // load() alone.
            EXPECT_EQ(makeLock(false)->lockAfter().get(), c.after);
        }
    }
}

TEST_F(AppLockSettingsTest, TheWheelOpensOnThePresentDelayAndClosesOnlyOnceSaved) {
    auto lock = makeLock(true);
    // 75 seconds differs from the starting 30, so the wheel is proved to open on the present value
    // and not on a default.
    test::await(lock->setLockAfter(75s));
    std::optional<WheelSheetArgs> shown;
    std::vector<bool> closes;
    // Plays the wheel sheet: keeps the arguments for checking and confirms twice, as a user would
    // who is turned down and tries again. The references stay valid because open() is awaited
    // inside this test.
    AutoLockSetting setting(deps(lock.get()), keepCaptures([&](WheelSheetArgs args) -> QCoro::Task<> {
        shown = args;
        // The user first picks too little, then a minute and a half.
        for (const qint64 picked : {3, 90}) {
            WheelValue value;
            // 3 is below the smallest delay of 5 and 90 is within the range, which gives the two
            // answers false and true.
            value.durationSec = picked;
            auto confirm = args.onConfirm(value);
            // The answer tells the sheet whether it may close, so a refused value leaves it open.
            closes.push_back(co_await confirm);
        }
    }));
    EXPECT_EQ(setting.text().get(), QStringLiteral("01:15"));
    test::await(setting.open());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mode, WheelMode::duration);
    EXPECT_EQ(shown->initialDurationSec, 75);
    EXPECT_EQ(shown->title, zk::tr(QStringLiteral("auto_lock_hint")));
    EXPECT_EQ(shown->confirmText, zk::tr(QStringLiteral("save")));
    // The first false also shows that the same sheet can be confirmed again after a refusal.
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
    EXPECT_EQ(lock->lockAfter().get(), 90s);
    EXPECT_EQ(setting.text().get(), QStringLiteral("01:30"));
}

TEST_F(AppLockSettingsTest, KeyringNoticeShowsOnlyWhileTheSecretsAreInTheFileFallback) {
    Rx<bool> persisted{false};  // the lock's secretsPersisted
    AppLockKeyringNotice notice(persisted);
    notice.resize(400, 200);
    notice.show();
    // The notice is not built at all, rather than hidden, and the next check makes sure it leaves
    // no gap in the page.
    EXPECT_FALSE(notice.findChild<AppNotice*>(QStringLiteral("app_lock_file_notice")));
    EXPECT_EQ(notice.sizeHint().height(), 0);

    // No events are pumped between this and the lookup, so the widget must react within set()
    // itself.
    persisted.set(true);
    auto* shown = notice.findChild<AppNotice*>(QStringLiteral("app_lock_file_notice"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isWarn());
    bool hasText = false;
    // The label has no known name, so any label with the expected text will do.
    for (QLabel* l : shown->findChildren<QLabel*>())
        hasText = hasText || l->text() == zk::tr(QStringLiteral("app_lock_file_fallback_notice"));
    EXPECT_TRUE(hasText);
    EXPECT_GT(notice.sizeHint().height(), 0);

    persisted.set(false);
    // Looked up at once, so the old notice must leave the child tree right away and not wait for a
    // later deletion.
    EXPECT_FALSE(notice.findChild<AppNotice*>(QStringLiteral("app_lock_file_notice")));
    EXPECT_EQ(notice.sizeHint().height(), 0);
}

TEST_F(AppLockSettingsTest, BiometricSwitchAsksForTheSecretAndTellsWhyItFailed) {
    // The temporary service lives to the end of this statement, which is long enough for the
    // check.
    EXPECT_FALSE(BiometricUnlockState::visible(makeLock(false).get())) << "no secret set";
    auto lock = makeLock(true);
    EXPECT_TRUE(BiometricUnlockState::visible(lock.get()));
    // Has a secret but no biometric support, the reverse of the first check. Together they show
    // that the row needs both.
    AppLockService bare(std::make_shared<MemorySecureStore>(), test::fastAppLockKdf(), std::make_shared<UnsupportedAppLockBio>());
    test::await(bare.load());
    test::await(bare.setPin(QStringLiteral("1"), UnlockType::gesture));
    EXPECT_FALSE(BiometricUnlockState::visible(&bare)) << "no biometric store on the host";

    // Captured by reference in the hook, so changing it later also changes what the state and the
    // tile are told.
    bool lacks = true;
    BiometricUnlockState::Hooks hooks;
    hooks.lacksOffDeviceFactor = [&lacks]() -> QCoro::Task<bool> { co_return lacks; };
    BiometricUnlockState state(deps(lock.get()), hooks, nullptr);
    // Before the first probe: enabled, the plain hint, and switching on does nothing.
    EXPECT_TRUE(state.enabled());
    EXPECT_EQ(state.subtitleKey(), QStringLiteral("app_lock_bio_desc"));
    // The status is not known yet, so the request is dropped before the lock screen is shown.
    test::await(state.toggle(true));
    EXPECT_TRUE(requests.isEmpty());

    // Not enrolled while off: disabled with the reason.
    bio->answer = AppLockBioStatus::notEnrolled;
    test::await(state.probe());
    EXPECT_FALSE(state.enabled());
    EXPECT_EQ(state.subtitleKey(), QStringLiteral("app_lock_bio_why_enroll_macos"));

    bio->answer = AppLockBioStatus::ok;
    test::await(state.probe());
    // failStore is what enabling runs into, and probed is what the store reports from then on.
    // They are separate because a failure can come with a changed status.
    struct Case {
        const char* name;
        bool secretRight;
        std::optional<AppLockBioError> failStore;
        AppLockBioStatus probed;
        bool on;
        std::vector<Toast> toasts;
    };
    // Backing out, at the lock screen or at the prompt, gives no message, while real failures name
    // their reason. For "unavailable" the reason comes from a new probe: the status has become
    // noHardware, so that text is shown. The successful case stands last because it leaves the
    // switch on.
    const std::vector<Case> cases = {
        {"screen closed", false, std::nullopt, AppLockBioStatus::ok, false, {}},
        {"prompt cancelled", true, AppLockBioError::cancelled, AppLockBioStatus::ok, false, {}},
        {"lockout", true, AppLockBioError::lockout, AppLockBioStatus::ok, false,
         {{zk::tr(QStringLiteral("app_lock_bio_why_lockout")), int(MessageType::fail)}}},
        {"unavailable: the new status's reason", true, AppLockBioError::unavailable, AppLockBioStatus::noHardware, false,
         {{zk::tr(QStringLiteral("app_lock_bio_why_nohw_macos")), int(MessageType::fail)}}},
        {"any other failure", true, AppLockBioError::failed, AppLockBioStatus::ok, false,
         {{zk::tr(QStringLiteral("app_lock_bio_enable_failed")), int(MessageType::fail)}}},
        {"on without an off-device factor", true, std::nullopt, AppLockBioStatus::ok, true,
         {{zk::tr(QStringLiteral("app_lock_bio_no_offdevice_hint")), int(MessageType::warn)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        requests.clear();
        secretRight = c.secretRight;
        bio->failStore = c.failStore;
        // Set without probing, so the state still believes the earlier ok and lets the attempt
        // start. It learns the new status on the way.
        bio->answer = c.probed;
        test::await(state.toggle(true));
        // One lock screen per attempt, whatever happens afterwards.
        EXPECT_EQ(requests.size(), 1);
        EXPECT_EQ(state.on(), c.on);
        // The busy mark must be cleared on the failing paths too, or the switch would stay
        // blocked.
        EXPECT_FALSE(state.busy().get());
        EXPECT_EQ(toasts, c.toasts);
        // Brings the state back to ok; otherwise the noHardware case would carry over into the
        // next one.
        bio->answer = AppLockBioStatus::ok;
        test::await(state.probe());
    }
    // On with an off-device factor: no warning. Off again after the secret.
    test::await(lock->disableBiometric());
    // With the factor present, enabling has nothing to warn about, so the toast list must stay
    // empty.
    lacks = false;
    toasts.clear();
    test::await(state.toggle(true));
    EXPECT_TRUE(state.on());
    EXPECT_TRUE(toasts.empty());
    test::await(state.toggle(false));
    EXPECT_FALSE(state.on());
    // Switching off must also clear the stored flag, or biometrics would be back after a restart.
    // A missing entry reads as empty here.
    EXPECT_TRUE(store->entries().value(QStringLiteral("_lock_bio")).isEmpty());

    // The tile draws it: the switch follows the app lock's flag, the hint the probed status.
    bio->answer = AppLockBioStatus::notEnrolled;
    // The tile builds a state of its own, so the probes made above do not count for it.
    BiometricUnlockTile tile(deps(lock.get()), hooks, nullptr);
    auto* sw = tile.findChild<AppSwitch*>(QStringLiteral("app_lock_bio_switch"));
    auto* hint = tile.findChild<QLabel*>(QStringLiteral("app_lock_bio_hint"));
    ASSERT_TRUE(sw && hint);
    // The tile starts its first probe itself and the answer comes later, so the checks wait for a
    // status.
    ASSERT_TRUE(test::spinUntil([&] { return tile.state().status().get().has_value(); }));
    EXPECT_FALSE(sw->isEnabled());
    EXPECT_EQ(hint->text(), zk::tr(QStringLiteral("app_lock_bio_why_enroll_macos")));
    bio->answer = AppLockBioStatus::ok;
    test::await(tile.state().probe());
    // A click on a disabled switch does nothing, and the wait below would then just run out.
    ASSERT_TRUE(sw->isEnabled());
    sw->click();
    // The click starts a task nobody here can await. Waiting for the flag alone could end before
    // the tile has finished, so the busy mark is waited for as well.
    ASSERT_TRUE(test::spinUntil([&] { return lock->bioEnabled() && !tile.state().busy().get(); }));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(hint->text(), zk::tr(QStringLiteral("app_lock_bio_desc")));
}

TEST(XdgAutostartTest, ExecIsQuotedAsOneArgument) {
    // Two layers of escaping apply. Inside the quotes a double quote, dollar, backtick or
    // backslash gets a backslash before it; then each backslash is doubled, as the entry's strings
    // use it as an escape too. So a quote ends up behind two backslashes, and one backslash
    // becomes four. A percent sign is doubled because it starts a field code. A line break would
    // begin a new key, so such a path gives an empty result, as does an empty path.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/usr/bin/zemko"), QStringLiteral("\"/usr/bin/zemko\"")},
        {QStringLiteral("/opt/Zem Ko/zemko"), QStringLiteral("\"/opt/Zem Ko/zemko\"")},
        {QStringLiteral("/a\"b"), QStringLiteral("\"/a\\\\\"b\"")},
        {QStringLiteral("/a$b`c"), QStringLiteral("\"/a\\\\$b\\\\`c\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/100%/z"), QStringLiteral("\"/100%%/z\"")},
        {QStringLiteral("/a\nExec=evil"), QString()},
        {QString(), QString()},
    };
    for (const auto& [program, exec] : cases) EXPECT_EQ(XdgAutostart::execValue(program), exec) << program.toStdString();
}

class AutostartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
        // The entry member was constructed before this runs, so it must look up the config folder
        // when it is used and not when it is built.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that follow.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }
    QString entryText() const {
        QFile f(dir.filePath(QStringLiteral("autostart/zemko.desktop")));
        // A file that cannot be opened reads as empty text, so the content checks fail plainly.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QByteArray saved;
    // The space in the path makes the quoting matter in the written file.
    XdgAutostart entry{QStringLiteral("zemko"), QStringLiteral("/opt/Zem Ko/zemko"), QStringLiteral("Zem Ko")};
};

TEST_F(AutostartFileTest, EntryRoundTripsInTheConfigFolder) {
    EXPECT_EQ(entry.path(), dir.filePath(QStringLiteral("autostart/zemko.desktop")));
    EXPECT_FALSE(entry.enabled());
    // The temporary folder starts out empty, so this also has to create the autostart folder.
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.enabled());
    const QString text = entryText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    // The line breaks on both sides make this match a whole line, not part of another key such as
    // TryExec.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Zem Ko/zemko\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Zem Ko\n")));
    ASSERT_TRUE(entry.setEnabled(true)) << "writing it again replaces it";
    ASSERT_TRUE(entry.setEnabled(false));
    // Off means that the file is gone, not that it is marked as disabled.
    EXPECT_FALSE(QFile::exists(entry.path()));
    EXPECT_FALSE(entry.enabled());
    EXPECT_TRUE(entry.setEnabled(false)) << "nothing to remove";

    // An entry the desktop was told to skip counts as off.
    for (const char* skip : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        QFile f(entry.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nType=Application\nExec=zemko\n") + skip + "\n");
        f.close();
        EXPECT_FALSE(entry.enabled()) << skip;
    }
    // A program path no entry can hold is refused and nothing is written.
    QFile::remove(entry.path());
    // The line break leaves no usable Exec value, so setEnabled() has to fail before it touches
    // the file.
    EXPECT_FALSE(XdgAutostart(QStringLiteral("zemko"), QStringLiteral("/x\n"), QStringLiteral("Zem Ko")).setEnabled(true));
    EXPECT_FALSE(QFile::exists(entry.path()));
}

// A tray that refuses changes while told to.
class ScriptedTray : public DesktopTrayApi {
public:
    QCoro::Task<> setUnread(int) override { co_return; }
    QCoro::Task<bool> autostartEnabled() override { co_return on; }
    QCoro::Task<bool> setAutostart(bool wanted) override {
        // Leaves the stored value as it was, so a later read still gives the old setting.
        if (refuse) co_return false;
        on = wanted;
        co_return true;
    }
    bool quitting() const override { return false; }
    bool on = false;
    bool refuse = false;
};

TEST_F(AutostartFileTest, TheSwitchWritesTheEntryAndShowsARefusedChangeUndone) {
    // Works on the same file as the fixture's entry, which lets the test watch the disk while it
    // clicks the switch.
    DesktopShellService shell(std::make_unique<XdgDesktopShell>(entry));
    std::vector<Toast> toasts;
    auto notify = [&toasts](const QString& t, MessageType m) { toasts.push_back({t, int(m)}); };
    // On a page with a field below it, which must not take the focus while the switch is busy.
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto& tile = *new DesktopAutostartTile(&shell, notify);
    // Adding the tile to the page's layout makes the page its parent, so the page deletes it.
    column->addWidget(&tile);
    auto* below = new QLineEdit;
    column->addWidget(below);
    page.show();
    // A widget reports focus only while its window is the active one, so the focus checks below
    // depend on this.
    QApplication::setActiveWindow(&page);
    auto* sw = tile.findChild<AppSwitch*>(QStringLiteral("desktop_autostart_switch"));
    ASSERT_TRUE(sw);
    ASSERT_TRUE(tile.findChild<QLabel*>(QStringLiteral("desktop_autostart_hint")));
    // The first read of the setting is asynchronous, and a click before it has arrived would be
    // ignored.
    ASSERT_TRUE(test::spinUntil([&] { return tile.state().value().get().has_value(); }));
    EXPECT_FALSE(sw->isChecked());
    sw->setFocus();
    sw->click();
    ASSERT_TRUE(test::spinUntil([&] { return !tile.state().busy().get(); }));
    EXPECT_TRUE(sw->isChecked());
    // Qt moves the focus on when the focused widget is disabled, and the field below would be next
    // in line. The switch must therefore keep or regain the focus across the busy time.
    EXPECT_TRUE(sw->hasFocus());
    EXPECT_FALSE(below->hasFocus());
    EXPECT_TRUE(entryText().contains(QStringLiteral("Exec=\"/opt/Zem Ko/zemko\"")));
    sw->click();
    // Waits for the file itself to go, as its removal is the effect that matters here.
    ASSERT_TRUE(test::spinUntil([&] { return !QFile::exists(entry.path()); }));
    EXPECT_TRUE(toasts.empty());

    // Before the first read a tap does nothing; a refused change flips back with the error.
    auto* tray = new ScriptedTray;
    // The shell takes ownership, and the raw pointer stays good for scripting as long as the shell
    // lives.
    DesktopShellService scripted{std::unique_ptr<DesktopTrayApi>(tray)};
    DesktopAutostartState state(&scripted, notify);
    test::await(state.toggle(true));
    // Still empty, so the early toggle neither guessed a value nor reached the tray.
    EXPECT_FALSE(state.value().get().has_value());
    test::await(state.load());
    tray->refuse = true;
    std::vector<std::optional<bool>> shown;
    // Attached after load(), so the list holds just the changes made by the next toggle.
    state.value().changes(&state, [&shown](const std::optional<bool>& v) { shown.push_back(v); });
    test::await(state.toggle(true));
    // The wanted value is shown at once and taken back when the tray refuses: true, then false.
    EXPECT_EQ(shown, (std::vector<std::optional<bool>>{true, false}));
    // A single toast in the list also shows that the early, ignored toggle reported nothing.
    EXPECT_EQ(toasts, (std::vector<Toast>{{zk::tr(QStringLiteral("desktop_autostart_failed")), int(MessageType::error)}}));
}

}  // namespace
}  // namespace zk
