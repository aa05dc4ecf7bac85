#include "core/uncaught_error.h"
#include "gallery/gallery_section.h"
#include "support/media_fakes.h"
#include "widgets/ui/app_voice_recorder.h"

namespace {

// A recorder on a fake engine; recording: started at once.
QWidget* recorderDemo(zk::gallery::GalleryEnv& env, int maxSeconds, bool recording) {
    auto log = std::make_shared<zk::test::FakeRecordEngine::Log>();
    auto* r = new zk::AppVoiceRecorder([](zk::AppVoiceDraft) {}, maxSeconds, nullptr, env.time,
                                       [log] { return std::make_unique<zk::test::FakeRecordEngine>(log); });
    r->setFixedWidth(360);
    if (recording) zk::runDetached(r->state().start(), QStringLiteral("gallery voice recorder"));
    return r;
}

}  // namespace

ZK_GALLERY_SECTION(app_voice_recorder, "Voice recorder") {
    auto* page = new SectionPage(QStringLiteral("Voice recorder"));
    page->add(QStringLiteral("At rest"), recorderDemo(env, 60, false));
    auto* off = recorderDemo(env, 60, false);
    static_cast<zk::AppVoiceRecorder*>(off)->setRecordEnabled(false);
    page->add(QStringLiteral("Not allowed here"), off);
    page->add(QStringLiteral("Recording, at most 2:00 (asked for 200 s)"), recorderDemo(env, 200, true));
    return page;
}
