/*
 * Wires the merchant's product editor by turning the shop services into the callbacks that its
 * controller, sections and spec matrix take. registerShopProduct fills the section bag, puts an
 * opener into the merchant pages and registers the list and library pages. The opener later builds
 * a controller and a view for each visit, pushes them as one page and waits until it closes. Slots
 * and page bags are reached through pointers and read at use, so areas that register later still
 * count, but the objects behind those pointers must outlive every editor.
 */
#include "app/startup/ui/register_shop_editing_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_shop_library_ui.h"
#include "app/startup/ui/register_shop_preview_ui.h"
#include "app/startup/ui/register_shop_product_list_ui.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/shop/editing/shop_edit_sec_image.h"
#include "features/shop/editing/shop_product_edit_sections.h"
#include "features/shop/editing/ui/shop_edit_sec_all.h"
#include "features/shop/editing/ui/shop_product_edit_view.h"
#include "models/shop/common/shop_query.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "page_parts/shop/editing/shop_desc_blocks.h"
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/editing/shop_edit_merge.h"
#include "services/translate/server_translate_service.h"
#include "widgets/kit_ports.h"

#include <QVBoxLayout>

#include <QPointer>

#include <algorithm>
#include <memory>

namespace zk {

namespace register_shop_editing_ui_detail {

TimeSource timeOf(const ShopEditingUiDeps& deps) { return deps.time ? *deps.time : TimeSource::system(); }

// Two lower-case letters of the locale code, so en-US gives en. A missing code source and an empty
// code both fall back to zh.
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

AppBlockSetup mediaSetup(QString merchantid, int images, int videos) { return shopMediaSetup(merchantid, images, videos); }

// One picture for an option value or SKU: a single pick, no video.
QCoro::Task<std::optional<ShopMedia>> pickOneImage(QString merchantid, AppBlockServices services) {
    AppBlockSetup setup = shopMediaSetup(merchantid, 1, 0, ShopMediaSetupArgs{.pickMultiple = false});
    co_return co_await shopPickOneImage(std::move(setup), std::move(services));
}

// A clashing field's part of the save form as the user reads it.
QString clashText(const Json& value) {
    if (value.is_null()) return QString();
    if (value.is_string()) return toQString(value.get<std::string>());
    // A single entry is unwrapped, and the recursion does so at every depth: {"a":{"b":"x"}} reads
    // as x, without the keys.
    if (value.is_object() && value.size() == 1) return clashText(value.begin().value());
    // Labels by language: their texts, not the form's JSON.
    if (value.is_object() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); })) {
        // Empty texts are left out so that no bare separator shows: the labels "A", "" and "B"
        // read as A / B. An object with no entries also lands here and gives an empty text.
        QStringList texts;
        for (const Json& v : value)
            if (const QString t = toQString(v.get<std::string>()); !t.isEmpty()) texts << t;
        return texts.join(QStringLiteral(" / "));
    }
    // Numbers, lists and mixed objects are shown as compact JSON on one line. The replace handler
    // swaps invalid UTF-8 for a replacement character, where the default handler would throw.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ShopEditorMerge merge(const ShopProductEdit& loaded, const ShopProductEdit& mine, const ShopProductEdit& theirs) {
    // The service takes theirs before mine, the reverse of this function's own parameters. All
    // three have the same type, so a mix-up would still compile and would exchange the two sides.
    ShopEditMerged merged = shopEditMerge(loaded, theirs, mine);
    ShopEditorMerge out{std::move(merged.product), {}};
    for (const ShopEditClash& c : std::as_const(merged.clashes)) {
        const QString field = c.field;
        // Each clash carries its own copy of their version and the field name, because the user
        // may choose long after this function has returned. Running it changes only the product it
        // is given, for that one field.
        out.clashes.append({field, clashText(c.mine), clashText(c.theirs),
                            [theirs, field](ShopProductEdit& product) { shopEditTakeTheirs(product, theirs, field); }});
    }
    return out;
}

