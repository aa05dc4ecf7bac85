#include "app/startup/video_services.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/video_transcoder.h"
#include "services/media/backend_players.h"
#include "services/media/backend_voice_record_engine.h"
#include "services/media/video_prepare_service.h"
#include "widgets/app_voice_playback.h"
#include "widgets/block_media_services.h"
#include "widgets/video_player_port.h"
#include "widgets/voice_recorder_state.h"

namespace zk {

void registerVideoServices(AppLifecycle* lifecycle) {
    Registry& reg = Registry::instance();
    // Transcode outputs and playable copies live among the app's temporary files.
    AppTempFiles* temp = reg.tryFind<AppTempFiles>();
    if (!temp) temp = reg.put(std::make_unique<AppTempFiles>(), {}, true);

    // One transcoder for every preparation: the native side runs one job at a time.
    VideoPrepareService::Deps deps = VideoPrepareService::appDeps(temp, nullptr);
    deps.transcoder = std::make_shared<ChannelVideoTranscoder>(ChannelVideoTranscoder::Deps{{}, deps.deleteOutput});
    auto* prepare = reg.put(std::make_unique<VideoPrepareService>(std::move(deps)), {}, true);
    reg.bind<VideoPrepare>(prepare, {}, true, prepare);

    // Video views open the backend's players; the module loads with the first one.
    reg.put<VideoPlayerSource>(std::make_unique<BackendVideoPlayers>(), {}, true);

    // Voice notes are recorded into the app's temporary files; the backend loads with the first recording.
    const TimeSource* time = reg.tryFind<TimeSource>();
    reg.put<VoiceRecordEngineSource>(std::make_unique<BackendVoiceRecordEngines>(BackendVoiceRecordEngine::appDeps(
                                         temp, time ? *time : TimeSource::system())),
                                     {}, true);

    // A playing voice clip pauses when the app leaves the foreground.
    auto factory = []() -> std::unique_ptr<VoiceClipPlayer> { return std::make_unique<BackendVoiceClipPlayer>(); };
    if (auto* early = reg.tryFind<AppVoicePlayback>()) {
        // Something asked for the playback before start-up got here: equip that one.
        early->setFactory(factory);
        early->setLifecycle(lifecycle);
    } else {
        reg.put(std::make_unique<AppVoicePlayback>(factory, lifecycle), {}, true);
    }
}

}  // namespace zk
