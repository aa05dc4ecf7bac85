// Punctuation that follows the present language: Chinese and Japanese texts use
// full-width brackets, colons and semicolons and the ideographic comma, every
// other language the ASCII ones. Code builds no text with a mark of its own.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// Whether the language of code ("zh_CN", "ja") writes full-width punctuation.
bool usesFullWidthMarks(const QString& languageCode);
// "Price (MYR)" or "价格（MYR）" in the present language; text alone when inside is empty.
QString withBracketed(const QString& text, const QString& inside);
// "S, M" or "S、M" in the present language.
QString joinedList(const QStringList& items);
// The mark joinedList puts between items, without a space: "," or "、" (for
// a list laid out word by word, the mark ends the word before it).
QString listMark();
// The space running text leaves between words: " ", none in Chinese and
// Japanese, whose words and marks stand side by side.
QString wordSpace();
// "Mon 10:00, 14:00; Wed 09:00" or "…；…": a list whose items hold commas.
QString joinedClauses(const QStringList& items);
// "Size: M" or "尺码：M" in the present language.
QString labelled(const QString& label, const QString& value);

}  // namespace zk
