/*
 * Draws the add form as a sheet whose body is built afresh from the controller's state on each
 * change. The frame, an empty holder and the confirm button are prepared before the base class
 * exists and are then found again by object name. User input goes to the controller, whose state
 * change triggers refresh(), which swaps the field block inside the holder. Typed prices survive
 * that swap because their text controllers belong to the controller and not to the widgets. While
 * a submission runs, the confirm button, the close button and the Escape key are all blocked, and
 * the controller's results finally close the sheet.
 */
#include "features/shop/catalog/ui/shop_catalog_add_sheet.h"

#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_add_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/typed_number.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace shop_catalog_add_sheet_detail {

// Kept as typed, read as the controller reads it (commas group thousands only,
// fewer than 16 integer digits, the currency's decimals): what it refuses shows at once.
AppTextField* priceField(TextController* text, const QString& label, const QString& error, const QString& key,
                         int scale) {
    // The text controller is only borrowed; the field may be thrown away and rebuilt around the
    // same one.
    AppTextFieldArgs a;
    a.controller = text;
    a.label = label;
    a.errorText = error;
    // The scale is the currency's number of decimals: with a scale of 2, "1,234.50" fits the rule,
    // and a third decimal does not.
    keepTypedDecimal(a, DecimalRule{.scale = scale, .maxWholeDigits = 15, .grouping = true});
    // The inner input gets its own key, such as "shopcat_add_price_input", so that it can be told
    // from the field that carries the plain key as object name.
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    return f;
}

// Runs while the base class is being constructed, so it is a free function and can touch no member
// of the sheet. The controller must already be able to give its title, subtitle and button label.
AppFormSheetArgs argsOf(ShopCatalogAddController* c) {
    AppFormSheetArgs a;
    a.title = c->title();
    a.subtitle = c->subtitle();
    // The fields are drawn into this holder once the sheet has its controller.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopcat_add_fields"));
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    a.children = {holder};
    // Nothing is connected yet, as the sheet does not exist; the constructor looks the button up
    // by this name and wires it.
    auto* ok = shopFormConfirm(QStringLiteral("shopcat_add_ok"));
    ok->setText(c->okLabel());
    a.footer = ok;
    return a;
}

}  // namespace shop_catalog_add_sheet_detail

ShopCatalogAddSheet::ShopCatalogAddSheet(ShopCatalogAddController* controller, QWidget* parent)
    : AppFormSheet(shop_catalog_add_sheet_detail::argsOf(controller), parent), m_c(controller) {
    setObjectName(QStringLiteral("shopcat_add_sheet"));
    // Makes the sheet the owner, so the controller lives as long as the sheet and the raw pointers
    // captured by the fields stay usable.
    m_c->setParent(this);
    m_ok = findChild<QPushButton*>(QStringLiteral("shopcat_add_ok"));
    if (m_ok) connect(m_ok, &QPushButton::clicked, this, [this] { m_c->submit(); });
    // Connected before start(), so a result that comes early is not missed. The list is wrapped in
    // std::any, and whoever reads the answer has to unwrap exactly this list type.
    connect(m_c, &ShopCatalogAddController::closeWith, this,
            [this](QList<ShopCatalogUseResult> results) { finish(std::any(results)); });
    // Must be set before the first refresh(), which returns without drawing when there is no
    // holder.
    m_holder = findChild<QWidget*>(QStringLiteral("shopcat_add_fields"));
    m_c->state().changes(this, [this](const ShopCatalogAddState&) { refresh(); });
    m_c->start();
    // Draws the first state directly, as start() need not have changed anything by now.
    refresh();
}

OverlayEntry* ShopCatalogAddSheet::present(ShopCatalogAddSheet* sheet) {
    OverlayEntry* entry = AppFormSheet::present(sheet);
    // While the products are sent the back request does not close the sheet.
    if (entry) entry->installEventFilter(sheet);
    return entry;
}

bool ShopCatalogAddSheet::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key press, so the overlay entry never sees Escape while the
    // products are being sent. Everything else goes on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        m_c->state().get().submitting)
        return true;
    return AppFormSheet::eventFilter(watched, event);
}

