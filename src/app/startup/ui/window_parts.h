// The window's own objects, which the window phase makes after the pages are
// set: the overlay host (registerKitUi), the host's file dialog and its
// window-side calls (installPlatformUi). A page's deps reach them through
// these when used; they are the window phase's only look-ups
// (docs/lookups.md, "The window phase").
#pragma once

namespace zk {

class FilePickSource;
class OverlayHost;
class PlatformPC;

// Null until the window has them.
OverlayHost* windowOverlay();
FilePickSource* windowFilePicker();
PlatformPC* windowHost();

}  // namespace zk
