#include "features/screen_unlock/ui/unlock_entry_support.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/screen_unlock/app_lock_recheck.h"
#include "themes/themes.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>

namespace zk {

namespace unlock_entry_detail {
void reportFailure(const std::exception& e) {
    qWarning() << "lock screen: the app lock failed:" << e.what();
    if (dynamic_cast<const AppLockStoreUnavailable*>(&e)) {
        SnackbarUtil::say(zk::tr(QStringLiteral("app_lock_storage_unavailable")));
    } else {
        SnackbarUtil::say(zk::tr(QStringLiteral("local_component_error"), {{QStringLiteral("code"), QStringLiteral("applock")}}));
    }
}
}  // namespace unlock_entry_detail

QCoro::Task<std::optional<bool>> verifyGuarded(std::shared_ptr<ScreenUnlock> request, QString secret) {
    try {
        auto task = request->verify(std::move(secret));
        const bool ok = co_await task;
        co_return ok;
    } catch (const std::exception& e) {
        unlock_entry_detail::reportFailure(e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> saveGuarded(std::shared_ptr<ScreenUnlock> request, QString secret) {
    try {
        auto task = request->save(std::move(secret));
        co_await task;
        co_return true;
    } catch (const std::exception& e) {
        unlock_entry_detail::reportFailure(e);
    }
    co_return false;
}

QCoro::Task<bool> reportingErrors(QCoro::Task<bool> task) {
    try {
        const bool answer = co_await task;
        co_return answer;
    } catch (const std::exception& e) {
        unlock_entry_detail::reportFailure(e);
    }
    co_return false;
}

QCoro::Task<> reportingErrors(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        unlock_entry_detail::reportFailure(e);
    }
}

QPushButton* unlockWipeButton(const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(QStringLiteral("app_lock_wipe")), parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 12px; }")
                         .arg(theme_colors::css(presentThemeColor().dangerAction().rgba())));
    QPointer<QPushButton> guard = b;
    QObject::connect(b, &QPushButton::clicked, b, [guard] {
        if (!guard || !guard->isEnabled()) return;
        guard->setEnabled(false);
        QCoro::connect(reportingErrors(AppLockRecheck::wipe()), guard.data(), [guard](bool) {
            if (guard) guard->setEnabled(true);
        });
    });
    return b;
}

}  // namespace zk
