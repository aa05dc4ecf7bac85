// The body of the update's confirmation dialog: the download size, the release
// notes as plain text and, for a forced update, a notice that it is required.
//
// Object names: "update_size", "update_notes", "update_forced".
#pragma once

#include "repositories/app/update_info.h"
#include "services/update/update_check_controller.h"

#include <QWidget>

namespace zk {

class TranslateHandle;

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

// The check's dialogs and the external opener, over the window's overlay.
UpdateCheckPorts updateCheckUiPorts();

}  // namespace zk
