/*
 * Shows one group from a GroupController, either as a single status page or as tabs for its
 * details, its members and, for those who may approve, its requests. rebuild() chooses between
 * them and replaces the whole content, while rebuildMembers() and rebuildRequests() only refill a
 * column that membersTab() or requestsTab() stored earlier. The constructor ties each observed
 * controller value to one of these methods, and taps go back as controller calls. The chosen tab
 * is kept in m_tab, so it outlives a rebuild. A layer over the tabs blocks input while the
 * controller is busy.
 */
#include "features/chat/groups/ui/group_view.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/chat/groups/group_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace group_view_detail {

// Plain text format matters here, since names, notices and greetings are entered by people and
// must show as typed, not be read as markup. An empty name leaves the label without an object
// name.
QLabel* text(const QString& s, qreal points, bool muted = false, const QString& name = {}) {
    auto* l = new QLabel(s);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// filled wins over danger: with both set the variant is "filled", and "dangerText" is reached only
// when filled is false.
QPushButton* button(const QString& label, const QString& name, std::function<void()> onClick, bool filled = false,
                    bool danger = false) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", filled ? QStringLiteral("filled") : danger ? QStringLiteral("dangerText") : QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

// A scrolling column; the returned layout takes the rows.
QScrollArea* scroller(QVBoxLayout*& col, QWidget*& body) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Once setWidget() below has run, the area owns body and its layout, so the two pointers
    // handed back are valid only as long as the area lives.
    body = new QWidget;
    col = new QVBoxLayout(body);
    col->setContentsMargins(16, 8, 16, 8);
    col->setSpacing(0);
    area->setWidget(body);
    return area;
}

// A role that is neither owner nor admin is labelled as a plain member, unknown values included.
QString roleKey(qint64 role) {
    if (role == GroupRole::owner) return QStringLiteral("grp_owner");
    if (role == GroupRole::admin) return QStringLiteral("grp_admin");
    return QStringLiteral("grp_member");
}

// The expired flag is tested first, so it beats the state: state 1 with expired set reads as
// expired, not as waiting. What is left at the end is worded by direction: an invitation waits for
// the person invited, a join request waits for the viewer.
QString stateLabelKey(const GroupRequest& r) {
    if (r.expired || r.state == 5) return QStringLiteral("group_req_state_expired");
    if (r.state == 2) return QStringLiteral("group_req_state_accepted");
    if (r.state == 3) return QStringLiteral("group_req_state_rejected");
    if (r.state == 4) return QStringLiteral("group_req_state_revoked");
    return r.isInvite() ? QStringLiteral("group_req_waiting_peer") : QStringLiteral("group_req_waiting_me");
}

// The one test for an open request. It decides whether requestRow() offers answers or a delete
// button, and whether rebuildRequests() counts a record as settled.
bool pending(const GroupRequest& r) { return r.state == 1 && !r.expired; }

QWidget* switchRow(const QString& title, const QString& hint, bool on, const QString& name, std::function<void(bool)> change) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text(title, 14));
    if (!hint.isEmpty()) texts->addWidget(text(hint, 12, true));
    h->addLayout(texts, 1);
    // The starting position goes in through the constructor, before the signal is connected, so
    // setting it does not reach change. An empty hint leaves out the second label above.
    auto* sw = new AppSwitch(on);
    sw->setObjectName(name);
    QObject::connect(sw, &AppSwitch::toggled, sw, [change = std::move(change)](bool v) { change(v); });
    h->addWidget(sw);
    return row;
}

}  // namespace group_view_detail

namespace gv = group_view_detail;

