/*
 * Builds the two entry pages, one for creating a group and one for finding it by id, as thin views
 * over their controllers. Input goes from the widgets into the controller, and the controller's
 * observable values come back through subscriptions that redraw the part concerned. The fixed
 * parts are built once in the constructors, while the friend list and the search result are torn
 * down and rebuilt on each change. Text that must outlast a rebuild therefore lives in the
 * controller's text controllers. Both views hold their controller by reference, so it has to
 * outlive their use of it.
 */
#include "features/chat/groups/ui/group_entry_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/chat/groups/group_entry_controllers.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace group_entry_view_detail {

// The label may be empty: the create and search buttons get their text later, from the code that
// follows the controller's state.
QPushButton* filled(const QString& name, const QString& label) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumHeight(40);
    return b;
}

QLabel* note(const QString& key) {
    auto* l = new QLabel(zk::tr(key));
    // Plain text keeps Qt from reading a translation that contains angle brackets as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(key);
    l->setProperty("textRole", QStringLiteral("tileSubtitle"));
    l->setWordWrap(true);
    return l;
}

// The column in the page's width limit, centred; it keeps the full height.
QWidget* centred(QWidget* column) {
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(int(AppPageFrame::kDefaultMaxWidth));
    // The column has the only non-zero stretch, so it takes the width up to its maximum. What is
    // left over on a wider page goes to the two spacers, which centres it.
    h->addStretch(0);
    h->addWidget(column, 1);
    h->addStretch(0);
    return holder;
}

QLabel* groupIcon(QWidget* owner) {
    auto* l = new QLabel;
    l->setFixedSize(40, 40);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(AppIcons::pixmap(AppIcon::groups, owner->palette().color(QPalette::Highlight), 22));
    l->setProperty("variant", QStringLiteral("avatar"));
    return l;
}

}  // namespace group_entry_view_detail

namespace gev = group_entry_view_detail;

// ---- creation ----

