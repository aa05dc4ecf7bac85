#include "page_parts/staff/kit/one_time_secret.h"

#include "services/clipboard/clipboard_guard.h"

#include <algorithm>

namespace zk {

void OneTimeSecret::set(QString plain) {
    wipe();
    m_plain = std::move(plain);
}

bool OneTimeSecret::copy(ClipboardGuard* clipboard, const QString& text) {
    if (!clipboard || text.isEmpty()) return false;
    clipboard->copy(text);
    m_copied = true;
    return true;
}

void OneTimeSecret::close(ClipboardGuard* clipboard) {
    if (clipboard) {
        if (m_copied) clipboard->clearNow();
        // Also when the guard gave up waiting, or the text got there by hand.
        clipboard->clearIfHolds(m_plain);
    }
    m_copied = false;
    wipe();
}

void OneTimeSecret::zeroFill(QString& text) {
    // Writes through the shared buffer (no detach), so copies sharing it are
    // cleared too; a literal's read-only text is left alone.
    if (!text.isEmpty() && text.data_ptr().isMutable()) {
        QChar* data = const_cast<QChar*>(text.constData());
        std::fill(data, data + text.size(), QChar(0));
    }
    text.clear();
}

void OneTimeSecret::wipe() { zeroFill(m_plain); }

}  // namespace zk