// The first three values redo the whole content. The next four refill only the members column and
// the two request values only the requests column, so the tabs and scroll areas stay in place when
// a further page of records arrives.
GroupView::GroupView(GroupController& controller, GroupViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)), m_box(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("group_view"));
    m_box->setContentsMargins(0, 0, 0, 0);
    controller.info().changes(this, [this](const std::optional<GroupInfo>&) { rebuild(); });
    controller.loadFailed().changes(this, [this](const bool&) { rebuild(); });
    controller.conversations().changes(this, [this](const ConvList&) { rebuild(); });
    controller.members().changes(this, [this](const QList<GroupMember>&) { rebuildMembers(); });
    controller.loadingMembers().changes(this, [this](const bool&) { rebuildMembers(); });
    controller.removing().changes(this, [this](const bool&) { rebuildMembers(); });
    controller.picked().changes(this, [this](const QStringList&) { rebuildMembers(); });
    controller.requests().changes(this, [this](const QList<GroupRequest>&) { rebuildRequests(); });
    controller.loadingRequests().changes(this, [this](const bool&) { rebuildRequests(); });
    // Serves two flags, so it reads both and ignores the value passed in. If busy() turns false
    // while avatarBusy() is still true, the layer stays visible. The pointer is null while a
    // status page is shown.
    auto busy = [this](const bool&) {
        if (m_busyLayer) m_busyLayer->setVisible(m_controller.busy().get() || m_controller.avatarBusy().get());
    };
    controller.busy().changes(this, busy);
    controller.avatarBusy().changes(this, busy);
    rebuild();
}

// Uses the supplied builder when there is one and otherwise draws a theme icon. The size comes
// from the radius: 16 gives a label of 32 by 32 with a 16 pixel icon in its centre.
QWidget* GroupView::avatar(const QString& sn, const QString& key, const QString& name, int radius, bool group) {
    if (m_parts.avatar) return m_parts.avatar(sn, key, name, radius, group, nullptr);
    auto* w = new QLabel;
    w->setFixedSize(radius * 2, radius * 2);
    w->setPixmap(AppIcons::pixmap(group ? AppIcon::groups : AppIcon::person, palette().color(QPalette::Highlight), radius));
    w->setAlignment(Qt::AlignCenter);
    return w;
}

// Members and requests are asked for only when their tab is chosen. rebuild() ends with a call to
// this method, so the ensure calls are repeated for a tab that is already open and have to bear
// that.
void GroupView::selectTab(int index) {
    m_tab = index;
    if (index == 1) m_controller.ensureMembers();
    if (index == 2) m_controller.ensureRequests();
    // The shown content's own: a rebuilt page's old content waits for its deletion
    // and would be found first.
    if (m_stack) m_stack->setCurrentIndex(index);
    if (m_strip) m_strip->setIndex(index);
}

