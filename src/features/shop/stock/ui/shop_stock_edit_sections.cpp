/*
 * Implements two editor sections that write straight into a ShopProductEdit held by reference,
 * which must outlive them. The stock section shows one tappable row or a hint, and rebuilds itself
 * once the opened sheet reports a change. The sale-limit section builds its fields once and
 * afterwards only pushes values into them: an edit reads the current limit, changes one part and
 * goes through set(), which stores it, refreshes the fields and then calls the editor back.
 */
#include "features/shop/stock/ui/shop_stock_edit_sections.h"

#include "core/translator.h"
#include "features/shop/stock/shop_stock_edit_slots.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_stock_edit_sections_detail {

// Makes a wrapped plain-text label, so markup in the text is shown literally. Its height is capped
// at the given number of lines plus 4 pixels: with a line spacing of 15, three lines allow 49
// pixels. The font must be set before the cap, which is measured from it.
QLabel* line(const QString& text, const char* role, int lines, double points, const QString& key = {}) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

AppSelectFieldArgs<QString> scopeArgs(const QString& value, std::function<void(const QString&)> onChanged) {
    AppSelectFieldArgs<QString> a;
    for (const char* scope : {"product", "sku"}) {
        AppSelectOption<QString> o;
        o.value = QString::fromLatin1(scope);
        // The scope value is also the end of the translation key, so "sku" is labelled by
        // "shopstk_limit_scope_sku"; a new scope needs a matching key.
        o.label = zk::tr(QStringLiteral("shopstk_limit_scope_") + o.value);
        a.options.push_back(std::move(o));
    }
    a.value = value;
    a.onChanged = std::move(onChanged);
    a.label = zk::tr(QStringLiteral("shopstk_limit_scope"));
    a.icon = AppIcon::policy;
    a.keyPrefix = QStringLiteral("shopstk_limit_scope_");
    a.key = QStringLiteral("shopstk_limit_scope");
    return a;
}

// The pointer leads into the caller's limit and is valid only while that object lives. Names other
// than "per_order" and "per_day" select the total.
QString* fieldOf(ShopSaleLimit& limit, const QString& name) {
    if (name == QLatin1String("per_order")) return &limit.perOrder;
    if (name == QLatin1String("per_day")) return &limit.perDay;
    return &limit.total;
}

}  // namespace shop_stock_edit_sections_detail

ShopStockSection::ShopStockSection(ShopProductEdit& product, Open open, std::function<void()> onChanged,
                                   QWidget* parent)
    : QWidget(parent), m_product(product), m_open(std::move(open)), m_onChanged(std::move(onChanged)) {
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    redraw();
}

void ShopStockSection::redraw() {
    namespace d = shop_stock_edit_sections_detail;
    // The row's own tap handler can lead here through tap(), so the row being cleared may still be
    // on the call stack.
    clearLayoutLater(m_box);
    if (shopStockPerSku(m_product)) {
        // Such a product sets stock per SKU in the SKU matrix.
        m_box->addWidget(d::line(zk::tr(QStringLiteral("shopstk_section_multi")), "faint", 3, 12,
                                 QStringLiteral("shopstk_section_multi")));
        return;
    }
    // A product with no SKUs leaves the section empty, since there is no SKU 0 for the sheet to
    // open.
    if (m_product.skus.isEmpty()) return;
    auto* lead = new QLabel;
    lead->setPixmap(AppIcons::pixmap(AppIcon::inventory, presentThemeColor().muted(), 20, lead->devicePixelRatioF()));
    AppRecordRowArgs a;
    a.leading = lead;
    a.title = d::line(zk::tr(QStringLiteral("shopstk_section_row")), "", 1, 14);
    a.subtitle = d::line(shopStockSectionText(m_product), "faint", 2, 12, QStringLiteral("shopstk_section_text"));
    a.subtitleLines = 2;
    a.onTap = [this] { tap(); };
    a.chevron = true;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shopstk_section_row"));
    m_box->addWidget(row);
}

