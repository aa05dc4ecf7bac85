/*
 * Draws the system messages page from the controller's observable state and opens the sheet that
 * shows a revealed code. A change to the load state, the lists, the approval, the access flags or
 * the revealed codes throws the content away and builds it again, while the once-a-second
 * countdown only rewrites one label. User actions go back to the controller, whose changed state
 * then causes the next rebuild. The rows hold no state of their own, so whatever must survive a
 * rebuild has to live in the controller. The view refers to the controller without owning it and
 * must not outlive it.
 */
#include "features/chat/sys_msg/ui/sys_msg_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/chat/sys_msg/sys_msg_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/slide_confirm.h"
#include "widgets/ui/tx_summary_card.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_msg_view_detail {

// Plain text format makes markup in a shown value, such as "<b>" in a device name, appear
// literally instead of being rendered.
QLabel* text(const QString& s, int points, bool muted = false, const QString& name = {}) {
    auto* l = new QLabel(s);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(points);
    l->setFont(f);
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QLabel* glyph(AppIcon icon, const QColor& colour, int size = 24) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(icon, colour, size));
    l->setFixedSize(size, size);
    return l;
}

// "HH:mm" of epoch seconds in local time.
QString hm(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("HH:mm")); }

// Empty parts leave no stray separator: device "Laptop" with location "Oslo" and no ip gives
// "Laptop · Oslo". With all three empty the result is empty, and the callers then leave the line
// out.
QString details(const ApprovalEvent& a) {
    QStringList parts;
    for (const QString& p : {a.device, a.location, a.ip})
        if (!p.isEmpty()) parts << p;
    return parts.join(QStringLiteral(" · "));
}

