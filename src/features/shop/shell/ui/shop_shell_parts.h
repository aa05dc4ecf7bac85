// What the shop shell shows of its neighbours: the shop home (page, or body
// when embedded in the guest shell), the cart as a tab, the "My" page's
// header card and entry rows, the chat room, the notice pages and the store
// logos. The composition root fills it; an empty part shows nothing.
#pragma once

#include "core/rx.h"
#include "features/shop/shell/shop_msg_tab_state.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

struct ShopMsgCatLook {
    ShopMsgCat cat = ShopMsgCat::order;
    AppIcon icon = AppIcon::notifications;
    QString label;  // translated
};

struct ShopShellParts {
    // The shop home's page and its body without the frame, given the shell's signed-in test.
    std::function<QWidget*(std::function<bool()> loggedIn, QWidget* parent)> homePage;
    std::function<QWidget*(std::function<bool()> loggedIn, QWidget* parent)> homeBody;
    // The cart in tab mode: it loads again whenever reload changes.
    std::function<QWidget*(const Rx<int>* reload, QWidget* parent)> cartTab;
    // The "My" page's header card over a controller of its own, which lives with the card.
    std::function<QWidget*(QWidget* parent)> meHeader;
    // The notice categories in their order: glyph and translated label (none: no category rows).
    std::function<QList<ShopMsgCatLook>()> catRows;

    // The message source of a new shell; it lives as long as the shell.
    std::function<std::shared_ptr<ShopMsgSource>()> msgSource;
    // Opens the direct chat with a store's contact.
    std::function<void(QString peer, QString name)> openChat;
    // A category's notice list, completing when it closes; none: the row does nothing.
    std::function<QCoro::Task<>(ShopMsgCat cat, bool hasUnread)> openNotices;
    // The notice preferences page; none: no row.
    std::function<void()> openNoticePrefs;
    // A store's logo at a size.
    std::function<QWidget*(const ShopChatEntry& entry, int size, QWidget* parent)> storeLogo;

    // The session: signed in now, and the flag the shell watches (none: no watch).
    std::function<bool()> loggedIn;
    const Rx<bool>* loggedInFlag = nullptr;
    // Whether the home bar has the scan cell (none: no scan button).
    std::function<bool()> scanShown;
};

}  // namespace zk
