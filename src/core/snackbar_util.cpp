/*
 * Passes each message to the registered SnackbarHost, looked up anew on every call, and writes
 * toasts and banners to the log with qInfo when none is found.
 */
#include "core/snackbar_util.h"

#include "core/registry.h"

#include <QDebug>
#include <QVariant>

namespace zk {

namespace snackbar_detail {
void present(const QString& text, int kind) {
    if (SnackbarHost* host = SnackbarUtil::host()) {
        host->toast(text, kind);
    } else {
        qInfo().noquote() << "toast" << kind << text;
    }
}
}  // namespace snackbar_detail

SnackbarHost* SnackbarUtil::host() { return tryFind<SnackbarHost>(); }

void SnackbarUtil::show(const Result& result) {
    if (result.message().isEmpty()) return;
    snackbar_detail::present(result.message(), result.state());
}

void SnackbarUtil::say(const QString& text, MessageType type) {
    // Checked here because present passes on whatever it is given, an empty text included; banner
    // makes no such check.
    if (text.isEmpty()) return;
    snackbar_detail::present(text, static_cast<int>(type));
}

void SnackbarUtil::banner(const QString& message, const QString& title, BannerOptions options) {
    if (SnackbarHost* h = host()) {
        h->banner(message, title, std::move(options));
    } else {
        qInfo().noquote() << "banner" << title << message;
    }
}

void SnackbarUtil::dismissTag(const QString& tag) {
    if (SnackbarHost* h = host()) h->dismissTag(tag);
}

// Walks from the widget itself up to its topmost parent, so the marked container counts as inside
// too. An object without the property yields an invalid QVariant, which reads as false, and a null
// widget answers false.
bool SnackbarUtil::inBanner(const QObject* widget) {
    // A widget's parent object is its parent widget.
    for (const QObject* w = widget; w; w = w->parent()) {
        if (w->property(bannerScopeProperty()).toBool()) return true;
    }
    return false;
}

}  // namespace zk
