/*
 * Builds a card of resource rows in the constructor, from the arguments it is given. canEdit
 * decides its shape: with it, rows get a drag handle and swipe to delete, and an add action
 * follows the list; without it, rows can only be opened, and an empty list becomes a line of text.
 * Both forms take their rows from row(), and user actions leave through callbacks that the lambdas
 * hold as copies.
 */
#include "page_parts/shop/resource/ui/shop_res_list_card.h"

#include "core/translator.h"
#include "services/shop/resource/shop_res_kinds.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_res_list_card_detail {

QLabel* text(const QString& value, double points, QWidget* parent, bool secondary) {
    auto* l = new QLabel(value, parent);
    // Plain text is forced because QLabel otherwise detects rich text by itself, and a resource
    // name containing markup would be rendered instead of shown literally.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (secondary) l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

}  // namespace shop_res_list_card_detail

ShopResListCard::ShopResListCard(ShopResListCardArgs args, QWidget* parent)
    : AppFormCard({}, QMargins(0, 4, 0, 4), parent), m_args(std::move(args)) {
    namespace d = shop_res_list_card_detail;
    column()->setSpacing(0);
    const bool any = !m_args.resources.isEmpty();
    if (any && m_args.canEdit) {
        auto onReorder = m_args.onReorder;
        // The callback is optional: when it is unset, a finished drag reports nothing.
        auto* list = new AppReorderList([onReorder](int from, int to) {
            if (onReorder) onReorder(from, to);
        });
        list->setObjectName(QStringLiteral("shopres_res_list"));
        for (const ShopResource& r : m_args.resources) {
            QWidget* handle = nullptr;
            // row() returns the widget and passes the drag handle back through its second
            // argument; the list needs both, the row to move and the handle to grab it by.
            QWidget* shown = row(r, &handle);
            list->addRow(shown, handle);
        }
        addChild(list);
    } else if (any) {
        // Without handles nothing moves: a plain column.
        auto* list = new QWidget;
        // The same object name as the reorderable list, so a lookup by name works in both modes.
        list->setObjectName(QStringLiteral("shopres_res_list"));
        auto* col = new QVBoxLayout(list);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (const ShopResource& r : m_args.resources) {
            // row() requires somewhere to put the handle, but leaves it null here, since this
            // branch runs only without canEdit.
            QWidget* handle = nullptr;
            col->addWidget(row(r, &handle));
        }
        addChild(list);
    }
    // The divider separates the rows from the add action, so it needs both. An empty editable card
    // shows the add action alone, and a filled one without editing shows just its rows.
    if (any && m_args.canEdit) addChild(new AppDivider(1, 16, 16));
    if (m_args.canEdit) {
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("shopres_res_add"));
        add.icon = AppIcon::plus;
        add.tone = AppActionTone::primary;
        add.onTap = m_args.onAdd;
        auto* addRow = new AppActionRow(std::move(add));
        addRow->setObjectName(QStringLiteral("shopres_res_add"));
        addChild(addRow);
    }
    // The empty text appears only without canEdit; otherwise the add action already fills the
    // card.
    if (!any && !m_args.canEdit) {
        QLabel* none = d::text(zk::tr(QStringLiteral("shopres_res_none")), 12, this, true);
        none->setObjectName(QStringLiteral("shopres_res_none"));
        none->setWordWrap(true);
        none->setMaximumHeight(none->fontMetrics().lineSpacing() * 2 + 2);
        none->setContentsMargins(16, 10, 16, 10);
        addChild(none);
    }
}

// Builds one row from the inside out: handle, name and badge go into the record, editing wraps the
// record for swiping, and a holder encloses the result. The holder is returned without a parent,
// so the caller has to place it in a list or layout.
QWidget* ShopResListCard::row(const ShopResource& r, QWidget** handleOut) {
    namespace d = shop_res_list_card_detail;
    const ThemeColor& colors = presentThemeColor();
    const QString id = r.resourceid;
    *handleOut = nullptr;

    auto* leading = new QWidget;
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(0, 0, 0, 0);
    if (m_args.canEdit) {
        auto* handle = new QLabel(leading);
        handle->setObjectName(QStringLiteral("shopres_r_drag_") + id);
        handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, colors.onSurfaceFaint(), 22, devicePixelRatioF()));
        handle->setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
        handle->setCursor(Qt::OpenHandCursor);
        lead->addWidget(handle);
        *handleOut = handle;
    } else {
        // Without a handle the leading part shrinks to zero width and its gap below is 0 too, so
        // the name starts right at the row's padding.
        leading->setFixedWidth(0);
    }

    auto* title = new QWidget;
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    QLabel* name = d::text(r.display(m_args.uiLang, m_args.store.lang), 14, title, false);
    name->setObjectName(QStringLiteral("shopres_r_name_") + id);
    // A long name gives way to the badge after it.
    name->setMinimumSize(1, 0);
    line->addWidget(name, 0);
    if (!r.on()) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shopres_off")), BadgeTone::neutral, std::nullopt, title);
        off->setObjectName(QStringLiteral("shopres_r_off_") + id);
        line->addWidget(off, 0);
    }
    // The stretch takes the spare width, which keeps the badge next to a short name instead of at
    // the far edge.
    line->addStretch(1);

    AppRecordRowArgs a;
    a.leading = leading;
    a.leadingGap = m_args.canEdit ? 8 : 0;
    a.title = title;
    a.subtitleText = shopResRowLine(r);
    a.subtitleLines = 1;
    const auto onOpen = m_args.onOpen;
    // The lambda holds copies of the callback and of the resource, so a tap does not depend on the
    // reference passed to row().
    a.onTap = [onOpen, r] {
        if (onOpen) onOpen(r);
    };
    a.chevron = true;
    a.padding = QMargins(12, 10, 12, 10);
    auto* record = new AppRecordRow(std::move(a));
    QWidget* inner = record;
    // Swiping is added around the finished record, so a row looks and opens the same way with or
    // without it.
    if (m_args.canEdit) {
        AppSwipeDeleteArgs swipe;
        swipe.child = record;
        swipe.longPress = true;
        swipe.time = m_args.time;
        const auto onDelete = m_args.onDelete;
        swipe.onDelete = [onDelete, r] {
            if (onDelete) onDelete(r);
        };
        inner = new AppSwipeDelete(std::move(swipe));
    }
    // The holder carries the row's object name, so the row is found by its id whether or not the
    // swipe wrapper is present.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopres_r_") + id);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(inner);
    return holder;
}

}  // namespace zk
