/*
 * Shows a wallet's transfers as a widget page that is replaced whole each time the controller's
 * state changes. Seven notifiers feed one queued rebuild, which picks a page by phase and, once
 * ready, assembles the tabs, the refresh button, the rows and the footer. Taps, scrolling and
 * retries go to the controller, and their results come back as another rebuild rather than as
 * edits to existing widgets. The scroll offset is carried from page to page: it is read before the
 * old page goes and put back after the new one is in.
 */
#include "features/wallet/home/ui/wallet_history_view.h"
#include "widgets/ui/wallet_chain_tabs.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/wallet_icons.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace wallet_history_view_detail {

// Distance left to the scroll bar's maximum below which the next page is asked for. With a maximum
// of 1000, a value of 761 leaves 239 and asks, while 760 leaves 240 and does not.
constexpr int kMoreDistance = 240;

// Plain text format is set so that a string containing markup is shown literally rather than
// rendered by QLabel. The object name stays unset when none is given.
QLabel* faint(const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

enum class Direction { in, out, self };

// The 36-point disc before a transfer: an arrow down and left for one received, up and right for one
// sent, a two-way arrow for one to oneself.
class DirectionMark : public QWidget {
public:
    explicit DirectionMark(Direction direction) : m_direction(direction) {
        setFixedSize(36, 36);
        setObjectName(QStringLiteral("wallet_history_direction"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColor& tc = presentThemeColor();
        p.setPen(Qt::NoPen);
        p.setBrush(tc.fieldFill());
        p.drawEllipse(rect());
        QPen pen(tc.primary(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Moves the origin to the disc's centre, (18, 18), so the arrow points can be written
        // symmetrically around zero. The half turn below relies on this: about the widget's corner
        // it would swing the arrow out of view.
        p.translate(width() / 2.0, height() / 2.0);
        if (m_direction == Direction::self) {
            // Two arrows, one each way.
            p.drawLine(QPointF(-6, -3), QPointF(6, -3));
            p.drawLine(QPointF(3, -6), QPointF(6, -3));
            p.drawLine(QPointF(6, 3), QPointF(-6, 3));
            p.drawLine(QPointF(-3, 6), QPointF(-6, 3));
            return;
        }
        // An arrow pointing up and right; turned half a turn for one received.
        if (m_direction == Direction::in) p.rotate(180);
        // The tip is at (5, -5), up and right because y grows downwards. After the half turn the
        // same point lands at (-5, 5), down and left, so one set of lines serves both directions.
        p.drawLine(QPointF(-5, 5), QPointF(5, -5));
        p.drawLine(QPointF(-2, -5), QPointF(5, -5));
        p.drawLine(QPointF(5, -5), QPointF(5, 2));
    }

private:
    Direction m_direction;
};

}  // namespace wallet_history_view_detail

// The controller is held by reference and its raw pointer goes into the handlers, so it must
// outlive this view and its pages.
WalletHistoryView::WalletHistoryView(WalletHistoryController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_history_view"));
    m_stack = walletViewStack(this);
    // One controller step may change several values, so the first notice queues a rebuild and the
    // others return early until it has run. Queuing also means that a button's page is not
    // replaced while that button's click handler is still running.
    auto soon = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    // Values that rebuild reads but that are not listed here, such as the error text and the
    // config, reach the screen only when one of these seven changes as well. State that must show
    // at once on its own needs its notifier added.
    for (RxNotifier* n : {m_controller.phase().notifier(), m_controller.selectedKey().notifier(), m_controller.items().notifier(),
                          m_controller.loadingMore().notifier(), m_controller.reachedEnd().notifier(),
                          m_controller.paused().notifier(), m_controller.pageError().notifier()})
        connect(n, &RxNotifier::changed, this, soon);
    // The first page is built directly, so the view has content before any notifier fires.
    rebuild();
}

// Replaces the current page with one for the present phase. The order matters: save the offset,
// build, move the focus, swap, then restore the offset.
void WalletHistoryView::rebuild() {
    // Cleared before any state is read, so a change that arrives during the build queues another
    // pass instead of being dropped.
    m_pending = false;
    // Skipped when the last page had no list, so the offset survives a busy or error page: 480
    // before loading is still 480 when the list comes back.
    if (m_scroll) m_scrollAt = m_scroll->verticalScrollBar()->value();
    // The old area goes away with its page. From here a non-null pointer means that buildReady
    // made a new one, which the restore step below tests.
    m_scroll = nullptr;
    QWidget* page = nullptr;
    WalletHistoryController* c = &m_controller;
    switch (m_controller.phase().get()) {
    case WalletHistoryPhase::loading:
        page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        break;
    case WalletHistoryPhase::error: {
        AppErrorStateArgs args;
        args.message = m_controller.error().get();
        args.messageKey = QStringLiteral("wallet_history_error");
        args.onRetry = [c] { c->retry(); };
        page = new AppErrorState(args);
        break;
    }
    case WalletHistoryPhase::ready:
        // Being ready with no networks at all is a state of its own, apart from a network that has
        // no transfers, which the footer reports.
        if (m_controller.networks().isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("wallet_history_unsupported")));
            empty->setObjectName(QStringLiteral("wallet_history_unsupported"));
            page = empty;
        } else {
            page = buildReady();
        }
        break;
    }
    // If the focus is inside the outgoing page, the view takes it first. Otherwise Qt would pass
    // it on to another widget when the focused one disappears.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
    if (m_scroll) {
        QPointer<QScrollArea> scroll = m_scroll;
        const int at = m_scrollAt;
        // Deferred because the new area has not been laid out yet, and its bar would clamp the
        // value to a range that is still empty. The guarded pointer covers the area being deleted
        // before the call runs. If the list has become shorter the bar clamps as usual: 480
        // against a maximum of 300 gives 300.
        QMetaObject::invokeMethod(scroll, [scroll, at] { if (scroll) scroll->verticalScrollBar()->setValue(at); }, Qt::QueuedConnection);
    }
}

// Builds the page for the ready phase and, as a side effect, sets m_scroll, which rebuild uses to
// restore the offset. The tabs sit outside the scroll area and stay put; the refresh button, rows
// and footer scroll together.
QWidget* WalletHistoryView::buildReady() {
    namespace d = wallet_history_view_detail;
    WalletHistoryController* c = &m_controller;
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const QList<WalletNetwork> networks = c->networks();
    // With a single network there is nothing to switch between, so the tabs are left out.
    if (networks.size() >= 2) {
        WalletChainTabsArgs args;
        args.networks = networks;
        args.selectedKey = c->selectedKey().get();
        args.onSelect = [c](const QString& key) { c->select(key); };
        args.keyPrefix = QStringLiteral("wallet_history_tabs");
        auto* tabs = new WalletChainTabs(std::move(args));
        tabs->setObjectName(QStringLiteral("wallet_history_tabs"));
        outer->addWidget(tabs);
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("wallet_history_list"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 4, 0, 24);
    col->setSpacing(0);
    auto* refresh = new QPushButton(zk::tr(QStringLiteral("wallet_refresh")));
    refresh->setObjectName(QStringLiteral("wallet_history_refresh"));
    refresh->setProperty("variant", QStringLiteral("text"));
    connect(refresh, &QPushButton::clicked, this, [c] { c->refresh(); });
    col->addWidget(refresh, 0, Qt::AlignRight);
    const std::optional<WalletNetwork> network = c->network();
    const QList<WalletTransfer> items = c->items().get();
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) col->addWidget(new AppDivider);
        col->addWidget(row(items[i], network));
    }
    col->addWidget(footer());
    // Takes up the spare height when there are few rows, so they stay at the top instead of
    // spreading out.
    col->addStretch(1);
    // The list keeps to the page frame's width, as the home's column does.
    list->setMaximumWidth(640);
    auto* framed = new QWidget;
    auto* frame = new QHBoxLayout(framed);
    frame->setContentsMargins(16, 0, 16, 0);
    frame->addStretch(1);
    // The factor of 100 against 1 gives the list nearly all the width until it reaches its
    // maximum; the rest is then split between the two stretches, which centres it. At 1000 wide,
    // 968 remain inside the margins, so the list gets 640 and each side about 164.
    frame->addWidget(list, 100);
    frame->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(framed);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Runs on each value change, so the controller can be called many times while the bar stays
    // near the end. It passes false, whereas the footer's button and retry pass true, which lets
    // the controller tell scrolling from a press. A list too short to scroll emits no value
    // change, and there the footer's button is the way to the next page.
    auto nearEnd = [c, bar](int) {
        if (bar->maximum() - bar->value() < d::kMoreDistance) c->more(false);
    };
    connect(bar, &QScrollBar::valueChanged, this, nearEnd);
    auto* pull = new PullRefresh(m_scroll, [c] { return c->reload(); });
    pull->setObjectName(QStringLiteral("wallet_history_pull"));
    outer->addWidget(m_scroll, 1);
    return page;
}

// Builds one transfer's row: the direction mark, then a column with the title and time, the
// amount, the other party and the hash. The network may be absent, and its token list may lack the
// contract; the row then relies on the transfer's own fields.
QWidget* WalletHistoryView::row(const WalletTransfer& t, const std::optional<WalletNetwork>& network) {
    namespace d = wallet_history_view_detail;
    WalletHistoryController* c = &m_controller;
    const QString key = walletTransferKey(t);
    // Tested ahead of the direction for the mark, title, sign and party label, so a transfer to
    // oneself looks the same whichever direction it carries. Any direction other than "in" is
    // treated as outgoing.
    const bool self = walletSelfTransfer(t);
    const bool in = t.direction == QLatin1String("in");
    const std::optional<WalletToken> token = network ? network->tokenOf(t.contract) : std::nullopt;
    // Only a hash of the network's form gets a link; without one the row is not tappable.
    std::function<void()> tap;
    // The transfer is captured by copy because the reference points into a list local to
    // buildReady, which is gone by the time the row is tapped.
    if (c->txUrl(t)) tap = [c, t] { c->open(t); };
    auto* box = new AppTapRow(std::move(tap));
    box->setObjectName(QStringLiteral("wallet_tx_") + key);
    if (box->tappable()) box->setCursor(Qt::PointingHandCursor);
    auto* outer = new QHBoxLayout(box);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(12);
    outer->addWidget(new d::DirectionMark(self ? d::Direction::self : (in ? d::Direction::in : d::Direction::out)), 0, Qt::AlignTop);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    outer->addWidget(body, 1);

    auto* first = new QWidget;
    auto* fh = new QHBoxLayout(first);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(6);
    const bool unreviewed = token && token->user == 2;
    const QString iconBase = c->config().get() ? c->config().get()->iconBase : QString();
    // The icon address is passed on only for a token that was found and is not unreviewed. In the
    // other cases it is empty, and the icon has just the symbol and the flag to work from.
    auto* icon = new CryptoIcon(t.symbol, 18, std::nullopt, unreviewed,
                                token && !unreviewed ? walletIconUrl(token->icon, iconBase) : QString());
    icon->setObjectName(QStringLiteral("wallet_history_icon_") + key);
    fh->addWidget(icon, 0, Qt::AlignVCenter);
    const QString dirKey = self ? QStringLiteral("wallet_history_self")
                                : (in ? QStringLiteral("wallet_history_in") : QStringLiteral("wallet_history_out"));
    auto* head = new QLabel(zk::tr(dirKey) + QStringLiteral(" · ") + t.symbol);
    head->setTextFormat(Qt::PlainText);
    QFont f = head->font();
    f.setWeight(QFont::DemiBold);
    head->setFont(f);
    QList<QWidget*> netMarks;
    if (c->net() == WalletNet::testnet) netMarks << walletTestnetMark(QStringLiteral("wallet_history_testnet_") + key);
    fh->addWidget(walletMarkedTitle(head, netMarks), 1);
    // A pending transfer shows the badge in place of its time.
    if (t.pending) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("wallet_history_pending")), BadgeTone::warn);
        badge->setObjectName(QStringLiteral("wallet_history_pending_badge"));
        fh->addWidget(badge);
    } else {
        fh->addWidget(d::faint(walletTimeText(t.time), QStringLiteral("wallet_history_time_") + key));
    }
    col->addWidget(first);
    const qint64 decimals = token ? token->decimals : t.decimals;
    // The transfer's own decimals win when positive; otherwise the token's are used if it was
    // found. A transfer with 0 and a token with 6 gives 6, and without a token it stays 0. Outside
    // 0 to kMaxDecimals the raw amount is shown, which also keeps the cast to int in range.
    const qint64 places = t.decimals > 0 ? t.decimals : decimals;
    const QString amount = places >= 0 && places <= AmountFormat::kMaxDecimals ? AmountFormat::trimmed(t.amount, int(places)) : t.amount;
    const QString sign = self ? QString() : (in ? QStringLiteral("+") : QStringLiteral("-"));
    auto* value = new QLabel(sign + amount + u' ' + t.symbol);
    value->setTextFormat(Qt::PlainText);
    value->setObjectName(QStringLiteral("wallet_history_amount"));
    QFont vf = value->font();
    vf.setBold(true);
    vf.setPointSizeF(vf.pointSizeF() * 1.15);
    value->setFont(vf);
    QList<QWidget*> marks;
    // Bridge and unreviewed marks come from the token's entry, so a contract that was not found
    // gets neither.
    if (token) {
        marks << walletBridgeMarks(*token, QStringLiteral("wallet_history_bridge_") + key);
        marks << walletUnreviewedMarks(*token, QStringLiteral("wallet_history_unreviewed_") + key);
    }
    col->addWidget(walletMarkedTitle(value, marks));
    const QString partyKey = self ? QStringLiteral("wallet_history_self_to")
                                  : (in ? QStringLiteral("wallet_history_from") : QStringLiteral("wallet_history_to"));
    col->addWidget(d::faint(zk::tr(partyKey)));
    WalletAddressTextArgs party;
    // Shows the other side: the sender for an incoming transfer, the recipient otherwise.
    party.text = in ? t.from : t.to;
    party.pointSize = 12;
    col->addWidget(new WalletAddressText(party));
    col->addWidget(d::faint(zk::tr(QStringLiteral("wallet_send_txid"))));
    WalletAddressTextArgs hash;
    hash.text = t.hash;
    hash.kind = WalletAddressKind::hash;
    hash.tone = WalletAddressTone::muted;
    hash.pointSize = 12;
    col->addWidget(new WalletAddressText(hash));
    return box;
}

