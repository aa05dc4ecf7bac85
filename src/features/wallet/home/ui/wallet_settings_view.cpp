/*
 * Builds the wallet settings page from the controller's state and replaces it whole after a change
 * of state, style or palette. The helpers at the top turn a set of arguments into a styled row,
 * and the ready page stacks such rows in cards. The security and delete sections appear only when
 * the controller offers key items, while currency and visibility are there in either case. Taps
 * call the controller, whose notices lead to the next rebuild, so a row's spinner, subtitle and
 * switch follow its values rather than the tap. The controller must outlive the view, as the rows
 * keep a pointer to it.
 */
#include "features/wallet/home/ui/wallet_settings_view.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace wallet_settings_view_detail {

// The skin colour at alpha 200 in dark skins, 160 in light ones.
QColor mutedColor() {
    const ThemeColor& theme = presentThemeColor();
    QColor c = theme.primary();
    c.setAlpha(theme.isDark() ? 200 : 160);
    return c;
}

// Writes the alpha along with the colour, which QColor::name() drops by default; the muted texts
// and the dividers depend on it.
QString colorCss(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()); }

// A label for one line or for a limited number of them. Above one line the text wraps and its
// height is capped, so a longer text is cut off instead of stretching the row.
QLabel* text(const QString& value, int points, const QColor& color, int lines = 1, bool bold = false) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = l->font();
    f.setPointSize(points);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(color)));
    // Measured after setFont, since the metrics must be those of the final size. With a line
    // spacing of 16 pixels, two lines give a cap of 34.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

QLabel* iconLabel(AppIcon icon, const QColor& color) {
    auto* l = new QLabel;
    // Drawn for the screen's pixel ratio so that it stays sharp on dense displays, while the label
    // keeps a size of 24 logical pixels.
    l->setPixmap(AppIcons::pixmap(icon, color, 24, l->devicePixelRatioF()));
    l->setFixedSize(24, 24);
    return l;
}

QWidget* chevron() { return iconLabel(AppIcon::chevronRight, mutedColor()); }

QWidget* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // The 16 pixel margins match the side padding of the rows, so the line starts where their
    // icons do.
    line->setStyleSheet(QStringLiteral("background: %1; margin-left: 16px; margin-right: 16px;").arg(colorCss(presentThemeColor().divider())));
    return line;
}

// What a settings row is made from. The trailing widget is handed over to the row, so the caller
// must not keep or delete it; leaving it null lets the row choose.
struct RowArgs {
    AppIcon icon = AppIcon::info;
    QString title;
    QString subtitle;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
    bool warn = false;
    bool danger = false;
    bool busy = false;
    QString key;
};

// A settings row: icon, title, an optional two-line subtitle, and a spinner, the caller's trailing or a chevron.
QWidget* row(RowArgs a) {
    const ThemeColor& theme = presentThemeColor();
    const QColor fore = a.danger ? theme.dangerAction() : theme.primary();
    AppRecordRowArgs r;
    r.leading = iconLabel(a.icon, fore);
    r.title = text(a.title, 14, fore);
    if (!a.subtitle.isEmpty()) r.subtitle = text(a.subtitle, 12, a.warn ? theme.warnText() : mutedColor(), 2);
    // Busy comes before the caller's widget, and that before the chevron, which is added only if
    // the row can be tapped. A row with none of these has an empty end.
    if (a.busy) {
        r.trailing = new AppInlineSpinner;
        // The spinner has taken its place and no parent owns it yet, so it would leak if it were
        // not deleted here.
        delete a.trailing;
    } else if (a.trailing) {
        r.trailing = a.trailing;
    } else if (a.onTap) {
        r.trailing = chevron();
    }
    // The trailing slot has been settled above; the row's own chevron would be a second one.
    r.chevron = false;
    // A busy row loses its tap, so its action cannot be started again while it runs. The move
    // comes last because the chevron choice above still had to test onTap.
    if (!a.busy) r.onTap = std::move(a.onTap);
    r.padding = QMargins(16, 12, 16, 12);
    r.trailingFraction = 0.3;
    auto* built = new AppRecordRow(std::move(r));
    built->setObjectName(a.key);
    built->setProperty("busy", a.busy);
    return built;
}

}  // namespace wallet_settings_view_detail

