// What staff may save as a QR kind's attributes: at most 16 prefixes, each
// printable, at most 128 code points and either plain text, an https address
// prefix ending in "/", "?" or "=", or another app scheme's "://" form; a
// pattern of at most 256 UTF-8 bytes that compiles as the user side runs it;
// at most 16 currencies. Pure functions.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// One prefix per line ("\n", "\r\n" or "\r"), trimmed, empty lines dropped, order kept.
QStringList adminQrPrefixes(const QString& text);
// The translated error of a prefix list, or none.
std::optional<QString> adminQrPrefixesError(const QStringList& prefixes);
bool adminQrPrefixOk(const QString& prefix);
bool adminQrHttpsPrefixOk(const QString& prefix);
// False for control, format, surrogate, private-use, unassigned, line and
// paragraph separators, and any space other than U+0020.
bool adminQrPrintable(const QString& prefix);
// The translation key of a pattern's error, or none (an empty pattern is none).
std::optional<QString> adminQrPatternError(const QString& pattern);
// "bal_admin_qr_currency_too_many" (translated) beyond 16 currencies.
std::optional<QString> adminQrCurrencyError(const QStringList& currencies);

}  // namespace zk
