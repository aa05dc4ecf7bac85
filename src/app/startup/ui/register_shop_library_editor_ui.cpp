/*
 * Fills the library pages' catalogue editor point with an opener, and supplies the ports through
 * which the editor reaches templates, translation, dialogs and pickers. The ports are built once
 * and shared by the editors opened later, while the library client is either lent by the opener or
 * made for that one visit. The largest port is the reference-price sheet: its rows, last check and
 * widget pointers sit in one shared state, and a change runs in the order validate, redraw if
 * needed, show errors. The services passed in are held as raw pointers and must outlive the
 * editors.
 */
#include "app/startup/ui/register_shop_library_editor_ui.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "features/staff/shop_library_editor/shop_catalog_edit_parts.h"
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
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "themes/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

#include <memory>

namespace zk {

namespace register_shop_library_editor_ui_detail {

// A free coroutine: its frame keeps the shop's repository reference across the wait.
QCoro::Task<std::optional<ShopTemplate>> templateOf(ShopServices* shop, QString category) {
    co_return co_await shop->categories().templateOf(std::move(category), 0);
}

// There are three outcomes: save, discard, or none when the sheet is left without a pick, so the
// caller can tell staying on the page from throwing the edits away.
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
    // Just the value "save" saves; the other option falls to discard, so an option added above
    // needs its own case here.
    co_return picked->value == QLatin1String("save") ? ShopLibDirty::save : ShopLibDirty::discard;
}

// The question's texts are copied into the dialog, which is drawn as a dangerous action whatever
// is asked.
QCoro::Task<bool> confirm(ShopCatQuestion q) {
    ConfirmDialogArgs args;
    args.title = q.title;
    args.content = q.text;
    args.confirmText = q.confirm;
    args.danger = true;
    co_return co_await confirmDialog(args);
}

// The SKU's reference-price sheet as the operator edits it. Nothing is checked before the first
// change; from then on every add, delete, currency pick and keystroke checks the rows again.
struct SkuRefSheet {
    ShopCatRefRows rows;
    // The result of the last validate(), with its errors by row index. It goes stale when rows
    // change, so a change must validate before the errors are shown.
    ShopLibMoneyCheck check;
    bool checked = false;
    bool blocked = false;  // a confirm was refused and no row has been put right since
    // These widgets belong to the sheet's body, not to this state, so guarded pointers turn null
    // when they go and are tested before use.
    QPointer<QWidget> list;
    QPointer<QLabel> firstError;
    QPointer<QWidget> blockedNotice;
    // Entry i is the amount field of row i. The list is cleared and refilled by each redraw, which
    // keeps the two in step.
    QList<QPointer<AppTextField>> amounts;
    // The text controllers live as long as the sheet: a field being drawn away may still hold one.
    std::vector<std::unique_ptr<TextController>> texts;

