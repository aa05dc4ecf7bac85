// Gives the image saver its way to capture a screen region (a widget).
#pragma once

namespace zk {

// Call after registerMediaFileServices.
void installImageCapture();

}  // namespace zk
