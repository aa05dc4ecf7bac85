/*
 * Builds the list of flow definitions, the editor of one definition and the sheet for one node.
 * Each sets up a fixed frame once, subscribes to the Rx fields of its controller or state, and
 * rebuilds the part below from scratch when one changes. Taps and picks only call the controller
 * or state; the widgets follow through the next rebuild. In the editor and the sheet the name
 * fields stay outside the rebuilt part, so typing is not cut off by it. Replaced widgets go
 * through deleteLater.
 */
#include "features/flow/pages/ui/flow_defs_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/flow/pages/flow_def_editor.h"
#include "features/flow/pages/flow_defs_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/lang_names.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace flow_defs_views_detail {

const QMargins kCardPadding(16, 4, 16, 4);

// Plain text is forced so that a name holding markup shows as written instead of being parsed. An
// empty key leaves the object name unset and an empty role leaves the textRole property unset.
// Wrapping is on by default; callers that need a single line turn it off on the returned label.
QLabel* label(const QString& text, const QString& key, double points, QWidget* parent, const QString& role = {},
              bool bold = false) {
    auto* l = new QLabel(text, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QLabel* heading(const QString& text, QWidget* parent) {
    return label(text, {}, 13, parent, QStringLiteral("secondary"), true);
}

QLabel* iconLabel(AppIcon icon, const QString& key, QWidget* parent) {
    auto* l = new QLabel(parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setPixmap(AppIcons::themed(icon).pixmap(22, 22));
    return l;
}

// Returned without a parent; the layout in framed() adopts it. The resizable flag lets the content
// follow the width of the viewport, which is what makes the wrapping labels inside it wrap.
QScrollArea* scroller(const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// The app bar over a scroll, both in the controller's view scope.
QScrollArea* framed(QWidget* view, BaseController* controller, AppbarArgs bar, const QString& scrollKey) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppbarWidget(std::move(bar)));
    QScrollArea* scroll = scroller(scrollKey);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, view));
    return scroll;
}

// Without an error the result in args keeps its default and only the translated message is set.
// The name of the message is derived from key, so "flow_defs_error" gives
// "flow_defs_error_message", while the retry button takes retryKey as it is.
QWidget* failState(const std::optional<Result>& error, const QString& messageKey, std::function<void()> retry,
                   const QString& key, const QString& retryKey, QWidget* parent) {
    AppLoadFailStateArgs args;
    if (error) args.result = *error;
    args.message = zk::tr(messageKey);
    args.onRetry = std::move(retry);
    args.compact = true;
    args.messageKey = key + QStringLiteral("_message");
    args.retryKey = retryKey;
    auto* state = new AppLoadFailState(std::move(args), parent);
    state->setObjectName(key);
    return state;
}

// Keeps the order of the choices, so the field offers them as the controller or state listed them.
template <typename T>
AppSelectOptions<T> optionsOf(const FlowChoices<T>& choices) {
    AppSelectOptions<T> out;
    for (const auto& [value, text] : choices) out.push_back(AppSelectOption<T>{value, text});
    return out;
}

// Turns read-only into an empty function, which select() takes as the sign to disable the field.
// Callers can thus pass their setter unconditionally and let edit decide.
template <typename T>
std::function<void(const T&)> editable(bool edit, std::function<void(const T&)> fn) {
    return edit ? std::move(fn) : std::function<void(const T&)>();
}

// A select field; read-only without onChanged.
template <typename T>
QWidget* select(const QString& labelKey, AppIcon icon, const QString& prefix, const FlowChoices<T>& choices,
                std::optional<T> value, std::function<void(const T&)> onChanged, QWidget* parent) {
    AppSelectFieldArgs<T> args;
    args.options = optionsOf(choices);
    args.value = std::move(value);
    args.onChanged = std::move(onChanged);
    args.label = zk::tr(labelKey);
    args.icon = icon;
    args.keyPrefix = prefix;
    // Must test args.onChanged and not the parameter, which has been moved from by now and may
    // hold anything.
    args.enabled = static_cast<bool>(args.onChanged);
    return new AppSelectField<T>(std::move(args), parent);
}

