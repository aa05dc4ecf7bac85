/*
 * Feeds two row models, the conversation list and the search results, from the conversations, the
 * search text, the archive switch, the message hits and the marks on a row. A change normally goes
 * through recomputeVisible, which filters, and rebuildRows, which fills the model of the current
 * mode. A list write that names its own change is tried row by row first, and any doubt falls back
 * to the full path. Searches and previews wait for a quiet moment, and work that resumes later
 * checks that the controller still exists.
 */
#include "features/chat/list/chat_list_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/im_layout_controller.h"
#include "routing/navigation.h"
#include "services/chat/im/im_display_rules.h"

#include <QPointer>

#include <algorithm>

namespace zk {

// The conversations are required. Navigation and the result display get defaults here and are
// called without a check later, while the other optional ports are tested where they are used.
ChatListController::ChatListController(ChatListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    Q_ASSERT(m_deps.conversations);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
    if (!m_deps.go) m_deps.go = [](RouteId id) { runDetached(pushRoute(id), QStringLiteral("chat list")); };
    if (!m_deps.showResult) m_deps.showResult = [](const Result& r) { SnackbarUtil::show(r); };
}

ChatListController::~ChatListController() = default;

void ChatListController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    writeChrome();
    m_showArchived.changes(this, [this](const bool&) {
        syncMenus();
        recomputeVisible();
    });
    // Read before subscribing, so the first write can be recognised as the next one: with 5 here,
    // a write numbered 6 follows directly.
    if (m_deps.conversationsEdit) m_convSerial = m_deps.conversationsEdit().serial;
    m_deps.conversations->changes(this, [this](const ConvList&) { onConversations(); });
    m_searchText.changes(this, [this](const QString&) { recomputeVisible(); });
    // The rows follow every state they show.
    m_msgHits.changes(this, [this](const ChatHits&) { rebuildRows(); });
    m_searching.changes(this, [this](const bool&) { rebuildRows(); });
    if (m_deps.supports) m_deps.supports->changes(this, [this](const QStringList&) { rebuildRows(); });
    if (m_deps.keyChanged) m_deps.keyChanged->changes(this, [this](const QSet<QString>&) { rebuildRows(); });
    // Fills the rows from what is already known before the sync starts, so the page does not wait
    // for it.
    recomputeVisible();
    if (m_deps.syncConversations) launch(m_deps.syncConversations());
}

// The texts are translated at this moment, so a language change needs this to run again.
void ChatListController::writeChrome() {
    m_chrome->setTitle(zk::tr(QStringLiteral("messages")));
    QPointer<ChatListController> self(this);
    m_chrome->setActions({ActionItem(
        m_deps.composeIcon ? m_deps.composeIcon() : QIcon(), [self] { if (self) self->m_deps.go(RouteId::imContacts); },
        zk::tr(QStringLiteral("contacts")))});
    syncMenus();
}

// Rows are redone at once, while the title and menus are just marked stale until refreshChrome is
// called.
void ChatListController::retranslate() {
    m_chromeStale = true;
    rebuildRows();
}

void ChatListController::refreshChrome() {
    // Makes repeated calls cheap: the chrome is written again once for each change of language,
    // however often this is called.
    if (!m_chromeStale) return;
    m_chromeStale = false;
    writeChrome();
}

void ChatListController::onClose() {
    // Work already under way cannot be recalled by dropping the timers; a running search sees this
    // flag through its stop check and its result is discarded.
    m_closed = true;
    m_searchTimer.reset();
    m_previewTimer.reset();
    BaseController::onClose();
}

void ChatListController::syncMenus() {
    QPointer<ChatListController> self(this);
    // Captured by value, so the item does what its label says: built while the archive is shown,
    // it reads as the exit and switches to false. The menu is built anew at each switch.
    const bool on = m_showArchived.get();
    m_chrome->setMenus({MenuItem{zk::tr(on ? QStringLiteral("chat_exit_archive") : QStringLiteral("chat_archived")),
                                 [self, on] {
                                     if (self) self->setShowArchived(!on);
                                 }}});
}

