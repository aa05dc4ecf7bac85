/*
 * Shows a product's option groups as rows and lets the user change them through ShopOptionsModel.
 * The widget holds no rows of its own: a tap calls the model, and rowsChanged clears the column
 * and draws it again. The model asks its questions through two ports, a picker and a SKU sheet,
 * and the constructor fills in those the caller left empty. The sheet collects ticks in a shared
 * set and turns them into an answer on confirm.
 */
#include "features/shop/editing/ui/shop_edit_sec_options_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "models/shop/common/shop_product_edit.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

AppFormSheet* shopOgSkusSheet(const ShopProductEdit& product, const QStringList& selected, const QString& lang) {
    // Shared by the row callbacks and the confirm button, which all run after this function has
    // returned. Ids in selected that have no row stay in the set and reach shopOgSkusAnswer too.
    auto chosen = std::make_shared<QSet<QString>>(selected.begin(), selected.end());
    QList<QWidget*> rows;
    for (const auto& [id, label] : shopOgSkusRows(product, lang)) {
        // id = id makes a real copy: C++17 cannot capture a structured binding by its name alone.
        rows << shopFormCheckRow(QStringLiteral("shop_og_sku_") + id, label,
                                 chosen->contains(id), [chosen, id = id](bool on) {
                                     if (on) {
                                         chosen->insert(id);
                                     } else {
                                         chosen->remove(id);
                                     }
                                 });
    }
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_og_skus_ok"));
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shop_og_skus_sheet"), zk::tr(QStringLiteral("shopp_og_skus")), rows,
                                        ok, zk::tr(QStringLiteral("shopp_og_skus_hint")));
    // The sheet keeps its own copy: the product may change while it is open.
    auto listed = std::make_shared<ShopProductEdit>(product);
    QObject::connect(ok, &QPushButton::clicked, sheet,
                     [sheet, chosen, listed] { sheet->finish(std::any(shopOgSkusAnswer(*listed, *chosen))); });
    return sheet;
}

ShopOptionsSection::ShopOptionsSection(ShopProductEdit& product, ShopOptionsModel::Library library, QString uiLang,
                                       QString storeLang, std::function<void()> onChanged, ShopOptionsPorts ports,
                                       QWidget* parent)
    : QWidget(parent) {
    if (!ports.pick)
        ports.pick = [this](QString prefix, AppSelectOptions<QString> options, QString title) {
            return mapTask(pickSelectOption<QString>(this, prefix, options, title, std::nullopt),
                           [](std::optional<AppSelectOption<QString>> o) {
                               return o ? std::optional<QString>(o->value) : std::optional<QString>();
                           });
        };
    if (!ports.skusSheet) {
        ShopProductEdit* p = &product;
        // Captures storeLang by copy here, before it is moved into the model below. The product is
        // read through p at each opening, so it must outlive this section.
        ports.skusSheet = [p, storeLang](QStringList selected) {
            return mapTask(AppFormSheet::open(shopOgSkusSheet(*p, selected, storeLang)), [](std::any answer) {
                // An empty any gives a null pointer and so no answer, while a confirmed list with
                // no SKUs in it is still an answer.
                const auto* list = std::any_cast<QStringList>(&answer);
                return list ? std::optional<QStringList>(*list) : std::optional<QStringList>();
            });
        };
    }
    m_model = new ShopOptionsModel(product, std::move(library), std::move(uiLang), std::move(storeLang),
                                   std::move(onChanged), std::move(ports), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    connect(m_model, &ShopOptionsModel::rowsChanged, this, &ShopOptionsSection::rebuild);
    rebuild();
}

void ShopOptionsSection::rebuild() {
    shopFormClear(m_col);
    // Without the library only the retry box is drawn; the add and manage rows are left out as
    // well.
    if (m_model->libraryMissing()) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.compact = true;
        a.onRetry = [this] { m_model->retry(); };
        auto* error = new AppErrorState(std::move(a));
        error->setObjectName(QStringLiteral("shop_edit_og_error"));
        m_col->addWidget(error);
        return;
    }
    // Held in a local because r points into it. The index i given to the callbacks fits only this
    // drawing, so a change of the list has to end in rowsChanged.
    const QList<ShopOgRow> rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const ShopOgRow& r = rows[i];
        std::function<void()> tap;
        if (m_model->skusChoosable()) tap = [this, i] { m_model->chooseSkus(i); };
        m_col->addWidget(shopFormRow(QStringLiteral("shop_edit_og_") + r.ogid, AppIcon::listAlt, r.name, r.subtitle,
                                     shopFormDelete(QStringLiteral("shop_edit_og_del_") + r.ogid, [this, i] { m_model->remove(i); }),
                                     tap));
    }
    if (m_model->canAdd())
        m_col->addWidget(shopFormAction(QStringLiteral("shop_edit_og_add"), zk::tr(QStringLiteral("shopp_og_add")),
                                        AppIcon::plus, true, [this] { m_model->add(); }));
    m_col->addWidget(shopFormAction(QStringLiteral("shop_edit_og_manage"), zk::tr(QStringLiteral("shopp_og_manage")),
                                    AppIcon::tune, false, [this] { m_model->openLibrary(); }));
}

}  // namespace zk
