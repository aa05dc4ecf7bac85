#include "models/chat/im/conv_index.h"

#include "models/chat/im/conv_order.h"

#include <QSet>

#include <algorithm>

namespace zk {

void ConvIndex::rebuild(const ConvList& list) {
    m_records.clear();
    m_records.reserve(list.size());
    for (qsizetype i = list.size() - 1; i >= 0; --i) m_records.insert(list.at(i).key(), list.ptrAt(i));
}

void ConvIndex::noteReplaced(const ConvList& list, qsizetype index) {
    if (index < 0 || index >= list.size()) return;
    m_records.insert(list.at(index).key(), list.ptrAt(index));
}

qsizetype ConvIndex::indexOf(const ConvList& list, const QString& key) const {
    const auto found = m_records.constFind(key);
    if (found == m_records.constEnd()) return -1;
    const ConvList::Ptr& record = *found;
    const ConvList::Items& items = list.items();
    const Conversation& wanted = record->value;
    // The run of conversations that tie with it in the order.
    const auto first = std::partition_point(items.cbegin(), items.cend(), [&](const ConvList::Ptr& p) {
        return ConvOrder::compare(p->value, wanted) < 0;
    });
    const auto last = std::partition_point(first, items.cend(), [&](const ConvList::Ptr& p) {
        return ConvOrder::compare(p->value, wanted) <= 0;
    });
    const auto at = std::find(first, last, record);
    if (at != last) return at - items.cbegin();
    // Not where the order puts it: read every pointer, then every key.
    const auto anywhere = std::find(items.cbegin(), items.cend(), record);
    if (anywhere != items.cend()) return anywhere - items.cbegin();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).key() == key) return i;
    return -1;
}

QList<ConvListStep> ConvIndex::merge(ConvList& list, const QList<Conversation>& changed) {
    QList<ConvListStep> steps;
    for (const Conversation& c : changed) {
        const QString key = c.key();
        const qsizetype from = indexOf(list, key);
        if (from >= 0 && list.at(from) == c) continue;
        const qsizetype to = from >= 0 ? ConvOrder::replaceIn(list, from, c) : ConvOrder::placeIn(list, -1, c);
        noteReplaced(list, to);
        steps.append(ConvListStep{from, to, list.ptrAt(to)});
    }
    return steps;
}

ConvListStep ConvIndex::remove(ConvList& list, const QString& key) {
    const qsizetype at = indexOf(list, key);
    if (at < 0) return {};
    ConvListStep step{at, -1, list.ptrAt(at)};
    list.items().remove(at, 1);
    m_records.remove(key);
    return step;
}

std::optional<ConvDiff> ConvIndex::diff(const ConvList& list, const QList<Conversation>& all) const {
    ConvDiff out;
    // Records by pointer: a key's record is looked up once, and a second
    // conversation of one key finds its record already met.
    QSet<const void*> met;
    met.reserve(all.size());
    QSet<QString> newKeys;
    for (const Conversation& c : all) {
        QString key = c.key();
        const auto found = m_records.constFind(key);
        if (found == m_records.constEnd()) {
            if (newKeys.contains(key)) return std::nullopt;
            newKeys.insert(std::move(key));
            out.changed.append(c);
            continue;
        }
        const qsizetype before = met.size();
        met.insert(found->data());
        if (met.size() == before) return std::nullopt;
        if (!((*found)->value == c)) out.changed.append(c);
    }
    // Every record met: nothing left to take out, and no walk over the list.
    if (met.size() < list.size())
        for (qsizetype i = 0; i < list.size(); ++i) {
            const ConvList::Ptr& record = list.ptrAt(i);
            if (met.contains(record.data())) continue;
            QString key = record->value.key();
            // A second of one key in the list: taken out by key, the first would go.
            if (m_records.value(key) != record) return std::nullopt;
            out.removed.append(std::move(key));
        }
    return out;
}

namespace conv_index_detail {

// c's key (conv_key.h) written over out, whose buffer is kept: a walk over a
// long listing makes no string per row.
void keyInto(QString& out, const Conversation& c) {
    out.resize(0);
    if (c.convtype >= 0 && c.convtype <= 9) out.append(QChar(u'0' + c.convtype));
    else out.append(QString::number(c.convtype));
    out.append(QLatin1Char(':'));
    out.append(c.id);
}

}  // namespace conv_index_detail

ConvKeyMatch ConvIndex::match(const ConvList& list, const QList<Conversation>& all, const QSet<QString>& wanted) const {
    ConvKeyMatch out;
    // The list holds a key twice (taken out by key, the first would go), or
    // the index is not in step with it.
    if (m_records.size() != list.size()) {
        out.twice = true;
        return out;
    }
    QSet<const void*> met;
    met.reserve(all.size());
    QString key;
    for (qsizetype i = 0; i < all.size(); ++i) {
        conv_index_detail::keyInto(key, all.at(i));
        const auto found = m_records.constFind(key);
        if (found == m_records.constEnd()) {
            out.picked.append(i);
            continue;
        }
        const qsizetype before = met.size();
        met.insert(found->data());
        if (met.size() == before) {
            out.twice = true;
            return out;
        }
        if (wanted.contains(key)) out.picked.append(i);
    }
    if (met.size() < list.size())
        for (qsizetype i = 0; i < list.size(); ++i)
            if (const ConvList::Ptr& record = list.ptrAt(i); !met.contains(record.data())) out.missing.append(record->value.key());
    return out;
}

ConvKeyMatch ConvIndex::follow(const ConvList& list, const QList<qsizetype>& wantedRows,
                              const QHash<QString, qsizetype>& moved) const {
    ConvKeyMatch out;
    if (m_records.size() != list.size()) {
        out.twice = true;
        return out;
    }
    out.picked.reserve(wantedRows.size() + moved.size());
    for (const qsizetype row : wantedRows)
        if (row >= 0) out.picked.append(row);
    QList<std::pair<qsizetype, QString>> gone;
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        const bool held = m_records.contains(it.key());
        if (it.value() >= 0 && !held) out.picked.append(it.value());
        else if (it.value() < 0 && held) gone.append({indexOf(list, it.key()), it.key()});
    }
    // In the orders match answers in: the listing's, then the list's.
    std::sort(out.picked.begin(), out.picked.end());
    out.picked.erase(std::unique(out.picked.begin(), out.picked.end()), out.picked.end());
    std::sort(gone.begin(), gone.end());
    out.missing.reserve(gone.size());
    for (auto& [at, key] : gone) out.missing.append(std::move(key));
    return out;
}

QList<ConvListStep> ConvIndex::apply(ConvList& list, const ConvDiff& diff) {
    QList<ConvListStep> steps;
    steps.reserve(diff.size());
    for (const QString& key : diff.removed)
        if (const ConvListStep step = remove(list, key); step.from >= 0) steps.append(step);
    steps += merge(list, diff.changed);
    return steps;
}

}  // namespace zk
