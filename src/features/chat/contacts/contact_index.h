// The contact list's index: sections "★", "A".."Z" and "#", and the keyword
// match over display name, name, sn and the name's pinyin. Pure functions over
// the engine's records; the pinyin comes through the process's PinyinCache.
#pragma once

#include "models/chat/im/contact_records.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zk {

class PinyinCache;

// Sections in the order of their first entry; ContactIndex::orderedKeys sorts them for showing.
using ContactSections = QList<QPair<QString, QList<Friend>>>;

namespace ContactIndex {

inline constexpr const char* kStar = "★";

// The index letter of a name: its first character's upper-case ASCII letter,
// the first letter of a Chinese character's reading, else "#".
QString computeInitial(const QString& name, PinyinCache& pinyin);
// text: already trimmed and lower-cased.
bool matches(const Friend& f, const QString& text, PinyinCache& pinyin);
// The sections of the own account (when any) and the friends, filtered by keyword.
ContactSections build(const std::optional<Friend>& self, const QList<Friend>& friends, const QString& keyword,
                      const QString& mySn, PinyinCache& pinyin);
// "★" first, then the letters, then "#".
bool sectionBefore(const QString& a, const QString& b);
QStringList orderedKeys(const ContactSections& sections);

}  // namespace ContactIndex

}  // namespace zk
