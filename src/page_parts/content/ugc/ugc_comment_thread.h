// The state of one target's comment sheet: root comments page by page with
// their replies, the entries sent and not yet taken by the server, the
// composer's reply, quote and edit modes, and the unsent text kept per target
// in the resident cache. The sheet only draws it; everything the user does
// goes through here.
//
// Replies and loads of an older generation, or arriving after close(), are
// dropped. Each pending entry settles by itself; a content or media refusal
// gives its text (and media) back to the composer, "ugc.closed" and
// "ugc.not_found" reload, anything else leaves it waiting for a retry. A
// waiting entry is not lost with the sheet: every one, and every send that
// fails after the sheet closed, is kept for the target (UgcResident::unsentZone)
// and comes back with its retry in the next sheet, until it is sent or the user
// drops it.
#pragma once

#include "core/async_util.h"
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ugc_compose_draft.h"
#include "services/content/ugc/ugc_post_actions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ResidentCache;
class UgcFailure;
class UgcMediaDraft;
class UgcRepository;
struct ResidentZone;

// One comment or reply sent and not yet taken by the server.
struct UgcPendingComment {
    int seq = 0;
    quint64 uid = 0;     // the same entry in every sheet of the target
    qint64 sentNs = 0;   // when it was first sent (a steady clock): the order of the entries
    QString text;       // the trimmed text sent
    QString replyTo;    // the answered post; "" for a root comment
    QString root;       // the thread's root; "" for a root comment
    QString replyName;  // the answered author's display name
    QList<UgcRichSeg> rich;
    std::optional<UgcPost> quote;
    QList<UgcMedia> media;
    std::shared_ptr<UgcMediaDraft> mediaDraft;  // what produced media, until the entry goes
    UgcDraftSnap snap;                          // the composer as it was sent
    bool failed = false;                        // waits for a retry
};

struct UgcCommentThreadDeps {
    UgcRepository* repo = nullptr;
    ResidentCache* resident = nullptr;  // none: drafts are not kept
    std::shared_ptr<const UgcActionPorts> actions;
    // A media draft reading the given caps on each use; empty: comments carry no media.
    std::function<std::shared_ptr<UgcMediaDraft>(std::function<UgcCaps()> caps, std::function<void()> changed)>
        makeMedia;
    // The sheet's own short messages (a warning toast by default).
    std::function<void(const QString& text)> say;
    // A refusal shown by the transport's rule (ugcToastFailure by default).
    std::function<void(const UgcFailure&)> toastFailure;
    // Asks before attached media are dropped; true only when confirmed. Empty: leaving never asks.
    std::function<QCoro::Task<bool>()> confirmDropMedia;
};

class UgcCommentThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kCollapseFrom = 3;

    UgcCommentThread(int type, QString target, UgcCommentThreadDeps deps, std::function<void(int)> onChanged = {},
                     QObject* parent = nullptr);
    ~UgcCommentThread() override;

    int type() const { return m_type; }
    const QString& target() const { return m_target; }
    QString draftKey() const;

    // Restores the kept draft and loads the first page.
    void start();
    QCoro::Task<> load();
    QCoro::Task<> loadMore(bool retry = false);
    // The next ten replies of a root; one call per root at a time.
    QCoro::Task<> expand(QString rootId);
    void collapse(const QString& rootId);
    void setSort(const QString& sort);

    // A new comment from the composer (seq 0) or the retry of a pending entry.
    QCoro::Task<> send(int seq = 0);
    void startReply(const UgcPost& post);
    void startQuote(const UgcPost& post);
    void cancelReply();
    void startEdit(const UgcPost& post);
    void cancelEdit();
    QCoro::Task<> saveEdit();
    QCoro::Task<> like(UgcPost post);
    // Runs a menu action on a post (the sheet shows the menu).
    QCoro::Task<> act(QObject* context, UgcPostAction action, UgcPost post);
    QCoro::Task<> menu(QObject* context, UgcPost post);

    // What the sheet asks for, each left to run by itself.
    void sendNow();
    void retry(int seq);
    // Lets a failed entry go unsent.
    void drop(int seq);
    void likeNow(const UgcPost& post);
    void expandNow(const QString& rootId);
    void loadMoreNow(bool retry = false);
    void reload();
    void openMenu(QObject* context, const UgcPost& post);
    // Every way out of the sheet: close runs at once, or once the question
    // was confirmed while media are attached (one question at a time).
    void requestLeave(std::function<void()> close);
    bool asking() const { return m_asking; }

    // Keeps the draft, lets every media draft go and ends all updates.
    void close();
    bool closed() const { return m_closed; }

    // State.
    UgcComposeDraft& draft() const { return *m_draft; }
    UgcMediaDraft* media() const { return m_media.get(); }
    const std::shared_ptr<UgcMediaDraft>& mediaDraft() const { return m_media; }
    const std::optional<UgcAreaData>& area() const { return m_area; }
    UgcCaps caps() const;
    UgcFormArea form() const;
    const QString& sort() const { return m_sort; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool loadingMore() const { return m_loadingMore; }
    bool moreFailed() const { return m_moreFailed; }
    const QString& cursor() const { return m_cursor; }
    const QList<UgcPost>& items() const { return m_items; }
    const QHash<QString, QList<UgcPost>>& expanded() const { return m_expanded; }
    bool expanding(const QString& rootId) const { return m_expanding.running(rootId); }
    const QList<UgcPendingComment>& pending() const { return m_pending; }
    const std::optional<UgcPost>& replyTo() const { return m_replyTo; }
    const std::optional<UgcPost>& editing() const { return m_editing; }
    bool saving() const { return m_saving; }
    bool hidden() const;
    bool open() const;
    bool canPost() const;
    bool canLike() const;
    int minChars() const;
    // The replies a root shows: its expanded list, else its preview.
    QList<UgcPost> shownReplies(const UgcPost& root) const;
    // Media attached and not sent: closing asks first.
    bool guarded() const;
    UgcPostActions& actions();

    // List updates the menu's answers make.
    void replace(const UgcPost& post);
    void removed(const UgcPost& post);
    void dropAuthor(const UgcAuthor& author);

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    void guardChanged(bool guarded);

private:
    QCoro::Task<> askLeave(std::function<void()> close);
    // Takes in the failed entries kept for the target.
    void adoptUnsent();
    QCoro::Task<> post(int seq);
    UgcPendingComment* pendingOf(int seq);
    void dropPending(int seq);
    void settle(int seq, const UgcPost& made);
    void refused(int seq, const UgcFailure& failure);
    void leaveEdit();
    void syncGuard();
    std::shared_ptr<UgcMediaDraft> newMedia();
    void say(const QString& text) const;
    void toast(const UgcFailure& failure) const;

    int m_type = 0;
    QString m_target;
    UgcCommentThreadDeps m_deps;
    std::function<void(int)> m_onChanged;
    UgcComposeDraft* m_draft = nullptr;
    std::shared_ptr<UgcMediaDraft> m_media;
    std::optional<UgcAreaData> m_area;
    QString m_sort;
    bool m_loading = true;
    bool m_failed = false;
    bool m_loadingMore = false;
    bool m_moreFailed = false;
    QString m_cursor;
    QList<UgcPost> m_items;
    QHash<QString, QList<UgcPost>> m_expanded;
    KeyedSingleFlight<QString, UgcPage> m_expanding;
    QList<UgcPendingComment> m_pending;  // newest first
    std::optional<UgcPost> m_replyTo;
    std::optional<UgcPost> m_editing;
    bool m_saving = false;
    int m_seq = 0;
    LoadGeneration m_gen;
    std::optional<UgcDraftSnap> m_stash;
    std::optional<UgcPost> m_stashQuote;
    std::unique_ptr<UgcPostActions> m_acts;
    bool m_guard = false;
    bool m_closed = false;
    bool m_asking = false;
    std::function<void()> m_unlisten;
};

}  // namespace zk