void ShopStockSection::tap() {
    // SKUs added in the matrix since this row was drawn move stock there: say so instead of doing nothing.
    if (m_product.skus.isEmpty() || shopStockPerSku(m_product)) {
        redraw();
        return;
    }
    if (!m_open) return;
    // The sheet may answer after this section is gone, so the callback holds a guarded pointer and
    // tests it first. An answer of false changes nothing; on true the row is redrawn before the
    // editor is told.
    QPointer<ShopStockSection> self = this;
    m_open(this, 0, [self](bool changed) {
        if (!self || !changed) return;
        self->redraw();
        if (self->m_onChanged) self->m_onChanged();
    });
}

ShopSaleLimitSection::ShopSaleLimitSection(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_product(product), m_onChanged(std::move(onChanged)) {
    namespace d = shop_stock_edit_sections_detail;
    setObjectName(QStringLiteral("shopstk_limit"));
    ShopSaleLimit limit = shopSaleLimitOf(m_product);
    QList<QWidget*> blocks;
    auto* scope = new AppSelectField<QString>(d::scopeArgs(limit.scope, [this](const QString& v) {
        // Starts from the limit the product holds now, not from the constructor's copy, which
        // would undo edits made to the other fields since.
        ShopSaleLimit next = shopSaleLimitOf(m_product);
        next.scope = v;
        set(next);
    }));
    m_scope = scope;
    blocks << scope;
    const std::pair<const char*, const char*> names[] = {{"per_order", "shopstk_limit_per_order"},
                                                         {"per_day", "shopstk_limit_per_day"},
                                                         {"total", "shopstk_limit_total"}};
    for (const auto& [name, label] : names) {
        const QString field = QString::fromLatin1(name);
        ShopQtyFieldArgs a;
        a.value = *d::fieldOf(limit, field);
        a.onChanged = [this, field](const QString& v) {
            ShopSaleLimit next = shopSaleLimitOf(m_product);
            *shop_stock_edit_sections_detail::fieldOf(next, field) = v;
            set(next);
        };
        a.label = zk::tr(QString::fromLatin1(label));
        // Scale, step, hard maximum and unit are read from the product once, here; refresh() later
        // updates only the values.
        a.scale = m_product.qty.scale;
        a.min = QStringLiteral("0");
        a.max = QStringLiteral("0");
        a.step = shopQtyStepOf(m_product);
        a.hardMax = m_product.limits.qtyHardMax;
        a.unitKey = m_product.unit;
        a.keyPrefix = QStringLiteral("shopstk_limit_") + field + QStringLiteral("_");
        auto* f = new ShopQtyField(std::move(a));
        f->setObjectName(QStringLiteral("shopstk_limit_") + field);
        // The name is stored beside the field so that refresh() can pick the matching part of the
        // limit through fieldOf().
        m_fields.append({field, f});
        blocks << f;
    }
    blocks << d::line(zk::tr(QStringLiteral("shopstk_limit_hint")), "faint", 3, 12);
    m_error = d::line(QString(), "danger", 2, 12, QStringLiteral("shopstk_limit_err"));
    blocks << m_error;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    addGapBetween(col, blocks);
    // Must come after the scope, the fields and the error label are created, as refresh() uses
    // them unchecked. It also shows an error the product's limit already has.
    refresh();
}

void ShopSaleLimitSection::set(const ShopSaleLimit& limit) {
    shopSetSaleLimit(m_product, limit);
    refresh();
    if (m_onChanged) m_onChanged();
}

void ShopSaleLimitSection::refresh() {
    ShopSaleLimit limit = shopSaleLimitOf(m_product);
    // m_scope is declared as a plain QWidget, so this unchecked cast holds only while the
    // constructor stores an AppSelectField<QString> in it.
    auto* scope = static_cast<AppSelectField<QString>*>(m_scope);
    // The select gets new arguments only if the scope differs, so a change to a quantity leaves it
    // alone.
    if (scope->args().value != limit.scope) {
        AppSelectFieldArgs<QString> a = scope->args();
        a.value = limit.scope;
        scope->setArgs(std::move(a));
    }
    for (const auto& [name, field] : std::as_const(m_fields)) field->setValue(*shop_stock_edit_sections_detail::fieldOf(limit, name));
    const auto found = limit.error();
    m_error->setText(found ? shopStockCheckText(found->second) : QString());
    // A hidden label takes no room in the layout, so the section closes up when the limit has no
    // error.
    m_error->setVisible(found.has_value());
}

}  // namespace zk
