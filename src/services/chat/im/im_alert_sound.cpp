/*
 * Plays the chat alert through the event-sound service, installing the sound's theme entry on
 * first use and keeping the returned path for later plays.
 */
#include "services/chat/im/im_alert_sound.h"

#include "platform/sound/sound_theme.h"

#include <QFile>

namespace zk {

ThemeAlertSound::ThemeAlertSound(QString themesDir, EventSoundLoader loader)
    : m_themesDir(std::move(themesDir)), m_sounds(std::move(loader)) {}

void ThemeAlertSound::play() {
    if (m_sounds.state() == EventSounds::State::unavailable) return;
    // m_file stays empty when the resource cannot be opened; this play then goes without theme and
    // fallback file, and the next one tries again.
    if (m_file.isEmpty()) {
        QFile source(resourcePath());
        if (source.open(QIODevice::ReadOnly))
            m_file = sound_theme::installEntry(m_themesDir, QLatin1String(kTheme), QStringLiteral("Zem Ko"),
                                               QLatin1String(kEventId), source.readAll());
    }
    // Without the app's theme the desktop's own sound for the name plays.
    EventSoundRequest request;
    request.eventId = QLatin1String(kEventId);
    request.description = QStringLiteral("Message received");
    request.themeName = m_file.isEmpty() ? QString() : QLatin1String(kTheme);
    request.fallbackFile = m_file;
    m_sounds.play(request);
}

}  // namespace zk
