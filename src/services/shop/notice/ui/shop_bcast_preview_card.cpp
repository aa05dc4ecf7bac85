/*
 * Builds the broadcast preview as a form card with a title line, a body line and, on request, a
 * translation bar. Both lines come from one helper that also handles empty text, and the
 * constructor settles who owns the bar.
 */
#include "services/shop/notice/ui/shop_bcast_preview_card.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/text_scale.h"

#include <QVBoxLayout>

namespace zk {

namespace shop_bcast_preview_detail {

ClampedLabel* line(const QString& text, const QString& key, qreal points, int maxLines, bool bold) {
    // Only a truly empty text counts as unset; blanks are shown as they are.
    const bool unset = text.isEmpty();
    auto* l = new ClampedLabel(unset ? zk::tr(QStringLiteral("shop_bcast_preview_unset")) : text, maxLines);
    l->setObjectName(key);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // The faint colour is set for the placeholder alone, so real text keeps the label's own
    // colour.
    if (unset) l->setColor(presentThemeColor().onSurfaceFaint());
    return l;
}

}  // namespace shop_bcast_preview_detail

ShopBcastPreviewCard::ShopBcastPreviewCard(ShopBcastPreviewArgs args, QWidget* parent)
    : AppFormCard({}, QMargins(16, 16, 16, 16), parent) {
    namespace d = shop_bcast_preview_detail;
    setObjectName(QStringLiteral("shop_bcast_preview"));
    column()->setSpacing(8);
    m_title = d::line(args.title, QStringLiteral("shop_bcast_preview_title"), 16, 3, true);
    m_body = d::line(args.body, QStringLiteral("shop_bcast_preview_body"), 14, 0, false);
    m_body->setLineHeight(1.5);
    addChild(m_title);
    addChild(m_body);
    // The card takes the bar in either case: it is reparented into the slot or deleted at once, so
    // the caller must not use the pointer afterwards unless showTr was set.
    if (args.trBar) {
        if (args.showTr) {
            // The bar keeps its own name; its slot carries the card's.
            auto* slot = new QWidget;
            slot->setObjectName(QStringLiteral("shop_bcast_preview_tr"));
            auto* box = new QVBoxLayout(slot);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(args.trBar);
            addChild(slot);
        } else {
            delete args.trBar;
        }
    }
}

}  // namespace zk
