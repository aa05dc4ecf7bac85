/*
 * Builds the contacts list and the requests panel that opens from it. ContactsView redraws its
 * list when the controller's sections, requests or group invites change, and hands the search
 * keyword to the controller instead of filtering rows itself. ContactRequestsPanel stacks three
 * pages, each redrawn from its own controller list. Buttons and taps call the controller, and the
 * rows follow once its values change, so no row is added or removed by hand. Both widgets keep a
 * reference to the controller, which must stay alive while they can still react.
 */
#include "features/chat/contacts/ui/contacts_view.h"

#include "features/chat/contacts/ui/contact_view_parts.h"
#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/chat/contacts/contacts_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace contacts_view_detail {

using contact_view_parts::centred;
using contact_view_parts::clear;


// Unlike contact_view_parts::text, this label does not wrap. A caller that wants several lines
// turns wrapping on itself, as greeting does.
QLabel* text(const QString& value, double points, const QColor& color = {}) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

// A 40 by 40 rounded square in a colour, with the icon in white.
QLabel* entryIcon(AppIcon icon, const QColor& color) {
    auto* l = new QLabel;
    // The pixmap has 80 by 80 device pixels but is painted in logical units, which is why the
    // drawing below works with 40 by 40. The ratio is fixed and not read from the screen.
    const qreal dpr = 2.0;
    QPixmap pm(int(40 * dpr), int(40 * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        // The braces end the painter before the pixmap is handed to the label, since a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
        // Centres the icon: 9 + 22 + 9 makes the 40 of the square.
        p.drawPixmap(QPointF(9, 9), AppIcons::pixmap(icon, Qt::white, 22, dpr));
    }
    l->setPixmap(pm);
    l->setFixedSize(40, 40);
    return l;
}

// Gives null for a count below 1. The entry rows rely on that to choose between a badge and a
// chevron.
QWidget* trailingCount(int count) {
    if (count < 1) return nullptr;
    return new AppBadge(QString::number(count), BadgeTone::critical);
}

QWidget* avatar(const ContactAvatarMaker& ports, const Friend& f) {
    return ports(ContactAvatarSpec{f.sn, f.avatar, f.remark, f.name, 20});
}

QWidget* greeting(const QString& value) {
    QLabel* l = text(value.isEmpty() ? zk::tr(QStringLiteral("contacts_no_greeting")) : value, 12,
                     presentThemeColor().muted());
    l->setWordWrap(true);
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * 2 + 2);
    return l;
}

// Callers put a request id or an sn at the end of the name, so the same button in different rows
// can be told apart.
QPushButton* button(const QString& name, const QString& label, const char* variant) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", QString::fromLatin1(variant));
    return b;
}

// The key does double duty as the translation key and the object name, so changing one changes the
// other.
QWidget* emptyState(AppIcon icon, const QString& key) {
    auto* e = new AppEmptyState(icon, zk::tr(key));
    e->setObjectName(key);
    return e;
}

}  // namespace contacts_view_detail

namespace cvd = contacts_view_detail;

QWidget* contactsSectionHeader(const QString& key) {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("contacts_section_") + key);
    // Without this the strip would not paint the window colour set below. That colour is the muted
    // one at 8 percent opacity, so what lies behind still shows through.
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    QColor bg = presentThemeColor().muted();
    bg.setAlphaF(0.08);
    p.setColor(QPalette::Window, bg);
    strip->setPalette(p);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 4, 16, 4);
    row->addWidget(cvd::text(key, 12, presentThemeColor().muted()));
    return strip;
}

