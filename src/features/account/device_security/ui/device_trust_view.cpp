/*
 * Lays out the trusted devices, this device's trust claim and the passkeys as one scrolling page.
 * Eight observables of the controller feed a single rebuild, which creates the sections anew from
 * the current values. trustedCard always returns a widget, while claimSection and passkeySection
 * return null when they have nothing to offer and are then left out. Buttons only pass the request
 * to the controller, and the page changes when the controller's values do.
 */
#include "features/account/device_security/ui/device_trust_view.h"

#include "core/translator.h"
#include "features/account/device_security/device_trust_controller.h"
#include "features/account/device_security/ui/device_page_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace device_trust_view_detail {
namespace parts = device_page_parts;

// The trailing part of a trusted row takes at most this share of the row:
// enough for the whole remove label on a narrow window, the name is cut first.
constexpr double kUntrustShare = 0.45;
}  // namespace device_trust_view_detail

DeviceTrustView::DeviceTrustView(DeviceTrustController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_page(new DeviceTabPage(2, this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_page);
    // The generic lambda ignores its argument, so the same callback fits observables of different
    // value types.
    auto again = [this](const auto&) { rebuild(); };
    controller.trustedItems().changes(this, again);
    controller.passkeyItems().changes(this, again);
    controller.pendingClaim().changes(this, again);
    controller.trustState().changes(this, again);
    // These four share the type Rx<bool>, which is what lets them sit in one loop. A new flag that
    // affects the page has to be added here, or the page keeps its old look until something else
    // changes.
    for (const Rx<bool>* flag : {&controller.trustedLoading(), &controller.claimBusy(), &controller.passkeyAvailable(),
                                 &controller.passkeyReady()}) {
        flag->changes(this, again);
    }
    rebuild();
}

void DeviceTrustView::rebuild() {
    // Only the trusted list decides the busy state. While it loads with nothing listed, the whole
    // body is hidden, claim and passkeys included; a reload with devices listed leaves everything
    // visible.
    m_page->setBusy(m_controller.trustedLoading().get() && m_controller.trustedItems().get().isEmpty());
    AppNoticeArgs hint;
    hint.message = zk::tr(QStringLiteral("device_trusted_hint"));
    hint.valueKey = QStringLiteral("device_trusted_hint");
    QList<QWidget*> blocks{new AppNotice(std::move(hint)),
                           new AppFormSection(zk::tr(QStringLiteral("device_tab_trusted"))), trustedCard()};
    // The gap is added together with the claim section, so no empty space is left when there is
    // none.
    if (QWidget* claim = claimSection()) blocks << appGap(16) << claim;
    if (QWidget* passkeys = passkeySection()) blocks << passkeys;
    m_page->setContent(blocks);
}

QWidget* DeviceTrustView::trustedCard() {
    namespace d = device_trust_view_detail;
    namespace parts = device_page_parts;
    const auto& items = m_controller.trustedItems().get();
    if (items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::shield, zk::tr(QStringLiteral("device_no_trusted")));
        empty->setObjectName(QStringLiteral("device_no_trusted"));
        // The empty state goes in as a single row, so the card keeps its name and place whether or
        // not devices are listed, and no divider is drawn.
        return parts::dividedCard(QStringLiteral("device_trusted_card"), {empty});
    }
    const ThemeColor& tc = presentThemeColor();
    DeviceTrustController* ctl = &m_controller;
    // With one device no row has a button; with two, both have one, the current device's row
    // included, since the loop doesn't treat it differently here.
    const bool canUntrust = items.size() >= 2;  // the last trusted device keeps its trust
    QList<QWidget*> rows;
    for (const TrustedDevice& device : items) {
        AppRecordRowArgs args;
        // The current device stands out twice, by the filled icon in the primary colour and by the
        // badge. For the others the badge text is empty, which makes nameWithBadge leave the badge
        // out.
        args.leading = device.current ? parts::glyph(AppIcon::verifiedUserFilled, tc.primary())
                                      : parts::glyph(AppIcon::shield, tc.muted());
        args.leadingGap = 16;
        args.title = parts::nameWithBadge(device.display(),
                                          device.current ? zk::tr(QStringLiteral("device_current")) : QString(),
                                          QStringLiteral("device_current_badge"));
        args.subtitleText = device.lastseen;
        if (canUntrust) {
            auto* untrust = new QPushButton(zk::tr(QStringLiteral("device_untrust")));
            untrust->setObjectName(QStringLiteral("device_untrust_") + device.deviceid);
            untrust->setProperty("variant", QStringLiteral("dangerText"));
            untrust->setCursor(Qt::PointingHandCursor);
            // The button is its own connection context, so the connection ends with it on a
            // rebuild. The device is captured by value, as the controller's list may have been
            // replaced by the time of the click.
            connect(untrust, &QPushButton::clicked, untrust, [ctl, device] { ctl->revoke(device); });
            args.trailing = untrust;
            // On a row 400 pixels wide the button gets at most 180.
            args.trailingFraction = d::kUntrustShare;
        }
        args.padding = QMargins(0, 10, 0, 10);
        auto* row = new AppRecordRow(std::move(args));
        row->setObjectName(QStringLiteral("device_trusted_") + device.deviceid);
        rows << row;
    }
    return parts::dividedCard(QStringLiteral("device_trusted_card"), rows);
}

