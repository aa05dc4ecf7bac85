// The warning above the system page's groups while the app lock keeps its
// secrets in private files instead of the system keyring; an empty box of no
// size otherwise. Object name of the notice: "app_lock_file_notice".
#pragma once

#include <QWidget>

namespace zk {

class AppLockService;

class AppLockKeyringNotice : public QWidget {
    Q_OBJECT
public:
    explicit AppLockKeyringNotice(AppLockService* lock, QWidget* parent = nullptr);

private:
    void showFallback(bool fallback);
};

}  // namespace zk
