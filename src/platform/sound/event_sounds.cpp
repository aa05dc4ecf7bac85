/*
 * Plays desktop event sounds through libcanberra, which is loaded at run time. The first
 * EventSounds::play runs the loader, which opens the library, finds its functions, creates a
 * context, names the app and connects. The resulting CanberraOutput owns the context and turns
 * each request into a property list for the service. Failures come back as text, and EventSounds
 * turns them into its state and at most one log line per object.
 */
#include "platform/sound/event_sounds.h"

#include <QCoreApplication>
#include <QDebug>

#include <canberra.h>
#include <dlfcn.h>

namespace zk {

namespace {

// The few calls of the library's public API the app makes, resolved from the
// library opened at the first play (the executable does not link it).
struct CanberraApi {
    // decltype takes the signature from the header without using the function, so no link to the
    // library arises, and a changed signature shows at compile time.
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_change_props_full) changeProps = nullptr;
    decltype(&ca_context_play_full) play = nullptr;
    decltype(&ca_proplist_create) listCreate = nullptr;
    decltype(&ca_proplist_destroy) listDestroy = nullptr;
    decltype(&ca_proplist_sets) listSet = nullptr;
    decltype(&ca_strerror) strerror = nullptr;

    QString error(int code) const {
        // The library may have no text for a code; -5 then reads "error -5".
        const char* text = strerror ? strerror(code) : nullptr;
        return text ? QString::fromUtf8(text) : QStringLiteral("error %1").arg(code);
    }
};

// A property list that goes with its scope.
class PropList {
public:
    // A failed create leaves the list null, so callers must test get() before they call set.
    explicit PropList(const CanberraApi& api) : m_api(api) {
        if (m_api.listCreate(&m_list) < 0) m_list = nullptr;
    }
    ~PropList() {
        if (m_list) m_api.listDestroy(m_list);
    }
    PropList(const PropList&) = delete;
    PropList& operator=(const PropList&) = delete;
    // Sets key unless value is empty; false when the list refused it.
    bool set(const char* key, const QString& value) {
        return value.isEmpty() || m_api.listSet(m_list, key, value.toUtf8().constData()) >= 0;
    }
    ca_proplist* get() const { return m_list; }

private:
    // Held by reference, so the function table must outlive the list.
    const CanberraApi& m_api;
    ca_proplist* m_list = nullptr;
};

// Sole owner of the context, which the destructor hands back; a copy would destroy it twice. The
// function table is copied because the loader's own one ends with the loader call.
class CanberraOutput : public EventSoundOutput {
public:
    CanberraOutput(CanberraApi api, ca_context* context) : m_api(api), m_context(context) {}
    ~CanberraOutput() override { m_api.destroy(m_context); }
    CanberraOutput(const CanberraOutput&) = delete;
    CanberraOutput& operator=(const CanberraOutput&) = delete;

