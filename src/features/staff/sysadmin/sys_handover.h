// What the handover of a new one-time password passes on, after a creation
// and after a reset alike.
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class ClipboardGuard;
class OneTimeSecret;

// The secret is zero-filled when the sheet closes.
struct SysHandover {
    qint64 sn = 0;
    QString uname;
    std::shared_ptr<OneTimeSecret> password;
    std::optional<QDateTime> deadline;
    bool reset = false;
    ClipboardGuard* clipboard = nullptr;  // copies go through it and are cleared when the sheet closes
};

// The lines the handover's copy-all puts on the clipboard.
QString handoverText(const SysHandover& handover);

}  // namespace zk
