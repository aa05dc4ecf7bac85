/*
 * Draws the wallet-signature step purely from the controller's present state. Every watched
 * change, whether of the sources, the signing phase, the error or the lock, leads to the same full
 * rebuild, so no widget is updated in place and the order in which the values change does not
 * matter. Clicks go back to the controller as a retry or as the chosen source, and what follows
 * from them returns as further changes.
 */
#include "features/wallet/login/ui/wallet_sign_step.h"

#include "core/translator.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace wallet_sign_step_detail {

}  // namespace wallet_sign_step_detail

WalletSignStep::WalletSignStep(ValidateController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_sign_step"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const WalletSignState& w = m_controller.walletSign();
    w.loading().changes(this, [this](bool) { rebuild(); });
    w.loadFailed().changes(this, [this](bool) { rebuild(); });
    w.sources().changes(this, [this](const WalletSignSources&) { rebuild(); });
    w.phase().changes(this, [this](WalletSignPhase) { rebuild(); });
    w.error().changes(this, [this](const QString&) { rebuild(); });
    m_controller.lockUntil().changes(this, [this](qint64) { rebuild(); });
    m_controller.lockMessage().changes(this, [this](const QString&) { rebuild(); });
    // The first drawing is made here, so that a state reached before the step was opened shows
    // without waiting for a change.
    rebuild();
}

void WalletSignStep::rebuild() {
    namespace d = wallet_sign_step_detail;
    // A rebuild may be set off by a click on a button that is about to be removed, so the old
    // widgets must not be destroyed while that button is still emitting.
    clearLayoutLater(m_column);
    const WalletSignState& w = m_controller.walletSign();
    // The checks run in order of precedence: loading hides a failure from an earlier attempt, and
    // a failure hides the source list. Both return early, so the code below can rely on a finished
    // load.
    if (w.loading().get()) {
        auto* spinner = new AppInlineSpinner;
        spinner->setObjectName(QStringLiteral("wallet_sign_loading"));
        m_column->addSpacing(24);
        m_column->addWidget(spinner, 0, Qt::AlignHCenter);
        m_column->addSpacing(24);
        return;
    }
    if (w.loadFailed().get()) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        args.compact = true;
        args.retryKey = QStringLiteral("wallet_sign_retry");
        // The callback is stored in the panel's arguments, so it holds a guarded pointer and does
        // nothing once the step is gone.
        QPointer<WalletSignStep> self(this);
        args.onRetry = [self] {
            if (self) self->m_controller.retryWalletSignSources();
        };
        auto* panel = new AppErrorState(args);
        panel->setObjectName(QStringLiteral("wallet_sign_load_failed"));
        m_column->addWidget(panel);
        return;
    }
    const bool signing = w.signing();
    // Signing wins over an error: a text left from a failed attempt is hidden while the next one
    // runs, and shows again only if it is still set afterwards.
    if (signing || !w.error().get().isEmpty()) {
        m_column->addWidget(
            signing ? appNotice(QStringLiteral("wallet_sign_signing"), zk::tr(QStringLiteral("wallet_sign_signing")))
                          .icon(AppIcon::hourglass)
                          .make()
                    : appNotice(QStringLiteral("wallet_sign_error"), w.error().get(), NoticeTone::danger).make());
        m_column->addSpacing(16);
    }
    // A pending time or a message only says that some lock exists; lockedFor then decides whether
    // it concerns the wallet signature, so a lock on another method leaves these buttons usable.
    const bool locked = (m_controller.lockUntil().get() > 0 || !m_controller.lockMessage().get().isEmpty()) &&
                        m_controller.lockedFor(QStringLiteral("walletsign"));
    const WalletSignSources sources = w.sources().get();
    const ThemeColor& theme = presentThemeColor();
    for (int i = 0; i < sources.size(); ++i) {
        const WalletSignSourcePtr source = sources[i];
        const bool first = i == 0;
        const QString kind = source->kind();
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("wallet_sign_") + kind);
        button->setProperty("variant", first ? QStringLiteral("filled") : QStringLiteral("outlined"));
        button->setMinimumHeight(44);
        // While signing, the spinner takes the place of the first button's icon and text,
        // whichever source was pressed; the others keep their labels and are just disabled.
        if (first && signing) {
            auto* row = new QHBoxLayout(button);
            row->setContentsMargins(12, 0, 12, 0);
            row->addStretch(1);
            row->addWidget(new AppInlineSpinner);
            row->addStretch(1);
        } else {
            // The button's own text and icon, so the skin's button colours apply to both.
            const QColor fg = first ? theme.onPrimary() : theme.primary();
            button->setIcon(AppIcons::icon(kind == QLatin1String("local") ? AppIcon::wallet : AppIcon::share, fg, 18));
            button->setIconSize(QSize(18, 18));
            button->setText(zk::tr(wallet_sign::labelOf(kind)));
        }
        button->setEnabled(!signing && !locked);
        QPointer<WalletSignStep> self(this);
        // The source is captured by value and not by index, so the click submits the one this
        // button was built for even if the list has been replaced since.
        connect(button, &QPushButton::clicked, this, [self, source] {
            if (self) self->m_controller.submitWalletSign(source);
        });
        // The gap goes before every button but the first: three sources give two gaps, 12 points
        // each, and none trails the last button.
        if (!first) m_column->addSpacing(12);
        m_column->addWidget(button);
    }
    if (sources.isEmpty()) {
        auto* none = new QLabel(zk::tr(QStringLiteral("wallet_sign_no_source")));
        none->setObjectName(QStringLiteral("wallet_sign_none"));
        none->setTextFormat(Qt::PlainText);
        none->setWordWrap(true);
        none->setProperty("textRole", QStringLiteral("secondary"));
        m_column->addWidget(none);
    }
}

}  // namespace zk
