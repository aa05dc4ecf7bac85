/*
 * Builds the chat room page and keeps it in step with the room's controller: state arrives through
 * subscriptions to the composer, timeline, peer and media parts, and the user's actions go back as
 * calls on them. The constructor lays out the page from top to bottom and then does the wiring.
 * Mouse events of the list and the voice button pass through eventFilter, which tells taps, long
 * presses and holds apart. Around each insertion keepAnchorBeforeInsert stores the scroll state
 * and restoreAnchorAfterInsert uses it, so the two must run as a pair.
 */
#include "features/chat/room/ui/chat_room_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/ui/chat_status_bars.h"
#include "features/chat/room/ui/media_bubbles.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/row_list_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "core/controller/ui/view_scope.h"
#include "models/chat/im/local_ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace chat_room_view_detail {

// An empty result means the message has no bracketed label and the caller must fall back to the
// body text, as the bodyText and quoteText callbacks below do.
QString kindLabel(const ChatMessage& m) {
    switch (m.kind) {
    case MsgKind::image: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_image")) + QStringLiteral("]");
    case MsgKind::voice: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_voice")) + QStringLiteral("]");
    case MsgKind::video: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_video")) + QStringLiteral("]");
    case MsgKind::file: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_file")) + QStringLiteral("]");
    case MsgKind::location: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_location")) + QStringLiteral("]");
    case MsgKind::card: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_card")) + QStringLiteral("]");
    case MsgKind::redpack: return QStringLiteral("[") + zk::tr(QStringLiteral("msg_redpack")) + QStringLiteral("]");
    default: return {};
    }
}

}  // namespace chat_room_view_detail

