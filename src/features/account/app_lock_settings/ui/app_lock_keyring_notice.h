// The warning above the system page's groups while the app lock keeps its
// secrets in private files instead of the system keyring; an empty box of no
// size otherwise. Object name of the notice: "app_lock_file_notice".
#pragma once

#include "core/rx.h"

#include <QWidget>

namespace zk {

class AppLockKeyringNotice : public QWidget {
    Q_OBJECT
public:
    // inFallback: the app lock's flag, true while its secrets are in private files.
    explicit AppLockKeyringNotice(const Rx<bool>& inFallback, QWidget* parent = nullptr);

private:
    void showFallback(bool fallback);
};

}  // namespace zk