// Builds a complete new block from the present state and keeps no widget from the last one, so
// every value shown must come from the controller.
QWidget* ShopCatalogAddSheet::fields() {
    namespace d = shop_catalog_add_sheet_detail;
    const ShopCatalogAddState& s = m_c->state().get();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    AppSelectFieldArgs<QString> sec;
    for (const ShopSection& section : s.sections)
        sec.options.push_back(AppSelectOption<QString>{section.sectionid, m_c->sectionName(section)});
    sec.multi = true;
    sec.values = s.chosen;
    // The callbacks capture the controller and not the sheet or this block, which is replaced when
    // the choice they report changes the state.
    ShopCatalogAddController* c = m_c;
    sec.onChangedMulti = [c](const QList<QString>& ids) { c->setChosen(ids); };
    sec.label = zk::tr(QStringLiteral("shopcat_add_sections"));
    sec.icon = AppIcon::listAlt;
    // With no sections to choose from, the field is still shown but cannot be opened.
    sec.enabled = !s.sections.isEmpty();
    sec.keyPrefix = QStringLiteral("shopcat_add_sec_");
    sec.key = QStringLiteral("shopcat_add_sections");
    col->addWidget(new AppSelectField<QString>(std::move(sec)));
    // The clear action appears only once something is chosen.
    if (!s.chosen.isEmpty())
        col->addWidget(shopFormAction(QStringLiteral("shopcat_add_sec_clear"),
                                      zk::tr(QStringLiteral("shopcat_add_sections_clear")), AppIcon::close, false,
                                      [c] { c->clearChosen(); }));
    // Either one price per SKU or a single price is drawn, never both. SKU errors are looked up by
    // spec key, and the single price's error without one.
    if (m_c->perSku()) {
        col->addWidget(shopFormLine(
            zk::tr(QStringLiteral("shopcat_add_sku_prices"), {{QStringLiteral("cur"), m_c->currency()}}), "muted", 2));
        // The spec key ties together the price controller, the error and the object name, and
        // stands in as the label when the SKU has none.
        for (const ShopCatalogSkuView& sku : m_c->skus())
            col->addWidget(d::priceField(m_c->skuPrice(sku.specKey), sku.label.isEmpty() ? sku.specKey : sku.label,
                                         s.errors.value(sku.specKey), QStringLiteral("shopcat_add_sku_") + sku.specKey,
                                         ShopCurrency::scale(m_c->currency())));
    } else {
        col->addWidget(d::priceField(&m_c->price(), m_c->priceLabel(), s.errors.value(QString()),
                                     QStringLiteral("shopcat_add_price"), ShopCurrency::scale(m_c->currency())));
    }
    // One notice serves both cases, and the SKU limit takes precedence over the batch hint when
    // both apply.
    if (m_c->batch() || m_c->tooMany()) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = zk::trCountOf(
            m_c->tooMany() ? QStringLiteral("shopcat_add_too_many_skus") : QStringLiteral("shopcat_add_batch_hint"),
            {{QStringLiteral("n"), QStringLiteral("20")}});
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shopcat_add_edit_hint"));
        col->addWidget(notice);
    }
    auto* draft = shopFormLine(zk::tr(QStringLiteral("shopcat_add_draft_hint")), "muted", 3);
    draft->setObjectName(QStringLiteral("shopcat_add_draft_hint"));
    col->addWidget(draft);
    return box;
}

void ShopCatalogAddSheet::refresh() {
    const ShopCatalogAddState& s = m_c->state().get();
    if (m_ok) m_ok->setEnabled(!s.submitting);
    // The close button is made by the base class, so it is looked up by name on each refresh and
    // may be absent.
    if (auto* close = findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!s.submitting);
    // The fields follow the sections, the choice and the errors; typed prices stay in their controllers.
    if (!m_holder || !m_holder->layout()) return;
    // The new block is complete before the old one is taken out, so the holder is never left empty
    // between the two.
    QWidget* fresh = fields();
    if (m_fields) {
        replaceInLayout(m_holder->layout(), m_fields, fresh);
    } else {
        m_holder->layout()->addWidget(fresh);
    }
    m_fields = fresh;
}

}  // namespace zk
