// The notices: their clients and the notice service (the home pages' badges,
// the push handler's approvals, a session step and a local start-up step), and
// the notice centre, announcement and inbox pages with the system messages
// composed as the centre's first tab.
#pragma once

#include "core/clock.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

class DeviceRepository;
class HttpProvider;
class InboxRepository;
class Locales;
class NoticeService;
class ResidentCache;
class SessionHooks;
class ShellSlot;
class TranslateService;
class UgcTypes;
struct HomePageParts;
struct PushTargets;
struct SplashDeps;
struct SysMsgDeps;

struct NoticeUiDeps {
    HttpProvider* http = nullptr;  // required
    ResidentCache* resident = nullptr;
    Locales* locales = nullptr;
    DeviceRepository* devices = nullptr;  // none: no waiting approvals are counted
    std::function<QString()> account;
    TimeSource time;
    HomePageParts* pages = nullptr;
    PushTargets* push = nullptr;
    SessionHooks* session = nullptr;
    SplashDeps* splash = nullptr;  // where its stored copies load at start
};

struct NoticeUi {
    NoticeService* service = nullptr;
    InboxRepository* inbox = nullptr;
};

// Before the splash's deps are handed on.
NoticeUi registerNoticeUi(NoticeUiDeps deps);

struct NoticePagesUiDeps {
    const ShellSlot* mainShell = nullptr;
    TimeSource time;
    TranslateService* translate = nullptr;
    std::shared_ptr<SysMsgDeps> sysMsg;  // the system messages' controller deps; none: no first tab
    const UgcTypes* ugcTypes = nullptr;  // opens an inbox message's target; none: only marks it read
};

// Before the route tree is first read.
void registerNoticePagesUi(const NoticeUi& notices, NoticePagesUiDeps deps);

}  // namespace zk
