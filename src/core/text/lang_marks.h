// Punctuation that follows the present language: Chinese and Japanese texts use
// full-width brackets and the ideographic comma, every other language the ASCII ones.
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

}  // namespace zk