// Collects the controller's callbacks for one editor. They hold plain pointers to the shop's
// services and to the slots, so nothing here keeps those alive; a callback whose source is absent
// is left unset, and the controller has to allow for that.
ShopProductEditDeps editDeps(ShopServices* shop, const ShopEditSlots* slots) {
    ShopProductEditDeps d;
    ShopProductApi* api = &shop->products();
    d.get = [api](QString m, QString p) { return api->get(std::move(m), std::move(p)); };
    d.meta = [api](QString m, QString c) { return api->meta(std::move(m), std::move(c)); };
    // This lambda and the next two are coroutines themselves. Captures of such a lambda live in
    // the closure object, not in the coroutine frame, so the closure has to last until the call
    // finishes. The product is a by-value parameter, which the frame does hold while the request
    // is awaited.
    d.check = keepCaptures([api](ShopProductEdit p) -> QCoro::Task<ShopProductCheck> { co_return co_await api->check(p); });
    d.save = keepCaptures([api](ShopProductEdit p, QString intent) -> QCoro::Task<Result> { co_return co_await api->save(p, intent); });
    // A search is one read of the store's list under "all" with the keyword set. Only the items of
    // the page that comes back are used; no further page is asked for.
    d.find = keepCaptures([api](QString m, QString keyword) -> QCoro::Task<QList<ShopProductBrief>> {
        ShopProductListArgs args;
        args.keyword = keyword;
        auto listing = api->list(m, QStringLiteral("all"), args);
        ShopProductPage page = co_await listing;
        co_return std::move(page.items);
    });
    d.optGroups = [api](QString m) { return api->optGroups(std::move(m)); };
    d.cfields = [api](QString m) { return api->cfields(std::move(m)); };
    d.sections = [api](QString m) { return api->sections(std::move(m)); };
    ShopCategoryRepo* categories = &shop->categories();
    d.templateOf = [categories](QString category) { return categories->templateOf(std::move(category)); };
    d.categoryTree = [categories] { return categories->tree(); };
    d.cachedTree = [categories] { return categories->cached(); };
    d.mediaSetup = &mediaSetup;
    d.pickOneImage = [services = d.mediaServices](QString merchantid) { return pickOneImage(std::move(merchantid), services); };
    d.merge = &merge;
    // The shared catalogue's menu, once the catalogue area filled its points (read when an editor opens).
    if (slots && slots->catalogMenu && slots->catalogMenuVisible) {
        d.catalogMenuVisible = [slots](const ShopManage& store, bool saved) {
            return slots->catalogMenuVisible(store, saved);
        };
        d.catalogMenu = [slots](const ShopManage& store, const ShopProductEdit& product, bool dirty) {
            // The cast gives null when there is no navigator or when it is not a widget, so the
            // menu may be called with a null parent.
            return slots->catalogMenu(dynamic_cast<QWidget*>(rootNavigator()), store, product, dirty);
        };
    }
    if (slots) {
        // Runs the slots in their list order and stops at the first message, so the user sees one
        // problem at a time. Slots without a check, or not switched on for this product, are
        // passed over; no value means that none objected.
        d.slotCheck = [slots](const ShopProductEdit& product) -> std::optional<QString> {
            for (const ShopProductEditSlot* slot : slots->all()) {
                if (!slot->validate || !slot->on(product)) continue;
                if (std::optional<QString> message = slot->validate(product)) return message;
            }
            return std::nullopt;
        };
    }
    // With a resident cache, a changed product is reported to it by store and product id. Without
    // one the callback stays unset.
    if (ResidentCache* resident = shop->deps().resident)
        d.changed = [resident](QString merchantid, QString productid) {
            ShopProductResident::changed(*resident, merchantid, productid);
        };
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    d.confirmLeave = &shopConfirmLeave;
    d.uiLang = [shop] { return uiLang(shop); };
    d.translate = kitPort(kitPorts().translate);
    d.needsTranslation = [](const QString& lang) { return ServerTranslateService::needs(lang); };
    d.preview = [shop](QString merchantid, QString productid) {
        return openShopProductPreview(shop, std::move(merchantid), std::move(productid));
    };
    return d;
}

// What every opening shares. It is copied into the opener and again into each coroutine, so the
// struct itself may go away, but the objects it points to may not.
struct EditorParts {
    ShopServices* shop = nullptr;
    const ShopEditSlots* slots = nullptr;
    const ShopEditSections* sections = nullptr;
    TimeSource time = TimeSource::system();
};

