/*
 * Builds the claim card once, top to bottom, from the arguments it is given. Parts without data
 * are left out, and the two buttons exist only where the arguments permit the action. The card
 * makes no decision itself: clicks go to the callbacks, and the page reports its progress back
 * through setBusy(). The screenshot arrives through a loader, which shotOf() can bind to the order
 * client.
 */
#include "services/shop/morder/ui/shop_morder_claim_card.h"

#include "core/keep_captures.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_pay_method.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/morder/shop_morder_texts.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_morder_claim_card_detail {

// Plain text matters here: QLabel would otherwise guess the format, and a nick or payee containing
// markup would be rendered instead of shown.
QLabel* label(const QString& key, const QString& text, double points, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

AppNotice* warn(const QString& key, const QString& message, QWidget* parent) {
    AppNoticeArgs a;
    a.icon = AppIcon::warning;
    a.message = message;
    a.warn = true;
    a.valueKey = key;
    return new AppNotice(a, parent);
}

}  // namespace shop_morder_claim_card_detail

// Binds copies of the order and the pay id, but just a pointer to the client. A coroutine lambda's
// captures live in the lambda and not in the coroutine's frame, so they have to be kept until the
// fetch ends; hence keepCaptures.
std::function<QCoro::Task<std::optional<QByteArray>>()> ShopMClaimCardArgs::shotOf(ShopMOrderApi& api,
                                                                                  const ShopOrderCard& order,
                                                                                  const QString& payid) {
    ShopMOrderApi* a = &api;
    return keepCaptures([a, order, payid]() -> QCoro::Task<std::optional<QByteArray>> {
        // A missing picture fails the tile; nothing else on the card changes.
        auto fetch = a->shot(order, payid);
        co_return co_await fetch;
    });
}

