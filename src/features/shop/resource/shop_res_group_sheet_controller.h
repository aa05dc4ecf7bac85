// The group sheet: a resource group's names in three languages, its allocation
// mode and whether it is on, created, saved or deleted. A save refused as
// "shop.conflict" reads the groups of the group's location and kind again: a
// group that is gone closes the sheet with false; a found one becomes the
// sheet's group (its version and attributes go with the next save) and the
// entries are rebased on it: what this user changed stays, the rest takes the
// stored group's values. The sheet answers true after a save, false once the
// group is removed, nothing when it is simply closed.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/resource/shop_resource.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/app_select_option.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopResGroupSheetDeps {
    // The versioned save (its client shows a failure other than "shop.conflict").
    std::function<QCoro::Task<Result>(QString merchantid, ShopResGroup group, qint64 alloc, ShopLabels name,
                                      qint64 state)>
        save;
    // The groups of a kind at a location; throws on failure.
    std::function<QCoro::Task<QList<ShopResGroup>>(QString merchantid, qint64 kind, QString locationid)> groups;
    // Asks, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopResGroup group)> remove;
    std::function<void(const QString& text, MessageType type)> toast;
};

struct ShopResGroupSheetState {
    ShopResGroup g;
    qint64 alloc = 1;
    bool on = true;
    bool busy = false;
    bool tried = false;
    int fills = 0;  // raised whenever the inputs were set from outside the fields
};

class ShopResGroupSheetController : public QObject {
    Q_OBJECT
public:
    static constexpr int kNameMax = 32;

    ShopResGroupSheetController(ShopResGroupSheetDeps deps, ShopManage store, ShopResGroup group, bool canEdit,
                                QObject* parent = nullptr);

    const Rx<ShopResGroupSheetState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    ShopLangControllers& nameInputs() { return m_name; }
    bool isNew() const { return m_state.get().g.isNew(); }
    bool canEdit() const { return m_canEdit; }
    // The translation key of the name's first fault, none when it is valid.
    std::optional<QString> nameErr() const;
    ShopResGroupEdits edits() const;
    // The group's kind, as the sheet's subtitle names it.
    QString kindLabel() const;
    // The modes 1 to 3, each with what it means.
    static AppSelectOptions<qint64> allocOptions();

    void setAlloc(qint64 alloc);
    void setOn(bool on);
    void saveNow();
    void removeNow();

    QCoro::Task<> save();
    QCoro::Task<> remove();

Q_SIGNALS:
    // The sheet closes with this answer.
    void closeWith(bool result);

private:
    void fill(const ShopResGroupEdits& edits);
    void typed();
    void say(const QString& key, MessageType type);

    ShopResGroupSheetDeps m_deps;
    ShopManage m_store;
    bool m_canEdit;
    ShopLangControllers m_name;
    Rx<ShopResGroupSheetState> m_state;
    bool m_filling = false;
};

}  // namespace zk
