// The chat alert's sound as the composed app wires it: an announced message
// plays the event sound of the app's own theme through the desktop's
// event-sound service (or, without one, says nothing), and the media module
// with Qt Multimedia stays unloaded.
#include "app/startup/ui/app_composition.h"
#include "core/registry.h"
#include "platform/media/media_backend.h"
#include "routing/boot_state.h"
#include "services/chat/im/im_alert_sound.h"
#include "services/chat/im/im_notifier.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zk::im_alert_sound_wiring_test {

class ImAlertSoundWiringTest : public test::ComposedAppTest {};

TEST_F(ImAlertSoundWiringTest, AnAlertPlaysTheThemesEventSoundWithoutLoadingTheMediaModule) {
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 30000));
    ASSERT_FALSE(mediaBackendLoaded()) << "nothing of the start plays media";
    const ThemeAlertSound* sound = tryFind<ThemeAlertSound>();
    ASSERT_TRUE(sound) << "the notifier's sound is the event sound";
    EXPECT_EQ(sound->sounds().state(), EventSounds::State::unopened) << "the service is opened at the first alert";

    Conversation bob;
    bob.id = QStringLiteral("6001");
    bob.name = QStringLiteral("Bob");
    ChatMessage m;
    m.id = QStringLiteral("901");
    m.convkey = QStringLiteral("1:6001");
    m.fromsn = QStringLiteral("6001");
    m.content = QStringLiteral("Are you there?");
    find<ImNotifier>().messageAnnounced(m, bob, QStringLiteral("1001"));
    // Played, refused or without a service: whichever this machine has, the app goes on.
    ASSERT_TRUE(test::spinUntil([&] { return sound->sounds().state() != EventSounds::State::unopened; }, 30000));
    EXPECT_FALSE(mediaBackendLoaded()) << "the alert loaded the media module";

    // The theme the service is pointed at is in the user's sounds folder, where it looks.
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/sounds/zemko/stereo/message-new-instant.wav");
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << entry.toStdString();
    QFile resource(ThemeAlertSound::resourcePath());
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), resource.readAll());
}

}  // namespace zk::im_alert_sound_wiring_test