// The arguments are moved into m_args first, and all that follows reads from there; the args
// parameter is spent by then.
ShopMClaimCard::ShopMClaimCard(ShopMClaimCardArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_morder_claim_card_detail;
    setObjectName(QStringLiteral("shopm_claim_card"));
    const ShopMClaim& c = m_args.claim;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // Without a QR record the kind is 0. No symbol is passed, so a method code of 3 would draw the
    // wallet here.
    head->addWidget(new PayMethodIcon(shopMPayKind(m_args.row.method, c.qr ? saturatedInt(c.qr->kind) : 0), this), 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    const QString method = ShopPayKind::name(m_args.row.method);
    // The QR code's own label wins; a claim without one, such as an offline payment, shows the
    // method's name.
    who->addWidget(d::label(QStringLiteral("shopm_claim_qr"), c.qr && !c.qr->label.isEmpty() ? c.qr->label : method, 15,
                            this, true));
    if (c.qr && !c.qr->payee.isEmpty())
        who->addWidget(d::label(QStringLiteral("shopm_claim_payee"),
                                zk::tr(QStringLiteral("shopm_claim_payee"), {{QStringLiteral("name"), c.qr->payee}}), 13, this));
    auto* buyer = d::label(QStringLiteral("shopm_claim_buyer"), shopMBuyerText(m_args.order), 13, this);
    buyer->setProperty("textRole", QStringLiteral("faint"));
    who->addWidget(buyer);
    head->addLayout(who, 1);
    v->addLayout(head);

    // The two marks are independent, so a code that was both changed and removed shows both
    // warnings.
    if (c.qr && c.qr->changed) v->addWidget(d::warn(QStringLiteral("shopm_claim_qr_changed"), zk::tr(QStringLiteral("shopm_claim_qr_changed")), this));
    if (c.qr && c.qr->gone) v->addWidget(d::warn(QStringLiteral("shopm_claim_qr_gone"), zk::tr(QStringLiteral("shopm_claim_qr_gone")), this));

    ShopAmountTextArgs amountArgs;
    amountArgs.size = 20;
    amountArgs.weight = QFont::Bold;
    // A row without an amount due shows a default-constructed amount rather than leaving a gap.
    auto* amount = new ShopAmountText(m_args.row.due.value_or(ShopAmount()), amountArgs, this);
    amount->setObjectName(QStringLiteral("shopm_claim_amount"));
    v->addWidget(amount);

    auto* when = new QHBoxLayout;
    when->setSpacing(8);
    // A time of 0 or less counts as unknown and is not shown.
    if (c.lastMs > 0) {
        QLabel* at = d::label(QStringLiteral("shopm_claim_at"),
                              zk::tr(QStringLiteral("shopm_claim_at"), {{QStringLiteral("time"), localTimeText(c.lastMs)}}),
                              13, this);
        // Beside a stretch a wrapping label takes its narrow guess and breaks the time in two.
        at->setWordWrap(false);
        when->addWidget(at);
    }
    // The badge starts at the second claim; a first claim is the normal case.
    if (c.n > 1) {
        auto* badge = new AppBadge(zk::trCount(QStringLiteral("shopm_claim_n"), c.n),
                                   BadgeTone::warn, std::nullopt, this);
        badge->setObjectName(QStringLiteral("shopm_claim_n"));
        when->addWidget(badge);
    }
    when->addStretch(1);
    v->addLayout(when);

    v->addWidget(d::label(QStringLiteral("shopm_claim_shot_caption"), zk::tr(QStringLiteral("shopm_claim_shot")), 13, this, true));
    // Needs both the buyer's picture and a loader. With either missing the card says there is no
    // screenshot and fetches nothing.
    if (c.hasShot && m_args.shot) {
        ShopPrivateImageArgs shot;
        shot.loader = m_args.shot;
        shot.size = 72;
        shot.label = zk::tr(QStringLiteral("shopm_claim_shot"));
        // A new claim is a new picture.
        const QString key = QStringLiteral("shopm_claim_shot_") + m_args.row.payid + QLatin1Char('_') +
                            QString::number(c.n) + QLatin1Char('_') + QString::number(c.lastMs);
        // The key names the claim as well as the payment: pay id P1, second claim, at 1000 ends in
        // "P1_2_1000".
        shot.keyPrefix = key;
        auto* image = new ShopPrivateImage(std::move(shot), this);
        image->setObjectName(key);
        v->addWidget(image, 0, Qt::AlignLeft);
    } else {
        auto* none = d::label(QStringLiteral("shopm_claim_no_shot"), zk::tr(QStringLiteral("shopm_claim_no_shot")), 13, this);
        // Caps the wrapping label at two lines and a small margin.
        none->setMaximumHeight(none->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(none);
    }
    v->addWidget(d::warn(QStringLiteral("shopm_claim_check"), zk::tr(QStringLiteral("shopm_claim_check")), this));

    if (m_args.canConfirm) {
        // Stays null when confirming isn't allowed, which is why setBusy() tests the pointer.
        m_confirm = new ShopMSubmit(QStringLiteral("shopm_claim_confirm"), zk::tr(QStringLiteral("shopm_ord_act_confirm_pay")),
                                    false, this);
        // The callback is looked up at the click and may be unset, in which case the click does
        // nothing.
        connect(m_confirm, &QPushButton::clicked, this, [this] {
            if (m_args.onConfirm) m_args.onConfirm();
        });
        v->addWidget(m_confirm);
    }
    if (m_args.canDeny) {
        m_deny = new AppRejectButton(zk::tr(QStringLiteral("shopm_ord_act_deny_pay")), [this] {
            if (m_args.onDeny) m_args.onDeny();
        }, this);
        m_deny->setObjectName(QStringLiteral("shopm_claim_deny"));
        v->addWidget(m_deny);
    }
    // Last, because it acts on the buttons created above; a card rebuilt during an action thus
    // starts out busy.
    setBusy(m_args.busy);
}

// The confirm button shows a spinner whichever action is running, while the deny button is merely
// disabled.
void ShopMClaimCard::setBusy(bool busy) {
    m_args.busy = busy;
    if (m_confirm) m_confirm->setBusy(busy);
    if (m_deny) m_deny->setEnabled(!busy);
}

}  // namespace zk
