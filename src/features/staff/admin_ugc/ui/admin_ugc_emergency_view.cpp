/*
 * Builds a staff page with up to two role-gated tabs, one for emergency actions on posts, targets
 * or authors and one for evidence. The emergency pane is a thin face over its controller: fields
 * push edits into it, buttons hand it work to launch, and its signals make the pane read the state
 * back and redraw. The pane also reports whether it can be seen, joining a visibility gate, a
 * watched overlay layer and the app lifecycle. The page builds a pane when its tab is selected,
 * keeps the emergency one with its state, and destroys the evidence one when another tab is
 * chosen.
 */
#include "features/staff/admin_ugc/ui/admin_ugc_emergency_view.h"

#include "core/net/app_lifecycle.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/admin_ugc/ui/admin_ugc_view_kit.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/admin_ugc_records.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/visibility_gate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_ugc_emergency_view_detail {

using admin_ugc_view_kit::toneOf;
using admin_ugc_view_kit::faint;
using admin_ugc_view_kit::text;
using admin_ugc_view_kit::clear;

// The widget comes back without a parent; the layout it is added to gives it one, so a caller that
// does not add it has to delete it.
QWidget* spacer(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// Equal stretches on both sides hold the child in the middle at its own width, where a bare column
// entry could be stretched across the row.
QWidget* centred(QWidget* child) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(child);
    row->addStretch(1);
    return box;
}

// An id is kept as typed: what is not one ("12,3") shows its error instead of the field dropping characters.
std::function<std::optional<QString>(const QString&)> idCheck() {
    return [](const QString& text) -> std::optional<QString> {
        const QString t = text.trimmed();
        // A blank field, or one holding only spaces, counts as no error, so an untouched form does
        // not open with warnings. Whether a blank id may be sent is for the controller to decide
        // through canSubmit() and canQuery().
        if (t.isEmpty() || adminUgcNormId(t)) return std::nullopt;
        return zk::tr(QStringLiteral("admin_ugc_em_id_bad"));
    };
}

QIcon icon(AppIcon kind) { return AppIcons::icon(kind, presentThemeColor().primary()); }

}  // namespace admin_ugc_emergency_view_detail

// The result fixes both which tabs exist and their order, emergency first. The strings are more
// than labels: select() compares against them and the page appends them to a translation key, so a
// renamed tab must change in all three places. Roles that match neither group give an empty list,
// which the page shows as a no-role state.
QStringList adminUgcEmergencyTabs(const QList<int>& roles) {
    QStringList tabs;
    if (AdminUgcRoles::any(roles, AdminUgcRoles::emergency)) tabs << QStringLiteral("emergency");
    if (AdminUgcRoles::any(roles, AdminUgcRoles::evidence)) tabs << QStringLiteral("evidence");
    return tabs;
}

// ---- the pane

