// The file pipeline's side of the kit's media interfaces: stored-file uploads
// for the block editor (BlockUploads), bank-logo bytes from the bank-logo URL
// cache (BankLogoSource) and coin icons from the wallet icon cache
// (WalletIconSource). The kit finds them by interface; the video volume choice
// is read by the kit straight from VideoVolumePrefs.
//
// This header names none of the kit's types: the kit and the platform both
// declare a VideoMeta, so start-up (which sees the platform) registers the
// ports through this function only.
#pragma once

#include "core/clock.h"

namespace zk {

class FileService;
class Registry;
class UrlMediaCache;

// How often a waiting logo load looks at its caller's cancel flag.
inline constexpr qint64 kBankLogoCancelPollMs = 250;

struct KitMediaDeps {
    // What uploads go through; null (or gone): nothing is uploaded.
    FileService* files = nullptr;
    // The bank-logo cache; null: no logos.
    UrlMediaCache* bankLogos = nullptr;
    // Runs the logo loads' cancel watch.
    TimeSource time;
    // The wallet icon cache; null: coins and tokens show no remote icon.
    UrlMediaCache* walletIcons = nullptr;
};

// Puts the ports in reg as permanent entries, each bound under its kit
// interface, where the kit finds them.
void registerKitMediaPorts(Registry& reg, KitMediaDeps deps);

}  // namespace zk
