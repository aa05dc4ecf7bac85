// What the contact pages (contacts, friend, add friend) are built over: the IM
// engine's lists and operations, its repository for the calls the pages make
// themselves, the engine's key and burn parts, the process's pinyin cache and
// the app's navigation and notices. Start-up fills it from the IM engine.
#pragma once

#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/json.h"
#include "core/result.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class ImBurn;
class ImOpen;
class ImRepository;
class ImService;
class PinyinCache;
class ShellSlot;

struct PeopleDeps {
    ImService* im = nullptr;          // required
    ImRepository* repo = nullptr;     // required
    ImOpen* keys = nullptr;           // the safety code and cached device keys; none: no code
    ImBurn* burn = nullptr;           // the burn durations; none: 30 s, not stored
    PinyinCache* pinyin = nullptr;    // required by the contacts page
    const ShellSlot* shell = nullptr; // the "/im" shell
    TimeSource time;
    // A route with its argument map; default: pushRoute.
    std::function<void(RouteId, Json)> open;
    std::function<void(const ChatRoomArgs&)> openChat;  // default: opens "/im/chat"
    std::function<void(const ChatRoomArgs&)> replaceWithChat;  // default: "/im/chat" in place of the page
    std::function<void()> closePage;                    // default: back towards "/im/contacts"
    std::function<void(const Result&)> show;            // default: SnackbarUtil::show
    std::function<bool(const QString& sn)> isSupport;   // none: no support accounts
    std::function<QString()> myName;                    // the signed-in account's name
    std::function<QString()> myAvatar;                  // its avatar key
    std::function<void(const QString&)> log;            // developer log; default: qInfo
    // A yes/no question; default: the window's dialogs (false without them).
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    std::function<QIcon()> addIcon;                     // the contacts bar's add action; none: no icon
    // A one-line text prompt (title, initial text, most characters); none when cancelled. None: nothing is asked.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString initial, int maxLength)> prompt;
};

// Fills the defaults of the hooks left empty.
PeopleDeps withPeopleDefaults(PeopleDeps deps);

}  // namespace zk
