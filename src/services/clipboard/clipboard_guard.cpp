/*
 * Holds one pending text at a time and takes it off the system clipboard when its time comes. A
 * copy records the text, arms a one-shot timer and writes; when the timer fires, the clear runs at
 * once or waits for the foreground flag, with a second timer bounding that wait. clearIfOurs
 * compares the clipboard with the recorded text before emptying it, while clearIfHolds looks for a
 * secret inside whatever is there. Both timers and the subscription belong to the current copy, so
 * a new copy or a clear drops them first.
 */
#include "services/clipboard/clipboard_guard.h"

#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace zk {

namespace clipboard_guard_detail {

std::optional<QString> readSystemClipboard() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return std::nullopt;
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return std::nullopt;
    const QMimeData* data = cb->mimeData(QClipboard::Clipboard);
    // Reachable but without data counts as an empty text; none is kept for a clipboard that could
    // not be reached, which makes clearIfOurs stop.
    if (!data) return QString();
    return data->hasText() ? data->text() : QString();
}

void writeSystemClipboard(const QString& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return;
    if (text.isEmpty()) {
        cb->setText(text, QClipboard::Clipboard);
        return;
    }
    // Desktop clipboard managers keep no history entry of a text marked so;
    // without it a history would hold what the guard clears here.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(ClipboardGuard::kManagerHintType), QByteArrayLiteral("secret"));
    cb->setMimeData(data, QClipboard::Clipboard);
}

}  // namespace clipboard_guard_detail

ClipboardGuard::ClipboardGuard(const Clock* clock, QObject* parent)
    : QObject(parent),
      m_enabled([] { return true; }),
      m_timers([](qint64 delayMs, std::function<void()> onFire) -> std::unique_ptr<Timer> {
          return startOneShot(delayMs, std::move(onFire), true);
      }),
      m_clipboard{&clipboard_guard_detail::readSystemClipboard, &clipboard_guard_detail::writeSystemClipboard},
      m_clock(clock) {}

ClipboardGuard::~ClipboardGuard() = default;

// The earlier copy's timer and wait go first, or they could fire against the new text. A given
// expiry only shortens the delay: 10000 judged at 4000 gives 6000 ms, one already past gives 0,
// and one an hour away is held to 60000.
void ClipboardGuard::copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64> nowMs) {
    m_timer.reset();
    stopDefer();
    m_text = text;
    qint64 delay = kDefaultDelayMs;
    if (expireAtMs) {
        const qint64 now = nowMs ? *nowMs : m_clock->nowMs();
        delay = std::clamp<qint64>(*expireAtMs - now, 0, kDefaultDelayMs);
    }
    QPointer<ClipboardGuard> self = this;
    m_timer = m_timers(delay, [self] {
        if (self) self->onDue();
    });
    m_clipboard.write(text);
}

void ClipboardGuard::clearNow() {
    m_timer.reset();
    stopDefer();
    clearIfOurs();
}

void ClipboardGuard::onClose() { clearNow(); }

void ClipboardGuard::clearIfHolds(const QString& secret) {
    // Every string contains the empty one, so an empty secret would wipe whatever the clipboard
    // holds.
    if (secret.isEmpty()) return;
    if (m_text && m_text->contains(secret)) {
        m_timer.reset();
        stopDefer();
        m_text.reset();
    }
    if (!m_enabled()) return;
    const std::optional<QString> current = m_clipboard.read ? m_clipboard.read() : std::nullopt;
    if (current && current->contains(secret)) m_clipboard.write(QString());
}

void ClipboardGuard::onDue() {
    m_timer.reset();
    if (!m_text) return;
    if (!m_enabled()) {
        m_text.reset();
        return;
    }
    const Rx<bool>* foreground = m_foreground ? m_foreground() : nullptr;
    // Without a flag there is nothing to wait for, so the clear runs now.
    if (!foreground || foreground->get()) {
        clearIfOurs();
        return;
    }
    m_waitListener = std::make_unique<QObject>();
    QPointer<ClipboardGuard> self = this;
    m_waitConnection = foreground->changes(m_waitListener.get(), [self](const bool& inFront) {
        if (!self || !inFront) return;
        self->stopDefer();
        self->clearIfOurs();
    });
    m_waitTimer = m_timers(kGiveUpMs, [self] {
        if (!self) return;
        self->stopDefer();
        self->m_text.reset();
        qInfo() << "clipboard guard: gave up clearing after waiting more than 10 minutes for the foreground";
    });
}

void ClipboardGuard::clearIfOurs() {
    // Taking the text out before the read leaves m_text empty, so a value found there afterwards
    // can only come from a copy made during the read.
    const std::optional<QString> taken = std::exchange(m_text, std::nullopt);
    if (!taken || !m_enabled()) return;
    const std::optional<QString> current = m_clipboard.read ? m_clipboard.read() : std::nullopt;
    if (!current) return;
    if (m_text) return;  // a newer copy owns the clipboard now
    if (*current == *taken) m_clipboard.write(QString());
}

void ClipboardGuard::stopDefer() {
    m_waitTimer.reset();
    QObject::disconnect(m_waitConnection);
    // May run inside the listener's own notification: delete it on the next turn.
    if (m_waitListener) m_waitListener.release()->deleteLater();
}

}  // namespace zk
