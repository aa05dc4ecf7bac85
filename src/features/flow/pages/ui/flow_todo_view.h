// The staff desk: a bar with the zone filter and the start button, the tabs,
// the zone notice, and the list of the shown tab, pulled to refresh and paged
// near its end. Rows are painted, not built of labels, and sit in a row column:
// a page shows the rows that fill the window at once and the rest a part a
// turn, each part placed alone below the rows above it.
//
// Object names: "flow_todo_view", "flow_todo_back", "flow_zone_filter",
// "flow_start", "flow_zone_notice", "flow_zone_clear", the pane
// "flow_list_<tab>:<zone>" with its scroll "flow_list", the rows
// "flow_item_<instid>", "flow_list_paging", "flow_page_error",
// "flow_list_error", "flow_list_loading", the empty states "flow_<tab>_empty".
#pragma once

#include "core/rx.h"
#include "models/flow/common/flow_records.h"
#include "widgets/badge_tone.h"
#include "widgets/part_builder.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

struct FlowBadge;
class AppFilterButton;
class AppInlineSpinner;
class AppRowColumn;
class AppTabStrip;
class ElidedLabel;
class FlowPager;
class FlowTodoController;

// What every row of a list shares: its fonts and sizes, measured once.
struct FlowRowLook {
    explicit FlowRowLook(const QFont& base);
    QFont base;
    QFont title;
    QFont sub;
    QFont badge;
    int line = 0;     // the title line, as high as a badge at least
    int subLine = 0;
    int height = 0;
};

// One painted row: title with the state badge, the muted line, a chevron.
class FlowItemRow : public QWidget {
    Q_OBJECT
public:
    FlowItemRow(const FlowItem& item, const FlowBadge& badge, std::shared_ptr<const FlowRowLook> look,
                std::function<void()> onTap, QWidget* parent = nullptr);
    const FlowItem& item() const { return m_item; }
    QString subtitle() const { return m_subtitle; }
    // The state badge's text and tone.
    QString badgeText() const { return m_badgeText; }
    QSize sizeHint() const override { return {320, m_look->height}; }
    QSize minimumSizeHint() const override { return {0, m_look->height}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    FlowItem m_item;
    QString m_subtitle;
    QString m_badgeText;
    BadgeTone m_tone;
    std::shared_ptr<const FlowRowLook> m_look;
    std::function<void()> m_onTap;
};

// The list of one tab under one zone; a new tab or zone gets a new pane.
class FlowListPane : public QWidget {
    Q_OBJECT
public:
    FlowListPane(FlowTodoController& controller, int tab, QWidget* parent = nullptr);
    QScrollArea* scroll() const { return m_scroll; }
    // The rows built so far; the rest of a long page come a few a turn.
    int rowCount() const { return m_rows.size(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();
    void placeRows();
    // The next n rows of the page now, and the rest over later turns.
    void addRows(int n);
    void makeRow();
    // The rows made since the last call, into the column at once.
    void placeMade();
    void rowsDone();
    int firstScreenRows() const;
    void placeTrailing();
    void checkEnd();

    FlowTodoController& m_c;
    FlowPager& m_pager;
    int m_tab;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_state = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    AppRowColumn* m_column = nullptr;
    QVBoxLayout* m_tail = nullptr;
    QWidget* m_trailing = nullptr;
    QList<FlowItemRow*> m_rows;
    std::shared_ptr<const FlowRowLook> m_look;
    QList<QWidget*> m_made;  // made and not yet in the column
    PartBuilder m_later{this};
};

class FlowTodoView : public QWidget {
    Q_OBJECT
public:
    explicit FlowTodoView(FlowTodoController& controller, QWidget* parent = nullptr);
    ~FlowTodoView() override;

    FlowListPane* pane() const { return m_pane; }
    AppTabStrip* tabs() const { return m_tabs; }

private:
    void buildTabs();
    void buildNotice();
    void buildPane();
    void syncStart(bool loading);

    FlowTodoController& m_c;
    QVBoxLayout* m_col = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QWidget* m_notice = nullptr;
    FlowListPane* m_pane = nullptr;
    AppFilterButton* m_filter = nullptr;
    QToolButton* m_start = nullptr;
    AppInlineSpinner* m_startSpinner = nullptr;
};

}  // namespace zk
