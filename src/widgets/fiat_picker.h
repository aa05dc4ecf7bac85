// The currency and language pickers of the system pages as the kit reads
// them. Their owners register them under these types; without one no picker
// opens and the fields keep their value.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// What a caller of the currency picker passes.
struct FiatPickArgs {
    QString value{};          // single mode: the current code
    bool multi = false;
    QStringList values{};     // multiple mode: the current codes
    QString title{};          // translation key or text; "" gives "fiat_currency"
    QStringList allowed{};    // when not empty, only these are listed
    QStringList quotable{};   // when not empty, every other code has no quote
};

class FiatPicker {
public:
    virtual ~FiatPicker() = default;
    // The chosen code, none when closed without a choice.
    virtual QCoro::Task<std::optional<QString>> pickFiatCurrency(FiatPickArgs args) = 0;
    // The ticked codes, none when left with back.
    virtual QCoro::Task<std::optional<QStringList>> pickFiatCurrencies(FiatPickArgs args) = 0;
};

// Trimmed, upper case, empty and repeated codes dropped, order kept.
QStringList normalizeFiatCodes(const QStringList& codes);

class LanguagePicker {
public:
    virtual ~LanguagePicker() = default;
    // The chosen language code, none when closed without a choice. only: the
    // codes offered (none: every language).
    virtual QCoro::Task<std::optional<QString>> pickLanguage(QString value, std::optional<QStringList> only,
                                                             QString title) = 0;
};

}  // namespace zk
