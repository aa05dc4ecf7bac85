// Start-up of video and voice: the app's temporary files, the host's video
// transcoder and the video preparation behind the kit's port, the media
// backend's players behind the kit's player source, and the one voice-clip
// playback with its audio player and life cycle.
#pragma once

namespace zk {

class AppLifecycle;

void registerVideoServices(AppLifecycle* lifecycle);

}  // namespace zk
