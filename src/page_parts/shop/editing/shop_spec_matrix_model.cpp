/*
 * Edits a product's option dimensions and SKU list in place and tells the view which part to draw
 * again. Operations that alter the combinations change the dimensions first and then call
 * rebuild(), which has ShopSpecLogic make the new SKU list. Changes to SKU fields go through
 * skusChanged(), typed names raise a revision of their own, and the rest ends in changed(). Taps
 * that wait for a sheet or picker run as detached coroutines; each takes a liveness token before
 * waiting and checks it before touching the model again. Since lists can shift during a wait,
 * results are applied by local number or SKU pointer, not by index.
 */
#include "page_parts/shop/editing/shop_spec_matrix_model.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/editing/shop_spec_logic.h"

#include <algorithm>

namespace zk {

namespace shop_spec_matrix_model_detail {

const QString kNone = QStringLiteral("\u2014");

// The prefix keeps the two kinds apart: dimension 7 is "d7" and value 7 is "v7", so both fit in
// one map.
QString keyOf(bool dim, qint64 localNo) { return (dim ? QStringLiteral("d") : QStringLiteral("v")) + QString::number(localNo); }

ShopMatrixNotice notice(const char* key, const QString& value, const char* arg = "n") {
    return ShopMatrixNotice{QString::fromLatin1(key), QString::fromLatin1(arg), value};
}

}  // namespace shop_spec_matrix_model_detail

// Controllers and their listeners share the keys made by keyOf. An entry is added to both maps
// together and removed from both together.
struct ShopSpecMatrixModel::Names {
    QObject context;  // the name listeners go with the model
    QMap<QString, std::shared_ptr<TextController>> controllers;
    QMap<QString, QMetaObject::Connection> listeners;
};

ShopSpecMatrixModel::ShopSpecMatrixModel(ShopSpecMatrixData data)
    : m_data(std::move(data)), m_names(std::make_unique<Names>()) {}

ShopSpecMatrixModel::~ShopSpecMatrixModel() {
    // Killed first, so a task still waiting on a port finds its token expired and leaves the model
    // alone.
    m_alive.kill();
    releaseAll();
}

void ShopSpecMatrixModel::setLists(QList<ShopSpecDim>* specs, QList<ShopSkuRef>* skus) {
    // Compares the list's address, not its contents. The same list given again keeps the name
    // controllers and the notice, and the view is redrawn either way.
    if (specs != m_data.specs) {
        releaseAll();
        m_notice.reset();
    }
    m_data.specs = specs;
    m_data.skus = skus;
    redraw();
}

bool ShopSpecMatrixModel::canAddDim() const { return specs().size() < m_data.maxDims; }

bool ShopSpecMatrixModel::full() const {
    return !specs().isEmpty() && ShopSpecLogic::count(specs()) >= m_data.maxSkus;
}

bool ShopSpecMatrixModel::skuSection() const {
    // Looks at the first SKU alone: an empty spec there means the list is not yet split by any
    // dimension.
    return !specs().isEmpty() && !skus().isEmpty() && !skus().first()->spec.isEmpty();
}

// m_shown grows by whole pages and may pass the end, so it is capped here. With 120 SKUs the rows
// go 50, 100, 120.
int ShopSpecMatrixModel::pageCount() const { return std::min(m_shown, int(skus().size())); }

// QList::value gives an empty dimension for an index out of range, so this answers true there;
// removeDim() therefore checks the range itself. Values go one at a time down to the last, which
// can only leave with its dimension.
bool ShopSpecMatrixModel::canRemoveDim(int dim) const { return specs().value(dim).values.size() <= 1; }
bool ShopSpecMatrixModel::canRemoveValue(int dim) const { return specs().value(dim).values.size() >= 2; }
bool ShopSpecMatrixModel::linked(int dim) const { return !specs().value(dim).attr.isEmpty(); }

QString ShopSpecMatrixModel::label(const ShopSku& sku) const { return ShopSpecLogic::label(specs(), sku, m_data.lang); }

QStringList ShopSpecMatrixModel::columns() const {
    const ShopSkuCols& c = m_data.cols;
    QStringList out{QStringLiteral("combo")};
    if (c.contains(QStringLiteral("price"))) out << QStringLiteral("price");
    // Points and stock need both their switch in the data and their column in cols; the other sale
    // columns need the column alone.
    if (m_data.points && c.contains(QStringLiteral("points"))) out << QStringLiteral("points");
    if (c.contains(QStringLiteral("list_price"))) out << QStringLiteral("list_price");
    if (m_data.stock && c.contains(QStringLiteral("stock"))) out << QStringLiteral("stock");
    for (const char* col : {"barcode", "code", "weight"})
        if (c.contains(QLatin1String(col))) out << QString::fromLatin1(col);
    if (m_data.images) out << QStringLiteral("image");
    out << QStringLiteral("enabled");
    return out;
}

QString ShopSpecMatrixModel::cellText(const ShopSku& sku, const QString& col) const {
    namespace d = shop_spec_matrix_model_detail;
    auto orNone = [](const QString& text) { return text.isEmpty() ? d::kNone : text; };
    if (col == QLatin1String("combo")) return label(sku);
    if (col == QLatin1String("price")) return orNone(ShopMoney::text(sku.price, m_data.cur));
    if (col == QLatin1String("points")) return orNone(sku.points.value_or(QString()));
    if (col == QLatin1String("list_price"))
        return orNone(sku.listPrice ? ShopMoney::text(*sku.listPrice, m_data.cur) : QString());
    if (col == QLatin1String("stock"))
        return orNone(m_data.stockText ? m_data.stockText(sku).value_or(QString()) : QString());
    if (col == QLatin1String("barcode")) return orNone(sku.barcode);
    if (col == QLatin1String("code")) return orNone(sku.code);
    if (col == QLatin1String("weight"))
        return sku.weightG >= 1 ? zk::tr(QStringLiteral("shopp_weight_g"), {{QStringLiteral("n"), QString::number(sku.weightG)}})
                                : d::kNone;
    // "image" and "enabled" end here, as they are not text cells.
    return {};
}

QList<std::pair<QString, QString>> ShopSpecMatrixModel::cardLines(const ShopSku& sku) const {
    QList<std::pair<QString, QString>> out;
    for (const QString& col : columns()) {
        // The combination, picture and switch are not label-value lines. Barcode, code and weight
        // are dropped when unset, while price, points, list price and stock stay and show the
        // dash.
        if (col == QLatin1String("combo") || col == QLatin1String("image") || col == QLatin1String("enabled")) continue;
        if (col == QLatin1String("barcode") && sku.barcode.isEmpty()) continue;
        if (col == QLatin1String("code") && sku.code.isEmpty()) continue;
        if (col == QLatin1String("weight") && sku.weightG <= 0) continue;
        out.append({col, cellText(sku, col)});
    }
    return out;
}

// The reference stays good until release() or releaseAll() drops the entry, so it must not be kept
// across an operation that removes the dimension or value.
TextController& ShopSpecMatrixModel::nameOf(bool dim, qint64 localNo, const ShopLabels& name) {
    namespace d = shop_spec_matrix_model_detail;
    const QString key = d::keyOf(dim, localNo);
    // A controller that exists is returned as it stands; name only seeds a new one, so a refresh
    // does not overwrite what is being typed.
    if (auto found = m_names->controllers.value(key)) return *found;
    auto controller = std::make_shared<TextController>(name.of(m_data.lang));
    m_names->controllers.insert(key, controller);
    // The listener keeps the local number and searches for the object on each change. A pointer or
    // index would go stale once values are moved or removed.
    m_names->listeners.insert(key, controller->text().changes(&m_names->context, [this, dim, localNo](const QString& text) {
        for (ShopSpecDim& dm : specs()) {
            if (dim && dm.localNo == localNo) dm.name = dm.name.withLang(m_data.lang, text);
            if (!dim)
                for (ShopSpecValue& v : dm.values)
                    if (v.localNo == localNo) v.name = v.name.withLang(m_data.lang, text);
        }
        if (m_data.onChanged) m_data.onChanged();
        // Raised in place of m_revision, so typing renews the labels without rebuilding the field
        // that has the cursor.
        m_nameRevision.set(m_nameRevision.get() + 1);
    }));
    return *controller;
}

TextController& ShopSpecMatrixModel::dimName(int dim) {
    const ShopSpecDim& d = specs()[dim];
    return nameOf(true, d.localNo, d.name);
}

TextController& ShopSpecMatrixModel::valueName(int dim, int value) {
    const ShopSpecValue& v = specs()[dim].values[value];
    return nameOf(false, v.localNo, v.name);
}

void ShopSpecMatrixModel::release(bool dim, qint64 localNo) {
    namespace d = shop_spec_matrix_model_detail;
    const QString key = d::keyOf(dim, localNo);
    // Disconnected before the controller is dropped, so no late text change reaches an object that
    // is being removed.
    QObject::disconnect(m_names->listeners.take(key));
    m_names->controllers.remove(key);
}

void ShopSpecMatrixModel::releaseAll() {
    for (const QMetaObject::Connection& c : std::as_const(m_names->listeners)) QObject::disconnect(c);
    m_names->listeners.clear();
    m_names->controllers.clear();
}

void ShopSpecMatrixModel::redraw() { m_revision.set(m_revision.get() + 1); }

void ShopSpecMatrixModel::changed() {
    // The owner hears of the change first, so it is up to date when the view draws.
    if (m_data.onChanged) m_data.onChanged();
    redraw();
}

void ShopSpecMatrixModel::redrawSkus() { m_skuRevision.set(m_skuRevision.get() + 1); }

void ShopSpecMatrixModel::skusChanged() {
    if (m_data.onChanged) m_data.onChanged();
    redrawSkus();
}

void ShopSpecMatrixModel::setNotice(std::optional<ShopMatrixNotice> notice) { m_notice = std::move(notice); }

void ShopSpecMatrixModel::rebuild() {
    // Read before the list is replaced. The first SKU's price is handed to ShopSpecLogic along
    // with the old list; with no SKUs it is empty.
    const QString price = skus().isEmpty() ? QString() : skus().first()->price;
    skus() = ShopSpecLogic::rebuild(specs(), skus(), price);
    changed();
}

void ShopSpecMatrixModel::addDim() {
    if (!canAddDim() || !m_data.numbers) return;
    specs().append(ShopSpecDim::make(*m_data.numbers));
    // No rebuild yet: the new combinations are made once addValue() gives the dimension a value.
    changed();
}

// Checks both limits before anything is changed. A refusal sets a notice and redraws without
// calling onChanged, since the product is still the same.
bool ShopSpecMatrixModel::addValue(int dim, ShopLabels name, qint64 opt) {
    namespace d = shop_spec_matrix_model_detail;
    if (dim < 0 || dim >= specs().size() || !m_data.numbers) return false;
    ShopSpecDim& dm = specs()[dim];
    const qint64 had = dm.values.size();
    if (had >= m_data.maxValues) {
        setNotice(d::notice("shopp_spec_values_max", QString::number(m_data.maxValues)));
        redraw();
        return false;
    }
    // Swaps this dimension's factor in the product. With 3 and 4 values the count is 12, and a
    // fifth value in the second gives 12 / 4 * 5 = 15. The max keeps an empty dimension from
    // dividing by zero.
    const qint64 projected = ShopSpecLogic::count(specs()) / std::max<qint64>(had, 1) * (had + 1);
    if (projected > m_data.maxSkus) {
        setNotice(d::notice("shopp_spec_skus_max", QString::number(m_data.maxSkus)));
        redraw();
        return false;
    }
    ShopSpecValue value = ShopSpecValue::make(*m_data.numbers);
    value.name = std::move(name);
    value.opt = opt;
    value.state = 1;
    dm.values.append(value);
    // The first value of a dimension is attached to the SKUs that exist, and this has to happen
    // before rebuild() replaces the list.
    if (had == 0) {
        ShopSpecLogic::attachNewDim(dm, skus());
        // An skuid other than "0" marks an SKU as saved. Only then is the user told which value
        // the existing SKUs were given.
        const bool saved = std::any_of(skus().cbegin(), skus().cend(),
                                       [](const ShopSkuRef& s) { return s->skuid != QLatin1String("0"); });
        if (saved) {
            const QString shown = value.name.pick(m_data.lang);
            setNotice(d::notice("shopp_spec_attach", shown.isEmpty() ? d::kNone : shown, "v"));
        }
    }
    rebuild();
    return true;
}

QList<ShopOption> ShopSpecMatrixModel::freeOptions(int dim) const {
    const ShopSpecDim& dm = specs().value(dim);
    QList<ShopOption> out;
    // An unlinked dimension has no attribute to draw options from, so its list is empty.
    if (dm.attr.isEmpty()) return out;
    for (const ShopField& f : m_data.attrs) {
        if (f.key != dm.attr) continue;
        for (const ShopOption& o : f.options) {
            const bool used = std::any_of(dm.values.cbegin(), dm.values.cend(),
                                          [&](const ShopSpecValue& v) { return v.opt == o.id; });
            // An option counts as used when a value carries its id in opt, so renaming that value
            // does not free it.
            if (o.state == 1 && !used) out << o;
        }
        break;
    }
    return out;
}

QString ShopSpecMatrixModel::attrLabel(int dim) const {
    const QString key = specs().value(dim).attr;
    for (const ShopField& f : m_data.attrs)
        if (f.key == key) return f.label;
    return {};
}

void ShopSpecMatrixModel::addLinkedValue(int dim, const ShopOption& option) {
    // The label is stored under the current language only, and the id goes into opt, where
    // freeOptions() looks for it.
    addValue(dim, ShopLabels({{m_data.lang, option.label}}), option.id);
}

void ShopSpecMatrixModel::removeValue(int dim, int value) {
    namespace d = shop_spec_matrix_model_detail;
    if (!canRemoveValue(dim) || value < 0 || value >= specs()[dim].values.size()) return;
    ShopSpecDim& dm = specs()[dim];
    // Counted while the value and the old SKU list are still there; after the rebuild there is
    // nothing left to compare.
    const qsizetype lost = ShopSpecLogic::lostSkus(dm, dm.values[value], skus()).size();
    // Must come before removeAt, which would put another value, or none, at this index.
    release(false, dm.values[value].localNo);
    dm.values.removeAt(value);
    setNotice(lost > 0 ? std::optional(d::notice("shopp_spec_lost", QString::number(lost))) : std::nullopt);
    rebuild();
}

void ShopSpecMatrixModel::removeDim(int dim) {
    if (dim < 0 || dim >= specs().size() || !canRemoveDim(dim)) return;
    const ShopSpecDim dm = specs()[dim];
    // The dimension's entry is taken out of the specs first, so rebuild() gets SKUs that no longer
    // refer to it.
    for (const ShopSkuRef& s : skus()) s->spec.remove(dm.ref());
    release(true, dm.localNo);
    for (const ShopSpecValue& v : dm.values) release(false, v.localNo);
    specs().removeAt(dim);
    setNotice(std::nullopt);
    rebuild();
}

void ShopSpecMatrixModel::setAttr(int dim, const QString& key) {
    namespace d = shop_spec_matrix_model_detail;
    // Choosing the same attribute again stops here; going on would clear the dimension's values
    // for nothing.
    if (dim < 0 || dim >= specs().size() || specs()[dim].attr == key) return;
    ShopSpecDim& dm = specs()[dim];
    qsizetype lost = 0;
    for (const ShopSpecValue& v : dm.values) {
        // Adds up the losses over the values being cleared: two values losing 3 and 4 SKUs give a
        // notice of 7.
        lost += ShopSpecLogic::lostSkus(dm, v, skus()).size();
        release(false, v.localNo);
    }
    dm.values.clear();
    dm.attr = key;
    setNotice(lost > 0 ? std::optional(d::notice("shopp_spec_lost", QString::number(lost))) : std::nullopt);
    rebuild();
}

void ShopSpecMatrixModel::moveValue(int dim, int from, int to) {
    if (dim < 0 || dim >= specs().size()) return;
    QList<ShopSpecValue>& values = specs()[dim].values;
    if (from == to || from < 0 || to < 0 || from >= values.size() || to >= values.size()) return;
    // The value is taken out and put back at to: moving 0 to 2 turns a, b, c into b, c, a. The
    // rebuild then follows the new order.
    values.move(from, to);
    rebuild();
}

void ShopSpecMatrixModel::showMore() {
    // May run past the last row; pageCount() and hasMore() both allow for that.
    m_shown += kPage;
    redrawSkus();
}

void ShopSpecMatrixModel::setEnabled(int sku, bool on) {
    if (sku < 0 || sku >= skus().size()) return;
    // State 1 is on and 2 is off; the SKU stays in the list either way.
    skus()[sku]->state = on ? 1 : 2;
    skusChanged();
}

void ShopSpecMatrixModel::setValueImage(int dim, int value, std::optional<ShopMedia> image) {
    if (dim < 0 || dim >= specs().size() || value < 0 || value >= specs()[dim].values.size()) return;
    specs()[dim].values[value].image = std::move(image);
    // A value's picture belongs to the dimension cards, so this raises the full revision, whereas
    // setSkuImage() redraws the SKU part alone.
    changed();
}

void ShopSpecMatrixModel::setSkuImage(int sku, std::optional<ShopMedia> image) {
    if (sku < 0 || sku >= skus().size()) return;
    skus()[sku]->image = std::move(image);
    skusChanged();
}

void ShopSpecMatrixModel::touched() { skusChanged(); }

void ShopSpecMatrixModel::applyBatch(const ShopBatchFill& fill) {
    shopBatchApply(skus(), fill, m_data.cols);
    skusChanged();
}

// markBusy() and unmarkBusy() test for this prefix to choose what to redraw, so it must be changed
// there too.
QString ShopSpecMatrixModel::skuImageKey(int sku) { return QStringLiteral("shop_spec_sku_img_") + QString::number(sku); }

QString ShopSpecMatrixModel::valueImageKey(int dim, int value) {
    return QStringLiteral("shop_spec_val_img_") + QString::number(dim) + QLatin1Char('_') + QString::number(value);
}

void ShopSpecMatrixModel::openSku(int sku) {
    if (sku < 0 || sku >= skus().size() || !m_ports.editSku) return;
    runDetached(editTask(skus()[sku]), QStringLiteral("ShopSpecMatrix"));
}

void ShopSpecMatrixModel::openBatch() {
    if (m_ports.batch) runDetached(batchTask(), QStringLiteral("ShopSpecMatrix"));
}

void ShopSpecMatrixModel::openStock(int sku) {
    if (sku < 0 || sku >= skus().size()) return;
    if (!m_ports.stock) return openSku(sku);  // without a stock editor the cell is a text cell
    runDetached(stockTask(skus()[sku]), QStringLiteral("ShopSpecMatrix"));
}

// A dimension without an attribute gets an unnamed value at once; a linked one asks for a free
// option first.
void ShopSpecMatrixModel::tapAddValue(int dim) {
    if (!linked(dim)) {
        addValue(dim);
        return;
    }
    if (m_ports.pickOption) runDetached(linkedTask(dim), QStringLiteral("ShopSpecMatrix"));
}

void ShopSpecMatrixModel::pickSkuImage(int sku) {
    if (!m_ports.pickImage) return;
    // The SKU object, not its row: a rebuild meanwhile may move it.
    std::weak_ptr<ShopSku> target = skus().value(sku);
    runDetached(pickTask(skuImageKey(sku),
                         [target](ShopSpecMatrixModel& m, std::optional<ShopMedia> image) {
                             // An SKU dropped by a rebuild during the pick leaves target empty,
                             // and the picture is discarded.
                             if (auto s = target.lock()) {
                                 s->image = std::move(image);
                                 m.skusChanged();
                             }
                         }),
                QStringLiteral("ShopSpecMatrix"));
}

void ShopSpecMatrixModel::pickValueImage(int dim, int value) {
    if (!m_ports.pickImage || dim < 0 || dim >= specs().size() || value < 0 || value >= specs()[dim].values.size()) return;
    // The local number finds the value again after a move. If it was removed meanwhile, the search
    // matches nothing and the picture is dropped.
    const qint64 localNo = specs()[dim].values[value].localNo;
    runDetached(pickTask(valueImageKey(dim, value),
                         [localNo](ShopSpecMatrixModel& m, std::optional<ShopMedia> image) {
                             for (ShopSpecDim& d : m.specs())
                                 for (ShopSpecValue& v : d.values)
                                     if (v.localNo == localNo) {
                                         v.image = std::move(image);
                                         m.changed();
                                     }
                         }),
                QStringLiteral("ShopSpecMatrix"));
}

// The SKU is held by shared pointer in the coroutine, so it stays valid for the sheet even if a
// rebuild takes it off the list.
QCoro::Task<> ShopSpecMatrixModel::editTask(ShopSkuRef sku) {
    std::weak_ptr<int> alive = m_alive.token();
    const bool saved = co_await m_ports.editSku(sku, label(*sku));
    if (alive.expired() || !saved) co_return;
    skusChanged();
}

QCoro::Task<> ShopSpecMatrixModel::batchTask() {
    std::weak_ptr<int> alive = m_alive.token();
    std::optional<ShopBatchFill> fill = co_await m_ports.batch(batchScopes());
    if (alive.expired() || !fill) co_return;
    // The scope is matched against the SKUs as they are when the sheet closes, not as they were
    // when it opened.
    applyBatch(*fill);
}

QCoro::Task<> ShopSpecMatrixModel::stockTask(ShopSkuRef sku) {
    std::weak_ptr<int> alive = m_alive.token();
    const bool changedStock = co_await m_ports.stock(sku, label(*sku));
    if (alive.expired() || !changedStock) co_return;
    skusChanged();
}

QCoro::Task<> ShopSpecMatrixModel::linkedTask(int dim) {
    // Taken once before the wait; the picked id is looked up in this same list, so an id that was
    // not offered adds nothing.
    const QList<ShopOption> free = freeOptions(dim);
    if (free.isEmpty()) co_return;
    std::weak_ptr<int> alive = m_alive.token();
    const qint64 localNo = specs()[dim].localNo;
    const std::optional<qint64> picked = co_await m_ports.pickOption(free, attrLabel(dim));
    if (alive.expired() || !picked) co_return;
    // The dimension by its number: another edit may have moved it.
    for (int i = 0; i < specs().size(); ++i) {
        if (specs()[i].localNo != localNo) continue;
        for (const ShopOption& o : free)
            if (o.id == *picked) addLinkedValue(i, o);
    }
}

// The key is marked before the wait and unmarked before a failure is passed on, so a failed pick
// does not leave the cell busy. If the model went meanwhile, the picture or the failure is
// dropped.
QCoro::Task<> ShopSpecMatrixModel::pickTask(QString key, std::function<void(ShopSpecMatrixModel&, std::optional<ShopMedia>)> set) {
    if (!markBusy(key)) co_return;  // a second tap while the pick runs
    std::weak_ptr<int> alive = m_alive.token();
    std::optional<ShopMedia> picked;
    std::exception_ptr failure;
    try {
        picked = co_await m_ports.pickImage();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    unmarkBusy(key);
    if (failure) std::rethrow_exception(failure);
    // Without a picture the setter is not called, so a cancelled pick keeps the old one.
    if (picked) set(*this, std::move(picked));
}

AppSelectOptions<QString> ShopSpecMatrixModel::batchScopes() const { return shopBatchScopes(specs(), m_data.lang); }

bool ShopSpecMatrixModel::markBusy(const QString& cell) {
    if (m_busy.contains(cell)) return false;
    m_busy.insert(cell);
    // An SKU cell redraws the SKU part alone; a value cell sits in the dimension cards and needs
    // the full revision.
    cell.startsWith(QLatin1String("shop_spec_sku_img_")) ? redrawSkus() : redraw();
    return true;
}

void ShopSpecMatrixModel::unmarkBusy(const QString& cell) {
    // Redraws only if the cell was marked, so a repeated call has no effect.
    if (m_busy.remove(cell)) cell.startsWith(QLatin1String("shop_spec_sku_img_")) ? redrawSkus() : redraw();
}

}  // namespace zk
