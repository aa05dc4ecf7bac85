// "/admin/dict": the list of dictionaries, and the editor of one with its
// tree of rows, each with a menu.
//
// Object names: the list "admin_dict_view" with rows "dict-<name>",
// "admin_dict_empty", "admin_dict_error", its scroll "admin_dict_list"; the editor "dict_editor_view",
// "dict_editor_error", "dict-stepup-note", "dict-flags-flow-note",
// "dict-flags-in-use", "dict-add-top", rows "dict-row-<id>" with their
// subtitle "dict-sub-<id>", "dict-flags-in-use-<id>" and menu button
// "dict-menu-<id>" (actions "dict-menu-<id>-edit", "-up", "-down", "-child", and "dict-format-<id>"),
// the save button "dict-save".
#pragma once

#include "features/staff/admin_console/admin_dict_tree.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class AdminDictController;
class AdminDictEditController;

class AdminDictView : public QWidget {
    Q_OBJECT
public:
    explicit AdminDictView(AdminDictController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    AdminDictController& m_controller;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_shown = nullptr;
    // What m_shown draws: a reload that brings the same keeps it (and its scroll and pull).
    QString m_shownMode;
    QList<AdminDictSummary> m_shownItems;
};

// The editor's body (under the page's app bar).
class AdminDictEditView : public QWidget {
    Q_OBJECT
public:
    explicit AdminDictEditView(AdminDictEditController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    AdminDictEditController& m_controller;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_shown = nullptr;
};

}  // namespace zk
