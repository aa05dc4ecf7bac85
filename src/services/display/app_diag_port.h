// Where display and desktop failures go: the app's diagnostics log installs a
// sink (its AppDiag.fail); without one they become developer log lines.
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

void setAppDiagSink(AppDiagSink sink);
// Hands the failure to the sink; never throws.
void reportAppDiag(const AppDiagFailure& failure);

namespace app_diag_area {
inline QString nativeScreen() { return QStringLiteral("native.screen"); }
inline QString nativeDesktop() { return QStringLiteral("native.desktop"); }
}  // namespace app_diag_area

}  // namespace zk
