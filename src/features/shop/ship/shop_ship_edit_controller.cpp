/*
 * Drives the editing of one shipping template, from opening to save, delete or leave. Two records
 * matter: the working copy in m_state, which the setters and sheets replace through set(), and
 * m_base, the record that conflicts are merged against. Typed texts stay in their controllers and
 * join the copy only in build(), which save() calls before it checks and sends. The tasks share
 * two locks: m_asking lets one sheet or question be open at a time, and busy covers a running save
 * or delete. The controller can be destroyed while a task waits, so each task tests its QPointer
 * after co_await before it touches a member.
 */
#include "features/shop/ship/shop_ship_edit_controller.h"

#include "core/keep_captures.h"
#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/ship/shop_ship_texts.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_ship_edit_detail {

// A new template: express by item count, on, one unit for 0 and each further unit for 0.
ShopShipTpl fresh() {
    return ShopShipTpl{};
}

// The keys a new template is recognised by among the store's templates.
constexpr std::initializer_list<const char*> kCreateKeys = {"name", "kind", "calc", "min_order", "pack", "state"};

// Reads a whole number from low to high, or gives none. With bounds 100 and 100000, " 2500 " gives
// 2500, while "99", "1e3" and an empty text give none.
std::optional<qint64> wholeIn(const QString& typed, qint64 low, qint64 high) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Only the digits 0 to 9 pass, which refuses signs such as "+500" that toLongLong would
    // accept.
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // A long row of digits passes the loop but can overflow 64 bits; ok is then false and the text
    // counts as unreadable.
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace shop_ship_edit_detail

namespace sed = shop_ship_edit_detail;

