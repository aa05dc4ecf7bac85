/*
 * Runs the editor of one price rule: it holds what was typed and picked, checks it, and saves or
 * deletes the rule through the price API. Texts live in the text controllers and the other values
 * in m_state; form() joins the two and setForm() spreads a form over both. Setters, typing and
 * dialogs change the state through touch(), which marks the page dirty and drops the last error.
 * m_orig is the copy the edits are based on, and a conflict replaces it with the server's. A task
 * that uses members after a wait checks a QPointer first, because the controller may be destroyed
 * meanwhile.
 */
#include "features/shop/price/shop_price_rule_edit_controller.h"

#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/price/shop_price_texts.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_price_rule_edit_detail {

// The blank rule a new one starts from.
ShopPriceRule blankRule() { return ShopPriceRule{}; }

// The text of a check's key; the checks give only these.
QString checkText(const QString& key) {
    // A key that is not in this list ends in the general failure text below, so a new check needs
    // its key added here.
    for (const char* k : {"shopr_err_name", "shopr_err_name_long", "shopr_err_scope", "shopr_err_pct", "shopr_err_amount",
                          "shopr_err_priority", "shopr_err_excl", "shopr_err_period", "shopr_err_cond_tier",
                          "shopr_err_cond_rank", "shopr_err_cond_qty", "shopr_err_cond_date", "shopr_err_cond_empty"})
        if (key == QLatin1String(k)) return zk::tr(QString::fromLatin1(k));
    return zk::tr(QStringLiteral("sys_load_failed"));
}

// What a new rule is recognised by among the store's rules: all it holds but its ids.
Json createForm(const ShopPriceRule& r) {
    Json j = r.toJson();
    // The sent rule and the listed ones both pass through here before they are compared. These
    // keys would differ though the rule is the same, for instance the ruleid of an unsaved rule
    // against the one the server gave it.
    for (const char* key : {"ruleid", "version", "seq"}) j.erase(key);
    return j;
}

QString onOff(bool on) { return zk::tr(on ? QStringLiteral("shopr_clash_on") : QStringLiteral("shopr_clash_off")); }

}  // namespace shop_price_rule_edit_detail

