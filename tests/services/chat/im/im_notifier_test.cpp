// The chat alerts: which messages alert, what their banners say, one sound per
// 3 s, the badge after 500 ms of quiet, the kept settings and the sound's theme entry.
#include "services/chat/im/im_notifier.h"

#include "core/kv_box.h"
#include "services/chat/im/im_alert_sound.h"
#include "support/manual_time.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace zk::im_notifier_test {

// The own account in each test here. A message counts as mine when its sender equals this value,
// and as mentioning me when its at list holds it.
const QString kMe = QStringLiteral("5001");

// Builds a message whose kind, state, extra and mention fields keep their defaults, so a test sets
// only the part it varies. The fixed id is harmless here because the tests tell messages apart by
// conversation key and sender. The default text "hi" is what the banner expectations below end in.
ChatMessage message(const QString& convkey, const QString& from, const QString& text = QStringLiteral("hi")) {
    ChatMessage m;
    m.id = QStringLiteral("100");
    m.convkey = convkey;
    m.fromsn = from;
    m.content = text;
    return m;
}

// Calls the static rule directly, without a notifier, clock or settings. The first row is a
// message that alerts, and the other rows show which single condition or combination silences it.
// Muting is the one obstacle a mention can lift, and that takes three things together: the own sn
// in at, mention alerts switched on, and an own sn that is known.
TEST(ImNotifierRulesTest, WhichMessagesAlert) {
    ChatMessage plain = message(QStringLiteral("2:7"), QStringLiteral("6001"));
    ChatMessage mentionsMe = plain;
    mentionsMe.at = {kMe};
    ChatMessage mentionsAll = plain;
    // A mention of everybody is a flag of its own and leaves at empty. The muted row built from it
    // expects silence, so it must not be treated like a mention of me.
    mentionsAll.atAll = true;
    ChatMessage system = plain;
    system.kind = MsgKind::system;
    // The rows are filled by position, so the order of these fields matters: two swapped bools
    // would still compile. mentionAlert comes before muted, the same order in which
    // shouldNotifyMessage takes them.
    const struct {
        const char* name;
        bool open;
        ChatMessage m;
        bool mentionAlert;
        bool muted;
        QString mySn;
        bool foreground;
        bool alerts;
    } cases[] = {
        {"plain", false, plain, false, false, kMe, true, true},
        {"sent here", false, message("1:9", QStringLiteral("me")), false, false, kMe, true, false},
        {"mine from another device", false, message("1:9", kMe), false, false, kMe, true, false},
        {"system", false, system, false, false, kMe, true, false},
        {"background", false, plain, false, false, kMe, false, false},
        {"open", true, plain, false, false, kMe, true, false},
        {"muted", false, plain, true, true, kMe, true, false},
        {"muted, mentions me, mention alerts", false, mentionsMe, true, true, kMe, true, true},
        {"muted, mentions all, mention alerts", false, mentionsAll, true, true, kMe, true, false},
        {"muted, mentions me, no mention alerts", false, mentionsMe, false, true, kMe, true, false},
        {"muted, mentions me, no own sn", false, mentionsMe, true, true, QString(), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImNotifier::shouldNotifyMessage(c.open, c.m, c.mentionAlert, c.muted, c.mySn, c.foreground), c.alerts)
            << c.name;
    }
}

// Checks the text choice alone. A message that is still to burn is hidden even with previews on,
// because a banner would show its content outside the chat. Once burned, the sender's name appears
// again, with the placeholder that Conversation::previewOf gives for that state.
TEST(ImNotifierRulesTest, TheBannerHidesTheContentWithoutPreviewsAndForBurningMessages) {
    const ChatMessage plain = message(QStringLiteral("1:9"), QStringLiteral("6001"), QStringLiteral("see you"));
    ChatMessage burning = plain;
    burning.extra = QStringLiteral("{\"burn\":10}");
    ChatMessage burned = burning;
    burned.state = MsgState::burned;
    // Both parts are replaced, so a hidden banner gives away neither who wrote nor what. Title and
    // text are compared together, and a name left in the title would fail the row.
    const ImNotifier::BannerText hidden{QStringLiteral("messages"), QStringLiteral("im_notify_hidden")};
    const struct {
        const char* name;
        ChatMessage m;
        bool preview;
        ImNotifier::BannerText want;
    } cases[] = {
        {"preview", plain, true, {QStringLiteral("Bob"), QStringLiteral("see you")}},
        {"previews off", plain, false, hidden},
        {"burn after reading", burning, true, hidden},
        {"already burned", burned, true, {QStringLiteral("Bob"), Conversation::previewOf(burned)}},
    };
    for (const auto& c : cases) {
        const ImNotifier::BannerText got = ImNotifier::bannerTextOf(c.m, QStringLiteral("Bob"), c.preview);
        EXPECT_EQ(got, c.want) << c.name << ": " << got.title.toStdString() << " / " << got.text.toStdString();
    }
}