// Takes epoch seconds, not milliseconds, and shows them in the local time zone.
QString when(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

struct StateLook {
    // Points at a string literal, so it stays valid after stateLook returns and needs no owner. It
    // is a translation key, not text to show.
    const char* key;
    BadgeTone tone;
};
// States other than 1, 2 and 3 are shown as expired, so a new state value needs its own case here
// before it can look different.
StateLook stateLook(qint64 state) {
    switch (state) {
        case 1:
            return {"approval_state_pending", BadgeTone::warn};
        case 2:
            return {"approval_state_approved", BadgeTone::success};
        case 3:
            return {"approval_state_rejected", BadgeTone::critical};
        default:
            return {"approval_state_expired", BadgeTone::neutral};
    }
}

struct Channel {
    AppIcon icon;
    CodeSource source;
    QString label;
};
// Sets the icon, source and label of a code together, so the list and the sheet agree on the
// channel. A field that is neither "emailcode" nor "mobilecode", including an empty one, counts as
// a device code.
Channel channelOf(const QString& field) {
    if (field == QLatin1String("emailcode")) return {AppIcon::mail, CodeSource::email, zk::tr(QStringLiteral("emailcode"))};
    if (field == QLatin1String("mobilecode")) return {AppIcon::sms, CodeSource::sms, zk::tr(QStringLiteral("smscode"))};
    return {AppIcon::phoneLock, CodeSource::device, zk::tr(QStringLiteral("channel_device"))};
}

// A release of the left button on the watched row runs onTap.
class RowTap : public QObject {
public:
    // The row is the parent, so the filter is deleted with it and callers need not keep the
    // pointer. Clicks on the row's labels arrive here because labels pass mouse events on to their
    // parent; a button in the row consumes its own click, so onTap does not run a second time.
    RowTap(QWidget* row, std::function<void()> onTap) : QObject(row), m_onTap(std::move(onTap)) {
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (m_onTap) m_onTap();
            // Returning true ends the handling of this release at the row; other events go through
            // the default filter.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace sys_msg_view_detail

// Builds the sheet at once and returns the task of showing it. All inputs are taken by value, so
// the list can be rebuilt while the sheet is open.
QCoro::Task<> showSysMsgCodeSheet(SysMsgInfo msg, RevealedCode code, std::function<qint64()> now) {
    namespace d = sys_msg_view_detail;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sysmsg_code_sheet_body"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("code_display_title"));
    col->addWidget(new AppSheetTitle(std::move(title)));
    AppCodeDisplayArgs args;
    args.code = code.code;
    // The channel comes from the revealed code's own field, not from the message's.
    args.source = d::channelOf(code.field).source;
    // The server's seconds may be any 64-bit number: as milliseconds they saturate.
    args.expiresAt = saturatedProduct(code.exp, 1000);
    // The period is the code's whole lifetime. With at 1700000000 and exp 1700000300 it is 300
    // seconds, so periodMs becomes 300000. When exp is not later than at, periodMs keeps its
    // default.
    if (const qint64 period = saturatedDistance(code.exp, code.at); period > 0) args.periodMs = saturatedProduct(period, 1000);
    args.label = codeActionLabel(msg.action);
    args.purpose = code.txline;
    // This is the message's flag as it was when the sheet was opened; the passing of time
    // afterwards is covered by expiresAt and now.
    args.expired = msg.expired;
    args.now = std::move(now);
    // Stays open past the expiry: the display marks the code expired by its own clock.
    auto* display = new AppCodeDisplay(std::move(args));
    display->setObjectName(QStringLiteral("sysmsg_code_sheet"));
    col->addWidget(display);
    col->addSpacing(8);
    return sheetShown(sheet);
}

SysMsgView::SysMsgView(SysMsgController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_box(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("sysmsg_view"));
    m_box->setContentsMargins(0, 0, 0, 0);
    // The new value is ignored because rebuild reads everything it needs from the controller.
    // State that affects the layout must be hooked up below, or the page keeps showing the old
    // value.
    auto again = [this](const auto&) { rebuild(); };
    controller.loaded().changes(this, std::function<void(const bool&)>(again));
    controller.messages().changes(this, std::function<void(const QList<SysMsgInfo>&)>(again));
    controller.approval().changes(this, std::function<void(const std::optional<ApprovalEvent>&)>(again));
    controller.history().changes(this, std::function<void(const QList<ApprovalEvent>&)>(again));
    controller.trusted().changes(this, std::function<void(const bool&)>(again));
    controller.resolving().changes(this, std::function<void(const bool&)>(again));
    controller.canView().changes(this, std::function<void(const bool&)>(again));
    controller.revealed().changes(this, std::function<void(const QMap<QString, RevealedCode>&)>(again));
    // The countdown only rewrites its label.
    controller.secondsLeft().changes(this, [this](const qint64& left) {
        // The label exists only while a pending approval is drawn; at other times the pointer is
        // null and the tick has nothing to update.
        if (m_remaining)
            m_remaining->setText(zk::tr(QStringLiteral("approval_remaining"), {{QStringLiteral("s"), formatDuration(left)}}));
    });
    // Only while the page is shown does a fresh code open its sheet.
    connect(&controller, &SysMsgController::codeRevealed, this,
            [this](const SysMsgInfo& msg, const RevealedCode& code) { m_controller.showCode(msg, code); });
    // Draws the state the controller already has, which may be a finished load when the view is
    // created late.
    rebuild();
}

// Replaces the whole content and stops at the first case that fits: still loading, nothing to
// show, or the list. The order matters, since before the first load the lists are empty and would
// otherwise be shown as "no messages".
void SysMsgView::rebuild() {
    namespace d = sys_msg_view_detail;
    if (m_content) {
        m_box->removeWidget(m_content);
        // Deletion is deferred because a rebuild can be set off by a button inside this very
        // content, which must stay alive until its click handler has returned.
        m_content->deleteLater();
    }
    // The old label goes away with the old content, so the pointer is cleared before a tick could
    // write through it. Only pendingRow sets it again.
    m_remaining = nullptr;
    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(m_content);
    if (!m_controller.loaded().get()) {
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        args.captionKey = QStringLiteral("sysmsg_loading");
        auto* busy = new AppLogoBusy(std::move(args));
        busy->setObjectName(QStringLiteral("sysmsg_loading"));
        col->addWidget(busy, 1, Qt::AlignCenter);
        return;
    }
    const std::optional<ApprovalEvent>& approval = m_controller.approval().get();
    const QList<SysMsgController::Entry> entries =
        SysMsgController::merge(m_controller.messages().get(), m_controller.history().get());
    // The pending approval is not part of the merged entries, so both have to be checked before
    // the page counts as empty.
    if (!approval && entries.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::mail, zk::tr(QStringLiteral("sysmsg_empty")));
        empty->setObjectName(QStringLiteral("sysmsg_empty"));
        col->addWidget(empty, 1);
        return;
    }
    // The notice stands above the list rather than replacing it: without viewing rights the rows
    // still appear, but their reveal buttons are disabled.
    if (!m_controller.canView().get()) {
        AppNoticeArgs a;
        a.icon = AppIcon::info;
        a.message = zk::tr(QStringLiteral("sysmsg_need_trusted"));
        a.valueKey = QStringLiteral("sysmsg_need_trusted");
        auto* notice = new AppNotice(std::move(a));
        col->addWidget(notice);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    if (approval) rows->addWidget(pendingRow(*approval));
    for (const SysMsgController::Entry& e : entries) {
        // A divider goes in front of every row but the first. A pending approval with two entries
        // gives row, divider, row, divider, row; without the approval the first entry has no
        // divider above it.
        if (rows->count() > 0) rows->addWidget(new AppDivider(1));
        // An entry without a message must carry an event, as the event is dereferenced unchecked.
        rows->addWidget(e.msg ? messageRow(*e.msg) : historyRow(*e.event));
    }
    // The stretch takes up the spare height, so a short list stays at the top instead of spreading
    // its rows.
    rows->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    // The task is handed back so that the pull gesture can follow the load. The lambda holds the
    // controller and not the view or its content, which the load's own changes may replace while
    // it runs.
    auto* pull = new PullRefresh(scroll, [ctl = &m_controller] { return ctl->load(); });
    pull->setObjectName(QStringLiteral("sysmsg_pull"));
}

// Besides building the row, this points m_remaining at the new label, so it should run at most
// once per rebuild and after the pointer was cleared.
QWidget* SysMsgView::pendingRow(const ApprovalEvent& a) {
    namespace d = sys_msg_view_detail;
    const QColor attention(0xFF, 0x78, 0x00);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("sysmsg_pending_") + a.id);
    box->setProperty("variant", QStringLiteral("attention"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(d::glyph(AppIcon::phoneLock, attention, 20));
    QLabel* title = d::text(zk::tr(QStringLiteral("approval_row_title")), 14);
    QFont tf = title->font();
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    head->addWidget(title, 1);
    // Starts with the current seconds, so a rebuild between two ticks does not show a blank or
    // outdated countdown.
    m_remaining = d::text(zk::tr(QStringLiteral("approval_remaining"),
                                 {{QStringLiteral("s"), formatDuration(m_controller.secondsLeft().get())}}),
                          12, false, QStringLiteral("sysmsg_remaining"));
    m_remaining->setWordWrap(false);
    QPalette pal = m_remaining->palette();
    pal.setColor(QPalette::WindowText, attention);
    m_remaining->setPalette(pal);
    head->addWidget(m_remaining);
    col->addLayout(head);
    if (a.tx) col->addWidget(new TxSummaryCard(*a.tx, true));
    col->addWidget(d::text(approvalActionLabel(a.action), 13, true));
    if (const QString more = d::details(a); !more.isEmpty()) col->addWidget(d::text(more, 13, true));
    col->addWidget(d::text(d::when(a.createat), 12, true));

    SysMsgController* ctl = &m_controller;
    // Reading the flag once is enough: when resolving changes, the row is built anew.
    const bool busy = m_controller.resolving().get();
    QWidget* slideOrNote = nullptr;
    // Approving needs this device's signature, so an untrusted device gets a note in place of the
    // slider. Rejecting stays possible in both cases.
    if (m_controller.trusted().get()) {
        SlideConfirmArgs args;
        args.label = zk::tr(QStringLiteral("approval_slide"));
        args.height = 40;
        args.key = QStringLiteral("approval_slide");
        // While an answer is on its way, or when the transaction summary blocks approval, no
        // handler is set, so sliding cannot approve anything. The slider itself is still drawn,
        // which keeps the row's layout steady.
        if (!busy && !TxSummary::blocks(a.tx)) args.onConfirm = [ctl] { ctl->approveApproval(); };
        slideOrNote = new SlideConfirm(std::move(args));
    } else {
        slideOrNote = d::text(zk::tr(QStringLiteral("device_auth_no_key")), 12, true);
    }
    col->addSpacing(6);
    col->addWidget(slideOrNote);
    auto* reject = new AppRejectButton(zk::tr(QStringLiteral("approval_reject")), [ctl] { ctl->rejectApproval(); });
    reject->setObjectName(QStringLiteral("sysmsg_approval_reject"));
    // Disabled while an answer is on its way, so a second click cannot send a rejection on top of
    // it. A blocked transaction does not disable it.
    reject->setEnabled(!busy);
    col->addSpacing(12);
    col->addWidget(SlideConfirm::sameWidth(reject), 0, Qt::AlignHCenter);
    return box;
}

QWidget* SysMsgView::messageRow(const SysMsgInfo& m) {
    namespace d = sys_msg_view_detail;
    const ThemeColor& tc = presentThemeColor();
    const d::Channel channel = d::channelOf(m.field);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sysmsg_msg_") + m.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(12);
    // An expired message loses its channel icon to a muted hourglass; the badge below still names
    // the channel.
    h->addWidget(m.expired ? d::glyph(AppIcon::hourglass, tc.muted()) : d::glyph(channel.icon, tc.primary()), 0,
                 Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    QLabel* title = d::text(codeActionLabel(m.action), 14);
    title->setWordWrap(false);
    col->addWidget(title);
    auto* sub = new QHBoxLayout;
    sub->setSpacing(6);
    sub->addWidget(new AppBadge(channel.label, BadgeTone::primary));
    // The same exp is worded as a past or a coming time depending on the expired flag. Only hours
    // and minutes are shown, without a date.
    sub->addWidget(d::text(zk::tr(m.expired ? QStringLiteral("sysmsg_expired_at") : QStringLiteral("sysmsg_valid_until"),
                                  {{QStringLiteral("time"), d::hm(m.exp)}}),
                           12, true));
    sub->addStretch(1);
    col->addLayout(sub);
    const QMap<QString, RevealedCode>& revealed = m_controller.revealed().get();
    h->addLayout(col, 1);
    // Revealed codes are looked up by message id, and this check comes before the expired flag: as
    // long as the controller keeps a code, its row offers the sheet and not the reveal button.
    if (revealed.contains(m.id)) {
        // The code itself shows only in its sheet, never in the list.
        const RevealedCode code = revealed[m.id];
        auto* chevron = new QToolButton;
        chevron->setObjectName(QStringLiteral("sysmsg_code_") + m.id);
        chevron->setAutoRaise(true);
        chevron->setIcon(AppIcons::icon(AppIcon::chevronRight, tc.muted(), 20));
        chevron->setToolTip(zk::tr(QStringLiteral("code_display_title")));
        // Message and code are captured by value, because the click comes long after this call and
        // the controller's map may have changed by then. The chevron and the row share this one
        // action.
        const auto show = [this, m, code] { m_controller.showCode(m, code); };
        connect(chevron, &QToolButton::clicked, row, show);
        new d::RowTap(row, show);
        h->addWidget(chevron, 0, Qt::AlignVCenter);
    } else {
        auto* reveal = new QPushButton(zk::tr(QStringLiteral("sysmsg_reveal")));
        reveal->setObjectName(QStringLiteral("sysmsg_reveal_") + m.id);
        reveal->setProperty("variant", QStringLiteral("text"));
        // Needs both a message that has not expired and the right to view codes; changes to either
        // list or right reach the button through a rebuild.
        reveal->setEnabled(!m.expired && m_controller.canView().get());
        SysMsgController* ctl = &m_controller;
        // The row is the connection's context, so the handler is dropped with it. The message is
        // copied, as the reference passed in need not live until the click.
        connect(reveal, &QPushButton::clicked, row, [ctl, m] { ctl->askReveal(m); });
        h->addWidget(reveal, 0, Qt::AlignVCenter);
    }
    return row;
}

// Shows a settled approval for reading only: there are no actions on it, and its state appears as
// a badge.
QWidget* SysMsgView::historyRow(const ApprovalEvent& a) {
    namespace d = sys_msg_view_detail;
    const ThemeColor& tc = presentThemeColor();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sysmsg_history_") + a.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(12);
    h->addWidget(d::glyph(AppIcon::phoneLock, tc.muted()), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* title = d::text(zk::tr(QStringLiteral("approval_row_title")), 14);
    title->setWordWrap(false);
    head->addWidget(title);
    const d::StateLook look = d::stateLook(a.state);
    auto* badge = new AppBadge(zk::tr(QString::fromLatin1(look.key)), look.tone);
    badge->setObjectName(QStringLiteral("sysmsg_approval_state"));
    // The fixed policy keeps the badge at its natural size, so the stretch after it takes the free
    // width.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    head->addWidget(badge);
    head->addStretch(1);
    col->addLayout(head);
    QString sub = approvalActionLabel(a.action);
    // Action and origin share one label, split by a line break; when no origin is known the label
    // stays a single line.
    if (const QString more = d::details(a); !more.isEmpty()) sub += QLatin1Char('\n') + more;
    col->addWidget(d::text(sub, 12, true));
    h->addLayout(col, 1);
    h->addWidget(d::text(d::when(a.createat), 12, true), 0, Qt::AlignTop);
    return row;
}

}  // namespace zk
