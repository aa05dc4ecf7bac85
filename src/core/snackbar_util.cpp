#include "core/snackbar_util.h"

#include <QDebug>

namespace zk {

namespace snackbar_detail {
SnackbarUtil::Presenter& presenter() {
    static SnackbarUtil::Presenter p;
    return p;
}
SnackbarUtil::BannerHost*& bannerHost() {
    static SnackbarUtil::BannerHost* h = nullptr;
    return h;
}
void present(const QString& text, int kind) {
    if (presenter()) {
        presenter()(text, kind);
    } else {
        qInfo().noquote() << "toast" << kind << text;
    }
}
}  // namespace snackbar_detail

void SnackbarUtil::show(const Result& result) {
    if (result.message().isEmpty()) return;
    snackbar_detail::present(result.message(), result.state());
}

void SnackbarUtil::say(const QString& text, MessageType type) {
    if (text.isEmpty()) return;
    snackbar_detail::present(text, static_cast<int>(type));
}

void SnackbarUtil::banner(const QString& message, const QString& title, BannerOptions options) {
    if (BannerHost* host = snackbar_detail::bannerHost()) {
        host->banner(message, title, std::move(options));
    } else {
        qInfo().noquote() << "banner" << title << message;
    }
}

void SnackbarUtil::dismissTag(const QString& tag) {
    if (BannerHost* host = snackbar_detail::bannerHost()) host->dismissTag(tag);
}

bool SnackbarUtil::inBanner(const QObject* widget) {
    // A widget's parent object is its parent widget.
    for (const QObject* w = widget; w; w = w->parent()) {
        if (w->property(bannerScopeProperty()).toBool()) return true;
    }
    return false;
}

void SnackbarUtil::setPresenter(Presenter p) { snackbar_detail::presenter() = std::move(p); }
bool SnackbarUtil::hasPresenter() { return static_cast<bool>(snackbar_detail::presenter()); }
void SnackbarUtil::setBannerHost(BannerHost* host) { snackbar_detail::bannerHost() = host; }
SnackbarUtil::BannerHost* SnackbarUtil::bannerHost() { return snackbar_detail::bannerHost(); }

}  // namespace zk
