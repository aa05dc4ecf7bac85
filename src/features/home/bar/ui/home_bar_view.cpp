/*
 * Draws the whole editor from the controller's state and sends each user action back to it.
 * Changes of the observed values are gathered into one render, which replaces the content widget
 * as a whole and then restores the scroll position. The rows, the centre switch, the add tiles and
 * the reset button are therefore short-lived and hold no state of their own beyond a drag in
 * progress. Since a row's index is its position in the cells at drawing time, a drag handle and
 * rowAt speak of the same numbering.
 */
#include "features/home/bar/ui/home_bar_view.h"
#include "core/text/count_text.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/home/bar/home_bar_controller.h"
#include "features/home/bar/ui/home_bar_widget.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_badges.h"
#include "widgets/ui/scaled_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolButton>

namespace zk {

namespace home_bar_view_detail {

QString idText(qint64 id) { return QString::number(id); }

// Takes the font by value and returns the changed copy; the size passes through the text scale, so
// 14 here is a base size and not always what is drawn.
QFont sized(QFont f, double points) {
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(QFont::Normal);
    return f;
}

QLabel* label(const QString& text, const char* role = nullptr, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // titles may come from the server
    if (role) l->setProperty("textRole", QString::fromLatin1(role));
    return l;
}

// Starts a drag of its row at once; the drop reports the row under the pointer.
class DragHandle : public QLabel {
public:
    // The index is fixed for the handle's life, which works because each redraw makes new handles.
    // Disabled handles are the ones drawn while a load or save runs.
    DragHandle(HomeBarView* view, HomeBarController& controller, int index, bool enabled)
        : m_view(view), m_controller(controller), m_index(index) {
        setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, presentThemeColor().soft(), 24, devicePixelRatioF()));
        setAccessibleName(zk::tr(QStringLiteral("home_bar_drag")));
        setToolTip(zk::tr(QStringLiteral("home_bar_drag")));
        setEnabled(enabled);
        setCursor(enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }

protected:
    // The base handler is not called, so the press stays accepted and does not travel on to the
    // parents. Qt then delivers the release to this handle even when the pointer is over another
    // row.
    void mousePressEvent(QMouseEvent* e) override {
        if (!isEnabled() || e->button() != Qt::LeftButton) return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releases that do not follow a left press on this handle are ignored.
        if (!m_dragging) return;
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        const int to = m_view->rowAt(e->globalPosition().toPoint());
        // Dropping a row on itself is harmless, as reorder returns when both indexes are equal.
        // The redraw that follows a move is deferred, so this handle is not deleted while its own
        // handler runs.
        if (to >= 0) m_controller.reorder(m_index, to);
    }

private:
    HomeBarView* m_view;
    HomeBarController& m_controller;
    int m_index;
    bool m_dragging = false;
};

}  // namespace home_bar_view_detail

HomeBarView::HomeBarView(HomeBarController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("home_bar_view"));
    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("home_bar_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(16, 8, 16, 24);
    AppPageFrame::scroll(body, [this](QMargins m) { m_column->setContentsMargins(m.left() + 16, 8, m.right() + 16, 24); });
    scroll->setWidget(body);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, scroll, this));

    // Several fields change in one step: draw once after them.
    const auto schedule = [this] {
        // One sync sets the maximum, the locked ids, the centre values and the cells; the first
        // change starts the timer and the rest find the flag set, so a single render follows. The
        // timer is bound to this view and does not fire after its destruction.
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before drawing, so that a change made during render schedules another one
            // and is not lost.
            m_pending = false;
            render();
        });
    };
    controller.cells().changes(this, [schedule](const auto&) { schedule(); });
    controller.busy().changes(this, [schedule](const auto&) { schedule(); });
    controller.centerOn().changes(this, [schedule](const auto&) { schedule(); });
    controller.max().changes(this, [schedule](const auto&) { schedule(); });
    controller.locked().changes(this, [schedule](const auto&) { schedule(); });
    // The add section follows the catalogue.
    controller.sorts().changes(this, [schedule](const auto&) { schedule(); });
    // The first draw is made directly, so the view has content and m_rows is set before any change
    // arrives.
    render();
}

