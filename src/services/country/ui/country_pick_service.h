// Opens the country and fiat currency pick pages above every shell: each pick
// registers its controller under a free tag ("country-pick", "fiat-pick", then
// "-1", "-2", ...) and the page releases it when it goes.
#pragma once

#include "services/country/fiat_controller.h"
#include "widgets/country_picker.h"

#include <QStringList>

#include <optional>

namespace zk {

class CountryPickService : public CountryPicker {
public:
    QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) override;
};

// The currency pick page as the kit's fields open it.
class FiatPickService : public FiatPicker {
public:
    QCoro::Task<std::optional<QString>> pickFiatCurrency(FiatPickArgs args) override;
    QCoro::Task<std::optional<QStringList>> pickFiatCurrencies(FiatPickArgs args) override;
};

// The chosen code, none when the user leaves.
QCoro::Task<std::optional<QString>> pickFiatCurrency(FiatPickArgs args);
// The checked codes, none when the user leaves with back.
QCoro::Task<std::optional<QStringList>> pickFiatCurrencies(FiatPickArgs args);

}  // namespace zk
