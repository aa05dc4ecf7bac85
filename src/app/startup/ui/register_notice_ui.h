// The notices: their clients, the notice service (the home pages' badges, the
// push handler's approvals, the system messages' waiting approval, a session
// step and a local start-up step), and the notice centre, announcement and
// inbox pages with the system messages composed as the centre's first tab.
#pragma once

#include "core/clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class DeviceRepository;
struct HomePageParts;
class HttpProvider;
class Locales;
class NoticeService;
struct PushTargets;
class ResidentCache;
class SessionHooks;
class ShellSlot;
class TranslateService;
class UgcTypes;
struct SysMsgDeps;

struct NoticeUiDeps {
    HttpProvider* http = nullptr;  // required
    ResidentCache* resident = nullptr;
    Locales* locales = nullptr;
    DeviceRepository* devices = nullptr;  // none: no waiting approvals are counted
    std::function<QString()> account;
    TimeSource time;
    const ShellSlot* mainShell = nullptr;
    TranslateService* translate = nullptr;
    HomePageParts* pages = nullptr;
    PushTargets* push = nullptr;
    SessionHooks* session = nullptr;
    std::shared_ptr<SysMsgDeps> sysMsg;  // the system messages' controller deps; none: no first tab
    const UgcTypes* ugcTypes = nullptr;
};

// Before the route tree is first read.
NoticeService* registerNoticeUi(NoticeUiDeps deps);
// The splash's local step: the registered notice service's stored copies.
std::function<QCoro::Task<>()> noticeStartupStep();

}  // namespace zk
