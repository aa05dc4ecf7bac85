// The address editor's page: contact, address and other sections on form
// cards and the save button; a busy logo while a stored address loads, an
// error with a retry when it failed. The form is built once and follows the
// controller's state, so typing never loses the focus.
//
// Object names: "address_edit_view", "addr_edit_retry", the inputs
// "addr_f_name", "addr_f_phone", "addr_f_loc", "addr_coord_clear",
// "addr_f_country", "addr_f_region1_pick", "addr_f_region1", "addr_f_region2",
// "addr_f_region3", "addr_f_detail", "addr_f_postcode", "addr_f_tag" (options
// "addr-tag-<code>"), "addr_f_tag_text", "addr_f_default", "addr_save".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QPushButton;
class QLabel;

namespace zk {

class AddressEditController;
class AppCountryField;
class AppDictField;
class AppInlineSpinner;
class AppLocationField;
class AppSwitch;
class AppTextField;
class LocationRegions;
class UserNameWidget;
template <typename T>
class AppSelectField;

class AddressEditView : public QWidget {
    Q_OBJECT
public:
    AddressEditView(AddressEditController& controller, const LocationRegions* regions, TimeSource time,
                    QWidget* parent = nullptr);

private:
    QWidget* buildForm();
    void sync();
    // Scrolls the form to the first field that shows an error.
    void revealFirstError();

    AddressEditController& m_controller;
    const LocationRegions* m_regions;
    TimeSource m_time;
    QWidget* m_busy = nullptr;
    QWidget* m_error = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_form = nullptr;
    quint64 m_refusalsShown = 0;
    AppTextField* m_name = nullptr;
    UserNameWidget* m_phone = nullptr;
    AppLocationField* m_location = nullptr;
    QPushButton* m_coordClear = nullptr;
    AppCountryField* m_country = nullptr;
    AppDictField* m_regionPick = nullptr;
    AppTextField* m_region1 = nullptr;
    AppTextField* m_region2 = nullptr;
    AppTextField* m_region3 = nullptr;
    AppTextField* m_detail = nullptr;
    AppTextField* m_postcode = nullptr;
    AppSelectField<int>* m_tag = nullptr;
    AppTextField* m_tagText = nullptr;
    AppSwitch* m_default = nullptr;
    QPushButton* m_save = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
};

}  // namespace zk