void ChatListController::recomputeVisible() {
    ConvFilter f = filterConversations(m_deps.conversations->get(), m_searchText.get(), m_showArchived.get());
    m_hasArchived.set(f.hasArchived);
    // When the filter lets the whole list through, no second list is kept and places in the
    // engine's list count directly. Otherwise m_filtered holds the shown ones, and applyEdit has
    // to keep it in step with the rows.
    m_whole = f.whole;
    m_filtered = f.whole ? ConvList() : std::move(f.visible);
    rebuildRows();
}

// After serial 7, a write numbered 8 may be applied alone. If 9 comes next, one was missed and the
// rows no longer match what the edit assumes, so all is compared. The serial is stored in either
// case, so the write after that can follow again.
void ChatListController::onConversations() {
    const ConvListEdit edit = m_deps.conversationsEdit ? m_deps.conversationsEdit() : ConvListEdit{};
    // Only the write right after the last one seen names what changed.
    const bool follows = edit.serial != 0 && edit.serial == m_convSerial + 1;
    m_convSerial = edit.serial;
    if (follows && applyEdit(edit)) return;
    recomputeVisible();
}

// Returns false whenever the edit cannot be applied to the rows as they stand, and the caller then
// rebuilds them in full.
bool ChatListController::applyEdit(const ConvListEdit& edit) {
    // One row moves and repaints only where the conversation is shown before
    // and after the write and nothing else the page shows changed: no search,
    // and the conversation as archived as before (the view filters by that).
    if (edit.kind == ConvListEdit::Kind::steps) return applySteps(edit.steps);
    if (edit.kind != ConvListEdit::Kind::replace || inSearch()) return false;
    const ConvList& all = m_deps.conversations->get();
    if (edit.from < 0 || edit.from >= all.size() || edit.to < 0 || edit.to >= all.size()) return false;
    const Conversation& c = all.at(edit.to);
    const bool archiveView = m_showArchived.get();
    const auto shown = [archiveView](const Conversation& e) { return e.hasFlag(ConvFlag::archived) == archiveView; };
    // A conversation outside this view takes the full path too: in the main view, a write to an
    // archived one can change the unread count on the archive entry.
    if (!shown(c)) return false;
    qsizetype from = edit.from;
    qsizetype to = edit.to;
    if (!m_whole) {
        // Places among the shown ones: those shown before each place, counted
        // on the list after the write (the conversation sat at from before it).
        if (m_filtered.isEmpty()) return false;
        // Say x is archived and C was lifted from 3 to 0, leaving [C, A, B, x]. The loop counts
        // three shown, and less C itself that gives from 2 and to 0, its places in [A, B, C].
        // Taking the count at place 3 unchanged would give 3, one past the end.
        const qsizetype end = std::max(edit.from, edit.to) + 1;
        qsizetype before = 0;
        qsizetype beforeTo = 0;
        qsizetype beforeFrom = 0;
        for (qsizetype i = 0; i < end; ++i) {
            if (i == edit.to) beforeTo = before;
            if (i == edit.from) beforeFrom = before;
            if (shown(all.at(i))) ++before;
        }
        // Lifted: the ones now between to and from stood before it, itself not.
        if (edit.from > edit.to) beforeFrom = before - 1;
        from = beforeFrom;
        to = beforeTo;
        if (from >= m_filtered.size() || to >= m_filtered.size()) return false;
    }
    // The entry rows above the conversations.
    const int offset = m_listModel.rowCount() - int(visible().size());
    if (offset < 0) return false;
    // The row's key stands where the conversation stood: it was shown before.
    if (!m_listModel.moveRow(offset + int(from), offset + int(to), convRow(c, true))) return false;
    // Done after the row has moved, and in the same way. If this were left out, the next edit
    // would count its places against an old order.
    if (!m_whole) {
        ConvList::Items& items = m_filtered.items();
        items.replace(from, all.ptrAt(edit.to));
        items.move(from, to);
    }
    return true;
}

