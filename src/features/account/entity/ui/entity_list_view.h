// The page of the user's legal entities: the identity notice, the quota, the
// lines and the open applications as tiles, and the add button with the
// reason it is off.
//
// Object names: "entity_list_view", "entity_loading", "entity_list_error",
// "entity_list_retry", "entity_internal", "entity_kyc_notice", "entity_kyc_go",
// "entity_quota", "entity_quota_value", "entity_lines", "entity_line_<id>",
// "entity_line_renew_<id>", "entity_open", "entity_app_<id>",
// "entity_app_st_<id>", "entity_empty", "entity_add", "entity_add_why".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class EntityListController;

class EntityListView : public QWidget {
    Q_OBJECT
public:
    explicit EntityListView(EntityListController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();

    EntityListController& m_controller;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
