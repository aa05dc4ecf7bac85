// The editor of one bookable resource: its names, group, staff member (a staff
// resource) or seats (any other kind) and whether it is on; a saved one also
// leads to its schedule and can be deleted. Nothing reaches the server before
// save. A save the server refuses as "shop.conflict" reads the resource again
// and rebases the edits on it: the fields this user changed keep their values,
// the others take the stored record's, under its version, so the next save
// applies the edits to what the server holds. The page closes with true after
// a save or delete, with nothing otherwise.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_staff.h"
#include "models/shop/resource/shop_resource.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/app_select_option.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopResEditDeps {
    // The versioned save (its client shows a failure other than "shop.conflict").
    std::function<QCoro::Task<Result>(QString merchantid, ShopResource resource, Json attrs, ShopLabels name,
                                      QString rgid, qint64 seats, qint64 state, QString userid)>
        save;
    // The resources of a kind at a location; throws on failure.
    std::function<QCoro::Task<QList<ShopResource>>(QString merchantid, qint64 kind, QString locationid)> resources;
    // The store's whole staff list; throws on failure.
    std::function<QCoro::Task<ShopStaffList>(QString merchantid)> staff;
    // Asks, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResource resource)> remove;
    // The schedule page of the resource, until it closes; none: the page has no schedule row.
    std::function<QCoro::Task<>(ShopManage store, ShopResource resource, bool canEdit)> schedule;
    // Marks the store's cached resource lists stale.
    std::function<void(QString merchantid)> changed;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    QString uiLang = QStringLiteral("zh");
};

struct ShopResEditState {
    ShopResource r;
    QString rgid;
    QString userid;
    bool on = true;
    bool busy = false;
    bool tried = false;
    bool dirty = false;
    std::optional<QList<ShopStaff>> staff;  // none until loaded
    bool staffFailed = false;
    QString ownerUserid;
    int fills = 0;  // raised whenever the inputs were set from outside the fields
};

class ShopResEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kNameMax = 32;
    static constexpr int kSeatsMax = 9999;

    ShopResEditController(ShopResEditDeps deps, ShopManage store, ShopResource resource, QList<ShopResGroup> groups,
                          QObject* parent = nullptr);

    const Rx<ShopResEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& uiLang() const { return m_deps.uiLang; }
    ShopLangControllers& nameInputs() { return m_name; }
    TextController& seatsInput() { return m_seats; }

    bool isNew() const { return m_state.get().r.isNew(); }
    bool isStaff() const { return m_state.get().r.kind == ShopResKind::kStaff; }
    bool canEdit() const;
    // The resource's kind, as the page's first line names it.
    QString kindLabel() const;
    bool hasSchedule() const { return bool(m_deps.schedule); }
    // The translation key of the name's first fault, none when it is valid.
    std::optional<QString> nameErr() const;
    // 1 for a staff resource; otherwise the trimmed field from 1 to 9999.
    std::optional<qint64> seatsVal() const;
    // The translated fault of a staff resource without a member.
    std::optional<QString> staffErr() const;
    // The group select: "0" for none first, then the groups of this kind and location.
    AppSelectOptions<QString> groupOptions() const;
    // The staff select's options, a bound member no longer offered kept last; empty until loaded.
    AppSelectOptions<QString> staffOptions() const;
    // The fields as they stand.
    ShopResEdits edits() const;

    void start();
    void setGroup(const QString& rgid);
    void pickStaff(const QString& userid);
    void setOn(bool on);
    void retryStaff() { launch(loadStaff()); }
    void saveNow() { launch(save()); }
    void deleteNow() { launch(remove()); }
    void openSchedule() { launch(schedule()); }
    void leaveNow() { launch(leave()); }

    QCoro::Task<> loadStaff();
    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> schedule();
    QCoro::Task<> leave();

Q_SIGNALS:
    // The page closes with this answer; none for a plain back.
    void closeWith(std::optional<bool> result);

private:
    // The fields take these values without counting as typing.
    void fill(const ShopResEdits& edits);
    void touch();
    void say(const QString& key, MessageType type);

    ShopResEditDeps m_deps;
    ShopManage m_store;
    QList<ShopResGroup> m_groups;
    ShopLangControllers m_name;
    TextController m_seats;
    Rx<ShopResEditState> m_state;
    bool m_filling = false;
    bool m_started = false;
};

}  // namespace zk
