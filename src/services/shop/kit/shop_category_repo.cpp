/*
 * Answers the category tree from memory, then from the device copy, then from the server, and
 * passes over a tree held for another language than the present one. tree() puts its requests
 * through one flight per language, and ask() sends the version already held so that the server can
 * answer that nothing changed. Memory and the answered flag sit in one shared State, which
 * cached() brings in line with the language before either is used. Templates take none of that
 * path and go straight to the server.
 */
#include "services/shop/kit/shop_category_repo.h"

#include "core/result.h"
#include "models/shop/common/shop_read.h"
#include "widgets/dict_service.h"

namespace zk {

namespace shop_category_repo_detail {

// Built outside the coroutines (g++ 12 and braced JSON lists across a suspension).
Json treeBody(const std::optional<ShopCategoryTree>& cached) {
    return Json{{"version", cached ? toStd(cached->version) : std::string()}};
}

Json templateBody(const QString& dictitem, qint64 version) { return Json{{"dictitem", toStd(dictitem)}, {"version", version}}; }

const DictItem* findItem(const QList<DictItem>& items, const QString& id) {
    for (const DictItem& item : items) {
        if (item.id == id) return &item;
        if (const DictItem* hit = findItem(item.children, id)) return hit;
    }
    return nullptr;
}

}  // namespace shop_category_repo_detail

QString shopCategoryName(const DictService* dicts, const QString& id) {
    // The shared pointer has to live until the name is copied, because item points into the tree.
    const std::shared_ptr<const DictTree> tree = dicts ? dicts->tree(QStringLiteral("shop_category")) : nullptr;
    const DictItem* item = tree ? shop_category_repo_detail::findItem(tree->items, id) : nullptr;
    return item ? item->name : QLatin1Char('#') + id;
}

QString ShopCategoryRepo::shopLangOf(const QString& localeCode) {
    // Cuts at the underscore first and then at the hyphen, so "zh-Hans_CN" becomes "zh-Hans" and
    // then "zh".
    const QString lang = localeCode.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return lang.isEmpty() ? QStringLiteral("zh") : lang;
}

QString ShopCategoryRepo::State::lang() const { return shopLangOf(ports.localeCode ? ports.localeCode() : QString()); }

QString ShopCategoryRepo::currentShopLang() const { return m_state->lang(); }

std::optional<ShopCategoryTree> ShopCategoryRepo::State::readLocal() const {
    const std::optional<Json> stored = ports.readDevice ? ports.readDevice() : std::nullopt;
    if (!stored || !stored->is_object()) return std::nullopt;
    ShopCategoryTree t = ShopCategoryTree::fromJson(*stored);
    // A stored tree without a version counts as none, as ask() would have no version to send for
    // it.
    if (t.version.isEmpty()) return std::nullopt;
    return t;
}

// A language change drops the memory tree and fresh together, so after zh was answered a switch to
// en makes the next tree() ask again. The device copy is taken only if its own language matches.
std::optional<ShopCategoryTree> ShopCategoryRepo::State::cached() {
    const QString present = lang();
    if (tree && tree->lang == present) return tree;
    tree.reset();
    fresh = false;
    std::optional<ShopCategoryTree> local = readLocal();
    if (local && local->lang == present) {
        tree = local;
        return tree;
    }
    return std::nullopt;
}

std::optional<ShopCategoryTree> ShopCategoryRepo::cached() { return m_state->cached(); }

QCoro::Task<std::optional<ShopCategoryTree>> ShopCategoryRepo::tree(bool force) {
    // This call must come before fresh is read, since it is what clears the flag after a language
    // change.
    std::optional<ShopCategoryTree> c = m_state->cached();
    if (!force && c && m_state->fresh) co_return c;
    auto asking = m_asking.run(m_state->lang(), [state = m_state] { return ask(state); });
    co_return co_await asking;
}

QCoro::Task<std::optional<ShopCategoryTree>> ShopCategoryRepo::ask(std::shared_ptr<State> state) {
    const QString lang = state->lang();
    std::optional<ShopCategoryTree> c = state->cached();
    auto sending = state->ports.send(QStringLiteral("/shop/category/tree"), shop_category_repo_detail::treeBody(c));
    const Result r = co_await sending;
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    // A failed request falls back to the tree already held and does not set fresh, so after a
    // first failure the next tree() asks again.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return c;
    const Json& value = *r.value();
    state->fresh = true;
    if (shop_read::at(value, "same") == Json(true)) co_return c;
    // The language may have changed during the wait; the reply then belongs to the old one and is
    // not stored.
    if (state->lang() != lang) co_return state->cached();
    ShopCategoryTree got = ShopCategoryTree::fromJson(value, lang);
    if (got.version.isEmpty()) co_return c;
    state->tree = got;
    if (state->ports.writeDevice) state->ports.writeDevice(got.toJson());
    co_return got;
}

QCoro::Task<std::optional<ShopTemplate>> ShopCategoryRepo::templateOf(QString dictitem, qint64 version) {
    auto sending = m_state->ports.send(QStringLiteral("/shop/category/template"), shop_category_repo_detail::templateBody(dictitem, version));
    const Result r = co_await sending;
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopTemplateError();
    // A successful reply without an object gives no template, while a failure has thrown above, so
    // the caller can tell the two apart.
    if (!r.value() || !r.value()->is_object()) co_return std::nullopt;
    co_return ShopTemplate::fromJson(*r.value());
}

}  // namespace zk
