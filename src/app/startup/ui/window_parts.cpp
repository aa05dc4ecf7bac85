/*
 * Looks the window's objects up in the registry at each call, so callers see one as soon as it is
 * registered.
 */
#include "app/startup/ui/window_parts.h"

#include "core/registry.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "widgets/ui/overlay/overlay_host.h"

namespace zk {

OverlayHost* windowOverlay() { return tryFind<OverlayHost>(); }

FilePickSource* windowFilePicker() { return tryFind<FilePickSource>(); }

PlatformPC* windowHost() { return tryFind<PlatformPC>(); }

}  // namespace zk
