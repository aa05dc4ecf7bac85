/*
 * Builds the page that lists the system roles with their address ranges and the page that edits
 * the ranges of one role. The list page redraws its whole body when the load state, the roles or
 * the viewer's own address changes, and passes taps, pulls and retries to its controller. The edit
 * page keeps its frame: the range editor reports edits to the controller, and a new revision makes
 * refresh() update the save action, the progress bar and the notices. The editor itself is
 * replaced only when the controller's list generation differs from the one it was built for, so an
 * ordinary refresh leaves the user's input alone.
 */
#include "features/staff/sys_roles/ui/sys_roles_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_roles_views_detail {

// Orange marks a role outside scope 3 that has no ranges; green marks that the viewer's address is
// inside a role's ranges.
const QColor kOrange(0xff7800);
const QColor kGreen(0x007800);

// Plain text format matters here because role names and codes pass through this helper, and a
// label left to guess could render them as rich text.
QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QLabel* iconLabel(AppIcon icon, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(icon, colour, 16));
    return l;
}

// For the icon danger wins over warn, and with neither set it is the info icon. Both flags are
// passed on as given.
AppNotice* notice(const QString& message, const QString& key, QWidget* parent, bool danger, bool warn) {
    AppNoticeArgs args;
    args.icon = danger ? AppIcon::block : warn ? AppIcon::warning : AppIcon::info;
    args.message = message;
    args.danger = danger;
    args.warn = warn;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// Returns a translation key, not display text, so the caller has to pass it through zk::tr(). Any
// value other than 1 or 2 gets the user label.
QString scopeLabel(int scope) {
    if (scope == 1) return QStringLiteral("sys_scope_system");
    if (scope == 2) return QStringLiteral("sys_scope_staff");
    return QStringLiteral("sys_scope_user");
}

// Uses the same cases as scopeLabel(). A new scope has to be added in both, or its badge will pair
// the wrong tone and text.
BadgeTone scopeTone(int scope) {
    if (scope == 1) return BadgeTone::critical;
    if (scope == 2) return BadgeTone::warn;
    return BadgeTone::success;
}

// Reads the address once, at build time. It stays up to date because a change of myIp() makes
// SysRolesView build a new card. An empty address shows as "-" and gets no copy button.
QWidget* originCard(const SysRolesController& controller, QWidget* parent) {
    const QString ip = controller.myIp().get();
    namespace d = sys_roles_views_detail;
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("sys_origin_card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->addWidget(d::iconLabel(AppIcon::hub, QColor(0x1565c0), card));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(d::label(zk::tr(QStringLiteral("sys_my_origin")), card, QStringLiteral("color:gray")));
    auto* address = d::label(ip.isEmpty() ? QStringLiteral("-") : ip, card);
    address->setObjectName(QStringLiteral("sys_origin_ip"));
    address->setFont(monoStyle(16, QFont::DemiBold));
    col->addWidget(address);
    auto* desc = d::label(zk::tr(QStringLiteral("sys_origin_desc")), card, QStringLiteral("font-size:11px;color:gray"));
    desc->setWordWrap(true);
    col->addWidget(desc);
    row->addLayout(col, 1);
    if (!ip.isEmpty()) {
        auto* copy = new QToolButton(card);
        copy->setObjectName(QStringLiteral("sys_origin_copy"));
        copy->setAutoRaise(true);
        copy->setIcon(AppIcons::icon(AppIcon::copy, QColor(Qt::gray), 18));
        copy->setToolTip(zk::tr(QStringLiteral("copy")));
        const SysRolesController* c = &controller;
        // The card is the context object, so the connection ends when the card is destroyed. The
        // handler holds nothing but the controller pointer, and the controller does the copying.
        QObject::connect(copy, &QToolButton::clicked, card, [c] { c->copyMyIp(); });
        row->addWidget(copy);
    }
    return new AppFormCard({card}, QMargins(0, 0, 0, 0), parent);
}

// Below the heading a card shows one of three things: a note for a role that does not open, the
// ranges with a line about the viewer's address, or a line saying that access is unrestricted.
QWidget* roleCard(const SysRole& role, const QString& myIp, std::function<void()> onTap, QWidget* parent) {
    namespace d = sys_roles_views_detail;
    auto* card = new TapTarget(parent);
    card->setObjectName(QStringLiteral("role-card-") + QString::number(role.id));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 10, 12, 10);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* id = d::label(QString::number(role.id), card, QStringLiteral("background:palette(alternate-base);border-radius:6px;"));
    id->setFont(monoStyle(12, QFont::Bold));
    id->setFixedSize(34, 34);
    id->setAlignment(Qt::AlignCenter);
    head->addWidget(id);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* name = d::label(role.displayText(), card, QStringLiteral("font-size:14px;font-weight:600"));
    names->addWidget(name);
    auto* code = d::label(role.code, card, QStringLiteral("color:gray"));
    code->setFont(monoStyle(11));
    names->addWidget(code);
    head->addLayout(names, 1);
    auto* badges = new QWidget(card);
    badges->setObjectName(QStringLiteral("role-badges"));
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(new AppBadge(zk::tr(d::scopeLabel(role.scope)), d::scopeTone(role.scope), std::nullopt, badges));
    // Any state other than 1 is shown as disabled; an enabled role has just its scope badge.
    if (role.state != 1) badgeRow->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_role_disabled")), BadgeTone::neutral, std::nullopt, badges));
    head->addWidget(badges);
    // This one answer decides the arrow, the note about ranges and the tap action, which keeps the
    // three in agreement.
    const bool opens = SysRolesController::opens(role);
    // A role that does not open gets an empty label with the same fixed width of 24, so the badges
    // line up from card to card.
    QLabel* chevron = opens ? d::iconLabel(AppIcon::chevronRight, QColor(Qt::gray), card) : d::label({}, card);
    chevron->setObjectName(QStringLiteral("role-chevron"));
    chevron->setFixedWidth(24);
    head->addWidget(chevron);
    col->addLayout(head);

    // Parsed once; the pills, the overflow count and the address check below all work from this
    // list.
    const QList<Cidr> nets = parseRanges(role.ips);
    if (!opens) {
        auto* none = d::label(zk::tr(QStringLiteral("sys_role_user_no_ips")), card, QStringLiteral("color:gray"));
        none->setObjectName(QStringLiteral("role-no-ips"));
        col->addWidget(none);
    } else if (!nets.isEmpty()) {
        auto* pills = new QHBoxLayout;
        // At most three ranges are spelled out. Five ranges give three pills and a "+2" badge,
        // while exactly three give no badge.
        for (int i = 0; i < nets.size() && i < 3; ++i) {
            auto* pill = d::label(nets[i].toString(), card, QStringLiteral("background:palette(alternate-base);border-radius:4px;padding:1px 6px;"));
            pill->setObjectName(QStringLiteral("role-pill"));
            pill->setFont(monoStyle(11));
            pills->addWidget(pill);
        }
        if (nets.size() > 3) {
            auto* more = new AppBadge(QStringLiteral("+") + QString::number(nets.size() - 3), BadgeTone::neutral, std::nullopt, card);
            more->setObjectName(QStringLiteral("role-more"));
            pills->addWidget(more);
        }
        pills->addStretch(1);
        col->addLayout(pills);
        // Without a known address there is nothing to compare, so the line is left out instead of
        // claiming that the viewer is outside.
        if (!myIp.isEmpty()) {
            const bool in = allowsAddress(nets, myIp);
            auto* me = new QWidget(card);
            me->setObjectName(in ? QStringLiteral("role-me-in") : QStringLiteral("role-me-out"));
            auto* meRow = new QHBoxLayout(me);
            meRow->setContentsMargins(0, 0, 0, 0);
            const QColor colour = in ? d::kGreen : QColor(Qt::gray);
            meRow->addWidget(d::iconLabel(in ? AppIcon::check : AppIcon::block, colour, me));
            meRow->addWidget(d::label(zk::tr(in ? QStringLiteral("sys_ip_me_in") : QStringLiteral("sys_ip_me_out")), me,
                                      QStringLiteral("color:") + colour.name()), 1);
            col->addWidget(me);
        }
    } else {
        auto* open = new QWidget(card);
        open->setObjectName(QStringLiteral("role-open"));
        auto* row = new QHBoxLayout(open);
        row->setContentsMargins(0, 0, 0, 0);
        // Scope 3 without ranges is shown in neutral grey. For other scopes the same state is
        // drawn in orange to stand out.
        const QColor colour = role.scope == 3 ? QColor(Qt::gray) : d::kOrange;
        row->addWidget(d::iconLabel(AppIcon::globe, colour, open));
        row->addWidget(d::label(zk::tr(QStringLiteral("sys_ip_unrestricted_short")), open, QStringLiteral("color:") + colour.name()), 1);
        col->addWidget(open);
    }
    // For a role that does not open, the callback is dropped and the card does not react to taps.
    if (opens) card->setOnTap(std::move(onTap));
    return card;
}

}  // namespace sys_roles_views_detail

