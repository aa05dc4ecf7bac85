// Whether a staff member can be booked: a staff resource (kind 2) bound to the
// member and switched on. Turning it on creates the member's resource at the
// member's own location, at the store's only open location, or at the one the
// user picks among several; an existing one is switched on or off and keeps
// everything else. A save refused as "shop.conflict" is sent once more with
// the resource read again. The switch moves only after a write succeeded.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_staff.h"
#include "models/shop/resource/shop_resource.h"
#include "widgets/app_select_option.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopStaffBookableDeps {
    // The store's resources of a kind at every location; throws on failure.
    std::function<QCoro::Task<QList<ShopResource>>(QString merchantid, qint64 kind)> resources;
    // The versioned save (its client shows a failure other than "shop.conflict").
    std::function<QCoro::Task<Result>(QString merchantid, ShopResource resource, Json attrs, ShopLabels name,
                                      QString rgid, qint64 seats, qint64 state, QString userid)>
        save;
    // Marks the store's cached resource lists stale.
    std::function<void(QString merchantid)> changed;
    // One choice (title translated): the picked value, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix,
                                                      AppSelectOptions<QString> options)>
        pick;
    std::function<void(const QString& text, MessageType type)> toast;
    QString uiLang = QStringLiteral("zh");
};

struct ShopStaffBookableState {
    bool on = false;
    QString rid = QStringLiteral("0");
    bool busy = false;
};

class ShopStaffBookable : public QObject {
    Q_OBJECT
public:
    static constexpr int kNameMax = 32;

    // locations: the store's, as the console page loaded them; onChanged runs after a switch that worked.
    ShopStaffBookable(ShopStaffBookableDeps deps, ShopManage store, ShopStaff member, QList<ShopLocation> locations,
                      std::function<void()> onChanged = {}, QObject* parent = nullptr);

    const Rx<ShopStaffBookableState>& state() const { return m_state; }
    // Not for a locked store; the owner and holders of "staff" store-wide; else "staff" at the member's location.
    bool can() const;
    // The locations a new resource may go to: those in use, in the list's order.
    QList<ShopLocation> openLocations() const;

    // The switch was tapped: an intent that runs on its own.
    void toggle(bool value);
    QCoro::Task<> set(bool value);

private:
    QCoro::Task<bool> write(bool on, bool retried);
    QCoro::Task<std::optional<ShopResource>> find();
    QCoro::Task<std::optional<QString>> location();
    void say(const QString& key, MessageType type);

    ShopStaffBookableDeps m_deps;
    ShopManage m_store;
    ShopStaff m_member;
    QList<ShopLocation> m_locations;
    std::function<void()> m_onChanged;
    Rx<ShopStaffBookableState> m_state;
};

}  // namespace zk
