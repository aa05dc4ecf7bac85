/*
 * Provides the shared-catalogue pages of the shop: search, detail, the sheet that adds items to a
 * store, submission of a product, and the list of a store's own submissions. registerShopCatalogUi
 * makes one Ctx and stores closures that hold it in the page points, the edit slots and the media
 * signer; the helpers receive it as a raw pointer. A page function fills a set of callbacks, gives
 * them to a controller, puts a view on it and waits in push until the page is popped. A value
 * passed to pop is how a page answers its opener.
 */
#include "app/startup/ui/register_shop_catalog_ui.h"

#include "app/startup/app_extensions.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/catalog/shop_catalog_add_controller.h"
#include "features/shop/catalog/shop_catalog_controller.h"
#include "features/shop/catalog/shop_catalog_detail_controller.h"
#include "features/shop/catalog/shop_catalog_mine_controller.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "features/shop/catalog/shop_catalog_submit_controller.h"
#include "features/shop/catalog/ui/shop_catalog_add_sheet.h"
#include "features/shop/catalog/ui/shop_catalog_detail_view.h"
#include "features/shop/catalog/ui/shop_catalog_mine_view.h"
#include "features/shop/catalog/ui/shop_catalog_submit_view.h"
#include "features/shop/catalog/ui/shop_catalog_view.h"
#include "models/shop/common/shop_query.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "page_parts/shop/catalog/ui/shop_catalog_sheets.h"
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"
#include "repositories/shop/catalog/shop_catalog_api.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "routing/scan_picker.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/store/shop_resident_load.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/product/ui/shop_product_gallery.h"
#include "services/shop/catalog/shop_catalog_resident.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_catalog_ui_detail {

// The state shared by all catalogue pages. The client is owned here, while shop, pages and
// products are borrowed and must outlive it.
struct Ctx {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopCatalogApi> api;
    TimeSource time;
    std::function<ScanPicker*()> scan;
    ShopCatalogPages* pages = nullptr;
    const ShopProductPages* products = nullptr;
};

// The media signer's catalogue pictures through the catalogue client.
QCoro::Task<QHash<QString, QPair<QString, qint64>>> signPictures(ShopCatalogApi* api, QString merchantid,
                                                                 QString catalogid, QStringList keys) {
    // Reshapes the client's answer into the signer's form, key to (url, expiry in ms). A key the
    // server did not sign is simply absent from the result.
    auto signing = api->sign(std::move(merchantid), std::move(catalogid), std::move(keys));
    const QHash<QString, ShopCatalogSigned> signedUrls = co_await signing;
    QHash<QString, QPair<QString, qint64>> out;
    for (auto it = signedUrls.cbegin(); it != signedUrls.cend(); ++it)
        out.insert(it.key(), {it.value().url, it.value().expMs});
    co_return out;
}

// The first two letters of the locale code in lower case: "en_US" gives "en". With no locale
// function or an empty code it falls back to "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// The navigator seen as a widget, for sheets that need one to open from. Null when there is no
// navigator or it is not a widget.
QWidget* context() {
    return dynamic_cast<QWidget*>(rootNavigator());
}

void toast(const QString& text, MessageType kind) {
    SnackbarUtil::say(text, kind);
}

// A shared-catalogue picture: signed through the catalogue's own path, cached under "c:<catalogid>".
ShopMediaRef catalogRef(const QString& merchantid, const QString& catalogid) {
    ShopMediaRef ref;
    ref.catalog = true;
    ref.merchantid = merchantid;
    ref.productid = catalogid;
    return ref;
}

// Builds a catalogue picture for the pages here. The owner reference carries the catalog flag,
// which sends signing down the catalogue path instead of the product one.
QWidget* image(ShopServices* shop, const QString& merchantid, const QString& catalogid,
               const std::optional<ShopMedia>& media, const QString& name, int size, bool full, int radius,
               QWidget* parent) {
    ShopMediaImageArgs a;
    a.media = media;
    a.name = name;
    // A size of 0 keeps the default of ShopMediaImageArgs; the detail page passes 0.
    if (size > 0) a.size = size;
    a.merchantid = merchantid;
    a.productid = catalogid;
    a.owner = catalogRef(merchantid, catalogid);
    a.full = full;
    a.radius = radius;
    a.ports = shop->mediaPorts();
    return new ShopMediaImage(std::move(a), parent);
}

