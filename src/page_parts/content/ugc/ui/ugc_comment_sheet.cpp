/*
 * Shows the comment thread of one target in a panel at the right edge of an overlay, with a list,
 * a page for each other state and a composer below. UgcCommentThread holds the state: taps call
 * its methods, its changed signal runs sync(), and sync() brings rows, page, sort toggle and
 * composer into line with it. The composer is rebuilt only when what it is for changes, so typing
 * goes on through other updates. UgcCommentFrame places the sheet and catches Escape and taps
 * beside it. Closing goes through requestClose(), where the thread can hold it back.
 */
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"

#include "services/content/ugc/ugc_review_rules.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"
#include "page_parts/content/ugc/ui/ugc_compose_media.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "page_parts/content/ugc/ui/ugc_media_picker.h"
#include "page_parts/content/ugc/ui/ugc_mention_picker.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_sort_toggle.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/row_list_view.h"
#include "widgets/ui/text_scale.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// What the composer reads of the sheet's media draft.
class UgcSheetMedia : public UgcComposeMedia {
public:
    // Shares the draft with the thread, so the draft lives as long as either still needs it.
    explicit UgcSheetMedia(std::shared_ptr<UgcMediaDraft> draft) : m_draft(std::move(draft)) {}
    UgcMediaDraft* draft() const { return m_draft.get(); }
    // The composer that reads this object. It turns null when that composer is deleted, which
    // tells syncComposer() that this object can go too.
    QPointer<UgcComposer> owner;

    UgcComposeMediaState state() const override {
        UgcComposeMediaState s;
        s.offered = !UgcMediaPicker::kindsOf(*m_draft).isEmpty();
        s.uploading = m_draft->busy();
        s.failed = m_draft->failed();
        s.count = int(m_draft->items().get().size());
        return s;
    }
    QList<UgcMedia> toMedia() const override { return m_draft->toMedia(); }
    QWidget* tile(int index, bool enabled, QWidget* parent) override {
        const auto& items = m_draft->items().get();
        // An index past the end gives an empty widget, not null, so the caller has something to
        // lay out.
        if (index < 0 || index >= items.size()) return new QWidget(parent);
        return new UgcMediaTile(items[index], index, *m_draft, enabled, parent);
    }
    QWidget* picker(bool enabled, const QString& keyPrefix, bool ownTiles, QWidget* parent) override {
        UgcMediaPickerArgs args;
        args.enabled = enabled;
        args.keyPrefix = keyPrefix;
        args.showTiles = ownTiles;
        return new UgcMediaPicker(*m_draft, args, parent);
    }
    void setOnChanged(std::function<void()> onChanged) override { m_changed = std::move(onChanged); }
    // sync() calls this after each change of the thread, which is how upload progress or a removed
    // item gets to the handler set above.
    void notify() const {
        if (m_changed) m_changed();
    }

private:
    std::shared_ptr<UgcMediaDraft> m_draft;
    std::function<void()> m_changed;
};

// Not a coroutine itself: it passes on the dialog's task, and the caller awaits the answer there.
QCoro::Task<bool> ugcConfirmDropMedia() {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("ugc_media_discard_title"));
    args.content = zk::tr(QStringLiteral("ugc_media_discard_desc"));
    args.confirmText = zk::tr(QStringLiteral("ugc_media_discard_confirm"));
    args.danger = true;
    return confirmDialog(args);
}

// Gathers the sheet's needs from the app's services. Plain pointers to the repository, the type
// registry and files are kept, so these must outlive the sheet.
UgcCommentSheetDeps ugcCommentSheetDeps(const UgcServices& ugc, int type, FileService* files) {
    UgcCommentSheetDeps d;
    d.thread.repo = ugc.repository.get();
    d.thread.resident = ugc.resident;
    d.thread.actions = ugc.actionPorts;
    d.thread.confirmDropMedia = [] { return ugcConfirmDropMedia(); };
    // Each call makes a new draft; caps is a function, so the draft can ask for the limits again
    // instead of keeping the first ones.
    d.thread.makeMedia = [files](std::function<UgcCaps()> caps, std::function<void()> changed) {
        UgcMediaDraftDeps deps;
        deps.files = files;
        return std::make_shared<UgcMediaDraft>(std::move(caps), std::move(changed), deps);
    };
    // Without a repository pick stays empty, and the composer is given no way to pick mentions.
    if (ugc.repository)
        d.pick = ugcMentionSheet(ugcMentionPickerOver(
            ugc.repository.get(), ugc.rowPictures ? ugc.rowPictures->avatarPorts() : ImAvatarPorts{}));
    const UgcTypes* types = &ugc.types;
    d.ownerBadge = [types, type](const UgcPost& post) { return ugcOwnerBadge(types, type, post.form); };
    if (ugc.rowPictures) d.pictures = ugc.rowPictures->ports(types);
    return d;
}

