// The form proposing a new text for one marketplace configuration section,
// its keyed difference against the section's text as the server had it, and
// the rows an approver reads. The text is checked on every edit; an error
// shows amber until the first submit and in the danger colour after it, and
// nothing is sent while there is one. The form sends "name" and the trimmed
// "after" only. A long text is checked on the form's own worker: the state
// shown stays the last edit's checked until the newest edit's check lands,
// and a check of an older edit is dropped.
//
// Object names: "shopcfg_no_name", "shopcfg_edit_name", "shopcfg_edit_tip",
// "shopcfg_restart_pay", "shopcfg_after" (the field), "shopcfg_json_state";
// the diff "shopcfg_diff" with "shopcfg_diff_n" and a "shopcfg_diff_row_" +
// the path's JSON text per row ("shopcfg_diff_path", "shopcfg_diff_before",
// "shopcfg_diff_after" inside), or "shopcfg_diff_raw" with
// "shopcfg_diff_raw_before" / "shopcfg_diff_raw_after".
#pragma once

#include "features/staff/shop_ops_forms/shop_ops_forms_model.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/text_controller.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QThreadPool;
template <typename T>
class QFutureWatcher;

namespace zk {

class AppTextField;
struct ShopConfigVerdict;

inline constexpr const char* kShopConfigChangeFlowType = "shop_config_change";

class ShopConfigChangeEditor : public FlowFormEditor {
    Q_OBJECT
public:
    ShopConfigChangeEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);

    std::optional<Json> collect() override;
    const QString& name() const { return m_name; }
    const QString& before() const { return m_before; }
    QString text() const { return m_after.value(); }
    // The check of the last edit checked; while checking(), an older edit's.
    const std::optional<QString>& error() const { return m_error; }
    // Whether the newest edit's check is still on the worker.
    bool checking() const { return m_checked != m_edit; }
    bool submitted() const { return m_submitted; }
    AppTextField* field() const { return m_field; }

    // Texts from this length on are checked off the drawing thread (about 0.4 ms of a frame in place).
    static constexpr qsizetype kInlineCheckChars = 32 * 1024;

Q_SIGNALS:
    // The state shown is the newest edit's.
    void checked();

protected:
    void busyChanged() override;

private:
    // After an edit: in place for a short text, else on the worker once the running check is back.
    void check();
    void checkNow();
    void startCheck();
    void landed();
    void showState();

    QString m_name;
    QString m_before;
    // The canonical text of before, once: every edit compares with it.
    std::optional<QString> m_beforeCanon;
    TextController m_after;
    std::optional<QString> m_error;
    // Edits counted, the one m_error is of, and the one on the worker (0: none).
    quint64 m_edit = 0, m_checked = 0, m_onWorker = 0;
    bool m_submitted = false;
    QFutureWatcher<ShopConfigVerdict>* m_checking = nullptr;
    AppTextField* m_field = nullptr;
    QLabel* m_state = nullptr;
    // A child made before the watcher, so torn down before it: it waits out a check still running.
    QThreadPool* m_checks = nullptr;
};

// The rows of the difference of before and after, or both raw texts when either is not JSON.
class ShopConfigDiffView : public QWidget {
    Q_OBJECT
public:
    ShopConfigDiffView(const QString& before, const QString& after, QWidget* parent = nullptr);
};

// The rows of a filed change.
QList<FlowField> shopConfigChangeFields(const Json& data);

// The form of "shop_config_change" with its last approval's confirmation; a
// second run replaces the entries.
void registerShopConfigChangeForm(FlowRegistries& flows);

}  // namespace zk