// The editor above every shell, its controller living with it; true when it closed after publishing.
QCoro::Task<bool> openEditor(EditorParts parts, ShopManage store, QString productid) {
    RootNavigator* nav = rootNavigator();
    // With no navigator or no shop the answer is false, the same as an editor closed without
    // publishing, so callers need no separate case.
    if (!nav || !parts.shop) co_return false;
    // The holder becomes the pushed page. The controller and the view are both created with it as
    // parent, so they go when it goes.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_edit_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    ShopProductEditDeps d = editDeps(parts.shop, parts.slots);
    // The value popped here is what the await at the end of this function receives; it must stay a
    // bool inside std::any for the cast there to find it.
    d.close = [nav](bool published) { nav->pop(std::any(published)); };
    // A new product is asked for with an empty id or with "0"; here the choice affects only the
    // title, and the id is passed on as it came.
    const bool isNew = productid.isEmpty() || productid == QLatin1String("0");
    auto* c = new ShopProductEditController(std::move(d), ShopProductEditArgs{std::move(store), productid}, holder);
    c->updateTitle(zk::tr(isNew ? QStringLiteral("shopp_new") : QStringLiteral("shopp_edit")));
    ShopProductEditViewParts view;
    view.sections = parts.sections;
    view.slots = parts.slots;
    view.time = parts.time;
    column->addWidget(new ShopProductEditView(*c, std::move(view), holder));
    // Comes after the view is built and before the push. The await below lasts until the page
    // closes, so a start placed after it would run only once the editor was gone.
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_product_edit"), {}, holder, {});
    // A page closed in some way that carries no bool gives a null pointer here, which counts as
    // not published.
    const bool* published = std::any_cast<bool>(&result);
    co_return published && *published;
}

// A stored private picture of the store's product, as the matrix, sheets and description page show it.
std::function<QWidget*(const ShopMedia&, QWidget*)> imageOf(ShopServices* shop, QString merchantid, QString productid) {
    // The ids are captured by value because the returned function is kept by the matrix or the
    // description page and is called long after this one returns.
    return [shop, merchantid, productid](const ShopMedia& media, QWidget* parent) -> QWidget* {
        ShopMediaImageArgs a;
        a.media = media;
        a.merchantid = merchantid;
        a.productid = productid;
        ShopMediaRef owner;
        owner.merchantid = merchantid;
        owner.productid = productid;
        owner.draft = true;
        a.owner = owner;
        a.ports = shop->mediaPorts();
        a.radius = 8;
        return new ShopMediaImage(std::move(a), parent);
    };
}

QCoro::Task<std::optional<QList<ShopDescBlock>>> openDescPage(ShopServices* shop, ShopProductEditController& editor,
                                                              QString lang, QList<ShopDescBlock> blocks, bool mainLang) {
    const ShopProductEdit* p = editor.product();
    ShopDescPageArgs a;
    a.merchantid = editor.store().merchantid;
    // Without a loaded product the id is "0", one of the two forms openEditor takes as a new
    // product, and the limits keep their defaults.
    a.productid = p ? p->productid : QStringLiteral("0");
    a.lang = std::move(lang);
    a.blocks = std::move(blocks);
    if (p) a.limits = p->limits;
    a.media = editor.mediaByKey();
    a.translate = mainLang;
    a.services = editor.deps().mediaServices;
    ShopDescPageParts parts;
    // Reads the ids out of the arguments, so it has to run before they are moved into open()
    // below.
    parts.imageOf = imageOf(shop, a.merchantid, a.productid);
    parts.confirmLeave = &shopConfirmLeave;
    parts.fail = [](const QString& text) { SnackbarUtil::say(text, MessageType::fail); };
    co_return co_await ShopProductDescPage::open(std::move(a), std::move(parts));
}

// The matrix edits shared SKUs; the product keeps plain copies, written back after every change.
class SpecLists : public QObject {
public:
    // Each SKU is copied into a shared object of its own, so its address stays the same while the
    // list around it grows, shrinks or is reordered. openSkuStock depends on that to find a row by
    // pointer.
    SpecLists(ShopProductEdit& product, QObject* parent) : QObject(parent) {
        for (const ShopSku& sku : std::as_const(product.skus)) skus.append(std::make_shared<ShopSku>(sku));
    }
    // Rebuilds the whole list in the matrix's order, so added, removed and moved rows all carry
    // over. References and pointers into the product's old SKU list are invalid afterwards.
    void writeBack(ShopProductEdit& product) const {
        product.skus.clear();
        for (const ShopSkuRef& sku : skus) product.skus.append(*sku);
    }
    QList<ShopSkuRef> skus;
};

