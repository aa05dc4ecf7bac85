#include "app/startup/ui/external_open_ui.h"

#include "core/snackbar_util.h"
#include "core/translator.h"

namespace zk {

QCoro::Task<bool> openInBrowserOrSay(QString url, UrlLauncher launcher, std::function<void(const QString&)> say) {
    const bool allowed = ExternalBrowserLauncher::allowsExternal(url);
    auto opening = ExternalBrowserLauncher::openExternalUrl(url, std::move(launcher));
    const bool opened = co_await opening;
    // A refused address is logged by the launcher; only a failed open is the user's news.
    if (!opened && allowed) {
        const QString text = zk::tr(QStringLiteral("external_open_failed"));
        if (say) say(text);
        else SnackbarUtil::say(text, MessageType::fail);
    }
    co_return opened;
}

}  // namespace zk
