/*
 * Turns store states, reason codes and the discard question into translated texts and widgets,
 * with no state kept between calls. The badge takes its words and its colour from the same state
 * number, so shopStateText() and shopStateTone() have to change together when a state is added.
 */
#include "services/shop/kit/ui/shop_console.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

QCoro::Task<bool> shopConfirmLeave() {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("sys_discard_title"));
    args.content = zk::tr(QStringLiteral("sys_discard_desc"));
    args.confirmText = zk::tr(QStringLiteral("shopm_discard"));
    args.danger = true;
    co_return co_await confirmDialog(std::move(args));
}

QString shopStateText(qint64 state) {
    // A 7 or a -1 becomes 0 here, so an unexpected value never reaches the translator as a key of
    // its own.
    const qint64 known = state >= 1 && state <= 4 ? state : 0;
    return zk::tr(QStringLiteral("shopm_state_") + QString::number(known));
}

BadgeTone shopStateTone(qint64 state) {
    switch (state) {
    case 1: return BadgeTone::success;
    case 2: return BadgeTone::warn;
    case 3:
    case 4: return BadgeTone::critical;
    default: return BadgeTone::neutral;
    }
}

AppBadge* shopStateBadge(qint64 state, QWidget* parent) {
    auto* badge = new AppBadge(shopStateText(state), shopStateTone(state), std::nullopt, parent);
    badge->setObjectName(QStringLiteral("shop_state_badge"));
    return badge;
}

QString shopStateReasonText(const QString& code) {
    if (code.isEmpty()) return {};
    // Only the part before the first colon picks the text: "stock:3" looks up
    // "shopm_reason_stock".
    const QString key = QStringLiteral("shopm_reason_") + code.section(QLatin1Char(':'), 0, 0);
    const QString text = zk::tr(key);
    // A key without a text comes back as itself.
    return text == key ? QString() : text;
}

QString shopmKey(const QString& key, bool personal) { return personal ? key + QStringLiteral("_p") : key; }

}  // namespace zk