AdminUgcEmergencyPane::AdminUgcEmergencyPane(AdminUgcEmergencyController* controller, AppLifecycle* lifecycle,
                                             QWidget* parent)
    : QWidget(parent), m_c(controller) {
    namespace d = admin_ugc_emergency_view_detail;
    // The order below matters: the controller is adopted first, the widgets are built next, the
    // signals are connected after that, and only then does onInit() run. sync() uses the form and
    // query widgets without null checks, so no signal may reach it before buildForm() and
    // buildQuery() have both returned.
    setObjectName(QStringLiteral("admin_ugc_em_pane"));
    // Ownership passes to the pane here, so the caller must not delete the controller, and it
    // lives no longer than the pane does.
    controller->setParent(this);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(16, 12, 16, 32);
    col->setSpacing(0);
    col->addWidget(buildForm());
    auto* result = new QWidget;
    // The result and the jobs each get a host widget with a layout of its own, so they can be
    // emptied and refilled without disturbing their neighbours in the column.
    m_resultBox = new QVBoxLayout(result);
    m_resultBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(result);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("admin_ugc_em_jobs"))));
    auto* jobs = new QWidget;
    m_jobsBox = new QVBoxLayout(jobs);
    m_jobsBox->setContentsMargins(0, 0, 0, 0);
    m_jobsBox->setSpacing(8);
    col->addWidget(jobs);
    col->addWidget(d::spacer(10));
    col->addWidget(buildQuery());
    col->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("admin_ugc_em_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Another page over the console, or the other tab, hides the gate.
    QPointer<AdminUgcEmergencyController> c = controller;
    // The first callback runs when the scroll area gets hidden and the second when it is shown.
    // Both only record the fact and leave the decision to syncCover(), because the gate is one of
    // two inputs.
    box->addWidget(new VisibilityGate(
        scroll,
        [this] {
            m_gateShown = false;
            syncCover();
        },
        [this] {
            m_gateShown = true;
            syncCover();
        }));
    if (lifecycle) {
        // The lifecycle object is not owned here, so the controller is the connection's context
        // and the link ends with it. Paused and hidden both count as inactive, only resumed makes
        // it active again, and other states leave the flag as it was.
        QObject::connect(lifecycle, &AppLifecycle::stateChanged, controller, [c](AppLifecycle::State s) {
            if (!c) return;
            if (s == AppLifecycle::State::paused || s == AppLifecycle::State::hidden) c->setAppActive(false);
            if (s == AppLifecycle::State::resumed) c->setAppActive(true);
        });
    }
    QObject::connect(controller, &AdminUgcEmergencyController::changed, this, [this] { sync(); });
    // Job updates have a signal of their own, so a change in one job rebuilds the cards without
    // running the whole form through sync().
    QObject::connect(controller, &AdminUgcEmergencyController::jobsChanged, this, [this] { rebuildJobs(); });
    // sync() writes error texts but never the contents of a text field, so that it cannot disturb
    // typing. When the controller empties its own copy of the reason or the job id, the field has
    // to be told separately.
    QObject::connect(controller, &AdminUgcEmergencyController::reasonCleared, this, [this] { m_reason->clear(); });
    QObject::connect(controller, &AdminUgcEmergencyController::jobIdCleared, this, [this] { m_jobId->clear(); });
    controller->onInit();
    // The first fill is done by hand, since onInit() need not have emitted anything. Jobs need
    // their own call because sync() does not touch them.
    sync();
    rebuildJobs();
}

// The watched layer belongs to the window's tree and can outlive the pane, so the filter is taken
// off first. onClose() has to run in this body: the controller is a child, and Qt deletes children
// in the base destructor that follows.
AdminUgcEmergencyPane::~AdminUgcEmergencyPane() {
    if (m_plainHost) m_plainHost->removeEventFilter(this);
    if (m_c) m_c->onClose();
}

// The search for the layer waits for the first show because the pane is created without a parent.
// In the constructor window() would be the pane itself, and the lookup would search the wrong
// tree. If no layer is found, the next show event tries again.
void AdminUgcEmergencyPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page pushed over every shell lies on a layer of its own and leaves a routed page below it
    // visible to Qt: the gate cannot see it, so the layer is watched too. A console that is itself
    // on that layer is hidden by the layer's own stack, which the gate sees.
    if (m_plainHost) return;
    QWidget* host = window() ? window()->findChild<QWidget*>(QStringLiteral("plain_pages")) : nullptr;
    if (!host || host->isAncestorOf(this)) return;
    m_plainHost = host;
    host->installEventFilter(this);
    // The layer may already be visible when the filter goes on, and then no Show event would come
    // to report it.
    syncCover();
}

// Only observes: the result is the base class's, so the layer still handles its own events.
bool AdminUgcEmergencyPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plainHost && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) syncCover();
    return QWidget::eventFilter(watched, event);
}

// The single place where the two cover signals meet. The pane counts as uncovered only when the
// gate is shown and the layer is not visible: with the gate shown and the layer visible the
// controller gets false, and once the layer hides it gets true. App activity goes to the
// controller separately through setAppActive().
void AdminUgcEmergencyPane::syncCover() {
    const bool plainOver = m_plainHost && m_plainHost->isVisible();
    if (m_c) m_c->setUncovered(m_gateShown && !plainOver);
}

