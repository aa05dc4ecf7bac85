// A one-time password while an administrator hands it over: copied only
// through the clipboard guard (cleared after 60 s), cleared from the
// clipboard when the sheet showing it closes, and zero-filled when it goes.
#pragma once

#include <QString>

namespace zk {

class ClipboardGuard;

class OneTimeSecret {
public:
    explicit OneTimeSecret(QString plain = {}) : m_plain(std::move(plain)) {}
    ~OneTimeSecret() { wipe(); }
    OneTimeSecret(const OneTimeSecret&) = delete;
    OneTimeSecret& operator=(const OneTimeSecret&) = delete;

    const QString& text() const { return m_plain; }
    bool isEmpty() const { return m_plain.isEmpty(); }
    void set(QString plain);

    // Copies text (the secret, or a handover text holding it) through the
    // clipboard guard; false when there is none to copy with.
    bool copy(ClipboardGuard* clipboard, const QString& text);
    // The sheet closed: whatever of ours is on the clipboard goes now, so does
    // any clipboard text holding the secret, and the secret is zero-filled.
    void close(ClipboardGuard* clipboard);

    // Zero-fills a text in place (its shared copies too) and empties it.
    static void zeroFill(QString& text);

private:
    void wipe();
    QString m_plain;
    bool m_copied = false;
};

}  // namespace zk
