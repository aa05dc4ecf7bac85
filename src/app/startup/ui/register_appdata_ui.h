// The window's part of the app's data (area appdata): the kit's country and
// currency pickers, which open their pages above every shell.
#pragma once

namespace zk {

class CountryPicker;
class FiatPicker;
class Registry;
class RootNavigator;

struct AppDataUi {
    CountryPicker* countries = nullptr;
    FiatPicker* currencies = nullptr;
};

// nav: the window; reg keeps the pickers and each pick's controller.
AppDataUi registerAppDataUi(Registry& reg, RootNavigator& nav);

}  // namespace zk