// Builds all three mode boxes at once and leaves it to sync() to show the one that fits, so text
// typed in one mode is still there after switching away and back. Needs m_c to be set, because
// initial values and the choice of modes are read from it.
QWidget* AdminUgcEmergencyPane::buildForm() {
    namespace d = admin_ugc_emergency_view_detail;
    AdminUgcEmergencyController* c = m_c;
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(appNotice(QStringLiteral("admin_ugc_em_notice"), zk::tr(QStringLiteral("admin_ugc_em_notice")),
                             NoticeTone::warn)
                       .make());
    // An empty host for the failure notice, which sync() refills; placing it here keeps the notice
    // above the card.
    auto* fail = new QWidget;
    m_failBox = new QVBoxLayout(fail);
    m_failBox->setContentsMargins(0, 0, 0, 0);
    m_failBox->setSpacing(0);
    col->addWidget(fail);
    col->addWidget(d::spacer(12));

    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->column()->setSpacing(12);
    AppSelectFieldArgs<QString> mode;
    mode.options.push_back({QStringLiteral("post"), zk::tr(QStringLiteral("admin_ugc_em_mode_post"))});
    mode.options.push_back({QStringLiteral("target"), zk::tr(QStringLiteral("admin_ugc_em_mode_target"))});
    // Asked once, while the form is built; sync() updates the chosen value later but not the list
    // of modes.
    if (c->authorOffered())
        mode.options.push_back({QStringLiteral("author"), zk::tr(QStringLiteral("admin_ugc_em_mode_author"))});
    mode.value = c->mode();
    // The field callbacks hold the controller as a bare pointer, which relies on the constructor
    // having made it a child of this pane.
    mode.onChanged = [c](const QString& v) { c->setMode(v); };
    mode.label = zk::tr(QStringLiteral("admin_ugc_em_mode"));
    mode.icon = AppIcon::gavel;
    mode.keyPrefix = QStringLiteral("admin_ugc_em_mode_");
    mode.key = QStringLiteral("admin_ugc_em_mode");
    m_mode = new AppSelectField<QString>(std::move(mode));
    card->addChild(m_mode);

    // Post mode.
    m_postBox = new QWidget;
    auto* post = new QVBoxLayout(m_postBox);
    post->setContentsMargins(0, 0, 0, 0);
    post->setSpacing(0);
    AppTextFieldArgs ids;
    ids.label = zk::tr(QStringLiteral("admin_ugc_em_postids"));
    ids.icon = d::icon(AppIcon::localOffer);
    ids.hint = zk::tr(QStringLiteral("admin_ugc_em_postids_hint"));
    ids.minLines = 2;
    ids.maxLines = 5;
    ids.fieldKey = QStringLiteral("admin_ugc_em_postids");
    ids.onChanged = [c](const QString& t) { c->setIdsText(t); };
    m_ids = new AppTextField(std::move(ids));
    if (!c->idsText().isEmpty()) {
        // Ids handed over when the page was opened are put in the field. The copy is taken first
        // because setting the text may run onChanged, which writes back into the controller's own
        // string. The field may wrap either kind of editor, so both are tried.
        const QString given = c->idsText();
        if (m_ids->plainEdit()) m_ids->plainEdit()->setPlainText(given);
        else if (m_ids->lineEdit()) m_ids->lineEdit()->setText(given);
    }
    post->addWidget(m_ids);
    post->addWidget(d::spacer(6));
    m_idsCount = d::text({}, 12, QStringLiteral("admin_ugc_em_postids_count"), 1, d::faint());
    post->addWidget(m_idsCount);
    auto* replies = new QWidget;
    auto* rrow = new QHBoxLayout(replies);
    rrow->setContentsMargins(0, 8, 0, 0);
    auto* rtexts = new QVBoxLayout;
    rtexts->setSpacing(2);
    rtexts->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_em_replies")), 14, {}, 2));
    rtexts->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_em_replies_hint")), 12, {}, 2, d::faint()));
    rrow->addLayout(rtexts, 1);
    m_replies = new AppSwitch(c->withReplies());
    m_replies->setObjectName(QStringLiteral("admin_ugc_em_replies"));
    m_replies->setAccessibleName(zk::tr(QStringLiteral("admin_ugc_em_replies")));
    QObject::connect(m_replies, &AppSwitch::toggled, this, [c](bool on) { c->setWithReplies(on); });
    rrow->addWidget(m_replies, 0, Qt::AlignVCenter);
    post->addWidget(replies);
    card->addChild(m_postBox);

    // Target mode.
    m_targetBox = new QWidget;
    auto* target = new QVBoxLayout(m_targetBox);
    target->setContentsMargins(0, 0, 0, 0);
    target->setSpacing(0);
    auto* state = new QWidget;
    // Holds whatever stands in for the choices while there are none to pick: a spinner, a load
    // failure or a notice. syncTypes() fills it and hides the choices beside it.
    m_typesState = new QVBoxLayout(state);
    m_typesState->setContentsMargins(0, 0, 0, 0);
    target->addWidget(state);
    m_choices = new QWidget;
    auto* choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(0);
    AppSelectFieldArgs<int> type;
    type.label = zk::tr(QStringLiteral("admin_ugc_em_type"));
    type.icon = AppIcon::category;
    type.keyPrefix = QStringLiteral("admin_ugc_em_type_");
    type.key = QStringLiteral("admin_ugc_em_type");
    // The options are left empty here; syncTypes() supplies them once the controller has a list.
    type.onChanged = [c](const int& v) { c->setType(v); };
    m_type = new AppSelectField<int>(std::move(type));
    choices->addWidget(m_type);
    choices->addWidget(d::spacer(12));
    AppTextFieldArgs tid;
    tid.label = zk::tr(QStringLiteral("admin_ugc_em_target"));
    tid.icon = d::icon(AppIcon::localOffer);
    tid.validator = d::idCheck();
    tid.fieldKey = QStringLiteral("admin_ugc_em_target");
    tid.onChanged = [c](const QString& t) { c->setTargetText(t); };
    choices->addWidget(new AppTextField(std::move(tid)));
    // Shown only if the controller says the types do not come from the server, and decided once at
    // build time.
    if (!c->serverTypes()) {
        choices->addWidget(d::spacer(6));
        choices->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_em_types_local")), 12,
                                   QStringLiteral("admin_ugc_em_types_local"), 2, d::faint()));
    }
    target->addWidget(m_choices);
    card->addChild(m_targetBox);

    // Author mode.
    m_authorBox = new QWidget;
    auto* author = new QVBoxLayout(m_authorBox);
    author->setContentsMargins(0, 0, 0, 0);
    AppTextFieldArgs sn;
    sn.label = zk::tr(QStringLiteral("admin_ugc_em_sn"));
    sn.icon = d::icon(AppIcon::person);
    sn.validator = d::idCheck();
    sn.fieldKey = QStringLiteral("admin_ugc_em_sn");
    sn.onChanged = [c](const QString& t) { c->setSnText(t); };
    m_sn = new AppTextField(std::move(sn));
    author->addWidget(m_sn);
    card->addChild(m_authorBox);

    AppTextFieldArgs reason;
    reason.label = zk::tr(QStringLiteral("admin_ugc_em_reason"));
    reason.icon = d::icon(AppIcon::chatBubble);
    reason.minLines = 2;
    reason.maxLines = 4;
    reason.fieldKey = QStringLiteral("admin_ugc_em_reason");
    reason.onChanged = [c](const QString& t) { c->setReasonText(t); };
    m_reason = new AppTextField(std::move(reason));
    // The count in code points; typing on past 500 is possible, the count turns to a warning.
    auto* reasonBox = new QWidget;
    auto* rcol = new QVBoxLayout(reasonBox);
    rcol->setContentsMargins(0, 0, 0, 0);
    rcol->setSpacing(2);
    rcol->addWidget(m_reason);
    // The starting text is only a placeholder until the first sync() writes the real length.
    m_reasonCount = d::text(QStringLiteral("0/500"), 12, QStringLiteral("admin_ugc_em_reason_count"), 1, d::faint());
    m_reasonCount->setAlignment(Qt::AlignRight);
    rcol->addWidget(m_reasonCount);
    card->addChild(reasonBox);

    m_submit = new QPushButton(zk::tr(QStringLiteral("admin_ugc_em_submit")));
    m_submit->setObjectName(QStringLiteral("admin_ugc_em_submit"));
    m_submit->setMinimumHeight(44);
    m_submit->setStyleSheet(QStringLiteral("QPushButton{background:#B71C1C;color:white;border:none;border-radius:8px;"
                                           "font-weight:600;}QPushButton:disabled{background:#D9A3A3;}"));
    // The click passes through m_c at the time it happens, with a null check, so a click without a
    // controller does nothing.
    QObject::connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_c) m_c->launch(m_c->submit());
    });
    card->addChild(m_submit);
    // The spinner is built visible and stays in the card; sync() shows it only while a submit is
    // running.
    m_spinner = d::centred(new AppInlineSpinner);
    card->addChild(m_spinner);
    col->addWidget(card);
    return form;
}

