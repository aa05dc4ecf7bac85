/*
 * Builds a tabbed view with three pages over a GroupListController and keeps them in step with it.
 * The constructor lays a tab strip over a stacked widget, subscribes to the controller's values
 * and fills the pages once by hand. From then on a changed value runs the rebuild method of its
 * page, which clears that page's column and makes its rows anew. Taps go the other way, as
 * controller calls, and no row is altered in place: what a tap changes shows up with the next
 * rebuild.
 */
#include "features/chat/groups/ui/group_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/chat/groups/group_list_controller.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace group_list_view_detail {

// The button is also the context object of the connection, so the stored callback lives and dies
// with it. It is made without a parent and gets one from the layout it is added to.
QPushButton* button(const QString& label, const QString& name, std::function<void()> onClick, bool filled = false) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QScrollArea* scroller(QVBoxLayout*& col) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    col = new QVBoxLayout(body);
    col->setContentsMargins(16, 0, 16, 8);
    col->setSpacing(0);
    // The layout is already set on body at this point; QScrollArea wants that done before
    // setWidget(), which also makes the area the owner of body.
    area->setWidget(body);
    return area;
}

// Expects a column that was just cleared. The stretch after the notice keeps it near the top, 40
// pixels down, instead of letting it spread over the page.
void empty(QVBoxLayout* box, AppIcon icon, const QString& key, const QString& name) {
    box->addSpacing(40);
    auto* e = new AppEmptyState(icon, zk::tr(key));
    e->setObjectName(name);
    box->addWidget(e);
    box->addStretch(1);
}

}  // namespace group_list_view_detail

namespace glv = group_list_view_detail;

GroupListView::GroupListView(GroupListController& controller, GroupViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("group_list_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QStringList labels{zk::tr(QStringLiteral("group_tab_mine")), zk::tr(QStringLiteral("group_tab_invited")),
                       zk::tr(QStringLiteral("group_tab_applied"))};
    // The time source is read from m_parts because the parts argument was moved from in the
    // initializer list. The labels must keep the order of the stack's pages, since selectTab()
    // uses one index for both.
    auto* strip = new AppTabStrip(labels, 0, [this](int i) { selectTab(i); }, true, {}, m_parts.time);
    strip->setObjectName(QStringLiteral("group_list_tabs"));
    col->addWidget(strip);
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("group_list_stack"));
    col->addWidget(stack, 1);

    auto* mine = new QWidget;
    auto* mineCol = new QVBoxLayout(mine);
    mineCol->setContentsMargins(0, 0, 0, 0);
    QWidget* search = AppSearchField::pageBox(zk::tr(QStringLiteral("group_search")),
                                              [this](const QString& t) { m_controller.setKeyword(t); });
    search->setObjectName(QStringLiteral("group_search"));
    mineCol->addWidget(search);
    // One local serves all three pages: each scroller() call overwrites it, so its value has to go
    // into the member before the next call.
    QVBoxLayout* box = nullptr;
    mineCol->addWidget(glv::scroller(box), 1);
    m_mine = box;
    stack->addWidget(mine);
    stack->addWidget(glv::scroller(box));
    m_invites = box;
    stack->addWidget(glv::scroller(box));
    m_applies = box;

    // Both values lead to the same rebuild, which ignores the argument and reads groups() afresh.
    controller.keyword().changes(this, [this](const QString&) { rebuildMine(); });
    controller.allGroups().changes(this, [this](const QList<GroupBrief>&) { rebuildMine(); });
    controller.invites().changes(this, [this, strip](const QList<GroupRequest>& list) {
        strip->setCount(1, int(list.size()));
        rebuildInvites();
    });
    controller.applies().changes(this, [this](const QList<GroupRequest>&) { rebuildApplies(); });
    // Shows what the controller already holds, so an invitation count known before this view was
    // built appears without waiting for a change.
    strip->setCount(1, int(controller.invites().get().size()));
    rebuildMine();
    rebuildInvites();
    rebuildApplies();
    // Ties the controller to this view, so it follows a language change before the next view is built.
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
}

// Finds both widgets by the object names set in the constructor; if a name changes in one place
// only, the lookup gives null and that widget silently stops following. A tap on the strip and a
// call from outside both come through here, so page and strip move together.
void GroupListView::selectTab(int index) {
    m_tab = index;
    if (auto* stack = findChild<QStackedWidget*>(QStringLiteral("group_list_stack"))) stack->setCurrentIndex(index);
    if (auto* strip = findChild<AppTabStrip*>(QStringLiteral("group_list_tabs"))) strip->setIndex(index);
}

// Makes a new label for each call, as a widget can sit in one row only. The palette colour is
// baked into the pixmap when it is drawn, so it changes only when the row is built again.
QWidget* GroupListView::icon() {
    auto* l = new QLabel;
    l->setFixedSize(40, 40);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(AppIcons::pixmap(AppIcon::groups, palette().color(QPalette::Highlight), 22));
    l->setProperty("variant", QStringLiteral("avatar"));
    return l;
}

