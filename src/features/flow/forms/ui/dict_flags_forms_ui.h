// The dictionary flags request: its editor (a reason under the changes the
// edited dictionary makes), the view of those changes and the filed rows.
//
// Object names: "dict_flags_from_editor", "dict_flags_need_approval",
// "dict_flags_reason"; the changes "dict_flags_diff_loading",
// "dict_flags_diff_error", "dict_flags_diff_applied", "dict_flags_diff_stale",
// "dict_flags_diff_none", "dict_flags_diff" with "dict_flags_diff_n" and a
// block "dict_flags_diff_row_<id>" per node ("dict_flags_before", "dict_flags_after").
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"
#include "models/staff/admin/dict_flag_change.h"

#include <memory>

namespace zk {

class AdminRepository;
class DictFlagsDiffModel;

class DictFlagsDiffView : public QWidget {
    Q_OBJECT
public:
    DictFlagsDiffView(QString dict, QString base, Json data, Json names, std::optional<QList<DictFlagChange>> ready,
                      std::shared_ptr<AdminRepository> repo, QWidget* parent = nullptr);
    ~DictFlagsDiffView() override;
    DictFlagsDiffModel& model() { return *m_model; }

private:
    void build();

    Json m_names;
    DictFlagsDiffModel* m_model;
    QWidget* m_body = nullptr;
};

class DictFlagsForm : public FlowFormFrame {
    Q_OBJECT
public:
    DictFlagsForm(const QString& key, const Json& initial, bool busy, std::shared_ptr<AdminRepository> repo,
                  QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;

private:
    std::shared_ptr<AdminRepository> m_repo;
    QPointer<DictFlagsDiffView> m_diff;
};

// The filed rows; the changes row loads against the present dictionary through repo.
QList<FlowField> dictFlagsView(const Json& data, std::shared_ptr<AdminRepository> repo);

}  // namespace zk
