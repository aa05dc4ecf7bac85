#include "app/startup/ui/register_shop_library_editor_ui.h"

#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "features/staff/shop_library_editor/ui/open_shop_catalog_editor.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_services.h"
#include "services/staff/shop_admin/shop_library_client.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "services/translate/server_translate_service.h"
#include "widgets/kit_ports.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_library_editor_ui_detail {

// A free coroutine: its frame keeps the shop's repository reference across the wait.
QCoro::Task<std::optional<ShopTemplate>> templateOf(ShopServices* shop, QString category) {
    co_return co_await shop->categories().templateOf(std::move(category), 0);
}

QCoro::Task<std::optional<ShopLibDirty>> askDirty() {
    const std::function<AppSelectOptions<QString>()> source = [] {
        AppSelectOptions<QString> options;
        options.push_back({QStringLiteral("save"), zk::tr(QStringLiteral("shoplib_dirty_save"))});
        options.push_back({QStringLiteral("discard"), zk::tr(QStringLiteral("shoplib_dirty_discard"))});
        return options;
    };
    const auto picked = co_await showAppSelectSheet<QString>(source, std::nullopt, zk::tr(QStringLiteral("shoplib_dirty_title")),
                                                             QStringLiteral("shoplib_dirty_"));
    if (!picked) co_return std::nullopt;
    co_return picked->value == QLatin1String("save") ? ShopLibDirty::save : ShopLibDirty::discard;
}

QCoro::Task<bool> confirm(ShopCatQuestion q) {
    ConfirmDialogArgs args;
    args.title = q.title;
    args.content = q.text;
    args.confirmText = q.confirm;
    args.danger = true;
    co_return co_await confirmDialog(args);
}

// The SKU's rows on a dialog, opened again over the typed rows while one fails its check. The rows
// are drawn again after an add or a delete; the amounts typed so far stay in the rows.
QCoro::Task<std::optional<ShopRefPrices>> editSkuRefs(QString title, ShopRefPrices stored) {
    auto rows = std::make_shared<ShopCatRefRows>(ShopCatRefRows::fromStored(stored));
    if (rows->size() == 0) rows->add();
    for (bool blocked = false;; blocked = true) {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("shoplib_sku_ref_sheet"));
        auto* col = new QVBoxLayout(body);
        if (blocked) {
            auto* notice = new QLabel(zk::tr(QStringLiteral("shoplib_ref_err_blocked")), body);
            notice->setObjectName(QStringLiteral("shoplib_sku_ref_blocked"));
            notice->setTextFormat(Qt::PlainText);
            notice->setWordWrap(true);
            notice->setStyleSheet(QStringLiteral("color:#c62828"));
            col->addWidget(notice);
        }
        auto* list = new QWidget(body);
        auto* listCol = new QVBoxLayout(list);
        listCol->setContentsMargins(0, 0, 0, 0);
        col->addWidget(list);
        // The text controllers live as long as the sheet: a field being drawn away may still hold one.
        auto texts = std::make_shared<std::vector<std::unique_ptr<TextController>>>();
        auto draw = std::make_shared<std::function<void()>>();
        QObject::connect(body, &QObject::destroyed, body, [texts, draw] { *draw = nullptr; });
        std::weak_ptr<std::function<void()>> again = draw;
        *draw = [rows, list, listCol, texts, again] {
            while (QLayoutItem* item = listCol->takeAt(0)) {
                if (QWidget* w = item->widget()) {
                    w->hide();
                    w->deleteLater();  // its button may be the one being clicked
                }
                delete item;
            }
            const auto redraw = [again] {
                if (const auto d = again.lock(); d && *d) (*d)();
            };
            for (int i = 0; i < rows->size(); ++i) {
                const QString n = QString::number(i);
                auto* line = new QWidget(list);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                AppFiatFieldArgs fiat;
                fiat.value = rows->rows().at(i).first;
                fiat.label = zk::tr(QStringLiteral("shoplib_ref_currency"));
                fiat.onChanged = [rows, i](const QString& code) { rows->setCurrency(i, code); };
                auto* cur = new AppFiatField(std::move(fiat), line);
                cur->setObjectName(QStringLiteral("shoplib_sku_ref_cur_") + n);
                h->addWidget(cur, 1);
                auto* del = new QPushButton(QStringLiteral("\u00d7"), line);
                del->setObjectName(QStringLiteral("shoplib_sku_ref_del_") + n);
                del->setToolTip(zk::tr(QStringLiteral("delete")));
                QObject::connect(del, &QPushButton::clicked, line, [rows, i, redraw] {
                    rows->remove(i);
                    redraw();
                });
                h->addWidget(del);
                listCol->addWidget(line);
                texts->push_back(std::make_unique<TextController>(rows->rows().at(i).second));
                AppTextFieldArgs a;
                a.controller = texts->back().get();
                a.label = zk::tr(QStringLiteral("shoplib_sku_ref"));
                a.fieldKey = QStringLiteral("shoplib_sku_ref_amount_") + n;
                a.onChanged = [rows, i](const QString& t) { rows->setAmount(i, t); };
                listCol->addWidget(new AppTextField(std::move(a), list));
            }
            auto* add = new QPushButton(zk::tr(QStringLiteral("shoplib_ref_add")), list);
            add->setObjectName(QStringLiteral("shoplib_sku_ref_add"));
            QObject::connect(add, &QPushButton::clicked, list, [rows, redraw] {
                rows->add();
                redraw();
            });
            listCol->addWidget(add);
        };
        (*draw)();
        ConfirmDialogArgs args;
        args.title = title;
        args.confirmText = zk::tr(QStringLiteral("confirm"));
        if (!co_await confirmDialog(args, body)) co_return std::nullopt;
        ShopRefPrices typed;
        for (const auto& row : rows->rows())
            if (!row.first.isEmpty() || !row.second.trimmed().isEmpty()) typed.append(row);
        if (shopLibMoneyCheck(typed).ok()) co_return typed;
    }
}

