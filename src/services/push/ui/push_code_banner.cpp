/*
 * Turns a pushed code into a tagged banner: present checks that a window exists, has displayArgs
 * map the code to the compact display's arguments, removes the banner shown before and hands the
 * new one to SnackbarUtil.
 */
#include "services/push/ui/push_code_banner.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/account/approval/approval_event.h"
#include "widgets/ui/app_code_display.h"

namespace zk {

AppCodeDisplayArgs PushCodeBanner::displayArgs(const PushedCode& code) {
    AppCodeDisplayArgs args;
    args.code = code.code;
    switch (code.source) {
    case PushCodeChannel::email: args.source = CodeSource::email; break;
    case PushCodeChannel::sms: args.source = CodeSource::sms; break;
    case PushCodeChannel::device: args.source = CodeSource::device; break;
    }
    args.expiresAt = code.expiresAtMs;
    args.periodMs = code.validForMs;
    args.reqCode = code.reqcode;
    args.purpose = code.txLine;
    // An empty action means the payload named none, so the label keeps its default.
    if (!code.action.isEmpty()) args.label = codeActionLabel(code.action);
    args.compact = true;
    args.tapToCopy = false;
    return args;
}

void PushCodeBanner::present(const PushedCode& code, const Rx<bool>* locked) {
    // Without a window the banner would only reach the log, and a code must not.
    if (!SnackbarUtil::host()) return;
    BannerOptions options;
    options.durationMs = kShownMs;
    options.holdUntilForegroundMs = kHoldMs;
    options.holdWhile = locked;
    options.icon = SnackIcon::phoneLinkLock;
    options.tag = QString::fromLatin1(kTag);
    // The lambda carries its own copy of the arguments, because code is a reference that may be
    // gone when a held banner asks for its widget.
    options.content = [args = displayArgs(code)]() -> QWidget* { return new AppCodeDisplay(args); };
    SnackbarUtil::dismissTag(options.tag);  // a newer code replaces the older one
    SnackbarUtil::banner(tr(QStringLiteral("verify_code_pushed_warn")), tr(QStringLiteral("verify_code_pushed_title")),
                         std::move(options));
}

}  // namespace zk
