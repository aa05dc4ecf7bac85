// Applies the "unit:im" switch to the signed-in session in a strict order:
// each application runs after every earlier one has ended. The first "on" of
// a session starts IM, a later "on" resumes it, "off" suspends it; an equal
// value twice in a row acts once; a failed action leaves the last applied
// value as it was (so the next "on" resumes). After dispose nothing runs.
// The session service makes one per session (SessionHooks' unit runner).
#pragma once

#include "core/serial_gate.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImUnitChain : public std::enable_shared_from_this<ImUnitChain> {
public:
    using Action = std::function<QCoro::Task<>()>;
    struct Actions {
        Action start;
        Action stop;    // the unit went off: suspend
        Action resume;
        std::function<void(const QString&)> log;  // failures; none: Qt's warning log
    };

    explicit ImUnitChain(Actions actions);

    // Queues one application; the answer is that run (it may throw). The
    // chain itself never breaks: a failure is logged and the next run goes on.
    QCoro::Task<> apply(bool on);
    void dispose() { m_disposed = true; }
    bool disposed() const { return m_disposed; }
    std::optional<bool> lastApplied() const { return m_last; }

private:
    QCoro::Task<> run(bool on);

    Actions m_actions;
    SerialGate m_tail;
    bool m_started = false;
    bool m_disposed = false;
    std::optional<bool> m_last;
};

}  // namespace zk
