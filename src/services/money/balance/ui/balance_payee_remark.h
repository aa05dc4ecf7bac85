// What the payee wrote and who they are, as the payer sees it before paying: a
// remark set by the payee is marked as theirs (it is not the app speaking), and
// the payee's details open from the first-payment warning.
//
// Object names: "balance_payee_remark", "balance_payee_remark_badge" and the
// remark's own value key; "balance_payee_info", "balance_payee_info_name",
// "balance_payee_info_sn", "balance_payee_info_realname".
#pragma once

#include "models/money/balance/balance_records.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zk {

class BalanceSendFlow;
class OverlayHost;

// The label, the "by payee" badge and the remark beside an amber bar; the
// remark's label carries valueKey.
QWidget* makeBalancePayeeRemark(const QString& remark, const QString& valueKey, QWidget* parent = nullptr);

// The payee's details sheet on host (the window's when null); completes when it closes.
QCoro::Task<> showBalancePayeeInfo(BalancePeer payee, ImAvatarPorts avatars, OverlayHost* host = nullptr);

// The first-payment warning's action: the details, then the flow hears they
// were seen, unless the sheet that asked (alive) went meanwhile.
QCoro::Task<> balanceViewPayee(QPointer<QWidget> alive, BalanceSendFlow* flow, BalancePeer payee, ImAvatarPorts avatars);

}  // namespace zk
