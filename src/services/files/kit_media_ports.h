// The file pipeline's side of the kit's media interfaces: stored-file uploads
// for the block editor (BlockUploads), bank-logo bytes from the bank-logo URL
// cache (BankLogoSource), and the video volume choice kept in the default
// key-value box (VideoVolumePrefs). The kit finds them by interface.
//
// This header names none of the kit's types: the kit and the platform both
// declare a VideoMeta, so start-up (which sees the platform) registers the
// ports through this function only.
#pragma once

namespace zk {

// Registers the three ports as permanent entries; the volume one is also the
// kit's installed choice until its entry goes.
void registerKitMediaPorts();

}  // namespace zk
