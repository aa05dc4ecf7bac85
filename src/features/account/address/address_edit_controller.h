// The address editor "/address/edit": a new address (id "0") or a stored one,
// in three sections; the country is picked, and for a country with a region
// tree the first-level region is picked from it, else typed. A picked location
// fills the coordinates and the address fields in one step, asking before it
// overwrites a typed street address. A field the server rejects stays marked
// until the user changes it. Local checks show from the first save on.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/account/address/addr.h"
#include "services/account/address/address_api.h"
#include "widgets/location_value.h"
#include "widgets/text_controller.h"
#include "widgets/user_name_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct AddressEditState {
    bool loading = false;
    std::optional<QString> loadError;
    bool saving = false;
    bool dirty = false;
    bool showErrors = false;
    QString badField;  // as the server named it
    QString country;
    QString lat;
    QString lon;
    QString region1Id;
    int tag = 0;
    bool isDefault = false;
    quint64 revision = 0;  // moves on every edit, so views re-read the errors
    quint64 refusals = 0;  // moves on every refused save, so views bring the first error into view
    bool operator==(const AddressEditState&) const = default;
};

struct AddressEditDeps {
    std::optional<AddressApi> api;
    // The region code ("MY") a new address's dialing code starts from: the
    // account's, else the device locale's.
    QString localeRegion;
    // The replace-detail question (old, new); true to replace.
    std::function<QCoro::Task<bool>(QString oldDetail, QString newDetail)> confirmReplace;
    // The discard question; true to leave.
    std::function<QCoro::Task<bool>()> confirmDiscard;
    // Closes the page: true after a save, none when leaving.
    std::function<void(std::optional<bool> saved)> close;
};

class AddressEditController : public BaseController {
    Q_OBJECT
public:
    AddressEditController(AddressEditDeps deps, QString addrid);
    ~AddressEditController() override;

    void onInit() override;
    void onClose() override;

    const Rx<AddressEditState>& state() const { return m_state; }
    const QString& addrid() const { return m_addrid; }
    bool isNew() const { return m_addrid == QLatin1String("0"); }
    QString titleKey() const;

    TextController& name() { return m_name; }
    TextController& phone() { return m_phone; }
    TextController& region1() { return m_region1; }
    TextController& region2() { return m_region2; }
    TextController& region3() { return m_region3; }
    TextController& detail() { return m_detail; }
    TextController& postcode() { return m_postcode; }
    TextController& tagText() { return m_tagText; }
    UserNameController& phoneCtl() { return *m_phoneCtl; }

    // The country has a region tree: region 1 is picked.
    bool regionDict() const;
    // The region tree's root of the country ("" for none).
    QString regionRoot() const;
    // The error a page field shows now, none when it shows none.
    std::optional<QString> error(const QString& field) const;
    // Every field that blocks saving passes (as if errors were shown).
    bool valid() const;
    // The location field's value; none while nothing of it is set.
    std::optional<LocationValue> locationValue() const;
    // The address save would send.
    Addr value() const;

    void reload();
    // A user change of a page field ("" for a change without a field).
    void touch(const QString& field);
    void setCountry(const QString& code);
    void setRegion1Id(const QString& id);
    void setTag(int tag);
    void setDefault(bool on);
    void clearCoordinates();
    void takeLocation(const LocationValue& picked);
    void save();
    // The back action: leaves at once without a change or while saving, else asks.
    void leave();
    // Whether the back action is held for the question.
    bool holdsBack() const;

protected:
    // The phone field's label, and a shown load error, in the new language.
    void retranslate() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> takeLocationTask(LocationValue picked);
    QCoro::Task<> saveTask();
    QCoro::Task<> leaveTask();
    std::optional<QString> check(const QString& field) const;
    bool badFieldIs(const QString& field) const;

    AddressEditDeps m_deps;
    QString m_addrid;
    Rx<AddressEditState> m_state;
    TextController m_name;
    TextController m_phone;
    TextController m_region1;
    TextController m_region2;
    TextController m_region3;
    TextController m_detail;
    TextController m_postcode;
    TextController m_tagText;
    std::unique_ptr<UserNameController> m_phoneCtl;
    bool m_closed = false;
};

// The page field a server field name stands for.
QString addressPageField(const QString& serverField);
// The device region as the country table names it (legacy codes renamed).
QString addressLocaleRegion(const QString& region);

}  // namespace zk
