#include "features/account/app_lock_settings/ui/app_lock_keyring_notice.h"

#include "core/translator.h"
#include "widgets/ui/app_notice.h"

#include <QVBoxLayout>

namespace zk {

AppLockKeyringNotice::AppLockKeyringNotice(const Rx<bool>& inFallback, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    inFallback.subscribe(this, [this](const bool& fallback) { showFallback(fallback); });
}

void AppLockKeyringNotice::showFallback(bool fallback) {
    auto* notice = findChild<AppNotice*>(QStringLiteral("app_lock_file_notice"));
    if (fallback == (notice != nullptr)) return;
    if (!fallback) {
        delete notice;
        layout()->setContentsMargins(0, 0, 0, 0);
        updateGeometry();
        return;
    }
    AppNoticeArgs args;
    args.icon = AppIcon::warning;
    args.warn = true;
    args.message = zk::tr(QStringLiteral("app_lock_file_fallback_notice"));
    args.valueKey = QStringLiteral("app_lock_file_notice");
    layout()->setContentsMargins(16, 0, 16, 12);
    layout()->addWidget(new AppNotice(std::move(args)));
    updateGeometry();
}

}  // namespace zk
