#include "core/controller/controller_diagnostics.h"
#include "core/registry.h"

#include <QDebug>
#include <QObject>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace zk {

namespace controller_diag_detail {
struct ClosedHookSlot {
    ControllerDiagnostics::Note value;
};
ControllerDiagnostics::Note& closedHook() { return findOrPut<ClosedHookSlot>().value; }
struct UnscopedHookSlot {
    ControllerDiagnostics::Note value;
};
ControllerDiagnostics::Note& unscopedHook() { return findOrPut<UnscopedHookSlot>().value; }
}  // namespace controller_diag_detail

QString ControllerDiagnostics::typeNameOf(const QObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

void ControllerDiagnostics::noteControllerClosed(const QObject& controller) {
    const QString name = typeNameOf(controller);
    if (auto& hook = controller_diag_detail::closedHook()) {
        hook(controller, name);
    } else {
        qDebug().noquote() << "controller closed:" << name;
    }
}

void ControllerDiagnostics::noteUnscopedController(const QObject& controller) {
    const QString name = typeNameOf(controller);
    if (auto& hook = controller_diag_detail::unscopedHook()) {
        hook(controller, name);
    } else {
        qWarning().noquote() << "controller released clean-ups without ever being shown:" << name;
    }
}

void ControllerDiagnostics::install(Note closed, Note unscoped) {
    controller_diag_detail::closedHook() = std::move(closed);
    controller_diag_detail::unscopedHook() = std::move(unscoped);
}

}  // namespace zk
