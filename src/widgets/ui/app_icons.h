// The line glyphs the app draws itself, in any colour, on a 24 by 24 grid.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace zk {

enum class AppIcon {
    // Navigation and actions.
    back, menu, more, scan, home, bill, wallet, person, block, chevronRight, check, close, refresh, plus, trash,
    logout,
    // Status.
    error, warning, info, hourglass, history, calendar,
    // Devices.
    globe, smartphone, computer, tablet, television, watch, car, sensor, device, devices,
    // Security.
    verifiedUser, verifiedUserFilled, shield, shieldBad, shieldQuestion, key, lock, pattern, fingerprint, eye, eyeOff,
    // Inputs and pickers.
    search, filter, filterFilled, cancel, translate, dropDown,
    // Codes, shop and sharing.
    arrowForward, copy, mail, sms, phoneLock, storefront, chatBubble, cart, download, share,
    // The buyer's place.
    place,
    // Media.
    play, pause, volume, volumeOff, fullscreen, fullscreenExit, mic, dot,
    // Account kinds.
    groups, business,
    // Chrome: the drawer and the avatars.
    qrCode, settings, login, personOff, apps,
    // Services of the home bar and the catalogue.
    notifications, campaign, payments, accountBalance, backup, feedback, supportAgent, newspaper, adminPanel,
    manageAccounts, tune, category, accountTree, pendingActions, lockPerson, factCheck, hub, toggleOn, power,
    assignment, bugReport, listAlt, store, toll, inventory, libraryBooks, gavel, forum, policy, message, localOffer,
    insights,
    // The price rules' simulation.
    calculate,
    // Editing lists.
    removeCircle, dragIndicator, addToHome,
    // The system page: display settings, storage and documents.
    textSize, darkMode, contentWidth, folder, systemUpdate, cloudUpload, article, note,
    // The services page's marks.
    addCircle, checkCircle, edit,
    // Home pages: the pay shortcuts, the pull hint, composing, an empty search.
    creditCard, arrowDownward, editNote, searchOff,
    // Conversation rows: pin, mute, archive, clear.
    pushPin, notificationsOff, archive, unarchive, cleaning,
    // Pricing: the member hint's laurel, quantities, a SKU's options.
    premium, numbers, style,
    // The wallet's net badge.
    swapHorizontal,
    // The store console's shipping and resources rows.
    localShipping, meetingRoom,
    // Favourites.
    favorite,
};
// Number of glyphs (keep it after the last one).
inline constexpr int kAppIconCount = int(AppIcon::favorite) + 1;

class AppIcons {
public:
    static constexpr qreal kPenWidth = 2.0;

    static QIcon icon(AppIcon kind, const QColor& color, int size = 24, qreal penWidth = kPenWidth);
    // The glyph in the present skin's primary colour, drawn anew whenever it
    // shows: an icon kept by a controller or a page's deps follows a skin change.
    static QIcon themed(AppIcon kind);
    // penWidth is in grid units, so it scales with size.
    static QPixmap pixmap(AppIcon kind, const QColor& color, int size = 24, qreal dpr = 1.0,
                          qreal penWidth = kPenWidth);
};

}  // namespace zk
