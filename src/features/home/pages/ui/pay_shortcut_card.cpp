/*
 * Keeps a card of round entries in step with the pay shortcuts on offer. The feature gate triggers
 * a rebuild, which compares the label keys with those of the last build and replaces the whole
 * card when they differ. A tap opens the entry's route and leaves the card as it is.
 */
#include "features/home/pages/ui/pay_shortcut_card.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "features/home/pages/pay_shortcuts.h"
#include "routing/navigation.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_form_card.h"

#include <QVBoxLayout>

namespace zk {

namespace pay_shortcut_card_detail {

AppIcon glyphOf(PayShortcutIcon icon) {
    switch (icon) {
        case PayShortcutIcon::qrCode: return AppIcon::qrCode;
        case PayShortcutIcon::creditCard: return AppIcon::creditCard;
        case PayShortcutIcon::bank: return AppIcon::accountBalance;
        case PayShortcutIcon::wallet: return AppIcon::wallet;
    }
    return AppIcon::wallet;
}

}  // namespace pay_shortcut_card_detail

PayShortcutCard::PayShortcutCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pay_shortcut_box"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    FeatureGate::watch(this, [this] { rebuild(); });
    rebuild();
}

void PayShortcutCard::rebuild() {
    using namespace pay_shortcut_card_detail;
    const QList<PayShortcut> entries = payShortcutsNow();
    QStringList keys;
    for (const PayShortcut& e : entries) keys << QString::fromLatin1(e.labelKey);
    // Only the label keys are compared, in order. The m_card test forces a new card when the old
    // one was destroyed elsewhere while entries remain.
    if (keys == m_keys && (m_card || keys.isEmpty())) return;
    m_keys = keys;
    // Deleting the card also takes it out of the layout and clears the QPointer, so m_card is null
    // if the list turns out empty below.
    delete m_card;  // rebuilt from a switch change, never from its own tap
    setVisible(!entries.isEmpty());
    if (entries.isEmpty()) return;
    QList<QWidget*> items;
    for (const PayShortcut& e : entries) {
        AppCircleEntryArgs args;
        args.icon = glyphOf(e.icon);
        args.label = zk::tr(QString::fromLatin1(e.labelKey));
        args.key = QStringLiteral("pay_shortcut_") + QString::fromLatin1(e.labelKey);
        // The route is copied into the closure because entries is gone when the tap comes.
        args.onTap = [route = e.route] { openRoute(route); };
        items << new AppCircleEntry(std::move(args));
    }
    auto* card = new AppFormCard({new AppCircleEntryRow(items)}, QMargins(8, 10, 8, 10));
    card->setObjectName(QStringLiteral("pay_shortcut_card"));
    m_card = card;
    m_box->addWidget(card);
}

}  // namespace zk