QWidget* AdminUgcEmergencyPane::buildQuery() {
    namespace d = admin_ugc_emergency_view_detail;
    AdminUgcEmergencyController* c = m_c;
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("admin_ugc_em_query_card"));
    AppTextFieldArgs id;
    id.label = zk::tr(QStringLiteral("admin_ugc_em_jobid"));
    id.icon = d::icon(AppIcon::search);
    id.validator = d::idCheck();
    id.fieldKey = QStringLiteral("admin_ugc_em_jobid");
    id.onChanged = [c](const QString& t) { c->setJobIdText(t); };
    // Enter in the field starts the same query as the button below.
    id.onSubmitted = [this](const QString&) {
        if (m_c) m_c->launch(m_c->query());
    };
    m_jobId = new AppTextField(std::move(id));
    card->addChild(m_jobId);
    card->addChild(d::spacer(8));
    m_query = new QPushButton(zk::tr(QStringLiteral("admin_ugc_em_query")));
    m_query->setObjectName(QStringLiteral("admin_ugc_em_query"));
    m_query->setMinimumHeight(40);
    QObject::connect(m_query, &QPushButton::clicked, this, [this] {
        if (m_c) m_c->launch(m_c->query());
    });
    card->addChild(m_query);
    return card;
}

// Pulls the whole form state from the controller and may run any number of times. It only reads
// from the controller and must not cause a write back, or a changed signal would lead to another
// sync() and so on.
void AdminUgcEmergencyPane::sync() {
    namespace d = admin_ugc_emergency_view_detail;
    AdminUgcEmergencyController* c = m_c;
    if (!c) return;
    using Fail = AdminUgcEmergencyController::Fail;
    // The notice is rebuilt each time, so an empty failure text removes the old one. A denial is
    // shown as information with a lock, and the other failures as a warning with an error icon.
    d::clear(m_failBox);
    const QString failText = c->failText();
    if (!failText.isEmpty()) {
        m_failBox->addWidget(d::spacer(8));
        const bool denied = c->fail() == Fail::denied;
        m_failBox->addWidget(
            appNotice(QStringLiteral("admin_ugc_em_fail_") + AdminUgcEmergencyController::failName(c->fail()), failText,
                      denied ? NoticeTone::info : NoticeTone::warn)
                .icon(denied ? AppIcon::lock : AppIcon::error)
                .make());
    }
    // The current arguments are copied, altered and set again, so the options, the callback and
    // the keys from buildForm() survive. Leaving any of them out of the new arguments would drop
    // them.
    AppSelectFieldArgs<QString> mode = m_mode->args();
    mode.value = c->mode();
    mode.enabled = !c->submitting();
    m_mode->setArgs(std::move(mode));
    m_postBox->setVisible(c->mode() == QLatin1String("post"));
    m_targetBox->setVisible(c->mode() == QLatin1String("target"));
    m_authorBox->setVisible(c->mode() == QLatin1String("author"));

    const AdminUgcPostIds ids = c->ids();
    const QString idsError = c->idsError();
    m_ids->setErrorText(idsError);
    // A list with a bad entry counts as 0 instead of showing a partial number: three readable ids
    // with the bad flag set still give 0, and the error text above explains why.
    m_idsCount->setText(zk::trCount(QStringLiteral("admin_ugc_em_postids_count"), ids.bad ? 0 : ids.ids.size()));
    m_replies->setEnabled(!c->submitting());
    if (m_replies->isChecked() != c->withReplies()) {
        // Without the blocker setChecked() would emit toggled, which calls setWithReplies() and
        // feeds a value just read from the controller back into it.
        const QSignalBlocker quiet(m_replies);
        m_replies->setChecked(c->withReplies());
    }
    syncTypes();
    m_sn->setErrorText(c->snError().value_or(QString()));
    m_reason->setErrorText(c->reasonError());
    const int len = c->reasonLength();
    m_reasonCount->setText(QString::number(len) + QStringLiteral("/500"));
    QPalette p = m_reasonCount->palette();
    // The comparison is strict: with a limit of 500, a length of 500 keeps the faint colour and
    // 501 turns to the warning colour.
    p.setColor(QPalette::WindowText, len > kAdminUgcMaxReason ? presentThemeColor().warnText() : d::faint());
    m_reasonCount->setPalette(p);
    m_reasonCount->setProperty("over", len > kAdminUgcMaxReason);
    m_submit->setEnabled(c->canSubmit());
    m_spinner->setVisible(c->submitting());
    m_jobId->setErrorText(c->queryError().value_or(QString()));
    m_query->setEnabled(c->canQuery());
    rebuildResult();
}

