/*
 * Builds the clone section of the store console from its controller's answers. The whole section
 * is built anew when the controller's busy value changes, rather than row by row. Clicks go
 * straight to the controller, which asks, saves or opens the wizard.
 */
#include "page_parts/shop/clone/ui/shop_clone_manage_card.h"

#include "core/translator.h"
#include "page_parts/shop/clone/shop_clone_card_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopCloneManageCard::ShopCloneManageCard(ShopCloneCardController* controller,
                                         std::function<QList<QWidget*>(const ShopManage&, QWidget*)> linkRows,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_linkRows(std::move(linkRows)) {
    setObjectName(QStringLiteral("shop_manage_clone_section"));
    // Ties the controller's life to the card, so the handlers below can hold it as a plain
    // pointer.
    controller->setParent(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    controller->busy().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void ShopCloneManageCard::rebuild() {
    // Empties the column first; without this each rebuild would add another section below the old
    // one.
    shopFormClear(m_column);
    ShopCloneCardController* c = m_c;
    const ShopManage& store = c->store();
    m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_clone"))));
    QList<QWidget*> rows;
    auto* sw = new QWidget;
    auto* h = new QHBoxLayout(sw);
    h->setContentsMargins(16, 10, 16, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(shopFormLine(zk::tr(QStringLiteral("shopcln_clonable")), "", 1, 14));
    QLabel* sub = shopFormLine(c->subtitle(), "muted", 2, 12);
    sub->setObjectName(QStringLiteral("shop_manage_clonable_sub"));
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    auto* toggle = new AppSwitch(c->switchOn());
    toggle->setObjectName(QStringLiteral("shop_manage_clonable"));
    toggle->setEnabled(c->switchEnabled());
    // The record decides the switch: a click asks to change it and the console reloads.
    connect(toggle, &AppSwitch::clicked, this, [c, toggle](bool on) {
        // The click has already flipped the switch, so a click to on sets it back to off here.
        // This comes before c->toggle, since a change of busy rebuilds the card and replaces this
        // switch.
        toggle->setChecked(!on);
        c->toggle(on);
    });
    h->addWidget(toggle);
    rows << sw;
    // The link rows show just while the store is clonable, and the callable may be empty. They get
    // no parent here and join the card below with the other rows.
    if (c->switchOn() && m_linkRows)
        for (QWidget* row : m_linkRows(store, nullptr)) rows << row;
    const auto action = [](const QString& key, const QString& label, AppIcon icon, std::function<void()> onTap) {
        AppActionRowArgs a;
        a.label = label;
        a.icon = icon;
        a.chevron = true;
        a.onTap = std::move(onTap);
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(key);
        return row;
    };
    rows << action(QStringLiteral("shop_manage_clone_this"), zk::tr(QStringLiteral("shopcln_clone_this")),
                   AppIcon::copy, [c] { c->cloneThis(); });
    rows << action(QStringLiteral("shop_manage_import_here"), zk::tr(QStringLiteral("shopcln_import_here")),
                   AppIcon::arrowDownward, [c] { c->importHere(); });
    m_column->addWidget(appDividedCard(rows, QStringLiteral("shop_manage_clone_card"), QMargins(0, 4, 0, 4), 56));
}

}  // namespace zk
