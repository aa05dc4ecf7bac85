#include "gallery/gallery_section.h"
#include "support/media_fakes.h"
#include "widgets/ui/app_voice_clip.h"

#include <cmath>

ZK_GALLERY_SECTION(app_voice_clip, "Voice clip") {
    auto* page = new SectionPage(QStringLiteral("Voice clip"));
    // The page's own playback over a fake player: tapping plays nothing aloud.
    // It goes after the clips, which let go of it when they end.
    auto* playback = new zk::AppVoicePlayback;
    auto log = std::make_shared<zk::test::FakeClipPlayer::Log>();
    playback->setFactory([log] { return std::make_unique<zk::test::FakeClipPlayer>(log); });
    std::vector<int> wave;
    for (int i = 0; i < 64; ++i) wave.push_back(int(std::lround(127 + 120 * std::sin(i / 2.5))));
    page->add(QStringLiteral("4 seconds"),
              new zk::AppVoiceClip(QStringLiteral("g1"), QStringLiteral("file:///g1.m4a"), 4, wave, nullptr, playback));
    page->add(QStringLiteral("45 seconds"),
              new zk::AppVoiceClip(QStringLiteral("g2"), QStringLiteral("file:///g2.m4a"), 45, wave, nullptr, playback));
    page->add(QStringLiteral("2 minutes, no waveform"),
              new zk::AppVoiceClip(QStringLiteral("g3"), QStringLiteral("file:///g3.m4a"), 120, {}, nullptr, playback));
    // Made after the clips, so deleted after them.
    auto* keeper = new QObject(page);
    QObject::connect(keeper, &QObject::destroyed, [playback] { delete playback; });
    return page;
}