std::shared_ptr<const ShopCatalogEditorPorts> portsOf(ShopServices* shop, const DictService* dicts) {
    auto ports = std::make_shared<ShopCatalogEditorPorts>();
    if (shop) {
        ports->loadTemplate = [shop](QString category) { return templateOf(shop, std::move(category)); };
        ports->mediaPorts = [shop] { return shop->mediaPorts(); };
    }
    ports->formOptions = [] {
        QList<std::pair<QString, QString>> out;
        for (const auto& [code, text] : shopCatalogFormOptions()) out.append({code, text});
        return out;
    };
    ports->askDirty = [] { return askDirty(); };
    ports->confirm = [](ShopCatQuestion q) { return confirm(std::move(q)); };
    ports->confirmLeave = [] { return shopConfirmLeave(); };
    ports->editSkuRefs = [](QString title, ShopRefPrices stored) { return editSkuRefs(std::move(title), std::move(stored)); };
    ports->translate = kitPort(kitPorts().translate);
    ports->needsTranslation = [](const QString& lang) { return ServerTranslateService::needs(lang); };
    if (shop)
        ports->uiLang = [shop] { return shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString(); };
    ports->categoryName = [dicts](QString category) { return dicts ? shopCategoryName(dicts, category) : QString(); };
    ports->pickCategory = [](QWidget* context, QString current) {
        return pickDictItem(context, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shoplib_category")), {},
                            std::move(current));
    };
    return ports;
}

}  // namespace register_shop_library_editor_ui_detail

void registerShopLibraryEditorUi(ShopLibraryPages& pages, ShopLibraryEditorUiDeps ui) {
    if (!ui.sysadmin) return;
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    std::shared_ptr<const ShopCatalogEditorPorts> ports = register_shop_library_editor_ui_detail::portsOf(ui.shop, ui.dicts);
    pages.openCatalogEditor.fill([sysadmin, stepUp, ports](QString catalogid, ShopLibraryAdminApi* given,
                                                          ShopLibraryAuditClose audit, QString note, bool readOnly) {
        std::shared_ptr<ShopLibraryAdminApi> api;
        if (given)
            api = std::shared_ptr<ShopLibraryAdminApi>(given, [](ShopLibraryAdminApi*) {});  // the opener's
        else
            api = std::make_shared<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        ShopCatalogEditorOpen open;
        open.catalogid = std::move(catalogid);
        open.api = std::move(api);
        open.audit = std::move(audit);
        open.auditNote = std::move(note);
        open.readOnly = readOnly;
        return openShopCatalogEditor(ports, std::move(open));
    });
}

}  // namespace zk
