// The full pick page of long choice lists and option trees: an app bar with
// back, the title and (multiple choice) the done action, a search box, and the
// rows as a QListView over AppSelectRowsModel: group headings indented 16 per
// level, option rows with a tick (single choice) or a check box (multiple
// choice). An empty result shows "select_pick_no_match".
//
// Object names: keyPrefix + "pick-back", "pick-done", "pick-search" (the
// input), "pick-list", "pick-empty". Rows are items of the list; their keys
// (keyPrefix + "opt-" / "group-" + id, check box keyPrefix + "check-" + id) are
// the model's KeyRole and CheckKeyRole.
#pragma once

#include "widgets/ui/app_select_sheet.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zk {

class AppSearchField;

class AppSelectRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        CheckKeyRole,
        IdRole,
        SubtitleRole,
        DepthRole,
        GroupRole,
        CheckedRole,   // multiple choice: ticked
        SelectedRole,  // single choice: the current value
        MultiRole,
    };

    explicit AppSelectRowsModel(QString keyPrefix, bool multi, QObject* parent = nullptr);

    // New rows reset the list; the same rows with other ticks only repaint.
    void setRows(std::vector<AppSelectRowView> rows, QList<bool> checked, std::optional<QString> selectedId);
    const std::vector<AppSelectRowView>& rows() const { return m_rows; }
    // The row with that key, -1 when none.
    int rowOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString m_keyPrefix;
    bool m_multi;
    std::vector<AppSelectRowView> m_rows;
    QList<bool> m_checked;
    std::optional<QString> m_selectedId;
};

// Draws headings, option rows with their tick, and check rows.
class AppSelectRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// What the page shows and where its taps go; the value type stays with the caller.
struct AppSelectPickBinding {
    QString keyPrefix;
    QString title;
    std::optional<QString> searchHint;
    bool multi = false;
    std::optional<QString> selectedId;  // single choice
    // The rows for the present query, and (multiple choice) whether each is ticked.
    std::function<std::vector<AppSelectRowView>()> rows;
    std::function<QList<bool>(const std::vector<AppSelectRowView>&)> checked;
    std::function<bool()> canDone;
    std::function<void(const QString&)> onSearch;
    // A tap on an option row (its index in the last rows).
    std::function<void(int row)> onPick;
    std::function<void()> onDone;
    // Calls back, bound to the context, whenever rows or ticks may have changed.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
};

class AppSelectPickScaffold : public QWidget {
    Q_OBJECT
public:
    explicit AppSelectPickScaffold(AppSelectPickBinding binding, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    AppSelectRowsModel* model() const { return m_model; }
    AppSearchField* search() const { return m_search; }
    QPushButton* doneButton() const { return m_done; }
    // Reads the rows again.
    void refresh();
    // Taps the row with that key as a user would; false when none shows.
    bool tapKey(const QString& key);

    // Closes the topmost plain page (this one) with result, none for back.
    static void closePage(std::any result = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tapped(const QModelIndex& index);

    AppSelectPickBinding m_b;
    QToolButton* m_back = nullptr;
    QPushButton* m_done = nullptr;
    AppSearchField* m_search = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_list = nullptr;
    AppSelectRowsModel* m_model = nullptr;
};

}  // namespace zk