QWidget* DeviceTrustView::claimSection() {
    namespace parts = device_page_parts;
    DeviceTrustController* ctl = &m_controller;
    const bool busy = m_controller.claimBusy().get();
    // A pending claim is looked at before the trust state and wins over it: the notice with the
    // cancel action replaces the claim button, so the two are never shown together.
    if (const auto& claim = m_controller.pendingClaim().get()) {
        AppNoticeArgs a;
        a.icon = AppIcon::hourglass;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("trust_claim_pending_title"));
        a.message = zk::tr(QStringLiteral("trust_claim_pending_body"),
                           {{QStringLiteral("ip"), claim->ip}, {QStringLiteral("t"), claim->t}});
        a.actionLabel = zk::tr(QStringLiteral("trust_claim_cancel"));
        a.actionKey = QStringLiteral("device_claim_cancel");
        a.onAction = [ctl] { ctl->cancelClaim(); };
        // The notice gets the same busy flag that disables the claim button further down.
        // claimBusy is among the watched flags, so the section is rebuilt when the request starts
        // and ends.
        a.busy = busy;
        a.valueKey = QStringLiteral("device_claim_pending");
        return new AppNotice(std::move(a));
    }
    const TrustState state = m_controller.trustState().get();
    // In the other trust states the section is absent. The pending state without a claim in
    // pendingClaim still gets the card with the button.
    if (state != TrustState::needFallback && state != TrustState::pending) return nullptr;
    const ThemeColor& tc = presentThemeColor();
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("device_claim_card"));
    card->addChild(parts::footnote(zk::tr(QStringLiteral("trust_claim_hint"))));
    card->addChild(appGap(12));
    auto* button = new QPushButton(AppIcons::icon(AppIcon::shield, tc.primary(), 18), zk::tr(QStringLiteral("trust_claim")));
    button->setObjectName(QStringLiteral("device_claim_button"));
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setIconSize(QSize(18, 18));
    button->setEnabled(!busy);
    connect(button, &QPushButton::clicked, card, [ctl] { ctl->claimTrust(); });
    card->addChild(button);
    return card;
}