    std::optional<QString> play(const EventSoundRequest& request) override {
        PropList props(m_api);
        if (!props.get()) return QStringLiteral("no property list");
        // Short sounds are sent whole each time rather than kept in the
        // service's sample cache, where another app's sound of the same name may sit.
        const bool set = props.set(CA_PROP_EVENT_ID, request.eventId) &&
                         props.set(CA_PROP_EVENT_DESCRIPTION, request.description) &&
                         props.set(CA_PROP_CANBERRA_XDG_THEME_NAME, request.themeName) &&
                         props.set(CA_PROP_MEDIA_FILENAME, request.fallbackFile) &&
                         props.set(CA_PROP_CANBERRA_CACHE_CONTROL, QStringLiteral("never"));
        // The chain above stops at the first property refused, and nothing is played with half a
        // description. Empty fields count as set, so a request without a theme or file still
        // passes.
        if (!set) return QStringLiteral("the sound's properties were refused");
        // With no callback and the id 0, the app neither hears when the sound ends nor can cancel
        // it by an id of its own.
        const int rc = m_api.play(m_context, 0, props.get(), nullptr, nullptr);
        if (rc < 0) return m_api.error(rc);
        return std::nullopt;
    }

private:
    CanberraApi m_api;
    ca_context* m_context;
};

// F is deduced from the field passed in, so the untyped address from dlsym gets exactly that
// field's function type.
template <typename F>
bool resolve(void* library, const char* name, F* into) {
    *into = reinterpret_cast<F>(dlsym(library, name));
    return *into != nullptr;
}

std::unique_ptr<EventSoundOutput> openCanberra(const QString& library, const QString& appId, QString* why) {
    // The library stays mapped for the process: the service's client keeps threads of its own.
    void* handle = dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        *why = error ? QString::fromUtf8(error) : library + QStringLiteral(" cannot be opened");
        return nullptr;
    }
    CanberraApi api;
    // The first missing function ends the chain, so a table with gaps never gets past the check
    // below.
    const bool complete =
        resolve(handle, "ca_context_create", &api.create) && resolve(handle, "ca_context_destroy", &api.destroy) &&
        resolve(handle, "ca_context_open", &api.open) &&
        resolve(handle, "ca_context_change_props_full", &api.changeProps) &&
        resolve(handle, "ca_context_play_full", &api.play) && resolve(handle, "ca_proplist_create", &api.listCreate) &&
        resolve(handle, "ca_proplist_destroy", &api.listDestroy) && resolve(handle, "ca_proplist_sets", &api.listSet) &&
        resolve(handle, "ca_strerror", &api.strerror);
    if (!complete) {
        *why = library + QStringLiteral(" lacks the calls the app makes");
        // Closing is possible only here, as no function of the library has been called yet. The
        // later failures leave it mapped.
        dlclose(handle);
        return nullptr;
    }
    ca_context* context = nullptr;
    int rc = api.create(&context);
    if (rc < 0) {
        *why = api.error(rc);
        return nullptr;
    }
    // The context gets its owner before the remaining steps, so the early return after a failed
    // open destroys it too.
    auto output = std::make_unique<CanberraOutput>(api, context);
    {
        // The app's name and id are set before open so that the connection is made under them.
        // They are optional: if the list cannot be made or filled, opening goes on without them.
        PropList props(api);
        if (props.get() && props.set(CA_PROP_APPLICATION_NAME, QCoreApplication::applicationName()) &&
            props.set(CA_PROP_APPLICATION_ID, appId))
            api.changeProps(context, props.get());
    }
    rc = api.open(context);
    if (rc < 0) {
        *why = QStringLiteral("no sound service (%1)").arg(api.error(rc));
        return nullptr;
    }
    return output;
}

}  // namespace

EventSoundLoader canberraLoader(QString appId, QString library) {
    // The loader keeps its own copies of both strings, since it runs long after this function has
    // returned.
    return [library = std::move(library), appId = std::move(appId)](QString* why) {
        return openCanberra(library, appId, why);
    };
}

EventSounds::EventSounds(EventSoundLoader loader) : m_loader(std::move(loader)) {}

EventSounds::~EventSounds() = default;

void EventSounds::note(const QString& line, bool problem) {
    // The first outcome uses up the line. If the first play succeeds and the second is refused,
    // only the success is logged, and the refusal shows only in state() and the return value.
    if (m_said) return;
    m_said = true;
    if (problem)
        qWarning().noquote() << "sound:" << line;
    else
        qInfo().noquote() << "sound:" << line;
}

bool EventSounds::play(const EventSoundRequest& request) {
    // This state is final: the loader is not tried again.
    if (m_state == State::unavailable) return false;
    if (!m_output) {
        QString why;
        // An empty loader is treated like a missing service, and the empty reason gets a default
        // text below.
        m_output = m_loader ? m_loader(&why) : nullptr;
        if (!m_output) {
            m_state = State::unavailable;
            note(QStringLiteral("event sounds are off: ") + (why.isEmpty() ? QStringLiteral("no sound service") : why),
                 true);
            return false;
        }
    }
    if (const std::optional<QString> refused = m_output->play(request)) {
        // Unlike unavailable, this state does not block the next play, which reuses the open
        // output and can return to playing.
        m_state = State::failed;
        note(QStringLiteral("\"%1\" was not played: %2").arg(request.eventId, *refused), true);
        return false;
    }
    m_state = State::playing;
    note(QStringLiteral("\"%1\" played through the desktop's sound service").arg(request.eventId), false);
    return true;
}

}  // namespace zk