namespace {

QLabel* ucFaintLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(12));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    l->setPalette(pal);
    return l;
}

// The bar above the composer while editing or replying.
QWidget* ucModeBar(const QString& text, const QString& cancelKey, std::function<void()> onCancel) {
    // Made without a parent: whoever lays the bar out takes it over.
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The text can hold an author's name of any length; it is shortened to fit instead of pushing
    // the cancel button out.
    auto* label = new ElidedLabel(text, bar);
    QFont f = label->font();
    f.setPixelSize(KitTextScale::pixels(12));
    label->setFont(f);
    row->addWidget(label, 1);
    auto* cancel = new QToolButton(bar);
    cancel->setObjectName(cancelKey);
    cancel->setText(QStringLiteral("\u2715"));
    cancel->setToolTip(zk::tr(QStringLiteral("cancel")));
    cancel->setAutoRaise(true);
    QObject::connect(cancel, &QToolButton::clicked, bar, [onCancel = std::move(onCancel)] { onCancel(); });
    row->addWidget(cancel);
    return bar;
}

}  // namespace

UgcCommentSheet::UgcCommentSheet(int type, QString target, UgcCommentSheetDeps deps, std::function<void(int)> onChanged,
                                 QWidget* parent)
    : QWidget(parent), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("ugc_comment_sheet"));
    setAutoFillBackground(true);
    // Filled in before the next line, where the thread is given m_deps.thread; a caller's own
    // question is kept.
    if (!m_deps.thread.confirmDropMedia) m_deps.thread.confirmDropMedia = [] { return ugcConfirmDropMedia(); };
    m_thread = new UgcCommentThread(type, std::move(target), m_deps.thread, std::move(onChanged), this);
    // The rows read the thread, so the thread has to exist first.
    m_rows = new UgcCommentRows(*m_thread, this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* title = new QWidget(this);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 8, 4, 8);
    auto* titleText = new QLabel(zk::tr(QStringLiteral("ugc_comment_title")), title);
    titleText->setTextFormat(Qt::PlainText);
    QFont tf = titleText->font();
    tf.setBold(true);
    tf.setPixelSize(KitTextScale::pixels(16));
    titleText->setFont(tf);
    titleRow->addWidget(titleText);
    titleRow->addStretch(1);
    // A fixed place in the title row for the sort toggle, which syncSort() deletes and builds
    // again without disturbing its neighbours.
    m_sortSlot = new QWidget(title);
    auto* sortRow = new QHBoxLayout(m_sortSlot);
    sortRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_sortSlot);
    auto* close = new SheetCloseButton(QColor(), title);
    close->setObjectName(QStringLiteral("ugc_comment_close"));
    connect(close, &QToolButton::clicked, this, [this] { requestClose(); });
    titleRow->addWidget(close);
    col->addWidget(title);

    m_body = new QStackedWidget(this);
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    m_busy = new AppLogoBusy(busy, m_body);
    m_busy->setObjectName(QStringLiteral("ugc_comment_loading"));
    AppErrorStateArgs err;
    err.message = zk::tr(QStringLiteral("msg_load_failed"));
    err.onRetry = [this] { m_thread->reload(); };
    m_failed = new AppErrorState(err, m_body);
    m_failed->setObjectName(QStringLiteral("ugc_comment_failed"));
    m_hidden = new AppEmptyState(AppIcon::forum, zk::tr(QStringLiteral("ugc_area_gone")), m_body);
    m_hidden->setObjectName(QStringLiteral("ugc_comment_hidden"));
    // The empty page has two parts: the closed notice, which sync() shows or hides, and the empty
    // state below it.
    m_empty = new QWidget(m_body);
    auto* emptyCol = new QVBoxLayout(m_empty);
    AppNoticeArgs closed;
    closed.icon = AppIcon::lock;
    closed.message = zk::tr(QStringLiteral("ugc_closed_comment"));
    closed.warn = true;
    m_emptyClosed = new AppNotice(closed, m_empty);
    m_emptyClosed->setObjectName(QStringLiteral("ugc_comment_closed"));
    emptyCol->addWidget(m_emptyClosed);
    auto* emptyState = new AppEmptyState(AppIcon::forum, zk::tr(QStringLiteral("ugc_comment_empty")), m_empty);
    emptyState->setObjectName(QStringLiteral("ugc_comment_empty"));
    emptyCol->addWidget(emptyState, 1);
    m_list = new RowListView(m_body);
    m_list->setObjectName(QStringLiteral("ugc_comment_list"));
    m_list->setFrameShape(QFrame::NoFrame);
    // onScroll() compares the scroll bar with kPreloadPx. That holds only with pixel scrolling;
    // per item the bar would count rows.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_delegate = new UgcCommentDelegate(*m_rows, m_list);
    m_delegate->setFont(m_list->font());
    m_delegate->setOwnerBadge(m_deps.ownerBadge);
    // mediaBase is asked for through the thread when needed, since the area has not been loaded at
    // this point; until then it is an empty string.
    UgcCommentThread* thread = m_thread;
    m_delegate->setPictures(m_deps.pictures,
                            [thread] { return thread->area() ? thread->area()->mediaBase : QString(); });
    // A picture that arrives late repaints the visible rows. The viewport is passed along as the
    // object the registration belongs to.
    if (m_deps.pictures.onArrived)
        m_deps.pictures.onArrived(m_list->viewport(), [view = m_list->viewport()] { view->update(); });
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_rows);
    // Taps and long presses are told apart in eventFilter(), ahead of the list's own mouse
    // handling.
    m_list->viewport()->installEventFilter(this);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    for (QWidget* w : {m_busy, m_failed, m_hidden, m_empty, static_cast<QWidget*>(m_list)}) m_body->addWidget(w);
    col->addWidget(m_body, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    col->addWidget(divider);
    auto* bottom = new QWidget(this);
    m_bottom = new QVBoxLayout(bottom);
    m_bottom->setContentsMargins(8, 4, 8, 8);
    col->addWidget(bottom);

    // Runs while the left button is held. Reaching 500 ms makes it a long press; a release or a
    // move of more than 8 pixels stops it sooner.
    m_press = new QTimer(this);
    m_press->setSingleShot(true);
    m_press->setInterval(500);
    connect(m_press, &QTimer::timeout, this, [this] {
        m_longFired = true;
        pressLong(m_pressAt);
    });

    // Connected before start(), so a change made during start() is not missed. The sync() after it
    // draws the first state even when start() emits nothing.
    connect(m_thread, &UgcCommentThread::changed, this, &UgcCommentSheet::sync);
    m_thread->start();
    sync();
}

