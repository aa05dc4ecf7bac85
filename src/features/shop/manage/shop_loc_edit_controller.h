// The editor of one location (none: a new one): names in three languages, the
// kind (not in a personal store), the contact phone, the place and how exactly
// it shows, the zone and the venue switch. Errors show from the first save
// attempt on; a save with errors sends nothing. From a saved location the
// user reaches its hours, visibility and staff and invites staff to it; after
// each of those pages the location is read again for its version, the form
// stays as it is.
//
// A save answered "shop.conflict" reads the location again: the values this
// user changed stay, every other one takes the stored location's
// (shopLocRebase), and the stored version becomes the one the next save sends.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/manage/shop_loc_rules.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class UserNameController;

struct ShopLocEditDeps {
    // The versioned save; "shop.conflict" is left to the page.
    std::function<QCoro::Task<Result>(Json body)> save;
    // Throws on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The pages a saved location reaches; each completes when it closes. None: no row.
    std::function<QCoro::Task<>(ShopManage store, ShopLocation location)> openHours;
    std::function<QCoro::Task<>(ShopManage store, ShopLocation location)> openVisibility;
    std::function<QCoro::Task<>(ShopManage store, QString locationid)> openStaff;
    // The staff invitation sheet fixed to the location (the staff area offers the roles in use).
    std::function<QCoro::Task<>(ShopManage store, ShopLocation location)> invite;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(QString text, MessageType type)> toast;
    // Starts loading the region tree the place check uses.
    std::function<void()> loadRegions;
    QString region;    // the device's, for the dialing code
    QString deviceTz;  // the device's zone
    QString uiLang = QStringLiteral("zh");
};

struct ShopLocEditState {
    qint64 kind = 1;
    std::optional<ShopPlace> place;
    qint64 blur = 0;
    QString tz;
    bool venue = false;
    bool tried = false;  // errors show from the first save attempt
    bool saving = false;
    bool dirty = false;
    quint64 edits = 0;  // every change, typing included
};

class ShopLocEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kNameMax = 64;
    static constexpr int kPhoneMax = 24;

    ShopLocEditController(ShopLocEditDeps deps, ShopManage store, std::optional<ShopLocation> location,
                          QObject* parent = nullptr);
    ~ShopLocEditController() override;

    const Rx<ShopLocEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    // The location in use: the given one, with the version of the last read.
    const std::optional<ShopLocation>& location() const { return m_location; }
    bool isNew() const { return !m_location; }
    bool personal() const { return m_store.kind == 1; }
    QString titleKey() const;

    bool canEdit() const;
    bool canInvite() const;
    bool canSave() const { return !m_state.get().saving && !m_store.locked() && canEdit(); }
    bool showHours() const { return !isNew() && canEdit() && m_deps.openHours; }
    bool showVisibility() const { return !isNew() && canEdit() && m_store.kind != 2 && m_deps.openVisibility; }
    bool showStaff() const { return canInvite() && !personal() && m_deps.openStaff; }
    bool showInvite() const { return canInvite() && m_deps.invite; }

    ShopLangControllers& names() { return m_names; }
    UserNameController& phone() { return *m_phoneCtl; }
    const QString& uiLang() const { return m_deps.uiLang; }
    const QString& deviceTz() const { return m_deps.deviceTz; }

    // The form as it stands.
    ShopLocForm form() const;
    // Message keys, none when fine; shown only once tried.
    std::optional<QString> nameError() const;
    std::optional<QString> placeError() const;
    std::optional<QString> phoneError() const;
    // The dialing code the save sends.
    QString phoneCcToSend() const;

    void start();
    void touch();
    void setKind(qint64 kind);
    void setPlace(const ShopPlace& place);
    void setBlur(qint64 blur);
    void setTz(const QString& tz);
    void setVenue(bool on);
    void save() { launch(saveTask()); }
    void back() { launch(leave()); }
    void hours();
    void visibility();
    void staff();
    void inviteStaff();

    QCoro::Task<> saveTask();
    QCoro::Task<> leave();
    // Reads the location again; true when it is still listed.
    QCoro::Task<bool> reloadLocation();

Q_SIGNALS:
    // true after a save; none otherwise.
    void closeWith(std::optional<bool> result);

private:
    // Opens a page of the saved location, then reads the location again.
    QCoro::Task<> afterPage(std::function<QCoro::Task<>()> page);
    void change(const std::function<void(ShopLocEditState&)>& apply);
    void fill(const ShopLocForm& form);

    ShopLocEditDeps m_deps;
    ShopManage m_store;
    std::optional<ShopLocation> m_location;
    ShopLocForm m_base;  // what the form started from, or the last stored copy after a conflict
    ShopLangControllers m_names;
    TextController m_phone;
    std::unique_ptr<UserNameController> m_phoneCtl;
    Rx<ShopLocEditState> m_state;
    bool m_filling = false;
    bool m_started = false;
};

}  // namespace zk
