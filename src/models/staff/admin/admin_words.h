// The sensitive words staff keep: each entry with its level (block, mask,
// review) and whether it is in force.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

struct SensitiveWord {
    static constexpr int kBlock = 1;
    static constexpr int kMask = 2;
    static constexpr int kReview = 3;

    QString wordid, word, lang, remark;
    qint64 level = kBlock;
    bool enabled = false;  // "state" 1

    static SensitiveWord fromMap(const Json& map);
    bool operator==(const SensitiveWord&) const = default;
};

// The label key of a level; anything but block or mask reads as review.
QString sensitiveWordLevelKey(qint64 level);
// The row's second line: the translated level, then the language and the remark when given.
QString sensitiveWordSubtitle(const SensitiveWord& word, const QString& levelText);

}  // namespace zk