// Left to the base class, child composers would be deleted only after the members, when m_media
// and m_oldMedia are already gone.
UgcCommentSheet::~UgcCommentSheet() {
    // Composers (also those waiting to be deleted) go before the media views they read.
    qDeleteAll(findChildren<UgcComposer*>());
    m_thread->close();
}

void UgcCommentSheet::sync() {
    const UgcCommentThread& t = *m_thread;
    // The rows come first: the page, the layout and joinNearReplies() below all work on the
    // current model.
    m_rows->sync();
    QWidget* page = m_list;
    // The first match wins: loading, failed, hidden, empty, else the list. A comment still being
    // sent counts as content only when its root is empty, so the first comment on a target shows
    // in the list at once, while a pending reply alone leaves the empty page up.
    if (t.loading())
        page = m_busy;
    else if (t.failed())
        page = m_failed;
    else if (!t.area() || t.hidden())
        page = m_hidden;
    else if (t.items().isEmpty() && std::none_of(t.pending().cbegin(), t.pending().cend(),
                                                 [](const UgcPendingComment& p) { return p.root.isEmpty(); }))
        page = m_empty;
    if (page == m_empty) m_emptyClosed->setVisible(t.form().state == UgcAreaState::closed);
    m_body->setCurrentWidget(page);
    syncSort();
    syncComposer();
    // After syncComposer(), so a media object made just now is told as well.
    if (m_media) m_media->notify();
    // Last, because a join changes the rows and can lead back into this function.
    joinNearReplies();
}

