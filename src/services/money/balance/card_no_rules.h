// Text rules of a bank pay method: the card or account number (normalised,
// classified, grouped for display) and the optional bank code of the bank's
// country, with the input formatters that keep both fields clean while the
// user types or pastes.
#pragma once

#include "widgets/text_input_formatter.h"

#include <QString>

#include <optional>

namespace zk {

enum class CardNoCheck { empty, ok, luhnWarn, ibanBad, invalid };

// ASCII digits and capitals; spaces and hyphens dropped; none for any other character.
std::optional<QString> normalizeCardNo(const QString& text);
CardNoCheck checkCardNo(const QString& text);
// True when the check stops a save.
bool cardNoBlocks(CardNoCheck check);
bool looksLikeIban(const QString& normalized);
bool ibanValid(const QString& normalized);
bool luhnValid(const QString& text);
// Groups of four with single spaces; the input unchanged when it does not normalise.
QString groupCardNo(const QString& text);
// Upper-case groups of at most 34 characters, the caret at the end.
TextInputFormatter CardNoFormatter();

QString pmSwiftCountry(const QString& country);
// An empty code, or a well-formed code of that country.
bool pmBankCodeOk(const QString& code, const QString& country);
// At most 11 capitals and digits, the caret kept where the user typed.
TextInputFormatter BankCodeFormatter();

}  // namespace zk
