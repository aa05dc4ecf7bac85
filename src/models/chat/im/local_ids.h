// Ids of messages made on this device, from the moment they are sent until
// the server's id replaces them: "local:" + E + "-" + c, where E is the time
// of the first id of the run (epoch ms in base 36) and c a counter of the run.
// One generator per process, owned by the IM engine.
#pragma once

#include "core/clock.h"

#include <QString>

#include <optional>

namespace zk {

class LocalIds {
public:
    static constexpr const char* kPrefix = "local:";

    explicit LocalIds(const Clock& clock) : m_clock(&clock) {}

    QString next();
    static bool isLocal(const QString& id) { return id.startsWith(QLatin1String(kPrefix)); }

private:
    const Clock* m_clock;
    std::optional<QString> m_epoch;  // E, fixed at the first id
    quint64 m_counter = 0;
};

}  // namespace zk
