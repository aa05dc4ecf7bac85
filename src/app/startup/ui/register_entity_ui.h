// The window phase of the legal-entity verification pages: their deps over
// the verification area's repository and tracker, the step-up dialog, the
// "entity_doc" dictionary, the file picker and uploads, and the secure screen.
#pragma once

namespace zk {

class DictService;
class FileRepository;
class FileService;
class ScreenService;
class ShellSlot;
struct StepUpParts;
struct VerifyServices;

struct EntityUiDeps {
    const VerifyServices* verify = nullptr;  // required
    const ShellSlot* shell = nullptr;        // the "/main" shell
    const StepUpParts* stepUp = nullptr;     // none: a cancel asking for verification ends unanswered
    DictService* dicts = nullptr;
    FileService* files = nullptr;
    FileRepository* fileRepository = nullptr;
    ScreenService* screen = nullptr;
};

// Before the route tree is read.
void registerEntityUi(EntityUiDeps deps);

}  // namespace zk