WalletSettingsView::WalletSettingsView(WalletSettingsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_settings_view"));
    m_stack = walletViewStack(this);
    // A page built anew after a language change reads again what follows the language (the default fiat).
    m_controller.followLanguage();
    // Connected after followLanguage, so what that call changes at once is picked up by the
    // rebuild at the end instead of queueing another.
    const WalletSettingsController& c = m_controller;
    // A change in one of these redraws the page. Values such as soft, vaultStatus, bioAvailable
    // and fiats are read by the rebuild but do not start one.
    for (RxNotifier* n : {c.phase().notifier(), c.visibility().notifier(), c.addresses().notifier(), c.listError().notifier(),
                          c.savingFamily().notifier(), c.deleting().notifier(), c.fiat().notifier(), c.biometric().notifier(),
                          c.bioBusy().notifier(), c.bioChanged().notifier(), c.backedUp().notifier()})
        connect(n, &RxNotifier::changed, this, [this] { soon(); });
    rebuild();
}

// Merges a burst of changes into one rebuild: the first call queues it, later ones return until it
// has begun. Since it runs from the event loop, the page is not replaced in the middle of a style
// change or while its own switch is still sending its signal.
void WalletSettingsView::soon() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void WalletSettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The rows' colours are those of the skin they were built under.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) soon();
}

void WalletSettingsView::rebuild() {
    // Reset first, so that a change made while the page is being built can queue the next rebuild.
    m_pending = false;
    WalletSettingsController* c = &m_controller;
    QWidget* page = nullptr;
    switch (c->phase().get()) {
    case WalletSettingsPhase::loading:
        page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        break;
    case WalletSettingsPhase::error: {
        AppErrorStateArgs args;
        args.message = c->error().get();
        args.messageKey = QStringLiteral("wallet_set_error");
        args.onRetry = [c] { c->reload(); };
        page = new AppErrorState(args);
        break;
    }
    case WalletSettingsPhase::ready:
        page = buildReady();
        break;
    }
    // Takes the focus away from the old page before it is swapped out, so that Qt does not move it
    // to an unrelated widget.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
}