// The frame is built once, and three separate subscriptions lead to the same rebuild(). One load
// may change more than one of these values and so redraw more than once, which means rebuild()
// must be able to run at any time from the controller's current state.
SysRolesView::SysRolesView(SysRolesController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("sys_roles_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("sys_roles_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 8, 16, 32);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    SysRolesController* c = &controller;
    // A pull calls load() and hands its result back to PullRefresh, whereas the retry button of
    // the failed state calls reload().
    new PullRefresh(scroll, [c] { return c->load(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    controller.loadState().changes(this, [this](const LoadState&) { rebuild(); });
    controller.roles().changes(this, [this](const QList<SysRole>&) { rebuild(); });
    controller.myIp().changes(this, [this](const QString&) { rebuild(); });
    // Draws the state the controller is already in, so the page does not have to wait for a first
    // change. It needs m_body, which is set above.
    rebuild();
}

// Starts from an empty body on each call. The loading and failed cases fill it and return, so the
// origin card and the roles are drawn in the ready state alone.
void SysRolesView::rebuild() {
    namespace d = sys_roles_views_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    SysRolesController* c = &m_controller;
    switch (c->loadState().get()) {
    case LoadState::loading: {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    case LoadState::failed: {
        AppLoadFailStateArgs args;
        // The failure is optional and is copied only if present; otherwise args.result keeps its
        // default and the message still explains the state.
        if (c->failure()) args.result = *c->failure();
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [c] { c->reload(); };
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("sys_roles_error"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    case LoadState::ready: break;
    }
    const QString ip = c->myIp().get();
    m_body->addWidget(d::originCard(*c, host));
    const QList<SysRole> roles = c->roles().get();
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_roles_all"), {{QStringLiteral("n"), QString::number(roles.size())}}),
                                         true, false, host));
    // With no roles the heading counts 0 and the card below it has no rows; there is no separate
    // empty state.
    QList<QWidget*> rows;
    for (int i = 0; i < roles.size(); ++i) {
        if (i > 0) rows << new AppDivider(1, 16, 16);
        // A copy for the tap handler to capture: the local list ends with this call, but the card
        // can be tapped long afterwards.
        const SysRole role = roles[i];
        rows << d::roleCard(role, ip, [c, role] { c->launch(c->open(role)); }, host);
    }
    auto* card = new AppFormCard(rows, QMargins(0, 4, 0, 4), host);
    card->setObjectName(QStringLiteral("sys_roles_card"));
    m_body->addWidget(card);
    m_body->addStretch(1);
}

// The clipboard reader is stored and not used up here, because each new editor made by
// rebuildEditor() needs it again.
RoleIpsView::RoleIpsView(RoleIpsController& controller, std::function<std::optional<QString>()> readClipboard, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_readClipboard(std::move(readClipboard)) {
    namespace d = sys_roles_views_detail;
    setObjectName(QStringLiteral("role_ips_view"));
    m_title.set(zk::tr(QStringLiteral("sys_role_ips_title"), {{QStringLiteral("name"), controller.role().displayText()}}));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Starts without an action; refresh() gives it one whenever the controller allows saving.
    m_save = new SaveAction({}, {}, nullptr);
    m_save->setObjectName(QStringLiteral("role_ips_save"));
    AppbarArgs bar;
    bar.title = &m_title;
    bar.trailing = m_save;
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("role_ips_saving"));
    // A range from 0 to 0 makes QProgressBar show a busy animation, which suits a save with no
    // measurable progress.
    progress->setRange(0, 0);
    progress->setFixedHeight(3);
    progress->setTextVisible(false);
    m_progress = progress;
    col->addWidget(progress);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    auto* desc = d::label(zk::tr(QStringLiteral("sys_role_ips_desc")), content, QStringLiteral("color:gray"));
    desc->setWordWrap(true);
    body->addWidget(desc);
    // Both this box and the notices box start empty and are filled by refresh(). They have to be
    // added to body before that, because parentWidget() of a nested layout is found through its
    // parent layout and gives the widgets their parent.
    m_editorBox = new QVBoxLayout;
    body->addLayout(m_editorBox);
    m_notices = new QVBoxLayout;
    m_notices->setSpacing(8);
    body->addLayout(m_notices);
    auto* note = d::label(zk::tr(QStringLiteral("sys_stepup_note")), content, QStringLiteral("font-size:11px;color:gray"));
    note->setWordWrap(true);
    body->addWidget(note);
    body->addStretch(1);
    col->addWidget(new AppFormBody({content}), 1);
    controller.revision().changes(this, [this](const quint64&) { refresh(); });
    refresh();
}

// Replaces the editor with one that starts from the role's ranges held by the controller, so
// whatever was typed in the old one is gone.
void RoleIpsView::rebuildEditor() {
    // Recorded before the editor is made: if building it leads back to refresh(), the generations
    // already match and no second editor is started.
    m_editorGeneration = m_controller.listGeneration();
    clearLayoutLater(m_editorBox);
    IpRangeEditorArgs args;
    args.initial = m_controller.role().ips;
    args.myIp = m_controller.myIp();
    args.maxNets = RoleIpsController::kMaxNets;
    RoleIpsController* c = &m_controller;
    // Edits flow one way, from the editor to the controller. The flag travels with the ranges, and
    // refresh() learns of it again through pending().
    args.onChanged = [c](QList<Cidr> nets, bool pending) { c->edited(std::move(nets), pending); };
    // Copied, not moved, so that the member is still usable for the next editor.
    args.readClipboard = m_readClipboard;
    m_editor = new IpRangeEditor(std::move(args), m_editorBox->parentWidget());
    m_editorBox->addWidget(m_editor);
}

// Brings the view in line with the controller and can run at any time. The editor step comes first
// and is usually skipped; the progress bar, the save action and the notices are set anew on each
// call.
void RoleIpsView::refresh() {
    namespace d = sys_roles_views_detail;
    RoleIpsController* c = &m_controller;
    // Equal generations mean the editor on screen still belongs to the controller's list, so it is
    // kept along with any unfinished input.
    if (m_editorGeneration != c->listGeneration()) rebuildEditor();
    m_progress->setVisible(c->saving());
    // An empty action is set when saving is not possible, which also removes the one from an
    // earlier refresh.
    m_save->setAction(c->canSave() ? SaveAction::Action([c] { c->requestSave(); }) : SaveAction::Action());
    clearLayoutLater(m_notices);
    QWidget* host = m_notices->parentWidget();
    // Stands apart from the chain below, so it can appear together with any of those notices.
    if (c->changedOnServer())
        m_notices->addWidget(d::notice(zk::tr(QStringLiteral("sys_ip_changed")), QStringLiteral("sys_ip_changed"), host, false, true));
    // At most one notice of this chain is shown, the most serious first: being locked out, then an
    // address that cannot be checked, then an empty list. An empty list with scope 2 warns that
    // the role is open to all addresses; with scope 3 it adds nothing.
    if (c->locksMeOut()) {
        m_notices->addWidget(d::notice(zk::tr(QStringLiteral("sys_ip_lockout"), {{QStringLiteral("ip"), c->myIp()}}),
                                       QStringLiteral("sys_ip_lockout"), host, true, false));
    } else if (c->cannotCheckMe()) {
        m_notices->addWidget(d::notice(zk::tr(QStringLiteral("sys_ip_myip_unknown")), QStringLiteral("sys_ip_myip_unknown"), host, false, true));
    } else if (c->nets().isEmpty() && c->role().scope != 3) {
        m_notices->addWidget(d::notice(zk::tr(QStringLiteral("sys_ip_open_warn")), QStringLiteral("sys_ip_open_warn"), host, false, true));
    }
    // Also independent of the chain, so up to three notices can be on screen at once, with this
    // one last.
    if (c->pending())
        m_notices->addWidget(d::notice(zk::tr(QStringLiteral("sys_ip_pending")), QStringLiteral("sys_ip_pending"), host, false, false));
}

}  // namespace zk