void AdminUgcEmergencyPane::syncTypes() {
    namespace d = admin_ugc_emergency_view_detail;
    AdminUgcEmergencyController* c = m_c;
    // 0 failed, 1 loading, 2 choices, 3 none offered.
    const int shown = c->typesFailed() ? 0 : !c->types() ? 1 : c->types()->isEmpty() ? 3 : 2;
    // sync() runs on every change, including typing. Rebuilding only on a new state keeps the
    // spinner from restarting and the retry button from being replaced under the pointer.
    if (shown != m_typesShown) {
        m_typesShown = shown;
        d::clear(m_typesState);
        if (shown == 0) {
            AppLoadFailStateArgs a;
            // The stored error is wrapped as an exception pointer because that is the form the
            // failure widget takes; without one only the message is given.
            if (c->typesError()) a.error = std::make_exception_ptr(*c->typesError());
            a.message = zk::tr(QStringLiteral("admin_ugc_em_types_failed"));
            a.compact = true;
            a.messageKey = QStringLiteral("admin_ugc_em_types_failed");
            QPointer<AdminUgcEmergencyController> guard = c;
            a.onRetry = [guard] {
                if (guard) guard->launch(guard->loadTypes());
            };
            m_typesState->addWidget(new AppLoadFailState(std::move(a)));
        } else if (shown == 1) {
            m_typesState->addWidget(d::centred(new AppInlineSpinner));
        } else if (shown == 3) {
            m_typesState->addWidget(
                appNotice(QStringLiteral("admin_ugc_em_types_none"), zk::tr(QStringLiteral("admin_ugc_em_types_none")))
                    .make());
        }
    }
    m_choices->setVisible(shown == 2);
    AppSelectFieldArgs<int> type = m_type->args();
    type.options.clear();
    // With no list yet, value_or() yields an empty one and the field ends up without options. It
    // returns by value, and the loop keeps that value alive until it ends.
    for (const auto& [code, label] : c->types().value_or(QList<std::pair<int, QString>>()))
        type.options.push_back({code, label});
    type.value = c->type();
    type.enabled = !c->submitting();
    m_type->setArgs(std::move(type));
}

