// The file pipeline's side of the kit's media interfaces: stored-file uploads
// for the block editor (BlockUploads) and bank-logo bytes from the bank-logo URL
// cache (BankLogoSource). The kit finds them by interface; the video volume
// choice is read by the kit straight from VideoVolumePrefs.
//
// This header names none of the kit's types: the kit and the platform both
// declare a VideoMeta, so start-up (which sees the platform) registers the
// ports through this function only.
#pragma once

namespace zk {

// Registers the two ports as permanent entries.
void registerKitMediaPorts();

}  // namespace zk
