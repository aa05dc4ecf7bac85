// The flags of a server dictionary's nodes as the dictionary editor works on
// them: which kinds a dictionary lets staff edit on which layer, the values
// read out of a node's flag texts and written back, and the checks before a
// node is taken. Texts of a kind the layer does not allow stay as they are.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// Layer 1 is the top level, 2 its children and so on.
struct DictFlagRule {
    QMap<int, QStringList> layers;  // only layers with at least one kind key
    QStringList proofs;             // proof kinds offered, in server order

    // None when the detail does not make the flags editable or its rule is malformed.
    static std::optional<DictFlagRule> fromDetail(const Json& detail);
    bool allows(int layer, const QString& key) const;
    bool editsLayer(int layer) const;
};

struct DictFlagValues {
    std::optional<qint64> type;
    QString proof;
    bool badge = false;
    bool noexp = false;
    QStringList countries;  // no duplicates, first-seen order
    QString registry;
    QStringList extra;      // flags not taken above, in stored order

    static DictFlagValues parse(const QStringList& flags, const DictFlagRule& rule, int layer);
    QStringList compose(const DictFlagRule& rule, int layer) const;
    // Countries compare as sets, extra flags in order.
    bool sameAs(const DictFlagValues& other) const;
};

// The stored flags untouched (order, repeats, "badge:0") unless the values really differ from them.
QStringList dictFlagsApply(const QStringList& flags, const DictFlagValues& values, const DictFlagRule& rule,
                           int layer);
QStringList dictFlagsNormalize(const QStringList& flags);
// The node ids of a "dict.flags_in_use" refusal ({"args": {"ids": [...]}}); none unless all parse.
std::optional<QSet<qint64>> dictFlagsInUseIds(const Json& refusal);
// Field name ("type", "proof", "registry") to the key of its error; empty when the values may be taken.
// typeFree: the node is new, so its type may still be chosen; takenTypes: the other top-level nodes' types.
QMap<QString, QString> dictFlagCheck(const DictFlagValues& values, const DictFlagRule& rule, int layer,
                                     bool typeFree, const QSet<qint64>& takenTypes);
QString dictProofLabel(const QString& proof);
const QRegularExpression& dictRegistryRe();

}  // namespace zk