// Without a rule, m_orig becomes a blank one, so the rest of the code needs no special case for a
// missing original. The fields are filled before the typing handlers are attached, so opening a
// rule is not taken for an edit.
ShopPriceRuleEditController::ShopPriceRuleEditController(ShopPriceRuleEditDeps deps, ShopManage store,
                                                         std::optional<ShopPriceRule> rule, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_orig(rule.value_or(shop_price_rule_edit_detail::blankRule())) {
    ShopPriceRuleRefsDeps rd;
    rd.api = m_deps.api;
    rd.locations = m_deps.locations;
    rd.sections = m_deps.sections;
    rd.dicts = m_deps.dicts;
    const QString uiLang = m_deps.uiLang.isEmpty() ? shopPriceUiLang() : m_deps.uiLang;
    m_refs = new ShopPriceRuleRefs(std::move(rd), m_store.merchantid, uiLang, m_store.lang, this);
    setForm(ShopPriceRuleForm::of(m_orig, m_store.currency));
    // Typing is an edit like any other: the form is dirty and the last error goes.
    for (const QString& l : ShopLabels::langs())
        m_name.of(l)->text().changes(this, [this](const QString&) { typed(); });
    for (TextController* t : {&m_actValue, &m_priority, &m_excl, &m_floor})
        t->text().changes(this, [this](const QString&) { typed(); });
}

// Asked before an edit and again after a dialog returns, since the answer can change while the
// dialog is open.
bool ShopPriceRuleEditController::editable() const { return !m_state.get().saving && !m_store.locked(); }

const QStringList& ShopPriceRuleEditController::scopeKinds() { return ShopPriceScopeKinds::all(); }

QString ShopPriceRuleEditController::lang() const { return m_refs->uiLang(); }

// The one reading of the whole page. Texts are taken as typed, even when they can't be parsed;
// edited(), the merge and keepTheirs() all start from this.
ShopPriceRuleForm ShopPriceRuleEditController::form() const {
    const ShopPriceRuleEditState& s = m_state.get();
    ShopPriceRuleForm f;
    f.name = m_name.read();
    f.scopeKind = s.scopeKind;
    f.scopeIds = s.scopeIds;
    f.conds = s.conds;
    f.act = s.act;
    f.actText = m_actValue.value();
    f.priorityText = m_priority.value();
    f.exclText = m_excl.value();
    f.floorText = m_floor.value();
    f.stop = s.stop;
    f.on = s.on;
    f.startMs = s.startMs;
    f.endMs = s.endMs;
    return f;
}

void ShopPriceRuleEditController::setForm(const ShopPriceRuleForm& f) {
    // Filling the fields is no edit of the user's.
    m_filling = true;
    m_name.set(f.name);
    m_actValue.setText(f.actText);
    m_priority.setText(f.priorityText);
    m_excl.setText(f.exclText);
    m_floor.setText(f.floorText);
    m_filling = false;
    // dirty, err, saved and clashes are left alone, so a caller that needs one of them changed
    // does it itself, as keepTheirs() does with clashes.
    m_state.update([&](ShopPriceRuleEditState& s) {
        s.scopeKind = f.scopeKind;
        // The scope "all" has no ids; any that the form still carries are dropped, so form() can't
        // give them back.
        s.scopeIds = f.scopeKind == QLatin1String("all") ? QStringList() : f.scopeIds;
        s.conds = f.conds;
        s.act = f.act;
        s.stop = f.stop;
        s.on = f.on;
        s.startMs = f.startMs;
        s.endMs = f.endMs;
    });
}

// Builds on m_orig, so once a conflict or a recovered create has replaced it, the next save starts
// from the new copy.
ShopPriceRule ShopPriceRuleEditController::edited() const { return form().rule(m_orig, m_store.currency); }

// The state holds one error at a time, so a second wrong field shows its text only after the first
// is corrected and a save is tried again.
std::optional<QString> ShopPriceRuleEditController::errAt(const QString& field) const {
    const auto& err = m_state.get().err;
    if (!err || err->field != field) return std::nullopt;
    return shop_price_rule_edit_detail::checkText(err->key);
}

QString ShopPriceRuleEditController::condTitle(const QString& kind) const {
    return zk::tr(shopCondKey(QStringLiteral("t"), kind, personal()));
}

QString ShopPriceRuleEditController::condText(const ShopPriceCond& cond) const {
    const ShopPriceRuleRefs* refs = m_refs;
    return shopCondText(cond, [refs](const QString& id) { return refs->locName(id); });
}

// The stored error names the conditions as a group, so each condition is checked again by itself
// to find which to mark.
bool ShopPriceRuleEditController::condBad(const ShopPriceCond& cond) const {
    const auto& err = m_state.get().err;
    return err && err->field == QLatin1String("conds") && shopCondError(cond).has_value();
}

QString ShopPriceRuleEditController::scopeName(const QString& id) const {
    return m_refs->scopeName(m_state.get().scopeKind, id);
}

// Empty until a conflict has set m_theirs. It reads the form made of their copy, not the record,
// so amounts come as field text and are parsed back before they are formatted.
QString ShopPriceRuleEditController::theirText(const QString& field) const {
    namespace d = shop_price_rule_edit_detail;
    if (!m_theirs) return {};
    const ShopPriceRuleForm& t = *m_theirs;
    if (field == QLatin1String("name")) return t.name.pick(lang(), m_store.lang);
    if (field == QLatin1String("scope")) {
        QStringList parts{zk::tr(QStringLiteral("shopr_scope_") + t.scopeKind)};
        for (const QString& id : t.scopeIds) parts << m_refs->scopeName(t.scopeKind, id);
        return parts.join(QStringLiteral(" · "));
    }
    if (field == QLatin1String("conds")) {
        if (t.conds.isEmpty()) return zk::tr(QStringLiteral("shopr_conds_none"));
        QStringList parts;
        for (const ShopPriceCond& c : t.conds) parts << labelled(condTitle(c.kind()), condText(c));
        return joinedClauses(parts);
    }
    if (field == QLatin1String("action")) {
        ShopPriceAction a;
        a.kind = t.act;
        a.value = ShopPriceRuleForm::actParsed(t.act, t.actText, m_store.currency).value_or(QString());
        return shopActionText(a, m_store.currency);
    }
    if (field == QLatin1String("priority")) return t.priorityText;
    if (field == QLatin1String("excl")) return t.exclText.isEmpty() ? zk::tr(QStringLiteral("shopr_excl_none")) : t.exclText;
    if (field == QLatin1String("floor")) {
        // An empty floor text counts as "0", while a text that can't be parsed gives an empty
        // amount.
        const QString floor = t.floorText.isEmpty() ? QStringLiteral("0") : ShopMoney::parse(t.floorText, m_store.currency).value_or(QString());
        return ShopMoney::text(floor, m_store.currency);
    }
    if (field == QLatin1String("stop")) return d::onOff(t.stop);
    if (field == QLatin1String("state")) return d::onOff(t.on);
    // Reached by the names not handled above: "start" reads the start time, anything else the end.
    // A time of 0 means that side of the period is open.
    const qint64 ms = field == QLatin1String("start") ? t.startMs : t.endMs;
    return ms > 0 ? localTimeText(ms) : zk::tr(QStringLiteral("shopr_period_none"));
}

void ShopPriceRuleEditController::start() {
    // exchange() returns the old flag while setting it, so a second call does nothing and the refs
    // are loaded once.
    if (std::exchange(m_started, true)) return;
    ShopPriceRuleRefs* refs = m_refs;
    QPointer guard = this;
    // The scope goes in as callbacks, so the load sees the kind and ids as they are when it asks,
    // and an empty scope once the controller is gone.
    launch(refs->load([guard] { return guard ? guard->m_state.get().scopeKind : QString(); },
                      [guard] { return guard ? guard->m_state.get().scopeIds : QStringList(); }));
}

// The edit, the dirty mark and the error reset share one update, so the new value and the dropped
// error arrive together.
void ShopPriceRuleEditController::touch(const std::function<void(ShopPriceRuleEditState&)>& edit) {
    m_state.update([&](ShopPriceRuleEditState& s) {
        edit(s);
        s.dirty = true;
        s.err.reset();
    });
}

// Only the first keystroke, or the first after an error, reaches touch(). The text itself needs no
// copying, as form() reads it from its controller.
void ShopPriceRuleEditController::typed() {
    // Already dirty without an error: nothing to show anew for a keystroke.
    if (m_filling || (m_state.get().dirty && !m_state.get().err)) return;
    touch([](ShopPriceRuleEditState&) {});
}

void ShopPriceRuleEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

// Ids of one kind mean nothing under another, so a change clears them. Choosing the current kind
// again returns early and keeps them.
void ShopPriceRuleEditController::setScopeKind(const QString& kind) {
    if (!editable() || kind == m_state.get().scopeKind) return;
    touch([&](ShopPriceRuleEditState& s) {
        s.scopeKind = kind;
        s.scopeIds.clear();
    });
}

void ShopPriceRuleEditController::removeScopeId(const QString& id) {
    if (!editable() || !m_state.get().scopeIds.contains(id)) return;
    touch([&](ShopPriceRuleEditState& s) { s.scopeIds.removeAll(id); });
}

// "login" has no details to fill in, so it never opens the dialog. The task takes the condition by
// value and keeps its own copy while the dialog is open, even if the list changes.
void ShopPriceRuleEditController::editCond(int index) {
    const QList<ShopPriceCond>& conds = m_state.get().conds;
    if (index < 0 || index >= conds.size() || conds.at(index).kind() == QLatin1String("login")) return;
    launch(editCondTask(index, conds.at(index)));
}

void ShopPriceRuleEditController::removeCond(int index) {
    if (!editable() || index < 0 || index >= m_state.get().conds.size()) return;
    touch([&](ShopPriceRuleEditState& s) { s.conds.removeAt(index); });
}

void ShopPriceRuleEditController::setAct(const QString& kind) {
    if (!editable() || kind == m_state.get().act) return;
    // The kind is set first, so when the clearing of the value reaches typed(), the page is
    // already dirty without an error and no second update follows.
    touch([&](ShopPriceRuleEditState& s) { s.act = kind; });
    // A value means nothing under another kind.
    m_actValue.clear();
}

void ShopPriceRuleEditController::setStop(bool on) {
    if (!editable() || on == m_state.get().stop) return;
    touch([&](ShopPriceRuleEditState& s) { s.stop = on; });
}

void ShopPriceRuleEditController::setOn(bool on) {
    if (!editable() || on == m_state.get().on) return;
    touch([&](ShopPriceRuleEditState& s) { s.on = on; });
}

void ShopPriceRuleEditController::clearStart() {
    // 0 stands for no start time, so clearing an unset one is no edit and does not mark the page
    // dirty.
    if (!editable() || m_state.get().startMs == 0) return;
    touch([](ShopPriceRuleEditState& s) { s.startMs = 0; });
}

void ShopPriceRuleEditController::clearEnd() {
    if (!editable() || m_state.get().endMs == 0) return;
    touch([](ShopPriceRuleEditState& s) { s.endMs = 0; });
}

// Reads the whole form, swaps one field and writes it all back, so the user's other unsaved edits
// survive.
void ShopPriceRuleEditController::keepTheirs(const QString& field) {
    if (!m_theirs || !m_state.get().clashes.contains(field)) return;
    ShopPriceRuleForm f = form();
    shopPriceRuleTakeTheirs(f, *m_theirs, field);
    setForm(f);
    m_state.update([&](ShopPriceRuleEditState& s) { s.clashes.removeAll(field); });
}

// The fields already hold this user's value, so only the entry in the list goes.
void ShopPriceRuleEditController::keepMine(const QString& field) {
    m_state.update([&](ShopPriceRuleEditState& s) { s.clashes.removeAll(field); });
}

QCoro::Task<> ShopPriceRuleEditController::pickTimeTask(bool start) {
    if (!editable() || busy() || !m_deps.pickTime) co_return;
    QPointer guard = this;
    m_picking = true;
    const qint64 at = start ? m_state.get().startMs : m_state.get().endMs;
    const QString title = zk::tr(start ? QStringLiteral("shopr_period_start") : QStringLiteral("shopr_period_end"));
    const std::optional<qint64> picked = co_await m_deps.pickTime(title, at);
    // The controller may be gone after the wait, so no member, m_picking included, may be touched
    // before this check.
    if (!guard) co_return;
    m_picking = false;
    // A dialog left without a choice changes nothing, and neither does a choice made after the
    // page stopped being editable.
    if (!picked || !editable()) co_return;
    const qint64 ms = *picked;
    touch([start, ms](ShopPriceRuleEditState& s) { (start ? s.startMs : s.endMs) = ms; });
}

// Picks one more id for the current scope kind: products and SKUs go through pickProduct(),
// categories through the dictionary, sections through a list built from the loaded refs. "all"
// covers everything and takes no ids.
QCoro::Task<> ShopPriceRuleEditController::addScopeTask() {
    // Kept from before the dialog, to tell afterwards whether the kind was changed meanwhile.
    const QString kind = m_state.get().scopeKind;
    if (!editable() || busy() || kind == QLatin1String("all")) co_return;
    if (kind == QLatin1String("products") || kind == QLatin1String("skus")) {
        co_await pickProduct(kind == QLatin1String("skus"));
        co_return;
    }
    QPointer guard = this;
    std::optional<QString> picked;
    m_picking = true;
    if (kind == QLatin1String("categories")) {
        if (m_deps.pickDict) picked = co_await m_deps.pickDict(QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopr_scope_categories")));
    } else if (kind == QLatin1String("sections")) {
        AppSelectOptions<QString> options;
        for (const ShopScopeOption& o : m_refs->state().get().sectionOptions(m_state.get().scopeIds))
            options.push_back({o.value, o.label});
        // With nothing to offer no list opens.
        if (!options.empty() && m_deps.pickOne)
            picked = co_await m_deps.pickOne(zk::tr(QStringLiteral("shopr_scope_sections")), QStringLiteral("shopr_pick_sec_"), options);
    }
    if (!guard) co_return;
    m_picking = false;
    // An id picked for one kind must not land under another, and an id already in the scope is not
    // added twice.
    if (!picked || !editable() || m_state.get().scopeKind != kind || m_state.get().scopeIds.contains(*picked)) co_return;
    const QString id = *picked;
    touch([&id](ShopPriceRuleEditState& s) { s.scopeIds << id; });
}

// Without skus the picked product is itself the scope id; with skus it only leads to a second
// list, that of its SKUs. m_picking stays set across both dialogs and the read between them, so
// each way out has to clear it unless the controller is gone.
QCoro::Task<> ShopPriceRuleEditController::pickProduct(bool skus) {
    if (!m_deps.pickProduct) co_return;
    QPointer guard = this;
    QSet<QString> exclude;
    // Products already in the scope are passed on as excluded. For SKUs nothing is, because
    // scopeIds then holds SKU ids and the same product may be picked again for another of its
    // SKUs.
    if (!skus)
        for (const QString& id : m_state.get().scopeIds) exclude.insert(id);
    m_picking = true;
    const auto product = co_await m_deps.pickProduct(m_store.merchantid, exclude);
    if (!guard) co_return;
    if (!product) {
        m_picking = false;
        co_return;
    }
    const QString productid = product->first;
    const QString title = product->second;
    // The title goes to the refs, where scopeName() looks names up, before the id joins the scope.
    m_refs->putProduct(productid, title);
    if (!skus) {
        m_picking = false;
        if (!editable() || m_state.get().scopeKind != QLatin1String("products") || m_state.get().scopeIds.contains(productid)) co_return;
        touch([&productid](ShopPriceRuleEditState& s) { s.scopeIds << productid; });
        co_return;
    }
    QList<QPair<QString, QString>> list;
    // The handler only notes the failure, because the guard must be checked before say() uses the
    // controller.
    bool read = true;
    try {
        list = co_await m_deps.api->productSkus(m_store.merchantid, productid);
    } catch (const std::exception&) {
        read = false;
    }
    if (!guard) co_return;
    if (!read) {
        m_picking = false;
        say(QStringLiteral("sys_load_failed"), MessageType::error);
        co_return;
    }
    AppSelectOptions<QString> options;
    for (const ShopScopeOption& o : shopSkuOptions(list, m_state.get().scopeIds, title)) {
        AppSelectOption<QString> option{o.value, o.label};
        if (!o.sub.isEmpty()) option.subtitle = o.sub;
        options.push_back(option);
    }
    // The list gives back only the chosen id, while putSku() needs the spec as well.
    QHash<QString, QString> specOf;
    for (const auto& [skuid, spec] : list) specOf.insert(skuid, spec);
    std::optional<QString> picked;
    // With no options picked stays empty and runs on to the common exit, which clears m_picking.
    if (!options.empty() && m_deps.pickOne) picked = co_await m_deps.pickOne(title, QStringLiteral("shopr_pick_sku_"), options);
    if (!guard) co_return;
    m_picking = false;
    if (!picked || !editable() || m_state.get().scopeKind != QLatin1String("skus") || m_state.get().scopeIds.contains(*picked)) co_return;
    const QString skuid = *picked;
    m_refs->putSku(skuid, title, specOf.value(skuid));
    touch([&skuid](ShopPriceRuleEditState& s) { s.scopeIds << skuid; });
}

QCoro::Task<> ShopPriceRuleEditController::addCondTask() {
    if (!canAddCond() || busy()) co_return;
    // A kind of condition may occur once in a rule, so only the missing kinds are offered. The
    // list is searched again after the dialog, as it may have changed by then.
    QSet<QString> present;
    for (const ShopPriceCond& c : m_state.get().conds) present.insert(c.kind());
    AppSelectOptions<QString> options;
    for (const QString& kind : ShopCondKinds::all())
        if (!present.contains(kind)) options.push_back({kind, condTitle(kind)});
    if (options.empty() || !m_deps.pickOne) co_return;
    QPointer guard = this;
    m_picking = true;
    const std::optional<QString> kind =
        co_await m_deps.pickOne(zk::tr(QStringLiteral("shopr_cond_add")), QStringLiteral("shopr_cond_type_"), options);
    if (!guard) co_return;
    // The first dialog is over; editCondTask() makes its own busy() check and sets the flag anew.
    m_picking = false;
    if (!kind || !canAddCond()) co_return;
    for (const ShopPriceCond& c : m_state.get().conds)
        if (c.kind() == *kind) co_return;
    // This kind is complete as a blank, so it goes in without the second dialog.
    if (*kind == QLatin1String("login")) {
        const ShopPriceCond login = ShopPriceCond::blank(*kind);
        touch([&login](ShopPriceRuleEditState& s) { s.conds << login; });
        co_return;
    }
    co_await editCondTask(std::nullopt, ShopPriceCond::blank(*kind));
}

// With an index the result replaces that condition, without one it is appended. A new condition is
// not stored before the dialog ends, so cancelling leaves no blank behind.
QCoro::Task<> ShopPriceRuleEditController::editCondTask(std::optional<int> index, ShopPriceCond cond) {
    if (!editable() || busy() || !m_deps.editCond) co_return;
    QPointer guard = this;
    m_picking = true;
    const std::optional<ShopPriceCond> done = co_await m_deps.editCond(cond, m_refs->state().get().locations(), m_store);
    if (!guard) co_return;
    m_picking = false;
    if (!done || !editable()) co_return;
    const ShopPriceCond c = *done;
    // The list may have changed during the dialog. With index 2 and only two conditions left the
    // result is dropped, as is a new one when kMaxConds is already reached.
    if (index && (*index < 0 || *index >= m_state.get().conds.size())) co_return;
    if (!index && m_state.get().conds.size() >= kMaxConds) co_return;
    touch([&](ShopPriceRuleEditState& s) {
        if (index)
            s.conds[*index] = c;
        else
            s.conds << c;
    });
}

QCoro::Task<> ShopPriceRuleEditController::save() {
    if (!editable() || busy() || !m_deps.api) co_return;
    const ShopPriceRule rule = edited();
    // Checked before saving is set, so a rule that fails sends nothing and the page stays
    // editable.
    if (const auto err = shopRuleError(rule, m_store.lang)) {
        m_state.update([&](ShopPriceRuleEditState& s) { s.err = *err; });
        if (m_deps.toast) m_deps.toast(shop_price_rule_edit_detail::checkText(err->key), MessageType::error);
        co_return;
    }
    QPointer guard = this;
    // Set before the first wait: it turns editable() false, which holds back edits and a second
    // save. Each later exit must clear it unless the controller is gone.
    m_state.update([](ShopPriceRuleEditState& s) { s.saving = true; });
    // An earlier create is still without an answer. Sending again without looking could make the
    // same rule twice.
    if (m_create.open()) {
        const bool go = co_await checkCreate();
        if (!guard) co_return;
        if (!go) {
            m_state.update([](ShopPriceRuleEditState& s) { s.saving = false; });
            co_return;
        }
    }
    // Read anew instead of reusing rule, because checkCreate() may have put the record the server
    // made into m_orig, and the save must then go to that record.
    const ShopPriceRule sent = edited();
    const bool creating = isNew();
    auto saving = m_deps.api->saveRule(m_store.merchantid, sent);
    const Result r = co_await saving;
    if (!guard) co_return;
    // A create hands over the form it sent and whether its reply was uncertain; checkCreate() gets
    // that form back through sent().
    if (creating) m_create.answered(shopReplyUncertain(r), shop_price_rule_edit_detail::createForm(sent));
    // From here the page can be edited again, even while refreshVersion() reads. That is fine for
    // the merge, which takes form() after the read and so includes such edits.
    m_state.update([](ShopPriceRuleEditState& s) { s.saving = false; });
    if (r.key() == QLatin1String("shop.conflict")) {
        co_await refreshVersion();
    } else if (r.key() == QLatin1String("shop.not_found") && !isNew()) {
        closeGone();
    } else if (r.isSuccess()) {
        m_state.update([](ShopPriceRuleEditState& s) {
            s.dirty = false;
            s.saved = true;
            s.clashes.clear();
        });
        Q_EMIT closeWith(true);
    }
    // Any other failure: the client's write has shown it; every edit stays.
}

QCoro::Task<> ShopPriceRuleEditController::remove() {
    if (isNew() || !editable() || busy() || !m_deps.api) co_return;
    QPointer guard = this;
    m_picking = true;
    // Without a confirmDelete function the answer is no, so nothing is deleted unasked.
    const bool yes = m_deps.confirmDelete && co_await m_deps.confirmDelete();
    if (!guard) co_return;
    m_picking = false;
    if (!yes || !editable()) co_return;
    m_state.update([](ShopPriceRuleEditState& s) { s.saving = true; });
    const Result r = co_await m_deps.api->deleteRule(m_store.merchantid, m_orig.ruleid, m_orig.version);
    if (!guard) co_return;
    m_state.update([](ShopPriceRuleEditState& s) { s.saving = false; });
    // The rule was changed since m_orig was read. The page takes in the new copy and stays open,
    // and deleting takes another request by the user.
    if (r.key() == QLatin1String("shop.conflict")) {
        co_await refreshVersion();
    } else if (r.isSuccess() || r.key() == QLatin1String("shop.not_found")) {
        // Deleted, or gone already: either way the rule is no more.
        m_state.update([](ShopPriceRuleEditState& s) { s.dirty = false; });
        Q_EMIT closeWith(true);
    }
}

// Finds out what became of a create that got no answer. When the look-up can't tell, the save
// stops; when no such rule exists, it goes on as a create; when one is found, the editor takes it
// over. True means that save() should send.
QCoro::Task<bool> ShopPriceRuleEditController::checkCreate() {
    namespace d = shop_price_rule_edit_detail;
    QPointer guard = this;
    const Json sent = m_create.sent();
    const QString merchantid = m_store.merchantid;
    ShopPriceApi* api = m_deps.api;
    // Both functions hold values and the API pointer but not the controller, so the look-up does
    // not depend on the page staying open. The API object has to outlive it.
    const std::function<QCoro::Task<QList<ShopPriceRule>>()> list = [api, merchantid] { return api->rules(merchantid); };
    const std::function<bool(const ShopPriceRule&)> matches = [sent](const ShopPriceRule& r) {
        return !r.ruleid.isEmpty() && r.ruleid != QLatin1String("0") && d::createForm(r) == sent;
    };
    auto looking = ShopCreateCheck::lookUp<ShopPriceRule>(list, matches);
    const ShopCreateLookup<ShopPriceRule> seen = co_await looking;
    if (!guard) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Compares the fields with what was sent, so it is asked before forget() is called.
    const bool same = m_create.same(d::createForm(edited()));
    m_create.forget();
    if (!seen.record) co_return true;
    // The rule was made: the editor changes it from now on.
    m_orig = *seen.record;
    // If priority 5 was sent and the field now holds 7, the forms differ and save() goes on to
    // change the found rule. If nothing differs, there is nothing left to send and the page closes
    // as saved.
    if (!same) co_return true;  // what was changed since goes to it
    m_state.update([](ShopPriceRuleEditState& s) {
        s.dirty = false;
        s.saved = true;
    });
    // The receiver may destroy the controller, so no member is used after this; save() checks its
    // own guard when it resumes.
    Q_EMIT closeWith(true);
    co_return false;
}

// Moves the editor onto the server's current copy after a conflict and merges the user's edits
// into it. It does not repeat the save or delete, so the user sees the outcome before trying
// again.
QCoro::Task<> ShopPriceRuleEditController::refreshVersion() {
    QPointer guard = this;
    std::optional<QList<ShopPriceRule>> rules;
    try {
        rules = co_await m_deps.api->rules(m_store.merchantid);
    } catch (const std::exception&) {
        rules.reset();
    }
    if (!guard) co_return;
    // After a failed read m_orig, the fields and the listed clashes all stay as they were.
    if (!rules) {
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        co_return;
    }
    const auto found = std::find_if(rules->cbegin(), rules->cend(), [&](const ShopPriceRule& r) { return r.ruleid == m_orig.ruleid; });
    if (found == rules->cend()) {
        closeGone();
        co_return;
    }
    // Must be made before m_orig is replaced below. If the user left priority at 5 and the other
    // person saved 8, a base taken afterwards would hold 8, and the untouched 5 would pass for an
    // edit.
    const ShopPriceRuleForm base = ShopPriceRuleForm::of(m_orig, m_store.currency);
    const ShopPriceRuleForm theirs = ShopPriceRuleForm::of(*found, m_store.currency);
    const ShopPriceRuleMerged merged = shopPriceRuleMerge(base, theirs, form());
    m_orig = *found;
    m_theirs = theirs;
    setForm(merged.form);
    m_state.update([&](ShopPriceRuleEditState& s) {
        // Say base 5, theirs 8 and mine 6 clashed. At the next conflict m_orig already holds 8, so
        // if theirs is still 8 the other person seems to have changed nothing. The old entry is
        // therefore carried over until the two values agree or the user decides.
        QStringList clashes;
        // Earlier clashes the user has not settled stay listed.
        for (const QString& f : shopPriceRuleMergeFields())
            if (merged.clashes.contains(f) || (s.clashes.contains(f) && !shopPriceRuleSame(merged.form, theirs, f))) clashes << f;
        s.clashes = clashes;
    });
    // A field both changed is never passed over in silence.
    if (m_state.get().clashes.isEmpty())
        say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
    else
        say(QStringLiteral("shopr_conflict_clash"), MessageType::warn);
}

// Reached when a save or a refresh finds the rule deleted. dirty is dropped before the signal, or
// leave() would still ask about edits that have no rule to go to.
void ShopPriceRuleEditController::closeGone() {
    say(QStringLiteral("shopr_rule_gone"), MessageType::error);
    m_state.update([](ShopPriceRuleEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

QCoro::Task<> ShopPriceRuleEditController::leave() {
    if (m_state.get().dirty) {
        // Going back again while a dialog is open is ignored, so the question is not asked twice.
        if (m_picking) co_return;
        QPointer guard = this;
        m_picking = true;
        // Without a confirmLeave function the answer is no, and a page with edits stays open.
        const bool yes = m_deps.confirmLeave && co_await m_deps.confirmLeave();
        if (!guard) co_return;
        m_picking = false;
        if (!yes) co_return;
    }
    Q_EMIT closeWith(m_state.get().saved);
}

}  // namespace zk
