// The kit's secure copy (widgets/secure_clipboard.h) done by a clipboard guard.
#pragma once

#include "services/clipboard/clipboard_guard.h"
#include "widgets/secure_clipboard.h"

#include <QPointer>

namespace zk {

// Passes each call straight to the guard, which it watches through a QPointer and does not own.
// Once the guard is destroyed the pointer reads null and both calls quietly do nothing.
class ClipboardGuardPort : public SecureClipboard {
public:
    explicit ClipboardGuardPort(ClipboardGuard* guard) : m_guard(guard) {}
    void copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64> nowMs) override {
        if (m_guard) m_guard->copy(text, expireAtMs, nowMs);
    }
    void clearIfHolds(const QString& secret) override {
        if (m_guard) m_guard->clearIfHolds(secret);
    }

private:
    QPointer<ClipboardGuard> m_guard;
};

}  // namespace zk