// The body of the node sheet: name fields on top, and below them a part that depends on the node
// and the roles. It holds a share of the state, which is why its callbacks can capture the plain
// pointer s.
class NodeSheetBody : public QWidget {
public:
    NodeSheetBody(std::shared_ptr<FlowNodeSheetState> state, QWidget* parent = nullptr)
        : QWidget(parent), m_state(std::move(state)) {
        setObjectName(QStringLiteral("flow_node_sheet"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        FlowNodeSheetState* s = m_state.get();
        col->addWidget(heading(zk::tr(QStringLiteral("flow_node_name")), this));
        AppLangNameFieldsArgs names;
        names.langs = s->langs();
        names.controllers = s->nameControllers();
        names.keyPrefix = QStringLiteral("flow_node_name_");
        names.enabled = !s->readOnly();
        names.showHint = !s->readOnly();
        auto* fields = new AppLangNameFields(std::move(names), this);
        fields->setObjectName(QStringLiteral("flow_node_name"));
        col->addWidget(fields);
        // A slot under the name fields whose content rebuild() replaces. Since the name fields are
        // not in it, picking another kind or getting the roles does not take away a field the user
        // is typing in.
        m_lower = new QVBoxLayout;
        m_lower->setContentsMargins(0, 0, 0, 0);
        col->addLayout(m_lower);
        // The parameter is generic because the four fields carry different value types; the value
        // itself is ignored, as rebuild() reads everything afresh from the state.
        auto again = [this](const auto&) { rebuild(); };
        s->node().changes(this, again);
        s->roles().changes(this, again);
        s->rolesFailed().changes(this, again);
        s->rolesLoading().changes(this, again);
        rebuild();
    }

private:
    void rebuild() {
        FlowNodeSheetState* s = m_state.get();
        // Deferred, because a pick in one of the old fields goes to the state and may come back
        // here before that field's handler has returned.
        if (m_shown) m_shown->deleteLater();
        m_shown = new QWidget(this);
        auto* col = new QVBoxLayout(m_shown);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        // Refers into the state and is read only while building. The callbacks capture s and never
        // n, so they do not depend on this node value still being there when they run.
        const FlowNode& n = s->node().get();
        const bool edit = !s->readOnly();
        col->addWidget(select<int>(QStringLiteral("flow_node_kind"), AppIcon::accountTree, QStringLiteral("flow_kind_"),
                                   s->kindOptions(), n.kind,
                                   editable<int>(edit, [s](const int& k) { s->setKind(k); }), m_shown));
        roleField(col);
        if (s->showsForm()) {
            // An empty form is passed as no value, so the select starts without a choice instead
            // of with "" as one. The target below is handled the same way.
            std::optional<QString> form;
            if (!n.form.isEmpty()) form = n.form;
            col->addWidget(select<QString>(QStringLiteral("flow_node_form"), AppIcon::article, QStringLiteral("flow_form_"),
                                           s->formOptions(), form,
                                           editable<QString>(edit, [s](const QString& f) { s->setForm(f); }),
                                           m_shown));
        }
        col->addWidget(stepUpRow(n.stepUp, edit));
        if (s->showsReject()) {
            // Only a mode above 0 counts as chosen: 2 is handed on as 2, while 0 leaves the select
            // without a choice.
            std::optional<int> mode;
            if (n.reject > 0) mode = n.reject;
            col->addWidget(select<int>(QStringLiteral("flow_node_reject"), AppIcon::refresh, QStringLiteral("flow_reject_"),
                                       s->rejectOptions(), mode,
                                       editable<int>(edit, [s](const int& m) { s->setReject(m); }), m_shown));
        }
        if (s->showsTarget()) {
            std::optional<QString> target;
            if (!n.target.isEmpty()) target = n.target;
            col->addWidget(select<QString>(QStringLiteral("flow_node_target"), AppIcon::arrowForward,
                                           QStringLiteral("flow_target_"), s->targetOptions(), target,
                                           editable<QString>(edit, [s](const QString& t) { s->setTarget(t); }),
                                           m_shown));
        }
        m_lower->addWidget(m_shown);
    }

    // Adds one of four things: the role select, a notice that there are no roles, a spinner, or
    // the error with its retry. It uses m_shown as the parent, so rebuild() must have created the
    // new one before calling it.
    void roleField(QVBoxLayout* col) {
        FlowNodeSheetState* s = m_state.get();
        const FlowChoices<qint64> options = s->roleOptions();
        // The error is only for those who can edit. If the roles failed on a read-only sheet and
        // roleOptions() still gives one entry, this test holds and that entry shows in a disabled
        // select, with no retry offered.
        if (!s->rolesFailed().get() || s->readOnly()) {
            if (!options.isEmpty()) {
                std::function<void(const qint64&)> pick;
                // Left empty on a read-only sheet, which disables the select just as editable()
                // does for the other fields.
                if (!s->readOnly()) pick = [s](const qint64& id) { s->setRole(id); };
                std::optional<qint64> value;
                if (s->node().get().roleId > 0) value = s->node().get().roleId;
                col->addWidget(select<qint64>(QStringLiteral("flow_node_role"), AppIcon::manageAccounts,
                                              QStringLiteral("flow_role_"), options, value, std::move(pick), m_shown));
                return;
            }
            col->addWidget(heading(zk::tr(QStringLiteral("flow_node_role")), m_shown));
            auto* empty = new AppEmptyState(AppIcon::manageAccounts, zk::tr(QStringLiteral("flow_roles_empty")), m_shown);
            empty->setObjectName(QStringLiteral("flow_roles_empty"));
            col->addWidget(empty);
            return;
        }
        col->addWidget(heading(zk::tr(QStringLiteral("flow_node_role")), m_shown));
        // Asked before the error, so a retry under way shows the spinner in place of another retry
        // button.
        if (s->rolesLoading().get()) {
            col->addWidget(appSpinnerRow(QStringLiteral("flow_node_roles_loading"), m_shown));
            return;
        }
        col->addWidget(failState(s->rolesError(), QStringLiteral("flow_roles_failed"), [s] { s->retryRoles(); },
                                 QStringLiteral("flow_node_roles_error"), QStringLiteral("flow_node_roles_retry"), m_shown));
    }

    // The switch carries no text of its own, so it gets the visible label again as its accessible
    // name. Read-only sheets show the row too, with the switch disabled.
    QWidget* stepUpRow(bool on, bool edit) {
        FlowNodeSheetState* s = m_state.get();
        auto* row = new QWidget(m_shown);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(label(zk::tr(QStringLiteral("flow_node_stepup")), {}, 14, row));
        texts->addWidget(label(zk::tr(QStringLiteral("flow_node_stepup_desc")), {}, 12, row, QStringLiteral("secondary")));
        h->addLayout(texts, 1);
        auto* sw = new AppSwitch(on, row);
        sw->setObjectName(QStringLiteral("flow_node_stepup"));
        sw->setAccessibleName(zk::tr(QStringLiteral("flow_node_stepup")));
        sw->setEnabled(edit);
        // Connected after the switch was created with its value, so showing the stored setting
        // does not call setStepUp(). With row as the context the connection ends when a rebuild
        // frees the row.
        QObject::connect(sw, &AppSwitch::toggled, row, [s](bool value) { s->setStepUp(value); });
        h->addWidget(sw, 0, Qt::AlignVCenter);
        return row;
    }

    std::shared_ptr<FlowNodeSheetState> m_state;
    QVBoxLayout* m_lower = nullptr;
    QWidget* m_shown = nullptr;
};

}  // namespace flow_defs_views_detail

// The bar gets the address of the title, the callbacks a plain pointer and the view a reference,
// so the controller must outlive this view. The scroll area is made once and kept; rebuild()
// exchanges only the widget inside it.
FlowDefsView::FlowDefsView(FlowDefsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = flow_defs_views_detail;
    setObjectName(QStringLiteral("flow_defs_view"));
    FlowDefsController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    m_scroll = d::framed(this, c, std::move(bar), QStringLiteral("flow_defs_scroll"));
    new PullRefresh(m_scroll, [c] { return c->load(); });
    auto again = [this](const auto&) { rebuild(); };
    controller.loadState().changes(this, again);
    controller.bizs().changes(this, again);
    controller.defs().changes(this, again);
    controller.zones().changes(this, again);
    // Watched as well so that a row's switch gives way to a spinner, and comes back, as its
    // definition enters and leaves the set.
    controller.busyDefs().changes(this, again);
    rebuild();
}

void FlowDefsView::rebuild() {
    namespace d = flow_defs_views_detail;
    FlowDefsController* c = &m_controller;
    // Read before the content is taken out, since the new content would otherwise start at the
    // top. Scrolled to 240, a toggle leads here and the list returns to 240, or to the nearest
    // position the bar allows if it became shorter. The loading and error screens do not restore
    // it.
    const int kept = m_scroll->verticalScrollBar()->value();
    // A switch or row whose own click led here is still on the stack: freed later.
    if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(8);
    const LoadState state = c->loadState().get();
    // Every state but ready fills the page with a single widget, centred by the stretch above and
    // below it. Whatever is neither ready nor loading counts as failed and offers the retry.
    if (state != LoadState::ready) {
        QWidget* shown = nullptr;
        if (state == LoadState::loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.captionKey = QStringLiteral("flow_defs_loading");
            shown = new AppLogoBusy(busy, content);
        } else {
            shown = d::failState(c->loadError(), QStringLiteral("msg_load_failed"), [c] { c->reload(); },
                                 QStringLiteral("flow_defs_error"), QStringLiteral("flow_defs_retry"), content);
        }
        col->addStretch(1);
        col->addWidget(shown, 0, Qt::AlignCenter);
        col->addStretch(1);
        m_scroll->setWidget(content);
        return;
    }
    const auto groups = c->zoneGroups();
    if (groups.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::accountTree, zk::tr(QStringLiteral("flow_defs_empty")), content);
        empty->setObjectName(QStringLiteral("flow_defs_empty"));
        col->addWidget(empty);
    }
    for (int g = 0; g < groups.size(); ++g) {
        if (g > 0) col->addSpacing(16);
        QLabel* title = d::heading(groups[g].first, content);
        // Named by position, so the first group is "flow_defs_zone_0"; the number belongs to the
        // place in the list and can pass to another zone when the groups change.
        title->setObjectName(QStringLiteral("flow_defs_zone_%1").arg(g));
        col->addWidget(title);
        QList<QWidget*> rows;
        // All lines of one entry share one box, so the card receives one widget per entry however
        // long its history is.
        for (const FlowBizDefs& entry : groups[g].second) rows << bizRows(entry, content);
        col->addWidget(appDividedCard(rows, {}, d::kCardPadding, 0, content));
    }
    col->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(kept);
}

