/*
 * Draws a store's promotions and coupon offers and passes taps to its model. Nothing is updated in
 * place: whenever the model emits changed(), rebuild() throws the old content away and builds it
 * anew from the model's view and busy marks. While there is nothing to show, the block folds to
 * zero height.
 */
#include "page_parts/shop/promo/ui/shop_promo_store_block.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_promo_store_block_detail {

// Text that wraps up to max lines; oneLine() below is for text that must stay on a single line.
ClampedLabel* lines(const QString& text, double points, int max, bool muted, QWidget* parent) {
    auto* l = new ClampedLabel(text, max, parent);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (muted) l->setColor(presentThemeColor().soft());
    return l;
}

ElidedLabel* oneLine(const QString& text, QWidget* parent, const QString& key = {}) {
    auto* l = new ElidedLabel(text, parent);
    l->setFont(KitTextScale::sized(l->font(), 12));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().soft());
    l->setPalette(pal);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

}  // namespace shop_promo_store_block_detail

ShopPromoStoreBlock::ShopPromoStoreBlock(ShopPromoStoreBlockDeps deps, const QString& merchantid, const QString& productid,
                                         const Rx<int>* revision, QWidget* parent)
    : QWidget(parent) {
    m_model = new ShopPromoStoreBlockModel(std::move(deps), merchantid, productid, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Connected before begin(), so no change the first load reports can be missed.
    QObject::connect(m_model, &ShopPromoStoreBlockModel::changed, this, [this] { rebuild(); });
    // Each new revision number reloads the block; a null revision leaves it without this trigger.
    if (revision) revision->changes(this, [this](int) { m_model->refresh(); });
    // Loads at once (without a signed-in buyer this asks nothing), before the first draw.
    m_model->begin();
    rebuild();
}

// The model is a child and is deleted only after this body, in the base destructor. Disposing it
// here drops replies that would otherwise reach a half-destroyed block.
ShopPromoStoreBlock::~ShopPromoStoreBlock() { m_model->dispose(); }

void ShopPromoStoreBlock::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Being shown again is a chance to notice a sign-in; the model ignores the call once a load
    // has started.
    m_model->drawn();
}

void ShopPromoStoreBlock::rebuild() {
    namespace d = shop_promo_store_block_detail;
    if (m_content) {
        m_content->hide();
        // Deletion must wait: a tap on a claim button makes the model emit changed() at once, so
        // this can run inside that very button's click. Hiding it first keeps the old content from
        // showing beside the new.
        m_content->deleteLater();
    }
    m_content = nullptr;
    if (!m_model->shows()) {
        // Sets both the minimum and the maximum height, so both are released below once there is
        // content again.
        setFixedHeight(0);
        m_model->drawn();
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    // Safe to dereference because shows() is true only when the view is set.
    const ShopPromoStoreView& view = *m_model->view();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("shop_promo_block"));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new AppFormSection(zk::tr(QStringLiteral("spromo_block_title")), false, true, column));
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), column);
    for (const ShopPromo& p : view.promos) card->addChild(promoRow(p, card));
    for (const ShopCouponOffer& c : view.coupons) card->addChild(couponRow(c, card));
    v->addWidget(card);
    m_column->addWidget(column);
    // One widget holds the whole content, so the next rebuild can drop it in a single step.
    m_content = column;
    m_model->drawn();
}

QWidget* ShopPromoStoreBlock::promoRow(const ShopPromo& promo, QWidget* parent) {
    namespace d = shop_promo_store_block_detail;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shop_promo_") + promo.promoid);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    // The box takes the badge's third of the row, while the badge inside keeps its own size at the
    // top left.
    auto* badgeBox = new QWidget(row);
    auto* bb = new QVBoxLayout(badgeBox);
    bb->setContentsMargins(0, 0, 0, 0);
    bb->addWidget(new AppBadge(zk::tr(ShopPromoKind::labelKey(promo.kind)), BadgeTone::primary, std::nullopt, badgeBox), 0,
                  Qt::AlignLeft | Qt::AlignTop);
    h->addWidget(badgeBox, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(d::lines(promo.name, 14, 2, false, row));
    texts->addWidget(d::lines(shopPromoRuleText(promo.kind, promo.rule), 12, 2, true, row));
    h->addLayout(texts, 2);
    return row;
}

QWidget* ShopPromoStoreBlock::couponRow(const ShopCouponOffer& offer, QWidget* parent) {
    namespace d = shop_promo_store_block_detail;
    const ShopPromo& p = offer.promo;
    // A copy, because the click handler below uses it later, when a reload may have replaced the
    // offer.
    const QString id = p.promoid;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shop_coupon_offer_") + id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    auto* icon = new QLabel(row);
    icon->setPixmap(AppIcons::pixmap(AppIcon::localOffer, presentThemeColor().primary(), 22, devicePixelRatioF()));
    h->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(d::lines(p.name, 14, 2, false, row));
    texts->addWidget(d::lines(shopPromoRuleText(p.kind, p.rule), 12, 2, true, row));
    // Fewer than one valid day means the coupon runs to a fixed end date: 0 shows endMs as a time,
    // 7 shows a count of seven days.
    const QString validity = p.validDays < 1
                                 ? zk::tr(QStringLiteral("spromo_valid_until"), {{QStringLiteral("time"), localTimeText(p.endMs)}})
                                 : zk::trCount(QStringLiteral("spromo_valid_days"), p.validDays);
    texts->addWidget(d::oneLine(validity, row));
    texts->addSpacing(4);
    // An offer that cannot be claimed shows how many the buyer already has, or the reason when
    // that is none.
    if (!offer.canClaim) {
        const QString state = offer.claimed >= 1
                                  ? zk::tr(QStringLiteral("spromo_claimed_n"), {{QStringLiteral("n"), QString::number(offer.claimed)}})
                                  : shopPromoWhyText(offer.reason);
        texts->addWidget(d::oneLine(state, row, QStringLiteral("shop_coupon_state_") + id));
    } else {
        auto* claim = new QPushButton(row);
        claim->setObjectName(QStringLiteral("shop_coupon_claim_") + id);
        claim->setProperty("variant", QStringLiteral("elevated"));
        // Read once while building, so the button follows a claim only because the model emits
        // changed() when it sets and clears the mark.
        const bool busy = m_model->claiming(id);
        claim->setEnabled(!busy);
        if (busy) {
            auto* spin = new QHBoxLayout(claim);
            spin->setContentsMargins(0, 0, 0, 0);
            spin->addWidget(new AppInlineSpinner({}, claim), 0, Qt::AlignCenter);
        } else {
            claim->setText(zk::tr(QStringLiteral("spromo_claim")));
        }
        // Keeps the button from shrinking when the spinner stands in for its text.
        claim->setMinimumWidth(96);
        ShopPromoStoreBlockModel* model = m_model;
        QObject::connect(claim, &QPushButton::clicked, this, [model, id] { model->claimTapped(id); });
        texts->addWidget(claim, 0, Qt::AlignLeft);
    }
    h->addLayout(texts, 1);
    return row;
}

}  // namespace zk
