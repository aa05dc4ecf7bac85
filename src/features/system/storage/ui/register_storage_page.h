// Puts the storage page and its binding under "/main/storage"; start-up calls
// it before the route tree is first read.
#pragma once

#include "features/system/storage/storage_controller.h"

namespace zk {

class ShellSlot;
class StorageUsageService;

// usage: the app's storage usage service (outlives every page); shell: the
// "/main" shell's slot, where the page's bar goes; mediaCap: the "media"
// card's link to the chat media cap (empty: no link).
void registerStoragePage(StorageUsageService& usage, const ShellSlot* shell, StorageMediaCap mediaCap = {});

}  // namespace zk