QWidget* DeviceTrustView::passkeySection() {
    namespace parts = device_page_parts;
    // Two flags work at different levels: without passkeyAvailable the whole section is gone,
    // while without passkeyReady it stays with a warning, still lists the keys and lets them be
    // deleted, but offers no way to add one.
    if (!m_controller.passkeyAvailable().get()) return nullptr;
    const ThemeColor& tc = presentThemeColor();
    DeviceTrustController* ctl = &m_controller;
    const bool ready = m_controller.passkeyReady().get();
    const auto& keys = m_controller.passkeyItems().get();

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("device_passkey_section"));
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("passkey_title"))));
    if (!ready) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("passkey_unsupported"));
        a.valueKey = QStringLiteral("device_passkey_unsupported");
        col->addWidget(new AppNotice(std::move(a)));
        col->addWidget(appGap(8));
    }
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 4));
    card->setObjectName(QStringLiteral("device_passkey_card"));
    QLabel* hint = parts::footnote(zk::tr(QStringLiteral("passkey_hint")));
    // Replaces the margins footnote has set, 10 above and none below, with 8 below to separate the
    // hint from the divider.
    hint->setContentsMargins(0, 0, 0, 8);
    card->addChild(hint);
    // The empty state needs ready as well, so when passkeys are unsupported the warning isn't
    // followed by a message that there are none.
    if (keys.isEmpty() && ready) {
        auto* none = new AppEmptyState(AppIcon::key, zk::tr(QStringLiteral("passkey_none")));
        none->setObjectName(QStringLiteral("passkey_none"));
        card->addChild(none);
    }
    QList<QWidget*> rows;
    for (const PasskeyInfo& p : keys) {
        QString subtitle = zk::tr(p.synced ? QStringLiteral("passkey_synced") : QStringLiteral("passkey_device_bound"));
        // An empty t leaves the subtitle at its first part, with no dangling separator.
        if (!p.t.isEmpty()) {
            subtitle += QStringLiteral(" · ") + zk::tr(QStringLiteral("passkey_last_used"), {{QStringLiteral("t"), p.t}});
        }
        auto* del = new QToolButton;
        del->setObjectName(QStringLiteral("device_passkey_delete_") + p.id);
        del->setProperty("kit", QStringLiteral("iconButton"));
        del->setIcon(AppIcons::icon(AppIcon::trash, tc.dangerAction(), 22));
        del->setIconSize(QSize(22, 22));
        del->setFixedSize(40, 40);
        del->setToolTip(zk::tr(QStringLiteral("passkey_delete")));
        connect(del, &QToolButton::clicked, del, [ctl, p] { ctl->removePasskey(p); });
        AppRecordRowArgs args;
        args.leading = parts::glyph(AppIcon::key, tc.muted());
        args.leadingGap = 16;
        // Falls back to the id, so a passkey with an empty n still has a title.
        args.titleText = p.n.isEmpty() ? p.id : p.n;
        args.subtitleText = subtitle;
        // The joined subtitle can be long, so it gets two lines.
        args.subtitleLines = 2;
        args.trailing = del;
        auto* row = new AppRecordRow(std::move(args));
        row->setObjectName(QStringLiteral("device_passkey_") + p.id);
        rows << row;
    }
    // The add row joins the same list as the keys, so the loop below gives it a divider like the
    // others. It also means rows is never empty while ready is true.
    if (ready) {
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("passkey_add_row"));
        add.icon = AppIcon::plus;
        add.tone = AppActionTone::primary;
        add.chevron = true;
        add.onTap = [ctl] { ctl->addPasskey(); };
        add.padding = QMargins(0, 12, 0, 12);
        auto* row = new AppActionRow(std::move(add));
        row->setObjectName(QStringLiteral("device_passkey_add"));
        rows << row;
    }
    // The first divider parts the hint from the rows and the indented ones part the rows from each
    // other: two keys and the add row give one of the former and two of the latter. With no keys
    // and ready false the card holds the hint alone.
    if (!rows.isEmpty()) {
        card->addChild(new AppDivider(1));
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0) card->addChild(new AppDivider(1, 40));
            card->addChild(rows[i]);
        }
    }
    col->addWidget(card);
    return section;
}

}  // namespace zk
