// Event sounds: what a play does with and without the desktop's sound
// service, the one diagnostic line, the real loader on a missing or wrong
// library, and the app's own sound theme folder.
#include "platform/sound/event_sounds.h"
#include "platform/sound/sound_theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace zk::event_sounds_test {

// A service that keeps what it was asked and answers each play with refusal (none: taken).
struct Service {
    int opens = 0;
    std::vector<EventSoundRequest> asked;
    std::optional<QString> refusal;
    bool missing = false;
};

class RecordingOutput : public EventSoundOutput {
public:
    explicit RecordingOutput(Service* service) : m_service(service) {}
    std::optional<QString> play(const EventSoundRequest& request) override {
        m_service->asked.push_back(request);
        return m_service->refusal;
    }

private:
    Service* m_service;
};

EventSoundLoader loaderOf(Service* service) {
    return [service](QString* why) -> std::unique_ptr<EventSoundOutput> {
        ++service->opens;
        if (service->missing) {
            *why = QStringLiteral("libcanberra.so.0: cannot open shared object file");
            return nullptr;
        }
        return std::make_unique<RecordingOutput>(service);
    };
}

EventSoundRequest alert() {
    EventSoundRequest r;
    r.eventId = QStringLiteral("message-new-instant");
    r.description = QStringLiteral("Message received");
    r.themeName = QStringLiteral("zemko");
    r.fallbackFile = QStringLiteral("/tmp/x.wav");
    return r;
}

// Counts the lines written while it lives.
class LineCounter {
public:
    LineCounter() {
        s_lines = 0;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith(QStringLiteral("sound:"))) ++s_lines;
        });
    }
    ~LineCounter() { qInstallMessageHandler(m_previous); }
    static int lines() { return s_lines; }

private:
    static inline int s_lines = 0;
    QtMessageHandler m_previous = nullptr;
};

TEST(EventSoundsTest, EachPlayAsksTheServiceAtMostOnceToOpenAndSaysOneLine) {
    const struct {
        const char* name;
        bool missing;
        std::optional<QString> refusal;
        bool played;
        EventSounds::State state;
        size_t asked;  // after three plays
    } cases[] = {
        {"no library or no service: silent, never asked again", true, std::nullopt, false,
         EventSounds::State::unavailable, 0},
        {"the service refuses: silent, the next play tries again", false, QStringLiteral("not found"), false,
         EventSounds::State::failed, 3},
        {"the service plays the event", false, std::nullopt, true, EventSounds::State::playing, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineCounter counter;
        Service service;
        service.missing = c.missing;
        service.refusal = c.refusal;
        EventSounds sounds(loaderOf(&service));
        EXPECT_EQ(sounds.state(), EventSounds::State::unopened);
        EXPECT_EQ(service.opens, 0) << "nothing is opened before the first play";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds.play(alert()), c.played) << i;
        EXPECT_EQ(sounds.state(), c.state);
        EXPECT_EQ(service.opens, 1);
        ASSERT_EQ(service.asked.size(), c.asked);
        for (const EventSoundRequest& r : service.asked) {
            EXPECT_EQ(r.eventId, QStringLiteral("message-new-instant"));
            EXPECT_EQ(r.themeName, QStringLiteral("zemko"));
            EXPECT_EQ(r.fallbackFile, QStringLiteral("/tmp/x.wav"));
        }
        EXPECT_EQ(LineCounter::lines(), 1) << "one diagnostic line for all three plays";
    }
}

// The real loader on a library that is not there, and on one that is not libcanberra.
TEST(EventSoundsTest, TheCanberraLoaderGivesNoOutputAndAReasonForAWrongLibrary) {
    for (const char* library : {"libzk-no-such-library.so.0", "libm.so.6"}) {
        SCOPED_TRACE(library);
        QString why;
        EXPECT_EQ(canberraLoader(QStringLiteral("zemko"), QString::fromLatin1(library))(&why), nullptr);
        EXPECT_FALSE(why.isEmpty());
        EventSounds sounds(canberraLoader(QStringLiteral("zemko"), QString::fromLatin1(library)));
        EXPECT_FALSE(sounds.play(alert()));
        EXPECT_EQ(sounds.state(), EventSounds::State::unavailable);
    }
}

TEST(SoundThemeTest, TheEntryAndIndexAreWrittenOnceAndKept) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("sounds"));
    const QByteArray wav = QByteArray("RIFF....WAVEfmt ") + QByteArray(64, '\x01');
    const QString path = sound_theme::installEntry(base, QStringLiteral("zemko"), QStringLiteral("Zem Ko"),
                                                   QStringLiteral("message-new-instant"), wav);
    ASSERT_EQ(path, base + QStringLiteral("/zemko/stereo/message-new-instant.wav"));
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), wav);
    entry.close();
    QFile index(base + QStringLiteral("/zemko/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray text = index.readAll();
    EXPECT_TRUE(text.startsWith("[Sound Theme]\nName=Zem Ko\n"));
    EXPECT_TRUE(text.contains("\nInherits=freedesktop\n")) << "names the theme lacks come from the desktop's";
    EXPECT_TRUE(text.contains("\nDirectories=stereo\n"));
    index.close();

    // A changed sound replaces the entry; the same one leaves it as it is.
    const QByteArray other = wav + "more";
    EXPECT_EQ(sound_theme::installEntry(base, QStringLiteral("zemko"), QStringLiteral("Zem Ko"),
                                        QStringLiteral("message-new-instant"), other),
              path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), other);
}

TEST(SoundThemeTest, NamesThatAreNotOneSegmentAndUnwritableFoldersGiveNoEntry) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("sounds"));
    const QByteArray wav("RIFF....WAVE");
    const struct {
        const char* name;
        QString base;
        QString theme;
        QString id;
    } cases[] = {
        {"a parent step in the id", base, QStringLiteral("zemko"), QStringLiteral("../../evil")},
        {"a slash in the theme", base, QStringLiteral("a/b"), QStringLiteral("message-new-instant")},
        {"an empty id", base, QStringLiteral("zemko"), QString()},
        {"no base", QString(), QStringLiteral("zemko"), QStringLiteral("message-new-instant")},
        {"a base below a file", dir.filePath(QStringLiteral("file/sounds")), QStringLiteral("zemko"),
         QStringLiteral("message-new-instant")},
    };
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sound_theme::installEntry(c.base, c.theme, QStringLiteral("Zem Ko"), c.id, wav).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil")))) << "nothing is written outside base";
}

}  // namespace zk::event_sounds_test
