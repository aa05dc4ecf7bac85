/*
 * Sets the image saver's capture hook and carries its other dependencies over as they already
 * stood.
 */
#include "app/startup/ui/image_capture_setup.h"

#include "services/files/image_saver.h"
#include "services/files/ui/boundary_capture.h"

namespace zk {

void installImageCapture() {
    ImageSaverDeps deps = ImageSaver::instance().deps();
    deps.capture = &captureBoundaryTask;
    ImageSaver::setDefaultDeps(std::move(deps));
}

}  // namespace zk
