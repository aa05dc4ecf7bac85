// Names kept in several languages (flow steps, dictionary entries, catalogue
// fields): the order of the inputs, compaction before saving, validation and
// the text to show in the present language. "zh" is the required language.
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
// The name to show for the present locale; "" when there is none.
QString pickLangName(const LangNames& names);
// The same for a given locale key ("en_US", "en" or "" for none).
QString pickLangName(const LangNames& names, const QString& localeKey);

}  // namespace zk