// A sync's merge or a removal, step by step, while the page shows the engine's
// list itself: each step one row moved, put in or taken out. Anything that
// changes more than those rows (a conversation archived, the list emptied or
// first filled) compares in full, which also sets right the steps applied.
bool ChatListController::applySteps(const QList<ConvListStep>& steps) {
    if (!m_whole || inSearch() || m_showArchived.get()) return false;
    const ConvList& all = m_deps.conversations->get();
    // The model still shows the list before the steps, so its size is worked out backwards. With
    // 11 now, two put in and one taken out, it was 11 - 2 + 1 = 10; moves change nothing.
    qsizetype before = all.size();
    for (const ConvListStep& step : steps) {
        if (step.from < 0) --before;
        if (step.to < 0) ++before;
    }
    // An empty list has a row of its own saying so, which the offset would wrongly count as an
    // entry row, and a list that became empty needs that row added.
    if (before <= 0 || all.isEmpty()) return false;
    // The entry rows above the conversations.
    const int offset = m_listModel.rowCount() - int(before);
    if (offset < 0) return false;
    // Each place refers to the list as the steps before it left it, so the order must be kept.
    for (const ConvListStep& step : steps) {
        if (!step.record) return false;
        const Conversation& c = step.record->value;
        if (c.hasFlag(ConvFlag::archived)) return false;
        // Stays false for a step with neither place, which then ends in the full rebuild.
        bool done = false;
        if (step.from >= 0 && step.to >= 0)
            done = m_listModel.moveRow(offset + int(step.from), offset + int(step.to), convRow(c, true));
        else if (step.to >= 0)
            done = m_listModel.insertRowAt(offset + int(step.to), convRow(c, true));
        else if (step.from >= 0)
            done = m_listModel.removeRowAt(offset + int(step.from), c.key());
        if (!done) return false;
    }
    return true;
}

// Search results leave the remark out, the list shows it. Conversations of convtype 2 get neither
// the support mark nor the changed key mark.
ChatListRow ChatListController::convRow(const Conversation& c, bool withRemark) const {
    ChatListRow row = ChatListRow::ofConv(c, withRemark ? remarkOf(c) : QString());
    row.support = c.convtype != 2 && m_deps.isSupport && !c.id.isEmpty() && m_deps.isSupport(c.id);
    row.keyChanged = c.convtype != 2 && m_deps.keyChanged && m_deps.keyChanged->get().contains(c.id);
    return row;
}

// Fills one model and leaves the other as it was. During a search the list model may therefore
// fall behind, and the text change that ends the search brings it up to date.
void ChatListController::rebuildRows() {
    using K = ChatListRow::Kind;
    const ConvList& shown = visible();
    if (inSearch()) {
        QList<ChatListRow> rows;
        const ChatHits& hits = m_msgHits.get();
        // "Nothing found" has to wait until the message search is done; until then the spinner row
        // stands for the open result.
        if (shown.isEmpty() && hits.isEmpty() && !m_searching.get()) {
            rows.append(ChatListRow::of(K::empty, QStringLiteral("chat_search_empty"), zk::tr(QStringLiteral("chat_search_none"))));
        } else {
            if (!shown.isEmpty()) {
                rows.append(ChatListRow::of(K::header, QStringLiteral("#convs"), zk::tr(QStringLiteral("chat_search_convs"))));
                for (const Conversation& c : shown) rows.append(convRow(c, false));
            }
            if (!hits.isEmpty()) {
                rows.append(ChatListRow::of(K::header, QStringLiteral("#msgs"), zk::tr(QStringLiteral("chat_search_msgs"))));
                // Counted across all conversations, since one can have several hits: two in the
                // first and one in the second give hit:0, hit:1 and hit:2, so the row keys stay
                // distinct.
                int n = 0;
                for (const auto& [key, messages] : hits) {
                    // The conversation may not be in the list; its key then serves as the title.
                    const std::optional<Conversation> c = convOf(key);
                    for (const ChatMessage& m : messages) {
                        ChatListRow row = ChatListRow::of(K::hit, QStringLiteral("hit:%1").arg(n++), c ? c->display() : key);
                        row.message = m;
                        row.convKey = key;
                        rows.append(row);
                    }
                }
            }
            if (m_searching.get()) rows.append(ChatListRow::of(K::spinner, QStringLiteral("#spinner")));
            rows.append(ChatListRow::of(K::note, QStringLiteral("#note"), zk::tr(QStringLiteral("chat_search_local_hint"))));
        }
        m_resultsModel.setRows(rows);
        return;
    }
    QList<ChatListRow> rows;
    // The empty archive shows this row alone, while an empty main list keeps its entry rows and
    // gets its notice below them.
    if (shown.isEmpty() && m_showArchived.get()) {
        rows.append(ChatListRow::of(K::empty, QStringLiteral("chat_archived_empty"), zk::tr(QStringLiteral("chat_no_archived"))));
    } else {
        rows.append(ChatListRow::of(K::sysMsg, QStringLiteral("#sysmsg"), zk::tr(QStringLiteral("sysmsg"))));
        if (showArchiveEntry()) {
            const int unread = archivedUnread();
            rows.append(ChatListRow::of(K::archive, QStringLiteral("#archive"), unread >= 1 ? QString::number(unread) : QString()));
        }
        rows.reserve(rows.size() + shown.size() + 1);
        for (const Conversation& c : shown) rows.append(convRow(c, true));
        if (shown.isEmpty())
            rows.append(ChatListRow::of(K::empty, QStringLiteral("chat_list_empty"), zk::tr(QStringLiteral("chat_no_conv"))));
    }
    m_listModel.setRows(rows);
}

