/*
 * Shows one chat file in a page whose five body states are all built up front in a stacked widget.
 * The controller holds the state; its bytes, error, expiry and progress are subscribed to, and a
 * change in one of them runs refresh(), which picks the page to show. Taps go the other way, to
 * the controller's share() and retry(). open() ties the two lifetimes together by making the
 * controller a child of the view, and the destructor closes the controller.
 */
#include "features/chat/room/ui/file_viewer.h"

#include "core/translator.h"
#include "features/chat/room/file_viewer_controller.h"
#include "features/chat/room/ui/media_viewer_parts.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_tool_tip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace file_viewer_detail {

// Shared by the tool tip in the bar and the button on the card, which both end in share(), so the
// two name the action alike.
QString shareLabel(bool canShare) {
    return zk::tr(canShare ? QStringLiteral("chat_open_file") : QStringLiteral("msg_save"));
}

}  // namespace file_viewer_detail

// The order of the addWidget() calls on m_body fixes the page numbers that refresh() uses, so a
// new page belongs at the end, or the numbers there must change too.
FileViewerView::FileViewerView(FileViewerController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    namespace d = file_viewer_detail;
    setObjectName(QStringLiteral("file_viewer"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 8);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("file_viewer_close"));
    setPlainToolTip(close, zk::tr(QStringLiteral("close")));
    close->setIcon(AppIcons::themed(AppIcon::close));
    close->setAutoRaise(true);
    auto* title = new QLabel(this);
    // QLabel guesses the format by default, so a file name containing tags would otherwise be
    // drawn as markup.
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("file_viewer_title"));
    // QLabel does not shorten text itself, so a long name is cut here, ending in an ellipsis.
    title->setText(fontMetrics().elidedText(m_c.title(), Qt::ElideRight, 480));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_share = new QToolButton(this);
    m_share->setObjectName(QStringLiteral("file_viewer_share"));
    setPlainToolTip(m_share, d::shareLabel(m_c.canShareFiles()));
    m_share->setIcon(AppIcons::themed(m_c.canShareFiles() ? AppIcon::share : AppIcon::download));
    m_share->setAutoRaise(true);
    bar->addWidget(close);
    bar->addWidget(title, 1);
    bar->addWidget(m_share);
    column->addLayout(bar);

    m_body = new QStackedWidget(this);
    // 0: expired
    m_body->addWidget(mediaExpiredPage(m_body, muted, QMargins(24, 16, 24, 16), [c = &m_c] { c->retry(); }));
    // 1: a notice or failure
    m_error = new QLabel(m_body);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("file_viewer_error"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    QPalette mutedText = m_error->palette();
    mutedText.setColor(QPalette::WindowText, muted);
    m_error->setPalette(mutedText);
    m_body->addWidget(m_error);
    // 2: the text
    m_text = new QPlainTextEdit(m_body);
    m_text->setObjectName(QStringLiteral("file_viewer_text"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->document()->setDocumentMargin(16);
    m_body->addWidget(m_text);
    // 3: the card
    auto* card = new QWidget(m_body);
    card->setObjectName(QStringLiteral("file_viewer_card"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->addStretch(1);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(AppIcon::article, muted, 64, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(icon);
    cardColumn->addSpacing(12);
    // The attachment may be absent; the card then has an empty name and no size line.
    const std::optional<Attachment>& a = m_c.attachment();
    auto* name = new QLabel(a ? a->name : QString(), card);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    cardColumn->addWidget(name);
    if (a && !a->sizeText().isEmpty()) {
        auto* size = new QLabel(a->sizeText(), card);
        size->setTextFormat(Qt::PlainText);
        size->setAlignment(Qt::AlignCenter);
        size->setPalette(mutedText);
        cardColumn->addSpacing(4);
        cardColumn->addWidget(size);
    }
    cardColumn->addSpacing(20);
    auto* open = new QPushButton(AppIcons::themed(m_c.canShareFiles() ? AppIcon::share : AppIcon::download),
                                 d::shareLabel(m_c.canShareFiles()), card);
    open->setObjectName(QStringLiteral("file_viewer_open"));
    open->setIconSize(QSize(18, 18));
    cardColumn->addWidget(open, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(zk::tr(QStringLiteral("msg_expire_hint")), card);
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setPalette(mutedText);
    QFont small = hint->font();
    // Four fifths of the normal size, but at least 6 pt: 10 pt gives 8, 7 pt gives 6 instead of
    // 5.6. A font set in pixels reports -1 here and also ends at 6.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    hint->setFont(small);
    hint->setContentsMargins(32, 16, 32, 0);
    cardColumn->addWidget(hint);
    cardColumn->addStretch(1);
    m_body->addWidget(card);
    // 4: loading
    auto* loading = new QWidget(m_body);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    m_ring = new QProgressBar(loading);
    m_ring->setObjectName(QStringLiteral("file_viewer_ring"));
    m_ring->setFixedWidth(160);
    m_ring->setTextVisible(false);
    // A range of 0 to 0 turns the bar into a busy indicator, used until there is a fraction to
    // show.
    m_ring->setRange(0, 0);
    loadingColumn->addWidget(m_ring, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_body->addWidget(loading);
    column->addWidget(m_body, 1);

    FileViewerController* c = &m_c;
    connect(close, &QToolButton::clicked, this, [this] { closeOwnRoute(this); });
    connect(m_share, &QToolButton::clicked, this, [c] { c->share(); });
    connect(open, &QPushButton::clicked, this, [c] { c->share(); });
    const auto update = [this] { refresh(); };
    // Subscribed only after the pages exist, because refresh() touches the share button, the body
    // and the ring without checking them for null.
    m_c.bytes().subscribe(this, [update](const auto&) { update(); });
    m_c.errorText().subscribe(this, [update](const QString&) { update(); });
    m_c.expired().subscribe(this, [update](bool) { update(); });
    m_c.progress().subscribe(this, [update](double) { update(); });
    refresh();
}

// A controller parented to this view is still alive here, as QObject deletes its children only
// after this body has run.
FileViewerView::~FileViewerView() { m_c.close(); }

// The first match wins: expired, then an error, then the bytes, then loading. An error therefore
// hides a file that has already arrived, while the share button depends on the bytes alone and
// stays visible.
void FileViewerView::refresh() {
    m_share->setVisible(m_c.bytes().get().has_value());
    if (m_c.expired().get()) {
        m_body->setCurrentIndex(0);
    } else if (!m_c.errorText().get().isEmpty()) {
        m_error->setText(m_c.errorText().get());
        m_body->setCurrentIndex(1);
    } else if (m_c.bytes().get()) {
        const std::optional<QString> text = m_c.text();
        if (text) {
            // Filled once, because setting the text again on a later refresh would lose the
            // reader's selection and scroll position.
            if (!m_textSet) m_text->setPlainText(*text);
            m_textSet = true;
            m_body->setCurrentIndex(2);
        } else {
            // The controller gives no text for these bytes, so the card offers the file instead.
            m_body->setCurrentIndex(3);
        }
    } else {
        const double p = m_c.progress().get();
        // Only a fraction strictly between the ends is drawn: 0.425 sets the bar to 425 of 1000,
        // while 0 and 1 both show the busy indicator.
        if (p > 0 && p < 1) {
            m_ring->setRange(0, 1000);
            m_ring->setValue(int(std::lround(p * 1000)));
        } else {
            m_ring->setRange(0, 0);
        }
        m_body->setCurrentIndex(4);
    }
}

// Not a coroutine itself: the view is built and the controller started during the call, and the
// task handed back is the one from showMediaViewer(). Without a controller or an overlay host no
// view is made, and a controller passed in is destroyed on return.
QCoro::Task<> FileViewerView::open(std::unique_ptr<FileViewerController> controller) {
    if (!controller || !OverlayHost::of()) return showMediaViewer(nullptr, std::nullopt);
    auto* view = new FileViewerView(*controller);
    // Ownership moves from the unique_ptr to the view's child list. start() comes last, so that
    // the view is already subscribed to what it changes.
    FileViewerController* c = controller.release();
    c->setParent(view);
    c->start();
    return showMediaViewer(view, std::nullopt);
}

}  // namespace zk
