/*
 * Runs the product edit page: it holds the product being edited, loads and saves it, and publishes
 * what the views paint through one state object. Typed titles, the unit name, the price and the
 * gallery live outside the product until collectTexts() and collect() write them into it, so code
 * that needs a complete product collects first. load() hands the server's copy to apply(), which
 * either replaces what is held or merges it over the user's edits against m_base, the last copy
 * both sides agreed on. Coroutines hold a QPointer and check it after a wait before touching
 * members, since the page may close meanwhile. touch() marks an edit; relayout() only asks for the
 * form to be built again.
 */
#include "features/shop/editing/shop_product_edit_controller.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/editing/shop_edit_rules.h"

#include <QPointer>

#include <exception>

namespace zk {

namespace shop_product_edit_controller_detail {

// A JSON string gives its bare text and other values their JSON form, so the number 12 gives "12"
// and null gives "null".
QString textOf(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    return toQString(v.dump());
}

// A dimension without values does not count: such a product is still treated as having one price,
// and collect() drops its empty dimensions.
bool anyValues(const ShopProductEdit& p) {
    for (const ShopSpecDim& d : p.specs)
        if (!d.values.isEmpty()) return true;
    return false;
}

// An integer, or a decimal text of one; 0 for anything else.
int intIn(const Json& map, const char* key) {
    // The contains() test comes first because operator[] on a const Json must not be used with a
    // key that is not there.
    if (!map.is_object() || !map.contains(key)) return 0;
    const Json& v = map[key];
    if (v.is_number_integer()) return int(v.get<qint64>());
    bool ok = false;
    // The text " 7 " gives 7, while "7.5", "true" and an empty text fail the conversion and give
    // 0.
    const int n = textOf(v).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The SKUs' prices of a write form, in order.
Json pricesOf(const Json& form) {
    // A SKU without a price, or an entry that is not an object, adds a null, so position n in the
    // result stays SKU n and two forms can be compared entry by entry.
    Json out = Json::array();
    const Json skus = form.is_object() ? form.value("skus", Json::array()) : Json::array();
    if (skus.is_array())
        for (const Json& sku : skus) out.push_back(sku.is_object() ? sku.value("price", Json()) : Json());
    return out;
}

// The keys keep the gallery's order, so comparing two of these lists also notices a mere
// reordering.
QStringList mediaKeys(const QList<ShopMedia>& media) {
    QStringList out;
    for (const ShopMedia& m : media) out << m.k;
    return out;
}

}  // namespace shop_product_edit_controller_detail

// An empty product id becomes "0", the id load() takes for a new product. A cached category tree
// is usable at once, and it stays in use if loadCatTree() fails later.
ShopProductEditController::ShopProductEditController(ShopProductEditDeps deps, ShopProductEditArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    if (m_args.productid.isEmpty()) m_args.productid = QStringLiteral("0");
    if (m_deps.cachedTree) m_catTree = m_deps.cachedTree();
}

ShopProductEditController::~ShopProductEditController() {
    if (m_media) m_media->dispose();
    for (const std::shared_ptr<AppBlockEditing>& e : std::as_const(m_imgEdits)) e->dispose();
}

// The tickets are invalidated first, so a load still waiting for its reply finds itself outdated
// and applies nothing.
void ShopProductEditController::onClose() {
    m_loads.invalidate();
    BaseController::onClose();
}

// The returned function may be called after the page is gone: it holds only a QPointer and then
// does nothing. A coroutine lambda reads its captures from the closure and not from its own frame,
// so the closure has to outlive the wait.
std::function<QCoro::Task<>()> ShopProductEditController::keepEditsReload() {
    QPointer<ShopProductEditController> self = this;
    return keepCaptures([self]() -> QCoro::Task<> {
        if (self) co_await self->load(true);
    });
}

// The preview is opened by product id, so a product that has none on the server yet cannot be
// previewed.
bool ShopProductEditController::canPreview() const {
    return m_deps.preview && m_product && !m_product->productid.isEmpty() && m_product->productid != QLatin1String("0");
}

void ShopProductEditController::openPreview() {
    if (!canPreview()) return;
    launch(m_deps.preview(m_args.store.merchantid, m_product->productid));
}

// The menu needs a loaded product and both of its ports; the last word is the port's, which is
// told whether the product is already saved.
bool ShopProductEditController::canCatalogMenu() const {
    const ShopProductEditState& s = m_state.get();
    if (!s.loaded || s.featureOff || !m_product || !m_deps.catalogMenu || !m_deps.catalogMenuVisible) return false;
    return m_deps.catalogMenuVisible(m_args.store, !m_product->isNew());
}

QCoro::Task<> ShopProductEditController::catalogMenuTask() {
    if (!canCatalogMenu()) co_return;
    QPointer guard = this;
    // A copy goes to the menu, because a load finishing while the menu is open replaces m_product.
    const ShopProductEdit product = *m_product;
    const bool again = co_await m_deps.catalogMenu(m_args.store, product, m_state.get().dirty);
    if (!guard || !again) co_return;
    // The dirty flag is read again after the menu closes, so edits made while it was open are
    // merged and not replaced.
    co_await load(m_state.get().dirty);
}

// The product's own currency wins; the store's is the fallback for a product that names none and
// before the first load.
QString ShopProductEditController::currency() const {
    return m_product && !m_product->currency.isEmpty() ? m_product->currency : m_args.store.currency;
}

bool ShopProductEditController::canEdit() const {
    return !m_args.store.locked() && m_args.store.my.can(QStringLiteral("product"));
}

// The gallery editor is made on first use. Its setup reads the product's limits when it is called
// instead of capturing them here, so limits replaced by metaFor() are seen by later calls; without
// a product it uses 9 images and 1 video.
AppBlockEditing& ShopProductEditController::media() {
    if (!m_media) {
        QPointer<ShopProductEditController> self = this;
        auto setup = [self]() -> AppBlockSetup {
            if (!self || !self->m_deps.mediaSetup) return AppBlockSetup{};
            const ShopProductEdit* p = self->product();
            return self->m_deps.mediaSetup(self->m_args.store.merchantid, p ? saturatedInt(p->limits.imagesMax) : 9,
                                           p ? saturatedInt(p->limits.videosMax) : 1);
        };
        m_media = std::make_unique<AppBlockEditing>(setup, [self] {
            if (self) self->touch();
        }, m_deps.mediaServices);
    }
    return *m_media;
}

// One editor is kept per key, so asking again returns the same blocks. The map holds shared
// pointers, so a returned reference stays valid when other keys are inserted.
AppBlockEditing& ShopProductEditController::imageEditor(const QString& key) {
    auto it = m_imgEdits.find(key);
    if (it != m_imgEdits.end()) return **it;
    QPointer<ShopProductEditController> self = this;
    auto setup = [self]() -> AppBlockSetup {
        if (!self || !self->m_deps.mediaSetup) return AppBlockSetup{};
        AppBlockSetup s = self->m_deps.mediaSetup(self->m_args.store.merchantid, 9, 0);
        // These editors take images only: a video count of 0 is asked for and the video limits are
        // removed as well.
        s.videoLimits.reset();
        return s;
    };
    auto editor = std::make_shared<AppBlockEditing>(setup, [self] {
        if (self) self->touch();
    }, m_deps.mediaServices);
    m_imgEdits.insert(key, editor);
    return *editor;
}

// An error at exactly this path wins over one further inside it. For "skus[0]" the second pass
// finds "skus[0].price", but "skus[01" would not match "skus[0", because the path must be followed
// by a dot or a bracket.
std::optional<QString> ShopProductEditController::err(const QString& path) const {
    const auto& errors = m_state.get().errors;
    for (const auto& [p, text] : errors)
        if (p == path) return text;
    for (const auto& [p, text] : errors)
        if (p.startsWith(path + QLatin1Char('.')) || p.startsWith(path + QLatin1Char('['))) return text;
    return std::nullopt;
}

// Empty while the translation is switched off, not fetched yet or lacking this field, so callers
// need only one test for "nothing to show".
QString ShopProductEditController::translated(const QString& field) const {
    if (!m_trHandle || !m_trHandle->showing().get()) return {};
    const std::optional<QMap<QString, QString>>& t = m_trHandle->translations().get();
    return t ? t->value(field) : QString();
}

// A translation can be filled in only for a label language other than the store's own; otherwise
// the result is empty and fillTranslation() does nothing.
QString ShopProductEditController::fillLang() const {
    const QString ui = m_deps.uiLang ? m_deps.uiLang() : QString();
    if (!ShopLabels::langs().contains(ui) || ui == m_args.store.lang) return {};
    return ui;
}

void ShopProductEditController::fillTranslation(const QString& field) {
    const QString lang = fillLang();
    const QString text = translated(field);
    if (lang.isEmpty() || text.isEmpty() || !m_product) return;
    // Any field name other than "subtitle" lands in the title.
    ShopLabels& labels = field == QLatin1String("subtitle") ? m_subtitle : m_title;
    labels = labels.withLang(lang, text);
    // The inputs are made again from the texts.
    relayout();
    touch();
}

// Only a saved product has texts the server can translate; one handle per product.
void ShopProductEditController::offerTranslation() {
    if (!m_product || m_product->isNew() || !m_deps.translate || !m_deps.needsTranslation) return;
    // A reload of the same product keeps the handle and with it the translations already fetched;
    // only another product id gets a new one.
    if (m_trHandle && m_trHandle->id() == m_product->productid) return;
    if (!m_deps.needsTranslation(m_args.store.lang)) return;
    if (m_trHandle) m_trHandle->deleteLater();
    m_trHandle = new TranslateHandle(TranslateHandle::product, m_product->productid, m_deps.translate, this);
    // The lines under the inputs follow the handle; its bar follows it by itself.
    const auto redraw = [this] { relayout(); };
    // Both subscriptions are tied to this object, and the redraw only bumps the layout, so showing
    // a translation does not mark the page dirty.
    m_trHandle->showing().changes(this, [redraw](bool) { redraw(); });
    m_trHandle->translations().changes(this, [redraw](const std::optional<QMap<QString, QString>>&) { redraw(); });
}

// The change works on a copy that is set once at the end, so several fields changed in one call
// reach the observers together.
void ShopProductEditController::edit(const std::function<void(ShopProductEditState&)>& change) {
    ShopProductEditState s = m_state.get();
    change(s);
    m_state.set(std::move(s));
}

// Takes a translation key, not a text; n fills the placeholder "n" when it is not empty.
void ShopProductEditController::say(const QString& key, MessageType kind, const QString& n) {
    if (!m_deps.toast) return;
    m_deps.toast(n.isEmpty() ? zk::tr(key) : zk::tr(key, {{QStringLiteral("n"), n}}), kind);
}

void ShopProductEditController::setTitle(const QString& lang, const QString& text) {
    // Setting the text already held is no edit. Without this test, a form rebuilt from the same
    // texts could mark the page dirty.
    if (m_title.of(lang) == text) return;
    m_title = m_title.withLang(lang, text);
    touch();
}

void ShopProductEditController::setSubtitle(const QString& lang, const QString& text) {
    if (m_subtitle.of(lang) == text) return;
    m_subtitle = m_subtitle.withLang(lang, text);
    touch();
}

void ShopProductEditController::setTitles(const ShopLabels& labels) {
    if (m_title == labels) return;
    m_title = labels;
    touch();
}

void ShopProductEditController::setSubtitles(const ShopLabels& labels) {
    if (m_subtitle == labels) return;
    m_subtitle = labels;
    touch();
}

void ShopProductEditController::setAftersale(int policy, std::optional<int> days) {
    if (!m_product) return;
    // An aftersale value that is not an object is replaced by an empty one, as writing a named key
    // into a string or an array would throw.
    if (!m_product->aftersale.is_object()) m_product->aftersale = Json::object();
    m_product->aftersale["policy"] = policy;
    // Without days the number held before stays, so switching the policy back and forth does not
    // lose it.
    if (days) m_product->aftersale["days"] = *days;
    relayout();
    touch();
}

int ShopProductEditController::aftersalePolicy() const {
    namespace d = shop_product_edit_controller_detail;
    return m_product ? d::intIn(m_product->aftersale, "policy") : 0;
}

int ShopProductEditController::aftersaleDays() const {
    namespace d = shop_product_edit_controller_detail;
    return m_product ? d::intIn(m_product->aftersale, "days") : 0;
}

// The price is kept as typed, even when it is no valid amount yet; collect() parses it at saving.
void ShopProductEditController::setPriceText(const QString& text) {
    if (m_priceText == text) return;
    m_priceText = text;
    touch();
}

void ShopProductEditController::setUnitNameText(const QString& text) {
    if (m_unitNameText == text) return;
    m_unitNameText = text;
    touch();
}

// Runs once, however often it is called. The three loads do not wait for each other, so the
// sections or the category tree may arrive before the product.
void ShopProductEditController::start() {
    if (m_started) return;
    m_started = true;
    launch(load());
    launch(loadSections());
    launch(loadCatTree());
}

void ShopProductEditController::touch() {
    if (isClosed()) return;
    // The counter tells saveTask() whether something was edited during its waits; the dirty flag
    // cannot, because it is usually set before the save begins.
    ++m_gen;
    edit([](ShopProductEditState& s) { s.dirty = true; });
}

// The number itself means nothing: a changed value tells the views to build the form again. Dirty
// and the edit counter stay as they are.
void ShopProductEditController::relayout() {
    edit([](ShopProductEditState& s) { ++s.layout; });
}

void ShopProductEditController::toggleMore() {
    edit([](ShopProductEditState& s) {
        s.showMore = !s.showMore;
        ++s.layout;
    });
}

// The id of a saved product comes first, then the one a save brought back, then the one the page
// was opened with. This way a reload after the first save reads the saved product and not another
// blank one.
QString ShopProductEditController::pid() const {
    if (m_product && !m_product->isNew()) return m_product->productid;
    if (m_savedPid) return *m_savedPid;
    return m_args.productid;
}

// Reads the server's copy and hands it to apply(). Several loads may run at once; each takes a
// ticket and only the newest may change the page. keepEdits merges the copy under the user's
// changes, and afterSave makes a failed read show as a failed refresh.
QCoro::Task<> ShopProductEditController::load(bool keepEdits, bool afterSave) {
    QPointer<ShopProductEditController> self = this;
    const quint64 ticket = m_loads.next();
    edit([](ShopProductEditState& s) {
        s.failed = false;
        s.featureOff = false;
    });
    const QString merchantid = m_args.store.merchantid;
    const QString id = pid();
    // Read before the wait: the page may be gone after it.
    const auto readMeta = m_deps.meta;
    const auto readProduct = m_deps.get;
    const auto forget = m_deps.forget;
    std::optional<ShopProductEdit> fresh;
    bool off = false;
    try {
        if (id == QLatin1String("0")) {
            // A new product is not read from the server: a blank one is made from the limits and
            // capabilities that apply without a category.
            const ShopProductMeta meta = co_await readMeta(merchantid, QString());
            fresh.emplace(merchantid, meta.limits, meta.caps);
        } else {
            fresh = co_await readProduct(merchantid, id);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const ShopManageError& e) {
        // A product the server no longer knows is also dropped through the forget port. In each
        // failure fresh stays empty and is dealt with after the ownership check.
        if (e.key() == QLatin1String("shop.not_found") && forget) forget(merchantid, id);
    } catch (const std::exception&) {
    }
    // Checked before anything is written: a load that was overtaken, or whose page closed, must
    // leave no trace, not even an error.
    if (!self || isClosed() || !m_loads.isCurrent(ticket)) co_return;
    if (off) {
        edit([](ShopProductEditState& s) { s.featureOff = true; });
        co_return;
    }
    if (!fresh) {
        const bool held = m_product.has_value();
        edit([held, afterSave](ShopProductEditState& s) {
            // The failure view is for a page with nothing to show; with a product held, the form
            // stays and the user keeps the edits.
            s.failed = !held;
            if (afterSave && held) s.refreshFailed = true;
        });
        co_return;
    }
    // On the first load there is nothing to merge over, so the copy is taken as it is even when
    // keepEdits is set.
    apply(std::move(*fresh), keepEdits && m_product.has_value());
}

// Takes a server copy into the page. With keepEdits it is a three-way merge: m_base tells which
// side changed a field, the page's product is one side and fresh the other. Without it, product,
// texts, gallery, clashes and errors are all replaced. Either way fresh becomes the new m_base, so
// the next merge counts only changes made after this copy.
void ShopProductEditController::apply(ShopProductEdit fresh, bool keepEdits) {
    namespace d = shop_product_edit_controller_detail;
    // Counted for saveTask(), which compares it around a load to learn whether a copy really came
    // in.
    ++m_applied;
    // Remembered before the product is replaced, to see further down whether the template has to
    // change.
    const QString category = m_product ? m_product->category : QString();
    if (keepEdits) {
        // Typed titles and the unit name are still only in the inputs; without this step the merge
        // would take them for unchanged.
        collectTexts();
        ShopProductEdit mine = *m_product;
        const QString typedPrice = m_priceText;
        const QStringList mineMedia = d::mediaKeys(mine.media);
        ShopProductEdit next = mine;
        if (m_deps.merge) {
            // Without a base, the page's own product stands in for it, so the page's side counts
            // as unchanged.
            ShopEditorMerge merged = m_deps.merge(m_base.value_or(mine), mine, fresh);
            next = std::move(merged.product);
            // A clash picked earlier and met again is asked again.
            m_clashes = std::move(merged.clashes);
        } else {
            // With no merge port only the server's own fields are taken over, and the edited ones
            // stay.
            next.takeServerFields(fresh);
        }
        m_product = std::move(next);
        m_base = std::move(fresh);
        m_title = m_product->title;
        m_subtitle = m_product->subtitle;
        m_unitNameText = m_product->unitName.of(m_args.store.lang);
        // The typed price stays unless the merge took the other side's.
        const bool single = !d::anyValues(*m_product) && !m_product->skus.isEmpty();
        const QString held = single ? m_product->skus.first().price : QString();
        const std::optional<QString> typed = ShopMoney::parse(typedPrice, currency());
        if (single && typed.value_or(QString()) != held && !(typedPrice.trimmed().isEmpty() && held.isEmpty()))
            m_priceText = ShopMoney::input(held, currency());
        // The gallery is refilled only when its keys or their order changed, because fillMedia()
        // removes every block, including uploads that are not finished and so not in the product.
        if (d::mediaKeys(m_product->media) != mineMedia) fillMedia();
    } else {
        // The product gets a copy and the base takes the original, so the two start out equal and
        // later edits show as differences.
        m_product = fresh;
        m_base = std::move(fresh);
        m_clashes.clear();
        m_violations.clear();
        applyTexts();
        fillMedia();
    }
    // The index is built anew so that media no longer used drop out. Description media go in after
    // the gallery, so for a key used in both the description's entry stays.
    m_mediaByKey.clear();
    for (const ShopMedia& m : m_product->media) m_mediaByKey.insert(m.k, m);
    for (const ShopDescLang& lang : m_product->desc)
        for (const ShopDescBlock& b : lang.blocks)
            if (b.media && !b.media->k.isEmpty()) m_mediaByKey.insert(b.media->k, *b.media);
    offerTranslation();
    QList<std::pair<QString, std::pair<QString, QString>>> clashes;
    // The state carries only texts for painting; the callbacks that take the other side's value
    // stay in m_clashes, and pickClash() keeps both lists in step.
    for (const ShopEditorClash& c : std::as_const(m_clashes)) clashes.append({c.field, {c.mine, c.theirs}});
    // Comes after the texts and the gallery are filled, so a touch() from the gallery's callback
    // during the refill does not leave a freshly loaded page dirty. When edits were kept, dirty
    // and the errors stay as they were.
    edit([keepEdits, clashes](ShopProductEditState& s) {
        s.loaded = true;
        s.failed = false;
        s.refreshFailed = false;
        s.clashes = clashes;
        if (!keepEdits) {
            s.dirty = false;
            s.errors.clear();
            s.violationTexts.clear();
        }
        ++s.layout;
    });
    const ShopProductEdit& p = *m_product;
    // The template is fetched when the category changed or none is held yet; a reload within the
    // same category keeps the one at hand.
    if (!p.category.isEmpty() && (p.category != category || !m_tpl)) launch(loadTemplate(p.category));
    // The libraries are fetched only if the product may use them and none is held, so one that
    // failed to load is tried again at the next apply.
    if (p.capOn(QStringLiteral("options")) && !m_ogLib) launch(loadOgLib());
    if (p.capOn(QStringLiteral("cfields")) && !m_cfLib) launch(loadCfLib());
}

// Fills the inputs from the product, the reverse of collectTexts(). The single price input stays
// blank for a product with dimensions, whose prices belong to its SKUs.
void ShopProductEditController::applyTexts() {
    namespace d = shop_product_edit_controller_detail;
    const ShopProductEdit& p = *m_product;
    m_title = p.title;
    m_subtitle = p.subtitle;
    m_unitNameText = p.unitName.of(m_args.store.lang);
    m_priceText = (!p.specs.isEmpty() || p.skus.isEmpty()) ? QString()
                                                           : ShopMoney::input(p.skus.first().price, currency());
}

// Replaces the gallery's blocks with the product's media; m_product must be set.
void ShopProductEditController::fillMedia() {
    AppBlockEditing& gallery = media();
    const QList<AppEditBlockPtr> old = gallery.blocks().get();  // remove() changes the list
    for (const AppEditBlockPtr& b : old) gallery.remove(b);
    QList<AppEditBlockPtr> blocks;
    for (const ShopMedia& m : m_product->media) {
        // Type 2 is a video. Its still in th goes to the cover argument and the thumbnail stays
        // empty; for an image th is the thumbnail. collectTexts() maps them back the same way.
        const bool video = m.t == 2;
        blocks << gallery.mediaBlock(video ? QStringLiteral("video") : QStringLiteral("img"), m.k, video ? QString() : m.th,
                                     saturatedInt(m.w), saturatedInt(m.h), video ? m.th : QString(), saturatedInt(m.sec));
    }
    gallery.appendBlocks(blocks);
}

// Writes the typed titles, the unit name and the finished gallery blocks into the product, with
// the texts trimmed. The price is left to collect(), since it can fail to parse. m_product must be
// set.
void ShopProductEditController::collectTexts() {
    ShopProductEdit& p = *m_product;
    QMap<QString, QString> title, subtitle;
    for (const QString& lang : ShopLabels::langs()) {
        title.insert(lang, m_title.of(lang).trimmed());
        subtitle.insert(lang, m_subtitle.of(lang).trimmed());
    }
    p.title = ShopLabels(title);
    p.subtitle = ShopLabels(subtitle);
    p.unitName = p.unitName.withLang(m_args.store.lang, m_unitNameText.trimmed());
    // No gallery editor was made, so nobody changed the media and the product's own list stays.
    if (!m_media) return;
    QList<ShopMedia> media;
    for (const AppEditBlockPtr& b : m_media->blocks().get()) {
        // Only uploaded media with a key count: text blocks, extra blocks and unfinished uploads
        // are left out. saveTask() refuses to run during an upload, so a save does not lose one
        // this way.
        if (b->isExtra || b->textCtrl || b->state().get() != AppMediaState::done || b->key.isEmpty()) continue;
        ShopMedia m;
        m.k = b->key;
        m.t = b->isVideo() ? 2 : 1;
        m.th = b->isVideo() ? b->cover : b->thumb;
        m.w = b->w;
        m.h = b->h;
        m.sec = b->sec;
        media << m;
    }
    p.media = media;
}

// Makes the product ready to send, and returns false only when the typed single price is no valid
// amount. With dimension values the prices are already in the SKUs and the single price input is
// ignored.
bool ShopProductEditController::collect() {
    namespace d = shop_product_edit_controller_detail;
    collectTexts();
    ShopProductEdit& p = *m_product;
    if (d::anyValues(p)) return true;
    p.specs.clear();
    std::optional<QString> price;
    // A blank price is allowed and stored as an empty text, so a draft can be saved before a price
    // is decided.
    if (!m_priceText.trimmed().isEmpty()) {
        price = ShopMoney::parse(m_priceText, currency());
        if (!price) return false;
    }
    // A product without values ends up with exactly one SKU that carries the price. Of three SKUs
    // the first stays, with its spec cleared, and the other two are removed.
    if (p.skus.isEmpty()) p.skus.append(ShopSku{});
    p.skus.first().spec.clear();
    p.skus.first().price = price.value_or(QString());
    while (p.skus.size() > 1) p.skus.removeLast();
    return true;
}

// Covers the gallery, the image editors and the running pickImage() calls. Any block state but
// done counts as busy, as collectTexts() would leave that block out.
bool ShopProductEditController::uploading() const {
    auto busy = [](const AppBlockEditing& e) {
        for (const AppEditBlockPtr& b : e.blocks().get())
            if (!b->textCtrl && !b->isExtra && b->state().get() != AppMediaState::done) return true;
        return false;
    };
    if (m_state.get().uploads > 0) return true;
    if (m_media && busy(*m_media)) return true;
    for (const std::shared_ptr<AppBlockEditing>& e : m_imgEdits)
        if (busy(*e)) return true;
    return false;
}

// Gives pairs of path and translation key, not finished texts; saveTask() translates them. The
// order matters because the errors are shown and searched in it.
QList<std::pair<QString, QString>> ShopProductEditController::precheck() const {
    QList<std::pair<QString, QString>> out;
    if (!m_product) return out;
    QMap<QString, QString> found = shopEditPrecheck(*m_product, m_tpl, m_args.store.lang);
    // In the form's order: the gallery, titles, category, price, then the template's fields.
    QStringList order{QStringLiteral("media"), QStringLiteral("title"), QStringLiteral("category"), QStringLiteral("skus[0].price")};
    if (m_tpl)
        for (const ShopField& f : m_tpl->fields) order << QStringLiteral("attrs.") + f.key;
    for (const QString& path : std::as_const(order))
        if (found.contains(path)) out.append({path, found.take(path)});
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) out.append({it.key(), it.value()});
    return out;
}

QString ShopProductEditController::violationText(const ShopViolation& v) { return shopViolationText(v); }

// Replaces all errors shown so far, both the ones at the fields and the summary; empty lists clear
// them.
void ShopProductEditController::setErrors(QList<std::pair<QString, QString>> errors, const QList<ShopViolation>& violations) {
    m_violations = violations;
    QStringList texts;
    for (const ShopViolation& v : violations) {
        // The summary names at most five violations, while the errors at the fields are not cut.
        if (texts.size() == 5) break;
        texts << violationText(v);
    }
    // The fields show their messages: the form is built again.
    edit([&](ShopProductEditState& s) {
        s.errors = std::move(errors);
        s.violationTexts = texts;
        ++s.layout;
    });
}

// Turns the server's violations into one error per path. For a, b and again a, the result is a
// with the later text, then b.
void ShopProductEditController::showViolations(const QList<ShopViolation>& violations) {
    QList<std::pair<QString, QString>> errors;
    for (const ShopViolation& v : violations) {
        const QString text = violationText(v);
        bool replaced = false;
        for (auto& e : errors)
            if (e.first == v.path) {
                e.second = text;  // a later violation of the same path wins
                replaced = true;
            }
        if (!replaced) errors.append({v.path, text});
    }
    setErrors(std::move(errors), violations);
}

// Drops the errors at a path and inside it: "category" also clears "category.x" and "category[0]",
// but not "categoryname".
void ShopProductEditController::clearErrorsOf(const QString& path) {
    const auto under = [&path](const QString& p) {
        return p == path || p.startsWith(path + QLatin1Char('.')) || p.startsWith(path + QLatin1Char('['));
    };
    QList<std::pair<QString, QString>> errors = m_state.get().errors;
    QList<ShopViolation> violations = m_violations;
    // Adding the two counts makes both removals run; a short-circuiting "or" would skip the second
    // after a hit in the first.
    const qsizetype dropped = errors.removeIf([&under](const auto& e) { return under(e.first); }) +
                              violations.removeIf([&under](const ShopViolation& v) { return under(v.path); });
    // With nothing dropped the state is left alone, which spares a rebuild of the form.
    if (dropped > 0) setErrors(std::move(errors), violations);
}

// Saves the product as a draft or, with the intent "publish", publishes it. Local checks come
// first and leave the saving flag alone; then an unanswered earlier create is looked up, a publish
// is checked by the server, and the product is sent. After a success the page closes or reloads.
QCoro::Task<> ShopProductEditController::saveTask(QString intent) {
    QPointer<ShopProductEditController> self = this;
    if (m_state.get().saving || !m_product) co_return;
    const bool publish = intent == QLatin1String("publish");
    if (uploading()) {
        say(QStringLiteral("shopp_wait_upload"), MessageType::fail);
        co_return;
    }
    // A clash left open means one side's value would be saved without the user having chosen, so
    // each must be picked first.
    if (!m_clashes.isEmpty()) {
        say(QStringLiteral("shopp_conflict_pick"), MessageType::warn);
        co_return;
    }
    // Must run before the checks below, which read the product and would otherwise miss what was
    // typed last.
    if (!collect()) {
        setErrors({{QStringLiteral("skus[0].price"), zk::tr(QStringLiteral("shopp_err_price"))}}, {});
        co_return;
    }
    if (m_deps.slotCheck) {
        if (const std::optional<QString> message = m_deps.slotCheck(*m_product)) {
            // This message is shown as it comes, without say(), because it is a text and not a
            // translation key.
            if (m_deps.toast) m_deps.toast(*message, MessageType::warn);
            co_return;
        }
    }
    // Only publishing needs a complete form; a draft skips this check and may have gaps.
    if (publish) {
        QList<std::pair<QString, QString>> found = precheck();
        if (!found.isEmpty()) {
            for (auto& [path, key] : found) key = zk::tr(key);
            const int n = int(found.size());
            setErrors(std::move(found), {});
            say(QStringLiteral("shopp_fix_n"), MessageType::warn, QString::number(n));
            co_return;
        }
    }
    // Taken before the first wait, so an edit during any of the waits below makes the number
    // differ.
    const quint64 gen = m_gen;
    // From here on, a return with the page still open clears the flag first. Left set, it would
    // block later saves, retryRefresh() and pendingRefresh().
    edit([](ShopProductEditState& s) { s.saving = true; });
    bool failed = false;
    // An earlier create got no clear answer and may have gone through; sending again blindly could
    // make the product twice.
    if (m_create.open() && m_product->isNew()) {
        const bool go = co_await checkCreate(intent);
        if (!self || isClosed()) co_return;
        if (!go) {
            edit([](ShopProductEditState& s) { s.saving = false; });
            co_return;
        }
    }
    // A copy, because the form stays editable during the waits. It is exactly what the server got
    // and becomes the merge base afterwards.
    ShopProductEdit sent = *m_product;
    try {
        if (publish) {
            const ShopProductCheck checked = co_await m_deps.check(sent);
            if (!self || isClosed()) co_return;
            if (!checked.violations.isEmpty()) {
                showViolations(checked.violations);
                say(QStringLiteral("shopp_fix_n"), MessageType::warn, QString::number(checked.violations.size()));
                edit([](ShopProductEditState& s) { s.saving = false; });
                co_return;
            }
        }
        const Result r = co_await m_deps.save(sent, intent);
        if (!self || isClosed()) co_return;
        if (sent.isNew()) {
            // An uncertain reply leaves the create open. What was sent is kept only for that case,
            // for checkCreate() to compare and merge with at the next save.
            m_create.answered(shopReplyUncertain(r), sent.toWrite(intent));
            m_lostSent = m_create.open() ? std::optional<ShopProductEdit>(sent) : std::nullopt;
        }
        if (r.key() == QLatin1String("shop.conflict")) {
            // A load reports no result, so the counter of applied copies tells whether the other
            // side's copy came in. Nothing has been saved at this point; the user saves again
            // after the merge.
            const quint64 applied = m_applied;
            co_await load(true);
            if (!self || isClosed()) co_return;
            // "Merged" only when their copy came in; a field both changed is named as such.
            if (m_applied == applied) say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::warn);
            else if (!m_clashes.isEmpty()) say(QStringLiteral("shopr_conflict_clash"), MessageType::warn);
            else say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
            edit([](ShopProductEditState& s) { s.saving = false; });
            co_return;
        }
        if (r.key() == QLatin1String("shop.cat_closed")) {
            // The error goes to the category field, where pickCategory() clears it once another
            // one is chosen.
            setErrors({{QStringLiteral("category"), zk::tr(QStringLiteral("shop_err_cat_unavailable"))}}, {});
            say(QStringLiteral("shop_err_cat_unavailable"), MessageType::warn);
            edit([](ShopProductEditState& s) { s.saving = false; });
            co_return;
        }
        // Read before the success test because a refusal can carry violations too; a reply without
        // a value is read as JSON null.
        const ShopSaveResult saved = ShopSaveResult::fromJson(r.value().value_or(Json()));
        if (!r.isSuccess()) {
            if (!saved.violations.isEmpty()) {
                showViolations(saved.violations);
                say(QStringLiteral("shopp_fix_n"), MessageType::warn, QString::number(saved.violations.size()));
            }
            edit([](ShopProductEditState& s) { s.saving = false; });
            co_return;
        }
        // A reply without an id falls back to the one the product already has.
        const QString savedId = saved.productid.isEmpty() ? m_product->productid : saved.productid;
        if (m_deps.changed) m_deps.changed(m_args.store.merchantid, savedId);
        edit([](ShopProductEditState& s) { s.publishedUnsaved = false; });
        if (publish) {
            // An audit of 1 means the published copy waits for review. With liveRev 0 the plain
            // review message is shown; with liveRev 3 the one for a product that already has a
            // live version.
            const bool review = saved.audit == 1;
            say(!review ? QStringLiteral("shopp_published")
                        : (m_product->liveRev < 1 ? QStringLiteral("shopp_published_review")
                                                  : QStringLiteral("shopp_published_review_live")),
                MessageType::success);
        } else {
            say(QStringLiteral("shopp_draft_saved"), MessageType::success);
        }
        const bool typed = m_gen != gen;
        // Published and nothing typed since: the page closes and needs no reload.
        if (publish && !typed) {
            edit([](ShopProductEditState& s) {
                s.dirty = false;
                s.saving = false;
            });
            if (m_deps.close) m_deps.close(true);
            co_return;
        }
        // The page stays: the saved copy takes the server's ids and is the base of later merges.
        for (ShopProductEdit* p : {&*m_product, &sent}) {
            // Both copies take the server's id and fields. If only one did, the next merge would
            // take the difference for an edit of the user.
            p->productid = savedId;
            p->applySaved(saved);
        }
        if (!m_product->isNew()) m_savedPid = savedId;
        // With the sent copy as base, what differs in the page's product is what was changed while
        // the save ran, and the reload below keeps that.
        m_base = sent;
        edit([typed, publish](ShopProductEditState& s) {
            if (!typed) s.dirty = false;
            // Reached with publish only when something was typed meanwhile: the product is out,
            // but the page holds newer changes.
            if (publish) s.publishedUnsaved = true;
        });
        // Typed changes are merged over the reloaded copy; without any, the copy simply replaces
        // the product. Saving stays set until the reload ends, so a second save cannot start on
        // half-updated ids.
        co_await load(typed, true);
        if (!self || isClosed()) co_return;
        edit([](ShopProductEditState& s) { s.saving = false; });
    } catch (const std::exception&) {
        failed = true;
    }
    // The exception may arrive after the page is gone, so self is tested before the toast and the
    // state.
    if (failed && self && !isClosed()) {
        say(QStringLiteral("sys_load_failed"), MessageType::fail);
        edit([](ShopProductEditState& s) { s.saving = false; });
    }
}

// Finds out whether a create with an uncertain reply was carried out after all. True lets
// saveTask() go on and send; false stops it, because the page closed, the answer is still unknown,
// or the product was found and taken over.
QCoro::Task<bool> ShopProductEditController::checkCreate(QString intent) {
    namespace d = shop_product_edit_controller_detail;
    QPointer<ShopProductEditController> self = this;
    const Json sent = m_create.sent();
    const QString merchantid = m_args.store.merchantid;
    const auto find = m_deps.find;
    const auto get = m_deps.get;
    // Without the ports, or without the product that was sent, nothing can be compared, so the
    // save goes on.
    if (!find || !get || !m_lostSent) co_return true;
    QString keyword;
    // The first title that is not blank is searched for, beginning with the store's language. With
    // a blank title there and "Tea" in English, the keyword is "Tea".
    for (const QString& lang : {m_args.store.lang, QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("ms")})
        if (keyword.isEmpty()) keyword = m_lostSent->title.of(lang).trimmed();
    // The products listed under the title, each read whole to compare with what went.
    const std::function<QCoro::Task<QList<ShopProductEdit>>()> list = keepCaptures([find, get, merchantid,
                                                                        keyword]() -> QCoro::Task<QList<ShopProductEdit>> {
        const QList<ShopProductBrief> briefs = co_await find(merchantid, keyword);
        QList<ShopProductEdit> out;
        for (const ShopProductBrief& b : briefs) {
            // At most five products are read whole, as each one costs a request of its own.
            if (out.size() == 5) break;
            ShopProductEdit p = co_await get(merchantid, b.productid);
            out.append(std::move(p));
        }
        co_return out;
    });
    // A listed product counts as the lost one when kind, form, category, both titles and the SKU
    // prices in their order equal what was sent.
    const std::function<bool(const ShopProductEdit&)> matches = [sent, intent](const ShopProductEdit& p) {
        const Json form = p.toWrite(intent);
        return !p.isNew() && shopCreateSame(form, sent, {"kind", "form", "category", "title", "subtitle"}) &&
               d::pricesOf(form) == d::pricesOf(sent);
    };
    auto looking = ShopCreateCheck::lookUp<ShopProductEdit>(list, matches);
    const ShopCreateLookup<ShopProductEdit> seen = co_await looking;
    if (!self || isClosed()) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    // The open create is not forgotten here, so the next save looks again before it sends.
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Compared before forget() drops the sent form and before the product takes its new id.
    const bool same = m_create.same(m_product->toWrite(intent));
    m_create.forget();
    const ShopProductEdit lost = *std::exchange(m_lostSent, std::nullopt);
    // No such product exists: the create did not go through, and the save may send it now.
    if (!seen.record) co_return true;
    // The product was made: the page holds it from now on, merged over what went with it, so
    // only what was changed since stays unsaved.
    m_savedPid = seen.record->productid;
    m_base = lost;
    m_product->productid = seen.record->productid;
    if (m_deps.changed) m_deps.changed(merchantid, seen.record->productid);
    // The found product already holds everything on the page, so nothing is left to send and the
    // page closes as after a publish.
    if (same && intent == QLatin1String("publish")) {
        edit([](ShopProductEditState& s) { s.dirty = false; });
        if (m_deps.close) m_deps.close(true);
        co_return false;
    }
    if (same) edit([](ShopProductEditState& s) { s.dirty = false; });
    // Changes made since the lost create are merged over the server's copy and stay unsaved;
    // without any, the copy replaces the product.
    co_await load(!same, true);
    co_return false;
}

void ShopProductEditController::retryRefresh() {
    if (m_state.get().saving) return;
    launch(load(m_state.get().dirty));
}

// A refresh nobody asked for must not disturb work: it is skipped during a save, with unsaved
// edits, for a new product and while another one runs.
void ShopProductEditController::pendingRefresh() {
    const ShopProductEditState& s = m_state.get();
    if (m_refreshing || s.saving || s.dirty || !m_product || m_product->isNew()) return;
    m_refreshing = true;
    launch(refreshTask());
}

QCoro::Task<> ShopProductEditController::refreshTask() {
    QPointer<ShopProductEditController> self = this;
    co_await load();
    // Cleared whether the load succeeded or not; otherwise one failed refresh would block all
    // later ones.
    if (self) m_refreshing = false;
}

// To be called once the SKUs match the new dimensions. When a product with a single price gets its
// first values, that price is carried over: three SKUs without a price all get the typed one, but
// if even one has its own, none is changed.
void ShopProductEditController::specsChanged() {
    namespace d = shop_product_edit_controller_detail;
    if (m_product && d::anyValues(*m_product) && !m_priceText.trimmed().isEmpty()) {
        bool none = true;
        for (const ShopSku& sku : std::as_const(m_product->skus))
            if (!sku.price.isEmpty()) none = false;
        if (none) {
            const QString price = ShopMoney::parse(m_priceText, currency()).value_or(QString());
            for (ShopSku& sku : m_product->skus) sku.price = price;
        }
    }
    touch();
}

// The count of uploads is raised for as long as the picker runs, which makes uploading() true and
// holds back a save. It is a count and not a flag because two picks may overlap.
QCoro::Task<std::optional<ShopMedia>> ShopProductEditController::pickImage() {
    QPointer<ShopProductEditController> self = this;
    edit([](ShopProductEditState& s) { ++s.uploads; });
    std::optional<ShopMedia> picked;
    std::exception_ptr error;
    try {
        if (m_deps.pickOneImage) picked = co_await m_deps.pickOneImage(m_args.store.merchantid);
    } catch (...) {
        // Held back until the count is lowered again, then thrown on to the caller; otherwise a
        // failed pick would block saving for good.
        error = std::current_exception();
    }
    if (self) edit([](ShopProductEditState& s) { --s.uploads; });
    if (error) std::rethrow_exception(error);
    co_return picked;
}

// Settles one clash. Keeping the own value only removes the clash, while the other side's value is
// written into the product and the inputs are filled again from it.
void ShopProductEditController::pickClash(const QString& field, bool theirs) {
    if (!m_product) return;
    for (qsizetype i = 0; i < m_clashes.size(); ++i) {
        if (m_clashes.at(i).field != field) continue;
        const ShopEditorClash clash = m_clashes.takeAt(i);
        if (theirs && clash.takeTheirs) {
            // The typed titles and unit name go into the product first, because applyTexts()
            // overwrites those inputs from it.
            collectTexts();
            clash.takeTheirs(*m_product);
            applyTexts();
            fillMedia();
        }
        edit([field](ShopProductEditState& s) {
            for (qsizetype j = 0; j < s.clashes.size(); ++j)
                if (s.clashes.at(j).first == field) {
                    s.clashes.removeAt(j);
                    break;
                }
            ++s.layout;
        });
        touch();
        return;
    }
}

void ShopProductEditController::pickCategory(const QString& category) {
    if (!m_product || m_product->category == category) return;
    m_product->category = category;
    // The old category's template goes at once, so its fields are not shown or checked while the
    // new one loads.
    m_tpl.reset();
    // The choice answers "choose a category" and a closed category's refusal alike.
    clearErrorsOf(QStringLiteral("category"));
    relayout();
    touch();
    launch(loadTemplate(category));
    launch(metaFor(category));
}

QCoro::Task<> ShopProductEditController::metaFor(QString category) {
    QPointer<ShopProductEditController> self = this;
    std::optional<ShopProductMeta> meta;
    try {
        meta = co_await m_deps.meta(m_args.store.merchantid, category);
    } catch (const std::exception&) {
        // The limits and capabilities held stay.
    }
    // A late reply counts only for the category still chosen: after picking A and then B, the
    // reply for A is dropped.
    if (!self || isClosed() || !meta || !m_product || m_product->category != category) co_return;
    m_product->limits = meta->limits;
    m_product->capsEffective = meta->caps;
    relayout();
    // The new category may allow options or custom fields for the first time, so their libraries
    // are fetched here if still missing. Each fetch is a wait, hence the test of self between
    // them.
    if (m_product->capOn(QStringLiteral("options")) && !m_ogLib) co_await loadOgLib();
    if (!self || isClosed()) co_return;
    if (m_product && m_product->capOn(QStringLiteral("cfields")) && !m_cfLib) co_await loadCfLib();
}

// Moves a saved product to the template now loaded for its category. Its attributes are not
// changed, and the server learns of it only with the next save.
void ShopProductEditController::upgradeTemplate() {
    if (!m_tpl || !m_product) return;
    m_product->tplid = m_tpl->templateid;
    m_product->tplOutdated = false;
    relayout();
    touch();
}

QCoro::Task<> ShopProductEditController::loadTemplate(QString category) {
    QPointer<ShopProductEditController> self = this;
    edit([](ShopProductEditState& s) { s.tplFailed = false; });
    std::optional<ShopTemplate> tpl;
    bool failed = false;
    try {
        if (m_deps.templateOf) tpl = co_await m_deps.templateOf(category);
    } catch (const std::exception&) {
        failed = true;
    }
    // As in metaFor(), a template that arrives after another category was picked is dropped.
    if (!self || isClosed() || !m_product || m_product->category != category) co_return;
    // A failed request is kept apart from a category without a template: the first shows an error,
    // the second just leaves m_tpl empty.
    if (failed) {
        edit([](ShopProductEditState& s) { s.tplFailed = true; });
        co_return;
    }
    m_tpl = tpl;
    // Only a new product takes the template by itself; a saved one keeps its own until
    // upgradeTemplate().
    if (tpl && m_product->isNew()) {
        m_product->tplid = tpl->templateid;
        if (!m_product->attrs.is_object()) m_product->attrs = Json::object();
        for (const ShopField& f : tpl->fields) {
            if (f.defaultValue.is_null()) continue;
            const std::string key = f.key.toStdString();
            // With a at 1 and defaults a = 2 and b = 3, a stays 1 and b becomes 3; if a is locked,
            // it is set to 2.
            if (f.locked || !m_product->attrs.contains(key)) m_product->attrs[key] = f.defaultValue;
        }
    }
    relayout();
}

QCoro::Task<> ShopProductEditController::loadOgLib() {
    QPointer<ShopProductEditController> self = this;
    std::optional<QList<ShopOptGroup>> lib;
    try {
        if (m_deps.optGroups) lib = co_await m_deps.optGroups(m_args.store.merchantid);
    } catch (const std::exception&) {
    }
    if (!self || isClosed()) co_return;
    // After a failure this stays empty, which lets apply() or metaFor() try again.
    m_ogLib = std::move(lib);
    relayout();
}

QCoro::Task<> ShopProductEditController::loadCfLib() {
    QPointer<ShopProductEditController> self = this;
    std::optional<QList<ShopCField>> lib;
    try {
        if (m_deps.cfields) lib = co_await m_deps.cfields(m_args.store.merchantid);
    } catch (const std::exception&) {
    }
    if (!self || isClosed()) co_return;
    m_cfLib = std::move(lib);
    relayout();
}

QCoro::Task<> ShopProductEditController::loadSections() {
    QPointer<ShopProductEditController> self = this;
    QList<ShopSection> sections;
    try {
        if (m_deps.sections) sections = co_await m_deps.sections(m_args.store.merchantid);
    } catch (const std::exception&) {
        // No error shown: the sections field offers nothing to add.
    }
    if (!self || isClosed()) co_return;
    m_storeSections = std::move(sections);
    relayout();
}

QCoro::Task<> ShopProductEditController::loadCatTree() {
    QPointer<ShopProductEditController> self = this;
    // Takes back an earlier failure while trying again; without one the state is not set
    // needlessly.
    if (m_state.get().catFailed) edit([](ShopProductEditState& s) { s.catFailed = false; });
    std::optional<ShopCategoryTree> tree;
    try {
        if (m_deps.categoryTree) tree = co_await m_deps.categoryTree();
    } catch (const std::exception&) {
    }
    if (!self || isClosed()) co_return;
    // A failed request keeps the cached tree, and the failure shows only when there is no tree at
    // all.
    if (tree) m_catTree = std::move(tree);
    const bool none = !m_catTree.has_value();
    edit([none](ShopProductEditState& s) {
        s.catFailed = none;
        ++s.layout;
    });
}

QCoro::Task<> ShopProductEditController::leaveTask() {
    QPointer<ShopProductEditController> self = this;
    if (m_state.get().dirty) {
        // Without the question port the edits are dropped unasked.
        const bool drop = m_deps.confirmLeave ? co_await m_deps.confirmLeave() : true;
        if (!self || isClosed() || !drop) co_return;
    }
    // False tells the port that the page was left; a finished publish closes it with true.
    if (m_deps.close) m_deps.close(false);
}

}  // namespace zk