// To be called after a store's products changed through the catalogue. It notifies both the
// catalogue and the product caches, since adding an item affects what each shows. Without a
// resident cache there is nothing to do.
void changed(ShopServices* shop, const QString& merchantid) {
    ResidentCache* cache = shop->deps().resident;
    if (!cache) return;
    ShopCatalogResident::changed(*cache, merchantid);
    ShopProductResident::changed(*cache, merchantid);
}

// The store as the console reads it, through the console's cache (300 s, 8 stores).
const ResidentZone& manageZone() {
    // Static because callers get a reference and may hold it across a suspension.
    static const ResidentZone zone{QStringLiteral("shop_manage"), 300'000, 8};
    return zone;
}

// Separates two kinds of failure: "feature.off" is thrown so that a caller can tell that the shop
// is switched off, while any other error gives nullopt. A success without a body is parsed as an
// empty object.
QCoro::Task<std::optional<ShopManage>> readManage(ShopServices* shop, QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    const Result r = co_await shop->repository().call(QStringLiteral("/shop/manage/get"), std::move(body));
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) co_return std::nullopt;
    co_return ShopManage::fromJson(r.value().value_or(Json::object()));
}

// An empty id gives nullopt without a request. Without a cache the store is read directly;
// otherwise it goes through the zone above with merchantid as the key.
QCoro::Task<std::optional<ShopManage>> loadStore(ShopServices* shop, QString merchantid) {
    if (merchantid.isEmpty()) co_return std::nullopt;
    ResidentCache* cache = shop->deps().resident;
    if (!cache) co_return co_await readManage(shop, merchantid);
    ResidentCache::Loader<ShopManage> loader = [shop, merchantid] { return readManage(shop, merchantid); };
    auto loading = ShopResidentLoad::load<ShopManage>(*cache, manageZone(), merchantid, loader);
    co_return co_await loading;
}

// A page above every shell; its controller goes with it.
QCoro::Task<std::any> push(QString name, QWidget* page) {
    RootNavigator* nav = rootNavigator();
    // push owns the page from the moment it is called. With no navigator it deletes the page, and
    // the controller that is its child, and returns an empty result that callers read as "closed
    // without an answer".
    if (!nav) {
        delete page;
        co_return std::any();
    }
    co_return co_await nav->pushPlain(std::move(name), {}, page, {});
}

// Serves two openers: search passes a list of items and no detail, while the detail page passes an
// empty list and the loaded detail.
QCoro::Task<std::optional<QList<ShopCatalogUseResult>>> addSheet(Ctx* ctx, ShopManage store,
                                                                 QList<ShopCatalogItem> items,
                                                                 std::optional<ShopCatalogDetail> detail) {
    ShopCatalogApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCatalogAddDeps d;
    d.sections = [shop](QString m) { return shop->products().sections(std::move(m)); };
    d.use = [api](QString m, QList<ShopCatalogUseItem> items) { return api->use(std::move(m), std::move(items)); };
    d.uiLang = [shop] { return uiLang(shop); };
    auto* c = new ShopCatalogAddController(std::move(d), std::move(store), std::move(items), std::move(detail));
    auto* sheet = new ShopCatalogAddSheet(c);
    OverlayEntry* entry = ShopCatalogAddSheet::present(sheet);
    // No entry means the sheet could not be shown, which gives the caller the same nullopt as
    // having no answer.
    if (!entry) co_return std::nullopt;
    auto answer = overlayAnswerAs<QList<ShopCatalogUseResult>>(overlayEntryAnswer(entry));
    co_return co_await answer;
}

