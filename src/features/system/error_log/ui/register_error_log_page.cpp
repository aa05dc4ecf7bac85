#include "features/system/error_log/ui/register_error_log_page.h"

#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/system/error_log/error_log_controller.h"
#include "features/system/error_log/ui/error_log_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace zk {

namespace register_error_log_page_detail {

ErrorLogPorts uiPorts() {
    ErrorLogPorts ports;
    ports.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    ports.busy = [](QString text) -> std::function<void()> {
        auto message = std::make_shared<Rx<QString>>(std::move(text));
        BusyCloser close = showBusy(*message);
        return [close, message] {
            if (close) close();
        };
    };
    ports.toast = [](const Result& r) { SnackbarUtil::show(r); };
    return ports;
}

void copyText(const QString& text) {
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
    SnackbarUtil::show(Result::fromSuccess(zk::tr(QStringLiteral("error_log_copied"))));
}

void openDetail(QWidget* from, const ErrorLog& entry) {
    RootNavigator* nav = nearestNavigator(from);
    if (!nav) return;
    auto* page = new ErrorLogDetailView(entry, &copyText, [nav] { nav->pop(); });
    showPlainPage(*nav, QStringLiteral("error_log_detail"), page);
}

}  // namespace register_error_log_page_detail

QCoro::Task<> uploadErrorLogsAsked(ErrorReportService& reports) {
    return uploadErrorLogs(reports, register_error_log_page_detail::uiPorts());
}

void registerErrorLogPage(ErrorLogPageDeps deps) {
    namespace d = register_error_log_page_detail;
    PageSpec entry;
    entry.bindings.push_back(bindController<ErrorLogController>(
        [deps] { return std::make_unique<ErrorLogController>(deps.reports, d::uiPorts()); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        auto from = std::make_shared<QPointer<QWidget>>();
        auto* view = new ErrorLogView(
            find<ErrorLogController>(),
            [from](const ErrorLog& e) {
                if (*from) d::openDetail(*from, e);
            },
            parent);
        *from = view;
        return view;
    };
    AppPages::setPage(RouteId::errorLog, std::move(entry));
}

}  // namespace zk