void ChatListController::setShowArchived(bool on) { m_showArchived.set(on); }

// Matching conversations appear at once through the change of text. Messages are searched after
// kSearchQuietMs without another call, and earlier hits stay until new ones arrive.
void ChatListController::search(const QString& text) {
    m_searchText.set(text);
    m_searchTimer.reset();
    // Blank text ends the search here: the timer is already dropped, so nothing sets the spinner
    // again.
    if (text.trimmed().isEmpty()) {
        m_msgHits.set({});
        m_searching.set(false);
        return;
    }
    m_searching.set(true);
    QPointer<ChatListController> self(this);
    m_searchTimer = m_deps.time.oneShot(kSearchQuietMs, [self, text] {
        if (self) self->launch(self->runSearch(text));
    });
}

// The text is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> ChatListController::runSearch(QString text) {
    if (!m_deps.searchMessages) {
        m_searching.set(false);
        co_return;
    }
    QPointer<ChatListController> self(this);
    const QString q = text.trimmed();
    // Lets the search give up early. Trimmed texts are compared, so a space typed after "ab" does
    // not make its result outdated.
    auto stop = [self, q] { return !self || self->m_closed || self->m_searchText.get().trimmed() != q; };
    ChatHits hits = co_await m_deps.searchMessages(text, stop);
    // An answer for "ab" that arrives when the field says "abc" is dropped. The spinner is left
    // on, as it now belongs to the newer search.
    if (!self || m_closed || m_searchText.get().trimmed() != q) co_return;
    // The hits go in before the spinner goes off. In the other order the rows would be rebuilt
    // with the old hits and no search running, and could briefly say that nothing was found.
    m_msgHits.set(std::move(hits));
    m_searching.set(false);
}

QCoro::Task<> ChatListController::syncNow() {
    if (m_deps.syncAll) co_await m_deps.syncAll(true);
}

void ChatListController::openConv(const Conversation& c) {
    if (m_deps.openChat) m_deps.openChat(ChatRoomArgs{c.convtype, c.id, c.display()});
}

void ChatListController::openHit(const QString& key) {
    // A hit whose conversation is no longer in the list opens nothing.
    if (auto c = convOf(key)) openConv(*c);
}

void ChatListController::activateListRow(int row) {
    if (row < 0 || row >= m_listModel.rowCount()) return;
    const ChatListRow& r = m_listModel.at(row);
    switch (r.kind) {
        case ChatListRow::Kind::sysMsg:
            openSysMsgs();
            break;
        case ChatListRow::Kind::archive:
            setShowArchived(true);
            break;
        case ChatListRow::Kind::conv:
            openConv(r.conv);
            break;
        default:
            break;
    }
}