    // Once run, checking stays on for the sheet's life. The refusal notice is lifted when the
    // whole check passes: with two rows in error, putting one right leaves it showing.
    void validate() {
        checked = true;
        check = shopLibMoneyCheck(rows.rows());
        if (check.ok()) blocked = false;
    }
    // Gives an empty text before the first check, for a row without an error and for an index
    // outside the last check, so callers need no test of their own.
    QString rowError(int i) const {
        if (!checked || i < 0 || i >= check.rowErrors.size() || check.rowErrors.at(i).isEmpty()) return {};
        return zk::tr(check.rowErrors.at(i));
    }
    // The errors as the last check gave them, on the rows drawn now.
    void showErrors() {
        // An empty text clears the error of a row that now passes, so the loop covers the good
        // rows as well.
        for (int i = 0; i < amounts.size(); ++i)
            if (amounts.at(i)) amounts.at(i)->setErrorText(rowError(i));
        if (firstError) {
            const bool failed = checked && !check.ok();
            // The check counts rows from 0 and the message from 1: a firstError of 1 is shown as
            // row 2, followed by that row's own error text.
            firstError->setText(failed ? zk::tr(QStringLiteral("shoplib_ref_err_row"),
                                                {{QStringLiteral("n"), QString::number(check.firstError + 1)},
                                                 {QStringLiteral("e"), rowError(check.firstError)}})
                                       : QString());
            firstError->setVisible(failed);
        }
        if (blockedNotice) blockedNotice->setVisible(blocked);
    }
};

// The amount's label names the row's currency: "Reference price (MYR)".
QString skuRefAmountLabel(const QString& currency) { return withBracketed(zk::tr(QStringLiteral("shoplib_sku_ref")), currency); }

// Throws away the drawn rows and builds them anew from the state. Fields made here carry no error
// yet, so a caller whose sheet has been checked runs showErrors() afterwards.
void drawSkuRefRows(const std::shared_ptr<SkuRefSheet>& sheet) {
    QWidget* list = sheet->list;
    if (!list) return;
    // The cast relies on editSkuRefs having given the list a QVBoxLayout.
    auto* listCol = static_cast<QVBoxLayout*>(list->layout());
    // takeAt hands over the layout item but not its widget, so the two are freed separately.
    // Hiding comes first because deleteLater leaves the old widget in place until the event loop
    // runs.
    while (QLayoutItem* item = listCol->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();  // its button may be the one being clicked
        }
        delete item;
    }
    sheet->amounts.clear();
    const std::weak_ptr<SkuRefSheet> weak = sheet;
    // A change of the rows' number or currencies draws them again; a keystroke only moves the errors.
    const auto changed = [weak](bool redraw) {
        // The callbacks hold the state weakly, since the state's life is tied to the body that
        // owns these very widgets; a strong hold here could keep it alive through its own fields.
        const std::shared_ptr<SkuRefSheet> s = weak.lock();
        if (!s) return;
        // The check comes before the redraw and the errors after it, because the errors must be
        // those of the changed rows and must land on the new fields.
        s->validate();
        if (redraw) drawSkuRefRows(s);
        s->showErrors();
    };
    // The callbacks capture the row's index, which is right until the number of rows changes;
    // hence the redraw. With rows 0, 1 and 2, removing row 1 turns the old row 2 into row 1, and
    // its new callbacks carry 1.
    for (int i = 0; i < sheet->rows.size(); ++i) {
        const QString n = QString::number(i);
        const QString currency = sheet->rows.rows().at(i).first;
        auto* line = new QWidget(list);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        AppFiatFieldArgs fiat;
        fiat.value = currency;
        fiat.label = zk::tr(QStringLiteral("shoplib_ref_currency"));
        fiat.onChanged = [weak, i, changed](const QString& code) {
            if (const auto s = weak.lock()) s->rows.setCurrency(i, code);
            changed(true);
        };
        auto* cur = new AppFiatField(std::move(fiat), line);
        cur->setObjectName(QStringLiteral("shoplib_sku_ref_cur_") + n);
        h->addWidget(cur, 1);
        auto* del = new QPushButton(QStringLiteral("\u00d7"), line);
        del->setObjectName(QStringLiteral("shoplib_sku_ref_del_") + n);
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        QObject::connect(del, &QPushButton::clicked, line, [weak, i, changed] {
            if (const auto s = weak.lock()) s->rows.remove(i);
            changed(true);
        });
        h->addWidget(del);
        listCol->addWidget(line);
        // The field gets a raw pointer to the controller. Holding each controller by unique_ptr
        // keeps that address fixed when the vector grows, and controllers of earlier draws stay in
        // it until the state goes.
        sheet->texts.push_back(std::make_unique<TextController>(sheet->rows.rows().at(i).second));
        AppTextFieldArgs a;
        a.controller = sheet->texts.back().get();
        // The label has the currency in it, which is one reason a currency pick redraws the rows.
        a.label = skuRefAmountLabel(currency);
        a.fieldKey = QStringLiteral("shoplib_sku_ref_amount_") + n;
        a.autovalidateMode = AutovalidateMode::disabled;  // the rows' check sets the error
        // A keystroke asks for no redraw, as that would replace the field being typed in.
        a.onChanged = [weak, i, changed](const QString& t) {
            if (const auto s = weak.lock()) s->rows.setAmount(i, t);
            changed(false);
        };
        auto* field = new AppTextField(std::move(a), list);
        sheet->amounts.append(field);
        listCol->addWidget(field);
    }
}

