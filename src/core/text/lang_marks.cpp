/*
 * Joins texts with the punctuation of the present language. Each builder asks for the language at
 * the moment of the call, so a text built before a language change keeps its old marks until it is
 * built again.
 */
#include "core/text/lang_marks.h"

#include "core/translator.h"

namespace zk {

bool usesFullWidthMarks(const QString& languageCode) {
    // Cutting at "_" and then at "-" leaves the primary language, so "zh_CN", "zh-Hant" and "JA"
    // all count.
    const QString lang = languageCode.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ja");
}

QString withBracketed(const QString& text, const QString& inside) {
    if (inside.isEmpty()) return text;
    // Full-width brackets carry their own spacing, so no space goes before them as it does in the
    // ASCII form.
    if (usesFullWidthMarks(presentLanguageCode())) return text + QChar(0xFF08) + inside + QChar(0xFF09);
    return text + QStringLiteral(" (") + inside + QLatin1Char(')');
}

QString joinedList(const QStringList& items) {
    return items.join(usesFullWidthMarks(presentLanguageCode()) ? QString(QChar(0x3001)) : QStringLiteral(", "));
}

QString listMark() { return usesFullWidthMarks(presentLanguageCode()) ? QString(QChar(0x3001)) : QStringLiteral(","); }

QString wordSpace() {
    return usesFullWidthMarks(presentLanguageCode()) ? QString() : QStringLiteral(" ");
}

QString joinedClauses(const QStringList& items) {
    return items.join(usesFullWidthMarks(presentLanguageCode()) ? QString(QChar(0xFF1B)) : QStringLiteral("; "));
}

QString labelled(const QString& label, const QString& value) {
    if (usesFullWidthMarks(presentLanguageCode())) return label + QChar(0xFF1A) + value;
    return label + QStringLiteral(": ") + value;
}

}  // namespace zk