void ChatListController::activateResultRow(int row) {
    if (row < 0 || row >= m_resultsModel.rowCount()) return;
    // A copy, because the kind is read again after openConv, which may have changed the model by
    // then.
    const ChatListRow r = m_resultsModel.at(row);
    if (r.kind == ChatListRow::Kind::conv) openConv(r.conv);
    if (r.kind == ChatListRow::Kind::hit) openHit(r.convKey);
}

void ChatListController::showingRows(int first, int last) {
    if (m_closed || !m_deps.fillPreviews) return;
    m_shownFirst = first;
    m_shownLast = last;
    // Scrolling on restarts the wait: rows passed by asks nothing.
    QPointer<ChatListController> self(this);
    m_previewTimer = m_deps.time.oneShot(kPreviewQuietMs, [self] {
        if (self) self->askShownPreviews();
    });
}

// The range was noted before the wait and the rows may have changed since, so it is cut to the
// model: rows 5 to 20 of a model with 12 become 5 to 11. Entry rows and conversations that have a
// preview are skipped.
void ChatListController::askShownPreviews() {
    QStringList keys;
    const int last = std::min(m_shownLast, m_listModel.rowCount() - 1);
    for (int row = std::max(m_shownFirst, 0); row <= last; ++row) {
        const ChatListRow& r = m_listModel.at(row);
        if (r.kind == ChatListRow::Kind::conv && r.conv.lacksPreview()) keys.append(r.conv.key());
    }
    if (!keys.isEmpty()) m_deps.fillPreviews(keys);
}

std::optional<Conversation> ChatListController::convAtListRow(int row) const {
    if (row < 0 || row >= m_listModel.rowCount()) return std::nullopt;
    const ChatListRow& r = m_listModel.at(row);
    if (r.kind != ChatListRow::Kind::conv) return std::nullopt;
    return r.conv;
}

void ChatListController::openSysMsgs() { m_deps.go(RouteId::mainSysMsg); }

std::optional<Conversation> ChatListController::convOf(const QString& key) const {
    for (const Conversation& c : m_deps.conversations->get())
        if (c.key() == key) return c;
    return std::nullopt;
}

QString ChatListController::remarkOf(const Conversation& c) const {
    if (c.convtype == 2 || !m_deps.friendRemark) return {};
    return m_deps.friendRemark(c.id);
}

// The zk:: is needed because the member of the same name hides the free function.
int ChatListController::archivedUnread() const { return zk::archivedUnread(m_deps.conversations->get()); }

// Like the two toggles below, this does not touch the row; it changes when the conversation list
// reports the write.
void ChatListController::togglePin(const Conversation& c) {
    if (m_deps.toggleFlag) launch(m_deps.toggleFlag(c.convtype, c.id, ConvFlag::pinned));
}
void ChatListController::toggleMute(const Conversation& c) {
    if (m_deps.toggleFlag) launch(m_deps.toggleFlag(c.convtype, c.id, ConvFlag::muted));
}
void ChatListController::toggleArchive(const Conversation& c) {
    if (m_deps.toggleFlag) launch(m_deps.toggleFlag(c.convtype, c.id, ConvFlag::archived));
}

void ChatListController::clearHistory(const Conversation& c) { launch(clearTask(c)); }

// The conversation is a copy, as the row it came from may be replaced while the question is open.
QCoro::Task<> ChatListController::clearTask(Conversation c) {
    if (!m_deps.chooseScope || !m_deps.clearHistory) co_return;
    QPointer<ChatListController> self(this);
    const std::optional<int> scope = co_await m_deps.chooseScope(c.convtype == 1, c.id);
    // A dismissed question gives no scope, and then nothing is cleared.
    if (!self || !scope) co_return;
    co_await m_deps.clearHistory(c.convtype, c.id, *scope);
}

void ChatListController::removeConv(const Conversation& c) { launch(removeTask(c)); }

QCoro::Task<> ChatListController::removeTask(Conversation c) {
    if (!m_deps.softDelete) co_return;
    QPointer<ChatListController> self(this);
    const Result r = co_await m_deps.softDelete(c.convtype, c.id);
    if (!self) co_return;
    // A failure is shown, a success stays silent.
    if (!r.isSuccess()) m_deps.showResult(r);
}

}  // namespace zk