QWidget* WalletSettingsView::buildReady() {
    namespace d = wallet_settings_view_detail;
    WalletSettingsController* c = &m_controller;
    const ThemeColor& theme = presentThemeColor();
    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("wallet_settings_body"));
    // Spacing is zero so that rows and dividers touch; each row brings its own padding, and the
    // card adds just 4 pixels above and below.
    const auto card = [](const QList<QWidget*>& children) {
        auto* built = new AppFormCard(children, QMargins(0, 4, 0, 4));
        built->column()->setSpacing(0);
        return built;
    };

    const WalletVaultState& status = c->vaultStatus().get();
    // The result can be null, when there is no notice to add.
    if (QWidget* notices = walletSoftNotices(!c->soft().get(), status.persistent, status.keyringMissing)) body->addChild(notices);

    // Read once for the whole build, so the security section at the top and the delete section at
    // the bottom appear or stay away together.
    const bool keys = c->keyItems();
    if (keys) {
        body->addChild(new AppFormSection(zk::tr(QStringLiteral("wallet_set_security")), true, true));
        QList<QWidget*> rows;
        d::RowArgs backup;
        backup.icon = AppIcon::key;
        backup.title = zk::tr(QStringLiteral("wallet_backup_title"));
        backup.subtitle = zk::tr(c->backedUp().get() ? QStringLiteral("wallet_set_backed_up") : QStringLiteral("wallet_set_not_backed_up"));
        // Without a backup the subtitle changes its colour as well as its words.
        backup.warn = !c->backedUp().get();
        backup.onTap = [c] { c->openBackup(); };
        backup.key = QStringLiteral("wallet_set_backup");
        rows << d::row(std::move(backup)) << d::divider();
        d::RowArgs password;
        password.icon = AppIcon::lock;
        password.title = zk::tr(QStringLiteral("wallet_password_change"));
        password.onTap = [c] { c->openPasswordChange(); };
        password.key = QStringLiteral("wallet_set_password");
        rows << d::row(std::move(password));
        // A software wallet gets no biometric row, and the divider is added inside this branch so
        // that the card does not end with a loose line.
        if (!c->soft().get()) {
            d::RowArgs bio;
            bio.icon = AppIcon::fingerprint;
            bio.title = zk::tr(QStringLiteral("wallet_bio_title"));
            // When biometrics cannot be used, the subtitle gives the reason found in the status
            // instead of the description.
            bio.subtitle = c->bioAvailable().get() ? zk::tr(QStringLiteral("wallet_bio_desc"))
                                                   : zk::tr(appLockBioWhyKey(c->bioStatus().get()));
            bio.busy = c->bioBusy().get();
            // While busy the spinner takes this slot, so a switch made here would only be deleted
            // again by the row.
            if (!bio.busy) {
                auto* toggle = new AppSwitch(c->biometric().get());
                toggle->setObjectName(QStringLiteral("wallet_set_bio_switch"));
                // The switch stays usable when biometrics are on but no longer available, so they
                // can still be turned off. It is disabled only when they are both unavailable and
                // off.
                toggle->setEnabled(c->bioAvailable().get() || c->biometric().get());
                connect(toggle, &AppSwitch::toggled, this, [c](bool on) {
                    // Only a real difference is passed on; a toggle that lands on the value the
                    // controller already holds would otherwise start a needless switch.
                    if (on != c->biometric().get()) c->switchBiometric(on);
                });
                bio.trailing = toggle;
            }
            bio.key = QStringLiteral("wallet_set_bio");
            rows << d::divider() << d::row(std::move(bio));
        }
        body->addChild(card(rows));
        if (c->bioChanged().get() && !c->soft().get()) {
            WalletNoticeArgs changed;
            changed.icon = AppIcon::warning;
            changed.text = zk::tr(QStringLiteral("wallet_bio_changed"));
            changed.warn = true;
            changed.key = QStringLiteral("wallet_set_bio_changed");
            body->addChild(walletNotice(std::move(changed)));
        }
    }

    // The last argument is true for whichever section opens the page: security when it is shown,
    // this one when it is not.
    body->addChild(new AppFormSection(zk::tr(QStringLiteral("wallet_set_fiat")), true, !keys));
    AppFiatFieldArgs fiat;
    // The current code and the list below are both put in upper case so that they can match: "usd"
    // here and "USD" in the list become the same entry.
    fiat.value = c->fiat().get().toUpper();
    fiat.label = zk::tr(QStringLiteral("wallet_set_fiat"));
    fiat.icon = AppIcon::payments;
    for (const QString& code : c->fiats().get()) fiat.quotable << code.toUpper();
    fiat.onChanged = [c](const QString& code) { c->chooseFiat(code); };
    auto* fiatField = new AppFiatField(std::move(fiat));
    fiatField->setObjectName(QStringLiteral("wallet_set_fiat"));
    auto* fiatCard = new AppFormCard({fiatField});
    body->addChild(fiatCard);

    body->addChild(new AppFormSection(zk::tr(QStringLiteral("wallet_visibility"))));
    QList<QWidget*> visibility;
    const QList<WalletVisibilityRow> rows = c->visibilityRows();
    // A failed list comes before any rows, so rows the controller may still hold are not shown
    // beside the error. The retry reloads the list alone, not the page.
    if (!c->listError().get().isEmpty()) {
        AppErrorStateArgs err;
        err.message = c->listError().get();
        err.compact = true;
        err.messageKey = QStringLiteral("wallet_set_list_error");
        err.onRetry = [c] { c->reloadList(); };
        visibility << new AppErrorState(err);
    } else if (!rows.isEmpty()) {
        const QString saving = c->savingFamily().get();
        for (const WalletVisibilityRow& r : rows) {
            // The divider goes in front of every row but the first, so three rows get two lines
            // and none hangs at the end.
            if (!visibility.isEmpty()) visibility << d::divider();
            // A family with no entry in the map counts as 1, for the label as well as for the
            // property set on the row.
            const int value = c->visibility().get().value(r.family, 1);
            // Saving is tracked by family while the object names use the row's key, so rows of the
            // same family would turn busy together.
            const bool busy = saving == r.family;
            const QString address = c->addresses().get().value(r.family);
            const QStringList shared = c->sharedWith(r);

            auto* icon = new ChainIcon(r.family, r.network, 24);
            icon->setObjectName(QStringLiteral("wallet_set_vis_icon_") + r.key);
            auto* title = new QWidget;
            auto* line = new QHBoxLayout(title);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            QLabel* name = d::text(r.network ? r.network->name : walletFamilyLabel(r.family), 14, theme.primary(), 1, true);
            // With its width hint ignored, a long name gives way and takes only what is left, so
            // the visibility value beside it keeps its full width.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->addWidget(name, 1);
            QLabel* shown = d::text(walletVisibilityLabel(value), 13, theme.primary());
            shown->setObjectName(QStringLiteral("wallet_set_vis_value_") + r.key);
            line->addWidget(shown, 0);
            auto* sub = new QWidget;
            auto* subCol = new QVBoxLayout(sub);
            subCol->setContentsMargins(0, 2, 0, 0);
            subCol->setSpacing(2);
            // An address that is not known leaves no gap; the row then shows only the shared
            // names, if there are any.
            if (!address.isEmpty()) {
                WalletAddressTextArgs text;
                text.text = address;
                text.pointSize = 12;
                text.tone = WalletAddressTone::muted;
                text.selectable = true;
                subCol->addWidget(new WalletAddressText(text));
            }
            if (!shared.isEmpty()) {
                // The joined names can run long, so up to three lines are allowed before the text
                // is cut.
                QLabel* names = d::text(zk::tr(QStringLiteral("wallet_visibility_shared"), {{QStringLiteral("names"), shared.join(QStringLiteral(" / "))}}),
                                        12, d::mutedColor(), 3);
                names->setObjectName(QStringLiteral("wallet_set_vis_shared_") + r.key);
                subCol->addWidget(names);
            }
            AppRecordRowArgs a;
            a.leading = icon;
            a.title = title;
            a.subtitle = sub;
            a.trailing = busy ? static_cast<QWidget*>(new AppInlineSpinner) : d::chevron();
            a.chevron = false;
            a.topAlign = true;
            a.padding = QMargins(16, 12, 16, 12);
            a.trailingFraction = 0.1;
            // The family is copied into the closure because r refers to a list that is gone by the
            // time of the tap. While busy there is no tap, so a second change for the family
            // cannot be opened from here.
            if (!busy) a.onTap = [c, family = r.family] { c->openVisibility(family); };
            auto* built = new AppRecordRow(std::move(a));
            built->setObjectName(QStringLiteral("wallet_set_vis_") + r.key);
            built->setProperty("visibilityValue", value);
            built->setProperty("busy", busy);
            visibility << built;
        }
    } else {
        // Reached only when the list has neither an error nor rows, so the card is not left blank.
        auto* none = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("wallet_visibility_none")));
        none->setObjectName(QStringLiteral("wallet_set_vis_none"));
        visibility << none;
    }
    body->addChild(card(visibility));
    WalletNoticeArgs about;
    about.text = zk::tr(QStringLiteral("wallet_visibility_desc"));
    body->addChild(walletNotice(std::move(about)));

    if (keys) {
        body->addChild(new AppFormSection(zk::tr(QStringLiteral("wallet_set_danger"))));
        d::RowArgs remove;
        remove.icon = AppIcon::trash;
        remove.title = zk::tr(QStringLiteral("wallet_delete_title"));
        remove.subtitle = zk::tr(QStringLiteral("wallet_delete_row_desc"));
        remove.danger = true;
        // The tap is set below even while deleting; the row drops it when busy, so a running
        // deletion cannot be started twice from here.
        remove.busy = c->deleting().get();
        remove.onTap = [c] { c->startDelete(); };
        remove.key = QStringLiteral("wallet_set_delete");
        body->addChild(card({d::row(std::move(remove))}));
    }
    // The body has no parent yet; the caller has to place it in the stack.
    return body;
}

}  // namespace zk
