// Where display and desktop failures go: start-up hands the services that
// report one the app's diagnostics log as a sink (its AppDiag.fail); without
// one they become developer log lines.
#pragma once

#include <QString>

#include <functional>

namespace zk {

struct AppDiagFailure {
    QString area;   // e.g. "native.screen"
    QString stage;  // a short fixed name
    QString code;
    QString error;
    QString stack;
};

using AppDiagSink = std::function<void(const AppDiagFailure&)>;

// Hands the failure to sink (a developer log line without one); never throws.
void reportAppDiag(const AppDiagSink& sink, const AppDiagFailure& failure);

namespace app_diag_area {
inline QString nativeScreen() { return QStringLiteral("native.screen"); }
inline QString nativeDesktop() { return QStringLiteral("native.desktop"); }
}  // namespace app_diag_area

}  // namespace zk
