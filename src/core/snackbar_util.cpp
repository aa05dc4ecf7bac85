#include "core/snackbar_util.h"

#include <QDebug>

namespace zk {

namespace snackbar_detail {
SnackbarUtil::Presenter& presenter() {
    static SnackbarUtil::Presenter p;
    return p;
}
void present(const QString& text, int kind) {
    if (presenter()) {
        presenter()(text, kind);
    } else {
        qInfo().noquote() << "toast" << kind << text;
    }
}
}  // namespace snackbar_detail

void SnackbarUtil::show(const Result& result) {
    if (result.message().isEmpty()) return;
    snackbar_detail::present(result.message(), result.state());
}

void SnackbarUtil::say(const QString& text, MessageType type) {
    if (text.isEmpty()) return;
    snackbar_detail::present(text, static_cast<int>(type));
}

void SnackbarUtil::setPresenter(Presenter p) { snackbar_detail::presenter() = std::move(p); }
bool SnackbarUtil::hasPresenter() { return static_cast<bool>(snackbar_detail::presenter()); }

}  // namespace zk
