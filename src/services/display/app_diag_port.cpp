#include "services/display/app_diag_port.h"

#include <QDebug>

namespace zk {

void reportAppDiag(const AppDiagSink& sink, const AppDiagFailure& failure) {
    try {
        if (sink) {
            sink(failure);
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