// Only the vertical position matters, so a drop beside the card still counts. The result is the
// last row whose top is at or above the pointer: with tops at 100, 150 and 200, y 170 gives 1, y
// 90 is raised to 0 and y 900 gives 2. Without rows it is -1, which the drag handle ignores.
int HomeBarView::rowAt(const QPoint& globalPos) const {
    if (!m_rows) return -1;
    // Relies on two things: rows are direct children of the card, added in cell order, and their
    // object names begin with this prefix. Renaming the rows or wrapping them in another widget
    // would break dropping.
    const auto rows = m_rows->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^home_bar_row_")),
                                                      Qt::FindDirectChildrenOnly);
    int index = -1;
    for (int i = 0; i < rows.size(); ++i) {
        // Global coordinates take the current scroll offset into account on both sides of the
        // comparison.
        const QRect r(rows[i]->mapToGlobal(QPoint(0, 0)), rows[i]->size());
        if (globalPos.y() >= r.top()) index = i;
    }
    return rows.isEmpty() ? -1 : std::max(index, 0);
}

void HomeBarView::render() {
    using namespace home_bar_view_detail;
    // Each change draws the page anew: it stays where the user was (an add tile may be far down).
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_content) {
        // A focused tile or button that goes would hand its focus on, and the
        // scroll area would bring the next focus (at the top) into view.
        if (QWidget* f = QApplication::focusWidget(); f && m_content->isAncestorOf(f)) f->clearFocus();
        // Hidden at once because deletion waits for the event loop; until then the old content
        // would otherwise share the column with the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->addWidget(new AppFormSection(zk::tr(QStringLiteral("home_bar_current")), true, true), 1);
    // The number includes hidden ids, so it can be higher than the number of rows below. It is the
    // same count that decides whether the bar is full.
    auto* count = label(zk::tr(QStringLiteral("home_bar_count"), {{QStringLiteral("n"), QString::number(m_controller.count())},
                                                                  {QStringLiteral("max"), QString::number(m_controller.max().get())}}),
                        "secondary");
    count->setObjectName(QStringLiteral("home_bar_count"));
    head->addWidget(count, 0, Qt::AlignBottom);
    col->addLayout(head);
    auto* hint = label(zk::tr(QStringLiteral("home_bar_hint"),
                              {{QStringLiteral("type"), m_controller.screenTypeName()}}),
                       "secondary");
    hint->setObjectName(QStringLiteral("home_bar_hint"));
    hint->setWordWrap(true);
    col->addWidget(hint);

    m_rows = new AppFormCard({}, QMargins(8, 4, 8, 4));
    auto* rowsBox = static_cast<AppFormCard*>(m_rows.data());
    // Rows are added in cell order, so that a row's place in the card equals the index its handle
    // passes to reorder.
    for (int i = 0; i < m_controller.cells().get().size(); ++i) rowsBox->addChild(buildRow(i));
    col->addWidget(m_rows);
    col->addWidget(buildFooter());
    col->addStretch(1);
    m_column->addWidget(m_content);
    // Shown now rather than on the layout's next turn, so that the height is
    // there to scroll back to.
    m_content->show();
    if (scrolled > 0) {
        // Waits one turn of the event loop so that the new content has been placed in the scroll
        // area first.
        QTimer::singleShot(0, this, [this, scrolled] {
            if (!m_scroll) return;
            // Delivers the pending layout requests now, so the scroll bar's range covers the new
            // height. Without it setValue would clamp: a saved 600 against a range that still ends
            // at 0 would land at the top.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            m_scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Each part carries the cell's id in its object name, while the handle and the middle badge go by
// index. The cell is copied, so the row does not depend on the controller's list after it is
// built.
QWidget* HomeBarView::buildRow(int index) {
    using namespace home_bar_view_detail;
    const HomeBarCell cell = m_controller.cells().get().at(index);
    const bool busy = m_controller.busy().get();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("home_bar_row_") + idText(cell.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(12);
    line->addWidget(new ServiceBoxIcon(HomeBarWidget::iconOf(cell.icon), 32));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = label(cell.title);
    title->setFont(sized(title->font(), 14));
    title->setObjectName(QStringLiteral("home_bar_title_") + idText(cell.id));
    // An explicit minimum replaces the label's own, which would be the full width of its text; a
    // long title can then be cut off instead of pushing the buttons out. The tool tip holds the
    // whole title.
    title->setMinimumWidth(40);
    setPlainToolTip(title, cell.title);
    text->addWidget(title);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    if (m_controller.isLocked(cell.id)) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("home_bar_locked")), BadgeTone::neutral);
        b->setObjectName(QStringLiteral("home_bar_locked_") + idText(cell.id));
        badges->addWidget(b);
    }
    if (index == m_controller.middleIndex()) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("home_bar_middle")), BadgeTone::primary);
        b->setObjectName(QStringLiteral("home_bar_middle_") + idText(cell.id));
        badges->addWidget(b);
    }
    badges->addStretch(1);
    text->addLayout(badges);
    line->addLayout(text, 1);
    // A locked cell gets no remove button but keeps its drag handle, so it can still be moved.
    // remove in the controller checks the lock again.
    if (!m_controller.isLocked(cell.id)) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("home_bar_remove_") + idText(cell.id));
        remove->setIcon(AppIcons::icon(AppIcon::removeCircle, presentThemeColor().dangerAction()));
        remove->setToolTip(zk::tr(QStringLiteral("home_bar_remove")));
        remove->setAutoRaise(true);
        remove->setEnabled(!busy);
        // The button keeps the id and not the index, so a click removes the service shown in the
        // row whatever its position has become.
        const qint64 id = cell.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { m_controller.remove(id); });
        line->addWidget(remove);
    }
    auto* drag = new DragHandle(this, m_controller, index, !busy);
    drag->setObjectName(QStringLiteral("home_bar_drag_") + idText(cell.id));
    line->addWidget(drag);
    return row;
}

