// The store transfer sheet: the recipient's serial number, whether the owner
// stays on as staff, and the start under verification. The number's error
// shows while what was typed is none, a blank one's from the first press on;
// an invalid number never reaches the server.
// The sheet closes with true once a transfer started, or when its outcome is
// unknown ("shop.uncertain"), so the console reloads and shows the server's
// view; a failure keeps the sheet and what was typed.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopTransferDeps {
    // "/shop/transfer/start" under verification: none when cancelled.
    std::function<QCoro::Task<std::optional<Result>>(QString merchantid, QString sn, bool keepMe)> start;
    std::function<void(const QString& text, MessageType kind)> toast;
};

struct ShopTransferState {
    QString sn;
    bool keepMe = false;
    bool busy = false;
    bool tried = false;
};

class ShopTransferController : public QObject {
    Q_OBJECT
public:
    ShopTransferController(ShopTransferDeps deps, ShopManage store, QObject* parent = nullptr);

    const Rx<ShopTransferState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    // "shopm_err_sn" while the typed text is no serial number, and for a blank one once tried; else empty.
    QString snError() const;
    // The notice's lines, translated.
    QStringList noticeLines() const;

    void setSn(const QString& sn);
    void setKeepMe(bool on);
    void startNow();
    QCoro::Task<> start();

    // expire_ms of a start's answer: an integer or a decimal text; 0 when absent or unreadable.
    static qint64 expireOf(const Result& result);

Q_SIGNALS:
    void closeWith(bool started);

private:
    ShopTransferDeps m_deps;
    ShopManage m_store;
    Rx<ShopTransferState> m_state;
};

}  // namespace zk
