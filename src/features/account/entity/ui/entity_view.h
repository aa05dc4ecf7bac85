// The page of one entity application or line: its notice, the line card, the
// three steps, the application's summary and the actions on it.
//
// Object names: "entity_view", "entity_loading", "entity_app_error",
// "entity_app_retry", "entity_app_gone", "entity_notice", "entity_line_card",
// "entity_line_badge", "entity_line_stores", "entity_step_<n>",
// "entity_app_card", "entity_app_files", "entity_action_error",
// "entity_primary", "entity_renew", "entity_recert", "entity_discard",
// "entity_cancel".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class EntityController;

class EntityView : public QWidget {
    Q_OBJECT
public:
    explicit EntityView(EntityController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    void addActions(QVBoxLayout* col);

    EntityController& m_controller;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