// Picks one state for the end of the list, and the order of the tests is the priority. Loading
// comes first, so a retry shows the spinner even if the earlier page error is still set; an error
// in turn hides the end marks.
QWidget* WalletHistoryView::footer() {
    namespace d = wallet_history_view_detail;
    WalletHistoryController* c = &m_controller;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 16, 16, 8);
    if (c->loadingMore().get()) {
        col->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    } else if (!c->pageError().get().isEmpty()) {
        AppErrorStateArgs args;
        args.message = c->pageError().get();
        args.compact = true;
        args.messageKey = QStringLiteral("wallet_history_page_error");
        args.onRetry = [c] { c->more(true); };
        col->addWidget(new AppErrorState(args));
    } else if (c->reachedEnd().get() && c->items().get().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("wallet_history_empty")));
        empty->setObjectName(QStringLiteral("wallet_history_empty"));
        col->addWidget(empty);
    } else if (c->reachedEnd().get()) {
        QLabel* end = d::faint(zk::tr(QStringLiteral("wallet_history_end")), QStringLiteral("wallet_history_end"));
        end->setAlignment(Qt::AlignCenter);
        col->addWidget(end);
    } else {
        auto* more = new QPushButton(zk::tr(QStringLiteral("wallet_history_more")));
        more->setObjectName(QStringLiteral("wallet_history_more"));
        more->setProperty("variant", QStringLiteral("text"));
        connect(more, &QPushButton::clicked, this, [c] { c->more(true); });
        col->addWidget(more, 0, Qt::AlignCenter);
    }
    return box;
}

}  // namespace zk