void GroupListView::rebuildMine() {
    if (!m_mine) return;
    clearLayoutLater(m_mine);
    const QList<GroupBrief> list = m_controller.groups();
    if (list.isEmpty()) {
        glv::empty(m_mine, AppIcon::groups, QStringLiteral("group_none"), QStringLiteral("group_none"));
        return;
    }
    for (const GroupBrief& g : list) {
        AppRecordRowArgs a;
        const QString name = GroupListController::shownName(g);
        // The avatar builder is optional. Its 20 is a radius, as in GroupView::avatar(), so the
        // picture takes the same 40 by 40 space as icon().
        a.leading = m_parts.avatar ? m_parts.avatar(g.id, g.avatar, name, 20, true, nullptr) : icon();
        a.titleText = name;
        // A count below 1 leaves the subtitle unset, so the row shows the name alone and not a
        // line about zero members.
        if (g.membercount >= 1)
            a.subtitleText = zk::trCount(QStringLiteral("group_members"), g.membercount);
        // The group is captured by value, because both the loop reference and the local list are
        // gone by the time of a tap.
        a.onTap = [this, g] { m_controller.open(g); };
        a.chevron = false;
        auto* row = new AppRecordRow(a);
        row->setObjectName(QStringLiteral("group_row_") + g.id);
        m_mine->addWidget(row);
    }
    m_mine->addStretch(1);
}

// Each invitation gets a reject and an accept button that call answerInvite() with false or true.
// The answered row stays until the controller's invites() value changes and this runs again.
void GroupListView::rebuildInvites() {
    if (!m_invites) return;
    clearLayoutLater(m_invites);
    const QList<GroupRequest>& list = m_controller.invites().get();
    if (list.isEmpty()) {
        glv::empty(m_invites, AppIcon::mail, QStringLiteral("group_no_invites"), QStringLiteral("group_no_invites"));
        return;
    }
    for (const GroupRequest& r : list) {
        AppRecordRowArgs a;
        a.leading = icon();
        a.titleText = GroupListController::shownName(r);
        a.subtitleText = zk::tr(QStringLiteral("group_invite_from"), {{QStringLiteral("who"), r.display()}});
        auto* actions = new QWidget;
        auto* h = new QHBoxLayout(actions);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(glv::button(zk::tr(QStringLiteral("contacts_reject")), QStringLiteral("group_invite_reject_") + r.id,
                                 [this, r] { m_controller.answerInvite(r, false); }));
        h->addWidget(glv::button(zk::tr(QStringLiteral("contacts_accept")), QStringLiteral("group_invite_accept_") + r.id,
                                 [this, r] { m_controller.answerInvite(r, true); }, true));
        a.trailing = actions;
        a.chevron = false;
        auto* row = new AppRecordRow(a);
        row->setObjectName(QStringLiteral("group_invite_") + r.id);
        m_invites->addWidget(row);
    }
    m_invites->addStretch(1);
}

void GroupListView::rebuildApplies() {
    if (!m_applies) return;
    clearLayoutLater(m_applies);
    const QList<GroupRequest>& list = m_controller.applies().get();
    // An empty list with more pages to come is not the empty state: the column then holds just the
    // load-more button, so the user can still reach the next page.
    if (list.isEmpty() && !m_controller.moreApplies()) {
        glv::empty(m_applies, AppIcon::assignment, QStringLiteral("group_no_applies"), QStringLiteral("group_no_applies"));
        return;
    }
    for (const GroupRequest& r : list) {
        AppRecordRowArgs a;
        a.leading = icon();
        a.titleText = GroupListController::shownName(r);
        QString state = zk::tr(GroupListController::applyStateKey(r));
        const QString when = GroupListController::applyStateTime(r);
        if (!when.isEmpty()) state += QStringLiteral(" · ") + when;
        auto* sub = new QLabel(state);
        // Without this QLabel would guess the format and could read the text as markup.
        sub->setTextFormat(Qt::PlainText);
        sub->setObjectName(QStringLiteral("group_apply_state_") + r.id);
        // Only an open application can be withdrawn. For example, state 1 with expired set counts
        // as closed: the line is muted and no cancel button is made.
        const bool waiting = r.state == 1 && !r.expired;
        if (!waiting) sub->setProperty("textRole", QStringLiteral("muted"));
        a.subtitle = sub;
        if (waiting) {
            a.trailing = glv::button(zk::tr(QStringLiteral("group_apply_cancel")), QStringLiteral("group_apply_cancel_") + r.id,
                                     [this, r] { m_controller.withdraw(r); });
            a.trailingFraction = 0.35;
        }
        a.chevron = false;
        auto* row = new AppRecordRow(a);
        row->setObjectName(QStringLiteral("group_apply_") + r.id);
        m_applies->addWidget(row);
    }
    // moreApplies() has no subscription here, so it has to hold its new value by the time
    // applies() notifies.
    if (m_controller.moreApplies())
        m_applies->addWidget(glv::button(zk::tr(QStringLiteral("group_req_load_more")), QStringLiteral("group_applies_more"),
                                         [this] { m_controller.loadMoreApplies(); }));
    m_applies->addStretch(1);
}

}  // namespace zk