// Tries the cases in a fixed order: failed load, still loading, disbanded, then the tabs. Each of
// the first three returns early and leaves the tab pointers null.
void GroupView::rebuild() {
    if (m_content) {
        m_box->removeWidget(m_content);
        // The old content lives on until the event loop deletes it, so it is hidden to keep it
        // from showing beside the new one. Deleting later also lets a rebuild start from a click
        // inside the old content without destroying the widget that is still handling it.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(m_content);
    const std::optional<GroupInfo>& info = m_controller.info().get();
    // Cleared before any early return, because the busy callback, selectTab() and resizeEvent()
    // test these pointers and would otherwise act on widgets of the old content.
    m_busyLayer = nullptr;
    m_stack = nullptr;
    m_strip = nullptr;
    // A failure counts only while there is no info. If a later load fails, the tabs stay and keep
    // showing the info already held.
    if (!info && m_controller.loadFailed().get()) {
        AppLoadFailStateArgs args;
        args.result = m_controller.failure();
        args.messageKey = QStringLiteral("group_load_error");
        // The retry callback holds the controller's address and not the view, so it does not
        // depend on this widget.
        GroupController* c = &m_controller;
        if (c->notFound()) args.message = zk::tr(QStringLiteral("group_not_found"));  // nothing to retry
        else args.onRetry = [c] { c->retry(); };
        auto* failed = new AppLoadFailState(args);
        failed->setObjectName(QStringLiteral("group_load_failed"));
        col->addWidget(failed, 1);
        return;
    }
    if (!info) {
        AppLogoBusyArgs args;
        auto* busy = new AppLogoBusy(args);
        busy->setObjectName(QStringLiteral("group_loading"));
        col->addWidget(busy, 1, Qt::AlignCenter);
        return;
    }
    if (info->disbanded()) {
        auto* l = gv::text(zk::tr(QStringLiteral("group_disbanded")), 14, true, QStringLiteral("group_disbanded"));
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l, 1);
        return;
    }
    const GroupRights rights = m_controller.rights();
    const int tabs = rights.canApprove() ? 3 : 2;
    // The tab count can shrink between rebuilds. If the viewer is on requests, index 2, and loses
    // the right to approve, there are two tabs left and the view falls back to index 0.
    if (m_tab >= tabs) m_tab = 0;
    m_tabCount = tabs;
    QStringList labels{zk::tr(QStringLiteral("group_tab_info")), zk::tr(QStringLiteral("group_tab_members"))};
    if (tabs == 3) labels << zk::tr(QStringLiteral("group_tab_reqs"));
    auto* strip = new AppTabStrip(labels, m_tab, [this](int i) { selectTab(i); }, true, {}, m_parts.time);
    strip->setObjectName(QStringLiteral("group_tabs"));
    m_strip = strip;
    // The badges show the totals carried by the info, not the sizes of the loaded lists, which may
    // hold only the first pages.
    strip->setCount(1, saturatedInt(info->membercount));
    if (tabs == 3) strip->setCount(2, saturatedInt(info->pendingcount));
    col->addWidget(strip);
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("group_tab_stack"));
    m_stack = stack;
    // The pages go in by the order of the labels, since one index drives both strip and stack.
    // infoTab() reads the info without a test and relies on the checks above.
    stack->addWidget(infoTab());
    stack->addWidget(membersTab());
    if (tabs == 3) stack->addWidget(requestsTab());
    stack->setCurrentIndex(m_tab);
    col->addWidget(stack, 1);
    // The busy layer covers the tabs and takes every input while it shows.
    m_busyLayer = new QWidget(m_content);
    m_busyLayer->setObjectName(QStringLiteral("group_busy"));
    m_busyLayer->setProperty("variant", QStringLiteral("scrim"));
    // A plain QWidget does not paint a style sheet background by itself; without this attribute
    // the scrim would not be drawn.
    m_busyLayer->setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(m_busyLayer);
    lay->addWidget(new AppLogoBusy(AppLogoBusyArgs{}), 0, Qt::AlignCenter);
    // The layer belongs to no layout, so its size is set by hand: here, after a tab change and in
    // resizeEvent().
    m_busyLayer->setGeometry(m_content->rect());
    m_busyLayer->setVisible(m_controller.busy().get() || m_controller.avatarBusy().get());
    QObject::connect(stack, &QStackedWidget::currentChanged, m_busyLayer, [this] {
        if (m_busyLayer && m_content) m_busyLayer->setGeometry(m_content->rect());
    });
    // Among siblings the topmost one gets the mouse input, so the layer has to lie above the strip
    // and the stack.
    m_busyLayer->raise();
    // Comes last because it needs the new stack and strip. It also starts the load for a tab kept
    // from before: with m_tab at 1 it calls ensureMembers() once the members column exists.
    selectTab(m_tab);
}

void GroupView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_busyLayer && m_content) m_busyLayer->setGeometry(m_content->rect());
}

