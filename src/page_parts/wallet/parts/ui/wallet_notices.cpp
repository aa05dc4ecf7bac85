/*
 * Adapts the wallet's texts and flags to the kit's notice and badge widgets. The warning builders
 * go through walletNotice and return a box even when there is nothing to warn about, so a page can
 * add the result without a null check. The badge builders go through one helper for a common label
 * size, and their list forms return no badge or one, ready to follow a title in walletMarkedTitle.
 */
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "page_parts/wallet/parts/wallet_token_notes.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

AppNotice* walletNotice(WalletNoticeArgs args) {
    AppNoticeArgs a;
    a.icon = args.icon;
    a.message = args.text;
    a.title = args.title;
    a.warn = args.warn;
    a.danger = args.danger;
    a.actionLabel = args.actionLabel;
    a.actionKey = args.actionKey;
    a.onAction = args.onAction;
    a.busy = args.busy;
    a.valueKey = args.key;
    // A body the user can select has to be a label of its own, passed to the notice as its child
    // in place of the message.
    if (!args.selectableText.isEmpty()) {
        auto* body = new QLabel(args.selectableText);
        // Derived from the notice's key: a key of pay gives pay_text.
        body->setObjectName(args.key.isEmpty() ? QStringLiteral("wallet_notice_text") : args.key + QStringLiteral("_text"));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QFont f = body->font();
        f.setPointSizeF(KitTextScale::points(12));
        body->setFont(f);
        QPalette pal = body->palette();
        // This label is made outside the notice, so it is given the notice's text colour for the
        // same warn and danger flags by hand.
        pal.setColor(QPalette::WindowText, AppNotice::foreground(presentThemeColor(), args.warn, args.danger));
        body->setPalette(pal);
        a.child = body;
        // Drops the plain text when both were given, so the body is not shown twice.
        a.message.clear();
    }
    auto* notice = new AppNotice(std::move(a));
    // The button exists only once the notice is built, so it is looked up afterwards by its object
    // name, actionKey. A busy notice is left as the kit made it.
    if (!args.actionLabel.isEmpty() && !args.onAction && !args.busy)
        for (QPushButton* b : notice->findChildren<QPushButton*>())
            if (b->objectName() == args.actionKey) b->setEnabled(false);
    return notice;
}

// The box is returned empty, without the trailing gap, for a hardware vault. Otherwise the general
// notice comes first and the others follow in a fixed order.
QWidget* walletSoftNotices(bool hardware, std::optional<bool> persistent, bool keyringMissing) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_soft_notices"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (hardware) return box;
    QStringList keys{QStringLiteral("wallet_soft_notice")};
    // Only a known false warns; none means the storage state is not known and adds nothing. With
    // persistent false and keyringMissing true the box holds three notices.
    if (persistent && !*persistent) keys << QStringLiteral("wallet_persist_warn");
    if (keyringMissing) keys << QStringLiteral("wallet_keyring_missing");
    for (const QString& key : keys) {
        // Each key serves both as the translation id and as the notice's object name, so renaming
        // one changes both.
        WalletNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.text = zk::tr(key);
        n.key = key;
        col->addWidget(walletNotice(std::move(n)));
    }
    col->addSpacing(16);
    return box;
}

// When show is false the box has no notice and no trailing gap, so it takes no height from its
// content.
QWidget* walletSoftScreenWarn(bool show) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    if (!show) return box;
    WalletNoticeArgs n;
    n.icon = AppIcon::warning;
    n.warn = true;
    n.text = zk::tr(QStringLiteral("wallet_soft_screen_warn"));
    n.key = QStringLiteral("wallet_soft_screen_warn");
    col->addWidget(walletNotice(std::move(n)));
    col->addSpacing(16);
    return box;
}

namespace wallet_notices_detail {

// The label size is set here so that all three kinds of mark below stay equal; they differ in
// text, tone and key.
AppBadge* mark(const QString& label, BadgeTone tone, const QString& key) {
    auto* badge = new AppBadge(label, tone);
    badge->setLabelPoints(kWalletMarkPoints);
    badge->setObjectName(key);
    return badge;
}
}  // namespace wallet_notices_detail

AppBadge* walletTestnetMark(const QString& key) {
    return wallet_notices_detail::mark(zk::tr(QStringLiteral("wallet_net_testnet")), BadgeTone::warn, key);
}

AppBadge* walletBridgeMark(const QString& bridge, const QString& key) {
    return wallet_notices_detail::mark(walletBridgeLabel(bridge), BadgeTone::primary, key);
}

AppBadge* walletUnreviewedMark(const QString& key) {
    return wallet_notices_detail::mark(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::critical, key);
}

// An empty bridge name means the token is not bridged, which yields an empty list rather than an
// empty badge.
QList<QWidget*> walletBridgeMarks(const WalletToken& token, const QString& key) {
    if (token.bridge.isEmpty()) return {};
    return {walletBridgeMark(token.bridge, key)};
}

// The decision is left to walletTokenUnreviewed, so the mark follows the same rule as other
// callers of that function.
QList<QWidget*> walletUnreviewedMarks(const WalletToken& token, const QString& key) {
    if (!walletTokenUnreviewed(token)) return {};
    return {walletUnreviewedMark(key)};
}

QWidget* walletMarkedTitle(QWidget* title, const QList<QWidget*>& marks) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // Preferred lets the layout shrink the title below its size hint when the row is narrow; the
    // title's vertical policy is kept.
    title->setSizePolicy(QSizePolicy::Preferred, title->sizePolicy().verticalPolicy());
    h->addWidget(title, 0);
    for (QWidget* m : marks) h->addWidget(m, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the marks stay right behind the title instead of
    // drifting to the far edge.
    h->addStretch(1);
    return row;
}

// The row takes over the given widgets and keeps their order, packed at the start by the closing
// stretch.
QWidget* walletStatusWords(const QString& key, const QList<QWidget*>& children) {
    // One run: the marks are few and short.
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget* c : children) h->addWidget(c);
    h->addStretch(1);
    return row;
}

}  // namespace zk