// The initialisers build on one another: the texts are made from m_base and m_store, not from the
// moved-from arguments. Members are initialised in the order the class declares them, so m_store
// and m_base must stay declared before the text controllers.
ShopShipTplEditController::ShopShipTplEditController(ShopShipEditDeps deps, ShopManage store,
                                                     std::optional<ShopShipTpl> tpl, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_base(tpl.value_or(sed::fresh())),
      m_name(m_base.name),
      m_radius(QString::number(m_base.radiusM)),
      m_minOrder(ShopMoney::input(m_base.minOrder, m_store.currency)),
      m_packFee(ShopMoney::input(m_base.packFee, m_store.currency)),
      m_dflt(m_base.dflt, m_store.currency) {
    // All eight texts share one handler that ignores the new value, since build() reads the
    // controllers itself. The connection is made after the opening texts are in place.
    for (TextController* t :
         {&m_name, &m_radius, &m_minOrder, &m_packFee, &m_dflt.first, &m_dflt.fee, &m_dflt.add, &m_dflt.addFee})
        t->text().changes(this, [this](const QString&) { typed(); });
    // The copy starts equal to m_base. Edits change only the copy, so a later merge can tell which
    // fields this user touched.
    m_state.update([this](ShopShipEditState& s) { s.tpl = m_base; });
}

// The setters, sheets, save and delete ask this first, so on a store the user may not edit they
// return without changing anything.
bool ShopShipTplEditController::canEdit() const {
    return shopShipCanEdit(m_store);
}

std::optional<qint64> ShopShipTplEditController::radiusVal() const {
    return sed::wholeIn(m_radius.value(), ShopShipLimits::kRadiusMin, ShopShipLimits::kRadiusMax);
}

// Typing a radius does not change the working copy, so its radiusM is the fallback. With 3000 in
// the copy, typing "4000" gives 4000 and typing "50", which is below the minimum, gives 3000.
qint64 ShopShipTplEditController::lastBound() const {
    return radiusVal().value_or(tpl().radiusM);
}

// Joins the working copy and the typed texts without changing either. Only texts that must be read
// as numbers can make it fail; an empty or overlong name passes here.
std::optional<ShopShipTpl> ShopShipTplEditController::build() const {
    const ShopShipTpl& t = tpl();
    const std::optional<QString> minOrder = ShopMoney::parse(m_minOrder.value(), currency());
    // Without a packing charge the fee is "0" whatever its field holds, so leftover text there
    // cannot stop a save.
    const std::optional<QString> packFee = t.packPer.isEmpty() ? std::optional<QString>(QStringLiteral("0"))
                                                               : ShopMoney::parse(m_packFee.value(), currency());
    if (!minOrder || !packFee) return std::nullopt;
    ShopShipTplChange c;
    c.name = m_name.value().trimmed();
    c.minOrder = *minOrder;
    c.packFee = *packFee;
    // Local delivery returns from this branch before the default fee is read, so text in that form
    // cannot block it. The tiers are fitted to the typed radius here because typing alone leaves
    // them as they were.
    if (t.isLocal()) {
        const std::optional<qint64> radius = radiusVal();
        if (!radius) return std::nullopt;
        c.radiusM = *radius;
        c.tiers = shopShipTiersToRadius(t.tiers, *radius);
        return t.copyWith(c);
    }
    // With only set, the default fee form is not read and the copy keeps the default fee it had.
    if (!t.only) {
        const std::optional<ShopShipFee> fee = m_dflt.read(currency());
        if (!fee) return std::nullopt;
        c.dflt = *fee;
    }
    return t.copyWith(c);
}

// Silent until the first save attempt, then evaluated afresh on each call, so the error goes once
// the name is right. The length is counted in code points: a character stored as two UTF-16 units
// counts as one.
std::optional<QString> ShopShipTplEditController::nameError() const {
    if (!m_state.get().tried) return std::nullopt;
    const QString name = m_name.value().trimmed();
    if (name.isEmpty() || name.toUcs4().size() > ShopShipLimits::kNameMax) return QStringLiteral("shopship_err_name");
    return std::nullopt;
}

std::optional<QString> ShopShipTplEditController::radiusError() const {
    if (m_state.get().tried && !radiusVal()) return QStringLiteral("shopship_err_radius");
    return std::nullopt;
}

std::optional<QString> ShopShipTplEditController::minOrderError() const {
    if (m_state.get().tried && !ShopMoney::parse(m_minOrder.value(), currency()))
        return QStringLiteral("shopship_err_money");
    return std::nullopt;
}

// Follows the same condition as build(): without a packing charge the fee text is not read, so it
// shows no error.
std::optional<QString> ShopShipTplEditController::packFeeError() const {
    if (m_state.get().tried && !tpl().packPer.isEmpty() && !ShopMoney::parse(m_packFee.value(), currency()))
        return QStringLiteral("shopship_err_money");
    return std::nullopt;
}

// An empty id and "0" both count as no dispatch place chosen.
std::optional<QString> ShopShipTplEditController::fromError() const {
    const QString& from = tpl().from;
    if (m_state.get().tried && (from.isEmpty() || from == QLatin1String("0")))
        return QStringLiteral("shopship_err_from");
    return std::nullopt;
}

std::optional<QString> ShopShipTplEditController::dfltError(const QString& field) const {
    if (!m_state.get().tried) return std::nullopt;
    return m_dflt.err(field, currency());
}

// Joins the conditions that are set, so a rule with both an amount and a quantity reads as the two
// texts with the "and" text between them. A rule with neither is free without condition and gets
// its own text.
QString ShopShipTplEditController::freeText(const ShopShipFree& rule) const {
    QStringList parts;
    if (!rule.amount.isEmpty())
        parts << zk::tr(QStringLiteral("shopship_free_amount_v"),
                        {{QStringLiteral("v"), ShopMoney::text(rule.amount, currency())}});
    if (!rule.qty.isEmpty()) parts << zk::trCountOf(QStringLiteral("shopship_free_qty_v"), {{QStringLiteral("v"), rule.qty}}, QStringLiteral("v"));
    if (parts.isEmpty()) return zk::tr(QStringLiteral("shopship_free_always"));
    return parts.join(zk::tr(QStringLiteral("shopship_and")));
}

QString ShopShipTplEditController::tierText(qint64 toM, const QString& fee) const {
    return zk::tr(QStringLiteral("shopship_tier_v"), {{QStringLiteral("m"), QString::number(toM)},
                                                      {QStringLiteral("fee"), ShopMoney::text(fee, currency())}});
}

QString ShopShipTplEditController::regionsText(const std::optional<QList<ShopShipRegion>>& regions) const {
    return m_deps.regionsText ? m_deps.regionsText(regions) : QString();
}

QString ShopShipTplEditController::feeText(const ShopShipFee& fee) const {
    return shopShipFeeText(fee, tpl().calc, currency());
}

QList<std::pair<int, QString>> ShopShipTplEditController::kinds() {
    QList<std::pair<int, QString>> out;
    for (int k : ShopShipKinds::codes()) out.append({k, ShopShipKinds::label(k)});
    return out;
}

QList<std::pair<int, QString>> ShopShipTplEditController::calcs() {
    QList<std::pair<int, QString>> out;
    for (int k : ShopShipCalc::codes()) out.append({k, ShopShipCalc::label(k)});
    return out;
}

int ShopShipTplEditController::moneyMaxLen() const {
    return shopShipMoneyMaxLen(currency());
}

// Only the first call does anything, so a page may call it again without loading twice. Locations
// are read at once only for a local template; setKind() reads them if a new template becomes local
// later.
void ShopShipTplEditController::start() {
    if (std::exchange(m_started, true)) return;
    if (tpl().isLocal()) launch(loadLocationsTask());
    launch(loadRegions());
}

// The tree itself is not kept in the state. Raising the counter is what tells watchers that region
// texts and checks may now give other results.
QCoro::Task<> ShopShipTplEditController::loadRegions() {
    if (!m_deps.regionFetch) co_return;
    QPointer guard = this;
    co_await m_deps.regionFetch();
    if (!guard) co_return;
    // Region names and the switched-off test read the tree from now on.
    m_state.update([](ShopShipEditState& s) { ++s.regionsLoaded; });
}

// Texts that refill() writes arrive here as well; m_filling keeps them from counting as the user's
// edits.
void ShopShipTplEditController::typed() {
    if (m_filling) return;
    const ShopShipEditState& s = m_state.get();
    // Already dirty without a notice: a keystroke changes nothing the page draws from.
    if (s.dirty && !s.error) return;
    m_state.update([](ShopShipEditState& st) {
        st.dirty = true;
        st.error.reset();
    });
}

// The common end of the structured edits: it swaps the working copy, marks it dirty and takes down
// the notice of the last failed check. The tried flag stays, so inline errors go on showing.
void ShopShipTplEditController::set(const ShopShipTpl& t) {
    m_state.update([&t](ShopShipEditState& s) {
        s.tpl = t;
        s.dirty = true;
        s.error.reset();
    });
}

void ShopShipTplEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

// The kind can be chosen only while the template is new and no save is running; 2 is local
// delivery. A call with the current kind returns early and so does not mark the page dirty.
void ShopShipTplEditController::setKind(int kind) {
    if (!isNew() || !canEdit() || m_state.get().busy || (kind != 1 && kind != 2) || kind == tpl().kind) return;
    ShopShipTplChange c;
    c.kind = kind;
    // Cleared in both directions, so a template that changes kind starts without the restriction
    // to its listed regions.
    c.only = false;
    if (kind == 2) {
        // Local delivery has no regions: the rules keep their amount and quantity and apply everywhere.
        QList<ShopShipFree> free = tpl().free;
        for (ShopShipFree& f : free) f.match.reset();
        c.free = free;
    }
    set(tpl().copyWith(c));
    // Locations already read are reused when the user switches back and forth. After a failed read
    // they are still none, so choosing local delivery again tries once more.
    if (kind == 2 && !m_state.get().locations) launch(loadLocationsTask());
}

void ShopShipTplEditController::setCalc(int calc) {
    if (!canEdit() || (calc != 1 && calc != 2) || calc == tpl().calc) return;
    ShopShipTplChange c;
    c.calc = calc;
    set(tpl().copyWith(c));
}

// The record stores this switch as a code: 1 is on and 2 is off.
void ShopShipTplEditController::setOn(bool on) {
    if (!canEdit() || on == tpl().isOn()) return;
    ShopShipTplChange c;
    c.state = on ? 1 : 2;
    set(tpl().copyWith(c));
}

void ShopShipTplEditController::setOnly(bool only) {
    if (!canEdit() || only == tpl().only) return;
    ShopShipTplChange c;
    c.only = only;
    set(tpl().copyWith(c));
}

void ShopShipTplEditController::setFrom(const QString& locationid) {
    if (!canEdit() || locationid == tpl().from) return;
    ShopShipTplChange c;
    c.from = locationid;
    set(tpl().copyWith(c));
}

// Takes "item", "order" or an empty text for no charge; other values are ignored. The typed fee
// stays in its controller, so it is still there if the charge is switched back on.
void ShopShipTplEditController::setPackPer(const QString& per) {
    if (!canEdit() || per == tpl().packPer) return;
    if (!per.isEmpty() && per != QLatin1String("item") && per != QLatin1String("order")) return;
    ShopShipTplChange c;
    c.packPer = per;
    set(tpl().copyWith(c));
}

// The new list is not compared with the old one, so confirming an unchanged list also marks the
// page dirty.
void ShopShipTplEditController::setDeny(QList<ShopShipRegion> deny) {
    if (!canEdit()) return;
    ShopShipTplChange c;
    c.deny = std::move(deny);
    set(tpl().copyWith(c));
}

// The rule is taken out first, and the target is then clamped to the shorter list. With A, B, C,
// moving 0 to 2 leaves B, C and inserts A at 2, giving B, C, A; a target of 9 ends in the same
// place. A negative target puts the rule first.
void ShopShipTplEditController::moveRule(int from, int to) {
    QList<ShopShipRegionRule> rules = tpl().regions;
    if (!canEdit() || from < 0 || from >= rules.size()) return;
    const ShopShipRegionRule moved = rules.takeAt(from);
    rules.insert(std::clamp(to, 0, int(rules.size())), moved);
    ShopShipTplChange c;
    c.regions = rules;
    set(tpl().copyWith(c));
}

// Opens the sheet on a copy of the rule at index, or on an empty rule when index is none, and puts
// the answer into the working copy. A closed sheet changes nothing and does not mark the page
// dirty.
QCoro::Task<> ShopShipTplEditController::editRuleTask(std::optional<int> index) {
    const QList<ShopShipRegionRule>& rules = tpl().regions;
    if (!canEdit() || m_asking || !m_deps.ruleSheet || (index && (*index < 0 || *index >= rules.size()))) co_return;
    const ShopShipRegionRule rule = index ? rules.at(*index) : ShopShipRegionRule{};
    QPointer guard = this;
    // Set before the wait and cleared right after it, also when the sheet was closed; left set, it
    // would block every later sheet and question.
    m_asking = true;
    const std::optional<ShopShipRegionRule> got = co_await m_deps.ruleSheet(rule, tpl().calc, currency());
    if (!guard) co_return;
    m_asking = false;
    if (!got) co_return;
    // The list is read again because the working copy can be replaced while the sheet is open,
    // which also makes the earlier reference unusable. If index no longer lies within the list,
    // the answer is appended.
    QList<ShopShipRegionRule> next = tpl().regions;
    if (index && *index < next.size())
        next[*index] = *got;
    else
        next.append(*got);
    ShopShipTplChange c;
    c.regions = next;
    set(tpl().copyWith(c));
}

// Works like editRuleTask(), with a limit on the number of rules.
QCoro::Task<> ShopShipTplEditController::editFreeTask(std::optional<int> index) {
    const QList<ShopShipFree>& rules = tpl().free;
    if (!canEdit() || m_asking || !m_deps.freeSheet || (index && (*index < 0 || *index >= rules.size()))) co_return;
    // The limit stops only additions; with the list full, existing rules can still be edited.
    if (!index && rules.size() >= ShopShipLimits::kFreeMax) co_return;
    const ShopShipFree rule = index ? rules.at(*index) : ShopShipFree{};
    QPointer guard = this;
    m_asking = true;
    // The last argument tells the sheet whether the rule may name regions, which local delivery
    // does not have.
    const std::optional<ShopShipFree> got = co_await m_deps.freeSheet(rule, currency(), !tpl().isLocal());
    if (!guard) co_return;
    m_asking = false;
    if (!got) co_return;
    QList<ShopShipFree> next = tpl().free;
    if (index && *index < next.size())
        next[*index] = *got;
    else
        next.append(*got);
    ShopShipTplChange c;
    c.free = next;
    set(tpl().copyWith(c));
}

// Adds or edits a distance tier. Unlike the other lists, the position of the result is not chosen
// here: shopShipTierPlace() gets the current tiers and returns the whole new list.
QCoro::Task<> ShopShipTplEditController::editTierTask(std::optional<int> index) {
    const QList<ShopShipTier>& tiers = tpl().tiers;
    if (!canEdit() || m_asking || !m_deps.tierSheet || (index && (*index < 0 || *index >= tiers.size()))) co_return;
    if (!index && tiers.size() >= ShopShipLimits::kTiersMax) co_return;
    // The last tier ends at the delivery radius, so the sheet gets that bound as fixed. Of three
    // tiers, index 2 gets lastBound(), while 0, 1 and a new tier get none and leave the bound
    // open.
    const bool last = index && *index == tiers.size() - 1;
    const ShopShipTier tier = index ? tiers.at(*index) : ShopShipTier{0, QStringLiteral("0")};
    const std::optional<qint64> fixedTo = last ? std::optional<qint64>(lastBound()) : std::nullopt;
    QPointer guard = this;
    m_asking = true;
    const std::optional<ShopShipTier> got = co_await m_deps.tierSheet(tier, currency(), fixedTo);
    if (!guard) co_return;
    m_asking = false;
    if (!got) co_return;
    ShopShipTplChange c;
    c.tiers = shopShipTierPlace(tpl().tiers, index ? std::optional<qsizetype>(*index) : std::nullopt, *got);
    set(tpl().copyWith(c));
}

// Asks with the rule's regions as text, then removes by position.
QCoro::Task<> ShopShipTplEditController::removeRuleTask(int index) {
    if (!canEdit() || m_asking || index < 0 || index >= tpl().regions.size() || !m_deps.confirmRemove) co_return;
    const ShopShipRegionRule rule = tpl().regions.at(index);
    QPointer guard = this;
    m_asking = true;
    const bool yes = co_await m_deps.confirmRemove(regionsText(rule.match));
    if (!guard) co_return;
    m_asking = false;
    QList<ShopShipRegionRule> next = tpl().regions;
    // The index is tested again because the list may have become shorter while the question was
    // open.
    if (!yes || index >= next.size()) co_return;
    next.removeAt(index);
    ShopShipTplChange c;
    c.regions = next;
    set(tpl().copyWith(c));
}

// The same steps as removeRuleTask(), with the rule's conditions as the text of the question.
QCoro::Task<> ShopShipTplEditController::removeFreeTask(int index) {
    if (!canEdit() || m_asking || index < 0 || index >= tpl().free.size() || !m_deps.confirmRemove) co_return;
    const ShopShipFree rule = tpl().free.at(index);
    QPointer guard = this;
    m_asking = true;
    const bool yes = co_await m_deps.confirmRemove(freeText(rule));
    if (!guard) co_return;
    m_asking = false;
    QList<ShopShipFree> next = tpl().free;
    if (!yes || index >= next.size()) co_return;
    next.removeAt(index);
    ShopShipTplChange c;
    c.free = next;
    set(tpl().copyWith(c));
}

// With three tiers, only 0 and 1 can go, and a lone tier cannot. The size is signed, so an empty
// list gives a limit of -1 and refuses every index.
QCoro::Task<> ShopShipTplEditController::removeTierTask(int index) {
    // The last tier ends at the radius and stays.
    if (!canEdit() || m_asking || index < 0 || index >= tpl().tiers.size() - 1 || !m_deps.confirmRemove) co_return;
    const ShopShipTier tier = tpl().tiers.at(index);
    QPointer guard = this;
    m_asking = true;
    const bool yes = co_await m_deps.confirmRemove(tierText(tier.toM, tier.fee));
    if (!guard) co_return;
    m_asking = false;
    QList<ShopShipTier> next = tpl().tiers;
    // The last tier is protected again here, as the list may have changed during the wait.
    if (!yes || index >= next.size() - 1) co_return;
    next.removeAt(index);
    ShopShipTplChange c;
    c.tiers = next;
    set(tpl().copyWith(c));
}

// Also serves as the retry after a failure: it first clears the failed flag, and a failed read
// leaves earlier locations in place.
QCoro::Task<> ShopShipTplEditController::loadLocationsTask() {
    if (!m_deps.locations) co_return;
    QPointer guard = this;
    m_state.update([](ShopShipEditState& s) { s.locationsFailed = false; });
    QList<ShopLocation> read;
    bool failed = false;
    try {
        read = co_await m_deps.locations(m_store.merchantid);
    } catch (const std::exception&) {
        // The failure is only noted here, so that the guard is tested before the state is touched,
        // whether the read succeeded or threw.
        failed = true;
    }
    if (!guard) co_return;
    if (failed) {
        m_state.update([](ShopShipEditState& s) { s.locationsFailed = true; });
        co_return;
    }
    // Delivery starts from a place in use that has its coordinates.
    QList<ShopLocation> kept;
    for (const ShopLocation& l : std::as_const(read))
        if (l.state != 0 && !l.place.lat.isEmpty() && !l.place.lon.isEmpty()) kept.append(l);
    // An empty list is stored too: it means the read succeeded with no usable place, unlike none,
    // which means not read yet.
    m_state.update([&kept](ShopShipEditState& s) { s.locations = kept; });
}

// The counter rises even when the text is the same as before, so a second failed attempt still
// brings the notice into view.
void ShopShipTplEditController::fail(const QString& text) {
    m_state.update([&text](ShopShipEditState& s) {
        s.error = text;
        ++s.errorShown;
    });
    if (m_deps.toast) m_deps.toast(text, MessageType::warn);
}

// Validates, settles an earlier unanswered create, sends, then handles the reply. Nothing is sent
// while a text does not read or the template check reports an issue.
QCoro::Task<> ShopShipTplEditController::save() {
    if (m_state.get().busy || !canEdit()) co_return;
    // Set before the checks, so a failed first attempt already shows the inline errors.
    m_state.update([](ShopShipEditState& s) { s.tried = true; });
    const std::optional<ShopShipTpl> built = build();
    std::optional<ShopShipIssue> issue;
    if (!built)
        issue = ShopShipIssue{QStringLiteral("shopship_err_fields"), {}};
    else
        issue = built->issue(m_deps.regionStateOn ? m_deps.regionStateOn() : ShopShipTpl::RegionStateOn{});
    if (issue) {
        fail(issue->text());
        co_return;
    }
    if (!m_deps.save) co_return;
    QPointer guard = this;
    // Raised before the first wait, so a second tap on save or a delete finds it and returns. Each
    // path below on which the controller survives must clear it again.
    m_state.update([](ShopShipEditState& s) { s.busy = true; });
    ShopShipTpl sent = *built;
    // An earlier create ended without a clear answer, so the template may already exist. Sending
    // it again without looking could make a second one.
    if (m_create.open()) {
        const bool go = co_await checkCreate(sent);
        if (!guard) co_return;
        if (!go) {
            m_state.update([](ShopShipEditState& s) { s.busy = false; });
            co_return;
        }
        sent = build().value_or(sent);  // under the id of a template found meanwhile
    }
    // Taken from the record actually sent: if checkCreate() found the template, it now has an id
    // and this save is an update, which is not tracked as a create.
    const bool creating = sent.tplid == QLatin1String("0");
    const Result r = co_await m_deps.save(m_store.merchantid, sent);
    if (!guard) co_return;
    // Keeps what was sent together with whether the reply left the outcome open; the next save
    // relies on both.
    if (creating) m_create.answered(shopReplyUncertain(r), sent.toJson(m_store.merchantid));
    m_state.update([](ShopShipEditState& s) { s.busy = false; });
    // The conflict ends this save. rebase() only merges, and the user has to save again to send
    // the result.
    if (r.key() == QLatin1String("shop.conflict")) {
        co_await rebase(sent);
        co_return;
    }
    if (r.state() >= 1) {
        // Cleared before the signal, so a page that checks for unsaved edits while closing finds
        // none.
        m_state.update([](ShopShipEditState& s) { s.dirty = false; });
        Q_EMIT closeWith(true);
    }
    // Any other failure: the client has shown it; the edits stay.
}

// Has four outcomes. If the lookup stays unclear, the save stops; if no template is found, the
// create is sent again; if one is found and nothing was edited since, the page closes as saved; if
// one is found and there are later edits, the save goes on as an update.
QCoro::Task<bool> ShopShipTplEditController::checkCreate(ShopShipTpl built) {
    namespace d = shop_ship_edit_detail;
    QPointer guard = this;
    const Json sent = m_create.sent();
    const QString merchantid = m_store.merchantid;
    const auto read = m_deps.list;
    if (!read) co_return true;
    // A lambda coroutine reaches its captures through the closure object, not through its own
    // frame, so the closure has to outlive the waits inside it.
    const std::function<QCoro::Task<QList<ShopShipTpl>>()> list = keepCaptures([read, merchantid]() -> QCoro::Task<QList<ShopShipTpl>> {
        ShopShipTplList all = co_await read(merchantid);
        co_return std::move(all.tpls);
    });
    // Only stored templates count, so an empty id or "0" is passed over. The comparison uses just
    // the listed keys of the JSON that was sent, not the present state of the form.
    const std::function<bool(const ShopShipTpl&)> matches = [sent, merchantid](const ShopShipTpl& t) {
        return t.tplid != QLatin1String("0") && !t.tplid.isEmpty() && shopCreateSame(t.toJson(merchantid), sent, d::kCreateKeys);
    };
    auto looking = ShopCreateCheck::lookUp<ShopShipTpl>(list, matches);
    const ShopCreateLookup<ShopShipTpl> seen = co_await looking;
    if (!guard) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Asked before forget(), because it compares the present template with the one sent earlier.
    const bool same = m_create.same(built.toJson(merchantid));
    m_create.forget();
    if (!seen.record) co_return true;
    // The template was made: the page changes it from now on.
    const ShopShipTpl made = *seen.record;
    // The stored record becomes the base for merging, so a later conflict is measured against what
    // the server really holds.
    m_base = made;
    m_state.update([&made](ShopShipEditState& s) {
        // Only the id and version are taken over, so edits made since the first attempt stay in
        // the copy. From here isNew() is false, so the kind can no longer be changed.
        s.tpl.tplid = made.tplid;
        s.tpl.version = made.version;
    });
    if (!same) co_return true;  // what was changed since goes to it
    m_state.update([](ShopShipEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
    co_return false;
}

// Merges after a conflict without sending anything. If the list cannot be read or the template is
// no longer in it, a message is shown and the user's edits stay as they are.
QCoro::Task<> ShopShipTplEditController::rebase(ShopShipTpl mine) {
    if (!m_deps.list) co_return;
    QPointer guard = this;
    std::optional<ShopShipTplList> read;
    try {
        read = co_await m_deps.list(m_store.merchantid);
    } catch (const std::exception&) {
        read.reset();
    }
    if (!guard) co_return;
    if (!read) {
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        co_return;
    }
    const QString tplid = tpl().tplid;
    const auto it = std::find_if(read->tpls.cbegin(), read->tpls.cend(),
                                 [&tplid](const ShopShipTpl& t) { return t.tplid == tplid; });
    if (tplid == QLatin1String("0") || it == read->tpls.cend()) {
        say(QStringLiteral("shopship_gone"), MessageType::warn);
        co_return;
    }
    // What this user changed since loading stays; another editor's change to anything else is taken,
    // so the next save under the stored version reverts nothing of theirs.
    const ShopShipTpl stored = *it;
    // A three-way merge. If the minimum order was "10" at loading, is still "10" in mine and is
    // now "15" in the store, the result is "15"; a name only this user changed stays theirs.
    const ShopShipTpl merged = shopShipRebase(m_base, mine, stored);
    // Must come after the merge. With the stored record as base, each difference between mine and
    // stored would look like this user's edit and would undo the other editor's changes.
    m_base = stored;
    refill(mine, merged);
    m_state.update([&merged](ShopShipEditState& s) {
        s.tpl = merged;
        s.dirty = true;
        s.error.reset();
        ++s.fills;
    });
    say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
}

// Compares with mine, the record built from the texts, so fields the merge left alone keep exactly
// what was typed.
void ShopShipTplEditController::refill(const ShopShipTpl& mine, const ShopShipTpl& merged) {
    m_filling = true;
    if (merged.name != mine.name) m_name.setText(merged.name);
    if (merged.minOrder != mine.minOrder) m_minOrder.setText(ShopMoney::input(merged.minOrder, currency()));
    // The charge type counts too, since build() puts "0" in mine when there is no charge, even if
    // the field shows "3". If the merge brings in "item" with a fee of "0", the fees are equal but
    // the field must still be rewritten.
    if (merged.packFee != mine.packFee || merged.packPer != mine.packPer)
        m_packFee.setText(ShopMoney::input(merged.packFee, currency()));
    if (merged.radiusM != mine.radiusM) m_radius.setText(QString::number(merged.radiusM));
    if (merged.dflt != mine.dflt) m_dflt.fill(merged.dflt, currency());
    m_filling = false;
}

// A new template has nothing stored to delete, so it returns at once. The user's refusal and a
// failed delete both come back as false; the page then stays open with its edits.
QCoro::Task<> ShopShipTplEditController::remove() {
    if (m_state.get().busy || !canEdit() || isNew() || !m_deps.remove) co_return;
    QPointer guard = this;
    m_state.update([](ShopShipEditState& s) { s.busy = true; });
    const bool deleted = co_await m_deps.remove(m_store, tpl());
    if (!guard) co_return;
    m_state.update([](ShopShipEditState& s) { s.busy = false; });
    if (!deleted) co_return;
    m_state.update([](ShopShipEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

// Closes with none, which tells the opener that nothing was saved. With unsaved edits it needs a
// yes first, and it does nothing while a sheet or another question is open.
QCoro::Task<> ShopShipTplEditController::leave() {
    if (!m_state.get().dirty) {
        Q_EMIT closeWith(std::nullopt);
        co_return;
    }
    if (m_asking || !m_deps.confirmLeave) co_return;
    QPointer guard = this;
    m_asking = true;
    const bool yes = co_await m_deps.confirmLeave();
    if (!guard) co_return;
    m_asking = false;
    if (yes) Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