void AdminUgcEmergencyPane::rebuildResult() {
    namespace d = admin_ugc_emergency_view_detail;
    // Clearing comes before the check, so the old card disappears when the controller no longer
    // has a result.
    d::clear(m_resultBox);
    AdminUgcEmergencyController* c = m_c;
    if (!c || !c->result()) return;
    // The reference points into the controller's own result and is used only within this call; the
    // card keeps texts made from it. With 5 done and 2 failed, the placeholders d and f become 5
    // and 2.
    const AdminUgcEmergencyResult& r = *c->result();
    m_resultBox->addWidget(d::spacer(12));
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("admin_ugc_em_result"));
    card->column()->setSpacing(0);
    card->addChild(d::text(zk::tr(QStringLiteral("admin_ugc_em_result"),
                                  {{QStringLiteral("d"), QString::number(r.done)}, {QStringLiteral("f"), QString::number(r.failed)}}),
                           13, QStringLiteral("admin_ugc_em_result_text"), 2));
    if (r.mediaLater) {
        card->addChild(d::spacer(8));
        card->addChild(appNotice(QStringLiteral("admin_ugc_em_media_later"),
                                 zk::tr(QStringLiteral("admin_ugc_em_media_later")), NoticeTone::warn)
                           .icon(AppIcon::play)
                           .make());
    }
    // An empty job id means there is no job to point to, so the line that refers to one is left
    // out.
    if (!r.jobId.isEmpty()) {
        card->addChild(d::spacer(8));
        card->addChild(d::text(zk::tr(QStringLiteral("admin_ugc_em_to_job")), 12, QStringLiteral("admin_ugc_em_to_job"), 2,
                               d::faint()));
    }
    m_resultBox->addWidget(card);
}

// Drops every card and makes new ones in the controller's order, so a card holds no state that has
// to survive an update; anything lasting belongs in the job entry.
void AdminUgcEmergencyPane::rebuildJobs() {
    namespace d = admin_ugc_emergency_view_detail;
    d::clear(m_jobsBox);
    AdminUgcEmergencyController* c = m_c;
    if (!c) return;
    for (const auto& entry : c->jobs()) m_jobsBox->addWidget(jobCard(*entry));
}