// Builds the page as a snapshot of the info, the rights and the conversation settings. Nothing on
// it is updated later; a change in one of the values rebuild() is tied to makes a new page. Call
// it only while info() holds a value, as it is dereferenced straight away.
QWidget* GroupView::infoTab() {
    const GroupInfo info = *m_controller.info().get();
    const GroupRights rights = m_controller.rights();
    QVBoxLayout* col = nullptr;
    QWidget* body = nullptr;
    QScrollArea* area = gv::scroller(col, body);
    col->setSpacing(8);

    // Header: avatar, name, own role, chat button; then the QR row.
    auto* header = new AppFormCard;
    header->setObjectName(QStringLiteral("group_header_card"));
    auto* top = new QWidget;
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    QWidget* pic = avatar(info.id, info.avatar, info.name, 32, true);
    // Those who may edit get the picture inside a tap row that opens the picker; for others it
    // stays a plain picture.
    if (rights.canEditInfo()) {
        auto* tap = new AppTapRow([this] { m_controller.pickAvatar(); });
        tap->setObjectName(QStringLiteral("group_avatar"));
        auto* th = new QHBoxLayout(tap);
        th->setContentsMargins(0, 0, 0, 0);
        th->addWidget(pic);
        auto* plus = new QLabel(tap);
        plus->setPixmap(AppIcons::pixmap(AppIcon::addCircle, palette().color(QPalette::Highlight), 16));
        // The picture has radius 32 and so is 64 wide; a 16 pixel mark placed at 48 ends at 64, in
        // the lower right corner. The mark is outside the layout, which would move it, and is
        // created after the picture joined the row, so it is painted on top.
        plus->move(48, 48);
        pic = tap;
    }
    h->addWidget(pic);
    auto* names = new QVBoxLayout;
    // A group without a name is shown by its id, here and in the name row below.
    auto* name = gv::text(info.name.isEmpty() ? info.id : info.name, 20, false, QStringLiteral("group_header_name"));
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    names->addWidget(name);
    names->addWidget(gv::text(zk::tr(gv::roleKey(info.myrole)), 12, true, QStringLiteral("group_header_meta")));
    if (info.hasFlag(GroupFlag::muteAll)) {
        auto* m = gv::text(zk::tr(QStringLiteral("group_muted_now")), 12, false, QStringLiteral("group_muted_now"));
        m->setProperty("textRole", QStringLiteral("warning"));
        names->addWidget(m);
    }
    h->addLayout(names, 1);
    // The icon in the fill's own foreground, as a themed icon would vanish on it.
    auto* chat = new QPushButton(zk::tr(QStringLiteral("friend_send")));
    chat->setObjectName(QStringLiteral("group_chat"));
    chat->setProperty("variant", QStringLiteral("filled"));
    chat->setIcon(AppIcons::icon(AppIcon::chatBubble, presentThemeColor().onPrimary()));
    chat->setToolTip(zk::tr(QStringLiteral("friend_send")));
    connect(chat, &QPushButton::clicked, this, [this] { m_controller.openChat(); });
    h->addWidget(chat);
    header->addChild(top);
    header->addChild(new AppDivider);
    AppRecordRowArgs qr;
    qr.titleText = zk::tr(QStringLiteral("group_qr"));
    qr.subtitleText = zk::tr(QStringLiteral("group_qr_hint"));
    qr.leading = new QLabel;
    // The cast holds because the line before put a QLabel there; both lines have to change
    // together.
    static_cast<QLabel*>(qr.leading)->setPixmap(AppIcons::pixmap(AppIcon::qrCode, palette().color(QPalette::Text), 20));
    qr.onTap = [this] { m_controller.openQr(); };
    auto* qrRow = new AppRecordRow(qr);
    qrRow->setObjectName(QStringLiteral("group_qr_row"));
    header->addChild(qrRow);
    col->addWidget(header);

    // Notifications of the group conversation.
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("chat_notify"))));
    auto* notify = new AppFormCard;
    notify->setObjectName(QStringLiteral("group_notify_card"));
    const bool muted = m_controller.muted();
    notify->addChild(gv::switchRow(zk::tr(QStringLiteral("chat_mute")), zk::tr(QStringLiteral("chat_mute_hint")), muted,
                                   QStringLiteral("group_mute_switch"), [this](bool on) { m_controller.switchMuted(on); }));
    // The mention switch makes sense only for a muted conversation. Turning mute on does not add
    // this row by itself; it appears when the page is built again with muted() true.
    if (muted) {
        notify->addChild(new AppDivider);
        notify->addChild(gv::switchRow(zk::tr(QStringLiteral("chat_mention_alert")), zk::tr(QStringLiteral("chat_mention_alert_hint")),
                                       m_controller.mentionAlert(), QStringLiteral("group_mention_switch"),
                                       [this](bool on) { m_controller.switchMentionAlert(on); }));
    }
    col->addWidget(notify);

    // Settings: name, notice, remark, own nickname.
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("group_settings"))));
    auto* settings = new AppFormCard;
    settings->setObjectName(QStringLiteral("group_settings_card"));
    // Captures by reference, so it may be used only while this method runs. The tap handler is
    // moved into the row and outlives it, which is why the handlers passed in capture just this.
    const auto row = [&](const QString& title, const QString& value, const QString& objectName, std::function<void()> tap,
                         bool lock = false, int lines = 1) {
        AppRecordRowArgs a;
        a.titleText = title;
        a.subtitleText = value;
        a.subtitleLines = lines;
        a.onTap = std::move(tap);
        if (lock) {
            auto* l = new QLabel;
            l->setPixmap(AppIcons::pixmap(AppIcon::lock, palette().color(QPalette::PlaceholderText), 14));
            a.trailing = l;
        }
        auto* r = new AppRecordRow(a);
        r->setObjectName(objectName);
        return r;
    };
    // One right decides both halves: with canEditInfo() the row has a handler and no lock, without
    // it a lock and no handler. The handler is spelled out as std::function because a bare lambda
    // and nullptr have no common type for the conditional operator.
    settings->addChild(row(zk::tr(QStringLiteral("group_name")), info.name.isEmpty() ? info.id : info.name,
                           QStringLiteral("group_name_row"),
                           rights.canEditInfo() ? std::function<void()>([this] { m_controller.editName(); }) : nullptr,
                           !rights.canEditInfo()));
    settings->addChild(new AppDivider);
    std::function<void()> notice;
    // The notice row does something for everyone: admins edit the text, others open it for
    // reading. That is why it never shows a lock. It may take two lines.
    if (rights.iAmAdmin()) {
        notice = [this] { m_controller.editNotice(); };
    } else {
        notice = [this] { m_controller.readNotice(); };
    }
    settings->addChild(row(zk::tr(QStringLiteral("group_notice")),
                           info.notice.isEmpty() ? zk::tr(QStringLiteral("group_notice_empty")) : info.notice,
                           QStringLiteral("group_notice_row"), notice, false, 2));
    settings->addChild(new AppDivider);
    // Remark and nickname are the viewer's own entries, so no right is checked. While one is
    // empty, a hint takes the place of the value.
    const QString remark = m_controller.myRemark();
    settings->addChild(row(zk::tr(QStringLiteral("group_remark")), remark.isEmpty() ? zk::tr(QStringLiteral("group_remark_hint")) : remark,
                           QStringLiteral("group_remark_row"), [this] { m_controller.editRemark(); }));
    settings->addChild(new AppDivider);
    const QString nick = m_controller.myNickname();
    settings->addChild(row(zk::tr(QStringLiteral("group_my_nickname")),
                           nick.isEmpty() ? zk::tr(QStringLiteral("group_my_nickname_hint")) : nick,
                           QStringLiteral("group_nickname_row"), [this] { m_controller.editNickname(); }));
    col->addWidget(settings);

    // Group flags for owners and admins.
    if (rights.iAmAdmin()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("group_manage"))));
        auto* manage = new AppFormCard;
        manage->setObjectName(QStringLiteral("group_manage_card"));
        // One switch of the manage card. The texts are plain char pointers so that the table can
        // be constexpr; the loop turns them into QString. A null hint becomes an empty string, for
        // which switchRow() adds no second line.
        struct Flag {
            qint64 bit;
            const char* key;
            const char* hint;
        };
        static constexpr Flag kFlags[] = {{GroupFlag::muteAll, "group_mute_all", "group_mute_all_hint"},
                                          {GroupFlag::adminOnlyEdit, "group_admin_only_edit", nullptr},
                                          {GroupFlag::needApprove, "group_need_approve", nullptr},
                                          {GroupFlag::searchable, "group_searchable", "group_searchable_hint"}};
        bool first = true;
        for (const Flag& fl : kFlags) {
            if (!first) manage->addChild(new AppDivider);
            first = false;
            const qint64 bit = fl.bit;
            // The switch's new position is dropped and only the bit is passed, so switchFlag() has
            // to work out the new value itself. The bit also names the switch in decimal: a bit of
            // value 4 would give "group_flag_4".
            manage->addChild(gv::switchRow(zk::tr(QString::fromLatin1(fl.key)), fl.hint ? zk::tr(QString::fromLatin1(fl.hint)) : QString(),
                                           info.hasFlag(int(bit)), QStringLiteral("group_flag_%1").arg(bit),
                                           [this, bit](bool) { m_controller.switchFlag(bit); }));
        }
        col->addWidget(manage);
    }

    col->addSpacing(24);
    // The owner gets the disband button with a line of explanation and no leave button; everyone
    // else gets only leave. Both call an ask method on the controller and change nothing here.
    if (rights.iAmOwner()) {
        auto* b = new AppRejectButton(zk::tr(QStringLiteral("group_disband_action")), [this] { m_controller.askDisband(); });
        b->setObjectName(QStringLiteral("group_disband"));
        col->addWidget(b);
        col->addWidget(gv::text(zk::tr(QStringLiteral("group_leave_owner_hint")), 12, true, QStringLiteral("group_leave_owner_hint")));
    } else {
        auto* b = new AppRejectButton(zk::tr(QStringLiteral("group_leave")), [this] { m_controller.askLeave(); });
        b->setObjectName(QStringLiteral("group_leave"));
        col->addWidget(b);
    }
    col->addStretch(1);
    return area;
}

