// Which node flags of a server dictionary a change touches. The flag
// "badge:0" means no badge and never counts as a change.
#pragma once

#include "core/json.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace zk {

struct DictFlagChange {
    qint64 id = 0;
    QStringList before;
    QStringList after;
    bool operator==(const DictFlagChange&) const = default;
};

// Walks both node lists depth first (through "children"; entries that are not
// maps are skipped, nodes without "id" still have their children walked). One
// change per node of after whose flags differ from the same id's in before,
// in walk order; then one per id only before holds whose flags are not empty.
QList<DictFlagChange> dictFlagsDiff(const Json& before, const Json& after);

// A stored list of {"id": number, "before": list, "after": list}, "badge:0"
// dropped and unchanged entries skipped; none when it is not such a list.
std::optional<QList<DictFlagChange>> dictFlagsChangesOf(const Json& stored);

}  // namespace zk
