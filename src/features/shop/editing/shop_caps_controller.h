// A store's capabilities page: the capabilities loaded, the set of switchable
// ones the user has switched on (never a core or a locked one), switching
// with dependencies followed both ways, the save of that set, and the newer
// pack of the store's category, seen and adopted. Switches change only the
// local set until the save; a save, an adoption or a conflict reloads, and
// "shop.cap_in_use" puts the set back and lists the products in the way.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_caps.h"
#include "models/shop/common/shop_manage.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

using ShopCapNameOf = std::function<QString(const QString& code)>;

struct ShopCapsDeps {
    // Throws ShopFeatureOffError for "feature.off", another error for other failures.
    std::function<QCoro::Task<ShopCaps>(QString merchantid)> caps;
    std::function<QCoro::Task<Result>(QString merchantid, QString version, QSet<QString> on)> save;
    std::function<QCoro::Task<ShopPackDiff>(QString merchantid)> packDiff;  // throws on failure
    std::function<QCoro::Task<Result>(QString merchantid, QString version, QString to)> adopt;
    // The pack difference sheet: true when the user chose to adopt.
    std::function<QCoro::Task<bool>(ShopPackDiff diff, ShopCapNameOf nameOf, bool mayAdopt)> diffSheet;
    // The sheet of products that still use the capability (its display name).
    std::function<void(QString capName, QStringList products)> inUseSheet;
    std::function<void(QString text, MessageType kind)> toast;
    std::function<QCoro::Task<bool>()> confirmLeave;  // true: drop the switches
    std::function<void()> close;
};

struct ShopCapsState {
    std::optional<ShopCaps> caps;
    QStringList selected;  // switchable codes on, in the order switched
    bool failed = false;
    bool featureOff = false;
    bool busy = false;
    quint64 loads = 0;  // raised by every applied load
};

class ShopCapsController : public BaseController {
    Q_OBJECT
public:
    ShopCapsController(ShopCapsDeps deps, ShopManage store, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopCapsState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }

    // The switchable codes the loaded set has on.
    QStringList origOn() const;
    bool dirty() const;
    bool canEdit() const;
    // The loaded capability's name when it has one, else the code.
    QString nameOf(const QString& code) const;
    // Whether the row shows on: core and locked ones always.
    bool shownOn(const ShopCap& cap) const;
    // Whether the row's switch reacts.
    bool switchable(const ShopCap& cap) const;
    // The capabilities by group: the known groups in their order, then the others as first met.
    QList<std::pair<QString, QList<ShopCap>>> groups() const;

    // Intents. start() runs once.
    void start();
    void reload() { launch(load()); }
    void toggle(const QString& code, bool on);
    void save() { launch(saveTask()); }
    void openDiff() { launch(openDiffTask()); }
    void leave() { launch(leaveTask()); }

    QCoro::Task<> load();
    QCoro::Task<> saveTask();
    QCoro::Task<> openDiffTask();

private:
    QCoro::Task<> leaveTask();
    void showInUse(const Result& result);
    QString namesOf(const QStringList& codes) const;
    void setBusy(bool busy);

    ShopCapsDeps m_deps;
    ShopManage m_store;
    Rx<ShopCapsState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

// The names joined by the translation of "shoppay_sep".
QString shopCapNames(const QStringList& names);
// Why a capability is restricted, as its row's subtitle shows it; "" without a reason.
QString shopCapWhyText(const ShopCap& cap, const ShopCapNameOf& nameOf);

}  // namespace zk