// Stores the column before filling it, since rebuildMembers() returns at once without one. Every
// full rebuild stores a new column in place of the old.
QWidget* GroupView::membersTab() {
    QVBoxLayout* col = nullptr;
    QWidget* body = nullptr;
    QScrollArea* area = gv::scroller(col, body);
    m_membersBox = col;
    m_membersList = body;
    // The next page is asked for 400 points before the end.
    QScrollBar* bar = area->verticalScrollBar();
    // With a maximum of 1000, position 700 leaves 300 and asks for a page, while 600 leaves
    // exactly 400 and does not. One drag sends many of these signals; the loading and end tests
    // keep them from asking again. A list short enough to need no scrolling sends none, and the
    // button made in rebuildMembers() covers that case.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (bar->maximum() - value < 400 && !m_controller.loadingMembers().get() && !m_controller.membersEnd())
            m_controller.moreMembers_();
    });
    rebuildMembers();
    return area;
}

// Refills the column from scratch, header included. The values it is tied to can change before the
// members page was ever built, hence the null test. It also runs when picked() changes, so it can
// be reached from a click on one of the rows it clears.
void GroupView::rebuildMembers() {
    if (!m_membersBox) return;
    clearLayoutLater(m_membersBox);
    const GroupRights rights = m_controller.rights();
    const bool removing = m_controller.removing().get();
    // Header: invite and removing mode, or the removing bar.
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 4, 0, 4);
    if (!removing) {
        auto* invite = gv::button(zk::tr(QStringLiteral("group_invite")), QStringLiteral("group_invite"),
                                  [this] { m_controller.askInvite(); });
        invite->setIcon(AppIcons::themed(AppIcon::plus));
        h->addWidget(invite);
        h->addStretch(1);
        // The invite button is there for every viewer, the way into removing mode only for admins.
        if (rights.iAmAdmin()) {
            h->addWidget(gv::button(zk::tr(QStringLiteral("group_remove_mode")), QStringLiteral("group_remove_mode"),
                                    [this] { m_controller.startRemoving(); }, false, true));
        }
    } else {
        auto* close = gv::button(QString(), QStringLiteral("group_remove_cancel"), [this] { m_controller.cancelRemoving(); });
        close->setIcon(AppIcons::themed(AppIcon::close));
        h->addWidget(close);
        // The picked count drives the text and the confirm button. With none picked the button is
        // plain and disabled; with two picked it takes the danger look and can be pressed.
        const int n = int(m_controller.picked().get().size());
        h->addWidget(gv::text(zk::tr(QStringLiteral("group_remove_n"), {{QStringLiteral("n"), QString::number(n)}}), 14), 1);
        auto* confirm = gv::button(zk::tr(QStringLiteral("confirm")), QStringLiteral("group_remove_confirm"),
                                   [this] { m_controller.confirmRemovePicked(); }, false, n > 0);
        confirm->setEnabled(n > 0);
        h->addWidget(confirm);
    }
    m_membersBox->addWidget(header);
    for (const GroupMember& m : m_controller.members().get()) m_membersBox->addWidget(memberRow(m));
    // While pages remain, the list ends in a spinner or a button, never both. A change of
    // loadingMembers() runs this method again and swaps one for the other.
    if (m_controller.moreMembers()) {
        if (m_controller.loadingMembers().get()) {
            auto* spin = new AppInlineSpinner(m_parts.time);
            spin->setObjectName(QStringLiteral("group_members_spinner"));
            m_membersBox->addWidget(spin, 0, Qt::AlignHCenter);
        } else {
            m_membersBox->addWidget(gv::button(zk::tr(QStringLiteral("group_load_more")), QStringLiteral("group_load_more"),
                                               [this] { m_controller.moreMembers_(); }));
        }
    }
    m_membersBox->addStretch(1);
}

