// The location field (a picked place in one line; a tap opens the location
// page and takes back a changed LocationValue), the location precision field
// (three levels in the select sheet) and the location page's view over
// AppLocationPageController.
//
// Object names: "app-location-field", its text "app-location-text";
// "loc-blur-field" with the sheet keys of the prefix "loc-blur-"; the page
// "app_location_page" with "loc_back", "loc_title", "loc_search" (input),
// "loc_search_go", "loc_use_current", "loc_notice", "loc_result_<n>",
// "loc_country", "loc_region1", "loc_region2", "loc_region3", "loc_address",
// "loc_postcode", "loc_confirm".
#pragma once

#include "widgets/location_page_controller.h"
#include "widgets/location_value.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

struct AppLocationFieldArgs {
    std::optional<LocationValue> value;
    std::function<void(const LocationValue&)> onChanged;
    QString label;
    std::optional<QString> errorText;
    QString errorKey;
    bool enabled = true;
    bool showWithoutCoord = false;
    const LocationRegions* regions = nullptr;  // not owned
};

class AppLocationField : public AppPickField {
    Q_OBJECT
public:
    explicit AppLocationField(AppLocationFieldArgs args, QWidget* parent = nullptr);
    const AppLocationFieldArgs& args() const { return m_args; }
    void setArgs(AppLocationFieldArgs args);
    QCoro::Task<> pick();

protected:
    void open() override;

private:
    void sync();
    AppLocationFieldArgs m_args;
};

// Pushes the location page above every shell; its answer (a LocationValue in
// edit mode, an AppBrowsePlace in browse mode), none after back.
QCoro::Task<std::any> openAppLocationPage(AppLocationPageController::Args args);

struct AppLocationBlurFieldArgs {
    int blur = 0;
    std::function<void(int)> onChanged;
    bool enabled = true;
};

// The three precision levels of a store's location, chosen in the select sheet.
class AppLocationBlurField : public AppSelectField<int> {
public:
    explicit AppLocationBlurField(AppLocationBlurFieldArgs args, QWidget* parent = nullptr);
    static AppSelectFieldArgs<int> selectArgs(const AppLocationBlurFieldArgs& args);
};

class AppLocationPage : public QWidget {
    Q_OBJECT
public:
    // Takes the controller; the page closes its route with the controller's answer.
    explicit AppLocationPage(AppLocationPageController* controller, QWidget* parent = nullptr);
    ~AppLocationPage() override;
    AppLocationPageController& controller() const { return *m_c; }

private:
    void render(const AppLocationPageController::State& s);

    AppLocationPageController* m_c;
    QLabel* m_notice = nullptr;
    QVBoxLayout* m_results = nullptr;
    QPushButton* m_current = nullptr;
    QPushButton* m_confirm = nullptr;
    class AppCountryField* m_country = nullptr;
    QVBoxLayout* m_region1Box = nullptr;
    QWidget* m_region1 = nullptr;
    QString m_region1Shape;
    QList<LocationCandidate> m_shownResults;
    bool m_resultsShown = false;
};

}  // namespace zk