// Counts plays, which lets a test tell a suppressed sound from a played one without any audio
// output.
class FakeSound : public AlertSound {
public:
    void play() override { ++plays; }
    int plays = 0;
};

class ImNotifierTest : public ::testing::Test {
protected:
    // The boxes are closed before the directory changes, so that a default box opened by an
    // earlier test is not reused and each test starts with empty settings in its own folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
    }
    // Runs before the fixture's members are destroyed, so the box lets go of its file while the
    // temporary folder still exists.
    void TearDown() override { KvBox::closeAll(); }

    // Builds a notifier whose outside effects all land in the fixture's lists. The callbacks
    // capture this and the deps point at fixture members, so the notifier must not outlive the
    // fixture. Two calls share the clock, the sound and the stored settings, which lets a test
    // play a restart.
    std::unique_ptr<ImNotifier> make() {
        ImNotifierDeps d;
        // The default box is looked up at each call and not kept in the fixture, because closeAll
        // in the middle of a test ends the box that was handed out before.
        d.settings = &KvBox::defaultBox();
        d.time = time.source();
        d.sound = &sound;
        d.setBadge = [this](int total) { badges << total; };
        // A banner is recorded as "title|text", and its tap is kept so the test can run it later,
        // as the user would.
        d.banner = [this](const QString& title, const QString& text, std::function<void()> onTap) {
            banners << title + QLatin1Char('|') + text;
            taps.push_back(std::move(onTap));
        };
        d.inForeground = [this] { return foreground; };
        // Foreground and open room are answered from fixture variables at the time of the
        // question, so changing them between two messages affects the next one.
        d.isOpen = [this](const QString& key) { return key == openKey; };
        d.openChat = [this](int type, const QString& id, const QString& name) {
            opened << QString::number(type) + QLatin1Char('|') + id + QLatin1Char('|') + name;
        };
        return std::make_unique<ImNotifier>(std::move(d));
    }

    QTemporaryDir dir;
    test::ManualTime time;
    FakeSound sound;
    QList<int> badges;
    QStringList banners;
    std::vector<std::function<void()>> taps;
    QStringList opened;
    bool foreground = true;
    QString openKey;
};

// Three messages arrive at 0, 1000 and 3500 ms. The second falls within 3 s of the last sound and
// gets only a banner, while the third is past it and plays again, which makes three banners and
// two plays.
TEST_F(ImNotifierTest, EveryMessageGetsABannerButTheSoundComesOncePerThreeSeconds) {
    auto n = make();
    Conversation bob;
    bob.convtype = 1;
    bob.id = QStringLiteral("6001");
    bob.name = QStringLiteral("Bob");
    // With both a name and a remark set, the banner must use the remark: "Bobby", not "Bob".
    bob.remark = QStringLiteral("Bobby");
    const ChatMessage m = message(QStringLiteral("1:6001"), QStringLiteral("6001"));
    n->messageAnnounced(m, bob, kMe);
    time.advance(1000);
    n->messageAnnounced(m, bob, kMe);
    EXPECT_EQ(banners.size(), 2);
    EXPECT_EQ(sound.plays, 1);
    time.advance(2500);  // 3.5 s after the first
    n->messageAnnounced(m, bob, kMe);
    EXPECT_EQ(banners, (QStringList{"Bobby|hi", "Bobby|hi", "Bobby|hi"}));
    EXPECT_EQ(sound.plays, 2);
    // The banner's tap opens that conversation under its shown name.
    ASSERT_FALSE(taps.empty());
    // The tap carries the conversation's type, id and shown name, so it still works after the
    // message that raised it is gone.
    taps.front()();
    EXPECT_EQ(opened, (QStringList{"1|6001|Bobby"}));
}

