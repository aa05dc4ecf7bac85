/*
 * Builds the system messages page for its route and for pages that embed it, together with the
 * dialog that asks for an account and an authenticator code. Every controller made here goes
 * through makeController, which fills the dependencies the caller left empty. On the route, the
 * binding copies the shared deps and makes the controller, and the page function then looks that
 * controller up for its view, so the binding has to be in place first. The embedded tab looks up a
 * controller in the same way but gives null when none is bound.
 */
#include "features/chat/sys_msg/ui/register_sys_msg_page.h"

#include "core/registry.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/chat/sys_msg/ui/sys_msg_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "themes/themes.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/totp_code_widget.h"
#include "widgets/verify_code_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zk {

QCoro::Task<std::optional<std::pair<QString, QString>>> askRevealDialog(SysMsgInfo msg, QString sn, TimeSource time) {
    // The typed values live in shared strings because the mapping step below reads them after the
    // dialog has ended, when the input widgets may already be gone.
    auto account = std::make_shared<QString>();
    auto code = std::make_shared<QString>();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("sysmsg_ask"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* tip = new QLabel(zk::tr(QStringLiteral("sysmsg_ask_tip")));
    tip->setTextFormat(Qt::PlainText);
    tip->setWordWrap(true);
    tip->setProperty("textRole", QStringLiteral("muted"));
    col->addWidget(tip);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("sysmsg_account"));
    const bool email = msg.field == QLatin1String("emailcode");
    name->setPlaceholderText(zk::tr(email ? QStringLiteral("email") : QStringLiteral("phone_number")));
    QObject::connect(name, &QLineEdit::textChanged, body, [account](const QString& t) { *account = t; });
    col->addWidget(name);
    // Owned by the body and destroyed after its widgets.
    auto* codes = new VerifyCodeController(nullptr, nullptr, {}, body);
    codes->text().text().changes(body, [code](const QString& t) { *code = t; });
    TotpCodeWidgetArgs args;
    // Both fields take the signed-in account, so the code offered is never that of the account
    // typed into the field above.
    args.account = sn;
    args.sn = sn;
    args.label = zk::tr(QStringLiteral("authenticator_code"));
    args.icon = AppIcons::icon(AppIcon::key, presentThemeColor().primary(), 24);
    args.width = 300;
    args.time = time;
    col->addWidget(new TotpCodeWidget(*codes, std::move(args)));
    ConfirmDialogArgs dialog;
    dialog.title = zk::tr(QStringLiteral("sysmsg_reveal"));
    return mapTask(confirmDialog(std::move(dialog), body),
                   [account, code](bool confirmed) -> std::optional<std::pair<QString, QString>> {
                       // Cancelling and leaving a field blank give the same empty result. Spaces
                       // alone count as blank, while " 123456 " is passed on as "123456".
                       if (!confirmed || account->trimmed().isEmpty() || code->trimmed().isEmpty()) return std::nullopt;
                       return std::make_pair(account->trimmed(), code->trimmed());
                   });
}

namespace register_sys_msg_page_detail {

std::unique_ptr<SysMsgController> makeController(SysMsgDeps deps) {
    if (deps.refreshIcon.isNull()) deps.refreshIcon = AppIcons::themed(AppIcon::refresh);
    if (!deps.ask) {
        std::function<QString()> sn = deps.sn;
        TimeSource time = deps.time;
        // The account is asked for each time the dialog opens, not when the controller is built;
        // without an sn function it is an empty string.
        deps.ask = [sn, time](SysMsgInfo msg) { return askRevealDialog(std::move(msg), sn ? sn() : QString(), time); };
    }
    if (!deps.showCode) deps.showCode = &showSysMsgCodeSheet;
    return std::make_unique<SysMsgController>(std::move(deps));
}

}  // namespace register_sys_msg_page_detail

std::unique_ptr<SysMsgController> makeSysMsgController(SysMsgDeps deps) {
    return register_sys_msg_page_detail::makeController(std::move(deps));
}

// The view keeps a reference to the controller, so the controller must outlive the returned
// widget.
QWidget* makeSysMsgTab(QWidget* parent, std::function<void(int)> onCount) {
    SysMsgController* c = Registry::instance().tryFind<SysMsgController>();
    if (!c) return nullptr;
    auto* view = new SysMsgView(*c, parent);
    c->approval().subscribe(view, [onCount = std::move(onCount)](const std::optional<ApprovalEvent>& a) {
        if (onCount) onCount(a ? 1 : 0);
    });
    return view;
}

// Each visit copies the shared deps before the defaults are filled in, so the shared object stays
// unchanged from one visit to the next.
void registerSysMsgPage(std::shared_ptr<const SysMsgDeps> deps) {
    PageSpec entry;
    // One controller per visit: revealed codes go with it.
    entry.bindings.push_back(bindController<SysMsgController>(
        [deps] { return register_sys_msg_page_detail::makeController(*deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new SysMsgView(find<SysMsgController>(), parent);
    };
    AppPages::setPage(RouteId::mainSysMsg, std::move(entry));
}

}  // namespace zk