QCoro::Task<bool> openSkuStock(QPointer<ShopProductEditController> guard, QPointer<SpecLists> lists,
                               const ShopEditSlots* slots, QWidget* context, ShopSku* sku, QString title) {
    // The guards are parameters, so the coroutine frame holds them across the wait and they turn
    // null if the editor or the lists are destroyed.
    if (!guard || !guard->product() || !lists) co_return false;
    // The row is looked up by address, not by content, as two rows may hold equal values. A SKU no
    // longer in the matrix leaves the index at -1 and ends the call with false.
    int index = -1;
    for (qsizetype i = 0; i < lists->skus.size(); ++i)
        if (lists->skus.at(i).get() == sku) index = int(i);
    if (index < 0) co_return false;
    // The sheet works on the product's plain copies, so the matrix's edits go there first. This
    // also lines the two lists up, so that index 2 means the same SKU in both.
    lists->writeBack(*guard->product());
    const ShopProductEditScope scope{&guard->store(), guard->keepEditsReload()};
    const bool changed = co_await slots->openSkuStock(context, scope, *guard->product(), index, std::move(title));
    // The editor may have closed or lost its product while the sheet was open, so everything is
    // tested again. The size checks that follow cover a list that shrank meanwhile: index 3 is
    // skipped when only two SKUs are left.
    if (!guard || !guard->product() || !lists) co_return false;
    // The stock sheet wrote into the product's copy; the matrix reads the shared one.
    if (changed && index < guard->product()->skus.size() && index < lists->skus.size())
        *lists->skus[index] = guard->product()->skus.at(index);
    co_return changed;
}

// Being a parameter, the guard is copied into the coroutine frame and stays valid while the picker
// is open. An editor that is already gone gives no picture.
QCoro::Task<std::optional<ShopMedia>> pickSkuImage(QPointer<ShopProductEditController> guard) {
    if (!guard) co_return std::nullopt;
    co_return co_await guard->pickImage();
}

ShopEditSectionBuild specsSection(ShopServices* shop, const ShopEditSlots* slots) {
    return [shop, slots](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        // Without a loaded product there is nothing to edit, so the section gives no widget and
        // its caller must accept null.
        if (!p) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        auto* lists = new SpecLists(*p, nullptr);
        ShopSpecMatrixArgs a;
        // The specs are edited in place inside the product, while the SKUs go through the shared
        // copies and need writeBack. The product must therefore stay at this address for as long
        // as the matrix is in use.
        a.data.specs = &p->specs;
        a.data.skus = &lists->skus;
        a.data.numbers = &shop->localNumbers();
        a.data.cur = editor.currency();
        a.data.lang = editor.store().lang.isEmpty() ? QStringLiteral("zh") : editor.store().lang;
        a.data.maxDims = saturatedInt(p->limits.specDimsMax);
        a.data.maxValues = saturatedInt(p->limits.specValuesMax);
        a.data.maxSkus = saturatedInt(p->limits.skusMax);
        a.data.points = p->capOn(QStringLiteral("points"));
        if (editor.tpl()) a.data.attrs = editor.tpl()->fields;
        a.data.images = true;
        a.data.onChanged = [guard, lists] {
            if (!guard || !guard->product()) return;
            // The write comes before the notice, so that the controller finds the new SKUs in the
            // product when it reacts.
            lists->writeBack(*guard->product());
            guard->specsChanged();
        };
        // The stock text and the stock sheet are tested separately: with only the first filled,
        // the column has a text and onStock stays unset. Both are tested as the section is built,
        // so they must be filled by then.
        if (slots && slots->skuStockText) {
            a.data.stock = true;
            a.data.stockText = [slots](const ShopSku& sku) { return slots->skuStockText(sku); };
        }
        if (slots && slots->openSkuStock)
            a.onStock = [guard, lists, slots](QWidget* context, ShopSku* sku, QString title) {
                return openSkuStock(guard, lists, slots, context, sku, std::move(title));
            };
        a.pickImage = [guard] { return pickSkuImage(guard); };
        a.imageOf = imageOf(shop, editor.store().merchantid, p->productid);
        auto* matrix = new ShopSpecMatrix(std::move(a), parent);
        // The lists were made before the matrix, which needs the address of their SKUs. Making
        // them its child now gives both the same lifetime, which the callback holding the bare
        // pointer relies on.
        lists->setParent(matrix);
        return matrix;
    };
}