void UgcCommentSheet::syncSort() {
    const UgcCommentThread& t = *m_thread;
    // Collects the sorts in a fixed order, latest, useful, hot, whatever order the caps list them
    // in. The toggle needs at least two to choose from.
    QStringList allowed;
    for (const QString& s : {QStringLiteral("latest"), QStringLiteral("useful"), QStringLiteral("hot")})
        if (t.caps().sorts.contains(s)) allowed << s;
    const bool show = allowed.size() >= 2 && t.area() && !t.hidden();
    // Stands for all the toggle shows, such as "latest,hot|hot". While it stays the same the
    // widget is left alone; an empty key means no toggle.
    const QString key = show ? allowed.join(',') + '|' + t.sort() : QString();
    if (key == m_sortShown) return;
    m_sortShown = key;
    deleteWidgetLater(m_sort, m_sortSlot);  // the sort just tapped is one of its words
    m_sort = nullptr;
    if (!show) return;
    m_sort = AppSortToggle::of([this](QString s) { m_thread->setSort(s); }, allowed, t.sort(), m_sortSlot);
    m_sortSlot->layout()->addWidget(m_sort);
}

// Decides what stands below the list: a composer, a hint why posting is not possible, or nothing.
// Called on every sync, it does its work only when mode differs from the last one.
void UgcCommentSheet::syncComposer() {
    const UgcCommentThread& t = *m_thread;
    // Media go only with a new top-level comment, not with an edit or a reply.
    const bool plain = !t.editing() && !t.replyTo();
    UgcMediaDraft* media = plain ? t.media() : nullptr;
    // The mode names what the composer is for. Replying to post 42 gives "post||42|0": no edited
    // post, the reply target, no media draft. The draft's address is part of it, so a new draft
    // brings a new composer.
    const QString mode = t.canPost()
                             ? QStringLiteral("post|%1|%2|%3")
                                   .arg(t.editing() ? t.editing()->postid : QString(),
                                        t.replyTo() ? t.replyTo()->postid : QString(), QString::number(quintptr(media)))
                         : t.open() && !t.form().postHint.isEmpty() ? QStringLiteral("hint|") + t.form().postHint
                                                                    : QString();
    // Before the early return, since saving is not part of the mode and would otherwise never
    // reach a composer that stays.
    if (m_composer) m_composer->setBusy(t.saving());
    if (mode == m_mode) return;
    m_mode = mode;
    // Hidden now and deleted later: the click that led here may come from the composer's own send
    // or cancel button, whose handler is still running.
    if (m_composer) {
        m_composer->hide();
        m_composer->deleteLater();
        m_composer = nullptr;
    }
    // The old composer lives until the event loop deletes it and may read its media object until
    // then, so that object is set aside. The next line drops those whose composer is already gone;
    // the one just added stays for a later mode change. The move leaves m_media null for the steps
    // below.
    if (m_media) m_oldMedia.push_back(std::move(m_media));
    std::erase_if(m_oldMedia, [](const std::unique_ptr<UgcSheetMedia>& m) { return !m->owner; });
    delete m_hint;
    m_hint = nullptr;
    if (mode.startsWith(QLatin1String("hint|"))) {
        m_hint = ucFaintLabel(ugcServerText(t.form().postHint), m_bottom->parentWidget());
        m_hint->setObjectName(QStringLiteral("ugc_comment_hint"));
        m_hint->setWordWrap(true);
        // Room for two lines: a font height of 16 gives 16 * 2 + 2 = 34 pixels.
        m_hint->setMaximumHeight(m_hint->fontMetrics().height() * 2 + 2);
        m_bottom->addWidget(m_hint);
        return;
    }
    if (!mode.startsWith(QLatin1String("post|"))) return;
    UgcComposerArgs args;
    // Points at the thread's own draft, so the draft is not lost when the composer is replaced.
    args.draft = &t.draft();
    args.caps = t.caps();
    args.onSend = [this] { m_thread->sendNow(); };
    args.minChars = t.minChars();
    args.busy = t.saving();
    args.inputKey = QStringLiteral("ugc_comment_input");
    args.sendKey = QStringLiteral("ugc_comment_send");
    args.pick = m_deps.pick;
    if (t.editing()) {
        args.hint = zk::tr(QStringLiteral("ugc_editing_hint"));
        args.header = ucModeBar(zk::tr(QStringLiteral("ugc_editing")), QStringLiteral("ugc_comment_edit_cancel"),
                                [this] { m_thread->cancelEdit(); });
    } else if (t.replyTo()) {
        const QString name = ugcAuthorName(t.replyTo()->author);
        args.hint = zk::tr(QStringLiteral("ugc_reply_to"), {{"name", name}});
        args.header = ucModeBar(zk::tr(QStringLiteral("ugc_replying"), {{"name", name}}),
                                QStringLiteral("ugc_comment_reply_cancel"), [this] { m_thread->cancelReply(); });
    } else {
        args.hint = zk::tr(QStringLiteral("ugc_comment_placeholder"));
    }
    if (media) {
        m_media = std::make_unique<UgcSheetMedia>(t.mediaDraft());
        args.media = m_media.get();
    }
    m_composer = new UgcComposer(args, m_bottom->parentWidget());
    // From here on the media object counts as in use until this composer is deleted.
    if (m_media) m_media->owner = m_composer;
    // At most 60 percent of the sheet, but never under 160 pixels: a height of 800 allows 480, and
    // 200 gives 120, raised to 160.
    m_composer->setMaximumHeight(std::max(160, int(height() * 0.6)));
    m_bottom->addWidget(m_composer);
}

