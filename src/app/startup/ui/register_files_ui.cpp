#include "app/startup/ui/register_files_ui.h"

#include "app/startup/register_files.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "services/files/image_saver.h"
#include "services/files/ui/boundary_capture.h"

namespace zk {

namespace register_files_ui_detail {

QCoro::Task<bool> askSettings() {
    // The dialogs the window registered, as they stand when the question comes.
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    const bool yes = co_await dialogs->confirmDialog(ImageSaver::settingsQuestion());
    co_return yes;
}

}  // namespace register_files_ui_detail

void registerFilesUi(const FilesServices& files) {
    if (!files.imageSaver) return;
    files.imageSaver->setCapture(&captureBoundaryTask);
    files.imageSaver->setAskSettings(&register_files_ui_detail::askSettings);
}

}  // namespace zk
