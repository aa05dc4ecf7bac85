/*
 * Shows the auto-lock delay as text and changes it through a wheel. open presets the wheel, whose
 * callback leads to confirm; that checks the delay, asks for the secret through verifyAppLockPin
 * and has save write the delay as the verified step. The callbacks hold QPointers, since this
 * object or the lock can go while a sheet or the lock screen is open.
 */
#include "features/account/app_lock_settings/auto_lock_setting.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

namespace auto_lock_setting_detail {

void fail(const AppLockSettingsDeps& deps, const QString& key) {
    deps.show(Result::fromMsgWithState(zk::tr(key), -2));
}

// The step the lock screen runs once the secret was right.
QCoro::Task<> save(QPointer<AppLockService> lock, std::chrono::seconds delay) {
    // Throwing instead of returning keeps verifyAppLockPin from counting this as saved.
    if (!lock) throw std::logic_error("the app lock is gone");
    auto set = lock->setLockAfter(delay);
    co_await set;
}

QCoro::Task<bool> confirmFromWheel(QPointer<AutoLockSetting> self, WheelValue value) {
    // The page that opened the wheel is gone: nothing to save for, let it close.
    if (!self) co_return true;
    // A wheel value without a duration is taken as 0 seconds and still has to pass confirm's range
    // check.
    auto confirm = self->confirm(std::chrono::seconds(value.durationSec.value_or(0)));
    co_return co_await confirm;
}

}  // namespace auto_lock_setting_detail

AutoLockSetting::AutoLockSetting(AppLockSettingsDeps deps, Wheel wheel, QObject* parent)
    : QObject(parent), m_deps(deps.withDefaults()), m_wheel(std::move(wheel)) {
    if (m_deps.lock) {
        m_deps.lock->lockAfter().subscribe(this, [this](const std::chrono::seconds& d) { m_text.set(AutoLockPolicy::format(d)); });
    } else {
        m_text.set(AutoLockPolicy::format(AutoLockPolicy::kDefault));
    }
}

QCoro::Task<> AutoLockSetting::open() {
    if (!m_wheel) co_return;
    // Without an app lock the wheel still opens, at the default, but confirm then refuses whatever
    // is picked.
    const std::chrono::seconds present = m_deps.lock ? m_deps.lock->lockAfter().get() : AutoLockPolicy::kDefault;
    WheelSheetArgs args;
    args.title = zk::tr(QStringLiteral("auto_lock_hint"));
    args.mode = WheelMode::duration;
    args.initialDurationSec = present.count();
    args.confirmText = zk::tr(QStringLiteral("save"));
    args.onConfirm = [self = QPointer<AutoLockSetting>(this)](WheelValue value) {
        return auto_lock_setting_detail::confirmFromWheel(self, std::move(value));
    };
    auto shown = m_wheel(std::move(args));
    co_await shown;
}

QCoro::Task<bool> AutoLockSetting::confirm(std::chrono::seconds delay) {
    namespace d = auto_lock_setting_detail;
    // validate answers with the translation key of the refusal, empty when the delay is accepted.
    const QString refused = AutoLockPolicy::validate(delay);
    if (!refused.isEmpty()) {
        d::fail(m_deps, refused);
        co_return false;
    }
    if (!m_deps.lock || !m_deps.lock->hasPin()) {
        d::fail(m_deps, QStringLiteral("auto_lock_range_err"));
        co_return false;
    }
    // Copied before the wait: this object may be destroyed while the lock screen is open, and
    // nothing after the co_await reads a member.
    const QPointer<AppLockService> lock = m_deps.lock;
    const std::function<void(const Result&)> show = m_deps.show;
    auto verified = verifyAppLockPin(m_deps, [lock, delay]() { return auto_lock_setting_detail::save(lock, delay); });
    const bool saved = co_await verified;
    // Once the lock screen has closed, so that its own "unlocked" toast does not cover this one.
    if (saved) show(Result::fromMsgWithState(zk::tr(QStringLiteral("auto_lock_saved")), 1));
    co_return saved;
}

void AutoLockSetting::show() { runDetached(open(), QStringLiteral("auto-lock wheel")); }

}  // namespace zk