// The pair holds the form first and the tier second, and an empty string means "any". So {"", "2"}
// filters by tier 2 whatever the form.
QCoro::Task<std::optional<QPair<QString, QString>>> pickFilter(QPair<QString, QString> present) {
    using Value = QPair<QString, QString>;
    AppFilterBuilder<Value> builder = [](QWidget*, const Value& draft, std::function<void(Value)> update) {
        QList<QWidget*> groups;
        const QString any = zk::tr(QStringLiteral("shopcat_any"));
        AppFilterChoice<QString>::Args form;
        form.title = zk::tr(QStringLiteral("shopcat_filter_form"));
        form.options.append({QString(), any});
        for (const auto& [code, text] : shopCatalogFormOptions()) form.options.append({code, text});
        form.keyPrefix = QStringLiteral("shopcat_filter_form_");
        form.value = draft.first;
        // Replaces its own half and carries the other over from the draft. With the draft {"",
        // "1"}, choosing tier 2 gives {"", "2"}; without the copy the other group's choice would
        // be lost.
        form.onSelect = [update, draft](QString v) { update({v, draft.second}); };
        groups << new AppFilterChoice<QString>(std::move(form));
        AppFilterChoice<QString>::Args tier;
        tier.title = zk::tr(QStringLiteral("shopcat_filter_tier"));
        tier.options.append({QString(), any});
        tier.options.append({QStringLiteral("1"), zk::tr(QStringLiteral("shopcat_tier_1"))});
        tier.options.append({QStringLiteral("2"), zk::tr(QStringLiteral("shopcat_tier_2"))});
        tier.keyPrefix = QStringLiteral("shopcat_filter_tier_");
        tier.value = draft.second;
        tier.onSelect = [update, draft](QString v) { update({draft.first, v}); };
        groups << new AppFilterChoice<QString>(std::move(tier));
        return groups;
    };
    // Value{} is the pair with no filter in either group; present is what is selected now.
    return showAppFilterSheet<Value>(context(), std::move(builder), QStringLiteral("shopcat_filter"), Value{},
                                     std::move(present));
}

QCoro::Task<std::optional<QString>> promptBarcode() {
    PromptOptions o;
    o.icon = AppIcons::themed(AppIcon::qrCode);
    o.maxLength = 32;
    return promptDialog(zk::tr(QStringLiteral("shopcat_barcode_input")), std::move(o));
}

// Shows one catalogue item and, when the page closes with a product id, opens the product editor
// for it. The editor is started here, after the page is gone, and not from within the page.
QCoro::Task<> openDetail(Ctx* ctx, ShopManage store, QString catalogid) {
    ShopCatalogApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCatalogDetailDeps d;
    d.get = [api](QString m, QString c) { return api->get(std::move(m), std::move(c)); };
    d.report = [api](QString c, ShopCatalogReport r) {
        return api->report(std::move(c), r.reason, r.detail, r.evidenceUrl);
    };
    // pickReport stays unset when no report sheet has been registered, so this is decided anew
    // whenever the page opens.
    if (ctx->pages && ctx->pages->reportSheet) {
        ShopCatalogPages* pages = ctx->pages;
        d.pickReport = [pages] { return pages->reportSheet(); };
    }
    d.addSheet = [ctx](ShopManage s, ShopCatalogDetail detail) {
        return addSheet(ctx, std::move(s), {}, std::move(detail));
    };
    d.changed = [shop](QString m) { changed(shop, m); };
    // The product page gives its place to the editor: it closes with the new product's id.
    d.openEditor = [](ShopManage, QString productid) {
        if (RootNavigator* nav = rootNavigator()) nav->pop(std::any(productid));
    };
    d.toast = &toast;
    d.uiLang = [shop] { return uiLang(shop); };
    d.translate = kitPort(kitPorts().translate);
    // store is copied here, not moved, because the editor call at the end still needs it.
    auto* c = new ShopCatalogDetailController(std::move(d), store, catalogid);
    ShopCatalogDetailViewParts parts;
    const QString merchantid = store.merchantid;
    parts.gallery = [shop, merchantid, catalogid](const QList<ShopMedia>& media, const QString& name,
                                                  QWidget* parent) -> QWidget* {
        ShopProductGalleryArgs g;
        g.media = media;
        g.owner = catalogRef(merchantid, catalogid);
        g.name = name;
        g.ports = shop->mediaPorts();
        return new ShopProductGallery(std::move(g), parent);
    };
    parts.image = [shop, merchantid, catalogid](const ShopMedia& media, bool full, int radius, QWidget* parent) {
        // An empty name and size 0: the view sets the picture's shape through full and radius
        // instead.
        return image(shop, merchantid, catalogid, media, {}, 0, full, radius, parent);
    };
    parts.back = [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    };
    parts.time = ctx->time;
    auto* page = new ShopCatalogDetailView(*c, std::move(parts));
    // Makes the controller a child of the page, so closing the page deletes it too. It has to
    // exist before the view, which is built on it, and so gets its parent afterwards.
    c->setParent(page);
    c->start();
    const std::any result = co_await push(QStringLiteral("shop_catalog_detail"), page);
    // Leaving with the back button pops without a value, so the cast gives null and no editor
    // opens. A QString in the result comes from openEditor above.
    const QString* productid = std::any_cast<QString>(&result);
    if (productid && ctx->products && ctx->products->editor) co_await ctx->products->editor(store, *productid);
}

