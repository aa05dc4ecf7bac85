// The one way to show a transient message. Layers below the UI call these; the
// composition root registers the window's presenter as the SnackbarHost that
// draws the cards. Without one the message goes to the debug log.
#pragma once

#include "core/result.h"
#include "core/rx.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

enum class MessageType { warn = -3, error = -2, fail = -1, success = 1, info = 2 };

// Glyphs a card can carry (drawn by the presenter).
enum class SnackIcon { warning, error, dangerous, checkCircle, info, chatBubble, phoneLinkLock };

// The optional parts of a banner.
struct BannerOptions {
    // Builds the content shown under the message (owned by the card once built).
    std::function<QWidget*()> content;
    int durationMs = 4000;
    // When set, the banner waits (at most this budget) while the window is in the
    // background or holdWhile is true, and is shown when both clear.
    std::optional<int> holdUntilForegroundMs;
    // True while something covers the app (the app-lock screen); read only with
    // holdUntilForegroundMs. Must outlive the banner.
    const Rx<bool>* holdWhile = nullptr;
    SnackIcon icon = SnackIcon::chatBubble;
    std::function<void()> onTap;
    QString tag;
};

// Where toasts and banners go; the window's presenter implements it.
class SnackbarHost {
public:
    virtual ~SnackbarHost() = default;
    // A toast of a plain text with the kind's value (see MessageType).
    virtual void toast(const QString& text, int kindValue) = 0;
    virtual void banner(const QString& message, const QString& title, BannerOptions options) = 0;
    // Removes the held, inserted or shown card carrying tag.
    virtual void dismissTag(const QString& tag) = 0;
};

class SnackbarUtil {
public:
    // Shows a result's message in the style of its kind; nothing for an empty message.
    static void show(const Result& result);
    static void say(const QString& text, MessageType type = MessageType::fail);

    // A banner in the colours of the present skin; nothing without a banner host.
    static void banner(const QString& message, const QString& title, BannerOptions options = {});
    static void dismissTag(const QString& tag);
    // True when the widget lies inside a banner's content (the content marks
    // itself instead of showing a toast, which would replace the banner).
    static bool inBanner(const QObject* widget);
    // The property a banner puts on the container of its content.
    static const char* bannerScopeProperty() { return "zkBannerScope"; }

    // The registered host, or null.
    static SnackbarHost* host();
};

}  // namespace zk
