// The chat alert sound (assets/sound/notifi.wav, made for this app; see the
// README there) played as a desktop event sound: the entry
// "message-new-instant" of the app's own XDG sound theme, which the sound is
// written into below themesDir (a "sounds" folder the event-sound service
// searches) at the first play. The written file is also the fallback should
// the service find no theme. No media module is loaded for it.
#pragma once

#include "platform/sound/event_sounds.h"
#include "services/chat/im/im_notifier.h"

#include <QString>

namespace zk {

class ThemeAlertSound : public AlertSound {
public:
    static constexpr const char* kEventId = "message-new-instant";
    static constexpr const char* kTheme = "zemko";

    // themesDir: where the theme's folder goes; loader: the event-sound service.
    ThemeAlertSound(QString themesDir, EventSoundLoader loader);

    void play() override;
    const EventSounds& sounds() const { return m_sounds; }
    // The resource of the sound.
    static QString resourcePath() { return QStringLiteral(":/assets/sound/notifi.wav"); }

private:
    QString m_themesDir;
    QString m_file;  // the theme's entry once written
    EventSounds m_sounds;
};

}  // namespace zk