// m_list must be set before the followers are registered, because rebuild fills it. The search box
// stays outside the scroll area and is not part of a rebuild, so typing keeps its focus while the
// list changes.
ContactsView::ContactsView(ContactsController& controller, ContactAvatarMaker avatars, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_avatars(std::move(avatars)) {
    setObjectName(QStringLiteral("contacts_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget* search = AppSearchField::pageBox(zk::tr(QStringLiteral("contacts_search")),
                                              [this](const QString& t) { m_controller.setKeyword(t); });
    search->setObjectName(QStringLiteral("contacts_search"));
    outer->addWidget(search);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("contacts_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(contacts_view_detail::centred(column));
    outer->addWidget(scroll, 1);
    // Pulling the list down syncs the friends and the incoming requests.
    auto* pull = new PullRefresh(scroll, [c = &m_controller] { return c->sync(); });
    pull->setObjectName(QStringLiteral("contacts_pull"));
    // All three lead to the same full rebuild: the sections fill the list, and the counts on the
    // two entry rows are read again along with them.
    m_controller.sections().changes(this, [this](const ContactSections&) { rebuild(); });
    m_controller.requests().changes(this, [this](const QList<FriendRequest>&) { rebuild(); });
    m_controller.groupInvites().changes(this, [this](const QList<GroupRequest>&) { rebuild(); });
    // Draws what the controller already holds; from then on its changes drive the list.
    rebuild();
    // Ties the controller to this view, so it follows a language change before the next view is built.
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
}

// Discards all rows and builds them again: the two entry rows, a divider, then the contacts by
// section. The entry rows are made whatever the sections hold, so requests and groups stay
// reachable with an empty list.
void ContactsView::rebuild() {
    cvd::clear(m_list);
    const ThemeColor colors = presentThemeColor();
    AppRecordRowArgs requests;
    requests.leading = cvd::entryIcon(AppIcon::person, colors.warnText());
    requests.titleText = zk::tr(QStringLiteral("contacts_new_friends"));
    requests.trailing = cvd::trailingCount(m_controller.pendingCount());
    // Badge and chevron exclude each other: three pending requests show a "3" and no chevron, none
    // show the chevron. This has to be worked out before the arguments are moved into the row.
    requests.chevron = requests.trailing == nullptr;
    requests.onTap = [this] { openRequests(); };
    requests.padding = QMargins(16, 8, 16, 8);
    auto* requestsRow = new AppRecordRow(std::move(requests));
    requestsRow->setObjectName(QStringLiteral("contacts_entry_requests"));
    m_list->addWidget(requestsRow);
    AppRecordRowArgs groups;
    groups.leading = cvd::entryIcon(AppIcon::groups, colors.successText());
    groups.titleText = zk::tr(QStringLiteral("contacts_groups"));
    groups.trailing = cvd::trailingCount(int(m_controller.groupInvites().get().size()));
    groups.chevron = groups.trailing == nullptr;
    groups.onTap = [this] { m_controller.openGroups(); };
    groups.padding = QMargins(16, 8, 16, 8);
    auto* groupsRow = new AppRecordRow(std::move(groups));
    groupsRow->setObjectName(QStringLiteral("contacts_entry_groups"));
    m_list->addWidget(groupsRow);
    m_list->addWidget(new AppDivider(1));

    const ContactSections& sections = m_controller.sections().get();
    if (sections.isEmpty()) {
        m_list->addWidget(cvd::emptyState(AppIcon::groups, QStringLiteral("contacts_empty")));
    }
    // The order on screen comes from orderedKeys, while sections is a sequence of key and list
    // pairs that is searched for each key. If the keys come as A, B and the pairs are stored as B,
    // A, the first pass skips the B pair and shows A.
    for (const QString& key : ContactIndex::orderedKeys(sections)) {
        m_list->addWidget(contactsSectionHeader(key));
        for (const auto& [k, list] : sections) {
            if (k != key) continue;
            for (const Friend& f : list) {
                // The own account can appear among the contacts. Its row gets no star, and it
                // shows its sn where another row may show a peer state.
                const bool self = m_controller.isSelf(f);
                AppRecordRowArgs tile;
                tile.leading = cvd::avatar(m_avatars, f);
                // The title is a widget of its own because the star has to sit right beside the
                // name; the stretch at the end of the row takes the spare width and keeps the two
                // together.
                auto* title = new QWidget;
                auto* titleRow = new QHBoxLayout(title);
                titleRow->setContentsMargins(0, 0, 0, 0);
                titleRow->setSpacing(4);
                QLabel* name = cvd::text(f.display(), 14);
                name->setObjectName(QStringLiteral("contacts_tile_name"));
                titleRow->addWidget(name);
                if (!self && f.hasFlag(FriendFlag::starred)) {
                    auto* star = cvd::text(QStringLiteral("★"), 11, colors.warnText());
                    titleRow->addWidget(star);
                }
                titleRow->addStretch(1);
                tile.title = title;
                if (self) {
                    // The own row is tested first, so peerstate plays no part in it. For other
                    // friends 2 gives the deleted line and 3 the blocked line; with a different
                    // value the row has no subtitle.
                    tile.subtitleText = f.sn;
                } else if (f.peerstate == 2) {
                    tile.subtitle = cvd::text(zk::tr(QStringLiteral("contacts_peer_deleted")), 12, colors.warnText());
                } else if (f.peerstate == 3) {
                    tile.subtitle = cvd::text(zk::tr(QStringLiteral("contacts_peer_blocked")), 12, colors.dangerAction());
                }
                tile.chevron = false;
                // The tap comes long after this loop, when the sections may have been replaced, so
                // the handler keeps its own copy of the friend.
                const Friend shownFriend = f;
                tile.onTap = [this, shownFriend] { m_controller.activate(shownFriend); };
                tile.padding = QMargins(16, 8, 16, 8);
                auto* row = new AppRecordRow(std::move(tile));
                row->setObjectName(QStringLiteral("contacts_tile_") + f.sn);
                m_list->addWidget(row);
            }
        }
    }
    // Takes the spare height, so a short list stays at the top and its rows are not spread out.
    m_list->addStretch(1);
}

// The controller is told first, so the panel is built from whatever state that call leaves behind.
// The panel gets its own copy of the avatar maker but shares the controller with this view. The
// tap handler ignores the returned pointer; it is there for callers that need the panel.
ContactRequestsPanel* ContactsView::openRequests() {
    m_controller.openRequests();
    auto* panel = new ContactRequestsPanel(m_controller, m_avatars);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("contacts_new_friends"));
    args.children = {panel};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("contacts_requests"));
    AppFormSheet::present(sheet);
    return panel;
}

// Builds the tab strip and the three stacked pages, then connects each page to its list. The pages
// come before the subscriptions because the handlers write into their layouts.
ContactRequestsPanel::ContactRequestsPanel(ContactsController& controller, ContactAvatarMaker avatars, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_avatars(std::move(avatars)) {
    setObjectName(QStringLiteral("contacts_requests_panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const int incoming = int(controller.requests().get().size());
    QString inLabel = zk::tr(QStringLiteral("contacts_req_in"));
    // With three requests the label ends in " (3)"; with none it carries no number.
    if (incoming > 0) inLabel += QStringLiteral(" (%1)").arg(incoming);
    auto* tabs = new AppTabStrip({inLabel, zk::tr(QStringLiteral("contacts_req_out")), zk::tr(QStringLiteral("contacts_blacklist"))},
                                0, [this](int i) { showTab(i); });
    tabs->setObjectName(QStringLiteral("contacts_req_tab"));
    outer->addWidget(tabs);
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages, 1);
    // The layout pointer is taken by reference, so one lambda both makes a page and sets the
    // matching member. showTab uses the tab's index as the page's index, so the calls below must
    // follow the order of the tabs: 0 incoming, 1 sent, 2 blocked.
    const auto page = [this](QVBoxLayout*& layout) {
        auto* w = new QWidget;
        layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 8, 0, 8);
        m_pages->addWidget(w);
    };
    page(m_incoming);
    page(m_sent);
    page(m_blocked);
    // The constructor makes no rebuild call of its own, so the first content of the pages depends
    // on subscribe delivering the current value. A change in one list redraws that list's page and
    // leaves the other two alone.
    controller.requests().subscribe(this, [this](const QList<FriendRequest>&) { rebuildIncoming(); });
    controller.sentRequests().subscribe(this, [this](const QList<FriendRequest>&) { rebuildSent(); });
    controller.blocked().subscribe(this, [this](const QList<Friend>&) { rebuildBlocked(); });
}

void ContactRequestsPanel::showTab(int index) { m_pages->setCurrentIndex(index); }

// Redraws the incoming page with a row and a divider per request, or just the empty notice. The
// selected tab is not affected, because the page itself stays and only its content is replaced.
void ContactRequestsPanel::rebuildIncoming() {
    cvd::clear(m_incoming);
    const QList<FriendRequest>& list = m_controller.requests().get();
    if (list.isEmpty()) m_incoming->addWidget(cvd::emptyState(AppIcon::person, QStringLiteral("contacts_no_request")));
    for (const FriendRequest& r : list) {
        AppRecordRowArgs row;
        row.leading = m_avatars(ContactAvatarSpec{r.sn, {}, {}, r.name, 20});
        // A request without a name is shown by its sn, here and on the sent page.
        row.titleText = r.name.isEmpty() ? r.sn : r.name;
        row.subtitle = cvd::greeting(r.greeting);
        auto* buttons = new QWidget;
        auto* h = new QHBoxLayout(buttons);
        h->setContentsMargins(0, 0, 0, 0);
        QPushButton* reject = cvd::button(QStringLiteral("contacts_reject_") + r.id, zk::tr(QStringLiteral("contacts_reject")), "text");
        QPushButton* accept = cvd::button(QStringLiteral("contacts_accept_") + r.id, zk::tr(QStringLiteral("contacts_accept")), "filled");
        // The request is captured by value: the list entry it came from may be gone by the time of
        // the click, or may go while the controller is still handling it.
        connect(reject, &QPushButton::clicked, this, [this, r] { m_controller.reject(r); });
        connect(accept, &QPushButton::clicked, this, [this, r] { m_controller.accept(r); });
        h->addWidget(reject);
        h->addWidget(accept);
        row.trailing = buttons;
        row.chevron = false;
        m_incoming->addWidget(new AppRecordRow(std::move(row)));
        m_incoming->addWidget(new AppDivider(1));
    }
    m_incoming->addStretch(1);
}

// Works like the incoming page, but a request the user has sent offers a single action, to revoke
// it.
void ContactRequestsPanel::rebuildSent() {
    cvd::clear(m_sent);
    const QList<FriendRequest>& list = m_controller.sentRequests().get();
    if (list.isEmpty()) m_sent->addWidget(cvd::emptyState(AppIcon::mail, QStringLiteral("contacts_no_sent")));
    for (const FriendRequest& r : list) {
        AppRecordRowArgs row;
        row.leading = m_avatars(ContactAvatarSpec{r.sn, {}, {}, r.name, 20});
        row.titleText = r.name.isEmpty() ? r.sn : r.name;
        row.subtitle = cvd::greeting(r.greeting);
        QPushButton* revoke = cvd::button(QStringLiteral("contacts_revoke_") + r.id, zk::tr(QStringLiteral("contacts_revoke")), "text");
        connect(revoke, &QPushButton::clicked, this, [this, r] { m_controller.revoke(r); });
        row.trailing = revoke;
        row.trailingFraction = 0.35;
        row.chevron = false;
        m_sent->addWidget(new AppRecordRow(std::move(row)));
        m_sent->addWidget(new AppDivider(1));
    }
    m_sent->addStretch(1);
}

void ContactRequestsPanel::rebuildBlocked() {
    cvd::clear(m_blocked);
    const QList<Friend>& list = m_controller.blocked().get();
    if (list.isEmpty()) {
        m_blocked->addWidget(cvd::emptyState(AppIcon::block, QStringLiteral("contacts_no_blocked")));
    } else {
        // The hint explains the unblock buttons, so it appears only when there are rows that have
        // one.
        QLabel* hint = cvd::text(zk::tr(QStringLiteral("contacts_unblock_hint")), 12, presentThemeColor().muted());
        hint->setObjectName(QStringLiteral("contacts_unblock_hint"));
        // Needed because the local text helper leaves wrapping off.
        hint->setWordWrap(true);
        m_blocked->addWidget(hint);
    }
    for (const Friend& f : list) {
        AppRecordRowArgs row;
        row.leading = cvd::avatar(m_avatars, f);
        row.titleText = f.display();
        QPushButton* unblock = cvd::button(QStringLiteral("contacts_unblock_") + f.sn, zk::tr(QStringLiteral("contacts_unblock")), "text");
        // Holds a copy of the friend, since unblocking can change the very list this loop walks.
        connect(unblock, &QPushButton::clicked, this, [this, f] { m_controller.unblock(f); });
        row.trailing = unblock;
        row.trailingFraction = 0.35;
        row.chevron = false;
        m_blocked->addWidget(new AppRecordRow(std::move(row)));
    }
    m_blocked->addStretch(1);
}

}  // namespace zk
