/*
 * Puts the notice clients and the notice service into the registry as permanent entries, then
 * hangs that service on the ports the caller supplied: badges, push handler, session hook and
 * splash step. A port left null is skipped. The closures handed out watch the service through a
 * QPointer, so a call that comes after it is gone does nothing. The page registration runs second,
 * on the service and inbox the first function returned, and joins the system messages to the
 * notice centre.
 */
#include "app/startup/ui/register_notice_ui.h"

#include "app/startup/splash_controller.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/content/notice/ui/register_notice_pages.h"
#include "features/chat/sys_msg/ui/register_sys_msg_page.h"
#include "layout/home_page_ports.h"
#include "layout/ui/home_page_parts.h"
#include "locales/locales.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/content/news/notice_repository.h"
#include "routing/route_binding.h"
#include "services/account/auth/session_hooks.h"
#include "services/content/news/notice_service.h"
#include "services/push/push_service.h"
#include "services/translate/server_translate_service.h"
#include "services/content/ugc/ugc_types.h"

#include <QPointer>

namespace zk {

namespace register_notice_ui_detail {

QCoro::Task<> done() {
    co_return;
}

// The device client is a permanent registry entry: it outlives every call.
QCoro::Task<Result> approvals(DeviceRepository* devices) {
    // Only the result goes on to the service; the rest of the reply is dropped here.
    Reply<PendingApprovals> reply = co_await devices->pendingApprovals(true);
    Result out = std::move(reply.result);
    co_return out;
}

// The pointer is taken by value, so the coroutine's frame has its own copy to test when the step
// really runs, which may be well after the step was queued.
QCoro::Task<> initNotices(QPointer<NoticeService> service) {
    if (!service) co_return;
    co_await service->init();
}

// The home pages' badges over the notice service.
class Badges : public NoticeBadges {
public:
    explicit Badges(NoticeService* service) : m_service(service) {}
    // The return type is a reference, so the fallback has to be a member: without a service, every
    // kind reads the 0 in m_none, which lives as long as this object.
    const Rx<int>& badgeOf(int kind) override { return m_service ? m_service->badgeOf(kind) : m_none; }
    QCoro::Task<> refreshBadges(bool force) override {
        QPointer<NoticeService> service = m_service;
        if (!service) co_return;
        co_await service->refreshBadges(force);
    }

private:
    QPointer<NoticeService> m_service;
    Rx<int> m_none{0};
};

}  // namespace register_notice_ui_detail

NoticeUi registerNoticeUi(NoticeUiDeps deps) {
    namespace d = register_notice_ui_detail;
    Registry& reg = Registry::instance();
    // Both clients come before the service, which keeps the plain pointer put here.
    auto* notices = reg.put(std::make_unique<NoticeRepository>(deps.http), {}, true);
    auto* inbox = reg.put(std::make_unique<InboxRepository>(deps.http), {}, true);
    NoticeServiceDeps sd;
    sd.repository = notices;
    sd.account = deps.account;
    sd.language = deps.locales ? &deps.locales->present() : nullptr;
    sd.resident = deps.resident;
    if (DeviceRepository* devices = deps.devices) sd.pendingApprovals = [devices] { return d::approvals(devices); };
    Locales* locales = deps.locales;
    // The language is read at each call, so a switch made while the app runs counts from the next
    // notice on. Without locales the text is compared with an empty language.
    sd.needsTranslation = [locales](const QString& lang) {
        return ServerTranslateService::needs(lang, locales ? locales->present().get() : QString());
    };
    sd.time = deps.time;
    NoticeService* service = reg.put(std::make_unique<NoticeService>(std::move(sd)), {}, true);
    QPointer<NoticeService> guard = service;
    // The bell, the dashboard and the services tiles read the counts by their interface.
    NoticeBadges* badges = reg.put<NoticeBadges>(std::make_unique<d::Badges>(service), {}, true);
    if (deps.pages) deps.pages->noticeBadges = badges;
    if (deps.push) {
        deps.push->refreshApprovals = [guard] {
            // The push handler's callback is no coroutine and can't wait, so the refresh runs
            // detached under a label.
            if (guard) runDetached(guard->refreshApprovals(), QStringLiteral("notice approvals"));
        };
    }
    if (deps.session) {
        // The session's account is ignored: forSession does its work before this returns, and the
        // finished task only satisfies the hook's signature.
        deps.session->addSessionActive(QStringLiteral("notices"), [guard](QString) {
            if (guard) guard->forSession();
            return d::done();
        });
    }
    if (deps.splash) deps.splash->localSteps.push_back([guard] { return d::initNotices(guard); });
    return NoticeUi{service, inbox};
}

void registerNoticePagesUi(const NoticeUi& notices, NoticePagesUiDeps deps) {
    QPointer<NoticeService> guard = notices.service;
    NoticePagesDeps pages;
    pages.notices = notices.service;
    pages.inbox = notices.inbox;
    pages.shell = deps.mainShell;
    pages.time = deps.time;
    pages.translate = deps.translate;
    // The callback is written into the shared deps themselves, so a controller made from them
    // afterwards reports its count here. The binding below holds its own shared_ptr, which keeps
    // the deps alive for as long as the page can be visited.
    if (std::shared_ptr<SysMsgDeps> sys = deps.sysMsg) {
        // The system messages tell the notice badge about the approval in focus.
        sys->pendingApprovals = [guard](int count, std::optional<qint64> left) {
            if (guard) guard->setPendingApprovals(count, left);
        };
        // Their controller lives with the centre's visit, as on its own page.
        std::shared_ptr<const SysMsgDeps> shared = sys;
        pages.mineBindings.push_back(
            bindController<SysMsgController>([shared] { return makeSysMsgController(*shared); }, DepMode::create));
        pages.minePage = &makeSysMsgTab;
    }
    if (const UgcTypes* types = deps.ugcTypes) {
        // False means nothing was opened: the type is unknown, it has no opener, or the id is
        // empty. The types are held by plain pointer and must outlive the pages.
        pages.openTarget = [types](QObject* context, int type, const QString& id) {
            const std::optional<UgcTypeSpec> spec = types->of(type);
            if (!spec || !spec->open || id.isEmpty()) return false;
            spec->open(context, id);
            return true;
        };
    }
    registerNoticePages(std::move(pages));
}

}  // namespace zk