// Opens the catalogue search for one store. From here the user reaches the detail page and the add
// sheet, which get the same Ctx.
QCoro::Task<> openSearch(Ctx* ctx, ShopManage store) {
    ShopCatalogApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCatalogDeps d;
    d.results.cache = shop->deps().resident;
    // The first page of results goes through the resident cache by way of this loader; further
    // pages come straight from the client through next.
    d.results.loader = [api](QString m, ShopCatalogQuery q) { return ShopCatalogResident::loader(api, m, q); };
    d.results.next = [api](QString m, ShopCatalogQuery q, QString after) {
        return api->search(std::move(m), std::move(q), std::move(after));
    };
    ShopCategoryRepo* categories = &shop->categories();
    d.cachedTree = [categories] { return categories->cached(); };
    d.tree = [categories] { return categories->tree(); };
    // With no scan function d.scan stays empty, and typing a barcode through promptBarcode is what
    // is left.
    if (ctx->scan) {
        const std::function<ScanPicker*()> scan = ctx->scan;
        // A coroutine lambda reads its captures from the closure object even after it has
        // suspended, so the closure has to live as long as the task. keepCaptures takes care of
        // that.
        d.scan = keepCaptures([scan]() -> QCoro::Task<std::optional<QString>> {
            ScanPicker* picker = scan();
            // Without the scanner the code is typed.
            if (!picker) co_return ScanPicker::scanPickManual();
            co_return co_await picker->pickScanValue(true, zk::tr(QStringLiteral("shopcat_barcode_input")));
        });
    }
    d.promptBarcode = &promptBarcode;
    d.pickFilter = &pickFilter;
    d.openDetail = [ctx](ShopManage s, QString c) { return openDetail(ctx, std::move(s), std::move(c)); };
    d.addSheet = [ctx](ShopManage s, QList<ShopCatalogItem> items) {
        return addSheet(ctx, std::move(s), std::move(items), std::nullopt);
    };
    d.changed = [shop](QString m) { changed(shop, m); };
    d.toast = &toast;
    // The same marker that the scan callback returns when there is no picker. The controller can
    // compare against it to tell "type the code" from a scanned value.
    d.manualAnswer = ScanPicker::scanPickManual();
    auto* c = new ShopCatalogController(std::move(d), store);
    ShopCatalogViewParts parts;
    const QString merchantid = store.merchantid;
    parts.cover = [shop, merchantid](const ShopCatalogItem& item, int size, QWidget* parent) {
        return image(shop, merchantid, item.catalogid, item.cover, item.title, size, false, 8, parent);
    };
    parts.back = [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    };
    parts.time = ctx->time;
    auto* page = new ShopCatalogView(*c, std::move(parts));
    c->setParent(page);
    c->start();
    co_await push(QStringLiteral("shop_catalog"), page);
}