ShopEditSectionDeps sectionDeps(ShopServices* shop, const ShopProductPages* pages, const ShopEditSlots* slots) {
    ShopEditSectionDeps d;
    d.mediaPorts = shop->mediaPorts();
    ShopProductApi* api = &shop->products();
    d.locations = [api](QString m) { return api->locations(std::move(m)); };
    // Only the "on" listing is offered to the sections, unlike the editor's own search, which
    // reads "all".
    d.products = [api](QString m) { return api->list(std::move(m), QStringLiteral("on")); };
    d.product = [api](QString m, QString p) { return api->get(std::move(m), std::move(p)); };
    // The libraries' pages end when they close; the section reloads its list then.
    d.optGroupLibrary = [pages](const ShopManage& store) { return pages->optGroups ? pages->optGroups(store) : readyTask(); };
    // An opener that is not set gives a task that is already finished, so the section can await it
    // in either case.
    d.cfieldLibrary = [pages](const ShopManage& store) { return pages->cfields ? pages->cfields(store) : readyTask(); };
    d.descPage = [shop](ShopProductEditController& editor, QString lang, QList<ShopDescBlock> blocks, bool mainLang) {
        return openDescPage(shop, editor, std::move(lang), std::move(blocks), mainLang);
    };
    // Read when an editor opens: the resources area fills the point after this one.
    d.resourceField = [slots](QWidget* parent, ShopResAttrFieldArgs a) -> QWidget* {
        // Gives null as long as the point is empty, so the section has to cope with having no
        // field.
        return slots && slots->resourceAttrField ? slots->resourceAttrField(parent, std::move(a)) : nullptr;
    };
    return d;
}

template <typename Bag>
const Bag* bagIn(const AppExtensions& extensions) {
    // The first bag of the wanted type wins. Null means that no area has added one so far, which
    // is a normal answer during start-up.
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* pages = dynamic_cast<const Bag*>(bag.get())) return pages;
    return nullptr;
}

}  // namespace register_shop_editing_ui_detail

ShopEditSections& registerShopProduct(AppExtensions& extensions, ShopEditingUiDeps deps, ShopMerchantParts merchant) {
    namespace d = register_shop_editing_ui_detail;
    ShopEditSections& sections = *Registry::instance().put(std::make_unique<ShopEditSections>(), {}, true);
    ShopServices* shop = deps.shop;
    // The bag is registered before this test, so the caller gets a valid reference even without a
    // shop; nothing has been filled in then.
    if (!shop) return sections;
    const TimeSource time = d::timeOf(deps);
    // The addresses of the pages and slots end up in closures that run long after this returns.
    // ShopMerchantParts is taken by value, so its two members must refer to objects that live on
    // elsewhere.
    shopEditFillSections(sections, d::sectionDeps(shop, &merchant.pages, &merchant.slots));
    // Assigned after the general fill, so this builder is the one that stays in place whatever the
    // fill put there.
    sections.specs = d::specsSection(shop, &merchant.slots);
    d::EditorParts parts{shop, &merchant.slots, &sections, time};
    merchant.pages.editor = [parts](const ShopManage& store, QString productid) {
        return d::openEditor(parts, store, std::move(productid));
    };
    // The catalogue registers after this area: the list reads its bag when a new product is asked for.
    const AppExtensions* all = &extensions;
    // The lookup runs when the list asks for it, not now, since a search at this point would miss
    // the later bag. The extensions object must therefore outlive the list page.
    registerShopProductListUi(merchant.pages, shop, &merchant.slots,
                              [all] { return d::bagIn<ShopCatalogPages>(*all); });
    registerShopLibraryUi(merchant.pages, shop, deps.dicts);
    return sections;
}

}  // namespace zk
