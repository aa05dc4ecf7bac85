/*
 * Keeps one filler per fixed name and runs them in the order of the name list, whatever order they
 * were set in. The fillers and the run-once flag share one registry slot, so setFiller has to come
 * before fillAll: a filler set afterwards is stored but not run.
 */
#include "app/startup/startup_registries.h"
#include "core/registry.h"

#include <QHash>

namespace zk {

namespace startup_registries_detail {
struct State {
    QHash<QString, std::function<void()>> fillers;
    bool filled = false;
};
struct StartupRegistriesStateSlot {
    State value;
};
State& state() { return findOrPut<StartupRegistriesStateSlot>().value; }
}  // namespace startup_registries_detail

const QStringList& StartupRegistries::order() {
    static const QStringList names = {
        QStringLiteral("registerBuiltinFlowForms"),  QStringLiteral("registerShopLibraryAdmin"),
        QStringLiteral("registerShopC2EditSlots"),   QStringLiteral("registerShopC3EditSlots"),
        QStringLiteral("registerShopC4EditSlots"),   QStringLiteral("registerShopC10"),
        QStringLiteral("registerShopC15a"),          QStringLiteral("registerNewsUgcHooks"),
        QStringLiteral("registerAdminShopOpsA2"),    QStringLiteral("registerAdminShopOpsA1"),
        QStringLiteral("registerAdminShopOpsB"),     QStringLiteral("registerAdminShopOpsBcast"),
        QStringLiteral("registerShopC15b"),
    };
    return names;
}

bool StartupRegistries::setFiller(const QString& name, std::function<void()> fill) {
    if (!order().contains(name)) return false;
    // Setting a name again replaces its earlier filler.
    startup_registries_detail::state().fillers.insert(name, std::move(fill));
    return true;
}

void StartupRegistries::fillAll() {
    auto& s = startup_registries_detail::state();
    if (s.filled) return;
    // Set before the loop, so a fillAll called from inside a filler returns at once.
    s.filled = true;
    for (const QString& name : order()) {
        auto it = s.fillers.constFind(name);
        // A name with no filler is skipped, as is an empty function, whose call would throw.
        if (it != s.fillers.constEnd() && *it) (*it)();
    }
}

}  // namespace zk