// Edits the description texts of a product for a submission and returns the new blocks through the
// page's answer.
QCoro::Task<std::optional<QList<ShopDescBlock>>> editDesc(ShopServices* shop, QString merchantid, QString productid,
                                                          QString lang, QList<ShopDescBlock> blocks,
                                                          ShopProductLimits limits, QMap<QString, ShopMedia> media) {
    ShopDescPageArgs a;
    a.merchantid = merchantid;
    a.productid = productid;
    a.lang = std::move(lang);
    a.blocks = std::move(blocks);
    a.limits = limits;
    a.media = std::move(media);
    // Restricts the page to texts; the pictures are shown from the media map passed in.
    a.textOnly = true;
    ShopDescPageParts parts;
    parts.imageOf = [shop, merchantid, productid](const ShopMedia& m, QWidget* parent) -> QWidget* {
        ShopMediaImageArgs i;
        i.media = m;
        i.merchantid = merchantid;
        i.productid = productid;
        // A plain product reference, without the catalog flag that catalogRef sets, because these
        // pictures still belong to the store's product.
        ShopMediaRef owner;
        owner.merchantid = merchantid;
        owner.productid = productid;
        i.owner = owner;
        i.radius = 8;
        i.ports = shop->mediaPorts();
        return new ShopMediaImage(std::move(i), parent);
    };
    parts.confirmLeave = &shopConfirmLeave;
    parts.fail = [](const QString& text) { SnackbarUtil::say(text, MessageType::fail); };
    co_return co_await ShopProductDescPage::open(std::move(a), std::move(parts));
}

// Opens the form that submits a product to the catalogue and answers whether it was submitted.
QCoro::Task<bool> openSubmit(Ctx* ctx, ShopManage store, QString productid, QString catalogid, QString version,
                             bool manual) {
    ShopCatalogApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCatalogSubmitDeps d;
    d.product = [shop](QString m, QString p) { return shop->products().get(std::move(m), std::move(p)); };
    d.preview = [api](QString m, QString p, QString l) {
        return api->submitPreview(std::move(m), std::move(p), std::move(l));
    };
    d.submit = [api](ShopCatalogSubmit s) { return api->submit(std::move(s)); };
    // Copied before store is moved into args below. The editDesc closure likewise copies productid
    // while it is still intact.
    const QString merchantid = store.merchantid;
    d.editDesc = [shop, merchantid, productid](QString lang, QList<ShopDescBlock> blocks, ShopProductLimits limits,
                                               QMap<QString, ShopMedia> media) {
        return editDesc(shop, merchantid, productid, std::move(lang), std::move(blocks), limits, std::move(media));
    };
    d.confirmLeave = &shopConfirmLeave;
    d.toast = &toast;
    d.uiLang = [shop] { return uiLang(shop); };
    d.errArgs = [](const Result& r) { return ShopProductApi::shopErrArgs(r); };
    // An empty catalogid becomes "0", the same value catalogMenu passes for a product submitted
    // from the editor. A call with "" and one with "0" therefore mean the same.
    ShopCatalogSubmitArgs args{std::move(store), std::move(productid),
                               catalogid.isEmpty() ? QStringLiteral("0") : catalogid, std::move(version), manual};
    auto* c = new ShopCatalogSubmitController(std::move(d), std::move(args));
    auto* page = new ShopCatalogSubmitView(*c, ctx->time);
    c->setParent(page);
    // The form's answer travels as the value of the pop and comes back from push as a std::any
    // holding a bool. The page is the receiver, so the connection ends with it.
    QObject::connect(c, &ShopCatalogSubmitController::closeWith, page, [](bool submitted) {
        if (RootNavigator* nav = rootNavigator()) nav->pop(std::any(submitted));
    });
    c->start();
    const std::any result = co_await push(QStringLiteral("shop_catalog_submit"), page);
    co_return overlayResultIsTrue(result);
}

