/*
 * Composes a points rule in a sheet. Form draws the controller's draft and sends each tick, added
 * country or removed country back to the controller, whose draft change then queues a new drawing.
 * The confirm button is made outside the form but handed to it, so that each redraw can switch it
 * by canConfirm(). A click on it finishes the sheet with the rule made from the draft.
 */
#include "features/shop/pay/ui/shop_points_rule_sheet.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_points_rule_sheet_detail {

// The choices, drawn again on every change.
class Form : public QWidget {
public:
    // c and ok are borrowed, not owned. The direct redraw() at the end fills the form without
    // waiting for a first change.
    Form(ShopPointsRuleSheetController* c, std::function<QString(const QString&)> countryText, QPushButton* ok)
        : m_c(c), m_countryText(std::move(countryText)), m_ok(ok) {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        m_col->setSpacing(12);
        // On the next turn: a tapped row is deleted by the redraw.
        m_c->draft().changes(this, [this](const ShopPointsRuleDraft&) {
            QMetaObject::invokeMethod(this, [this] { redraw(); }, Qt::QueuedConnection);
        });
        redraw();
    }

private:
    void redraw() {
        shopFormClear(m_col);
        const ShopPointsRuleDraft& draft = m_c->draft().get();
        ShopPointsRuleSheetController* c = m_c;
        AppSelectFieldArgs<QString> asset;
        const QString points = zk::tr(QStringLiteral("shoppay_points_name"), {{QStringLiteral("asset"), QStringLiteral("PTS")}});
        asset.options.push_back({QStringLiteral("PTS"), points});
        asset.value = QStringLiteral("PTS");
        // With a single option there is nothing to store, so a choice is ignored and the value is
        // set to "PTS" again at each redraw.
        asset.onChanged = [](const QString&) {};
        asset.label = zk::tr(QStringLiteral("shoppay_points_asset"));
        asset.icon = AppIcon::toll;
        asset.keyPrefix = QStringLiteral("shoppts-asset-");
        asset.key = QStringLiteral("shoppts_asset");
        m_col->addWidget(new AppSelectField<QString>(std::move(asset)));
        QList<QWidget*> kinds;
        for (qint64 kind : {1, 2, 3})
            kinds << shopFormCheckRow(QStringLiteral("shoppts_kind_") + QString::number(kind),
                                      ShopPointsAdminController::kindLabel(kind), draft.hasKind(kind),
                                      [c, kind](bool on) { c->toggleKind(kind, on); });
        auto* kindCard = new AppFormCard(kinds, QMargins(16, 10, 16, 10));
        kindCard->column()->setSpacing(10);
        m_col->addWidget(kindCard);
        QList<QWidget*> countries;
        // An empty list stands for every country, so it gets a row that says so, without a delete
        // button.
        if (draft.countries().isEmpty())
            countries << shopFormRow(QStringLiteral("shoppts_all"), AppIcon::globe,
                                     zk::tr(QStringLiteral("shoppay_points_all_countries")), QString(), nullptr, {});
        for (const QString& code : draft.countries()) {
            // code is captured by value, because the draft's list may have changed by the time the
            // button is clicked.
            QToolButton* del = shopFormDelete(QStringLiteral("shoppts_country_del_") + code, [c, code] { c->removeCountry(code); });
            // Without a countryText callback the bare code is shown.
            const QString text = m_countryText ? m_countryText(code) : code;
            countries << shopFormRow(QStringLiteral("shoppts_country_") + code, AppIcon::place, text, QString(), del, {});
        }
        countries << shopFormAction(QStringLiteral("shoppts_add_country"), zk::tr(QStringLiteral("shoppay_points_add_country")),
                                    AppIcon::plus, true, [c] { c->addCountry(); });
        m_col->addWidget(new AppFormCard(countries, QMargins(16, 6, 16, 6)));
        m_ok->setEnabled(draft.canConfirm());
    }

    ShopPointsRuleSheetController* m_c;
    std::function<QString(const QString&)> m_countryText;
    QPushButton* m_ok;
    QVBoxLayout* m_col = nullptr;
};

}  // namespace shop_points_rule_sheet_detail

AppFormSheet* shopPointsRuleSheet(ShopPointsRuleSheetController* controller,
                                  std::function<QString(const QString& code)> countryText) {
    namespace d = shop_points_rule_sheet_detail;
    QPushButton* ok = shopFormConfirm(QStringLiteral("shoppts_sheet_ok"));
    auto* form = new d::Form(controller, std::move(countryText), ok);
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shoppts_sheet"), zk::tr(QStringLiteral("shoppay_points_add")), {form}, ok);
    // The sheet now deletes the controller with itself, which keeps the raw pointers in the form
    // and the click handler valid while the sheet is up.
    controller->setParent(sheet);
    QPointer<AppFormSheet> guard(sheet);
    QObject::connect(ok, &QPushButton::clicked, sheet, [guard, controller] {
        const ShopPointsRuleDraft& draft = controller->draft().get();
        // Checked again here because the redraw is queued: after the last kind is unticked, the
        // button can still be enabled until the next turn.
        if (!guard || !draft.canConfirm()) return;
        guard->finish(std::any(draft.rule()));
    });
    return sheet;
}

}  // namespace zk