// Stacks the lines of one entry: the head row, a switch row if there is a current definition, then
// a row for each older one. Without a current definition the head still opens the editor, with no
// definition handed over, and the history is listed all the same.
QWidget* FlowDefsView::bizRows(const FlowBizDefs& entry, QWidget* parent) {
    namespace d = flow_defs_views_detail;
    FlowDefsController* c = &m_controller;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Copied because the tap handlers outlive entry, which belongs to the local groups of
    // rebuild(). The handlers capture these copies by value.
    const FlowBiz biz = entry.biz;
    const std::optional<FlowDef> current = entry.current;

    auto* title = new QWidget(box);
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* name = d::label(biz.name, {}, 16, title, {}, true);
    // Keeps the name on one line beside the badge; the stretch at the end of the line holds both
    // to the left.
    name->setWordWrap(false);
    line->addWidget(name);
    if (current) {
        // Only state 1 reads as enabled. Any other value shows the neutral badge, and the switch
        // below follows the same test.
        const bool on = current->state == 1;
        auto* badge = new AppBadge(zk::tr(on ? QStringLiteral("flow_def_enabled") : QStringLiteral("flow_def_disabled")),
                                   on ? BadgeTone::success : BadgeTone::neutral, std::nullopt, title);
        badge->setObjectName(QStringLiteral("flow_def_badge_") + biz.type);
        line->addWidget(badge);
    }
    line->addStretch(1);
    AppRecordRowArgs head;
    head.title = title;
    // For a definition named "Leave" at version 3 with 4 nodes this is "Leave · " followed by the
    // flow_def_meta text for a count of 4 with v set to 3.
    head.subtitleText = current ? current->name + QStringLiteral(" · ") +
                                      zk::trCount(QStringLiteral("flow_def_meta"), current->nodes.size(),
                                                  {{QStringLiteral("v"), QString::number(current->version)}})
                                : zk::tr(QStringLiteral("flow_def_none"));
    // The last argument is false here, whether or not there is a definition, and true for the
    // history rows.
    head.onTap = [c, biz, current] { c->openEditor(biz, current, false); };
    auto* headRow = new AppRecordRow(std::move(head), box);
    headRow->setObjectName(QStringLiteral("flow_def_") + biz.type);
    col->addWidget(headRow);

    if (current) {
        const FlowDef def = *current;
        // A busy definition gets a spinner instead of the switch and a row without onTap, so
        // neither can send a second toggle while the first runs.
        const bool busy = c->busyDefs().get().contains(def.defid);
        QWidget* trailing = nullptr;
        if (busy) {
            trailing = new AppInlineSpinner({}, box);
            trailing->setObjectName(QStringLiteral("flow_def_busy_") + biz.type);
        } else {
            auto* sw = new AppSwitch(def.state == 1, box);
            sw->setObjectName(QStringLiteral("flow_def_toggle_") + biz.type);
            sw->setAccessibleName(zk::tr(QStringLiteral("flow_def_enable")));
            QObject::connect(sw, &AppSwitch::toggled, sw, [c, def](bool on) { c->toggle(def, on); });
            trailing = sw;
        }
        AppRecordRowArgs sw;
        sw.titleText = zk::tr(QStringLiteral("flow_def_enable"));
        sw.trailing = trailing;
        sw.chevron = false;
        // The row works like its switch but has to work out the new value itself: state 1 asks for
        // false, any other state for true. It uses the captured definition, which is current
        // because a change of defs() builds new rows.
        if (!busy) sw.onTap = [c, def] { c->toggle(def, def.state != 1); };
        auto* swRow = new AppRecordRow(std::move(sw), box);
        swRow->setObjectName(QStringLiteral("flow_def_switch_") + biz.type);
        col->addWidget(new AppDivider(1, 0, 0));
        col->addWidget(swRow);
    }
    for (const FlowDef& old : entry.history) {
        AppRecordRowArgs h;
        h.leading = d::iconLabel(AppIcon::history, {}, box);
        h.titleText = zk::tr(QStringLiteral("flow_def_version"),
                             {{QStringLiteral("v"), QString::number(old.version)}, {QStringLiteral("name"), old.name}});
        h.subtitleText = fmtTime(old.created);
        h.onTap = [c, biz, old] { c->openEditor(biz, old, true); };
        auto* row = new AppRecordRow(std::move(h), box);
        // Named by defid and not by type like the rows above, since one entry can have several old
        // definitions.
        row->setObjectName(QStringLiteral("flow_def_history_") + old.defid);
        col->addWidget(new AppDivider(1, 0, 0));
        col->addWidget(row);
    }
    return box;
}

