/*
 * Stacks the chat room's notices in one scrolling column and keeps its height within a share of
 * the page. Changes of the connection state, the messages and the dismissed hint arrive through
 * subscriptions made in the constructor, and showConn() or showHistory() then adds, replaces or
 * removes its notice. Both end in fit(), which decides whether the column shows and how tall it
 * may grow. The event filter covers the rest: page resizes run fit() again, and a tap on the idle
 * notice reconnects.
 */
#include "features/chat/room/ui/chat_status_bars.h"
#include "features/chat/room/ui/key_changed_bar.h"

#include "core/translator.h"
#include "features/chat/room/chat_room_controller.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

std::optional<ChatStatusBars::ConnLook> ChatStatusBars::connLookOf(ImConnState state) {
    switch (state) {
    case ImConnState::connecting: return ConnLook{QStringLiteral("im_connecting"), false};
    case ImConnState::idle: return ConnLook{QStringLiteral("im_conn_idle"), true};
    case ImConnState::offline: return ConnLook{QStringLiteral("im_conn_offline"), false};
    case ImConnState::online: return std::nullopt;
    }
    // Reached only by a value outside the cases above, which gets no notice, as online does.
    return std::nullopt;
}

ChatStatusBars::ChatStatusBars(ChatRoomController& controller, QWidget* page)
    : QScrollArea(page), m_c(controller), m_page(page) {
    setObjectName(QStringLiteral("chat_status_bars"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the Maximum policy sizeHint() is the upper limit, so a layout gives the column no more
    // height than its notices need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* inner = new QWidget(this);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(8, 6, 8, 0);
    m_column->setSpacing(6);
    setWidget(inner);
    if (m_page) m_page->installEventFilter(this);
    // A direct chat's changed device keys sit between the connection and history notices.
    if (!m_c.isGroup()) {
        m_column->addWidget(new KeyChangedBar(m_c, inner));
        m_c.peer().peerKeyChanged().changes(this, [this](bool) { fit(); });
    }
    m_c.connState().subscribe(this, [this](ImConnState state) { showConn(state); });
    m_c.timeline().messages().changes(this, [this](const auto&) { showHistory(); });
    m_c.timeline().historyHintDismissed().changes(this, [this](bool) { showHistory(); });
    showHistory();
}

void ChatStatusBars::showConn(ImConnState state) {
    deleteWidgetLater(m_conn, widget());  // a reconnect tapped on it may have led here
    // fit() and eventFilter() read this pointer, so it must not keep naming a notice that is on
    // its way out.
    m_conn = nullptr;
    if (const std::optional<ConnLook> look = connLookOf(state)) {
        AppNoticeArgs a;
        a.icon = state == ImConnState::connecting ? AppIcon::refresh : AppIcon::warning;
        a.message = zk::tr(look->textKey);
        a.warn = true;
        a.valueKey = QStringLiteral("chat_offline_notice");
        if (look->reconnect) {
            a.actionLabel = zk::tr(QStringLiteral("im_reconnect"));
            a.actionKey = QStringLiteral("im_reconnect");
            a.onAction = [c = &m_c] { c->reconnect(); };
        }
        m_conn = new AppNotice(std::move(a), widget());
        // Idle: a tap anywhere on the notice reconnects too.
        if (look->reconnect) {
            m_conn->installEventFilter(this);
            m_conn->setCursor(Qt::PointingHandCursor);
        }
        // Index 0 keeps the connection notice above the key bar and the history notice, whichever
        // was added first.
        m_column->insertWidget(0, m_conn);
    }
    fit();
}

void ChatStatusBars::showHistory() {
    const bool locked = m_c.timeline().historyLocked();
    // Message changes lead here too, so a notice that already matches is left alone: locked with a
    // notice present, or unlocked with none, ends here.
    if (locked == (m_history != nullptr)) return;
    deleteWidgetLater(m_history, widget());  // its close button may have led here
    m_history = nullptr;
    if (locked) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(zk::tr(QStringLiteral("im_history_locked")), row);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("app_notice_message"));
        auto* close = new QToolButton(row);
        close->setObjectName(QStringLiteral("chat_history_close"));
        close->setText(QStringLiteral("×"));
        close->setToolTip(zk::tr(QStringLiteral("close")));
        close->setAutoRaise(true);
        line->addWidget(text, 1);
        line->addWidget(close, 0, Qt::AlignTop);
        AppNoticeArgs a;
        a.icon = AppIcon::history;
        a.child = row;
        a.warn = true;
        a.valueKey = QStringLiteral("chat_history_locked_notice");
        a.actionLabel = zk::tr(QStringLiteral("im_history_restore"));
        a.actionKey = QStringLiteral("im_history_restore");
        a.onAction = [c = &m_c] { c->openBackup(); };
        m_history = new AppNotice(std::move(a), widget());
        QObject::connect(close, &QToolButton::clicked, this, [c = &m_c] { c->timeline().dismissHistoryHint(); });
        m_column->addWidget(m_history);
    }
    fit();
}

// With a page 600 high the cap is 240: notices needing 100 get 100, notices needing 300 get 240
// and scroll. Without a page the content height stands.
QSize ChatStatusBars::sizeHint() const {
    const int content = widget() ? widget()->sizeHint().height() : 0;
    const int cap = m_page ? int(m_page->height() * kMaxShare) : content;
    return {QScrollArea::sizeHint().width(), std::min(content, std::max(0, cap))};
}

// Must run after a notice comes or goes, since visibility is worked out from the pointers. The
// peer is asked about changed keys only in a direct chat.
void ChatStatusBars::fit() {
    setVisible(m_conn || m_history || (!m_c.isGroup() && m_c.peer().peerKeyChanged().get()));
    if (m_page) setMaximumHeight(std::max(0, int(m_page->height() * kMaxShare)));
    updateGeometry();
}

bool ChatStatusBars::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page && event->type() == QEvent::Resize) fit();
    // Only the idle notice has this filter installed, so taps on the other connection notices do
    // not reconnect. The event is not consumed and still reaches the notice.
    if (watched == m_conn && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_c.reconnect();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace zk