// Turns one entry into a finished card without a parent, which rebuildJobs() places. The job id is
// part of many object names here, so the cards' widgets can be told apart as long as the ids
// differ.
QWidget* AdminUgcEmergencyPane::jobCard(const AdminUgcJobEntry& e) {
    namespace d = admin_ugc_emergency_view_detail;
    const ThemeColor& tc = presentThemeColor();
    // The button callbacks run long after this call, so they take the id by value and a guarded
    // controller pointer. Capturing the entry by reference would tie them to an object that the
    // controller may have replaced.
    const QString id = e.id;
    QPointer<AdminUgcEmergencyController> c = m_c;
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    const AdminUgcJobLook look = adminUgcJobState(e.state);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addWidget(new AppBadge(look.badge.label, d::toneOf(look.badge.tone)));
    badgeRow->addStretch(1);
    col->addLayout(badgeRow);
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(4);
    QLabel* idText = d::text(id, 13, QStringLiteral("admin_ugc_job_id_") + id, 2, std::nullopt, true);
    idRow->addWidget(idText, 1);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("admin_ugc_job_copy_") + id);
    copy->setIcon(AppIcons::icon(AppIcon::copy, tc.primary(), 18));
    copy->setIconSize(QSize(18, 18));
    copy->setAutoRaise(true);
    copy->setToolTip(zk::tr(QStringLiteral("admin_ugc_job_copy")));
    QObject::connect(copy, &QToolButton::clicked, copy, [c, id] {
        if (c) c->copy(id);
    });
    idRow->addWidget(copy);
    col->addLayout(idRow);
    col->addWidget(d::text(e.summary, 13, {}, 2));
    col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_job_counts"),
                                  {{QStringLiteral("d"), QString::number(e.done)}, {QStringLiteral("f"), QString::number(e.failed)}}),
                           12, QStringLiteral("admin_ugc_job_counts_") + id, 2, d::faint()));
    // The two hints depend on the numeric state and exclude each other: 3 adds the retry hint with
    // the number of failed items, and 4 adds the manual hint in the danger colour. Other states
    // get neither.
    if (e.state == 3)
        col->addWidget(
            d::text(zk::trCount(QStringLiteral("admin_ugc_job_retry_hint"), e.failed, {}, QStringLiteral("f")), 12,
                    QStringLiteral("admin_ugc_job_retry_") + id, 2, tc.warnText()));
    if (e.state == 4)
        col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_job_manual_hint")), 12,
                               QStringLiteral("admin_ugc_job_manual_") + id, 2, tc.dangerAction()));
    // Zero or less is taken as no update time, which avoids printing a date near the epoch.
    if (e.updateMs > 0)
        col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_job_updated"), {{QStringLiteral("t"), localTimeText(e.updateMs)}}),
                               12, {}, 1, d::faint()));
    // The stop reason is separate from the job state, so one of these parts can appear beside a
    // state hint. A timeout adds a plain line, a denial a notice with a lock, and repeated errors
    // a block with its own retry.
    if (e.stop == AdminUgcJobStop::timeout)
        col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_job_stopped")), 12,
                               QStringLiteral("admin_ugc_job_stopped_") + id, 2, d::faint()));
    if (e.stop == AdminUgcJobStop::denied) {
        col->addWidget(d::spacer(4));
        col->addWidget(
            appNotice(QStringLiteral("admin_ugc_job_denied_") + id, zk::tr(QStringLiteral("admin_ugc_em_denied")))
                .icon(AppIcon::lock)
                .make());
    }
    if (e.stop == AdminUgcJobStop::errors) {
        col->addWidget(d::spacer(4));
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("admin_ugc_job_errors"));
        a.compact = true;
        a.retryKey = QStringLiteral("admin_ugc_job_retry_btn_") + id;
        a.onRetry = [c, id] {
            if (c) c->retry(id);
        };
        auto* err = new AppErrorState(std::move(a));
        err->setObjectName(QStringLiteral("admin_ugc_job_error_") + id);
        col->addWidget(err);
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // While the entry is busy the spinner takes the place of the refresh button, so this card
    // offers no second refresh until a rebuild shows it idle. The margins give the small spinner
    // some of the room the button would take.
    if (e.busy) {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("admin_ugc_job_busy_") + id);
        actions->addWidget(spin);
        actions->setContentsMargins(12, 12, 12, 12);
    } else {
        auto* refresh = new QPushButton(zk::tr(QStringLiteral("refresh")));
        refresh->setObjectName(QStringLiteral("admin_ugc_job_refresh_") + id);
        refresh->setFlat(true);
        QObject::connect(refresh, &QPushButton::clicked, refresh, [c, id] {
            if (c) c->refresh(id);
        });
        actions->addWidget(refresh);
    }
    col->addLayout(actions);
    auto* card = new AdminCard(inner);
    card->setObjectName(QStringLiteral("admin_ugc_job_") + id);
    return card;
}

// ---- the view