ChatRoomView::ChatRoomView(ChatRoomController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    namespace d = chat_room_view_detail;
    setObjectName(QStringLiteral("chat_room"));
    // Ties the controller to this view, so it follows a language change before the next view is built.
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(new ChatStatusBars(m_c, this));

    m_body = new QStackedWidget(this);
    auto* empty = new QLabel(zk::tr(QStringLiteral("chat_no_message")) + QStringLiteral("\n\n") +
                                 zk::tr(m_c.isGroup() ? QStringLiteral("chat_e2e_group") : QStringLiteral("chat_e2e_direct")),
                             m_body);
    empty->setTextFormat(Qt::PlainText);
    empty->setObjectName(QStringLiteral("chat_room_empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setProperty("textRole", QStringLiteral("soft"));

    auto* listPage = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_more = new QLabel(listPage);
    m_more->setTextFormat(Qt::PlainText);
    m_more->setObjectName(QStringLiteral("chat_more"));
    m_more->setAlignment(Qt::AlignCenter);
    m_more->setWordWrap(true);
    m_more->setProperty("textRole", QStringLiteral("soft"));
    m_model = new MessageListModel(this);
    m_list = new RowListView(listPage);
    m_list->setObjectName(QStringLiteral("chat_messages"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A row's day divider depends on the row above it.
    m_list->setRowsFollowAbove(true);
    // The oldest end's note scrolls with the rows, above the first day divider.
    m_list->setHeader(m_more);
    // The delegate gets the room's state through these callbacks. Each one asks the controller
    // anew when called, so nothing has to be pushed into the delegate when the state changes.
    MessageDelegateParts parts;
    ChatRoomController* c = &m_c;
    parts.isOwn = [c](const ChatMessage& m) { return c->isOwn(m); };
    parts.bodyText = [c](const ChatMessage& m) {
        const QString label = d::kindLabel(m);
        return label.isEmpty() ? c->bodyText(m) : label;
    };
    if (m_c.isGroup()) parts.senderLabel = [c](const QString& sn) { return c->peer().senderOf(sn).label; };
    parts.quoteText = [c](const ChatMessage& m) {
        if (m.replyto.isEmpty()) return QString();
        // No text results when the message quotes nothing or the timeline cannot supply the quoted
        // one; otherwise it reads like "Ann: hello", with the bracketed label in place of the body
        // for a kind that has one.
        const std::optional<ChatMessage> q = c->timeline().quoted(m);
        if (!q) return QString();
        const QString label = d::kindLabel(*q);
        return c->peer().displayName(q->fromsn) + QStringLiteral(": ") + (label.isEmpty() ? c->bodyText(*q) : label);
    };
    parts.highlightId = [c] { return c->timeline().highlightId().get(); };
    parts.recalling = [c](const QString& id) { return c->timeline().recalling().get().contains(id); };
    // Without a loader m_media stays unset, and the repaint wiring below and the hit test in tapAt
    // are both skipped.
    if (m_c.bubbleMedia()) {
        m_media = std::make_unique<MediaBubbles>(m_c.bubbleMedia());
        m_media->setVideoSendLook([c](const ChatMessage& m) { return c->mediaSend().videoSendLook(m); });
        m_media->setBlurImage([c](const QString& blur, QSize size) { return c->blurImage(blur, size); });
        parts.media = m_media.get();
    }
    parts.kinds = m_c.kinds();
    m_delegate = new MessageDelegate(*m_model, parts, m_list);
    if (const ImKindHooks* kinds = m_c.kinds()) {
        // A kind's hook may watch data of its own and ask for a repaint. Its callback holds the
        // list through a QPointer, so a call after the list is destroyed does nothing.
        for (const int kind : kinds->bubbleKinds())
            if (const ImKindBubble* hook = kinds->bubbleOf(kind); hook && hook->watch)
                hook->watch(m_list, [list = QPointer<RowListView>(m_list)] {
                    if (list) list->viewport()->update();
                });
    }
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    listColumn->addWidget(m_list, 1);
    // The typing line floats over the list's top edge, so it never moves the list.
    m_typing = new QLabel(zk::tr(QStringLiteral("chat_typing")), listPage);
    m_typing->setTextFormat(Qt::PlainText);
    m_typing->setObjectName(QStringLiteral("chat_typing"));
    m_typing->setContentsMargins(12, 2, 12, 2);
    {
        const QColor skin = presentThemeColor().primary();
        QColor tint = skin;
        tint.setAlpha(28);
        // HexArgb carries the alpha of 28 (about 11 % of 255) into the style sheet; the plain
        // name() used for the text colour has no alpha part.
        m_typing->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-size: 12px; }")
                                    .arg(tint.name(QColor::HexArgb), skin.name()));
    }
    m_typing->hide();
    // The typing label is in no layout, so its width must be set by hand; this filter reports the
    // page's resizes for that.
    listPage->installEventFilter(this);
    m_typingHost = listPage;
    // The order counts: index 0 is the empty text and index 1 the list, and the messages
    // subscription below switches between them by number.
    m_body->addWidget(empty);
    m_body->addWidget(listPage);
    column->addWidget(m_body, 1);

    m_replyBar = new QWidget(this);
    m_replyBar->setObjectName(QStringLiteral("chat_reply_bar"));
    auto* replyRow = new QHBoxLayout(m_replyBar);
    replyRow->setContentsMargins(12, 4, 8, 4);
    m_replyText = new QLabel(m_replyBar);
    // Names and message bodies are shown here, so the format is fixed; left to guess, QLabel would
    // render text that looks like markup instead of showing it as typed.
    m_replyText->setTextFormat(Qt::PlainText);
    m_replyText->setProperty("textRole", QStringLiteral("soft"));
    auto* cancel = new QToolButton(m_replyBar);
    cancel->setObjectName(QStringLiteral("chat_reply_cancel"));
    cancel->setText(QStringLiteral("×"));
    replyRow->addWidget(m_replyText, 1);
    replyRow->addWidget(cancel);
    column->addWidget(m_replyBar);

    // The length limit, shown as it is neared.
    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setObjectName(QStringLiteral("chat_input_count"));
    m_count->setAlignment(Qt::AlignRight);
    m_count->setContentsMargins(12, 2, 12, 0);
    m_count->setProperty("textRole", QStringLiteral("soft"));
    m_count->hide();
    column->addWidget(m_count);

    auto* inputRow = new QHBoxLayout();
    inputRow->setContentsMargins(8, 6, 8, 8);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("chat_input"));
    m_input->setPlaceholderText(zk::tr(QStringLiteral("chat_input_hint")));
    m_send = new QPushButton(zk::tr(QStringLiteral("chat_send")), this);
    m_send->setObjectName(QStringLiteral("chat_send"));
    m_send->setProperty("variant", QStringLiteral("primary"));
    if (m_c.isGroup()) {
        // The only way into the mention picker: typing "@" does not open it.
        auto* at = new QToolButton(this);
        at->setObjectName(QStringLiteral("chat_at"));
        at->setText(QStringLiteral("@"));
        at->setToolTip(zk::tr(QStringLiteral("chat_at")));
        at->setAutoRaise(true);
        inputRow->addWidget(at);
        connect(at, &QToolButton::clicked, this, [c] { c->openMentionPicker(); });
    }
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send);
    // Called once the reply bar is in the column and the text field is in the row, because the
    // media widgets take their places relative to these.
    buildMediaInput(inputRow);
    column->addLayout(inputRow);

    // --- wiring
    connect(cancel, &QToolButton::clicked, this, [c] { c->composer().cancelReply(); });
    // textEdited fires for the user's typing but not for setText, so text written into the field
    // by the room does not come back as an edit.
    connect(m_input, &QLineEdit::textEdited, this, [c](const QString& t) { c->composer().setInput(t); });
    connect(m_input, &QLineEdit::returnPressed, this, [c] { c->composer().send(); });
    // A pick goes in at the start of the selection, else at the cursor.
    const auto tellCursor = [this, c] {
        c->composer().setInputCursor(m_input->hasSelectedText() ? m_input->selectionStart() : m_input->cursorPosition());
    };
    connect(m_input, &QLineEdit::cursorPositionChanged, this, tellCursor);
    connect(m_input, &QLineEdit::selectionChanged, this, tellCursor);
    connect(m_send, &QPushButton::clicked, this, [c] { c->composer().send(); });
    m_c.composer().inputRev().subscribe(this, [this](int) {
        // Compared first, so the echo of the user's own typing does not go through setText, which
        // would move the cursor and drop the selection.
        if (m_input->text() != m_c.composer().input().get()) {
            // setText moves the cursor to the end (and says so): the room's cursor is kept first.
            const int cursor = m_c.composer().inputCursor();
            m_input->setText(m_c.composer().input().get());
            // A negative cursor means none is kept, and the field stays at the end, where setText
            // left it.
            if (cursor >= 0) m_input->setCursorPosition(cursor);
        }
        const int count = InputLimit::charCount(m_c.composer().input().get());
        const QString counter = InputLimit::counterText(count);
        m_count->setText(counter);
        m_count->setProperty("textRole", count >= InputLimit::kMaxChars ? QStringLiteral("danger") : QStringLiteral("soft"));
        // A style sheet applies property selectors when a widget is polished; without this pair
        // the label would keep its old look after textRole changes.
        m_count->style()->unpolish(m_count);
        m_count->style()->polish(m_count);
        m_count->setVisible(!counter.isEmpty());
    });
    m_c.composer().sending().subscribe(this, [this](bool busy) { m_send->setEnabled(!busy); });
    m_c.peer().peerTyping().subscribe(this, [this](bool on) {
        placeTyping();
        m_typing->setVisible(on);
        // The list is a sibling on the same page, so the label must be raised to be seen above it.
        if (on) m_typing->raise();
    });
    m_c.composer().replyTo().subscribe(this, [this, c](const std::optional<ChatMessage>& target) {
        m_replyBar->setVisible(target.has_value());
        if (target) m_replyText->setText(c->peer().displayName(target->fromsn) + QStringLiteral(": ") + c->bodyText(*target));
    });
    // The end-of-history note wins over the loading dots. With neither, the text is empty and the
    // label hides.
    const auto updateMore = [this] {
        if (m_c.timeline().noMore().get()) {
            m_more->setText(zk::tr(QStringLiteral("chat_no_more")) + QStringLiteral("\n") +
                            zk::tr(m_c.isGroup() ? QStringLiteral("chat_e2e_group") : QStringLiteral("chat_e2e_direct")));
        } else {
            m_more->setText(m_c.timeline().loadingMore().get() ? QStringLiteral("…") : QString());
        }
        m_more->setVisible(!m_more->text().isEmpty());
    };
    m_c.timeline().noMore().subscribe(this, [updateMore](bool) { updateMore(); });
    m_c.timeline().loadingMore().subscribe(this, [updateMore](bool) { updateMore(); });
    // The highlight and the recalling set reach the delegate through its callbacks and not through
    // the list handed to the model, so a repaint is what makes their change visible.
    m_c.timeline().highlightId().changes(this, [this](const QString&) { m_list->viewport()->update(); });
    m_c.timeline().recalling().changes(this, [this](const QSet<QString>&) { m_list->viewport()->update(); });

    // Both signals are connected before messages reach the model below, so the first filling
    // passes through the anchor methods too.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) { keepAnchorBeforeInsert(first); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { restoreAnchorAfterInsert(); });
    m_c.timeline().messages().subscribe(this, [this](const QList<ChatMessage>& list) {
        m_model->setMessages(list, m_c.timeline().lastEdit());
        m_body->setCurrentIndex(list.isEmpty() ? 0 : 1);
    });
    // Put off to the next turn of the event loop, so the rows just added can be laid out before
    // the list scrolls. With this view as context, the call is dropped if the view is destroyed
    // first.
    connect(&m_c.timeline(), &ChatRoomTimeline::jumpToNewest, this, [this] { QTimer::singleShot(0, this, [this] { scrollToNewest(); }); });
    connect(&m_c.timeline(), &ChatRoomTimeline::jumpTo, this, [this](const QString& id) {
        // A negative row means the message is not in the list at present, and the jump is ignored.
        const int row = m_model->rowOf(id);
        if (row >= 0) m_list->scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Four pixels of slack still count as the newest end: with a maximum of 1000, a value of
        // 996 follows new rows and 995 does not.
        m_followNewest = value >= m_list->verticalScrollBar()->maximum() - 4;
        // When all rows fit, the maximum and the value are both 0, which would look like the
        // oldest end; the first test keeps such a page from asking for older messages.
        if (m_list->verticalScrollBar()->maximum() > 0 && value <= MessagePaging::kScrollThresholdPx) m_c.timeline().nearOldestEnd();
    });
    // Rows that grow at the newest end (a picture's tile once it is up, a tag) keep it in view.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        // Rows going in above also change the range. While m_prepending is set,
        // restoreAnchorAfterInsert works out the value itself, and a jump to the maximum here
        // would lose the reader's place.
        if (m_followNewest && !m_prepending) m_list->verticalScrollBar()->setValue(max);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
    // A scroll area's mouse events go to its viewport, so the filter must sit there and not on the
    // list.
    m_list->viewport()->installEventFilter(this);
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    // Becomes true only when a menu was opened. A hold that opened nothing leaves it false, and
    // the release can still count as a tap.
    connect(m_longPress, &QTimer::timeout, this, [this] { m_longPressed = longPressAt(m_listPressAt); });
    if (m_media) {
        // Repaints just the row concerned; an id that has no row by now is skipped.
        const auto repaint = [this](const QString& id) {
            const int row = m_model->rowOf(id);
            if (row >= 0) m_list->viewport()->update(m_list->visualRect(m_model->index(row)));
        };
        connect(m_c.bubbleMedia(), &BubbleMediaLoader::changed, this, repaint);
        connect(&m_c.mediaSend(), &ChatRoomMediaSend::videoPrepChanged, this, repaint);
    }
}

