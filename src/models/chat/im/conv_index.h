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
#include <QString>

namespace zk {

class ConvIndex {
public:
    // The list's records, by key (of two with one key, the first).
    void rebuild(const ConvList& list);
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

private:
    QHash<QString, ConvList::Ptr> m_records;
};

}  // namespace zk