// Each block changes one condition and puts it back, so the last message proves that the earlier
// silence came from those conditions and not from the message itself.
TEST_F(ImNotifierTest, NothingAlertsInTheBackgroundInTheOpenRoomOrWithABadKey) {
    auto n = make();
    const ChatMessage m = message(QStringLiteral("2:7"), QStringLiteral("6001"));
    foreground = false;
    n->messageAnnounced(m, std::nullopt, kMe);
    foreground = true;
    openKey = QStringLiteral("2:7");
    n->messageAnnounced(m, std::nullopt, kMe);
    openKey.clear();
    // The keys have one part, three parts and no part. Only "type:id" can be split into a chat to
    // open, so the others must raise neither banner nor sound.
    for (const char* bad : {"7", "2:7:1", ""}) n->messageAnnounced(message(QString::fromUtf8(bad), "6001"), {}, kMe);
    EXPECT_TRUE(banners.isEmpty());
    EXPECT_EQ(sound.plays, 0);
    // A conversation the list does not hold is named by its id.
    n->messageAnnounced(m, std::nullopt, kMe);
    EXPECT_EQ(banners, (QStringList{"7|hi"}));
    taps.front()();
    EXPECT_EQ(opened, (QStringList{"2|7|7"}));
}

// The same message is announced four times with one more thing changed each time, and only the
// third call alerts.
TEST_F(ImNotifierTest, AMutedGroupAlertsOnlyOnAMentionOfMeWithMentionAlertsOn) {
    auto n = make();
    Conversation group;
    group.convtype = 2;
    group.id = QStringLiteral("7");
    group.name = QStringLiteral("Team");
    group.flags = ConvFlag::muted | ConvFlag::mentionAlert;
    ChatMessage m = message(QStringLiteral("2:7"), QStringLiteral("6001"));
    n->messageAnnounced(m, group, kMe);
    m.atAll = true;
    n->messageAnnounced(m, group, kMe);
    EXPECT_TRUE(banners.isEmpty());
    // atAll is still set from the step before, so it is the added own sn that turns silence into
    // an alert.
    m.at = {kMe};
    n->messageAnnounced(m, group, kMe);
    EXPECT_EQ(banners, (QStringList{"Team|hi"}));
    // Dropping the mentionAlert bit silences the very message that alerted a moment ago, so the
    // count stays at 1.
    group.flags = ConvFlag::muted;
    n->messageAnnounced(m, group, kMe);
    EXPECT_EQ(banners.size(), 1);
}

// Each change starts the 500 ms wait anew. The changes come at 0, 40 and so on up to 360 ms, and
// the badge is due at 860 ms with the last total, 10.
TEST_F(ImNotifierTest, TheBadgeFollowsTheUnreadTotalOnceItWasQuietForHalfASecond) {
    auto n = make();
    for (int i = 1; i <= 10; ++i) {
        n->unreadChanged(i);
        time.advance(40);  // ten changes within 400 ms
    }
    EXPECT_TRUE(badges.isEmpty());
    // The loop already ran 40 ms past the last change, so this reaches 499 ms, one short of the
    // limit.
    time.advance(459);
    EXPECT_TRUE(badges.isEmpty()) << "before 500 ms after the last change";
    time.advance(1);
    EXPECT_EQ(badges, (QList<int>{10}));
    // A long quiet time afterwards adds nothing: the wait fires once for a burst and does not
    // repeat.
    time.advance(5000);
    EXPECT_EQ(badges, (QList<int>{10}));
}

