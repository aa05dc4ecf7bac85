/*
 * Turns a list of alerts into a column of notices, each followed by its own dismiss button, and
 * wires both buttons to the caller's callbacks. The column is a snapshot: a click only reports to
 * the caller, so a dismissed alert stays visible until the caller builds a new column without it.
 */
#include "page_parts/wallet/parts/ui/wallet_ext_alerts.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "widgets/ui/app_notice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The returned box has no parent and belongs to the caller. The callbacks are optional, and those
// used by buttons are copied into them because args ends with this call.
QWidget* walletExtAlerts(WalletExtAlertsArgs args) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_ext_alerts"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Puts the gap between alerts only: three alerts get two gaps, and none comes before the
    // first.
    bool first = true;
    for (const ExtAlert& alert : args.alerts) {
        if (!first) col->addSpacing(12);
        first = false;
        // The sequence number keeps the object names apart: alert 7 yields wallet_ext_alert_7,
        // wallet_ext_alert_check_7 and wallet_ext_alert_dismiss_7. Two alerts with the same number
        // would share names.
        const QString n = QString::number(alert.seq);
        // Asked once per build.
        const QString url = args.urlOf ? args.urlOf(alert) : QString();
        WalletNoticeArgs notice;
        notice.icon = AppIcon::error;
        notice.danger = true;
        notice.text = zk::tr(QStringLiteral("wallet_ext_cleared_dup"), {{QStringLiteral("hash"), alert.shortTxid()}});
        notice.key = QStringLiteral("wallet_ext_alert_") + n;
        // Without a link the label stays empty and the notice has no action. With a link but no
        // onOpen, walletNotice shows the button disabled.
        if (!url.isEmpty()) {
            notice.actionLabel = zk::tr(QStringLiteral("wallet_ext_alert_check"));
            notice.actionKey = QStringLiteral("wallet_ext_alert_check_") + n;
            if (args.onOpen) notice.onAction = [open = args.onOpen, url] { open(url); };
        }
        col->addWidget(walletNotice(std::move(notice)));
        auto* dismiss = new QPushButton(zk::tr(QStringLiteral("wallet_ext_alert_dismiss")));
        dismiss->setObjectName(QStringLiteral("wallet_ext_alert_dismiss_") + n);
        dismiss->setFlat(true);
        dismiss->setProperty("variant", QStringLiteral("text"));
        if (args.onDismiss)
            QObject::connect(dismiss, &QPushButton::clicked, dismiss, [onDismiss = args.onDismiss, alert] { onDismiss(alert); });
        // The stretch before the button pushes it to the end of the row.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(dismiss);
        col->addLayout(row);
    }
    return box;
}

}  // namespace zk
