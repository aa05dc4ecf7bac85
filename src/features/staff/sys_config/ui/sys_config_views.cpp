/*
 * Builds the list page, the editor page and the two bottom sheets of the server configuration.
 * Both pages make their frame once and refill parts of it when their controller reports a change,
 * so the widgets hold little state of their own. The editor splits its body: the upper part is
 * remade at each revision, while the value field survives until the controller starts a new
 * generation, which keeps focus and cursor while typing. User input is written to the controller's
 * value first and announced with touched() afterwards. The sheets change nothing themselves and
 * hand their answer back to the caller.
 */
#include "features/staff/sys_config/ui/sys_config_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/json_tree/ui/json_tree_editor.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_config_views_detail {

// Plain text is set before the content, because a label left on automatic detection would render
// names, remarks or paths that look like markup as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

QScrollArea* scroller(const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    // The content takes the width of the viewport, so long labels wrap instead of widening the
    // page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

QLabel* text(const QString& s, QWidget* parent, const QString& style = {}) {
    auto* l = sys_config_views_detail::plainLabel(s, parent);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

AppNotice* notice(const QString& message, const QString& key, QWidget* parent, bool danger = false, bool warn = false,
                  AppIcon icon = AppIcon::info) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = message;
    args.danger = danger;
    args.warn = warn;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// The format badge: "JSON" as it is, the others translated.
QString formatText(ConfigFormat format) {
    if (format == ConfigFormat::json) return QStringLiteral("JSON");
    // The label is looked up among these keys before it is translated. A new format's key has to
    // join the list, otherwise its badge comes out empty.
    for (const QString& key : {QStringLiteral("sys_fmt_text"), QStringLiteral("sys_fmt_int"), QStringLiteral("sys_fmt_float"),
                               QStringLiteral("sys_fmt_bool"), QStringLiteral("sys_fmt_date"), QStringLiteral("sys_fmt_time"),
                               QStringLiteral("sys_fmt_secret")}) {
        if (key == configFormatLabel(format)) return zk::tr(key);
    }
    return {};
}

// A value check's message.
QString checkText(const QString& error) {
    // Works like formatText: an error key that is not listed gives an empty text, and the field
    // would then show no message. A new value check needs its key here as well.
    for (const QString& key : {QStringLiteral("sys_config_bad_int"), QStringLiteral("sys_config_bad_float"),
                               QStringLiteral("sys_config_bad_date"), QStringLiteral("sys_config_bad_time"),
                               QStringLiteral("sys_config_bad_json")}) {
        if (key == error) return zk::tr(key);
    }
    return {};
}

// Returns a key, not a text, so the caller still has to translate it.
QString changeLabel(ChangeKind k) {
    switch (k) {
    case ChangeKind::added: return QStringLiteral("sys_change_added");
    case ChangeKind::removed: return QStringLiteral("sys_change_removed");
    case ChangeKind::modified: return QStringLiteral("sys_change_modified");
    case ChangeKind::secretReplaced: return QStringLiteral("sys_change_secret_replaced");
    case ChangeKind::secretCleared: return QStringLiteral("sys_change_secret_cleared");
    }
    return {};
}

QString changeColour(ChangeKind k) {
    switch (k) {
    case ChangeKind::added: return QStringLiteral("#007800");
    // Removed and a cleared secret share the red, since both take a value away.
    case ChangeKind::removed:
    case ChangeKind::secretCleared: return QStringLiteral("#d32f2f");
    case ChangeKind::modified: return QStringLiteral("#1565c0");
    case ChangeKind::secretReplaced: return QStringLiteral("#ff7800");
    }
    return {};
}

QString secretKey(ConfigSecretState s) {
    switch (s) {
    case ConfigSecretState::kept: return QStringLiteral("sys_secret_kept");
    case ConfigSecretState::replaced: return QStringLiteral("sys_secret_replaced");
    case ConfigSecretState::cleared: return QStringLiteral("sys_secret_cleared");
    case ConfigSecretState::unset: return QStringLiteral("sys_secret_unset");
    }
    return {};
}

BadgeTone secretTone(ConfigSecretState s) {
    switch (s) {
    case ConfigSecretState::kept: return BadgeTone::success;
    case ConfigSecretState::replaced: return BadgeTone::warn;
    // Cleared and unset both mean that no secret is held, and share the critical tone.
    default: return BadgeTone::critical;
    }
}

// One row of the list. The object name carries the item's name, so rows can be told apart by it.
QWidget* tile(const SysConfigItem& item, std::function<void()> onTap, QWidget* parent) {
    auto* row = new TapTarget(parent);
    row->setObjectName(QStringLiteral("config_item_") + item.name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 12, 10);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* name = sys_config_views_detail::plainLabel(item.name, row);
    name->setFont(monoStyle(13, QFont::DemiBold));
    col->addWidget(name);
    // The empty note wins over the remarks: an item of size 0 shows it even when it has remarks.
    // An item with content but no remarks shows a dash.
    const QString sub = item.size == 0 ? zk::tr(QStringLiteral("sys_config_empty"))
                                       : (item.remarks.isEmpty() ? QStringLiteral("-") : item.remarks);
    col->addWidget(text(sub, row, QStringLiteral("font-size:12px;color:gray")));
    line->addLayout(col, 1);
    auto* badges = new QVBoxLayout;
    badges->setSpacing(4);
    // The badges do not exclude one another. An item that is sealed, read-only and switched off
    // shows all three, stacked in this order.
    if (item.sealed) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_sealed")), BadgeTone::success, AppIcon::lock, row));
    if (item.readonly) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_readonly")), BadgeTone::neutral, AppIcon::eye, row));
    if (!item.on()) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_off")), BadgeTone::warn, std::nullopt, row));
    line->addLayout(badges);
    line->addWidget(sys_config_views_detail::plainLabel(QStringLiteral("\u203a"), row));
    row->setOnTap(std::move(onTap));
    return row;
}

}  // namespace sys_config_views_detail

// Makes the app bar, the search field and the scroll area once. Later changes refill m_body alone,
// so the search field keeps its text and focus while the list below it changes.
SysConfigView::SysConfigView(SysConfigController* controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    namespace d = sys_config_views_detail;
    setObjectName(QStringLiteral("sys_config_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    QWidget* search = AppSearchField::pageBox(zk::tr(QStringLiteral("sys_config_search")),
                                              [controller](const QString& q) { controller->setQuery(q); });
    search->setObjectName(QStringLiteral("config-search"));
    col->addWidget(search);
    QScrollArea* scroll = d::scroller(QStringLiteral("sys_config_list"));
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 8, 16, 32);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    // The load state, the items and the query are watched separately, and each change remakes the
    // whole list from the controller's current values. One load may therefore rebuild more than
    // once, which is harmless because a rebuild starts from an emptied layout.
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    controller->items().changes(this, [this](const QList<SysConfigItem>&) { rebuild(); });
    controller->query().changes(this, [this](const QString&) { rebuild(); });
    new PullRefresh(scroll, [controller] { return controller->load(); });
    // The first fill is done by hand and does not wait for a change to be reported.
    rebuild();
}

// Shows exactly one of three states. Loading and failed return early, so the code below the switch
// runs for a ready list alone.
void SysConfigView::rebuild() {
    namespace d = sys_config_views_detail;
    // A rebuild can start inside a click on one of these widgets: retry calls reload, which may
    // change the load state. The old widgets must therefore outlive the handler that is still
    // running.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    switch (m_controller->loadState().get()) {
    case LoadState::loading: {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    case LoadState::failed: {
        AppLoadFailStateArgs args;
        // The result is optional, so a failure without one shows the general message alone.
        if (m_controller->lastResult()) args.result = *m_controller->lastResult();
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        // The handlers capture the controller and not the view, as they need nothing from the
        // view.
        SysConfigController* c = m_controller;
        args.onRetry = [c] { c->reload(); };
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("sys_config_error"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    case LoadState::ready: break;
    }
    m_body->addWidget(d::notice(zk::tr(QStringLiteral("sys_config_restart_note")), QStringLiteral("sys_config_restart_note"), host,
                                false, false, AppIcon::refresh));
    const QList<SysConfigGroup> groups = m_controller->grouped();
    // The restart note above stays in place when there is nothing to list. The loop below then has
    // no groups to go through, so no return is needed here.
    if (groups.isEmpty()) {
        auto* empty = d::text(zk::tr(QStringLiteral("sys_config_none")), host, QStringLiteral("color:gray"));
        empty->setObjectName(QStringLiteral("sys_config_empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_body->addWidget(empty);
    }
    SysConfigController* c = m_controller;
    for (const auto& [sort, items] : groups) {
        // Items without a category still form a group, which gets a translated title in place of
        // its empty name.
        m_body->addWidget(new AppFormSection(sort.isEmpty() ? zk::tr(QStringLiteral("sys_config_unsorted")) : sort, true, false, host));
        QList<QWidget*> rows;
        for (int i = 0; i < items.size(); ++i) {
            // A divider goes before each row but the first, so three items make five widgets and
            // the card neither starts nor ends with a line.
            if (i > 0) rows << new AppDivider(1, 16, 16);
            // The name is copied into the tap handler because the groups are local to this call,
            // while the tap comes long after it.
            const QString name = items[i].name;
            rows << d::tile(items[i], [c, name] { c->launch(c->open(name)); }, host);
        }
        m_body->addWidget(new AppFormCard(rows, QMargins(0, 4, 0, 4), host));
    }
    m_body->addStretch(1);
}

// Builds the fixed frame with three changing places: m_top for status and notices, m_value for the
// field, and m_note below it. The members have to be set before the first rebuild at the end,
// which uses them without a null check.
SysConfigEditorView::SysConfigEditorView(SysConfigEditorController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = sys_config_views_detail;
    setObjectName(QStringLiteral("sys_config_editor_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    SysConfigEditorController* c = &controller;
    // Starts without an action. refreshSave gives it one as soon as there is something that may be
    // saved.
    m_save = new SaveAction({}, {}, nullptr);
    m_save->setObjectName(QStringLiteral("sys_config_save"));
    AppbarArgs bar;
    bar.title = &controller.title();
    // The back arrow takes the same way out as the page's back guard, so both go through the
    // controller's leave().
    bar.backAction = [c] { c->leave(); };
    bar.trailing = m_save;
    col->addWidget(new AppbarWidget(std::move(bar)));
    QScrollArea* scroll = d::scroller(QStringLiteral("sys_config_editor_scroll"));
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 8, 16, 40);
    m_top = new QVBoxLayout;
    // The value has a widget of its own, and not just a layout, so that it can be disabled as a
    // whole during a write.
    m_valueBox = new QWidget(content);
    m_valueBox->setObjectName(QStringLiteral("sys_config_value"));
    m_value = new QVBoxLayout(m_valueBox);
    m_value->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_top);
    body->addSpacing(16);
    body->addWidget(m_valueBox);
    body->addSpacing(16);
    m_note = d::text(zk::tr(QStringLiteral("sys_stepup_note")), content, QStringLiteral("font-size:11px;color:gray"));
    body->addWidget(m_note);
    body->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    // The revision is the one signal this view follows. Its number is not used: rebuild reads what
    // it needs from the controller.
    controller.revision().changes(this, [this](const quint64&) { rebuild(); });
    rebuild();
}

// True while the tree editor is in raw mode with text that does not parse. The document then lags
// behind the text on screen, so saving would write something other than what is shown. The other
// formats have no tree and are not blocked here.
bool SysConfigEditorView::rawBlocked() const {
    return m_tree && m_tree->state().raw() && m_tree->state().rawError().has_value();
}

// The button has three states: hidden without a loaded item or for a read-only one, visible
// without an action while saving is not possible, and active otherwise. The tree editor also calls
// this directly, since a change of its raw text need not come with a new revision.
void SysConfigEditorView::refreshSave() {
    SysConfigEditorController* c = &m_controller;
    const bool show = c->value().detail() && !c->value().readOnly();
    m_save->setVisible(show);
    // canSave is asked at each call and gets the raw state passed in, because that state lives in
    // the widget and not in the controller.
    m_save->setAction(show && c->canSave(rawBlocked()) ? SaveAction::Action([c] { c->requestSave(); }) : SaveAction::Action());
}

// Brings the view in line with the controller. The order matters: the value is built or adjusted
// first, then refreshed, and then the save button is worked out, as it depends on the tree that
// may just have been replaced.
void SysConfigEditorView::rebuild() {
    namespace d = sys_config_views_detail;
    SysConfigEditorController* c = &m_controller;
    ConfigValuePart& v = c->value();
    clearLayoutLater(m_top);
    QWidget* host = m_top->parentWidget();
    m_note->setVisible(v.detail() && !v.readOnly());
    if (!v.detail()) {
        clearLayoutLater(m_value);
        // The tree and the refresh function refer to widgets that were just cleared away, so both
        // are dropped with them.
        m_tree = nullptr;
        m_refreshValue = {};
        if (c->loading()) {
            AppLogoBusyArgs busy;
            busy.captionKey = QStringLiteral("loading");
            m_top->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        } else {
            AppLoadFailStateArgs args;
            if (c->loadFailure()) args.result = *c->loadFailure();
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.onRetry = [c] { c->requestRetry(); };
            auto* fail = new AppLoadFailState(std::move(args), host);
            fail->setObjectName(QStringLiteral("sys_config_editor_error"));
            m_top->addWidget(fail);
        }
        refreshSave();
        return;
    }
    // A new generation means another value to show, so the field is remade from nothing. Within
    // one generation the field stays, and with it the cursor, the focus and the tree's state.
    if (v.generation() != m_shownGeneration) {
        m_shownGeneration = v.generation();
        // The rebase count is taken over as well: the fresh field already shows the current value,
        // and the next rebuild must not treat an old rebase as a new one.
        m_shownRebases = v.rebases();
        // The document it showed is freed already: nothing may reach it until the editor goes.
        if (m_tree) m_tree->release();
        clearLayoutLater(m_value);
        m_tree = nullptr;
        // Has to be emptied before buildValue, because the JSON case sets no refresh function. One
        // left from an earlier field would write to widgets that are going away.
        m_refreshValue = {};
        buildValue(m_value);
    } else if (v.rebases() != m_shownRebases) {
        // The same document on a new baseline: the tree stays as it is and takes over the markers
        // from the baseline, so edits in it are not lost. Formats without a tree have nothing to
        // do here.
        m_shownRebases = v.rebases();
        if (m_tree && v.baseline()) m_tree->takeMarkers(*v.baseline());
    }
    // A write's reply replaces the value: nothing is typed into it meanwhile.
    const bool busy = c->writes().busy;
    if (busy && m_valueBox->isEnabled()) {
        // Disabled with the focus, it would hand the focus on down the tab chain
        // and the scroll area would follow it.
        QWidget* focus = QApplication::focusWidget();
        if (focus && m_valueBox->isAncestorOf(focus)) m_valueBox->parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    m_valueBox->setEnabled(!busy);
    // Runs at each revision, including the one right after a build. It must therefore write to a
    // field only where something differs, as the text field's version does.
    if (m_refreshValue) m_refreshValue();
    refreshSave();
    const SysConfigDetail& detail = *v.detail();
    const ConfigWrites& w = c->writes();
    // A range from 0 to 0 makes Qt draw a moving bar without a percentage, as the length of a
    // write is not known.
    if (w.busy) {
        auto* bar = new QProgressBar(host);
        bar->setRange(0, 0);
        bar->setMaximumHeight(4);
        bar->setTextVisible(false);
        m_top->addWidget(bar);
    }
    if (!detail.item.remarks.isEmpty()) m_top->addWidget(d::text(detail.item.remarks, host, QStringLiteral("font-size:13px;color:gray")));
    auto* badges = new QWidget(host);
    auto* wrap = new WrapLayout(badges, 6, 6);
    wrap->addWidget(new AppBadge(d::formatText(v.format()), BadgeTone::neutral, AppIcon::category, badges));
    // The suspect state shows twice, as a badge here and as a notice further down that explains
    // it.
    if (c->suspect()) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("sys_config_suspect")), BadgeTone::critical, AppIcon::shieldBad, badges);
        b->setObjectName(QStringLiteral("sys_config_suspect_badge"));
        wrap->addWidget(b);
    }
    if (detail.item.sealed) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_sealed")), BadgeTone::success, AppIcon::lock, badges));
    if (detail.item.readonly) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_readonly")), BadgeTone::neutral, AppIcon::eye, badges));
    if (!detail.secrets.isEmpty()) {
        wrap->addWidget(new AppBadge(zk::trCount(QStringLiteral("sys_config_secrets"), detail.secrets.size()),
                                     BadgeTone::primary, AppIcon::key, badges));
    }
    // Added without a condition, so the row of badges holds at least the format and this one.
    wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_config_restart")), BadgeTone::warn, AppIcon::refresh, badges));
    m_top->addWidget(badges);
    auto* historyButton = new IconLabelButton(AppIcon::history, zk::tr(QStringLiteral("sys_history")), host);
    historyButton->setObjectName(QStringLiteral("config-history"));
    historyButton->setProperty("variant", QStringLiteral("text"));
    QObject::connect(historyButton, &QPushButton::clicked, host, [c] { c->requestHistory(); });
    m_top->addWidget(historyButton, 0, Qt::AlignLeft);
    if (c->suspect()) {
        // A specific reason from the controller goes before the general description, which stands
        // in when there is none.
        m_top->addWidget(d::notice(w.suspectText.isEmpty() ? zk::tr(QStringLiteral("sys_config_suspect_desc")) : zk::tr(w.suspectText),
                                    QStringLiteral("sys_config_suspect_notice"), host, true, false, AppIcon::error));
    }
    if (!w.writeError.isEmpty()) {
        AppNoticeArgs args;
        args.icon = AppIcon::error;
        args.danger = true;
        // A conflict says so in the user's language; the server's own words for it would only repeat it.
        args.message = w.conflict ? zk::tr(QStringLiteral("sys_config_conflict")) : zk::tr(w.writeError);
        // A conflict offers two ways on, loading the current version or keeping the edits. Other
        // write errors carry no buttons, and the save button remains the way to try again.
        if (w.conflict) {
            args.actionLabel = zk::tr(QStringLiteral("sys_config_load_current"));
            args.actionKey = QStringLiteral("sys_config_load_current");
            args.onAction = [c] { c->requestLoadCurrent(); };
            // The other way out: the edits stay, saved next on the current version.
            args.otherActionLabel = zk::tr(QStringLiteral("sys_config_keep_mine"));
            args.otherActionKey = QStringLiteral("sys_config_keep_mine");
            args.onOtherAction = [c] { c->requestKeepEdits(); };
        }
        auto* n = new AppNotice(std::move(args), host);
        n->setObjectName(QStringLiteral("sys_config_write_error"));
        m_top->addWidget(n);
    }
    if (detail.item.readonly) {
        // The reason is looked up by the item's exact name, and a name without an entry gets the
        // general one.
        m_top->addWidget(d::notice(zk::tr(readOnlyReason(detail.item.name)), QStringLiteral("sys_config_readonly_notice"), host));
    }
}

// Makes the field for the value's format and needs a loaded detail, which it reads without a
// check. Each case leaves behind what later rebuilds use: the JSON case sets m_tree, the others
// m_refreshValue. The field is filled here once, and later changes from the controller arrive
// through that function.
void SysConfigEditorView::buildValue(QVBoxLayout* into) {
    namespace d = sys_config_views_detail;
    SysConfigEditorController* c = &m_controller;
    ConfigValuePart& v = c->value();
    const SysConfigDetail& detail = *v.detail();
    QWidget* host = into->parentWidget();
    const bool ro = detail.item.readonly;
    switch (v.format()) {
    case ConfigFormat::json: {
        // The tree works on the controller's own document, not on a copy. An edit therefore has to
        // refresh the save button alone, while a document parsed from raw text is handed over
        // whole and replaces the old one.
        m_tree = new JsonTreeEditor(
            v.doc(), ro, [this] { refreshSave(); },
            [c](std::unique_ptr<JNode> doc) { c->value().replaceDoc(std::move(doc)); }, host);
        into->addWidget(m_tree);
        break;
    }
    case ConfigFormat::bool_: {
        auto* row = new QWidget(host);
        auto* line = new QHBoxLayout(row);
        // Exactly the lower-case word true counts as on; any other text shows the switch as off.
        const bool on = v.valueText == QLatin1String("true");
        auto* title = sys_config_views_detail::plainLabel(zk::tr(on ? QStringLiteral("sys_on") : QStringLiteral("sys_off")), row);
        auto* sw = new AppSwitch(on, row);
        sw->setObjectName(QStringLiteral("config_bool"));
        sw->setEnabled(!ro);
        line->addWidget(title, 1);
        line->addWidget(sw);
        QObject::connect(sw, &AppSwitch::toggled, row, [c](bool checked) {
            // The value is written before touched(), so that whatever follows from the call
            // already reads the new state.
            c->value().valueText = checked ? QStringLiteral("true") : QStringLiteral("false");
            c->touched();
        });
        // Only the caption is refreshed. The switch itself was set at the build and moves by the
        // user's hand.
        m_refreshValue = [c, title] {
            title->setText(zk::tr(c->value().valueText == QLatin1String("true") ? QStringLiteral("sys_on") : QStringLiteral("sys_off")));
        };
        into->addWidget(new AppFormCard({row}, QMargins(0, 4, 0, 4), host));
        break;
    }
    case ConfigFormat::secret: {
        auto* card = new QWidget(host);
        auto* cbox = new QVBoxLayout(card);
        // The state at build time decides what the input starts with. Later states are read anew
        // in the refresh function.
        const ConfigSecretState s = v.secretState();
        auto* badge = new AppBadge(zk::tr(d::secretKey(s)), d::secretTone(s), AppIcon::lock, card);
        badge->setObjectName(QStringLiteral("secret_status"));
        cbox->addWidget(badge, 0, Qt::AlignLeft);
        if (!ro) {
            AppTextFieldArgs a;
            a.label = zk::tr(QStringLiteral("sys_secret_new"));
            a.icon = AppIcons::icon(AppIcon::key, presentThemeColor().muted(), 20);
            a.obscureText = true;
            a.fieldKey = QStringLiteral("secret-scalar");
            // Only the person types here: an emptied input goes back to the stored value.
            a.onChanged = [c](const QString& t) {
                c->value().secretTyped(t);
                c->touched();
            };
            auto* input = new AppTextField(std::move(a), card);
            // No suggestions and no learning by the input method.
            input->input()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                                Qt::ImhHiddenText);
            // A replacement that is already entered is put back into the new input. In the other
            // states the input stays empty, so a stored secret's marker does not appear as if it
            // were typed text.
            if (s == ConfigSecretState::replaced) input->controller().setText(v.secret);
            cbox->addSpacing(10);
            cbox->addWidget(input);
            auto* buttons = new QHBoxLayout;
            QPushButton* restore = nullptr;
            // Restoring makes sense only if a marker was stored, as there is otherwise no kept
            // secret to return to. The button is then not made at all, and restore stays null for
            // the code below.
            if (isKeepMarker(detail.value)) {
                restore = new QPushButton(zk::tr(QStringLiteral("sys_secret_restore")), card);
                restore->setObjectName(QStringLiteral("secret_restore"));
                restore->setProperty("variant", QStringLiteral("outlined"));
                restore->setEnabled(!isKeepMarker(v.secret));
                QObject::connect(restore, &QPushButton::clicked, card, [c] {
                    c->value().secretRestore();
                    c->touched();
                });
                buttons->addWidget(restore, 1);
            }
            auto* clear = new QPushButton(zk::tr(QStringLiteral("sys_secret_clear")), card);
            clear->setObjectName(QStringLiteral("secret_clear"));
            clear->setProperty("variant", QStringLiteral("dangerOutlined"));
            // Clearing is offered while there is something to clear, and a kept marker counts as
            // that too.
            clear->setEnabled(!v.secret.isEmpty());
            QObject::connect(clear, &QPushButton::clicked, card, [c, input] {
                c->value().secretClear();
                // Emptying the input here must not count as typing: secretTyped with an empty text
                // would go back to the stored value and undo the clearing.
                input->controller().clear();
                c->touched();
            });
            if (restore) {
                // Connected second, and Qt runs handlers in the order of their connection, so the
                // value is restored before the input is emptied.
                QObject::connect(restore, &QPushButton::clicked, card, [input] { input->controller().clear(); });
            }
            buttons->addWidget(clear, 1);
            cbox->addLayout(buttons);
            m_refreshValue = [c, badge, restore, clear] {
                const ConfigSecretState now = c->value().secretState();
                badge->setText(zk::tr(d::secretKey(now)));
                // Restore is off while the marker is held, and comes on once something was typed
                // or the secret was cleared.
                if (restore) restore->setEnabled(!isKeepMarker(c->value().secret));
                clear->setEnabled(!c->value().secret.isEmpty());
            };
        } else {
            m_refreshValue = [c, badge] { badge->setText(zk::tr(d::secretKey(c->value().secretState()))); };
        }
        into->addWidget(new AppFormCard({card}, QMargins(16, 18, 16, 18), host));
        break;
    }
    // Text, numbers, dates and times share one text field, and differ in its height, keyboard and
    // picker button.
    default: {
        const ConfigFormat f = v.format();
        AppTextFieldArgs a;
        a.label = detail.item.name;
        a.icon = AppIcons::icon(AppIcon::tune, presentThemeColor().muted(), 20);
        a.fieldKey = QStringLiteral("scalar");
        // Read-only still selects and copies.
        a.readOnly = ro;
        // Free text starts at four lines and grows without a limit; the other formats keep the
        // field's default height.
        if (f == ConfigFormat::text) {
            a.maxLines = std::nullopt;
            a.minLines = 4;
        }
        QToolButton* pick = nullptr;
        // The controller decides whether a picker is offered. The button then knows two kinds, and
        // whatever is not a date is treated as a time.
        if (c->canPick()) {
            const bool day = f == ConfigFormat::date;
            pick = new QToolButton;
            pick->setObjectName(day ? QStringLiteral("scalar-pick-date") : QStringLiteral("scalar-pick-time"));
            pick->setAutoRaise(true);
            pick->setIcon(AppIcons::icon(day ? AppIcon::calendar : AppIcon::history, presentThemeColor().muted(), 20));
            pick->setAccessibleName(zk::tr(day ? QStringLiteral("sys_config_pick_date") : QStringLiteral("sys_config_pick_time")));
            a.suffix = pick;
        }
        auto* field = new AppTextField(std::move(a), host);
        field->setObjectName(QStringLiteral("scalar_field"));
        field->input()->setFont(monoStyle(14));
        // A number stays as typed: the value check refuses "1,5" with its error rather than the field reading 15.
        if (f == ConfigFormat::int_ || f == ConfigFormat::float_) field->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Filled before the subscription below, so that showing the stored value does not pass for
        // an edit.
        field->controller().setText(v.valueText);
        // Typed and picked texts alike land here.
        field->controller().text().changes(field, [c](const QString& t) {
            // A picked value shown here is the controller's already: no second rebuild inside this one.
            if (c->value().valueText == t) return;
            c->value().valueText = t;
            // Only the save button and the check follow each keystroke; the field keeps its focus.
            c->touched();
        });
        // The button only asks for the picker. The picked text comes back through the controller's
        // value and the refresh function, not through this handler.
        if (pick) QObject::connect(pick, &QToolButton::clicked, field, [c] { c->requestPick(); });
        into->addWidget(field);
        m_refreshValue = [c, field] {
            const ConfigValuePart& now = c->value();
            // A picked value comes from the controller.
            if (field->text() != now.valueText) field->controller().setText(now.valueText);
            const QString err = now.scalarError();
            const auto json = now.textJsonError();
            // Without an error the message is emptied. A text value that fails as JSON gets the
            // more exact JSON message, and other errors go through the key list in checkText.
            field->setErrorText(err.isEmpty() ? QString() : json ? jsonErrorText(*json) : d::checkText(err));
        };
        break;
    }
    }
}

// Lists what a save would change and waits for the confirmation. The answer is true from the
// button and has no value when the sheet is closed in another way, which openSysConfigEditor takes
// as a no.
QCoro::Task<std::optional<bool>> showConfigChangesSheet(QList<JsonChange> changes) {
    namespace d = sys_config_views_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_changes_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 16);
    box->addWidget(new AppSheetTitle(AppSheetTitleArgs{zk::tr(QStringLiteral("sys_changes_title"), {{QStringLiteral("n"), QString::number(changes.size())}})}, sheet));
    // The rows stop at 30 so that a large change stays readable, while the title gives the full
    // number. With 34 changes there are 30 rows and a line that speaks of 4 more.
    for (int i = 0; i < changes.size() && i < 30; ++i) {
        const JsonChange& ch = changes[i];
        auto* row = new QWidget(sheet);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        // An empty path stands for the value as a whole, as with a plain text or number, and gets
        // a translated name instead.
        auto* path = sys_config_views_detail::plainLabel(ch.path.isEmpty() ? zk::tr(QStringLiteral("sys_change_value")) : ch.path, row);
        path->setFont(monoStyle(12));
        path->setWordWrap(true);
        auto* kind = sys_config_views_detail::plainLabel(zk::tr(d::changeLabel(ch.kind)), row);
        kind->setStyleSheet(QStringLiteral("font-size:12px;font-weight:600;color:%1").arg(d::changeColour(ch.kind)));
        line->addWidget(path, 1);
        line->addWidget(kind);
        box->addWidget(row);
    }
    if (changes.size() > 30) {
        auto* more = d::text(zk::tr(QStringLiteral("sys_changes_more"), {{QStringLiteral("n"), QString::number(changes.size() - 30)}}), sheet,
                             QStringLiteral("font-size:12px;color:gray"));
        more->setObjectName(QStringLiteral("sys_changes_more"));
        box->addWidget(more);
    }
    box->addSpacing(16);
    box->addWidget(d::notice(zk::tr(QStringLiteral("sys_config_restart_note")), QStringLiteral("sys_changes_restart_note"), sheet, false,
                             true, AppIcon::refresh));
    box->addSpacing(16);
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("sys_changes_confirm")), sheet);
    confirm->setObjectName(QStringLiteral("sys_changes_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    // The answer travels as std::any and has to hold a bool, the type that sheetAnswer is asked
    // for below.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet] { closeOverlay(sheet, std::any(true)); });
    box->addWidget(confirm);
    return sheetAnswer<bool>(sheet);
}

// Shows the earlier writes of an item and answers with the entry to roll back to, or with no value
// when closed without a choice. The rollback itself is left to the caller.
QCoro::Task<std::optional<ConfigHistory>> showConfigHistorySheet(std::shared_ptr<ConfigHistorySheetState> state) {
    namespace d = sys_config_views_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sys_history_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 12);
    box->addWidget(new AppSheetTitle(AppSheetTitleArgs{zk::tr(QStringLiteral("sys_history"))}, sheet));
    auto* body = new QVBoxLayout;
    box->addLayout(body);
    // Captures by value because the function outlives this call in the subscription below; the
    // shared pointer keeps the state alive for as long.
    const auto rebuild = [sheet, body, state] {
        clearLayoutLater(body);
        // A failure is tested first, so it shows even if entries from an earlier load are still
        // held.
        if (state->failed()) {
            AppLoadFailStateArgs args;
            args.result = state->failure();
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.compact = true;
            args.onRetry = [state] { state->reload(); };
            auto* fail = new AppLoadFailState(std::move(args), sheet);
            fail->setObjectName(QStringLiteral("sys_history_error"));
            body->addWidget(fail);
            return;
        }
        // No list at all means that it is still loading, while an empty list means that it was
        // loaded and has no entries. The two must stay apart, or the sheet would claim an empty
        // history during the load.
        if (!state->entries()) {
            auto* spin = new AppInlineSpinner({}, sheet);
            spin->setObjectName(QStringLiteral("sys_history_loading"));
            body->addWidget(spin, 0, Qt::AlignCenter);
            return;
        }
        if (state->entries()->isEmpty()) {
            auto* empty = d::text(zk::tr(QStringLiteral("sys_history_empty")), sheet, QStringLiteral("color:gray"));
            empty->setObjectName(QStringLiteral("sys_history_empty"));
            body->addWidget(empty);
            return;
        }
        int i = 0;
        for (const ConfigHistory& e : *state->entries()) {
            if (i++ > 0) body->addWidget(new AppDivider(1, 0, 0, sheet));
            auto* row = new QWidget(sheet);
            row->setObjectName(QStringLiteral("sys_history_entry_") + e.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 10, 0, 10);
            auto* col = new QVBoxLayout;
            auto* head = sys_config_views_detail::plainLabel(zk::tr(e.isRollback ? QStringLiteral("sys_history_rollback") : QStringLiteral("sys_history_save")) +
                                        QStringLiteral(" \u00b7 ") + fmtTime(e.created),
                                    row);
            head->setStyleSheet(QStringLiteral("font-size:13px;font-weight:600"));
            col->addWidget(head);
            col->addWidget(d::text(zk::tr(QStringLiteral("sys_history_by"), {{QStringLiteral("sn"), QString::number(e.operatorSn)}}), row,
                                   QStringLiteral("font-size:12px;color:gray")));
            if (!e.paths.isEmpty()) {
                auto* tags = new QWidget(row);
                auto* wrap = new WrapLayout(tags, 4, 4);
                // At most four paths are shown and the rest is counted: seven paths give four
                // badges and one reading +3.
                for (int p = 0; p < e.paths.size() && p < 4; ++p) wrap->addWidget(new AppBadge(e.paths[p], BadgeTone::neutral, std::nullopt, tags));
                if (e.paths.size() > 4) wrap->addWidget(new AppBadge(QStringLiteral("+%1").arg(e.paths.size() - 4), BadgeTone::neutral, std::nullopt, tags));
                col->addWidget(tags);
            }
            line->addLayout(col, 1);
            // Someone who may not write still sees the history, but without the rollback buttons.
            if (!state->readOnly()) {
                auto* roll = new QPushButton(zk::tr(QStringLiteral("sys_rollback")), row);
                roll->setObjectName(QStringLiteral("sys_rollback_") + e.id);
                roll->setProperty("variant", QStringLiteral("text"));
                // The whole entry is copied into the handler, since a reload may replace the list
                // it came from before the click. It is also the type that sheetAnswer expects.
                QObject::connect(roll, &QPushButton::clicked, row, [sheet, e] { closeOverlay(sheet, std::any(e)); });
                line->addWidget(roll);
            }
            body->addWidget(row);
        }
    };
    state->revision().changes(sheet, [rebuild](const quint64&) { rebuild(); });
    rebuild();
    // Comes after the subscription and the first fill, so a change reported right away still
    // reaches the sheet, and the body is not blank until the reply arrives.
    state->reload();
    return sheetAnswer<ConfigHistory>(sheet);
}

}  // namespace zk
