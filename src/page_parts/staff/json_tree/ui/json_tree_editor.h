// The JSON tree editor: a mode line (tree or raw text, expand and collapse
// all), the visible rows painted by a delegate over the kit's RowListView (no
// widget per row, so thousands of leaves scroll within a frame), the node and
// secret sheets, delete questions, and the raw text view. The host owns the
// document and reads raw mode and its error through state().
#pragma once

#include "page_parts/staff/json_tree/json_tree_state.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zk {

class RowListView;
class AppNotice;
class IconLabelButton;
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
    // Another document closes the sheets and the row menu opened on the one before.
    void showDocument(JNode* root);
    // The host rebased its document (JsonTreeState::takeMarkers).
    void takeMarkers(const JNode& baseline);
    // The host is freeing the document: the sheets and the row menu close, and
    // the editor shows nothing of it any more.
    void release();
    RowListView* rows() const { return m_list; }

    // The row actions, also for tests.
    void tapRow(int row);
    void setRawMode(bool raw);

    // The row actions menu of a row, open beside it; the menu while it is open.
    void showMenu(int row, const QPoint& at);
    QMenu* menu() const;

private:
    void rebuild();
    void edited();
    void closeSheets();

    JsonTreeState m_state;
    std::function<void()> m_onChanged;
    AppChoiceChips* m_mode = nullptr;
    QToolButton* m_expand = nullptr;
    QToolButton* m_collapse = nullptr;
    QStackedWidget* m_stack = nullptr;
    RowListView* m_list = nullptr;
    JsonTreeRowsModel* m_model = nullptr;
    QLabel* m_empty = nullptr;
    IconLabelButton* m_addRoot = nullptr;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    QLabel* m_rawHint = nullptr;
    QLabel* m_notice = nullptr;
    // The sheets opened on the present document close when it goes.
    QObject* m_sheetScope = nullptr;
    QPointer<QMenu> m_menu;
    bool m_syncing = false;
};

// The sheets, shown over the window's overlay; each closes with no answer once
// closeWith is destroyed.
QCoro::Task<std::optional<JsonNodeAnswer>> showJsonNodeSheet(const JNode* parent, const JNode* node, QString title,
                                                             QObject* closeWith = nullptr);
QCoro::Task<std::optional<QString>> showJsonSecretSheet(const JNode* node, std::optional<QString> marker,
                                                        QObject* closeWith = nullptr);

}  // namespace zk
