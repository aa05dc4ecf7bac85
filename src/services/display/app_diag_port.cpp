#include "services/display/app_diag_port.h"
#include "core/registry.h"

#include <QDebug>

namespace zk {

namespace app_diag_port_detail {
struct SinkSlot {
    AppDiagSink value;
};
AppDiagSink& sink() { return findOrPut<SinkSlot>().value; }
}  // namespace app_diag_port_detail

void setAppDiagSink(AppDiagSink sink) { app_diag_port_detail::sink() = std::move(sink); }

void reportAppDiag(const AppDiagFailure& failure) {
    try {
        if (auto& s = app_diag_port_detail::sink()) {
            s(failure);
            return;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "diag sink failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "diag sink failed";
    }
    qWarning().noquote() << "diag" << failure.area << failure.stage << failure.code << failure.error;
}

}  // namespace zk