// What a tap does depends on the mode and on the right to manage this member: in removing mode it
// toggles the pick, otherwise it opens the member menu. A member the viewer cannot manage gets no
// handler and no check box in either mode. Plain members have no role line.
QWidget* GroupView::memberRow(const GroupMember& m) {
    const GroupRights rights = m_controller.rights();
    const bool removing = m_controller.removing().get();
    const bool manage = rights.canManage(m);
    AppRecordRowArgs a;
    a.leading = avatar(m.sn, m.avatar, m.display(), 16, false);
    a.titleText = m.display();
    if (m.role == GroupRole::owner || m.role == GroupRole::admin) a.subtitleText = zk::tr(gv::roleKey(m.role));
    a.chevron = false;
    if (removing && manage) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("group_pick_") + m.sn);
        // The tick is read from picked(), which stays the one record of the selection; the box
        // only mirrors it.
        box->setChecked(m_controller.picked().get().contains(m.sn));
        // clicked comes from the user and not from setChecked(), so drawing the tick cannot toggle
        // the member. The member is captured by value, as the list may be replaced while the row
        // is still there.
        connect(box, &QCheckBox::clicked, this, [this, m] { m_controller.toggle(m); });
        a.trailing = box;
        a.onTap = [this, m] { m_controller.toggle(m); };
    } else if (!removing && manage) {
        a.onTap = [this, m] { m_controller.openMemberMenu(m); };
    }
    auto* row = new AppRecordRow(a);
    row->setObjectName(QStringLiteral("group_member_") + m.sn);
    return row;
}

