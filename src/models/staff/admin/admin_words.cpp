/*
 * Turns one JSON entry of the word list into a record and words its row: the level picks a label
 * key, whose translated text then leads the subtitle.
 */
#include "models/staff/admin/admin_words.h"

#include "models/flow/common/flow_read.h"

#include <QStringList>

namespace zk {

SensitiveWord SensitiveWord::fromMap(const Json& map) {
    SensitiveWord w;
    w.wordid = flow_read::text(map, "wordid");
    w.word = flow_read::text(map, "word");
    w.lang = flow_read::text(map, "lang");
    w.remark = flow_read::text(map, "remark");
    w.level = flow_read::integer(map, "level");
    // Any state but 1 leaves the word not in force.
    w.enabled = flow_read::integer(map, "state") == 1;
    return w;
}

QString sensitiveWordLevelKey(qint64 level) {
    if (level == SensitiveWord::kBlock) return QStringLiteral("admin_word_block");
    if (level == SensitiveWord::kMask) return QStringLiteral("admin_word_mask");
    return QStringLiteral("admin_word_review");
}

// Empty parts are left out, so no separator stands alone: "Mask", no language and the remark
// "spam" give "Mask · spam".
QString sensitiveWordSubtitle(const SensitiveWord& word, const QString& levelText) {
    QStringList parts{levelText};
    if (!word.lang.isEmpty()) parts << word.lang;
    if (!word.remark.isEmpty()) parts << word.remark;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace zk