// Adds held-back replies to threads whose control row is on screen or within kPreloadPx of it, so
// a long thread grows as the reader gets near.
void UgcCommentSheet::joinNearReplies() {
    // A join moves the rows and the bar, which comes back here.
    if (m_joining || m_rows->partlyJoined().empty()) return;
    // Set for the whole loop and put back on every way out; the nested call caused by a join
    // returns at the check above.
    const QScopedValueRollback joining(m_joining, true);
    const int reach = m_list->viewport()->height() + kPreloadPx;
    // One join per pass, then the positions are measured again. The loop ends with the first pass
    // that finds no control in reach.
    for (bool joined = true; joined;) {
        joined = false;
        // A copy: a join builds the list anew.
        for (const UgcCommentRows::PartlyJoined& thread : std::vector(m_rows->partlyJoined())) {
            // Measured from the top of the viewport: negative is scrolled past, more than its
            // height is still below.
            const int top = m_list->visualRect(m_rows->index(thread.control)).top();
            // A thread scrolled far past waits until the list comes back to it.
            if (top < -kPreloadPx || top > reach) continue;
            m_rows->joinMore(thread.root);
            joined = true;
            break;  // the other controls moved
        }
    }
}

void UgcCommentSheet::onScroll() {
    // Joined first: added replies move the end of the list, and the distance below is then
    // measured to the new end.
    joinNearReplies();
    const QScrollBar* bar = m_list->verticalScrollBar();
    // With a maximum of 3000 and a value of 2900, 100 pixels are left; below kPreloadPx the next
    // page is asked for.
    if (std::max(0, bar->maximum() - bar->value()) < kPreloadPx) m_thread->loadMoreNow();
}

// Turns a tap in viewport coordinates into an action on the row below it. Posts are named by their
// id, comments still being sent by seq. Folding goes to the rows, as it only changes how a post is
// shown; the other actions go to the thread.
void UgcCommentSheet::clickAt(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid()) return;
    const UgcCommentRow& row = m_rows->rowAt(index.row());
    using Part = UgcCommentDelegate::Part;
    switch (m_delegate->partAt(m_list->visualRect(index), index, at)) {
        case Part::like:
            m_thread->likeNow(row.post);
            break;
        case Part::expand:
            m_thread->expandNow(row.post.postid);
            break;
        case Part::collapse:
            m_thread->collapse(row.post.postid);
            break;
        case Part::retry:
            m_thread->retry(row.seq);
            break;
        case Part::drop:
            m_thread->drop(row.seq);
            break;
        case Part::fold:
            m_rows->toggleFold(row.post.postid);
            break;
        case Part::moreRetry:
            m_thread->loadMoreNow(true);
            break;
        case Part::body:
            m_thread->startReply(row.post);
            break;
        case Part::none:
            break;
    }
}

