// Names kept in several languages (flow steps, dictionary entries, catalogue
// fields): the rules of core/text/lang_name_rules.h and the text to show in the
// present language.
#pragma once

#include "core/text/lang_name_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// The name to show for the present locale; "" when there is none.
QString pickLangName(const LangNames& names);
// The same for a given locale key ("en_US", "en" or "" for none).
QString pickLangName(const LangNames& names, const QString& localeKey);

// A locale key read once, for picking names row by row in long lists.
struct LangPick {
    QString key;   // "language_REGION" or "language"
    QString base;  // "language"
};
LangPick langPickOf(const QString& localeKey);
LangPick presentLangPick();
QString pickLangName(const LangNames& names, const LangPick& pick);
// The order pickLangName tries names in, as indices into the names' language
// codes: for long lists whose rows all have names in the same languages, read
// once; the first of them whose name is not blank is the one to show.
QList<qsizetype> langPickOrder(const QStringList& codes, const LangPick& pick);

}  // namespace zk