TEST_F(ImNotifierTest, TheSettingsAreKeptAndOnWhenAbsent) {
    {
        // The inner block destroys this notifier before closeAll below, because it holds a pointer
        // to the box.
        auto n = make();
        EXPECT_TRUE(n->showPreview().get());
        EXPECT_TRUE(n->soundOn().get());
        n->setSoundOn(false);
        n->setShowPreview(false);
        // The changed settings apply to the running notifier at once: the banner still comes, but
        // hidden, and no sound plays.
        n->messageAnnounced(message(QStringLiteral("1:9"), QStringLiteral("9")), std::nullopt, kMe);
        EXPECT_EQ(sound.plays, 0);
        EXPECT_EQ(banners, (QStringList{"messages|im_notify_hidden"}));
    }
    KvBox::closeAll();  // read back from the file
    auto again = make();
    EXPECT_FALSE(again->showPreview().get());
    EXPECT_FALSE(again->soundOn().get());
    // The flag is stored as a JSON bool under this key. Renaming the key or changing the type
    // would silently turn the setting back on for existing users, because a value that is absent
    // or not a flag reads as on.
    EXPECT_EQ(KvBox::defaultBox().value(QStringLiteral("im.notify.sound")), Json(false));
    // A value that is not a flag counts as on.
    KvBox::defaultBox().put(QStringLiteral("im.notify.preview"), "yes");
    EXPECT_TRUE(make()->showPreview().get());
}

// The service's side of the alert: what each play asked for.
class RecordingOutput : public EventSoundOutput {
public:
    // The list is borrowed, not owned, so it must outlive the output and the sound that holds it.
    explicit RecordingOutput(std::vector<EventSoundRequest>* asked) : m_asked(asked) {}
    std::optional<QString> play(const EventSoundRequest& request) override {
        m_asked->push_back(request);
        return std::nullopt;
    }

private:
    std::vector<EventSoundRequest>* m_asked;
};

// Checks that the shipped wave file is readable, then what a play asks for with and without a
// themes folder, and last the case where no output can be opened.
TEST(ThemeAlertSoundTest, OurWaveFileIsTheThemesEntryForTheEventAndItsFallback) {
    QTemporaryDir dir;
    QFile resource(ThemeAlertSound::resourcePath());
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    // A wave file starts with "RIFF", then a four-byte size, then "WAVE" at offset 8. The size is
    // skipped, so replacing the sound does not break the check.
    EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");

    const struct {
        const char* name;
        QString themesDir;
        bool themed;  // the theme's entry written and named
    } cases[] = {
        {"the theme written below the sounds folder", dir.filePath(QStringLiteral("sounds")), true},
        {"no folder for the theme: the desktop's own sound of that name", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the sound, and so destroyed after it, because the output writes into it
        // through a pointer.
        std::vector<EventSoundRequest> asked;
        int opens = 0;
        // The factory is counted to show that the output is opened once and kept: two plays give
        // two requests but one open.
        ThemeAlertSound sound(c.themesDir, [&](QString*) -> std::unique_ptr<EventSoundOutput> {
            ++opens;
            return std::make_unique<RecordingOutput>(&asked);
        });
        sound.play();
        sound.play();
        EXPECT_EQ(opens, 1);
        ASSERT_EQ(asked.size(), 2u);
        const EventSoundRequest& r = asked.front();
        EXPECT_EQ(r.eventId, QStringLiteral("message-new-instant"));
        // Without a folder nothing can be written, so theme name and fallback stay empty and only
        // the event id is asked for.
        if (!c.themed) {
            EXPECT_TRUE(r.themeName.isEmpty());
            EXPECT_TRUE(r.fallbackFile.isEmpty());
            continue;
        }
        EXPECT_EQ(r.themeName, QStringLiteral("zemko"));
        EXPECT_EQ(r.fallbackFile, c.themesDir + QStringLiteral("/zemko/stereo/message-new-instant.wav"));
        QFile entry(r.fallbackFile);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        // The entry must be a byte-for-byte copy of the embedded resource, so that the theme and
        // the fallback play the same sound.
        EXPECT_EQ(entry.readAll(), bytes);
        EXPECT_TRUE(QFile::exists(c.themesDir + QStringLiteral("/zemko/index.theme")));
    }

    // Without a sound service nothing breaks and nothing more is tried.
    int opens = 0;
    // A factory that returns null stands for a desktop without a sound service. The failure is
    // remembered: the second play does not call the factory again, and the state stays
    // unavailable.
    ThemeAlertSound silent(dir.path(), [&](QString*) -> std::unique_ptr<EventSoundOutput> {
        ++opens;
        return nullptr;
    });
    silent.play();
    silent.play();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(silent.sounds().state(), EventSounds::State::unavailable);
}

}  // namespace zk::im_notifier_test
