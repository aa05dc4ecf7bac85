/*
 * Builds a scrollable, centred column with the notice and two buttons, and mirrors the
 * controller's busy state onto them. Each button only passes its mode, "import" or "create", to
 * the controller's start; the work and its outcome stay there, and the view hears back through
 * busy alone.
 */
#include "features/wallet/login/ui/wallet_login_local_view.h"

#include "core/translator.h"
#include "features/wallet/login/wallet_login_local_controller.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

WalletLoginLocalView::WalletLoginLocalView(WalletLoginLocalController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_login_local_view"));
    auto* column = new QWidget;
    column->setMaximumWidth(300);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 24, 0, 24);
    col->setSpacing(0);

    col->addWidget(
        appNotice(QStringLiteral("wallet-login-notice"), zk::tr(QStringLiteral("wallet_login_notice"))).make());
    col->addSpacing(24);

    m_import = new QPushButton(zk::tr(QStringLiteral("wallet_login_import")));
    m_import->setObjectName(QStringLiteral("wallet-login-import"));
    m_import->setProperty("variant", QStringLiteral("filled"));
    m_import->setMinimumHeight(44);
    // A layout inside the button puts the spinner on the button's own face, in the place of the
    // label that showBusy empties.
    auto* importRow = new QHBoxLayout(m_import);
    importRow->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner;
    m_spinner->hide();
    importRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    col->addWidget(m_import);
    col->addSpacing(12);

    m_create = new QPushButton(zk::tr(QStringLiteral("wallet_login_create")));
    m_create->setObjectName(QStringLiteral("wallet-login-create"));
    m_create->setProperty("variant", QStringLiteral("outlined"));
    m_create->setMinimumHeight(44);
    col->addWidget(m_create);
    col->addStretch(1);

    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    // The weight of 100 against 1 and 1 matters on narrow windows: with 288 points to share, the
    // column gets about 282 of them. With equal weights it would shrink to roughly a third.
    row->addWidget(column, 100);  // up to its 300 points; the sides share the rest
    row->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_import, &QPushButton::clicked, this, [this] { m_controller.start(QStringLiteral("import")); });
    connect(m_create, &QPushButton::clicked, this, [this] { m_controller.start(QStringLiteral("create")); });
    m_controller.busy().subscribe(this, [this](bool busy) { showBusy(busy); });
}

// The label is emptied while the spinner shows, as both are centred on the same button. Both
// buttons are disabled because one start blocks the other mode too.
void WalletLoginLocalView::showBusy(bool busy) {
    m_import->setText(busy ? QString() : zk::tr(QStringLiteral("wallet_login_import")));
    m_spinner->setVisible(busy);
    m_import->setEnabled(!busy);
    m_create->setEnabled(!busy);
}

}  // namespace zk
