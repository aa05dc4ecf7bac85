/*
 * Shows the software-wallet risks and lets the person go on to import or create only after ticking
 * the acknowledgement. The controller holds the state; the view rebuilds its whole page when
 * readiness or the registered flag changes. A tick goes to the controller through setRiskAck and
 * comes back through riskAck, which enables or disables both buttons.
 */
#include "features/wallet/setup/ui/wallet_soft_intro_view.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "widgets/ui/app_notice.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

WalletSoftIntroView::WalletSoftIntroView(WalletSoftIntroController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_soft_intro_view"));
    m_stack = walletViewStack(this);
    m_controller.ready().subscribe(this, [this](bool) { rebuild(); });
    m_controller.hasRegistered().changes(this, [this](bool) { rebuild(); });
}

// Makes a new page from the controller's present state, either the loading panel or the notice.
// Nothing is carried over from the old page's widgets, so whatever must survive a rebuild has to
// live in the controller.
void WalletSoftIntroView::rebuild() {
    QWidget* page = nullptr;
    if (!m_controller.ready().get()) {
        page = walletBusy(QStringLiteral("loading"));
    } else {
        QVBoxLayout* col = nullptr;
        page = walletColumn(col);
        col->addWidget(walletTitle(zk::tr(QStringLiteral("wallet_soft_risk_title"))));
        const QStringList texts = m_controller.riskTexts();
        for (const QString& text : texts) col->addWidget(walletRiskNotice(text));
        auto* ack = new QCheckBox(zk::tr(QStringLiteral("wallet_soft_risk_ack")));
        ack->setObjectName(QStringLiteral("wallet_soft_ack"));
        // Restores the tick after a rebuild. It is set before toggled is connected, so restoring
        // it does not write back to the controller.
        ack->setChecked(m_controller.riskAck().get());
        col->addWidget(ack);
        if (m_controller.hasRegistered().get()) {
            AppNoticeArgs hint;
            hint.icon = AppIcon::info;
            hint.message = zk::tr(QStringLiteral("wallet_soft_import_hint"));
            hint.valueKey = QStringLiteral("wallet_soft_import_hint");
            col->addWidget(new AppNotice(hint));
        }
        QPushButton* import = walletButton(QStringLiteral("wallet_soft_import"), QStringLiteral("wallet_soft_import"),
                                           QStringLiteral("filled"));
        QPushButton* create = walletButton(QStringLiteral("wallet_soft_create"), QStringLiteral("wallet_soft_create"),
                                           QStringLiteral("outlined"));
        col->addWidget(import);
        col->addWidget(create);
        col->addStretch(1);
        connect(ack, &QCheckBox::toggled, this, [this](bool on) { m_controller.setRiskAck(on); });
        // The subscription is made for the import button, not for the view, because the captured
        // buttons belong to this one page and the next rebuild replaces them.
        m_controller.riskAck().subscribe(import, [import, create](bool on) {
            import->setEnabled(on);
            create->setEnabled(on);
        });
        connect(import, &QPushButton::clicked, this, [this] { m_controller.toImport(); });
        connect(create, &QPushButton::clicked, this, [this] { m_controller.toCreate(); });
    }
    walletSwapPage(m_stack, page, WalletSwap::now);
}

}  // namespace zk
