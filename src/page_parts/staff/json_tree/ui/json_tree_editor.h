// The JSON tree editor: a mode line (tree or raw text, expand and collapse
// all), the visible rows painted by a delegate over the kit's RowListView (no
// widget per row, so thousands of leaves scroll within a frame), the node and
// secret sheets, delete questions, and the raw text view. The host owns the
// document and reads raw mode and its error through state().
#pragma once

#include "page_parts/staff/json_tree/json_tree_state.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zk {

class RowListView;
class AppNotice;
class AppChoiceChips;

class JsonTreeRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit JsonTreeRowsModel(JsonTreeState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const JsonTreeRow& row(int i) const { return m_rows.at(i); }
    void rebuild();

private:
    JsonTreeState& m_state;
    QList<JsonTreeRow> m_rows;
};

class JsonTreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kMenuWidth = 32;
    JsonTreeRowDelegate(const JsonTreeState& state, const JsonTreeRowsModel& rows, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const JsonTreeState& m_state;
    const JsonTreeRowsModel& m_rows;
};

class JsonTreeEditor : public QWidget {
    Q_OBJECT
public:
    // onReplaced: the host takes the new document and shows it again (showDocument).
    JsonTreeEditor(JNode* root, bool readOnly, std::function<void()> onChanged,
                   std::function<void(std::unique_ptr<JNode>)> onReplaced, QWidget* parent = nullptr);

    JsonTreeState& state() { return m_state; }
    const JsonTreeState& state() const { return m_state; }
    void showDocument(JNode* root);
    RowListView* rows() const { return m_list; }

    // The row actions, also for tests.
    void tapRow(int row);
    void setRawMode(bool raw);

private:
    void rebuild();
    void showMenu(int row, const QPoint& at);
    void edited();

    JsonTreeState m_state;
    std::function<void()> m_onChanged;
    AppChoiceChips* m_mode = nullptr;
    QToolButton* m_expand = nullptr;
    QToolButton* m_collapse = nullptr;
    QStackedWidget* m_stack = nullptr;
    RowListView* m_list = nullptr;
    JsonTreeRowsModel* m_model = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_addRoot = nullptr;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    QLabel* m_rawHint = nullptr;
    QLabel* m_notice = nullptr;
    bool m_syncing = false;
};

// The sheets, shown over the window's overlay.
QCoro::Task<std::optional<JsonNodeAnswer>> showJsonNodeSheet(const JNode* parent, const JNode* node, QString title);
QCoro::Task<std::optional<QString>> showJsonSecretSheet(const JNode* node, std::optional<QString> marker);

}  // namespace zk