// Builds the parts that stay for the life of the page: the bar, the notice, the name fields and
// the empty slot m_lower. The rest comes from rebuild(). As in the list view, the controller is
// held by plain pointer and reference and must outlive the view.
FlowDefEditView::FlowDefEditView(FlowDefEditController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = flow_defs_views_detail;
    setObjectName(QStringLiteral("flow_def_edit_view"));
    FlowDefEditController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    // Back is routed through leave() so that the controller decides what happens to the page.
    bar.backAction = [c] { c->leave(); };
    QScrollArea* scroll = d::framed(this, c, std::move(bar), QStringLiteral("flow_def_edit_scroll"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(8);
    if (c->biz().extra) {
        col->addWidget(
            appNotice(QStringLiteral("flow_extra_notice"), zk::tr(flowExtraHintKey(c->biz().type))).make(content));
        col->addSpacing(16);
    }
    col->addWidget(d::heading(zk::tr(QStringLiteral("flow_def_name")), content));
    AppLangNameFieldsArgs names;
    names.langs = c->langs();
    names.controllers = c->nameControllers();
    names.keyPrefix = QStringLiteral("flow_def_name_");
    names.enabled = !c->readOnly();
    names.showHint = !c->readOnly();
    // The text is ignored because the name controllers handed over above belong to the edit
    // controller; it only needs to hear that something was edited.
    names.onChanged = [c](const QString&) { c->nameEdited(); };
    m_names = new AppLangNameFields(std::move(names));
    col->addWidget(appDividedCard({m_names}, QStringLiteral("flow_def_name"), d::kCardPadding, 0, content));
    // Holds what rebuild() replaces. Keeping the name fields out of it means that adding a node,
    // or a failed save, leaves them in place.
    m_lower = new QVBoxLayout;
    m_lower->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_lower);
    col->addStretch(1);
    scroll->setWidget(content);
    auto again = [this](const auto&) { rebuild(); };
    controller.nodes().changes(this, again);
    controller.saving().changes(this, again);
    controller.saveError().changes(this, again);
    controller.rolesFailed().changes(this, again);
    controller.rolesLoading().changes(this, again);
    rebuild();
}

// Renders roles retry, node list, add button, save error and save button from the controller's
// present values. The name fields are only enabled or disabled here.
void FlowDefEditView::rebuild() {
    namespace d = flow_defs_views_detail;
    FlowDefEditController* c = &m_controller;
    const bool saving = c->saving().get();
    const bool edit = !c->readOnly();
    // The test for edit matters: on a read-only page saving is false, and the call would enable
    // fields that the constructor had set up as disabled.
    if (edit) m_names->setEnabled(!saving);
    // Deferred, as the click that led here may come from a button or row inside this very widget.
    if (m_shown) m_shown->deleteLater();
    m_shown = new QWidget;
    auto* col = new QVBoxLayout(m_shown);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (c->showsRolesRetry()) {
        col->addSpacing(16);
        if (c->rolesLoading().get()) {
            col->addWidget(appSpinnerRow(QStringLiteral("flow_roles_loading"), m_shown));
        } else {
            col->addWidget(d::failState(c->rolesError(), QStringLiteral("flow_roles_failed"), [c] { c->retryRoles(); },
                                        QStringLiteral("flow_roles_error"), QStringLiteral("flow_roles_retry"), m_shown));
        }
    }
    col->addSpacing(8);
    col->addWidget(d::heading(zk::tr(QStringLiteral("flow_nodes")), m_shown));
    const QList<FlowNode> nodes = c->nodes().get();
    QWidget* list = nullptr;
    if (nodes.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("flow_nodes_empty")), m_shown);
        empty->setObjectName(QStringLiteral("flow_nodes_empty"));
        list = empty;
    } else {
        // Exactly one of reorder and plain is made. Editable and idle gives a reorder list with
        // swipe to delete; during a save the rows are plain and cannot be tapped, moved or
        // deleted, so the nodes stay as they are being saved; a read-only page has plain rows that
        // can still be tapped.
        const bool movable = edit && !saving;
        AppReorderList* reorder = movable ? new AppReorderList([c](int from, int to) { c->moveNode(from, to); }) : nullptr;
        auto* plain = movable ? nullptr : new QWidget;
        auto* plainCol = plain ? new QVBoxLayout(plain) : nullptr;
        if (plainCol) {
            plainCol->setContentsMargins(0, 0, 0, 0);
            plainCol->setSpacing(0);
        }
        for (int i = 0; i < nodes.size(); ++i) {
            const FlowNode& n = nodes[i];
            AppRecordRowArgs args;
            // Created without a parent because the row adopts it. The same pointer is passed to
            // addRow() further down, so in a movable list this icon is the row's handle.
            QLabel* lead = d::iconLabel(edit ? AppIcon::dragIndicator : AppIcon::listAlt,
                                        edit ? QStringLiteral("flow_def_drag_") + n.key : QString(), nullptr);
            if (edit) lead->setCursor(Qt::SizeAllCursor);
            args.leading = lead;
            // The first node reads "1. " and its label. The label is filled in last, so a "%1"
            // inside it stays plain text.
            args.titleText = QStringLiteral("%1. %2").arg(i + 1).arg(flowNodeLabel(n));
            QLabel* sub = d::label(flowNodeSubtitle(n, c->biz()), QStringLiteral("flow_def_node_sub_") + n.key, 12,
                                   nullptr, QStringLiteral("secondary"));
            sub->setWordWrap(false);
            args.subtitle = sub;
            // Handlers hold the index, not the node. That is sound only because a change of
            // nodes() rebuilds all rows: after a move or a delete, each row gets a handler with
            // its new index.
            if (!saving) args.onTap = [c, i] { c->editNode(i); };
            auto* row = new AppRecordRow(std::move(args));
            row->setObjectName(QStringLiteral("flow_def_node_") + n.key);
            QWidget* shown = row;
            if (movable) {
                AppSwipeDeleteArgs swipe;
                swipe.child = row;
                swipe.longPress = true;
                swipe.onDelete = [c, i] { c->deleteNode(i); };
                shown = new AppSwipeDelete(std::move(swipe));
                shown->setObjectName(QStringLiteral("flow_def_swipe_") + n.key);
            }
            // Takes the outermost widget, the swipe wrapper around the row, together with the
            // handle inside it. A movable list always has both, as reorder and the wrapper depend
            // on the same flag.
            if (reorder) {
                reorder->addRow(shown, lead);
            } else {
                // Dividers go before every row but the first, so 3 rows get 2 dividers and a
                // single row none.
                if (i > 0) plainCol->addWidget(new AppDivider(1, 0, 0));
                plainCol->addWidget(shown);
            }
        }
        list = reorder ? static_cast<QWidget*>(reorder) : plain;
    }
    col->addWidget(appDividedCard({list}, QStringLiteral("flow_nodes"), d::kCardPadding, 0, m_shown));
    if (edit) {
        auto* add = new IconLabelButton(AppIcon::plus, zk::tr(QStringLiteral("flow_node_add")), m_shown);
        add->setObjectName(QStringLiteral("flow_node_add"));
        add->setProperty("variant", QStringLiteral("text"));
        // Asked once per build, so the button follows canAdd() only as far as one of the watched
        // fields changes.
        add->setEnabled(c->canAdd());
        QObject::connect(add, &QPushButton::clicked, add, [c] { c->addNode(); });
        col->addWidget(add, 0, Qt::AlignLeft);
        col->addSpacing(24);
        // Sits directly above the save button and goes with the next rebuild after the error is
        // cleared, since saveError() is watched.
        if (const std::optional<QString> error = c->saveError().get()) {
            col->addWidget(appNotice(QStringLiteral("flow_def_save_error"), *error, NoticeTone::danger).make(m_shown));
        }
        auto* save = new QPushButton(zk::tr(QStringLiteral("flow_def_save")), m_shown);
        save->setObjectName(QStringLiteral("flow_def_save"));
        // Disabled during a save, so a second one cannot be started from here; the spinner beside
        // it shows that the first is still running.
        save->setEnabled(!saving);
        QObject::connect(save, &QPushButton::clicked, save, [c] { c->save(); });
        if (saving) {
            auto* row = new QHBoxLayout;
            row->addWidget(save, 1);
            row->addWidget(new AppInlineSpinner({}, m_shown));
            col->addLayout(row);
        } else {
            col->addWidget(save);
        }
    }
    m_lower->addWidget(m_shown);
}

// Wraps NodeSheetBody in a form sheet. An editable sheet has a done button that closes it with a
// result; a read-only one has no footer and so yields no result from here.
AppFormSheet* makeFlowNodeSheet(std::shared_ptr<FlowNodeSheetState> state) {
    FlowNodeSheetState* s = state.get();
    AppFormSheetArgs args;
    args.title = s->title();
    // The body takes its own share of the state, which keeps the plain pointer s valid for the
    // done handler after this function has returned.
    args.children = {new flow_defs_views_detail::NodeSheetBody(state)};
    QPushButton* done = nullptr;
    if (!s->readOnly()) {
        done = new QPushButton(zk::tr(QStringLiteral("flow_node_done")));
        done->setObjectName(QStringLiteral("flow_node_done"));
        args.footer = done;
    }
    auto* sheet = new AppFormSheet(std::move(args));
    // Connected last because the handler needs the finished sheet, which is also its context. The
    // result travels as std::any holding exactly the type done() returns, so whoever reads it must
    // cast to that same type.
    if (done) QObject::connect(done, &QPushButton::clicked, sheet, [sheet, s] { sheet->finish(std::any(s->done())); });
    return sheet;
}

}  // namespace zk
