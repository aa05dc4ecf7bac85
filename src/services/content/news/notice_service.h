// The server's notices of the signed-in account in the present language: kind
// 1, system notices, and kind 2, announcements. For each kind it holds the
// list, the account's read mark and a version text, keeps a copy of the three
// in the box "notice" (one entry per account, kind and language), refreshes
// them through the resident cache, and answers unread and badge counts. The
// badge of system notices also counts the account's live pending login
// approvals.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/content/notice/notice_item.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class KvBox;
class NoticeRepository;

struct NoticeServiceDeps {
    NoticeRepository* repository = nullptr;
    // The signed-in account's sn, "" when none.
    std::function<QString()> account;
    // The present language; none: "" and no watch.
    const Rx<QString>* language = nullptr;
    ResidentCache* resident = nullptr;
    // The pending login approvals, fetched silently; empty when the device calls are not there.
    std::function<QCoro::Task<Result>()> pendingApprovals;
    // Whether a text of that language needs translating for the app language.
    std::function<bool(const QString& lang)> needsTranslation;
    TimeSource time;
};

class NoticeService : public QObject {
    Q_OBJECT
public:
    static constexpr int kSystem = 1;
    static constexpr int kAnnounce = 2;
    static constexpr qint64 kBadgeThrottleMs = 15000;
    static inline const QString kBox = QStringLiteral("notice");
    static inline const ResidentZone kZone{QStringLiteral("notice"), 300000, 2};

    explicit NoticeService(NoticeServiceDeps deps, QObject* parent = nullptr);
    ~NoticeService() override;

    // Opens the box, drops copies of the layout without the account, loads both
    // local copies and starts following the language.
    QCoro::Task<NoticeService*> init();
    // A session became active (or caches were cleared): both kinds start again
    // from the account's local copy; nothing is sent.
    void forSession();

    // One list request and its application; true when applied.
    QCoro::Task<bool> refresh(int kind);
    // A refresh through the resident cache, always fetched (joins one in flight).
    QCoro::Task<bool> reload(int kind);
    // The cache's read-through of the kind: the cached version when fresh.
    QCoro::Task<std::optional<QString>> enter(int kind);
    // Skipped within 15 s of the last one unless forced.
    QCoro::Task<> refreshBadges(bool force = false);
    QCoro::Task<> refreshApprovals();
    void setPendingApprovals(int count, std::optional<qint64> expireInSec);
    int pendingApprovalsLive() const;

    const Rx<int>& badgeOf(int kind) const;
    const Rx<int>& unreadOf(int kind) const;
    static int unreadCount(const QList<NoticeItem>& list, const NoticeMark& mark);
    const Rx<QList<NoticeItem>>& itemsOf(int kind) const { return slot(kind).items; }
    const Rx<NoticeMark>& markOf(int kind) const { return slot(kind).mark; }
    QString versionOf(int kind) const { return slot(kind).version; }
    const Rx<bool>& translate() const { return m_translate; }
    const Rx<int>& pendingApprovals() const { return m_pendingLive; }

    QCoro::Task<> markRead(int kind, qint64 id);
    QCoro::Task<> markAllRead(int kind);
    static QList<NoticeItem> order(const QList<NoticeItem>& list, const NoticeMark& mark, bool importantFirst);
    bool canTranslate(const NoticeItem& notice) const;

    // sn + ":notice:" + kind + ":" + language; "" without an account.
    QString storageKey(int kind) const;
    // The stored value of one kind.
    static QString encodeCopy(const QString& version, const QList<NoticeItem>& items, const NoticeMark& mark);

private:
    struct Kind {
        Rx<QList<NoticeItem>> items;
        Rx<NoticeMark> mark;
        QString version;
        Rx<int> unread{0};
        Rx<int> badge{0};
    };
    Kind& slot(int kind) { return kind == kAnnounce ? m_kinds[1] : m_kinds[0]; }
    const Kind& slot(int kind) const { return kind == kAnnounce ? m_kinds[1] : m_kinds[0]; }
    KvBox* box() const;
    void loadLocal(int kind);
    void saveLocal(int kind);
    void applyMark(int kind, const Result& r);
    void recount();
    QString language() const;

    NoticeServiceDeps m_deps;
    std::array<Kind, 2> m_kinds;
    Rx<bool> m_translate{false};
    Rx<int> m_pendingCount{0};
    std::optional<qint64> m_expiryMs;  // wall clock
    Rx<int> m_expiryTick{0};
    Rx<int> m_pendingLive{0};
    std::unique_ptr<OneShotTimer> m_expiryTimer;
    std::optional<qint64> m_lastBadgesMs;
    bool m_watching = false;
};

}  // namespace zk