// Defined here, where MediaBubbles is a complete type, so that m_media can be destroyed.
ChatRoomView::~ChatRoomView() = default;

// Must run before the rows go in, because the bar's range changes with them. Rows put at 0 of a
// filled list count as older messages; the first filling of an empty list does not, and since
// value and maximum are both 0 then, it counts as being at the bottom and ends at the newest row.
void ChatRoomView::keepAnchorBeforeInsert(int first) {
    QScrollBar* bar = m_list->verticalScrollBar();
    m_wasAtBottom = bar->value() >= bar->maximum() - 4;
    m_prepending = first == 0 && m_model->rowCount() > 0;
    m_oldMax = bar->maximum();
    m_oldValue = bar->value();
}

// For older rows the layout is forced at once, as the bar would otherwise still report the old
// maximum and the shift would come out as 0. For other insertions the view moves only if it stood
// at the newest end, so a reader who has scrolled up is left alone.
void ChatRoomView::restoreAnchorAfterInsert() {
    if (m_prepending) {
        // Older rows above: what was shown stays where it was.
        m_list->doItemsLayout();
        QScrollBar* bar = m_list->verticalScrollBar();
        // The growth of the maximum is the height added above: at value 120 with the maximum going
        // from 800 to 1400, the new value is 120 + 600 = 720 and the same rows stay in view.
        bar->setValue(m_oldValue + (bar->maximum() - m_oldMax));
        m_prepending = false;
        return;
    }
    if (m_wasAtBottom) QTimer::singleShot(0, this, [this] { scrollToNewest(); });
}