AdminUgcEmergencyView::AdminUgcEmergencyView(AdminUgcEmergencyViewArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_title(zk::tr(QStringLiteral("admin_ugc_em_title"))) {
    // Members are used from here on because the argument object was moved into m_args and no
    // longer holds its values. The tab list is computed once, so the page does not react to roles
    // that change later.
    setObjectName(QStringLiteral("admin_ugc_em_page"));
    m_tabs = adminUgcEmergencyTabs(m_args.roles);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The app bar receives the address of the title, which is why the title is a member; a local
    // string would be gone after this constructor.
    bar.title = &m_title;
    bar.backAction = m_args.back;
    col->addWidget(new AppbarWidget(std::move(bar)));
    if (m_tabs.isEmpty()) {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(16, 48, 16, 16);
        auto* empty = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("admin_ugc_em_no_role")));
        empty->setObjectName(QStringLiteral("admin_ugc_em_no_role"));
        box->addWidget(empty);
        box->addStretch(1);
        col->addWidget(holder, 1);
        // This early return leaves the page without a stack. select() copes because its range
        // check rejects every index when the tab list is empty.
        return;
    }
    // A single tab needs no strip, so m_strip may stay unset and select() tests it before use.
    if (m_tabs.size() >= 2) {
        QStringList labels;
        for (const QString& t : m_tabs) labels << zk::tr(QStringLiteral("admin_ugc_em_tab_") + t);
        m_strip = new AppTabStrip(labels, 0, [this](int i) { select(i); });
        m_strip->setObjectName(QStringLiteral("admin_ugc_em_tabs"));
        col->addWidget(m_strip);
    }
    m_stack = new QStackedWidget;
    // One empty page per tab makes a stack index equal to a tab index from the start, and select()
    // then swaps real panes into those places.
    for (int i = 0; i < m_tabs.size(); ++i) m_stack->addWidget(new QWidget);
    col->addWidget(m_stack, 1);
    select(0);
}

// Brings each tab in line with the new choice, including those being left, and switches the stack
// last, when the chosen page is in place. An index out of range changes nothing.
void AdminUgcEmergencyView::select(int tab) {
    if (tab < 0 || tab >= m_tabs.size()) return;
    m_tab = tab;
    if (m_strip) m_strip->setIndex(tab);
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool here = i == tab;
        if (m_tabs[i] == QLatin1String("emergency")) {
            // The pane is built on the first selection only and then kept, so typed text and
            // followed jobs survive a visit to the other tab. Someone who never opens this tab
            // causes no controller to be made.
            if (here && !m_pane) {
                auto* controller = new AdminUgcEmergencyController(adminUgcEmergencyCallsOver(m_args.api), m_args.ports,
                                                                   m_args.roles, m_args.postIds);
                m_pane = new AdminUgcEmergencyPane(controller, m_args.lifecycle);
                QWidget* old = m_stack->widget(i);
                // Inserting first and removing after keeps the indexes aligned: with two tabs,
                // inserting at 0 gives pane, old, other, and removing the old page leaves pane,
                // other. removeWidget() does not delete the page, so that is done separately.
                m_stack->insertWidget(i, m_pane);
                m_stack->removeWidget(old);
                old->deleteLater();
            }
            // Runs for the tab being left as well, so the controller learns that it is no longer
            // active although its pane still exists.
            if (m_pane && m_pane->controller()) m_pane->controller()->setActive(here);
        } else if (m_tabs[i] == QLatin1String("evidence")) {
            // Made on each selection, dropped as soon as another tab is chosen.
            QWidget* old = m_stack->widget(i);
            // The page in this slot was read before any insertion: it is the placeholder when the
            // tab is opened and the evidence pane when it is left. Choosing the evidence tab again
            // while it is open matches neither branch and keeps the pane.
            if (here && !m_evidence) {
                QWidget* pane = m_args.evidencePane ? m_args.evidencePane(m_args.api, nullptr) : nullptr;
                // Without a factory, or when the factory returns null, an empty widget fills the
                // slot, so the stack keeps one page per tab.
                if (!pane) pane = new QWidget;
                if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("admin_ugc_ev_pane"));
                m_evidence = pane;
                m_stack->insertWidget(i, pane);
                m_stack->removeWidget(old);
                old->deleteLater();
            } else if (!here && m_evidence) {
                // Gone at once, with whatever it holds: the tab strip, not the pane, asked for this.
                m_stack->insertWidget(i, new QWidget);
                m_stack->removeWidget(old);
                // The member is reset before the delete, so code that runs during destruction does
                // not find a pointer to a half-destroyed pane, and the next selection builds a new
                // one.
                m_evidence = nullptr;
                delete old;
            }
        }
    }
    m_stack->setCurrentIndex(tab);
}

}  // namespace zk
