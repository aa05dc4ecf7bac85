// The country table as the kit reads it, and the country picker of the system
// pages, which its owner registers under CountryPicker; without one no picker opens.
#pragma once

#include "core/text/country_lang.h"
#include "widgets/app_select_option.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The entry with that region code (upper case), or none.
std::optional<CountryLang> countryByCode(const QString& region);
// The display name in the present language: the Chinese name in a Chinese
// interface when there is one, else the English name.
QString countryName(const CountryLang& country);
// The country of a dialing code ("+1"): the entry with that code and region, else
// the first entry with that code in table order; none for an empty code.
std::optional<CountryLang> telCountryOf(const QString& code, const QString& region);

// The country field's text: the display name, two spaces and the code in
// brackets ("Malaysia  (MY)"); the bare code when the table lacks it.
QString countryFieldText(const QString& code);
// A review row's country: the display name, a space and the code in brackets
// ("Malaysia (MY)"); the bare code when the table lacks it.
QString countryNameWithCode(const QString& code);
// The options of the multiple country pick: one per code (first entry kept),
// sorted by display name; the subtitle is the code, then, each after " · ", the
// English and the own-language names that the display name is not, so a search
// finds any of them.
AppSelectOptions<QString> countryPickOptions();

// A picker while it is open; a preparation step may reorder it.
class CountryPickSession {
public:
    virtual ~CountryPickSession() = default;
    virtual bool isOpen() const = 0;
    // Moves the countries of these dialing codes to the top of the list.
    virtual void onTopCountry(const QStringList& phoneCodes) = 0;
};

struct CountryPickArgs {
    QString selected;  // region code preselected
    QString title;
    // List countries by dialing code (entries sharing a region each show).
    bool phoneCodes = false;
    // Run by the picker once it is open; the picker stays usable meanwhile.
    std::function<QCoro::Task<>(std::shared_ptr<CountryPickSession>)> prepare;
};

class CountryPicker {
public:
    virtual ~CountryPicker() = default;
    // The chosen country, none when the picker is closed without a choice.
    virtual QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) = 0;
};

// The region code picked in the registered picker under that title; none when
// no picker is registered or it closes without a choice.
QCoro::Task<std::optional<QString>> pickCountryCode(QString title, QString selected = {});

}  // namespace zk