// Shared by the pushed page and the named route, so both behave the same. loadStore matters for
// the route, which starts with no store in hand.
ShopCatalogMineDeps mineDeps(Ctx* ctx) {
    ShopCatalogApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCatalogMineDeps d;
    d.mine = [api](QString m, QString after) { return api->mine(std::move(m), std::move(after)); };
    d.withdraw = [api](QString m, QString c, QString v) {
        return api->withdraw(std::move(m), std::move(c), std::move(v));
    };
    d.loadStore = [shop](QString m) { return loadStore(shop, std::move(m)); };
    d.submit = [ctx](ShopManage s, QString p, QString c, QString v, bool manual) {
        return openSubmit(ctx, std::move(s), std::move(p), std::move(c), std::move(v), manual);
    };
    d.toast = &toast;
    return d;
}

// The back action is passed in because the two users differ: the pushed page pops itself, while
// the route may have nothing beneath it and uses safeBack with the home path.
ShopCatalogMineViewParts mineParts(Ctx* ctx, QString merchantid, std::function<void()> back) {
    ShopCatalogMineViewParts parts;
    ShopServices* shop = ctx->shop;
    parts.cover = [shop, merchantid](const ShopCatalogItem& item, QWidget* parent) {
        return image(shop, merchantid, item.catalogid, item.cover, item.title, 48, false, 8, parent);
    };
    parts.showNote = [](const QString& title, const QString& note) {
        ConfirmDialogArgs a;
        a.title = title;
        a.content = note;
        a.confirmText = zk::tr(QStringLiteral("shopcat_ok"));
        // The view's callback is synchronous, so the dialog runs detached and its answer is not
        // used.
        runDetached(confirmDialog(std::move(a)), QStringLiteral("shop catalogue note"));
    };
    parts.back = std::move(back);
    parts.time = ctx->time;
    return parts;
}

QCoro::Task<> openMine(Ctx* ctx, ShopManage store, QString focus) {
    // Copied first, because store is moved into the controller before the view parts are made.
    const QString merchantid = store.merchantid;
    auto* c = new ShopCatalogMineController(mineDeps(ctx), std::move(store), std::move(focus));
    auto* page = new ShopCatalogMineView(*c, mineParts(ctx, merchantid, [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    }));
    c->setParent(page);
    c->start();
    co_await push(QStringLiteral("shop_catalog_mine"), page);
}

// "/shop/catalog/mine": the store and the submission from the route's arguments.
void registerMineRoute(Ctx* ctx) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[ctx](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // Keeps a controller that the scope already holds, so binding again does not replace it
        // and lose its state.
        if (routeScopeHolds<ShopCatalogMineController>(registry, {})) return;
        Json args;
        // A Json object passed as the route's arguments wins. Otherwise one is built from the page
        // parameters: merchantid "m1" with no catalogid gives {"merchantid": "m1"}, since empty
        // values are left out.
        if (const Json* j = std::any_cast<Json>(&page.arguments)) args = *j;
        if (!args.is_object()) {
            args = Json::object();
            for (const char* key : {"merchantid", "catalogid"})
                if (const QString v = page.param(QString::fromLatin1(key)); !v.isEmpty()) args[key] = toStd(v);
        }
        BaseBinding<ShopCatalogMineController>(
            [ctx, args] {
                // There is no store yet, so the controller gets nullopt and the raw arguments,
                // from which the store has to be found.
                auto c = std::make_unique<ShopCatalogMineController>(mineDeps(ctx), std::nullopt, QString(), args);
                c->updateTitle(zk::tr(QStringLiteral("shopcat_mine_title")));
                return c;
            },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [ctx](const RoutePage&, QWidget* parent) -> QWidget* {
        // Relies on the binding above having run: the controller is looked up and not created
        // here.
        ShopCatalogMineController& c = find<ShopCatalogMineController>();
        c.start();
        return new ShopCatalogMineView(c, mineParts(ctx, c.merchantid(), [] { safeBack(routePath(RouteId::home)); }),
                                       parent);
    };
    AppPages::setPage(RouteId::shopCatalogMine, std::move(entry));
}

// The catalogue menu of the product editor. The result is true just when a submission went
// through; a dismissed menu, the "mine" list and a refused submit give false.
QCoro::Task<bool> catalogMenu(Ctx* ctx, QWidget* context, ShopManage store, ShopProductEdit product, bool dirty) {
    const ShopProductSubmitState state = shopProductSubmitState(product.canSubmit, product.liveRev, product.submitted);
    const std::optional<QString> picked = co_await pickShopProductMenu(context, state);
    if (!picked) co_return false;
    // Handled before the check for unsaved edits, because looking at earlier submissions does not
    // depend on them. The product's current submission is passed as the focus.
    if (*picked == QLatin1String("mine")) {
        co_await openMine(ctx, std::move(store), product.submitted);
        co_return false;
    }
    // The submit page fetches the product from the server, so edits that are not saved would be
    // missing from the submission. The user is asked to save first.
    if (dirty) {
        toast(zk::tr(QStringLiteral("shopcat_save_first")), MessageType::warn);
        co_return false;
    }
    // A fresh submission from the editor: catalogue id "0", no version and manual off.
    co_return co_await openSubmit(ctx, std::move(store), product.productid, QStringLiteral("0"), QString(), false);
}

// Turns the user's choice into its name, since the slot works with strings. A dismissed picker
// gives nullopt.
QCoro::Task<std::optional<QString>> productSource(QWidget* context) {
    const std::optional<ShopProductSource> source = co_await pickShopProductSource(context);
    if (!source) co_return std::nullopt;
    co_return shopProductSourceName(*source);
}

}  // namespace register_shop_catalog_ui_detail