// A tile has three forms: already in the bar (check mark, not dimmed, no tap), addable (plus mark
// and tap), and blocked by a full bar or a running save (plus mark, dimmed, no tap).
QWidget* HomeBarView::buildAddTile(const HomeBarCell& cell, bool full, bool busy, QWidget* parent) {
    const bool in = m_controller.inBar(cell.id);
    const QString id = home_bar_view_detail::idText(cell.id);
    // The service's box with its state mark: a check when in the bar, a plus otherwise.
    IconBadgesArgs marks;
    marks.size = 44;
    marks.added = in;
    marks.addable = !in;
    marks.badgeKey = (in ? QStringLiteral("home_bar_in_") : QStringLiteral("home_bar_add_")) + id;
    CatalogTile::Args args;
    args.icon = new IconBadges(new ServiceBoxIcon(HomeBarWidget::iconOf(cell.icon), 44), std::move(marks));
    args.title = cell.title;
    // In the bar: inactive but drawn as it is; otherwise dimmed and inactive while nothing can be added.
    args.dimmed = !in && (full || busy);
    // The id is copied into the closure, since the cell is only a reference to the caller's list.
    // Tiles that cannot be used get no handler at all, and add repeats the checks at the time of
    // the tap.
    if (!in && !full && !busy) args.onTap = [this, cellId = cell.id] { m_controller.add(cellId); };
    auto* tile = new CatalogTile(std::move(args), parent);
    tile->setObjectName(QStringLiteral("home_bar_add_row_") + id);
    tile->setToolTip(zk::tr(in ? QStringLiteral("home_bar_in_bar") : QStringLiteral("home_bar_add")));
    return tile;
}

