// Names kept in several languages (flow steps, dictionary entries, catalogue
// fields): the rules of core/text/lang_name_rules.h and the text to show in the
// present language.
#pragma once

#include "core/text/lang_name_rules.h"

#include <QString>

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

}  // namespace zk