void ChatRoomView::scrollToNewest() {
    // This runs one event-loop turn after it was asked for, and the list may have been emptied by
    // then.
    if (m_model->rowCount() == 0) return;
    m_list->scrollToBottom();
}

void ChatRoomView::showMenu(const QPoint& at) {
    // A scroll area reports this point in viewport coordinates, which is what indexAt expects, so
    // no mapping is needed. Unlike a long press, the request is answered anywhere on the row.
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid()) return;
    m_c.openMenu(m_model->at(index.row()));
}

namespace chat_room_view_detail {

// The distance is the sum of both axes: 5 px across and 6 px down make 11 and still a tap, while 6
// and 6 make 12 and count as a drag.
bool tapInside(const QMouseEvent* e, const QPoint& pressAt) {
    return (e->position().toPoint() - pressAt).manhattanLength() < 12;
}

}  // namespace chat_room_view_detail

void ChatRoomView::buildMediaInput(QHBoxLayout* inputRow) {
    // Progress of the running upload, a thin line over the input.
    m_upload = new QProgressBar(this);
    m_upload->setObjectName(QStringLiteral("chat_upload_progress"));
    m_upload->setRange(0, 1000);
    m_upload->setTextVisible(false);
    m_upload->setMaximumHeight(3);
    m_upload->hide();
    // Placed by the reply bar's present index and not by a fixed number. The record strip is
    // inserted the same way later and so lands between this line and the reply bar.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->insertWidget(column->indexOf(m_replyBar), m_upload);
    // A fraction of 0 means there is nothing to show and hides the line; 0.25 fills it to 250 of
    // the 1000 steps.
    m_c.mediaSend().uploadProgress().subscribe(this, [this](double f) {
        m_upload->setVisible(f > 0);
        m_upload->setValue(int(f * 1000));
    });
    // A room that cannot send media ends here with the upload line alone. Code that runs in either
    // case, such as updateSendSlot and eventFilter, therefore tests m_mic before using it.
    if (!m_c.mediaSend().canSendMedia()) return;

    m_recordStrip = new QLabel(this);
    m_recordStrip->setTextFormat(Qt::PlainText);
    m_recordStrip->setObjectName(QStringLiteral("chat_record_strip"));
    m_recordStrip->setAlignment(Qt::AlignCenter);
    m_recordStrip->setStyleSheet(QStringLiteral("background: rgba(0,0,0,138); color: white; padding: 18px;"));
    m_recordStrip->hide();
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->insertWidget(column->indexOf(m_replyBar), m_recordStrip);
    // Shared by two subscriptions, since the strip depends on both the recording state and the
    // seconds, and either may change alone.
    const auto showStrip = [this] {
        m_recordStrip->setVisible(m_c.mediaSend().recording().get());
        // With 11 seconds left the strip still shows how to cancel; from 10 on the countdown takes
        // that place.
        const int left = ChatRoomMediaSend::kRecordMaxSeconds - m_c.mediaSend().recordSeconds().get();
        const QString hint = left > 10 ? zk::tr(QStringLiteral("chat_slide_cancel"))
                                       : zk::trCount(QStringLiteral("chat_record_left"), left);
        m_recordStrip->setText(QString::number(m_c.mediaSend().recordSeconds().get()) + QStringLiteral("\"\n") + hint);
    };
    m_c.mediaSend().recording().subscribe(this, [showStrip](bool) { showStrip(); });
    m_c.mediaSend().recordSeconds().subscribe(this, [showStrip](int) { showStrip(); });

    m_attach = new QToolButton(this);
    m_attach->setObjectName(QStringLiteral("chat_attach"));
    m_attach->setIcon(AppIcons::themed(AppIcon::plus));
    m_attach->setToolTip(zk::tr(QStringLiteral("chat_attach")));
    m_attach->setAutoRaise(true);
    // Index 0 puts the button ahead of the text field and, in a group, ahead of the "@" button
    // already in the row.
    inputRow->insertWidget(0, m_attach);
    connect(m_attach, &QToolButton::clicked, this, [this] { showAttachMenu(); });

    m_mic = new QToolButton(this);
    m_mic->setObjectName(QStringLiteral("chat_mic"));
    m_mic->setProperty(PullRefresh::kTakesDrag, true);  // held, a slide up throws the note away
    m_mic->setIcon(AppIcons::themed(AppIcon::mic));
    m_mic->setToolTip(zk::tr(QStringLiteral("chat_hold_to_talk")));
    m_mic->setAutoRaise(true);
    m_mic->installEventFilter(this);
    inputRow->addWidget(m_mic);
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(350);
    // Fires once the press has lasted 350 ms. The release reads m_micHeld to tell a hold, which
    // ends the recording, from a short click, which only shows the hint.
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        m_micHeld = true;
        m_c.mediaSend().holdToTalk();
    });
    // eventFilter swallows the button's mouse events, so the button does not draw itself pressed;
    // the recording state does that instead.
    m_c.mediaSend().recording().subscribe(this, [this](bool on) { m_mic->setDown(on); });
    // textChanged fires for setText too, so a draft the composer writes or clears also swaps the
    // two buttons.
    connect(m_input, &QLineEdit::textChanged, this, [this] { updateSendSlot(); });
    updateSendSlot();
}

