// Where controllers report their closes and clean-ups that ran without a view,
// for crash reports about clashing outlets. The diagnostics service installs
// the hooks at start-up; without them the notes go to the debug log.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace zk {

class ControllerDiagnostics {
public:
    using Note = std::function<void(const QObject& controller, const QString& typeName)>;

    static void noteControllerClosed(const QObject& controller);
    static void noteUnscopedController(const QObject& controller);

    // Installs the hooks (an empty one falls back to the log).
    static void install(Note closed, Note unscoped);

    // The readable C++ type name of an object ("zk::WalletSendController").
    static QString typeNameOf(const QObject& object);
};

}  // namespace zk
