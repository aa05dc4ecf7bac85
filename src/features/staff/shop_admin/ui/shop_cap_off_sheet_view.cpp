/*
 * Draws the choice of a capability and its countries and redraws it from the controller on every
 * change. Select, remove, add and confirm only call the controller, which owns the choice; nothing
 * is kept in the widgets. The controller must outlive the view.
 */
#include "features/staff/shop_admin/ui/shop_cap_off_sheet_view.h"

#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

ShopCapOffSheetView::ShopCapOffSheetView(ShopCapOffSheetController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopadm_caps_sheet"));
    // The layout sits directly on this widget, with no frame or scroll area of its own, unlike the
    // full pages.
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(16);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopCapOffSheetView::rebuild() {
    namespace v = shop_tpl_view;
    clearLayoutLater(m_body);
    ShopCapOffSheetController* c = m_controller;
    QList<std::pair<QString, QString>> caps;
    // A capability without a name is listed by its code: the pair ("x", "") reads "x".
    for (const ShopCapName& cap : c->caps()) caps.append({cap.first, cap.second.isEmpty() ? cap.first : cap.second});
    m_body->addWidget(v::select(QStringLiteral("shopadm_caps_cap"), zk::tr(QStringLiteral("shopadm_caps_cap")), caps, c->cap(), true,
                                [c](const QString& code) { c->setCap(code); }, this));
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), this);
    // No country chosen stands for every country, and the label says so. It gives way to the rows
    // once the first country is added, and returns when the last one is removed.
    if (c->countries().isEmpty()) {
        QLabel* all = v::plain(zk::tr(QStringLiteral("shoppay_points_all_countries")), card);
        all->setObjectName(QStringLiteral("shopadm_caps_all"));
        card->addChild(all);
    }
    for (const QString& code : c->countries()) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("shopadm_caps_country_") + code);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(v::plain(countryFieldText(code), row), 1);
        auto* del = new QPushButton(QStringLiteral("\u00d7"), row);
        del->setObjectName(QStringLiteral("shopadm_caps_country_del_") + code);
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        // The code is copied into the handler, which runs long after this loop has ended.
        QObject::connect(del, &QPushButton::clicked, c, [c, code] { c->removeCountry(code); });
        line->addWidget(del);
        card->addChild(row);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shopadm_caps_add_country")), card);
    add->setObjectName(QStringLiteral("shopadm_caps_add_country"));
    add->setFlat(true);
    // Adding is a coroutine, so it is launched instead of called; its result shows up through a
    // later redraw.
    QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->addCountry()); });
    card->addChild(add);
    m_body->addWidget(card);
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")), this);
    ok->setObjectName(QStringLiteral("shopadm_caps_sheet_ok"));
    // Read once per draw, so the button follows only when the controller announces a change.
    ok->setEnabled(c->canConfirm());
    QObject::connect(ok, &QPushButton::clicked, c, [c] { c->confirm(); });
    m_body->addWidget(ok);
}

}  // namespace zk