void ChatRoomView::updateSendSlot() {
    // Without a voice button there is nothing to swap, and the send button stays visible over an
    // empty input.
    if (!m_mic) return;
    // The voice button stands in for the send button while there is nothing to send.
    const bool blank = m_input->text().trimmed().isEmpty();
    m_send->setVisible(!blank);
    m_mic->setVisible(blank);
}

void ChatRoomView::showAttachMenu() {
    // Built anew at each opening, so the optional entries and the locating state are those of the
    // moment. It can live on the stack because exec returns only after the menu has closed.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("chat_attach_menu"));
    ChatRoomController* c = &m_c;
    menu.addAction(zk::tr(QStringLiteral("chat_photo")), this, [c] { c->mediaSend().attachImage(); })->setObjectName(QStringLiteral("im_attach_photo"));
    menu.addAction(zk::tr(QStringLiteral("chat_video")), this, [c] { c->mediaSend().attachVideo(); })->setObjectName(QStringLiteral("im_attach_video"));
    menu.addAction(zk::tr(QStringLiteral("chat_file")), this, [c] { c->mediaSend().attachFile(); })->setObjectName(QStringLiteral("im_attach_file"));
    QAction* location = menu.addAction(zk::tr(QStringLiteral("chat_location")), this, [c] { c->mediaSend().shareLocation(); });
    location->setObjectName(QStringLiteral("im_attach_location"));
    // Greyed out while a position is being looked up, so the menu cannot start a second lookup
    // beside it.
    location->setEnabled(!m_c.mediaSend().locating().get());
    if (m_c.composer().canPickCard())
        menu.addAction(zk::tr(QStringLiteral("chat_card")), this, [c] { c->composer().pickCard(); })->setObjectName(QStringLiteral("im_attach_card"));
    if (m_c.composer().canWalletTransfer())
        menu.addAction(zk::tr(QStringLiteral("chat_wallet_transfer")), this, [c] { c->startWalletTransfer(); })
            ->setObjectName(QStringLiteral("im_attach_transfer"));
    // Shifted up by its own height, so the menu opens above the button: a hint of 200 px puts its
    // top 200 px over the button's top edge.
    menu.exec(m_attach->mapToGlobal(QPoint(0, -menu.sizeHint().height())));
}