// Creates the page points and fills them, along with the edit slots, the catalogue signer and the
// "mine" route. The returned reference stays usable because extensions keeps the object.
ShopCatalogPages& registerShopCatalogUi(AppExtensions& extensions, ShopCatalogUiDeps deps) {
    namespace d = register_shop_catalog_ui_detail;
    ShopCatalogPages& pages = extensions.keep(std::make_unique<ShopCatalogPages>());
    // Without a shop the points exist but are empty, so a caller has to test one before calling
    // it, and no route is registered.
    if (!deps.shop) return pages;
    // The pages' client lives as long as the points that open them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = deps.shop;
    ctx->api = std::make_unique<ShopCatalogApi>(ShopCatalogApi::over(&deps.shop->repository()));
    // Without a time source, ctx->time keeps its default value.
    if (deps.time) ctx->time = *deps.time;
    ctx->scan = deps.scan;
    ctx->pages = &pages;
    ctx->products = deps.products;
    // Each point holds the shared Ctx and passes its raw pointer on, so the point must stay in
    // place while a page it opened is running.
    pages.search = [ctx](ShopManage store) { return d::openSearch(ctx.get(), std::move(store)); };
    pages.mine = [ctx](ShopManage store, QString focus) {
        return d::openMine(ctx.get(), std::move(store), std::move(focus));
    };
    pages.submit = [ctx](ShopManage store, QString productid, QString catalogid, QString version, bool manual) {
        return d::openSubmit(ctx.get(), std::move(store), std::move(productid), std::move(catalogid),
                             std::move(version), manual);
    };
    // The slots are optional. Without them the editor has no catalogue menu or source picker, but
    // the pages still work.
    if (ShopEditSlots* slots = deps.slots) {
        slots->catalogMenuVisible = [](const ShopManage& store, bool saved) {
            return shopProductMenuVisible(store, saved);
        };
        slots->catalogMenu = [ctx](QWidget* context, const ShopManage& store, const ShopProductEdit& product,
                                   bool dirty) { return d::catalogMenu(ctx.get(), context, store, product, dirty); };
        slots->productSource = &d::productSource;
    }
    ShopCatalogApi* api = ctx->api.get();
    // api points into ctx, which is captured with it so that the client lives for as long as the
    // signer holds this function.
    deps.shop->mediaSigner().setCatalogSign([ctx, api](QString m, QString c, QStringList keys) {
        return d::signPictures(api, std::move(m), std::move(c), std::move(keys));
    });
    // The route stores the raw pointer and keeps nothing alive itself; it relies on the closures
    // in pages, which hold ctx.
    d::registerMineRoute(ctx.get());
    return pages;
}

}  // namespace zk