// Reached from the hold timer and from a context menu event. Only comment rows that are not
// deleted have a menu; on others nothing happens.
void UgcCommentSheet::pressLong(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid()) return;
    const UgcCommentRow& row = m_rows->rowAt(index.row());
    if (row.kind != UgcCommentRow::Kind::comment || row.post.deleted) return;
    m_thread->openMenu(this, row.post);
}

// Tells taps from long presses on the list. Left presses and releases are consumed here, so the
// list's own selection and click handling does not see them; moves are passed on.
bool UgcCommentSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) break;
                m_pressAt = e->position().toPoint();
                m_longFired = false;
                m_press->start();
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) break;
                // Read before stop(). The timer no longer runs once the long press has fired or
                // the pointer has moved away, and then the release is not a tap.
                const bool wasPressed = m_press->isActive();
                m_press->stop();
                if (wasPressed && !m_longFired) clickAt(e->position().toPoint());
                return true;
            }
            case QEvent::MouseMove:
                // Distance counts across plus down: a move of 5 and 4 makes 9, more than 8, and
                // ends the press.
                if (m_press->isActive() &&
                    (static_cast<QMouseEvent*>(event)->position().toPoint() - m_pressAt).manhattanLength() > 8)
                    m_press->stop();
                break;
            case QEvent::ContextMenu:
                pressLong(static_cast<QContextMenuEvent*>(event)->pos());
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The close button, Escape and a tap beside the sheet all come here. The thread decides when its
// callback runs, and only then is the overlay entry finished.
void UgcCommentSheet::requestClose() {
    QPointer<UgcCommentSheet> self(this);
    m_thread->requestLeave([self] {
        // The answer can come after the sheet has gone by another way.
        if (!self) return;
        if (OverlayEntry* entry = OverlayHost::entryOf(self)) entry->finish();
    });
}

// ---- frame

UgcCommentFrame::UgcCommentFrame(UgcCommentSheet* sheet, QWidget* parent) : QWidget(parent), m_sheet(sheet) {
    setObjectName(QStringLiteral("ugc_comment_frame"));
    // The sheet is built without a parent; from here the frame owns it.
    sheet->setParent(this);
}

void UgcCommentFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // 45 percent of the width, held between 360 and 460: a frame of 900 gives 405, one of 1200
    // gives 540, cut to 460. The inner minimums keep the sheet inside a narrow frame, so at 300 it
    // fills the whole width.
    const int w = std::clamp(int(width() * 0.45), std::min(width(), 360), std::min(width(), 460));
    m_sheet->setGeometry(width() - w, 0, w, height());
}

void UgcCommentFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Escape reaches the entry when the focus is outside the sheet: the entry itself refuses back.
    if (OverlayEntry* entry = OverlayHost::entryOf(this); entry && m_watched != entry) {
        // Done on show, when the frame has been placed in its entry; m_watched keeps a second show
        // from installing the filter again.
        entry->installEventFilter(this);
        m_watched = entry;
    }
}

bool UgcCommentFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_sheet->requestClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UgcCommentFrame::mousePressEvent(QMouseEvent* event) {
    // Accepted even inside the sheet: a press its widgets ignored climbs up to the frame and must
    // end here, without closing.
    event->accept();
    if (!m_sheet->geometry().contains(event->position().toPoint())) m_sheet->requestClose();
}

void UgcCommentFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // An accepted key does not climb on to the entry, where the filter would ask to close a
        // second time.
        event->accept();
        m_sheet->requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Opens the sheet over the host found from context; without a host it returns and builds nothing.
QCoro::Task<> openUgcCommentSheet(QWidget* context, int type, QString target, UgcCommentSheetDeps deps,
                                  std::function<void(int)> onChanged) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    // Read before deps is moved into the sheet on the next line.
    if (deps.thread.actions && deps.thread.actions->haptic) deps.thread.actions->haptic(UgcHaptic::selection);
    auto* sheet = new UgcCommentSheet(type, std::move(target), std::move(deps), std::move(onChanged));
    OverlayOptions options;
    // The frame fills the host, so presses beside the sheet land on the frame.
    options.placement = OverlayOptions::Placement::fill;
    // The overlay's own ways to close are off, since they would skip requestClose() and with it
    // the thread's chance to ask about unsent media.
    options.barrierDismissible = false;
    options.backClosable = false;
    co_await host->open(new UgcCommentFrame(sheet), options);
}

}  // namespace zk
