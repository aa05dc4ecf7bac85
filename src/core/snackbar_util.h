// The one way to show a transient message. Layers below the UI call these; the
// window installs the presenter that draws the cards. Without a presenter the
// message goes to the debug log.
#pragma once

#include "core/result.h"

#include <QString>

#include <functional>

namespace zk {

enum class MessageType { warn = -3, error = -2, fail = -1, success = 1, info = 2 };

class SnackbarUtil {
public:
    // Toast of a plain text with the kind's value (see MessageType).
    using Presenter = std::function<void(const QString& text, int kindValue)>;

    // Shows a result's message in the style of its kind; nothing for an empty message.
    static void show(const Result& result);
    static void say(const QString& text, MessageType type = MessageType::fail);

    static void setPresenter(Presenter presenter);
    static bool hasPresenter();
};

}  // namespace zk