void ChatRoomView::placeTyping() {
    if (!m_typingHost) return;
    // The height follows the text and its font, the width follows the page; hence the call on each
    // resize and before the label is shown.
    m_typing->setGeometry(0, 0, m_typingHost->width(), m_typing->sizeHint().height());
}

// Returning true swallows an event. That is done for the voice button's press and release, and for
// its moves while recording; the list's events are only watched and go on, so the list still
// handles them itself.
bool ChatRoomView::eventFilter(QObject* watched, QEvent* event) {
    namespace d = chat_room_view_detail;
    if (watched == m_typingHost && event->type() == QEvent::Resize) placeTyping();
    if (m_mic && watched == m_mic) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_micPressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_micHeld = false;
            m_holdTimer->start();
            return true;
        }
        // Positions are relative to the button and y grows downward, so a slide up gives negative
        // differences: pressed at y 20, a move to -40 is -60 and keeps recording, while -41 is -61
        // and cancels. Qt keeps sending moves to the pressed button when the pointer has left it.
        if (event->type() == QEvent::MouseMove && m_c.mediaSend().recording().get()) {
            // Sliding more than 60 px upward throws the note away.
            if (static_cast<QMouseEvent*>(event)->position().toPoint().y() - m_micPressAt.y() < -60) m_c.mediaSend().slideToCancel();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Stopped first, so a click shorter than the hold time cannot start a recording after
            // the button is up.
            m_holdTimer->stop();
            if (m_micHeld) {
                m_c.mediaSend().releaseToTalk();
            } else {
                m_c.notify(zk::tr(QStringLiteral("chat_hold_to_talk")), true);
            }
            m_micHeld = false;
            return true;
        }
        return false;
    }
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Every press starts afresh: its spot is the base of the later distance tests, and the
            // mark of an earlier long press is dropped. Only the left button starts the wait, as
            // the right one asks for the menu through the context menu signal.
            m_listPressAt = e->position().toPoint();
            m_longPressed = false;
            if (e->button() == Qt::LeftButton) m_longPress->start();
        } else if (event->type() == QEvent::MouseMove) {
            // Straying too far from the press ends the wait for a long press. The release repeats
            // the test, so a drag that ends elsewhere is no tap either.
            if (!d::tapInside(static_cast<QMouseEvent*>(event), m_listPressAt)) m_longPress->stop();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_longPress->stop();
            auto* e = static_cast<QMouseEvent*>(event);
            // The release that ends a long press is not also a tap.
            if (e->button() == Qt::LeftButton && !m_longPressed && d::tapInside(e, m_listPressAt))
                tapAt(e->position().toPoint());
            m_longPressed = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Tries the meanings of a tap in a fixed order and stops at the first that applies: sending again,
// a link, the kind's hook, the built-in media, a picture and last the quoted message. Moving a
// block changes which action wins.
void ChatRoomView::tapAt(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid()) return;
    // Taken as a copy, because an action below may rewrite the list while the message is still in
    // use.
    const ChatMessage m = m_model->at(index.row());
    // A tap on a failed own message sends it again.
    if (m.failed && m_c.isOwn(m)) {
        m_c.resendMessage(m);
        return;
    }
    if (m.kind == MsgKind::text && m_c.kinds()) {
        // The delegate works out positions from this option, so it needs the row's rectangle and
        // the list's font to agree with what is on screen. The two blocks further down fill theirs
        // the same way.
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        option.rect = m_list->visualRect(index);
        option.font = m_list->font();
        // A link another area opens (a store or product) goes there.
        if (const int link = m_delegate->linkAt(option, index, at); link >= 0) {
            m_c.kinds()->openLink(m_c.bodyText(m), link);
            return;
        }
    }
    // A kind with a hook ends here even when the tap misses its media box or the hook has no tap
    // action, so the built-in cases and the jump to a quote are not reached. A message that could
    // not be decrypted is treated as having no hook.
    if (const ImKindBubble* hook = m_c.kinds() && !m.undecryptable ? m_c.kinds()->bubbleOf(m.kind) : nullptr) {
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        option.rect = m_list->visualRect(index);
        option.font = m_list->font();
        if (hook->tap && m_delegate->mediaRect(option, index).contains(at)) hook->tap(m, m_c.isOwn(m), this);
        return;
    }
    if (m_media) {
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        option.rect = m_list->visualRect(index);
        option.font = m_list->font();
        const QRect box = m_delegate->mediaRect(option, index);
        const MediaBubbles::Hit hit = m_media->hitAt(m, box, at);
        switch (hit.kind) {
            case MediaBubbles::HitKind::voiceButton:
                m_media->loader()->toggleVoice(m);
                return;
            case MediaBubbles::HitKind::voiceTrack:
                m_media->loader()->seekVoice(m, hit.fraction);
                return;
            case MediaBubbles::HitKind::videoCancel:
                m_c.mediaSend().cancelVideoPrep(m.id);
                return;
            case MediaBubbles::HitKind::content:
                // When openImage declines, the tap has the loader try the picture again instead.
                if (m.kind == MsgKind::image && !m_c.openImage(m)) m_media->loader()->retryImage(m);
                if (m.kind == MsgKind::video) m_c.openVideo(m);
                if (m.kind == MsgKind::file) m_c.openFile(m);
                if (m.kind == MsgKind::location) m_c.openLocation(m);
                if (m.kind == MsgKind::card) m_c.openCard(m);
                return;
            // A miss leaves the switch for the checks below, so a tap beside the media can still
            // jump to the quoted message.
            case MediaBubbles::HitKind::none:
                break;
        }
    }
    // Asked before the quote, so a picture sent as a reply opens itself and does not jump to what
    // it answers.
    if (m_c.openImage(m)) return;
    if (!m.replyto.isEmpty()) m_c.timeline().jumpToQuoted(m);
}

bool ChatRoomView::longPressAt(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid()) return false;
    // Only the bubble answers, as taps do; the row's empty side does not.
    if (!m_delegate->bubbleRect(m_list->visualRect(index), index).contains(at)) return false;
    const ChatMessage m = m_model->at(index.row());
    // A message without menu entries counts as not long-pressed.
    if (m_c.menuOf(m).isEmpty()) return false;
    m_c.openMenu(m);
    return true;
}

}  // namespace zk