// Called only when the viewer may approve. As with the members page, the column is stored first so
// that rebuildRequests() finds it.
QWidget* GroupView::requestsTab() {
    QVBoxLayout* col = nullptr;
    QWidget* body = nullptr;
    QScrollArea* area = gv::scroller(col, body);
    m_requestsBox = col;
    m_requestsList = body;
    rebuildRequests();
    return area;
}

void GroupView::rebuildRequests() {
    if (!m_requestsBox) return;
    clearLayoutLater(m_requestsBox);
    const QList<GroupRequest>& list = m_controller.requests().get();
    const bool loading = m_controller.loadingRequests().get();
    // An empty list has three meanings, tested in this order: loading, failed, truly none. Loading
    // goes first so that a retry after a failure shows progress and not the old error.
    // requestsFailed() has no subscription of its own and is read when requests() or
    // loadingRequests() changes.
    if (list.isEmpty()) {
        m_requestsBox->addSpacing(40);
        if (loading) {
            auto* busy = new AppLogoBusy(AppLogoBusyArgs{});
            busy->setObjectName(QStringLiteral("group_req_loading"));
            m_requestsBox->addWidget(busy, 0, Qt::AlignHCenter);
        } else if (m_controller.requestsFailed()) {
            AppErrorStateArgs err;
            err.compact = true;
            err.onRetry = [this] { m_controller.retryRequests(); };
            auto* failed = new AppErrorState(std::move(err));
            failed->setObjectName(QStringLiteral("group_req_failed"));
            m_requestsBox->addWidget(failed);
        } else {
            auto* empty = new AppEmptyState(AppIcon::checkCircle, zk::tr(QStringLiteral("group_req_none")));
            empty->setObjectName(QStringLiteral("group_req_none"));
            m_requestsBox->addWidget(empty);
        }
        m_requestsBox->addStretch(1);
        return;
    }
    bool anySettled = false;
    for (const GroupRequest& r : list) {
        anySettled = anySettled || !gv::pending(r);
        m_requestsBox->addWidget(requestRow(r));
    }
    // At most one footer is shown. Clearing is offered only once the cursor is empty, so all pages
    // are in, and at least one record is settled: with states 1, 1 and 2 and no cursor the clear
    // button appears, with three open requests there is only a gap.
    if (loading) {
        m_requestsBox->addWidget(new AppInlineSpinner(m_parts.time), 0, Qt::AlignHCenter);
    } else if (!m_controller.requestCursor().isEmpty()) {
        m_requestsBox->addWidget(gv::button(zk::tr(QStringLiteral("group_req_load_more")), QStringLiteral("group_req_load_more"),
                                            [this] { m_controller.moreRequests(); }));
    } else if (anySettled) {
        m_requestsBox->addWidget(gv::button(zk::tr(QStringLiteral("group_req_clear")), QStringLiteral("group_req_clear"),
                                            [this] { m_controller.clearRequests(); }, false, true));
    } else {
        m_requestsBox->addSpacing(24);
    }
    m_requestsBox->addStretch(1);
}

