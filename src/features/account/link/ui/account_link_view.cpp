/*
 * Draws the account link page from the controller's observable state and sends the button taps
 * back to it. The view keeps no copy of the rows: a change to one of the five values it subscribes
 * to throws the content away and builds it again. A tap calls the controller, and what the tap
 * changed comes back as another rebuild. The helpers in the detail namespace return widgets
 * without a parent, which the layouts and cards built here take in. The one thing remembered
 * between builds is whether the rows were laid out narrow, so that a resize can tell when they no
 * longer fit.
 */
#include "features/account/link/ui/account_link_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/account/link/account_link_controller.h"
#include "models/account/common/account_settings_text.h"
#include "models/wallet/common/wallet_source.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_oauth_icon.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zk {

namespace account_link_view_detail {

// The format is fixed to plain text because emails and wallet names pass through here; with Qt's
// automatic detection, a value that looks like markup would be rendered as rich text.
QLabel* plain(const QString& text, double points, bool faint = false) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (faint) l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// The button is also the context object of the connection, so the handler and what it captured go
// away with the button at the next rebuild.
QPushButton* action(const QString& text, const QString& name, bool danger, bool enabled, std::function<void()> onTap) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("variant", danger ? QStringLiteral("dangerText") : QStringLiteral("text"));
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// Leading badge, a title over a subtitle, the action at the end; on a narrow
// row the action goes under the subtitle and the row keeps an inset of its own.
QWidget* row(const QString& name, QWidget* lead, QLabel* title, QLabel* subtitle, QPushButton* button, bool narrow,
             int width) {
    // The row takes ownership of every widget passed in through its layouts. The lead may be null,
    // and the text then starts at the row's edge; title, subtitle and button are used without a
    // check.
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(narrow ? 12 : 0, 6, narrow ? 12 : 0, 6);
    h->setSpacing(12);
    if (lead) h->addWidget(lead, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(title);
    col->addWidget(subtitle);
    h->addLayout(col, 1);
    if (narrow) {
        col->addWidget(button, 0, Qt::AlignLeft);
    } else {
        // The cap keeps a long translated action from squeezing the text: a row 368 wide gives
        // int(128.8), so 128 pixels. The lower bound of 1 matters when the page is 32 pixels wide
        // or less, since the width passed in is then zero or negative.
        button->setMaximumWidth(qMax(1, int(0.35 * width)));
        h->addWidget(button, 0, Qt::AlignVCenter);
    }
    return w;
}

// The add button: an inline spinner while a wallet login is being added or removed.
QPushButton* addButton(bool busy, bool atLimit, std::function<void()> onTap) {
    // While busy the text is left out, because the spinner is laid out inside the button and would
    // be drawn over it. The button is disabled both when busy and at the limit, but only the busy
    // state changes its look here.
    auto* b = new QPushButton(busy ? QString() : zk::tr(QStringLiteral("account_wallet_login_add")));
    b->setObjectName(QStringLiteral("wallet-login-add"));
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (busy) {
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    } else {
        b->setIcon(AppIcons::themed(AppIcon::plus));
    }
    b->setEnabled(!busy && !atLimit);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// The source a wallet login row shows: the own wallet, a named app, else WalletConnect.
WalletSource sourceOf(const WalletLoginRow& row) {
    // The order of the checks decides the icon. Source 1 is the own wallet whatever name it
    // carries; source 2 with a name of blanks only is trimmed to empty and becomes WalletConnect;
    // the rest, including another source value without a name, is external with the row's address.
    if (row.source == 1) return WalletSource::local();
    const QString name = row.wallet.trimmed();
    if (row.source == 2 && name.isEmpty()) return WalletSource::walletConnect();
    return WalletSource::external(row.address, name);
}

}  // namespace account_link_view_detail

namespace alv = account_link_view_detail;

// The controller is held by reference, so it has to outlive the view.
AccountLinkView::AccountLinkView(AccountLinkController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("account_link_view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    m_box = new QVBoxLayout(content);
    m_box->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ViewScope(&controller, content, this));
    // The box must exist before these subscriptions, as each handler refills it. Passing this as
    // the context ends them with the view. A further value that has to refresh the page by itself
    // needs a subscription here too.
    controller.loaded().changes(this, [this](bool) { rebuild(); });
    controller.links().changes(this, [this](const auto&) { rebuild(); });
    controller.walletRows().changes(this, [this](const auto&) { rebuild(); });
    controller.walletBusy().changes(this, [this](bool) { rebuild(); });
    controller.walletEnabled().changes(this, [this](bool) { rebuild(); });
    // The first content is built directly, so the page shows the loading state or the rows without
    // waiting for a change.
    rebuild();
}

// The rows' width: the page less the form's margins.
bool AccountLinkView::narrowNow() const { return narrowRow(width() - 32, KitTextScale::of(this)); }

void AccountLinkView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only a crossing between the narrow and the wide layout rebuilds; other resizes keep the
    // widgets, and with them the focus and any selected address text.
    if (narrowNow() != m_narrow) rebuild();
}

void AccountLinkView::rebuild() {
    AccountLinkController& c = m_controller;
    // Stored before anything is built, so that the next resize compares against the layout
    // actually on screen.
    m_narrow = narrowNow();
    // The 32 is the left and right margin of 16 each given to the form body at the end, the same
    // amount that narrowNow takes off. The three places have to change together.
    const int rowWidth = width() - 32;
    // Focus is dealt with while the old widgets are still in place. If the controller changes
    // state inside a click handler, this runs while the clicked button is still emitting, so the
    // old widgets have to outlive the call and cannot be deleted on the spot.
    handFocusOff(this, nullptr);
    clearLayoutLater(m_box);
    // Until the first load is done the page holds the busy logo alone. The change of the loaded
    // flag brings the rebuild that replaces it with the rows.
    if (!c.loaded().get()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("account_link_loading"));
        m_box->addWidget(logo, 1, Qt::AlignCenter);
        return;
    }
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(alv::plain(zk::tr(QStringLiteral("account_link_tip")), 12, true));
    if (c.links().get().isEmpty()) {
        col->addWidget(alv::plain(zk::tr(QStringLiteral("coming_soon")), 14, true), 0, Qt::AlignHCenter);
    } else {
        QList<QWidget*> rows;
        for (const LinkRow& r : c.links().get()) {
            // A linked row shows its email, or the general "linked" text when the email is empty.
            // An unlinked row says whether linking is possible, which is the same flag that
            // enables its button below.
            const QString status = r.linked ? (r.email.isEmpty() ? zk::tr(QStringLiteral("account_linked")) : r.email)
                                            : zk::tr(r.canLink ? QStringLiteral("account_not_linked")
                                                               : QStringLiteral("account_link_unsupported"));
            QLabel* name = alv::plain(r.name(), 14);
            name->setObjectName(QStringLiteral("link-name-") + r.provider);
            // Copied because the handlers run long after the loop's row is gone. Capturing c by
            // reference binds to the controller itself rather than to this local name, so it stays
            // valid after the rebuild returns.
            const QString provider = r.provider;
            // Unlinking is offered for each linked row without asking here whether it is
            // permitted; that decision is left to the controller.
            QPushButton* button =
                r.linked ? alv::action(zk::tr(QStringLiteral("account_unlink")), QStringLiteral("unlink-") + provider, true, true,
                                       [&c, provider] { c.onUnlink(provider); })
                         : alv::action(zk::tr(QStringLiteral("account_link_action")), QStringLiteral("link-btn-") + provider,
                                       false, r.canLink, [&c, provider] { c.onLink(provider); });
            rows << alv::row(QStringLiteral("link-") + provider, new AppOAuthIcon(provider, 40), name,
                             alv::plain(status, 12, true), button, m_narrow, rowWidth);
        }
        col->addWidget(new AppFormCard(rows));
    }
    const QList<WalletLoginRow> wallets = c.walletRows().get();
    // Existing logins keep the section visible even when adding is not allowed, so that they can
    // still be seen and unlinked. With no logins and no adding, the whole section is left out.
    if (!wallets.isEmpty() || c.walletAddAllowed()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("account_wallet_login"))));
        if (wallets.isEmpty()) {
            col->addWidget(alv::plain(zk::tr(QStringLiteral("account_wallet_login_empty")), 13, true), 0, Qt::AlignHCenter);
        } else {
            QList<QWidget*> rows;
            const auto tr = [](const QString& key) { return zk::tr(key); };
            for (const WalletLoginRow& w : wallets) {
                QLabel* name = alv::plain(walletName(w, tr), 14);
                name->setObjectName(QStringLiteral("wallet-login-name-") + w.address);
                WalletAddressTextArgs text;
                text.text = w.address;
                text.selectable = true;
                auto* address = new WalletAddressText(std::move(text));
                const QString at = w.address;
                QWidget* icon = walletSourceIcon(alv::sourceOf(w), 40, c.walletLogo(w));
                // One busy flag covers all wallet rows: while a login is being added or removed,
                // no other can be unlinked.
                rows << alv::row(QStringLiteral("wallet-login-") + at, icon, name, address,
                                 alv::action(zk::tr(QStringLiteral("account_wallet_login_unlink")),
                                             QStringLiteral("wallet-login-unlink-") + at, true, !c.walletBusy().get(),
                                             [&c, at] { c.onUnlinkWalletLogin(at); }),
                                 m_narrow, rowWidth);
            }
            col->addWidget(new AppFormCard(rows));
        }
        // At the limit the button stays visible but disabled. With a maximum of 5, four rows leave
        // it enabled and five disable it.
        if (c.walletAddAllowed())
            col->addWidget(alv::addButton(c.walletBusy().get(), c.walletAtLimit(), [&c] { c.onAddTapped(); }));
        // The note depends on the row count alone, so it also appears when adding is not allowed
        // and the button is absent.
        if (c.walletAtLimit()) {
            QLabel* limit = alv::plain(
                zk::trCount(QStringLiteral("account_wallet_login_limit"), c.walletMax().get()),
                12, true);
            limit->setObjectName(QStringLiteral("wallet-login-limit"));
            col->addWidget(limit);
        }
    }
    col->addStretch(1);
    m_box->addWidget(new AppFormBody({column}, QMargins(16, 16, 16, 32)));
}

}  // namespace zk
