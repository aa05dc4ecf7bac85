// The server configuration pages: the list by category, the editor of one
// item, and its changes and history sheets.
#pragma once

#include "features/staff/sys_config/sys_config_controller.h"
#include "features/staff/sys_config/sys_config_editor_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class JsonTreeEditor;
class SaveAction;

class SysConfigView : public QWidget {
    Q_OBJECT
public:
    explicit SysConfigView(SysConfigController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    SysConfigController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

class SysConfigEditorView : public QWidget {
    Q_OBJECT
public:
    explicit SysConfigEditorView(SysConfigEditorController& controller, QWidget* parent = nullptr);
    JsonTreeEditor* tree() const { return m_tree; }

private:
    void rebuild();
    void buildValue(QVBoxLayout* into);
    void refreshSave();
    bool rawBlocked() const;

    SysConfigEditorController& m_controller;
    QVBoxLayout* m_top = nullptr;    // rebuilt on every change
    QWidget* m_valueBox = nullptr;  // the value section, taking no input while a write runs
    QVBoxLayout* m_value = nullptr;  // rebuilt only when another detail is taken in
    QWidget* m_note = nullptr;
    SaveAction* m_save = nullptr;
    JsonTreeEditor* m_tree = nullptr;
    std::function<void()> m_refreshValue;
    quint64 m_shownGeneration = 0;
    quint64 m_shownRebases = 0;
};

// The changes sheet: true when confirmed.
QCoro::Task<std::optional<bool>> showConfigChangesSheet(QList<JsonChange> changes);
// The history sheet: the entry chosen for rollback.
QCoro::Task<std::optional<ConfigHistory>> showConfigHistorySheet(std::shared_ptr<ConfigHistorySheetState> state);

}  // namespace zk
