/*
 * Holds the edit form of one catalogue entry: its JSON document is spread over typed fields when
 * loaded, and collect() puts them back into a copy of that document for save(). A load that
 * succeeds ends in apply(), which resets the whole form, so edits still unsaved by then are gone.
 * Setters mark the form edited through touch(), and bump() redraws the page. Work that waits on
 * the server or a dialog runs as coroutines, which hold a QPointer to the controller and stop
 * after a wait if it is gone. m_version goes out with saves and state changes, and m_busy turns
 * away a second one while the first is under way.
 */
#include "features/staff/shop_library_editor/shop_catalog_edit_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_values.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "page_parts/shop/editing/shop_desc_blocks.h"
#include "widgets/translate_handle.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <utility>

namespace zk {

namespace shop_catalog_edit_controller_detail {

// Built once on the first call, so the reference stays valid. Titles, subtitles and descriptions
// are read and written for these codes alone.
const QStringList& langs() {
    static const QStringList codes{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    return codes;
}

// Each code gets a key in the map, even when the stored value has no text for it.
QMap<QString, QString> textsOf(const Json& value) {
    QMap<QString, QString> texts;
    const ShopLabels labels = ShopLabels::fromJson(value);
    for (const QString& lang : langs()) texts.insert(lang, labels.of(lang));
    return texts;
}

// Hands on a text for each of the codes, blank ones included: with zh " A " and en " " it passes
// zh "A", en "" and ms "". labelsOf() would pass zh "A" alone.
Json labelsJson(const QMap<QString, QString>& texts) {
    QMap<QString, QString> trimmed;
    for (const QString& lang : langs()) trimmed.insert(lang, texts.value(lang).trimmed());
    return ShopLabels(trimmed).toJson();
}

// The form for the checks in collect(): a text of spaces counts as missing, and the rest are
// measured without their outer spaces.
ShopLabels labelsOf(const QMap<QString, QString>& texts) {
    QMap<QString, QString> trimmed;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (!it.value().trimmed().isEmpty()) trimmed.insert(it.key(), it.value().trimmed());
    return ShopLabels(trimmed);
}

// The form checks' texts; each check names one of these keys.
QString formErrorText(const QString& key) {
    // A key outside this list gets the general row message below, so a check that brings a new key
    // needs that key added here to show its own text.
    for (const QString& known : {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                                 QStringLiteral("shopm_err_name_bad"), QStringLiteral("shoplib_err_category"),
                                 QStringLiteral("shoplib_ref_err_currency"), QStringLiteral("shoplib_ref_err_amount"),
                                 QStringLiteral("shoplib_err_media_busy")})
        if (key == known) return zk::tr(known);
    return zk::tr(QStringLiteral("shoplib_ref_err_row"));
}

}  // namespace shop_catalog_edit_controller_detail

// The id is read from m_deps because deps has been moved from by then; this needs m_deps declared
// ahead of m_catalogid. The media editing is made here already, so m_mediaEdit can be used before
// the first apply().
ShopCatalogEditController::ShopCatalogEditController(ShopCatalogEditDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_catalogid(m_deps.catalogid) {
    renewMedia();
}

// Runs while the controller's own members still exist; QObject deletes the children only after
// this.
ShopCatalogEditController::~ShopCatalogEditController() {
    if (m_mediaEdit) m_mediaEdit->dispose();
}

// Replaces the media editing as a whole, so that the blocks of one load do not mix with those of
// the next. apply() calls this before it appends the stored media.
void ShopCatalogEditController::renewMedia() {
    if (m_mediaEdit) {
        m_mediaEdit->dispose();
        // Grids drawn over it go at the next turn; it stays until then.
        m_mediaEdit->deleteLater();
    }
    // The platform's own media: merchant "0", uploaded as the merchants' editor uploads.
    const AppBlockSetup setup = shopMediaSetup(QStringLiteral("0"), kMaxImages, kMaxVideos);
    QPointer<ShopCatalogEditController> self = this;
    m_mediaEdit = new AppBlockEditing([setup] { return setup; }, [self] {
        if (self) self->touch();
    }, m_deps.mediaServices, this);
    // A picture added or removed is an edit before its upload ends.
    m_mediaEdit->blocks().changes(m_mediaEdit, [self](const QList<AppEditBlockPtr>&) {
        if (self) self->touch();
    });
}

// Without an id there is nothing to fetch: the form starts from the empty document at once.
// Otherwise it counts as loaded only when load() has reached apply().
void ShopCatalogEditController::onInit() {
    BaseController::onInit();
    if (m_catalogid.isEmpty())
        apply(std::nullopt);
    else
        launch(load());
}

// Works from the loaded entry, not from the typed title, so typing does not change it. Read-only
// comes first and keeps its own wording even when the title is empty.
QString ShopCatalogEditController::pageTitle() const {
    const QString title = m_detail ? m_detail->detail().title.pick(m_lang) : QString();
    if (m_deps.readOnly) return zk::tr(QStringLiteral("shoplib_readonly_title"), {{QStringLiteral("t"), title}});
    if (isNew() && !m_detail) return zk::tr(QStringLiteral("shoplib_catalog_new"));
    return title.isEmpty() ? zk::tr(QStringLiteral("shoplib_catalog_edit")) : title;
}

// Fetches the entry and hands it to apply(). It serves the first load as well as the refresh after
// a save, a state change or a failed write.
QCoro::Task<> ShopCatalogEditController::load() {
    if (!m_deps.api) co_return;
    m_loadErrorText.clear();
    bump();
    QPointer<ShopCatalogEditController> guard = this;
    std::optional<AdminCatalogDetail> entry;
    QString failed;
    try {
        entry = co_await m_deps.api->catalogGet(m_catalogid);
    } catch (const ShopAdminError& e) {
        // The catch blocks touch no member, since the controller may have gone during the wait;
        // the message stays in a local until the guard has been checked.
        failed = e.text();
    } catch (const std::exception&) {
        failed = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!guard) co_return;
    if (!entry) {
        // A later load that fails leaves the form as it was.
        if (!m_loaded) {
            m_loadErrorText = failed;
            bump();
        }
        co_return;
    }
    apply(entry);
}

// Starts the whole form afresh from the entry, or from the empty document when there is none. Each
// field that follows the document has to be set here, or it would keep the value of the load
// before.
void ShopCatalogEditController::apply(const std::optional<AdminCatalogDetail>& entry) {
    namespace d = shop_catalog_edit_controller_detail;
    m_detail = entry;
    // A copy of the top level: nested values are copied with it, the loaded entry stays the reference.
    m_doc = entry ? entry->doc() : shopCatalogEmptyDoc();
    // The setters write into m_doc by key, which needs an object.
    if (!m_doc.is_object()) m_doc = shopCatalogEmptyDoc();
    // A new entry goes out with version "0"; later saves send the version read here.
    m_version = entry ? entry->version() : QStringLiteral("0");
    const QString lang = entry ? entry->lang() : QString();
    m_lang = shopLibLangOk(lang) ? lang : QStringLiteral("zh");
    m_title = d::textsOf(shop_admin_read::at(m_doc, "title"));
    m_subtitle = d::textsOf(shop_admin_read::at(m_doc, "subtitle"));
    m_numbers = ShopLocalNumbers();
    const ShopCatalogSpecs specs = ShopCatalogSpecs::fromDoc(m_doc, m_numbers);
    m_dims = specs.dims;
    m_skus = ShopSpecLogic::share(specs.skus);
    // The starting point for specsChanged(), which redraws the page only when this answer flips.
    m_hadSpecs = specs.hasSpecs();
    m_skuRefs = specs.refs;
    ShopRefPrices top = entry ? shopRefPricesOf(entry->refPrice()) : ShopRefPrices();
    // An entry without specs may have its reference prices stored at its single SKU alone. They
    // are then shown as the entry's own: with an empty entry price and a price at the first SKU,
    // the rows start with that SKU's price.
    if (top.isEmpty() && !specs.hasSpecs() && !specs.skus.isEmpty())
        top = specs.refs.value(specs.skus.first().key());
    m_refs = ShopCatRefRows::fromStored(top);
    // Barcode and weight have fields of their own for an entry without specs, filled from its
    // first SKU. A weight below 1 shows as blank, and collect() turns blank back into 0.
    const ShopSku* first = specs.skus.isEmpty() ? nullptr : &specs.skus.first();
    m_barcode = first ? first->barcode : QString();
    m_weight = first && first->weightG >= 1 ? QString::number(first->weightG) : QString();
    renewMedia();
    // Keeps each stored item as raw JSON under its key, so that mediaItems() can give it back
    // unchanged.
    m_storedMedia.clear();
    QList<AppEditBlockPtr> blocks;
    for (const Json& item : shop_admin_read::list(shop_admin_read::at(m_doc, "media"))) {
        const QString key = shop_admin_read::text(shop_admin_read::at(item, "k"));
        if (key.isEmpty() || !item.is_object()) continue;
        m_storedMedia.insert(key, item);
        const ShopMedia m = ShopMedia::fromJson(item);
        const bool video = m.t == 2;
        // The stored th is the cover of a video but the thumbnail of a picture, so it goes into a
        // different argument for each; mediaItems() makes the same split on the way back.
        blocks << m_mediaEdit->mediaBlock(video ? QStringLiteral("video") : QStringLiteral("img"), key,
                                          video ? QString() : m.th, saturatedInt(m.w), saturatedInt(m.h), video ? m.th : QString(),
                                          saturatedInt(m.sec));
    }
    m_mediaEdit->appendBlocks(blocks);
    m_desc.clear();
    const Json& desc = shop_admin_read::at(m_doc, "desc");
    for (const QString& code : d::langs()) {
        const Json& blocks = shop_admin_read::at(desc, code.toLatin1().constData());
        // A language without a block array gets no entry in m_desc, and collect() then leaves its
        // key out.
        if (!blocks.is_array()) continue;
        QList<ShopDescBlock> list;
        for (const Json& b : blocks) list.append(ShopDescBlock::fromJson(b));
        m_desc.insert(code, list);
    }
    m_template.reset();
    m_templateFailed = false;
    m_reason.clear();
    m_takedown = false;
    m_loaded = true;
    // Has to come after appendBlocks(): a change of the block list reaches touch() through
    // renewMedia()'s subscription, and a freshly loaded form would count as edited.
    m_dirty = false;
    m_formError.reset();
    updateTitle(pageTitle());
    bump();
    // Raised by one so that its watchers see a new value on each load, even when the SKUs are the
    // same as before.
    m_skuChanges.set(m_skuChanges.get() + 1);
    if (!category().isEmpty()) launch(loadTemplate());
    watchTranslate();
}

// Sets up a translation of the title when the entry has none in the interface language. It happens
// at most once: m_translation outlives later loads, and the first test then returns. An empty
// interface language counts as zh, and "EN" is lowered to "en" before the title is looked up.
void ShopCatalogEditController::watchTranslate() {
    if (!m_detail || m_translation || !m_deps.translate) return;
    const QString uiLang = m_deps.uiLang ? m_deps.uiLang().toLower() : QString();
    const QString ui = uiLang.isEmpty() ? QStringLiteral("zh") : uiLang;
    const ShopCatalogDetail& entry = m_detail->detail();
    if (!entry.title.of(ui).trimmed().isEmpty()) return;
    if (!m_deps.needsTranslation || !m_deps.needsTranslation(entry.sourceLang())) return;
    const QString id = m_detail->catalogid().isEmpty() ? m_catalogid : m_detail->catalogid();
    m_translation = new TranslateHandle(TranslateHandle::catalogue, id, m_deps.translate, this);
    // Owned by this controller: the subscriptions end with it.
    m_translation->showing().changes(this, [this](bool) { bump(); });
    m_translation->busy().changes(this, [this](bool) { bump(); });
    m_translation->translations().changes(this, [this](const std::optional<QMap<QString, QString>>&) { bump(); });
    bump();
}

// The stored title is also handed to the translation as the text to fall back on, and is the
// answer itself when no translation was set up.
QString ShopCatalogEditController::translatedTitle() const {
    const QString stored = m_detail ? m_detail->detail().title.pick(m_lang) : QString();
    return m_translation ? m_translation->t(QStringLiteral("title"), stored) : stored;
}

// Marks the form as edited without a redraw. Setters of typed text call this alone; those that
// change what the page shows add bump() themselves. A read-only form never becomes edited.
void ShopCatalogEditController::touch() {
    if (m_deps.readOnly || m_dirty) return;
    m_dirty = true;
}

// This is the entry's own language, not the interface's: collect() checks the title against it,
// and save() sends it along.
void ShopCatalogEditController::setLang(const QString& lang) {
    if (!editable() || !shopLibLangOk(lang) || lang == m_lang) return;
    m_lang = lang;
    touch();
    bump();
}

// A text equal to the held one is ignored, so a field that reports its present value does not mark
// the form as edited.
void ShopCatalogEditController::setTitleText(const QString& lang, const QString& text) {
    if (!editable() || m_title.value(lang) == text) return;
    m_title.insert(lang, text);
    touch();
}

void ShopCatalogEditController::setSubtitleText(const QString& lang, const QString& text) {
    if (!editable() || m_subtitle.value(lang) == text) return;
    m_subtitle.insert(lang, text);
    touch();
}

// Read from m_doc each time, with no copy in a field. The category, form, attributes and template
// id live in the document itself, and collect() carries them along by copying it.
QString ShopCatalogEditController::category() const { return shopIdText(shop_admin_read::at(m_doc, "category")); }

// A dialog closed without a choice gives no value and changes nothing.
QCoro::Task<> ShopCatalogEditController::pickCategory() {
    if (!editable() || !m_deps.pickCategory) co_return;
    QPointer<ShopCatalogEditController> guard = this;
    const std::optional<QString> picked = co_await m_deps.pickCategory(category());
    if (!guard || !picked) co_return;
    setCategory(*picked);
}

// An empty choice is ignored, so a category can be replaced but not cleared here.
void ShopCatalogEditController::setCategory(const QString& picked) {
    if (!editable() || picked.isEmpty() || picked == category()) return;
    m_doc["category"] = toStd(picked);
    // The check's "choose the category" is answered; any other message stays until the next save.
    if (m_formError == zk::tr(QStringLiteral("shoplib_err_category"))) m_formError.reset();
    // The attributes are keyed by the fields of the old category's template, so they go with it.
    // The template id stays "0" until loadTemplate() brings the new one, and also if that load
    // fails.
    m_doc["attrs"] = Json::object();
    m_doc["tplid"] = "0";
    m_template.reset();
    m_templateFailed = false;
    touch();
    bump();
    launch(loadTemplate());
}

// A missing, zero or negative code reads as "1".
QString ShopCatalogEditController::form() const {
    const qint64 code = shop_admin_read::integer(shop_admin_read::at(m_doc, "form"));
    return QString::number(code > 0 ? code : 1);
}

// Text that is no number and values below 1 are ignored; a code equal to the present one does not
// mark the form as edited.
void ShopCatalogEditController::setForm(const QString& code) {
    bool ok = false;
    const qint64 value = code.toLongLong(&ok);
    if (!editable() || !ok || value < 1 || code == form()) return;
    m_doc["form"] = value;
    touch();
    bump();
}

// Loads overlap when the category changes quickly. If A is chosen and then B, A's answer finds
// category() at B and is dropped, and B's own load sets the template and the failure flag.
QCoro::Task<> ShopCatalogEditController::loadTemplate() {
    const QString wanted = category();
    if (wanted.isEmpty() || !m_deps.loadTemplate) co_return;
    m_templateFailed = false;
    bump();
    QPointer<ShopCatalogEditController> guard = this;
    std::optional<ShopTemplate> got;
    bool failed = false;
    try {
        got = co_await m_deps.loadTemplate(wanted);
    } catch (const std::exception&) {
        failed = true;
    }
    // A template for a category no longer chosen is dropped.
    if (!guard || category() != wanted) co_return;
    if (failed) {
        m_templateFailed = true;
    } else {
        m_template = got;
        // Written without touch(): taking over the template id is not a staff edit, so an entry
        // that was merely opened raises no question about unsaved changes.
        if (got) m_doc["tplid"] = toStd(got->templateid.isEmpty() ? QStringLiteral("0") : got->templateid);
    }
    bump();
}

// Fields left out here keep their stored values: setAttr() changes one key at a time, so the
// others in attrs go back as they came.
QList<ShopField> ShopCatalogEditController::attrFields() const {
    QList<ShopField> shown;
    if (!m_template) return shown;
    for (const ShopField& f : m_template->fields)
        if (f.state == 1 && f.type != QLatin1String("image") && f.type != QLatin1String("resource")) shown.append(f);
    return shown;
}

// A missing key gives a null value, the same value that setAttr() takes as cleared.
Json ShopCatalogEditController::attrValue(const QString& key) const {
    const Json& attrs = shop_admin_read::at(m_doc, "attrs");
    const std::string k = toStd(key);
    return attrs.is_object() && attrs.contains(k) ? attrs.at(k) : Json();
}

void ShopCatalogEditController::setAttr(const QString& key, const Json& value) {
    if (!editable()) return;
    if (!m_doc.contains("attrs") || !m_doc["attrs"].is_object()) m_doc["attrs"] = Json::object();
    // Null, an empty string and an empty array remove the key instead of storing a blank. 0 and
    // false are answers and are kept.
    const bool cleared = value.is_null() || (value.is_string() && value.get<std::string>().empty()) ||
                         (value.is_array() && value.empty());
    if (cleared)
        m_doc["attrs"].erase(toStd(key));
    else
        m_doc["attrs"][toStd(key)] = value;
    touch();
}

// Knows just the media that came with the last load; a picture uploaded since then gives nullopt.
std::optional<ShopMedia> ShopCatalogEditController::storedMedia(const QString& key) const {
    const auto it = m_storedMedia.constFind(key);
    if (key.isEmpty() || it == m_storedMedia.constEnd()) return std::nullopt;
    return ShopMedia::fromJson(*it);
}

// A media block in any state but done counts as busy, and collect() then refuses to save. Without
// this, mediaItems() would skip that block and the entry would be saved without it.
bool ShopCatalogEditController::mediaBusy() const {
    for (const AppEditBlockPtr& b : m_mediaEdit->blocks().get())
        if (!b->textCtrl && !b->isExtra && b->state().get() != AppMediaState::done) return true;
    return false;
}

// Items are written in the order of the blocks, so reordering them in the editor changes the
// stored order.
Json ShopCatalogEditController::mediaItems() const {
    Json out = Json::array();
    for (const AppEditBlockPtr& b : m_mediaEdit->blocks().get()) {
        if (b->textCtrl || b->isExtra || b->key.isEmpty() || b->state().get() != AppMediaState::done) continue;
        // A stored item goes back whole, with the keys this client does not know.
        if (const auto it = m_storedMedia.constFind(b->key); it != m_storedMedia.constEnd()) {
            out.push_back(*it);
            continue;
        }
        ShopMedia m;
        m.k = b->key;
        m.t = b->isVideo() ? 2 : 1;
        m.th = b->isVideo() ? b->cover : b->thumb;
        m.w = b->w;
        m.h = b->h;
        m.sec = b->sec;
        out.push_back(m.toWrite());
    }
    return out;
}

// A dimension with no values yet does not count, so adding an empty one leaves the single SKU's
// fields in place.
bool ShopCatalogEditController::hasSpecs() const {
    for (const ShopSpecDim& dim : m_dims)
        if (!dim.values.isEmpty()) return true;
    return false;
}

// Expects m_dims and m_skus to be changed already, as it compares the new state with m_hadSpecs.
// The first value of the first dimension flips the answer and redraws the page; a second value
// does not.
void ShopCatalogEditController::specsChanged() {
    if (!editable()) return;
    touch();
    m_skuChanges.set(m_skuChanges.get() + 1);
    // The matrix draws itself; the page only when the single SKU's fields come or go.
    const bool specs = hasSpecs();
    if (specs == m_hadSpecs) return;
    m_hadSpecs = specs;
    bump();
}

void ShopCatalogEditController::setBarcodeText(const QString& text) {
    if (!editable() || text == m_barcode) return;
    m_barcode = text;
    touch();
}

void ShopCatalogEditController::setWeightText(const QString& text) {
    if (!editable() || text == m_weight) return;
    m_weight = text;
    touch();
}

QString ShopCatalogEditController::skuLabel(int index) const {
    if (index < 0 || index >= m_skus.size() || !m_skus.at(index)) return {};
    return ShopSpecLogic::label(m_dims, *m_skus.at(index), m_lang);
}

// Prices are kept by the SKU's key rather than its place in the list, so they still belong to the
// same SKU when the order changes.
ShopRefPrices ShopCatalogEditController::skuRefs(int index) const {
    if (index < 0 || index >= m_skus.size() || !m_skus.at(index)) return {};
    return m_skuRefs.value(m_skus.at(index)->key());
}

// All or nothing: if the check fails, the prices held before stay and false is returned.
bool ShopCatalogEditController::setSkuRefs(int index, const ShopRefPrices& typed) {
    if (!editable() || index < 0 || index >= m_skus.size() || !m_skus.at(index)) return false;
    const ShopLibMoneyCheck check = shopLibMoneyCheck(typed);
    if (!check.ok()) return false;
    m_skuRefs.insert(m_skus.at(index)->key(), check.valid);
    touch();
    m_skuChanges.set(m_skuChanges.get() + 1);
    return true;
}

QCoro::Task<> ShopCatalogEditController::editSkuRef(int index) {
    if (!editable() || !m_deps.editSkuRefs || index < 0 || index >= m_skus.size()) co_return;
    QPointer<ShopCatalogEditController> guard = this;
    const std::optional<ShopRefPrices> typed = co_await m_deps.editSkuRefs(skuLabel(index), skuRefs(index));
    if (!guard || !typed) co_return;
    setSkuRefs(index, *typed);
}

void ShopCatalogEditController::addRef() {
    if (!editable()) return;
    m_refs.add();
    touch();
    bump();
}

void ShopCatalogEditController::removeRef(int index) {
    if (!editable()) return;
    m_refs.remove(index);
    touch();
    bump();
}

void ShopCatalogEditController::setRefCurrency(int index, const QString& currency) {
    if (!editable()) return;
    m_refs.setCurrency(index, currency);
    touch();
    bump();
}

// Stored without a redraw, as the other typed texts are; collect() asks m_refs for errors when the
// form is saved.
void ShopCatalogEditController::setRefAmount(int index, const QString& amount) {
    if (!editable()) return;
    m_refs.setAmount(index, amount);
    touch();
}

// The description editor gets the entry's media as loaded plus those used in this language's
// blocks. When both have a key, the block's version wins, as it is inserted later. The language is
// taken by value because it is needed again after the wait.
QCoro::Task<> ShopCatalogEditController::editDesc(QString lang) {
    if (!editable() || !m_deps.editDesc) co_return;
    QMap<QString, ShopMedia> media;
    for (auto it = m_storedMedia.constBegin(); it != m_storedMedia.constEnd(); ++it) media.insert(it.key(), ShopMedia::fromJson(*it));
    for (const ShopDescBlock& b : m_desc.value(lang))
        if (b.media && !b.media->k.isEmpty()) media.insert(b.media->k, *b.media);
    QPointer<ShopCatalogEditController> guard = this;
    const std::optional<QList<ShopDescBlock>> blocks = co_await m_deps.editDesc(lang, m_desc.value(lang), media);
    if (!guard || !blocks) co_return;
    m_desc.insert(lang, *blocks);
    touch();
    bump();
}

// A new entry has no stored state to change, so it offers no operations.
ShopCatStateOps ShopCatalogEditController::stateOps() const {
    if (!m_detail) return {};
    return ShopCatStateOps::of(m_detail->state(), m_detail->detail().item.tier);
}

// Each choice of a reason resets the takedown switch to that reason's default; setTakedown() can
// then change it. Neither calls touch(), since both go out with runState() and are no part of the
// saved document.
void ShopCatalogEditController::setReason(const QString& reason) {
    if (!editable()) return;
    m_reason = reason;
    m_takedown = shopCatReasonTakesDown(reason);
    bump();
}

void ShopCatalogEditController::setTakedown(bool on) {
    if (!editable()) return;
    m_takedown = on;
    bump();
}

// Checks the form and builds what save() sends, without changing m_doc, so a save that fails
// leaves the form as it was. The first check that fails gives the message and ends the work.
std::optional<std::pair<Json, ShopRefPrices>> ShopCatalogEditController::collect() {
    namespace d = shop_catalog_edit_controller_detail;
    const ShopLabels title = d::labelsOf(m_title);
    const ShopLabels subtitle = d::labelsOf(m_subtitle);
    std::optional<QString> failed = shopLabelsError(title, m_lang, kTitleMax);
    if (!failed) failed = shopLabelsError(subtitle, m_lang, kTitleMax, false);
    if (!failed && category().isEmpty()) failed = QStringLiteral("shoplib_err_category");
    if (!failed) failed = m_refs.error();
    if (!failed && mediaBusy()) failed = QStringLiteral("shoplib_err_media_busy");
    if (failed) {
        m_formError = d::formErrorText(*failed);
        bump();
        return std::nullopt;
    }
    const ShopRefPrices entryRefs = m_refs.minorUnits();
    ShopCatalogSpecs specs;
    specs.dims = m_dims;
    specs.skus = ShopSpecLogic::values(ShopSpecLogic::rebuild(m_dims, m_skus, QString()));
    // first() below needs at least one SKU, and an entry without specs stores its barcode and
    // weight there.
    if (specs.skus.isEmpty()) specs.skus.append(ShopSku());
    specs.refs = m_skuRefs;
    if (!hasSpecs()) {
        specs.skus.first().barcode = m_barcode.trimmed();
        // " 250 " gives 250, while a blank field, "2.5" or "12a" is no whole number and gives 0.
        bool ok = false;
        const qint64 grams = m_weight.trimmed().toLongLong(&ok);
        specs.skus.first().weightG = ok ? grams : 0;
    }
    const auto [skus, dims] = specs.write(entryRefs);
    // Starting from a copy keeps the parts without a field of their own, such as the category and
    // attributes, along with keys this form does not handle.
    Json doc = m_doc;
    doc["title"] = d::labelsJson(m_title);
    doc["subtitle"] = d::labelsJson(m_subtitle);
    doc["media"] = mediaItems();
    doc["specs"] = dims;
    doc["skus"] = skus;
    Json desc = Json::object();
    for (const QString& code : d::langs()) {
        const QList<ShopDescBlock> blocks = m_desc.value(code);
        // A description emptied in the editor drops its language key from the saved document.
        if (blocks.isEmpty()) continue;
        Json list = Json::array();
        for (const ShopDescBlock& b : blocks) list.push_back(b.toJson());
        desc[toStd(code)] = list;
    }
    doc["desc"] = desc;
    m_formError.reset();
    return std::make_pair(doc, entryRefs);
}

// Creates the entry while m_catalogid is empty and changes it afterwards. After a create whose
// result is uncertain, the next save first looks for the entry, so that a second one is not made.
QCoro::Task<> ShopCatalogEditController::save() {
    if (m_busy || m_deps.readOnly || !m_deps.api) co_return;
    const auto collected = collect();
    if (!collected) co_return;
    m_busy = true;
    bump();
    QPointer<ShopCatalogEditController> guard = this;
    // What the look-up after a lost create found; it stays in view past the reload.
    std::optional<QString> told;
    if (m_catalogid.isEmpty() && m_create.open()) {
        const bool go = co_await checkCreate(collected->first);
        if (!guard) co_return;
        told = m_formError;
        if (!go) {
            m_busy = false;
            bump();
            co_return;
        }
    }
    // A copy: this one is moved into the call, while the collected document is needed again for
    // m_create.answered().
    Json doc = collected->first;
    Json refs = shopRefPricesJson(collected->second);
    // Started before the wait: no temporary of the call lives across it.
    auto saving = m_deps.api->catalogSave(m_catalogid, std::move(doc), m_lang, std::move(refs), m_version);
    const WriteOutcome<Json> outcome = co_await saving;
    if (!guard) co_return;
    afterFailure(outcome);
    m_busy = false;
    const bool made = outcome.isDone();
    const QString id = made ? shopIdText(shop_admin_read::at(outcome.value(), "catalogid")) : QString();
    const bool lost = (outcome.isRefused() || outcome.isUnknown()) && shopReplyUncertain(outcome.failure());
    // A create that went without an answer, or whose answer names no entry, may have made one.
    if (m_catalogid.isEmpty()) m_create.answered(lost || (made && id.isEmpty()), collected->first);
    if (!made) {
        bump();
        co_return;
    }
    m_changed = true;
    if (!id.isEmpty()) m_catalogid = id;
    // Cleared before the reload, so a load that fails does not leave saved edits marked as
    // unsaved. When the answer named no entry the form stays edited, and the next save looks it
    // up.
    if (!m_catalogid.isEmpty()) m_dirty = false;
    bump();
    if (!m_catalogid.isEmpty()) co_await load();
    // The reload passes through apply(), which clears the message, so it is put back here.
    if (guard && told) {
        m_formError = told;
        bump();
    }
}

// Tells save() whether to go on. An unclear look-up gives false. No entry found gives true, and
// the create is sent again. An entry found with the form unchanged is loaded and gives false, as
// nothing is left to save. An entry found after further edits gives true, and they go out as a
// change to it.
QCoro::Task<bool> ShopCatalogEditController::checkCreate(Json doc) {
    QPointer<ShopCatalogEditController> guard = this;
    const Json sent = m_create.sent();
    const std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    const QString category = shopIdText(shop_admin_read::at(sent, "category"));
    // Looked for under what went, not under what was typed since.
    const ShopLabels sentTitle = ShopLabels::fromJson(sent.value("title", Json()));
    QStringList titles;
    for (const QString& t : sentTitle.texts())
        if (!t.trimmed().isEmpty()) titles << t.trimmed();
    const QString keyword = sentTitle.pick(m_lang).trimmed();
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // so they have to be kept alive until the list has come back.
    const std::function<QCoro::Task<QList<AdminCatalogRow>>()> list = keepCaptures([api, category,
                                                                       keyword]() -> QCoro::Task<QList<AdminCatalogRow>> {
        AdminCatalogFilter filter;
        filter.category = category;
        AdminLibPage<AdminCatalogRow> page = co_await api->catalogList(filter, QString(), keyword, QString());
        co_return std::move(page.items);
    });
    // The row shows one title, which may be in any of the languages sent. With zh "A" and en "B"
    // sent, a row titled "B" in the same category matches.
    const std::function<bool(const AdminCatalogRow&)> matches = [category, titles](const AdminCatalogRow& r) {
        return r.item.category == category && titles.contains(r.item.title.trimmed());
    };
    auto looking = ShopCreateCheck::lookUp<AdminCatalogRow>(list, matches);
    const ShopCreateLookup<AdminCatalogRow> seen = co_await looking;
    if (!guard) co_return false;
    m_formError = zk::tr(shopCreateSeenKey(seen.seen));
    // m_create is not forgotten here, so the next save looks again instead of sending another
    // create.
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Compared before forget(), while the document that was sent is still held.
    const bool same = m_create.same(doc);
    m_create.forget();
    if (!seen.record) co_return true;
    // It was made: the editor holds it from now on; edits made since go as a change of it.
    m_catalogid = seen.record->item.catalogid;
    m_changed = true;
    if (same) {
        const std::optional<QString> found = m_formError;
        m_dirty = false;
        co_await load();
        if (guard) m_formError = found;
        co_return false;
    }
    // Only the version is taken from the made entry. A full load() would replace the edits that
    // are about to be saved over it.
    std::optional<QString> version;
    try {
        const AdminCatalogDetail made = co_await api->catalogGet(m_catalogid);
        version = made.version();
    } catch (const std::exception&) {
        version.reset();
    }
    if (!guard) co_return false;
    if (!version) {
        m_formError = zk::tr(QStringLiteral("shop_create_unknown"));
        co_return false;
    }
    m_version = *version;
    co_return true;
}

// Concerns entries that already exist; a create with an uncertain result is followed up through
// m_create instead.
void ShopCatalogEditController::afterFailure(const WriteOutcome<Json>& outcome) {
    if (m_catalogid.isEmpty()) return;
    switch (outcome.end()) {
        case WriteEnd::refused:
            // Another staff member saved first: show the stored entry, the edits go.
            if (outcome.failure().key() == QLatin1String("shop.conflict")) launch(load());
            break;
        case WriteEnd::unknown:
            // No answer: the write may have been made; the stored entry read back shows whether.
            m_changed = true;
            launch(load());
            break;
        case WriteEnd::done:
        case WriteEnd::left:
            break;
    }
}

// Changes the entry's state on the server. Unsaved edits are settled first, then delete, or an
// unlist with takedown, asks for confirmation; other operations go straight on. An unlist without
// a reason does nothing.
QCoro::Task<> ShopCatalogEditController::runState(QString op) {
    if (!m_detail || m_busy || m_deps.readOnly || !m_deps.api) co_return;
    const bool unlist = op == QLatin1String("unlist");
    if (unlist && m_reason.isEmpty()) co_return;
    QPointer<ShopCatalogEditController> guard = this;
    if (m_dirty) {
        if (!m_deps.askDirty) co_return;
        const std::optional<ShopLibDirty> choice = co_await m_deps.askDirty();
        if (!guard || !choice) co_return;
        if (*choice == ShopLibDirty::save) {
            co_await save();
            // save() returns no result, so a form still marked as edited is the sign that it did
            // not go through. With any other choice the operation goes on, and the reload at the
            // end replaces the edits.
            if (!guard || m_dirty) co_return;
        }
    }
    const bool remove = op == QLatin1String("delete");
    if (remove || (unlist && m_takedown)) {
        ShopCatQuestion q;
        if (remove) {
            q.title = zk::tr(QStringLiteral("shoplib_delete_title"));
            q.text = zk::tr(m_takedown ? QStringLiteral("shoplib_delete_body_takedown") : QStringLiteral("shoplib_delete_body"));
            q.confirm = zk::tr(QStringLiteral("shoplib_delete"));
        } else {
            q.title = zk::tr(QStringLiteral("shoplib_takedown_title"));
            q.text = zk::tr(QStringLiteral("shoplib_takedown_body"));
            q.confirm = zk::tr(QStringLiteral("shoplib_unlist"));
        }
        if (!m_deps.confirm) co_return;
        const bool yes = co_await m_deps.confirm(q);
        if (!guard || !yes) co_return;
    }
    m_busy = true;
    bump();
    const QString id = m_detail ? m_detail->catalogid() : m_catalogid;
    const QString target = id.isEmpty() ? m_catalogid : id;
    const QString why = unlist ? m_reason : QString();
    // The switch may still be set from a reason chosen earlier, so it counts for unlist and delete
    // alone.
    const bool down = (unlist || remove) && m_takedown;
    auto changing = m_deps.api->catalogState(target, m_version, op, why, down);
    const WriteOutcome<Json> outcome = co_await changing;
    if (!guard) co_return;
    afterFailure(outcome);
    m_busy = false;
    bump();
    if (!outcome.isDone()) co_return;
    m_changed = true;
    if (remove) {
        // A deleted entry cannot be loaded again, so the editor is finished here instead of
        // reloading.
        if (m_deps.done) m_deps.done(true);
        co_return;
    }
    co_await load();
}

// Reports 2 to the audit callback, where auditUnlist() reports 3. The entry itself is neither
// saved nor reloaded; if the callback gives false, the audit stays open and can be tried again.
QCoro::Task<> ShopCatalogEditController::auditPass() {
    if (!m_deps.audit || m_busy) co_return;
    m_busy = true;
    bump();
    QPointer<ShopCatalogEditController> guard = this;
    const bool took = co_await m_deps.audit(2);
    if (!guard) co_return;
    m_busy = false;
    if (took) {
        m_auditDone = true;
        m_changed = true;
    }
    bump();
}

// A listed entry, state 2, is first unlisted through runState() with the chosen reason; one that
// is not listed goes straight to the audit record.
QCoro::Task<> ShopCatalogEditController::auditUnlist() {
    if (!m_deps.audit || !m_detail || m_busy) co_return;
    QPointer<ShopCatalogEditController> guard = this;
    if (m_detail->state() == 2) {
        if (m_reason.isEmpty()) co_return;
        co_await runState(QStringLiteral("unlist"));
        // Recorded only once the reloaded entry is no longer listed.
        if (!guard || !m_detail || m_detail->state() == 2) co_return;
    }
    // Set only now, because runState() returns at once while m_busy is set and the entry would
    // stay listed.
    m_busy = true;
    bump();
    const bool took = co_await m_deps.audit(3);
    if (!guard) co_return;
    m_busy = false;
    if (took) {
        m_auditDone = true;
        m_changed = true;
    }
    bump();
}

// Tells the opener through done() whether anything stored may have changed, so it can refresh. An
// edited form closes only after confirmLeave agrees; a read-only one closes without a question.
QCoro::Task<> ShopCatalogEditController::leave() {
    QPointer<ShopCatalogEditController> guard = this;
    if (m_dirty && !m_deps.readOnly) {
        if (!m_deps.confirmLeave) co_return;
        const bool go = co_await m_deps.confirmLeave();
        if (!guard || !go) co_return;
    }
    if (m_deps.done) m_deps.done(m_changed);
}

}  // namespace zk
