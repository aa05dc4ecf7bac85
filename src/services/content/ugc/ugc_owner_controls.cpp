/*
 * Runs the server calls behind the owner's switch and the rant button. The switch shows its new
 * value before the server answers and takes it back on failure; the rant button reports a new form
 * area after the server has accepted it. Both controls mark a running call with m_busy. As a
 * control may be destroyed during a wait, its coroutine holds a QPointer to it and uses copies of
 * the ports. A UgcFailure goes to the toast port, while other exceptions are passed on to whoever
 * awaits.
 */
#include "services/content/ugc/ugc_owner_controls.h"

#include "core/text/time_format.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <QPointer>

namespace zk {

namespace {

constexpr int kNewsType = 1;

}  // namespace

// m_on reads m_args, as args has been moved from by then; this relies on m_args being declared
// before m_on.
UgcSwitchControl::UgcSwitchControl(Args args, UgcControlPorts ports, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_ports(std::move(ports)), m_on(m_args.value) {}

void UgcSwitchControl::set(bool value) {
    if (m_busy.get() || value == m_on.get()) return;
    // The call goes on after the tile is gone; onSwitched still hears of it.
    runDetached(run(value), QStringLiteral("UgcSwitchControl"));
}

void UgcSwitchControl::hostValue(bool value) {
    // Compares with the last value the host gave or the server accepted, so a redraw with that
    // value changes nothing.
    if (m_busy.get() || value == m_args.value) return;
    m_args.value = value;
    m_on.set(value);
}

QCoro::Task<> UgcSwitchControl::run(bool value) {
    // run() is public and can be awaited without set(), so it checks for a running call itself.
    if (m_busy.get()) co_return;
    QPointer guard = this;
    // onSwitched is called from this copy at the end, when the control and its m_args may be gone.
    const Args args = m_args;
    const UgcControlPorts ports = m_ports;
    if (ports.haptic) ports.haptic(UgcHaptic::selection);
    const bool before = m_on.get();
    m_on.set(value);
    m_busy.set(true);
    const auto back = [&] {
        if (!guard) return;
        m_on.set(before);
        m_busy.set(false);
    };
    std::optional<UgcAreaData> area;
    try {
        // A missing repository takes the same path as a refusal: the switch flips back and the
        // failure is toasted.
        if (!ports.repo) throw UgcFailure(QString(), true, Result());
        area = co_await ports.repo->setSwitch(args.kind, value, args.target, args.type);
    } catch (const UgcFailure& f) {
        back();
        if (guard && ports.toastFailure) ports.toastFailure(f);
        co_return;
    } catch (...) {
        back();
        throw;
    }
    if (guard) {
        // hostValue() compares with this, so it must follow the accepted value.
        m_args.value = value;
        m_busy.set(false);
    }
    if (args.onSwitched) args.onSwitched(std::move(area));
}

UgcRantControl::UgcRantControl(UgcAreaData area, PickReason pick, OnRanted onRanted, UgcControlPorts ports,
                               QObject* parent)
    : QObject(parent),
      m_area(std::move(area)),
      m_pick(std::move(pick)),
      m_onRanted(std::move(onRanted)),
      m_ports(std::move(ports)) {}

bool UgcRantControl::visible() const { return rant().state == UgcAreaState::open; }

QString UgcRantControl::label() const {
    const UgcFormArea r = rant();
    QString text = zk::tr(QStringLiteral("ugc_rant"));
    if (r.hasCount && r.count > 0) text += QLatin1Char(' ') + compactCount(r.count);
    return text;
}

QCoro::Task<> UgcRantControl::tap() {
    if (m_busy.get() || !m_pick) co_return;
    QPointer guard = this;
    const UgcFormArea before = rant();
    const QString dict = m_area.capsOf(QStringLiteral("rant")).reasonDict;
    const std::optional<int> reason = co_await m_pick(before.mine, dict);
    // Picking the current reason sends nothing; this also covers 0 when there is no rant to
    // withdraw.
    if (!guard || !reason || *reason == before.mine || !m_ports.repo) co_return;
    const UgcControlPorts ports = m_ports;
    const UgcAreaData area = m_area;
    m_busy.set(true);
    std::optional<int> count;
    try {
        count = co_await ports.repo->rant(*reason, area.target, area.type);
    } catch (const UgcFailure& f) {
        if (!guard) co_return;
        m_busy.set(false);
        if (ports.toastFailure) ports.toastFailure(f);
        co_return;
    } catch (...) {
        if (guard) m_busy.set(false);
        throw;
    }
    if (!guard) co_return;
    m_busy.set(false);
    // When the server sends no count the earlier one stays. m_area is not changed here: label(),
    // visible() and ranted() show the new state once the host calls setArea().
    const UgcFormArea next = before.copyWith(count.value_or(before.count), *reason);
    if (m_onRanted) m_onRanted(next, before.mine);
}

// Both parameters are taken by value, so they live in the coroutine frame during the wait; the
// repository behind the raw pointer has to outlive the call.
QCoro::Task<bool> ugcSetRant(UgcControlPorts ports, QString target) {
    if (!ports.repo) co_return false;
    try {
        co_await ports.repo->rant(0, target, kNewsType);
        co_return true;
    } catch (const UgcFailure& f) {
        if (ports.toastFailure) ports.toastFailure(f);
    }
    co_return false;
}

}  // namespace zk
