// The volume and mute state the user last chose in the video controls, kept in
// the app's default key-value box. Never fails: damaged or missing values read
// as full volume, not muted.
#pragma once

namespace zk {

struct VideoVolume {
    bool muted = false;
    double volume = 1.0;
    bool operator==(const VideoVolume&) const = default;
};

class StoredVideoVolume {
public:
    static VideoVolume read();
    // A volume that is not finite writes nothing, not even the flag.
    static void write(bool muted, double volume);
};

}  // namespace zk
