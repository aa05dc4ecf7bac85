#include "app/startup/ui/register_notice_ui.h"

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/notice/ui/notice_pages.h"
#include "features/sys_msg/ui/register_sys_msg_page.h"
#include "features/sys_msg/ui/sys_msg_view.h"
#include "layout/ui/home_page_parts.h"
#include "locales/locales.h"
#include "repositories/device/device_repository.h"
#include "repositories/news/notice_repository.h"
#include "routing/route_binding.h"
#include "services/auth/session_hooks.h"
#include "services/news/notice_service.h"
#include "services/push/push_service.h"
#include "services/translate/server_translate_service.h"
#include "services/ugc/ugc_types.h"

#include <QPointer>

namespace zk {

namespace register_notice_ui_detail {

QCoro::Task<> done() { co_return; }

// The device client is a permanent registry entry: it outlives every call.
QCoro::Task<Result> approvals(DeviceRepository* devices) {
    Reply<PendingApprovals> reply = co_await devices->pendingApprovals(true);
    co_return reply.result;
}

QCoro::Task<> initNotices() {
    NoticeService* service = Registry::instance().tryFind<NoticeService>();
    if (!service) co_return;
    co_await service->init();
}

}  // namespace register_notice_ui_detail

std::function<QCoro::Task<>()> noticeStartupStep() { return &register_notice_ui_detail::initNotices; }

NoticeService* registerNoticeUi(NoticeUiDeps deps) {
    namespace d = register_notice_ui_detail;
    Registry& reg = Registry::instance();
    auto* notices = reg.put(std::make_unique<NoticeRepository>(deps.http), {}, true);
    auto* inbox = reg.put(std::make_unique<InboxRepository>(deps.http), {}, true);
    NoticeServiceDeps sd;
    sd.repository = notices;
    sd.account = deps.account;
    sd.language = deps.locales ? &deps.locales->present() : nullptr;
    sd.resident = deps.resident;
    if (DeviceRepository* devices = deps.devices) sd.pendingApprovals = [devices] { return d::approvals(devices); };
    Locales* locales = deps.locales;
    sd.needsTranslation = [locales](const QString& lang) {
        return ServerTranslateService::needs(lang, locales ? locales->present().get() : QString());
    };
    sd.time = deps.time;
    NoticeService* service = reg.put(std::make_unique<NoticeService>(std::move(sd)), {}, true);
    QPointer<NoticeService> guard = service;
    // The services tiles find the counts by their interface.
    reg.bind<NoticeBadges>(service, {}, true);

    if (deps.pages) deps.pages->noticeBadges = service;
    if (deps.push) {
        deps.push->refreshApprovals = [guard] {
            if (guard) runDetached(guard->refreshApprovals(), QStringLiteral("notice approvals"));
        };
    }
    if (deps.sysMsg) {
        deps.sysMsg->pendingApprovals = [guard](int count, std::optional<qint64> left) {
            if (guard) guard->setPendingApprovals(count, left);
        };
    }
    if (deps.session) {
        deps.session->addSessionActive(QStringLiteral("notices"), [guard](QString) {
            if (guard) guard->forSession();
            return d::done();
        });
    }

    NoticePagesDeps pages;
    pages.notices = service;
    pages.inbox = inbox;
    pages.shell = deps.mainShell;
    pages.time = deps.time;
    pages.translate = deps.translate;
    if (std::shared_ptr<const SysMsgDeps> sys = deps.sysMsg) {
        // The system messages' controller lives with the centre's visit, as on its own page.
        pages.mineBindings.push_back(
            bindController<SysMsgController>([sys] { return makeSysMsgController(*sys); }, DepMode::create));
        pages.minePage = [](QWidget* parent, std::function<void(int)> onCount) -> QWidget* {
            SysMsgController* c = Registry::instance().tryFind<SysMsgController>();
            if (!c) return nullptr;
            auto* view = new SysMsgView(*c, parent);
            c->approval().subscribe(view, [onCount](const std::optional<ApprovalEvent>& a) { onCount(a ? 1 : 0); });
            return view;
        };
    }
    if (const UgcTypes* types = deps.ugcTypes) {
        pages.openTarget = [types](QObject* context, int type, const QString& id) {
            const std::optional<UgcTypeSpec> spec = types->of(type);
            if (!spec || !spec->open || id.isEmpty()) return false;
            spec->open(context, id);
            return true;
        };
    }
    registerNoticePages(std::move(pages));
    return service;
}

}  // namespace zk
