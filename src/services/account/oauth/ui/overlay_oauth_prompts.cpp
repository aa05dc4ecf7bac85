/*
 * Shows the sign-in's waiting overlay and asks for the e-mail address through the kit's dialogs,
 * with translated texts.
 */
#include "services/account/oauth/ui/overlay_oauth_prompts.h"

#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "core/translator.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/user_name_controller.h"

#include <memory>

namespace zk {

std::function<void()> OverlayOAuthPrompts::showWaiting(std::function<void()> onCancel) {
    // The caption must outlive the overlay that reads it.
    auto caption = std::make_shared<Rx<QString>>(zk::tr(QStringLiteral("oauth_waiting")));
    BusyOptions options;
    options.hint = zk::tr(QStringLiteral("oauth_waiting_hint"));
    options.onCancel = std::move(onCancel);
    BusyCloser close = showBusy(*caption, std::move(options));
    // The closure shares ownership of the caption, so the caller has to keep it for as long as the
    // overlay is shown. An empty closer is tolerated.
    return [close, caption] {
        if (close) close();
    };
}

QCoro::Task<std::optional<QString>> OverlayOAuthPrompts::askEmail(int maxLength) {
    PromptOptions options;
    options.account = UserNameType::email;
    options.maxLength = maxLength;
    const QString title = zk::tr(QStringLiteral("oauth_email_title"));
    // The window's dialogs carry the kit's account field.
    if (auto* dialogs = dynamic_cast<OverlayDialogs*>(m_dialogs)) {
        auto asking = dialogs->promptDialog(title, std::move(options));
        co_return co_await asking;
    }
    auto asking = promptDialog(title, std::move(options));
    co_return co_await asking;
}

}  // namespace zk
