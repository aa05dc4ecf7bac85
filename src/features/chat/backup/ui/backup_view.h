// The chat backup page: why, the export (a button, then the code card, then
// where the file went) and the restore card with the code field.
//
// Object names: "backup_view", "backup_why", "backup_export", "backup_code_card",
// "backup_code", "backup_code_warn", "backup_copy", "backup_code_saved",
// "backup_do_export", "backup_done_card", "backup_saved_name",
// "backup_restore_card", "backup_code_input", "backup_pick_file", "backup_restored".
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zk {

class BackupController;

class BackupView : public QWidget {
    Q_OBJECT
public:
    explicit BackupView(BackupController& controller, QWidget* parent = nullptr);

private:
    void rebuildExport();
    void refreshRestore();

    BackupController& m_controller;
    QVBoxLayout* m_export = nullptr;
    QLineEdit* m_codeInput = nullptr;
    QPushButton* m_pick = nullptr;
    QLabel* m_restored = nullptr;
};

}  // namespace zk
