// The chat room's rules over plain values: the order and merge of message
// lists and the paging cursor, the bounded pull of missed pages, batched
// opening, the mention registry of a draft, sender labels, refusal texts, the
// presence title, bubble times and the history-locked hint.
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/group_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

namespace MessagePaging {
inline constexpr int kStorePage = 30;
inline constexpr int kServerPage = 50;
inline constexpr int kPullPages = 20;
inline constexpr int kScrollThresholdPx = 200;

bool isLocal(const QString& id);
// Server ids in id order first, then local ids in id order; b replaces a by id.
QList<ChatMessage> merge(const QList<ChatMessage>& a, const QList<ChatMessage>& b);
// The oldest id that is neither pending, failed nor local; "" when none.
QString cursorBefore(const QList<ChatMessage>& messages);
// The list without the ids given (messages deleted on this device).
QList<ChatMessage> without(const QList<ChatMessage>& messages, const QSet<QString>& ids);

using Fetch = std::function<QCoro::Task<QPair<QList<ChatMessage>, QString>>(QString cursor)>;
// At most kPullPages pages from start; stops at an empty page or a repeated
// or empty cursor.
QCoro::Task<QList<ChatMessage>> pullAll(QString start, Fetch fetch);
}  // namespace MessagePaging

// Opens every item, the first alone and then at most four at a time; the
// results in the order of the items.
template <typename T, typename R>
QCoro::Task<QList<R>> decryptBatch(QList<T> items, std::function<QCoro::Task<R>(T)> open);

// The members picked for mention in the draft.
class MentionRegistry {
public:
    bool add(const QString& sn, const QString& name);
    bool remove(const QString& sn);
    // The name sn was picked under; "" when not picked.
    QString nameOf(const QString& sn) const;
    QStringList addAll();
    bool removeAll();
    // The picked sns whose "@" and name are still in the text, in picking order;
    // the picks are emptied.
    QStringList take(const QString& text);
    // True when everybody was picked and "@" + label is still in the text;
    // the all pick is cleared.
    bool takeAll(const QString& text, const QString& label);

    const Rx<QSet<QString>>& picked() const { return m_picked; }
    const Rx<bool>& pickedAll() const { return m_pickedAll; }

private:
    QList<QPair<QString, QString>> m_names;  // sn, name, in picking order
    Rx<QSet<QString>> m_picked;
    Rx<bool> m_pickedAll{false};
};

struct SenderInfo {
    QString label;
    QString avatar;
    static SenderInfo of(const QString& sn, const std::optional<Friend>& friendOf,
                         const std::optional<GroupMember>& member);
    bool operator==(const SenderInfo&) const = default;
};

// The translation key of a send refusal's code.
QString rejectKey(const QString& code);

// The peer's title: the name, and the online state or how long ago it was seen.
QString presenceTitle(const QString& name, const std::optional<Presence>& presence, qint64 nowMs);

// A server time (zone-less UTC+8, or with a zone) in the device's zone; none
// when unreadable.
std::optional<QDateTime> imCreateTimeOf(const QString& text);
// The time a bubble shows: a text this device wrote ("me") is already local.
std::optional<QDateTime> bubbleTimeOf(const ChatMessage& message);
// The local time a message made here carries, "yyyy-MM-dd HH:mm:ss.zzz"
// with three more digits when the microseconds are not zero.
QString localCreateTime(const QDateTime& now);

// The input's length limit, in user-perceived characters (the send path
// checks code points again), and the counter shown as it is neared.
namespace InputLimit {
inline constexpr int kMaxChars = 3000;
inline constexpr int kCounterFrom = 2700;
int charCount(const QString& text);
// The text cut after its first max characters (never inside one).
QString clipped(const QString& text, int max = kMaxChars);
// "2,850 / 3,000" from kCounterFrom on, "" below it.
QString counterText(int count);
}  // namespace InputLimit

// The send state an own bubble shows after its time: "…" sending, "!" failed,
// "✓✓" delivered or read, else "✓" (sent: the server took it).
QString sendStateMark(const ChatMessage& message);

// More than 5 messages, at least 80 % of them unopenable.
bool historyHintDue(const QList<ChatMessage>& messages);

// The newest own message the server numbered, not recalled.
std::optional<ChatMessage> lastOwnSent(const QList<ChatMessage>& messages, const QString& mySn);

// A reply map's text or whole number under key, as text; "" otherwise.
QString mapTextOf(const Json& map, const char* key);

// --- template

template <typename T, typename R>
QCoro::Task<QList<R>> decryptBatch(QList<T> items, std::function<QCoro::Task<R>(T)> open) {
    if (items.isEmpty()) co_return QList<R>();
    auto slots = std::make_shared<QList<std::optional<R>>>(items.size());
    (*slots)[0] = co_await open(items[0]);
    auto next = std::make_shared<qsizetype>(1);
    auto worker = [](QList<T> all, std::function<QCoro::Task<R>(T)> fn, std::shared_ptr<QList<std::optional<R>>> out,
                     std::shared_ptr<qsizetype> index) -> QCoro::Task<> {
        while (true) {
            const qsizetype i = (*index)++;
            if (i >= all.size()) co_return;
            (*out)[i] = co_await fn(all[i]);
        }
    };
    std::vector<QCoro::Task<>> workers;
    for (int w = 0; w < 4; ++w) workers.push_back(worker(items, open, slots, next));
    for (auto& w : workers) co_await w;
    QList<R> results;
    results.reserve(items.size());
    for (const auto& r : *slots) results << *r;
    co_return results;
}

}  // namespace zk