GroupNewView::GroupNewView(GroupNewController& controller, FriendPickBuilder picker, TimeSource time, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_picker(std::move(picker)), m_time(std::move(time)) {
    setObjectName(QStringLiteral("group_new_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);

    AppTextFieldArgs name;
    name.controller = &m_controller.name();
    name.label = zk::tr(QStringLiteral("group_name"));
    name.icon = AppIcons::themed(AppIcon::groups);
    name.fieldKey = QStringLiteral("group_new_name");
    // Enter in the name field takes the same path as the button, and it is not held back by the
    // button being disabled.
    name.onSubmitted = [this](const QString&) { m_controller.create(); };
    auto* nameField = new AppTextField(std::move(name));
    nameField->setObjectName(QStringLiteral("group_new_name"));
    col->addWidget(nameField);

    QWidget* search = AppSearchField::pageBox(zk::tr(QStringLiteral("contacts_search")),
                                              [this](const QString& t) { m_controller.setQuery(t); });
    search->setObjectName(QStringLiteral("group_new_search"));
    col->addWidget(search);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("group_new_list"));
    m_listBox = new QVBoxLayout(list);
    m_listBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list, 1);

    m_create = gev::filled(QStringLiteral("group_new_create"), QString());
    // A layout inside the button places the spinner over its middle. The button's own text is not
    // part of this layout, which is why syncButton clears the text while the spinner shows.
    auto* inside = new QHBoxLayout(m_create);
    inside->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner(m_time);
    spinner->setObjectName(QStringLiteral("group_new_spinner"));
    inside->addStretch(1);
    inside->addWidget(spinner);
    inside->addStretch(1);
    m_spinner = spinner;
    connect(m_create, &QPushButton::clicked, this, [this] { m_controller.create(); });
    col->addWidget(m_create);
    outer->addWidget(gev::centred(column), 1);

    // The query and the friends decide which rows exist, so they rebuild the list. A change of the
    // selection does not: the picker receives the observable selection itself, and rebuilding on
    // each tick would replace the rows under the user's hand.
    controller.query().changes(this, [this](const QString&) { rebuildList(); });
    controller.friends().changes(this, [this](const QList<Friend>&) { rebuildList(); });
    controller.nameText().changes(this, [this](const QString&) { syncButton(); });
    controller.selected().changes(this, [this](const QStringList&) { syncButton(); });
    controller.creating().changes(this, [this](bool) { syncButton(); });
    rebuildList();
    // The button was made without a label and gets its first one here, along with its enabled
    // state and the spinner's visibility.
    syncButton();
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
}

void GroupNewView::rebuildList() {
    clearLayoutLater(m_listBox);
    const QList<Friend> candidates = m_controller.candidates();
    // Covers both a user without friends and a query that matches none. The stretch after the
    // empty state takes up the remaining height.
    if (candidates.isEmpty()) {
        auto* e = new AppEmptyState(AppIcon::groups, zk::tr(QStringLiteral("contacts_empty")));
        e->setObjectName(QStringLiteral("group_new_empty"));
        m_listBox->addWidget(e);
        m_listBox->addStretch(1);
        return;
    }
    if (!m_picker) return;
    // The toggle callback holds the controller rather than the view, as it needs nothing from the
    // view.
    GroupNewController* c = &m_controller;
    m_listBox->addWidget(m_picker(candidates, c->selected(), [c](const QString& sn) { c->toggle(sn); }), 1);
}

void GroupNewView::syncButton() {
    const bool creating = m_controller.creating().get();
    // Needs a name that is not blank and no creation under way. The number of friends chosen plays
    // no part, so the button also works with none.
    m_create->setEnabled(m_controller.canCreate());
    // Counts the whole selection, not the rows the query leaves visible. With 3 chosen the label
    // is "group_create_n" with n = "3", with 0 it is "group_create", and during creation it is
    // empty.
    const qsizetype n = m_controller.selected().get().size();
    m_create->setText(creating ? QString()
                      : n > 0  ? zk::tr(QStringLiteral("group_create_n"), {{QStringLiteral("n"), QString::number(n)}})
                               : zk::tr(QStringLiteral("group_create")));
    if (m_spinner) m_spinner->setVisible(creating);
}

// ---- search ----

GroupFindView::GroupFindView(GroupFindController& controller, GroupViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("group_find_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the content follow the viewport's width; without it the column would keep its own size
    // and not be centred in the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);

    AppSearchFieldArgs field;
    field.controller = &m_controller.queryInput();
    field.hint = zk::tr(QStringLiteral("group_find_hint"));
    field.onSubmitted = [this](const QString&) { m_controller.search(); };
    field.fieldKey = QStringLiteral("group_find_query");
    auto* query = new AppSearchField(std::move(field));
    query->setObjectName(QStringLiteral("group_find_query"));
    col->addWidget(query);

    m_search = gev::filled(QStringLiteral("group_find_search"), QString());
    connect(m_search, &QPushButton::clicked, this, [this] { m_controller.search(); });
    col->addWidget(m_search);
    col->addWidget(gev::note(QStringLiteral("group_find_note")));

    auto* result = new QWidget;
    m_result = new QVBoxLayout(result);
    m_result->setContentsMargins(0, 8, 0, 0);
    m_result->setSpacing(10);
    col->addWidget(result);
    col->addStretch(1);
    scroll->setWidget(gev::centred(column));
    outer->addWidget(scroll);

    const auto syncSearch = [this](bool searching) {
        m_search->setEnabled(!searching);
        m_search->setText(zk::tr(searching ? QStringLiteral("loading") : QStringLiteral("group_find_action")));
    };
    controller.searching().subscribe(this, syncSearch);
    // Both values feed the result area, since "nothing found" needs an empty result and a finished
    // search together. One search may rebuild twice; each run reads both values afresh, so the
    // last one shows the final state.
    controller.found().changes(this, [this](const std::optional<GroupBrief>&) { rebuildResult(); });
    controller.searched().changes(this, [this](bool) { rebuildResult(); });
    controller.applying().changes(this, [this](bool applying) {
        // The apply button exists only while a group the user has not joined is shown. The weak
        // pointer turns null when a rebuild's cleanup deletes the button, so this can run with no
        // button there.
        if (m_apply) m_apply->setEnabled(!applying);
    });
    rebuildResult();
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
}

void GroupFindView::rebuildResult() {
    clearLayoutLater(m_result);
    const std::optional<GroupBrief> found = m_controller.found().get();
    if (!found) {
        // Until a search has been made the area stays blank instead of claiming that nothing was
        // found.
        if (!m_controller.searched().get()) return;
        auto* none = new AppEmptyState(AppIcon::groups, zk::tr(QStringLiteral("group_find_none")));
        none->setObjectName(QStringLiteral("group_find_none"));
        m_result->addWidget(none);
        return;
    }
    // A copy, because the open button's callback below keeps it: the click opens the group shown
    // on this card even if the controller's value has changed since.
    const GroupBrief g = *found;
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8));
    card->setObjectName(QStringLiteral("group_find_card"));
    AppRecordRowArgs row;
    // Without an avatar builder a plain group icon stands in.
    row.leading = m_parts.avatar ? m_parts.avatar(g.id, g.avatar, GroupFindController::shownName(g), 20, true, nullptr)
                                 : gev::groupIcon(this);
    row.titleText = GroupFindController::shownName(g);
    row.subtitleText = zk::trCount(QStringLiteral("group_members"), g.membercount);
    row.chevron = false;
    card->addChild(new AppRecordRow(std::move(row)));
    m_result->addWidget(card);
    // A member can only open the chat; the greeting and the apply button below are left out by the
    // return.
    if (g.joined) {
        QPushButton* open = gev::filled(QStringLiteral("group_find_open"), zk::tr(QStringLiteral("group_find_open")));
        connect(open, &QPushButton::clicked, this, [this, g] { m_controller.open(g); });
        m_result->addWidget(open);
        return;
    }
    AppTextFieldArgs greeting;
    // The text belongs to the controller, so a greeting half typed survives a rebuild that
    // replaces this field.
    greeting.controller = &m_controller.greetingInput();
    greeting.label = zk::tr(QStringLiteral("group_find_greeting"));
    greeting.maxLines = 2;
    greeting.minLines = 2;
    greeting.fieldKey = QStringLiteral("group_find_greeting");
    auto* field = new AppTextField(std::move(greeting));
    field->setObjectName(QStringLiteral("group_find_greeting"));
    m_result->addWidget(field);
    QPushButton* apply = gev::filled(QStringLiteral("group_find_apply"), zk::tr(QStringLiteral("group_find_apply")));
    // A rebuild can happen while an application is being sent. The new button then has to start
    // disabled, because the subscription in the constructor acts on the next change and not on the
    // present state.
    apply->setEnabled(!m_controller.applying().get());
    connect(apply, &QPushButton::clicked, this, [this] { m_controller.apply(); });
    // Hands the new button to that subscription, replacing the one from an earlier result.
    m_apply = apply;
    m_result->addWidget(apply);
    m_result->addWidget(gev::note(QStringLiteral("group_find_apply_note")));
}

}  // namespace zk