// The row is about the target of the request, the person who would join. For an invitation, name
// and sn give the person who sent it and go into the subtitle.
QWidget* GroupView::requestRow(const GroupRequest& r) {
    AppRecordRowArgs a;
    // When targetsn is empty, sn takes its place for the picture.
    a.leading = avatar(r.targetsn.isEmpty() ? r.sn : r.targetsn, r.targetavatar, r.targetDisplay(), 18, false);
    auto* title = new QWidget;
    auto* th = new QHBoxLayout(title);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(new AppBadge(zk::tr(r.isInvite() ? QStringLiteral("group_req_kind_invite") : QStringLiteral("group_req_kind_join")),
                               r.isInvite() ? BadgeTone::primary : BadgeTone::neutral));
    th->addWidget(gv::text(r.targetDisplay(), 14), 2);
    a.title = title;
    // Only parts that have text are collected, so the separator never doubles. An accepted
    // invitation gives sender, state and time; an open join request without a greeting gives just
    // state and time.
    QStringList parts;
    if (r.isInvite()) {
        const QString by = r.name.isEmpty() ? r.sn : r.name;
        if (!by.isEmpty()) parts << zk::tr(QStringLiteral("group_req_by"), {{QStringLiteral("n"), by}});
    } else if (!r.greeting.isEmpty()) {
        parts << r.greeting;
    }
    parts << zk::tr(gv::stateLabelKey(r));
    // The time of the answer is preferred; a request not yet handled falls back to the time it was
    // made.
    const QString when = r.handletime.isEmpty() ? r.createtime : r.handletime;
    if (!when.isEmpty()) parts << when;
    a.subtitleText = parts.join(QStringLiteral(" · "));
    a.subtitleLines = 2;
    a.chevron = false;
    if (gv::pending(r)) {
        auto* actions = new QWidget;
        auto* ah = new QHBoxLayout(actions);
        ah->setContentsMargins(0, 0, 0, 0);
        // An open invitation can only be taken back, while an open join request can be rejected or
        // accepted. The handlers hold their own copy of the record, because the controller's list
        // may be replaced while the row exists.
        if (r.isInvite()) {
            ah->addWidget(gv::button(zk::tr(QStringLiteral("group_invite_revoke")), QStringLiteral("group_req_revoke_") + r.id,
                                     [this, r] { m_controller.revoke(r); }));
            a.trailingFraction = 0.35;
        } else {
            ah->addWidget(gv::button(zk::tr(QStringLiteral("contacts_reject")), QStringLiteral("group_req_reject_") + r.id,
                                     [this, r] { m_controller.answerRequest(r, false); }));
            ah->addWidget(gv::button(zk::tr(QStringLiteral("contacts_accept")), QStringLiteral("group_req_accept_") + r.id,
                                     [this, r] { m_controller.answerRequest(r, true); }, true));
        }
        a.trailing = actions;
    } else {
        // Desktop stand-in for a long press: a delete button on settled records.
        auto* del = gv::button(QString(), QStringLiteral("group_req_delete_") + r.id,
                               [this, r] { m_controller.openRequestMenu(r); });
        // The click opens the controller's menu for this record; the row itself stays until the
        // requests value changes.
        del->setIcon(AppIcons::themed(AppIcon::trash));
        a.trailing = del;
    }
    auto* row = new AppRecordRow(a);
    row->setObjectName(QStringLiteral("group_req_") + r.id);
    return row;
}

// Returns a widget without a parent, so the caller has to take ownership. An empty notice is
// replaced by a muted placeholder.
QWidget* groupNoticeSheet(const QString& title, const QString& text) {
    auto* sheet = new QWidget;
    auto* v = new QVBoxLayout(sheet);
    v->addWidget(gv::text(title, 16));
    // The parameter named text hides the helper of that name, so the gv:: prefix is needed here.
    auto* body = gv::text(text.isEmpty() ? zk::tr(QStringLiteral("group_notice_empty")) : text, 14, text.isEmpty(),
                          QStringLiteral("group_notice_text"));
    // A QLabel does not let its text be selected by default; this allows the notice to be marked
    // and copied.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(body);
    return sheet;
}

}  // namespace zk
