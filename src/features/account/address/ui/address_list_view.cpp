/*
 * Shows the address list by building the whole page content anew from the controller's state
 * whenever that changes. A change queues a rebuild, which picks the busy logo, the error or the
 * list and swaps the new content into the scroll area. body gathers the widgets that row makes,
 * and these hand taps, drags and swipes back to the controller by id or position. Nothing worth
 * keeping may live in the rows themselves, since the next rebuild replaces them.
 */
#include "features/account/address/ui/address_list_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/account/address/address_list_controller.h"
#include "layout/ui/appbar_widget.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace address_list_view_detail {

QLabel* text(const QString& value, const QString& key, double points, QWidget* parent, bool faint = false) {
    auto* l = new QLabel(value, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

// A row that answers a click (a press and release without a drag in between).
class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // A QWidget subclass paints a style sheet's background only with this attribute.
        setAttribute(Qt::WA_StyledBackground, true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the row does not count, so the user can still move off it to call a
        // tap off. The callback must not delete the row on the spot, as the base class handles the
        // event after it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
        QWidget::mouseReleaseEvent(e);
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace address_list_view_detail

AddressListView::AddressListView(AddressListController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("address_list_view"));
    controller.followLanguage();  // the texts it keeps, in the language the page is built in
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(controller.pick() ? QStringLiteral("addr_pick_title") : QStringLiteral("addr_title")));
    AppbarArgs bar;
    bar.title = title;
    auto* appbar = new AppbarWidget(std::move(bar), this);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(appbar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("addr_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    col->addWidget(m_scroll, 1);
    controller.state().changes(this, [this](const AddressListState&) { scheduleRebuild(); });
    rebuild();
}

// Several state changes before the event loop turns give a single rebuild that reads the latest
// state. Waiting also keeps the rows in place while one of their own click handlers, which caused
// the change, is still running.
void AddressListView::scheduleRebuild() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void AddressListView::rebuild() {
    // Cleared first, so a change made during the build queues another one instead of being lost.
    m_pending = false;
    const AddressListState& s = m_controller.state().get();
    AddressListController* c = &m_controller;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    // The logo shows only while there are no rows: a reload over 3 rows leaves them on screen. If
    // that reload fails, the error takes their place, though the rows stay in the state.
    if (s.loading && s.list.rows.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        col->addStretch(1);
        col->addWidget(new AppLogoBusy(std::move(busy), content), 0, Qt::AlignCenter);
        col->addStretch(1);
    } else if (s.error) {
        AppErrorStateArgs err;
        err.message = *s.error;
        err.onRetry = [c] { c->reload(); };
        err.retryKey = QStringLiteral("addr_retry");
        col->addWidget(new AppErrorState(std::move(err), content), 1);
    } else {
        col->addWidget(body());
        col->addStretch(1);
    }
    // The frame's margins are added to the page's own: a frame of 40 on the left and right gives
    // 56, 16, 56, 24. The callback holds this content's layout, so each rebuild must pass a new
    // one.
    AppPageFrame::scroll(m_scroll, [col](QMargins frame) { col->setContentsMargins(QMargins(16, 16, 16, 24) + frame); });
    // setWidget would delete the old content on the spot; taken out and deleted later, it outlives
    // a handler of one of its widgets that may still be running.
    if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
    m_scroll->setWidget(content);
    // A new address is brought into view once the list is laid out.
    if (QWidget* chosen = s.selected.isEmpty() ? nullptr : content->findChild<QWidget*>(QStringLiteral("addr_") + s.selected)) {
        // Another rebuild may delete the row before the queued call runs, and the pointer is then
        // null.
        QPointer<QWidget> target = chosen;
        QPointer<QScrollArea> scroll = m_scroll;
        QMetaObject::invokeMethod(
            this,
            [target, scroll] {
                if (target && scroll) scroll->ensureWidgetVisible(target, 0, 16);
            },
            Qt::QueuedConnection);
    }
}

QWidget* AddressListView::body() {
    namespace d = address_list_view_detail;
    AddressListController* c = &m_controller;
    const AddressList& list = m_controller.state().get().list;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (list.rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::place, zk::tr(QStringLiteral("addr_empty")), w);
        empty->setObjectName(QStringLiteral("addr_empty"));
        col->addWidget(empty);
    } else {
        QWidget* rows = nullptr;
        if (c->pick()) {
            // Picking reorders nothing: a plain column.
            rows = new QWidget;
            auto* plain = new QVBoxLayout(rows);
            plain->setContentsMargins(0, 0, 0, 0);
            plain->setSpacing(0);
            for (const AddrBrief& r : list.rows) {
                QWidget* handle = nullptr;
                plain->addWidget(row(r, &handle));
            }
        } else {
            // The list reports positions, not ids, so rows must be added in the order of the
            // state's list, or reorder would move another address.
            auto* reorder = new AppReorderList([c](int from, int to) { c->reorder(from, to); });
            for (const AddrBrief& r : list.rows) {
                QWidget* handle = nullptr;
                QWidget* shown = row(r, &handle);
                reorder->addRow(shown, handle);
            }
            rows = reorder;
        }
        rows->setObjectName(QStringLiteral("addr_list"));
        auto* card = new AppFormCard({rows}, QMargins(12, 4, 12, 4), w);
        card->setObjectName(QStringLiteral("addr_card"));
        col->addWidget(card);
    }
    // The plural form goes by the limit, not by the number of rows: with 3 of 20 the count is 20
    // and n is 3. A full list drops n and names only the limit.
    const QString count =
        list.full() ? zk::trCount(QStringLiteral("addr_full"), list.max)
                    : zk::trCount(QStringLiteral("addr_count"), list.max,
                                  {{QStringLiteral("n"), QString::number(list.rows.size())}}, QStringLiteral("max"));
    col->addWidget(d::text(count, QStringLiteral("addr_count"), 12, w, true));
    auto* add = new QPushButton(zk::tr(QStringLiteral("addr_add")), w);
    add->setObjectName(QStringLiteral("addr_add"));
    add->setProperty("variant", QStringLiteral("filled"));
    add->setMinimumHeight(46);
    add->setEnabled(!list.full());
    connect(add, &QPushButton::clicked, add, [c] { c->edit(QStringLiteral("0")); });
    col->addWidget(add);
    return w;
}

// Nested from the inside out: the tap row, outside pick mode a swipe-to-delete wrapper, then a
// holder. Pick mode leaves out the drag handle, the default button and the swipe, so a tap is the
// only action there.
QWidget* AddressListView::row(const AddrBrief& r, QWidget** handleOut) {
    namespace d = address_list_view_detail;
    AddressListController* c = &m_controller;
    // The handlers keep a copy of the id: r belongs to the controller's list, which the next load
    // replaces.
    const QString id = r.addrid;
    const ThemeColor& colors = presentThemeColor();
    auto* tap = new d::TapRow([c, id] { c->tap(id); });
    tap->setObjectName(QStringLiteral("addr_row_") + id);
    auto* line = new QHBoxLayout(tap);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    *handleOut = nullptr;
    // The handle is a child of the row but is also given out, because the reorder list needs to
    // know where a drag may start.
    if (!c->pick()) {
        auto* handle = new QLabel(tap);
        handle->setObjectName(QStringLiteral("addr_drag_") + id);
        handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, colors.onSurfaceFaint(), 22, tap->devicePixelRatioF()));
        handle->setAccessibleName(zk::tr(QStringLiteral("addr_drag")));
        handle->setCursor(Qt::OpenHandCursor);
        line->addWidget(handle);
        *handleOut = handle;
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    QLabel* name = d::text(r.name, QStringLiteral("addr_name_") + id, 14, tap);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    col->addWidget(name);
    col->addWidget(d::text(r.phone_mask, QStringLiteral("addr_phone_") + id, 12, tap, true));
    // Without a default mark or tag no badge widget is made at all, as an empty one would still
    // add the column's spacing of 3.
    if (r.is_default || r.tag != AddressTag::none) {
        auto* badges = new QWidget(tap);
        auto* wrap = new WrapLayout(badges, 6, 4);
        wrap->setContentsMargins(0, 2, 0, 0);
        if (r.is_default) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("addr_default")), BadgeTone::primary, std::nullopt, badges);
            b->setObjectName(QStringLiteral("addr_default_") + id);
            wrap->addWidget(b);
        }
        if (r.tag != AddressTag::none) {
            auto* b = new AppBadge(AddressTag::label(r.tag, r.tag_text), BadgeTone::neutral, std::nullopt, badges);
            b->setObjectName(QStringLiteral("addr_tag_") + id);
            wrap->addWidget(b);
        }
        col->addWidget(badges);
    }
    QLabel* where = d::text(AddressListController::lineOf(r), QStringLiteral("addr_line_") + id, 12, tap, true);
    where->setWordWrap(true);
    where->setMaximumHeight(where->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(where);
    // The button takes its own click, so pressing it does not also tap the row and open the
    // editor.
    if (!c->pick() && !r.is_default) {
        auto* def = new QPushButton(zk::tr(QStringLiteral("addr_set_default_short")), tap);
        def->setObjectName(QStringLiteral("addr_set_default_") + id);
        def->setProperty("variant", QStringLiteral("text"));
        def->setCursor(Qt::PointingHandCursor);
        connect(def, &QPushButton::clicked, def, [c, id] { c->setDefault(id); });
        col->addWidget(def, 0, Qt::AlignLeft);
    }
    line->addLayout(col, 1);
    // Set while the row is still being built, so a style rule on the property applies without
    // restyling; a changed selection arrives with a new rebuild.
    if (id == m_controller.state().get().selected) {
        tap->setProperty("selected", true);
        auto* mark = new QLabel(tap);
        mark->setObjectName(QStringLiteral("addr_selected_") + id);
        mark->setPixmap(AppIcons::pixmap(AppIcon::checkCircle, colors.primary(), 22, tap->devicePixelRatioF()));
        mark->setAccessibleName(zk::tr(QStringLiteral("addr_selected")));
        line->addWidget(mark);
    }
    auto* chevron = new QLabel(tap);
    chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, colors.onSurfaceFaint(), 20, tap->devicePixelRatioF()));
    line->addWidget(chevron);
    QWidget* inner = tap;
    if (!c->pick()) {
        AppSwipeDeleteArgs swipe;
        swipe.child = tap;
        swipe.longPress = true;
        swipe.time = m_time;
        swipe.onDelete = [c, id] { c->remove(id); };
        inner = new AppSwipeDelete(std::move(swipe));
    }
    // The name sits on the outermost widget in both modes, so rebuild finds the row by it and
    // scrolls to the whole row, not to a part inside it.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("addr_") + id);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(inner);
    return holder;
}

}  // namespace zk
