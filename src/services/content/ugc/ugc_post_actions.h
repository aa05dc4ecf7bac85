// What a user may do with one post and the doing of it: the menu's actions
// (reply, quote, copy, edit, follow-up, pin, mute, block, report, delete) and
// the inline like and vote. Which actions show rests only on the post, the
// area the list came with and the clock; the server checks everything again.
// The caller shows the menu and runs reply, quote and edit in its own editor;
// the rest run here against the server. Likes and votes change the screen
// first and put the post back when the server refuses.
#pragma once

#include "core/clock.h"
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ugc_hooks.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace zk {

class UgcFailure;
class UgcRepository;

// In menu order; remove is the menu's "delete".
enum class UgcPostAction { reply, quote, copy, edit, followup, pin, mute, block, report, remove };
// "UgcPostAction.reply" and so on ("UgcPostAction.delete" for remove).
QString toString(UgcPostAction action);
// "reply", ..., "delete": the menu rows' keys follow "ugc-act-".
QString ugcPostActionName(UgcPostAction action);

// A follow-up as its compose page hands it over.
struct UgcFollowupDraft {
    QString content;
    QList<UgcRichSeg> rich;
    QList<UgcMedia> media;
};

enum class UgcHaptic { selection, light, medium };

// What the actions reach; an empty port offers or does nothing of its kind.
struct UgcActionPorts {
    UgcRepository* repo = nullptr;
    const Clock* clock = &Clock::system();
    // A mute or block was added: the cached list of that relation is stale.
    std::function<void(UgcRelKind)> relChanged;
    // The display name of an author, for the done toasts.
    std::function<QString(const UgcAuthor&)> authorName;
    // Whether an account is signed in now.
    std::function<bool()> signedIn;
    // The host's report picker (the reasons are the host's); none when cancelled.
    // Empty: reporting is not offered.
    std::function<QCoro::Task<std::optional<UgcReportInput>>(QObject* context)> report;
    // Whether the picker is there now (a host may fill it after start-up); empty: whenever report is set.
    std::function<bool()> reportOffered;
    // The menu sheet over the given rows; none when dismissed.
    std::function<QCoro::Task<std::optional<UgcPostAction>>(QObject* context, QList<UgcPostAction> rows,
                                                             UgcPost post)>
        pick;
    // Asks before deleting; true only when confirmed.
    std::function<QCoro::Task<bool>()> confirmDelete;
    // The follow-up compose page: submit answers true when the page may close.
    // Completes when the page closed.
    using FollowupSubmit = std::function<QCoro::Task<bool>(UgcFollowupDraft)>;
    std::function<QCoro::Task<>(QObject* context, UgcCaps caps, FollowupSubmit submit)> composeFollowup;
    // Shows a silent failure by the transport's rule (a shown one is left alone).
    std::function<void(const UgcFailure&)> toastFailure;
    // A success toast of a translated text.
    std::function<void(const QString&)> toastDone;
    std::function<void(const QString&)> copyText;
    std::function<void(UgcHaptic)> haptic;
};

class UgcPostActions {
public:
    static constexpr int kMaxCount = 1 << 30;
    static constexpr int kMaxEdits = 50;

    UgcPostActions(int type, QString target, QString kind, std::shared_ptr<const UgcActionPorts> ports);

    int type() const { return m_type; }
    const QString& target() const { return m_target; }
    const QString& kind() const { return m_kind; }

    // The actions offered on post, in menu order; none for a deleted post.
    QList<UgcPostAction> available(const UgcPost& post, const UgcAreaData& area) const;
    // The translated label of a menu row ("ugc_unpin" for a pinned post).
    static QString label(UgcPostAction action, const UgcPost& post);

    // The menu: none without asking when nothing is offered.
    QCoro::Task<std::optional<UgcPostAction>> pickAction(QObject* context, UgcPost post, UgcAreaData area) const;

    // onChange gets the post to show: at once the new state, and the old one
    // again when the server refuses. A vote equal to the post's withdraws it.
    QCoro::Task<> like(UgcPost post, std::function<void(const UgcPost&)> onChange) const;
    QCoro::Task<> vote(UgcPost post, int value, std::function<void(const UgcPost&)> onChange) const;

    void copy(const UgcPost& post) const;
    // Each true when the server took the change.
    QCoro::Task<bool> pin(UgcPost post) const;
    // Mute and block also make the cached list of that relation stale.
    QCoro::Task<bool> mute(UgcPost post) const;
    QCoro::Task<bool> block(UgcPost post) const;
    QCoro::Task<bool> remove(UgcPost post) const;
    QCoro::Task<bool> report(QObject* context, UgcPost post) const;
    // The new follow-up when it shows at once; none when held for review or not sent.
    QCoro::Task<std::optional<UgcPost>> followup(QObject* context, UgcPost post, UgcCaps caps) const;

    // The post as a like shows it at once, and as a vote does.
    static UgcPost liked(const UgcPost& post);
    static UgcPost voted(const UgcPost& post, int value);

private:
    bool reportOffered() const;
    QCoro::Task<bool> rel(UgcRelKind kind, UgcPost post, QString doneKey) const;

    int m_type = 0;
    QString m_target;
    QString m_kind;
    std::shared_ptr<const UgcActionPorts> m_ports;
};

}  // namespace zk
