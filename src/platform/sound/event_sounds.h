// Event sounds played the way Linux desktop apps play them: through the
// desktop's event-sound service (libcanberra, over PulseAudio/PipeWire or
// ALSA), each sound named by its XDG sound-naming id and looked up in an XDG
// sound theme. The library is opened with dlopen at the first play, so a start
// that plays nothing never maps it, and no media pipeline is involved.
//
// With no library or no sound service the app says nothing and goes on: one
// diagnostic line for the whole process, no dialog, no error for the caller.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// One sound to play.
struct EventSoundRequest {
    QString eventId;       // the XDG sound name, e.g. "message-new-instant"
    QString description;   // what happened, for the service's log and accessibility
    QString themeName;     // the XDG sound theme looked in first; empty: the desktop's
    QString fallbackFile;  // played when no theme has eventId; empty: none
};

// An open connection to the event-sound service.
class EventSoundOutput {
public:
    virtual ~EventSoundOutput() = default;
    // Hands the sound to the service without waiting for it: none when taken,
    // otherwise why it was not.
    virtual std::optional<QString> play(const EventSoundRequest& request) = 0;
};

// Opens the service: none, with the reason in *why, when the library or the
// service is missing.
using EventSoundLoader = std::function<std::unique_ptr<EventSoundOutput>(QString* why)>;

// The loader over libcanberra, opened with dlopen(library) when called; appId
// names the app to the service (its desktop file's name).
EventSoundLoader canberraLoader(QString appId, QString library = QStringLiteral("libcanberra.so.0"));

class EventSounds {
public:
    enum class State { unopened, playing, failed, unavailable };

    explicit EventSounds(EventSoundLoader loader);
    ~EventSounds();
    EventSounds(const EventSounds&) = delete;
    EventSounds& operator=(const EventSounds&) = delete;

    // Plays request; false when it could not. The loader runs at the first
    // play only: when it gives no output, every later play is silent at once.
    // A refused play leaves the output open for the next one.
    bool play(const EventSoundRequest& request);

    // unopened before the first play; then playing after a play the service
    // took, failed after one it refused, unavailable without a service.
    State state() const { return m_state; }

private:
    void note(const QString& line, bool problem);

    EventSoundLoader m_loader;
    std::unique_ptr<EventSoundOutput> m_output;
    State m_state = State::unopened;
    bool m_said = false;  // the one line is written
};

}  // namespace zk