// Builds everything below the rows: the centre switch, the add section and the reset button. Busy
// and full are read once, so all parts of one drawing agree; a later change of either leads to a
// new drawing.
QWidget* HomeBarView::buildFooter() {
    using namespace home_bar_view_detail;
    const bool busy = m_controller.busy().get();
    auto* footer = new QWidget;
    auto* col = new QVBoxLayout(footer);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("home_bar_center_group"))));
    const bool middle = m_controller.hasMiddle();
    // With no possible middle the switch shows off even when the stored setting is on, and it is
    // disabled. The setting itself is left alone, so the switch shows it again once the number of
    // cells allows a middle.
    auto* center = new AppSwitch(middle && m_controller.centerOn().get());
    center->setObjectName(QStringLiteral("home_bar_center"));
    center->setAccessibleName(zk::tr(QStringLiteral("home_bar_center")));
    center->setEnabled(middle && !busy);
    connect(center, &AppSwitch::clicked, this, [this](bool on) { m_controller.setCenter(on); });
    AppRecordRowArgs line;
    // A settings line, as the rows above: 14 points, regular.
    auto* centerTitle = new ElidedLabel(zk::tr(QStringLiteral("home_bar_center")));
    centerTitle->setFont(sized(centerTitle->font(), 14));
    line.title = centerTitle;
    line.trailing = center;
    line.chevron = false;
    line.padding = QMargins(0, 4, 0, 4);
    line.onTap = [center] { center->click(); };  // a disabled switch ignores it
    // The text under the switch depends on whether a middle exists, so a disabled switch comes
    // with its explanation.
    auto* desc = label(zk::tr(middle ? QStringLiteral("home_bar_center_desc") : QStringLiteral("home_bar_center_even")),
                       "secondary");
    desc->setObjectName(QStringLiteral("home_bar_center_desc"));
    desc->setWordWrap(true);
    col->addWidget(new AppFormCard({new AppRecordRow(std::move(line)), desc}));

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("home_bar_add_title"))));
    // Passed on to each tile below, so the note and the dimmed tiles appear together.
    const bool full = m_controller.full();
    if (full) {
        auto* note =
            label(zk::trCount(QStringLiteral("home_bar_full"), m_controller.max().get(), {}, QStringLiteral("max")),
                  "secondary");
        note->setObjectName(QStringLiteral("home_bar_full"));
        note->setWordWrap(true);
        col->addWidget(note);
    }
    // Per catalogue category: its name, then a card of its services' add tiles.
    for (const HomeBarAddGroup& group : m_controller.addGroups()) {
        const QString sortId = idText(group.id);
        auto* heading = new ScaledLabel(group.name, 10, footer);  // the catalogue's own name
        heading->setObjectName(QStringLiteral("home_bar_sort_") + sortId);
        heading->setProperty("textRole", QStringLiteral("secondary"));
        heading->setContentsMargins(4, 8, 4, 0);
        col->addWidget(heading);
        // Copied for the closure below, which the grid may call after this pass of the loop has
        // ended and group is gone. The copy also keeps its size equal to the count given to the
        // grid.
        const QList<HomeBarCell> cells = group.cells;
        auto* grid = new CatalogGrid(
            int(cells.size()),
            [this, cells, full, busy](int i, QWidget* parent) -> QWidget* { return buildAddTile(cells[i], full, busy, parent); },
            false, false);
        grid->setObjectName(QStringLiteral("home_bar_grid_") + sortId);
        col->addWidget(new AppFormCard({grid}, QMargins(4, 4, 4, 0)));
    }

    col->addSpacing(24);
    auto* reset = new QPushButton(zk::tr(QStringLiteral("home_bar_reset")));
    reset->setObjectName(QStringLiteral("home_bar_reset"));
    reset->setProperty("variant", QStringLiteral("outlined"));
    // Disabled only while a load or save runs; resetDefault makes the same check before it starts.
    reset->setEnabled(!busy);
    connect(reset, &QPushButton::clicked, this, [this] { m_controller.resetDefault(); });
    col->addWidget(reset);
    return footer;
}

}  // namespace zk
