// The body of the update's confirmation dialog: the download size, the release
// notes as plain text and, for a forced update, a notice that it is required.
//
// Object names: "update_size", "update_notes", "update_forced".
#pragma once

#include "repositories/system/app/update_info.h"
#include "services/update/update_check_controller.h"

#include <QWidget>

namespace zk {

class SessionGateway;
class TranslateHandle;
class TranslateService;

class UpdateNotesView : public QWidget {
    Q_OBJECT
public:
    // translatable: canTranslateNotes of info (then a translate bar sits above the notes).
    UpdateNotesView(const UpdateInfo& info, bool translatable, QWidget* parent = nullptr);

    TranslateHandle* translation() const { return m_tr; }

    // The size in mebibytes with one decimal ("5.0").
    static QString sizeText(qint64 bytes);

private:
    TranslateHandle* m_tr = nullptr;
};

// What the confirmation asks before it offers the notes for translation.
struct UpdateCheckUiDeps {
    const SessionGateway* session = nullptr;      // none: nobody is signed in
    const TranslateService* translate = nullptr;  // none: nothing translates
};

// The check's dialogs and the external opener, over the window's overlay.
UpdateCheckPorts updateCheckUiPorts(UpdateCheckUiDeps deps);

}  // namespace zk
