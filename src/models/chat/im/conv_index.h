// Where a conversation stands in the engine's ordered list, found by its key
// without reading the whole list: the key gives the conversation's record, the
// list's order (pinned first, newest first) narrows it down by halving to the
// conversations that tie with it, and among those the record is found by
// pointer alone. Kept in step by its owner: rebuilt on every new list, told of
// every record replaced.
#pragma once

#include "models/chat/im/conv_list.h"
#include "models/chat/im/conv_list_edit.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

// What takes the list to a new listing: the keys it no longer holds, and
// the conversations new to it or changed, in the listing's order.
struct ConvDiff {
    QStringList removed;
    QList<Conversation> changed;
    qsizetype size() const { return removed.size() + changed.size(); }
};

// How a whole listing stands against the list by key alone: the rows of the
// listing to write in, and the keys to take out.
struct ConvKeyMatch {
    QList<qsizetype> picked;  // rows of the listing new to the list or wanted, in its order
    QStringList missing;      // keys of the list the listing lacks, in the list's order
    bool twice = false;       // a key of the list is twice in the listing or in the list
};

class ConvIndex {
public:
    // The list's records, by key (of two with one key, the first).
    void rebuild(const ConvList& list);
    // The keys known; short of the list's size when the list holds a key twice.
    qsizetype size() const { return m_records.size(); }
    // The record at index of list replaced the one of its key.
    void noteReplaced(const ConvList& list, qsizetype index);
    // The place of key's conversation in list (the one the index follows); -1
    // when it has none. Should the list be out of order, a slower scan still
    // answers right.
    qsizetype indexOf(const ConvList& list, const QString& key) const;
    // Each of changed written into list (the one the index follows) in turn:
    // a known one replaced and re-placed by the order, a new one placed, one
    // equal to its stored self left alone. The steps taken, in order, so a
    // sync that changed a few of many conversations touches only those.
    QList<ConvListStep> merge(ConvList& list, const QList<Conversation>& changed);
    // The conversation of key taken out of list; its step (from -1 when none).
    ConvListStep remove(ConvList& list, const QString& key);
    // How list (the one the index follows) becomes all, a whole listing in
    // any order: each of all looked up by key and compared with its record,
    // so nothing is placed or copied for the conversations that stand as
    // they were. None when all names a key twice.
    std::optional<ConvDiff> diff(const ConvList& list, const QList<Conversation>& all) const;
    // The same by key alone, no record compared: of all, the rows the list
    // lacks and those whose key is wanted; of the list, the keys all lacks
    // (walked only when all lacks some). A sync writes the store's list this
    // way: a lookup per row, and a step only per row it changed.
    ConvKeyMatch match(const ConvList& list, const QList<Conversation>& all, const QSet<QString>& wanted) const;
    // match's answer from what may differ alone, when the list held the
    // keys of all but for the keys of moved: the rows of all at wantedRows,
    // and of moved (each with its row in all, -1 when all lacks it) the rows
    // of keys the list lacks and the keys all lacks. A sync that follows the
    // store's key changes pays for what changed, not for the list.
    ConvKeyMatch follow(const ConvList& list, const QList<qsizetype>& wantedRows,
                        const QHash<QString, qsizetype>& moved) const;
    // The diff written into list: the removed taken out, then the changed
    // merged. The steps taken, in order.
    QList<ConvListStep> apply(ConvList& list, const ConvDiff& diff);

private:
    QHash<QString, ConvList::Ptr> m_records;
};

}  // namespace zk
