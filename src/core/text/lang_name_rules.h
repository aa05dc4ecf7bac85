// Names kept in several languages: the order of the inputs, compaction before
// saving and validation, as plain rules every floor may use. "zh" is the
// required language. The kit's widgets/lang_names.h adds the present language's pick.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

// Language code (or locale key such as "en_US") to name, in insertion order;
// the order decides the fallbacks of pickLangName.
using LangNames = QList<std::pair<QString, QString>>;

// The value under code, none when the map has no such key.
std::optional<QString> langNameOf(const LangNames& names, const QString& code);

// "zh" first, then the given codes trimmed, without empty, "default" and repeated ones.
QStringList orderLangNames(const QStringList& codes);
// The entries with their values trimmed; blank ones dropped, keys untouched.
LangNames compactLangNames(const LangNames& names);
// "required" (no "zh" name), "long" (over 64 code points), "bad" (a forbidden or
// control character), or none; the first failing value in map order decides.
std::optional<QString> langNamesError(const LangNames& names);

}  // namespace zk