// The SKU's rows on a form sheet: each row's own error under its amount, the first row in error
// named under the rows, and a confirm that keeps the sheet open while any row fails.
QCoro::Task<std::optional<ShopRefPrices>> editSkuRefs(QString title, ShopRefPrices stored) {
    // The state is shared between this coroutine, which holds it until the answer comes, and the
    // body, which holds it until it is destroyed.
    auto state = std::make_shared<SkuRefSheet>();
    state->rows = ShopCatRefRows::fromStored(stored);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("shoplib_sku_ref_sheet"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(body);
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list);
    state->list = list;
    auto* firstError = new QLabel(body);
    firstError->setObjectName(QStringLiteral("shoplib_sku_ref_err"));
    firstError->setTextFormat(Qt::PlainText);
    firstError->setWordWrap(true);
    firstError->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(presentThemeColor().dangerAction().name()));
    firstError->setMaximumHeight(firstError->fontMetrics().lineSpacing() * 2 + 2);  // two lines at most
    firstError->hide();
    col->addWidget(firstError);
    state->firstError = firstError;
    auto* add = new QPushButton(AppIcons::icon(AppIcon::plus, presentThemeColor().primary(), 18),
                                zk::tr(QStringLiteral("shoplib_ref_add")), body);
    add->setObjectName(QStringLiteral("shoplib_sku_ref_add"));
    col->addWidget(add);
    AppNoticeArgs blocked;
    blocked.icon = AppIcon::warning;
    blocked.message = zk::tr(QStringLiteral("shoplib_ref_err_blocked"));
    blocked.danger = true;
    auto* notice = new AppNotice(std::move(blocked), body);
    notice->setObjectName(QStringLiteral("shoplib_sku_ref_blocked"));
    notice->hide();
    col->addWidget(notice);
    state->blockedNotice = notice;
    // The sheet's widgets hold the rows only weakly; the body keeps them until it goes.
    QObject::connect(body, &QObject::destroyed, body, [state] {});

    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("shoplib_sku_ref_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AppFormSheetArgs args;
    args.title = title;
    args.children = {body};
    args.footer = ok;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("shoplib_sku_ref_form"));
    const std::weak_ptr<SkuRefSheet> weak = state;
    // Adding a row counts as a change, so it turns checking on and the new row can show an error
    // at once.
    QObject::connect(add, &QPushButton::clicked, body, [weak] {
        const std::shared_ptr<SkuRefSheet> s = weak.lock();
        if (!s) return;
        s->rows.add();
        s->validate();
        drawSkuRefRows(s);
        s->showErrors();
    });
    // Confirm checks again even if nothing was touched, so stored rows that fail are caught here.
    // On failure the sheet stays open and the notice shows until a later check passes.
    QObject::connect(ok, &QPushButton::clicked, sheet, [weak, sheet] {
        const std::shared_ptr<SkuRefSheet> s = weak.lock();
        if (!s) return;
        s->validate();
        if (s->check.ok()) {
            // The rows travel in a std::any, and the cast that reads the answer matches the exact
            // type, so what is finished with here must stay a ShopRefPrices.
            sheet->finish(std::any(s->rows.rows()));
            return;
        }
        s->blocked = true;
        s->showErrors();
    });
    // The first draw is made without a check, so the stored rows appear without errors.
    drawSkuRefRows(state);

    OverlayEntry* entry = AppFormSheet::present(sheet);
    if (!entry) co_return std::nullopt;
    AppFormSheet::fitToRows(sheet, entry);
    // The coroutine waits here until the sheet is answered or left. An answer of another type, or
    // an empty one, ends as none, which differs from a confirmed list that has no rows.
    const std::any answer = co_await overlayEntryAnswer(entry);
    if (const auto* typed = std::any_cast<ShopRefPrices>(&answer)) co_return ShopRefPrices(*typed);
    co_return std::nullopt;
}

// Without a shop, the template, picture and interface-language ports stay empty, while the rest
// are still filled.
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
    // The translator is read once, when the ports are built, so the kit's port must be in place
    // before this start-up runs.
    ports->translate = kitPort(kitPorts().translate);
    ports->needsTranslation = [](const QString& lang) { return ServerTranslateService::needs(lang); };
    if (shop)
        ports->uiLang = [shop] { return shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString(); };
    // Without a dictionary service the name is empty.
    ports->categoryName = [dicts](QString category) { return dicts ? shopCategoryName(dicts, category) : QString(); };
    ports->pickCategory = [](QWidget* context, QString current) {
        return pickDictItem(context, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shoplib_category")), {},
                            std::move(current));
    };
    return ports;
}

}  // namespace register_shop_library_editor_ui_detail

void registerShopLibraryEditorUi(ShopLibraryPages& pages, ShopLibraryEditorUiDeps ui) {
    // Without the repository the point is left unfilled, since no client could be made.
    if (!ui.sysadmin) return;
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    std::shared_ptr<const ShopCatalogEditorPorts> ports = register_shop_library_editor_ui_detail::portsOf(ui.shop, ui.dicts);
    pages.openCatalogEditor.fill([sysadmin, stepUp, ports](QString catalogid, ShopLibraryAdminApi* given,
                                                          ShopLibraryAuditClose audit, QString note, bool readOnly) {
        // A lent client is wrapped with a deleter that does nothing, so the editor shares the
        // pointer type but never frees it; its opener must keep it alive as long as the editor
        // uses it. Without one, a client is made for this visit, with the step-up verifier as it
        // stands at that moment.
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
