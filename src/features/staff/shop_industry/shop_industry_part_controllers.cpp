/*
 * Backs the pages that edit the parts of an industry template: generic entry lists, sections, week
 * hours, capabilities and the forms for single entries. List, section and capability controllers
 * reach the working document through a callback on each use and change it in place, then report
 * through their changed callback. An entry form instead works on its own copy: confirm() collects
 * the typed fields, checks them, and passes the result to finish(), or a text key to fail(). The
 * list that opened the form puts the returned entry into the document, so leaving a form without
 * confirming changes nothing there.
 */
#include "features/staff/shop_industry/shop_industry_part_controllers.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/staff/shop_admin/shop_catalog_specs.h"
#include "services/staff/shop_admin/shop_industry_rules.h"

#include <QPointer>

namespace zk {

namespace shop_industry_part_controllers_detail {

namespace rd = shop_admin_read;

QString nameOf(const Json& value) { return shopIndustryNameOf(value, shopIndustryLang()); }

// Answers the entry itself, not a copy, so the reference holds only until the list changes. A bad
// index or an entry that is not an object gives the shared empty object, which lets callers read
// fields without checking first.
const Json& entryAt(const Json& list, int index) {
    static const Json empty = Json::object();
    if (index < 0 || index >= static_cast<int>(list.size())) return empty;
    const Json& e = list[static_cast<size_t>(index)];
    return e.is_object() ? e : empty;
}

// Opens a new entry and answers it only when its page was confirmed.
QCoro::Task<std::optional<Json>> addVia(ShopIndustryEntryOpen open, Json fresh) {
    // Without a way to open the page nothing could confirm the entry, so none is added.
    if (!open) co_return std::nullopt;
    auto opening = open(std::move(fresh));
    co_return co_await opening;
}

// Common ground of the option group, custom field and resource group lists; the caller adds the
// label and subtitle. The key is kept as a bare pointer inside the callbacks, so it has to outlive
// the spec, as the string literals passed here do.
ShopIndustryListSpec entryList(const QString& titleKey, const QString& prefix, const char* key, ShopIndustryDocRef doc,
                               std::function<void()> changed, ShopIndustryEntryOpen open,
                               std::function<Json(const Json& list)> fresh) {
    ShopIndustryListSpec s;
    s.title = zk::tr(titleKey);
    s.prefix = prefix;
    // The list is looked up again at each call instead of being held as a reference, so the
    // callbacks follow the document doc() answers at that moment.
    s.deps.items = [doc, key]() -> Json& { return shopDocList(doc(), key); };
    s.deps.changed = std::move(changed);
    s.deps.open = open;
    // The new entry is built from the list as it stands when add is called, not when the spec was
    // made, so entries added meanwhile are taken into account.
    s.deps.add = [doc, key, open, fresh = std::move(fresh)]() { return addVia(open, fresh(shopDocList(doc(), key))); };
    return s;
}

}  // namespace shop_industry_part_controllers_detail

QString shopIndustryLang() {
    // Keeps the part before the first underscore: "zh_CN" becomes "zh", "EN" becomes "en". With no
    // language set the result is "zh".
    const QString code = presentLanguageCode().section(QLatin1Char('_'), 0, 0).toLower();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

QString shopIndustryErrorText(const QString& key) {
    static const QStringList known = {
        QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),   QStringLiteral("shopm_err_name_bad"),
        QStringLiteral("shoplib_og_err_range"),    QStringLiteral("shoplib_og_err_options"), QStringLiteral("shoplib_ref_err_blocked"),
        QStringLiteral("shoplib_cf_err_options"),  QStringLiteral("shoplib_cf_err_unit"),    QStringLiteral("shoplib_rg_err_count"),  QStringLiteral("shoplib_rg_err_pattern"),
        QStringLiteral("shoplib_rg_err_seats"),    QStringLiteral("shoplib_err_category"),  QStringLiteral("shoplib_prod_err_stock"),
        QStringLiteral("shoplib_ref_err_currency"), QStringLiteral("shoplib_ref_err_amount")};
    for (const QString& k : known)
        if (k == key) return zk::tr(k);
    // A key outside the list is shown as it is, so a rule that answers a new key needs it added
    // above before the user sees a translated text.
    return key;
}

ShopIndustryNames::ShopIndustryNames(const ShopLabels& start)
    : m_zh(start.of(QStringLiteral("zh"))), m_en(start.of(QStringLiteral("en"))), m_ms(start.of(QStringLiteral("ms"))) {}

QMap<QString, TextController*> ShopIndustryNames::fields() {
    // The pointers lead to this object's own fields and are valid only as long as it lives.
    return {{QStringLiteral("zh"), &m_zh}, {QStringLiteral("en"), &m_en}, {QStringLiteral("ms"), &m_ms}};
}

ShopLabels ShopIndustryNames::read() const {
    return ShopLabels({{QStringLiteral("zh"), m_zh.value().trimmed()},
                       {QStringLiteral("en"), m_en.value().trimmed()},
                       {QStringLiteral("ms"), m_ms.value().trimmed()}});
}

ShopIndustryPrices::ShopIndustryPrices(const Json& stored) {
    namespace rd = shop_industry_part_controllers_detail::rd;
    for (const auto& [cur, amount] : rd::map(stored).items()) {
        const QString currency = toQString(cur);
        const QString minor = rd::text(amount);
        // Stored amounts are in minor units and are turned into what a user would type. If that
        // gives nothing, the row shows the stored text, so an amount that cannot be converted
        // stays visible and can be corrected.
        const QString shown = shopLibMoneyInput(minor, currency);
        m_rows.append({currency, shown.isEmpty() ? minor : shown});
    }
}

// The currency is chosen with the present rows in view; the amount starts empty.
void ShopIndustryPrices::add() { m_rows.append({shopLibMoneyNewCurrency(m_rows), QString()}); }

void ShopIndustryPrices::remove(int index) {
    if (index < 0 || index >= m_rows.size()) return;
    m_rows.removeAt(index);
    // Errors exist only after a check(), so there may be fewer of them than rows. Removing the one
    // at the same index keeps the rest beside their own rows: with errors for rows 0, 1 and 2,
    // removing row 1 moves the error of row 2 to index 1 together with its row.
    if (index < m_errors.size()) m_errors.removeAt(index);
}

void ShopIndustryPrices::setCurrency(int index, const QString& currency) {
    if (index >= 0 && index < m_rows.size()) m_rows[index].first = currency;
}

void ShopIndustryPrices::setAmount(int index, const QString& typed) {
    if (index >= 0 && index < m_rows.size()) m_rows[index].second = typed;
}

// Turns the typed rows into the stored form, an object from currency to minor amount. One bad row
// fails the whole set; the row errors are then kept for the page. No rows pass or fail by a rule
// of their own here, that is left to shopLibMoneyCheck().
std::optional<Json> ShopIndustryPrices::check() {
    QList<QPair<QString, QString>> typed;
    for (const auto& row : m_rows) typed.append({row.first, row.second.trimmed()});
    const ShopLibMoneyCheck result = shopLibMoneyCheck(typed);
    // Replaced on success as well, so errors of an earlier attempt do not linger.
    m_errors = result.rowErrors;
    if (!result.ok()) return std::nullopt;
    Json out = Json::object();
    for (const auto& [currency, minor] : result.valid) out[toStd(currency)] = toStd(minor);
    return out;
}

// ---- the generic list

ShopIndustryListController::ShopIndustryListController(ShopIndustryListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

// Entries that are not objects still get a row, so that a row's index is always the entry's index
// in the list, which open(), remove() and move() rely on.
QList<ShopIndustryRow> ShopIndustryListController::rows() const {
    namespace d = shop_industry_part_controllers_detail;
    QList<ShopIndustryRow> out;
    const Json& list = m_deps.items();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const Json& e = d::entryAt(list, i);
        out.append({m_deps.label ? m_deps.label(e) : QString(), m_deps.subtitle ? m_deps.subtitle(e) : QString()});
    }
    return out;
}

QCoro::Task<> ShopIndustryListController::add() {
    if (!m_deps.add) co_return;
    QPointer<ShopIndustryListController> guard = this;
    auto adding = m_deps.add();
    std::optional<Json> entry = co_await adding;
    // An empty answer means the entry's page was left without confirming; the list then stays as
    // it was and no change is reported.
    if (!guard || isClosed() || !entry) co_return;
    // The list is fetched only now, after the wait, because a reference taken before it might no
    // longer be the current one.
    m_deps.items().push_back(std::move(*entry));
    bump();
    if (m_deps.changed) m_deps.changed();
}

QCoro::Task<> ShopIndustryListController::open(int index) {
    namespace d = shop_industry_part_controllers_detail;
    if (!m_deps.open) co_return;
    QPointer<ShopIndustryListController> guard = this;
    const Json& list = m_deps.items();
    if (index < 0 || index >= static_cast<int>(list.size())) co_return;
    // A full copy, not a reference: it has to show after the wait whether the entry at this index
    // is still the one that was opened.
    const Json before = list[static_cast<size_t>(index)];
    auto opening = m_deps.open(d::entryAt(list, index));
    std::optional<Json> edited = co_await opening;
    if (!guard || isClosed() || !edited) co_return;
    Json& now = m_deps.items();
    // Nothing else edits the list while the entry's page covers this one; the check keeps a stale write out anyway.
    if (index >= static_cast<int>(now.size()) || now[static_cast<size_t>(index)] != before) co_return;
    // The entry is replaced as a whole by the page's answer; it is not merged with the old one.
    now[static_cast<size_t>(index)] = std::move(*edited);
    if (m_deps.changed) m_deps.changed();
    bump();
}

void ShopIndustryListController::remove(int index) {
    Json& list = m_deps.items();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + index);
    bump();
    if (m_deps.changed) m_deps.changed();
}

// The target is the index the entry has afterwards. For A, B, C and a move from 0 to 2, taking A
// out leaves B, C, and inserting at 2 gives B, C, A. From 2 to 0 the result is C, A, B. Because
// the entry is removed before it is inserted, no correction of the index is needed in either
// direction.
void ShopIndustryListController::move(int from, int to) {
    Json& list = m_deps.items();
    const int n = static_cast<int>(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    // Taken out of its slot before the erase, which would destroy it.
    Json entry = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(entry));
    bump();
    if (m_deps.changed) m_deps.changed();
}

// Sets neither open nor add, so those two calls of the list controller return at once: shipping
// templates can be reordered and removed here, but not edited or created.
ShopIndustryListSpec shopIndustryShipList(ShopIndustryDocRef doc, std::function<void()> changed) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryListSpec s;
    s.title = zk::tr(QStringLiteral("shoplib_ind_ship_title"));
    s.prefix = QStringLiteral("shoplib_ship");
    s.hint = zk::tr(QStringLiteral("shoplib_ship_hint"));
    s.deps.items = [doc]() -> Json& { return shopDocList(doc(), "ship_tpls"); };
    s.deps.label = [](const Json& e) { return d::rd::text(d::rd::at(e, "key")); };
    s.deps.subtitle = [](const Json& e) {
        return zk::tr(QStringLiteral("shoplib_ship_line"), {{QStringLiteral("cur"), d::rd::text(d::rd::at(e, "currency"))}});
    };
    s.deps.changed = std::move(changed);
    return s;
}

ShopIndustryListSpec shopIndustryOgList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openGroup) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryListSpec s = d::entryList(QStringLiteral("shoplib_ind_optgroups_title"), QStringLiteral("shoplib_og"), "optgroups",
                                          std::move(doc), std::move(changed), std::move(openGroup), &shopOgNew);
    s.deps.label = [](const Json& g) { return d::nameOf(d::rd::at(g, "name")); };
    s.deps.subtitle = [](const Json& g) {
        // Only "2" means several options may be picked; any other value, a missing one included,
        // is shown as a single pick, the same reading setPick() applies.
        const bool several = d::rd::text(d::rd::at(g, "pick")) == QLatin1String("2");
        return zk::trCount(QStringLiteral("shoplib_og_line"), d::rd::list(d::rd::at(g, "options")).size(),
                           {{QStringLiteral("pick"), several ? zk::tr(QStringLiteral("shoplib_og_pick_2"))
                                                             : zk::tr(QStringLiteral("shoplib_og_pick_1"))}});
    };
    return s;
}

ShopIndustryListSpec shopIndustryCfList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openField) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryListSpec s = d::entryList(QStringLiteral("shoplib_ind_cfields_title"), QStringLiteral("shoplib_cf"), "cfields",
                                          std::move(doc), std::move(changed), std::move(openField), &shopCfNew);
    s.deps.label = [](const Json& f) { return d::nameOf(d::rd::at(f, "label")); };
    s.deps.subtitle = [](const Json& f) {
        QString line = zk::tr(QStringLiteral("shop_type_") + shopCfTypeOf(d::rd::at(f, "type")));
        // The required flag is compared as text, so the reader's text form of the value decides,
        // and anything but "1" adds no remark.
        if (d::rd::text(d::rd::at(f, "required")) == QLatin1String("1"))
            line += QStringLiteral(" · ") + zk::tr(QStringLiteral("shoplib_cf_required"));
        return line;
    };
    return s;
}

ShopIndustryListSpec shopIndustryRgList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openGroup) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryListSpec s = d::entryList(QStringLiteral("shoplib_ind_resgroups_title"), QStringLiteral("shoplib_rg"), "resgroups",
                                          std::move(doc), std::move(changed), std::move(openGroup), &shopRgNew);
    s.deps.label = [](const Json& g) { return d::nameOf(d::rd::at(g, "name")); };
    s.deps.subtitle = [](const Json& g) {
        // The number comes from shopRgCount() rather than from a field read here, and the kind's
        // number completes the text key: kind 3 gives "shopres_kind_3".
        return zk::trCount(
            QStringLiteral("shoplib_rg_line"), shopRgCount(g),
            {{QStringLiteral("kind"), zk::tr(QStringLiteral("shopres_kind_") + QString::number(shopRgKindOf(g)))}});
    };
    return s;
}

// ---- sections

ShopIndustrySectionsController::ShopIndustrySectionsController(ShopIndustryDocRef doc, std::function<void()> changed,
                                                               ShopIndustryNameAsk askName, QObject* parent)
    : BaseController(parent), m_doc(std::move(doc)), m_changed(std::move(changed)), m_askName(std::move(askName)) {
    updateTitle(zk::tr(QStringLiteral("shoplib_ind_sections_title")));
}

// Flattens the two levels into one list, each parent directly followed by its children. Rows carry
// positions, with -1 as the child of a top section: A with children B and C, then D, gives (0,-1),
// (0,0), (0,1), (1,-1). These are the pairs that rename() and remove() expect, and they hold only
// until the sections change.
QList<ShopIndustrySecRow> ShopIndustrySectionsController::rows() const {
    namespace d = shop_industry_part_controllers_detail;
    QList<ShopIndustrySecRow> out;
    const Json& list = d::rd::list(d::rd::at(m_doc(), "sections"));
    for (int t = 0; t < static_cast<int>(list.size()); ++t) {
        const Json& top = list[static_cast<size_t>(t)];
        out.append({d::rd::text(d::rd::at(top, "key")), d::nameOf(d::rd::at(top, "name")), t, -1});
        const Json& children = d::rd::list(d::rd::at(top, "children"));
        for (int c = 0; c < static_cast<int>(children.size()); ++c) {
            const Json& child = children[static_cast<size_t>(c)];
            out.append({d::rd::text(d::rd::at(child, "key")), d::nameOf(d::rd::at(child, "name")), t, c});
        }
    }
    return out;
}

// Called only after the document really changed; an edit that was refused or left raises nothing.
void ShopIndustrySectionsController::done() {
    m_changes.set(m_changes.get() + 1);
    if (m_changed) m_changed();
}

QCoro::Task<> ShopIndustrySectionsController::rename(int top, int child) {
    namespace d = shop_industry_part_controllers_detail;
    if (!m_askName) co_return;
    QPointer<ShopIndustrySectionsController> guard = this;
    const Json& tops = d::rd::list(d::rd::at(m_doc(), "sections"));
    // A negative child means the top section itself. A position that does not exist leads to the
    // empty object, so the name dialog opens without text.
    const Json& sec = child < 0 ? d::entryAt(tops, top) : d::entryAt(d::rd::list(d::rd::at(d::entryAt(tops, top), "children")), child);
    // The labels are read out of the section before the wait, and the references into the document
    // are not used after it.
    auto asking = m_askName(zk::tr(QStringLiteral("shoplib_sec_rename")), ShopLabels::fromJson(d::rd::at(sec, "name")));
    const std::optional<ShopLabels> name = co_await asking;
    if (!guard || isClosed() || !name) co_return;
    // The document is fetched again, and the position is applied to the sections as they are now.
    // If shopSectionRename() answers false, the page is not marked as changed.
    if (shopSectionRename(m_doc(), ShopSecAt{top, child}, *name)) done();
}

QCoro::Task<> ShopIndustrySectionsController::add(int parent) {
    if (!m_askName) co_return;
    QPointer<ShopIndustrySectionsController> guard = this;
    auto asking = m_askName(zk::tr(QStringLiteral("shoplib_sec_add")), ShopLabels());
    const std::optional<ShopLabels> name = co_await asking;
    if (!guard || isClosed() || !name) co_return;
    // The answer is the new section's key; an empty one means none was added, so nothing is
    // reported.
    if (!shopSectionAdd(m_doc(), parent, *name).isEmpty()) done();
}

void ShopIndustrySectionsController::remove(int top, int child) {
    if (shopSectionDelete(m_doc(), ShopSecAt{top, child})) done();
}

// ---- week hours

ShopIndustryWeekController::ShopIndustryWeekController(std::function<Json()> week, std::function<void(Json)> store, QObject* parent)
    : BaseController(parent), m_week(std::move(week)), m_store(std::move(store)) {
    updateTitle(zk::tr(QStringLiteral("shoplib_ind_hours_title")));
}

// Read through the callback at each call; this controller keeps no week of its own that could fall
// behind the stored one.
QList<ShopSeg> ShopIndustryWeekController::day(int d) const { return shopWeekDay(m_week(), d); }

void ShopIndustryWeekController::setDay(int d, const QList<ShopSeg>& segs) {
    // Days run from 1 to 7. Anything else is dropped before the week is read, as is a change with
    // nowhere to store it.
    if (d < 1 || d > 7 || !m_store) return;
    // One day is exchanged inside the whole week and the whole week is handed back, so the other
    // days come from what is stored at this moment.
    m_store(shopWeekWith(m_week(), d, segs));
    m_changes.set(m_changes.get() + 1);
}

// ---- capabilities

ShopIndustryCapsController::ShopIndustryCapsController(ShopIndustryDocRef doc, std::function<void()> changed,
                                                       ShopIndustryCapsLoad load, QObject* parent)
    : BaseController(parent), m_doc(std::move(doc)), m_changed(std::move(changed)), m_load(std::move(load)) {
    updateTitle(zk::tr(QStringLiteral("shoplib_ind_caps_title")));
}

void ShopIndustryCapsController::onInit() {
    BaseController::onInit();
    launch(load());
}

QCoro::Task<> ShopIndustryCapsController::load() {
    QPointer<ShopIndustryCapsController> guard = this;
    // The failure is cleared and shown as cleared before reading, so a repeated load does not keep
    // the old error on the page meanwhile.
    m_failed = false;
    bump();
    if (!m_load) {
        m_failed = true;
        bump();
        co_return;
    }
    try {
        auto reading = m_load();
        QList<std::pair<QString, QString>> caps = co_await reading;
        if (!guard || isClosed()) co_return;
        // Set only on success. After a failed repeat the list of an earlier load stays, with
        // m_failed set beside it.
        m_caps = std::move(caps);
    } catch (const ShopAdminError&) {
        if (!guard || isClosed()) co_return;
        m_failed = true;
    }
    bump();
}

QList<ShopIndustryCapRow> ShopIndustryCapsController::rows() const {
    QList<ShopIndustryCapRow> out;
    // No list yet is kept apart from a loaded list that is empty; both give no rows here.
    if (!m_caps) return out;
    for (const auto& [code, name] : *m_caps)
        out.append({code, name.isEmpty() ? code : name, shopCapChoice(m_doc(), code), shopCapOptions(code)});
    return out;
}

void ShopIndustryCapsController::choose(const QString& code, int choice) {
    // Choosing the present value again is no change, so the template does not become dirty by it.
    // A choice the capability does not offer is ignored.
    if (shopCapChoice(m_doc(), code) == choice || !shopCapOptions(code).contains(choice)) return;
    shopCapChoose(m_doc(), code, choice);
    bump();
    if (m_changed) m_changed();
}

// ---- entries

ShopIndustryEntryController::ShopIndustryEntryController(Json entry, Done done, QObject* parent)
    : BaseController(parent), m_entry(entry.is_object() ? std::move(entry) : Json::object()), m_done(std::move(done)) {}

// The confirmed entry replaces m_entry before the page is told, so whoever reads it in reaction
// finds the new one. The callback comes last, and nothing of this object is used after it has
// returned.
void ShopIndustryEntryController::finish(Json entry) {
    m_error.clear();
    m_entry = std::move(entry);
    bump();
    if (m_done) m_done(m_entry);
}

// Leaves m_entry and the typed fields alone, so the user can correct the input and confirm again.
void ShopIndustryEntryController::fail(const QString& key) {
    m_error = shopIndustryErrorText(key);
    bump();
}

ShopIndustryOgController::ShopIndustryOgController(Json group, ShopIndustryEntryOpen openOption, Done done, QObject* parent)
    : ShopIndustryEntryController(std::move(group), std::move(done), parent), m_form(ShopIndOgForm::fromJson(m_entry)),
      m_openOption(std::move(openOption)), m_name(m_form.name), m_min(m_form.min), m_max(m_form.max) {
    // The form above is read from m_entry, not from the parameter, which has already been moved
    // into the base class. The text fields in turn start from the form.
    updateTitle(zk::tr(QStringLiteral("shoplib_og_edit")));
}

// One row for each option in its order, so that the row's index can be passed to editOption() and
// removeOption(). The subtitle joins the default mark and the prices, and is empty when there is
// neither.
QList<ShopIndustryRow> ShopIndustryOgController::options() const {
    QList<ShopIndustryRow> out;
    for (const Json& o : m_form.options) {
        const ShopIndOptForm opt = ShopIndOptForm::fromJson(o);
        QStringList parts;
        if (opt.dflt) parts.append(zk::tr(QStringLiteral("shoplib_og_dflt")));
        const QString prices = shopRefPricesLine(opt.ref);
        if (!prices.isEmpty()) parts.append(prices);
        out.append({opt.name.pick(shopIndustryLang()), parts.join(QStringLiteral(" · "))});
    }
    return out;
}

void ShopIndustryOgController::setPick(const QString& pick) {
    // Any value but "2" becomes "1", so the form holds no third state.
    m_form.pick = pick == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
}

QCoro::Task<> ShopIndustryOgController::editOption(int index) {
    if (!m_openOption) co_return;
    QPointer<ShopIndustryOgController> guard = this;
    // An index outside the list, such as -1, asks for a new option. This is decided before the
    // wait, so an edit of an existing option can never end as an added one.
    const bool fresh = index < 0 || index >= static_cast<int>(m_form.options.size());
    const Json start = fresh ? shopOptNew() : m_form.options[static_cast<size_t>(index)];
    auto opening = m_openOption(start);
    std::optional<Json> edited = co_await opening;
    if (!guard || isClosed() || !edited) co_return;
    // The option goes into the form only. It reaches the group when confirm() writes the form, so
    // leaving the group's page drops it.
    if (fresh) m_form.options.push_back(std::move(*edited));
    else if (index < static_cast<int>(m_form.options.size())) m_form.options[static_cast<size_t>(index)] = std::move(*edited);
    bump();
}

void ShopIndustryOgController::removeOption(int index) {
    if (index < 0 || index >= static_cast<int>(m_form.options.size())) return;
    m_form.options.erase(m_form.options.begin() + index);
    bump();
}

// Typed texts live in their fields until now, so they are read into the form first; checking
// earlier would judge the values the page was opened with.
void ShopIndustryOgController::confirm() {
    m_form.name = m_name.read();
    m_form.min = m_min.value().trimmed();
    m_form.max = m_max.value().trimmed();
    if (const auto key = shopOgError(m_form)) return fail(*key);
    // The form is written over a copy of the entry instead of an empty object, so fields
    // shopOgWrite() does not touch are carried along, and m_entry stays unchanged until finish().
    Json group = m_entry;
    shopOgWrite(group, m_form);
    finish(std::move(group));
}

ShopIndustryOptController::ShopIndustryOptController(Json option, Done done, QObject* parent)
    : ShopIndustryEntryController(std::move(option), std::move(done), parent), m_form(ShopIndOptForm::fromJson(m_entry)),
      m_name(m_form.name), m_prices(m_form.ref) {
    updateTitle(zk::tr(QStringLiteral("shoplib_og_opt_edit")));
}

void ShopIndustryOptController::confirm() {
    m_form.name = m_name.read();
    const std::optional<Json> ref = m_prices.check();
    // With a bad amount the form keeps its former prices. The check below is told about the
    // failure separately, since those former prices alone would look fine.
    if (ref) m_form.ref = *ref;
    if (const auto key = shopOptError(m_form, ref.has_value())) return fail(*key);
    Json option = m_entry;
    shopOptWrite(option, m_form);
    finish(std::move(option));
}

ShopIndustryCfController::ShopIndustryCfController(Json field, ShopIndustryNameAsk askName, Done done, QObject* parent)
    : ShopIndustryEntryController(std::move(field), std::move(done), parent), m_form(ShopIndCfForm::fromJson(m_entry)),
      m_askName(std::move(askName)), m_label(m_form.label), m_unit(m_form.unit) {
    updateTitle(zk::tr(QStringLiteral("shoplib_cf_edit")));
}

// Depends on the chosen type, so both answers may change with setType(), which therefore raises a
// change.
bool ShopIndustryCfController::hasUnit() const { return ShopFieldTypes::hasUnit(m_form.type); }
bool ShopIndustryCfController::hasChoices() const { return ShopFieldTypes::hasOptions(m_form.type); }

// The texts are in the order of the form's options, so an index into this list is the one
// editChoice() and removeChoice() take.
QStringList ShopIndustryCfController::choices() const {
    QStringList out;
    for (const Json& c : m_form.options) out.append(shop_industry_part_controllers_detail::nameOf(c));
    return out;
}

void ShopIndustryCfController::setType(const QString& type) {
    // Only the type changes. Unit and choices stay in the form, so switching to another type and
    // back before confirming does not lose them.
    if (!shopCfTypes().contains(type) || type == m_form.type) return;
    m_form.type = type;
    bump();
}

QCoro::Task<> ShopIndustryCfController::editChoice(int index) {
    if (!m_askName) co_return;
    QPointer<ShopIndustryCfController> guard = this;
    // Any index outside the list means a new choice; it starts with empty labels and the dialog
    // gets the title for adding.
    const bool fresh = index < 0 || index >= static_cast<int>(m_form.options.size());
    const ShopLabels start = fresh ? ShopLabels() : ShopLabels::fromJson(m_form.options[static_cast<size_t>(index)]);
    auto asking = m_askName(fresh ? zk::tr(QStringLiteral("shoplib_cf_opt_add")) : zk::tr(QStringLiteral("shoplib_cf_opt_edit")), start);
    const std::optional<ShopLabels> name = co_await asking;
    if (!guard || isClosed() || !name) co_return;
    // The labels replace the whole choice, and, as with the other form edits, only inside the form
    // until confirm().
    if (fresh) m_form.options.push_back(name->toJson());
    else if (index < static_cast<int>(m_form.options.size())) m_form.options[static_cast<size_t>(index)] = name->toJson();
    bump();
}

void ShopIndustryCfController::removeChoice(int index) {
    if (index < 0 || index >= static_cast<int>(m_form.options.size())) return;
    m_form.options.erase(m_form.options.begin() + index);
    bump();
}

// Label and unit are taken from their fields just before the check; the type and the choices were
// already put into the form by their own calls.
void ShopIndustryCfController::confirm() {
    m_form.label = m_label.read();
    m_form.unit = m_unit.value();
    if (const auto key = shopCfError(m_form)) return fail(*key);
    Json field = m_entry;
    shopCfWrite(field, m_form);
    finish(std::move(field));
}

ShopIndustryRgController::ShopIndustryRgController(Json group, Done done, QObject* parent)
    : ShopIndustryEntryController(std::move(group), std::move(done), parent), m_form(ShopIndRgForm::fromJson(m_entry)),
      m_name(m_form.name), m_pattern(m_form.pattern), m_count(m_form.count), m_seats(m_form.seats) {
    updateTitle(zk::tr(QStringLiteral("shoplib_rg_edit")));
}

void ShopIndustryRgController::setKind(qint64 kind) {
    // Kinds run from 1 to 4; anything else leaves the present kind. No change is raised here,
    // unlike in setType().
    if (kind >= 1 && kind <= 4) m_form.kind = kind;
}

// Count and seats go to the check as trimmed text, so input that is no number is still there for
// shopRgError() to judge.
void ShopIndustryRgController::confirm() {
    m_form.name = m_name.read();
    m_form.count = m_count.value().trimmed();
    m_form.seats = m_seats.value().trimmed();
    m_form.pattern = m_pattern.read();
    if (const auto key = shopRgError(m_form)) return fail(*key);
    Json group = m_entry;
    shopRgWrite(group, m_form);
    finish(std::move(group));
}

// ---- preset products

namespace shop_industry_part_controllers_detail {

// A new product of the chosen kind, through its page; none when any step was left.
QCoro::Task<std::optional<Json>> addProduct(ShopIndustryProdPorts ports, ShopIndustryEntryOpen open) {
    // Needs both the question for the kind and the product's page; without either, no product
    // could be completed.
    if (!ports.chooseKind || !open) co_return std::nullopt;
    auto choosing = ports.chooseKind();
    const std::optional<QString> kind = co_await choosing;
    if (!kind) co_return std::nullopt;
    Json fresh;
    // Only "catalog" leads to the catalog question. Any other kind gives an embedded product, one
    // that carries its own document.
    if (*kind == QLatin1String("catalog")) {
        if (!ports.pickCatalog) co_return std::nullopt;
        auto picking = ports.pickCatalog();
        const std::optional<QString> id = co_await picking;
        // An empty id is treated like a picker closed without a choice, so no product is made that
        // refers to nothing.
        if (!id || id->isEmpty()) co_return std::nullopt;
        fresh = shopProdFromCatalog(*id);
    } else {
        fresh = shopProdEmbedded();
    }
    auto opening = open(std::move(fresh));
    co_return co_await opening;
}

}  // namespace shop_industry_part_controllers_detail

// Collects what a product may refer to, as keys with shown names. The result is made of copies, so
// it shows the template as it was at this call and does not follow later edits.
ShopIndustryProdChoices shopIndustryProdChoices(const Json& doc) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryProdChoices c;
    for (const Json& sec : d::rd::list(d::rd::at(doc, "sections"))) {
        const QString name = d::nameOf(d::rd::at(sec, "name"));
        // A parent comes before its children, and a child carries the parent's name: "Drinks" and
        // then "Drinks / Tea". This keeps children of the same name under different parents apart.
        c.sections.append({d::rd::text(d::rd::at(sec, "key")), name});
        for (const Json& child : d::rd::list(d::rd::at(sec, "children")))
            c.sections.append({d::rd::text(d::rd::at(child, "key")), name + QStringLiteral(" / ") + d::nameOf(d::rd::at(child, "name"))});
    }
    for (const Json& g : d::rd::list(d::rd::at(doc, "optgroups")))
        c.optgroups.append({d::rd::text(d::rd::at(g, "key")), d::nameOf(d::rd::at(g, "name"))});
    for (const Json& t : d::rd::list(d::rd::at(doc, "ship_tpls"))) {
        const QString key = d::rd::text(d::rd::at(t, "key"));
        // Products name a shipping template by its key, so one without a key cannot be chosen and
        // is left out.
        if (!key.isEmpty()) c.ships.append(key);
    }
    return c;
}

ShopIndustryListSpec shopIndustryProdList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryProdPorts ports,
                                          ShopIndustryEntryOpen openProduct) {
    namespace d = shop_industry_part_controllers_detail;
    ShopIndustryListSpec s;
    s.title = zk::tr(QStringLiteral("shoplib_ind_products_title"));
    s.prefix = QStringLiteral("shoplib_prod");
    s.hint = zk::tr(QStringLiteral("shoplib_prod_hint"));
    s.deps.items = [doc]() -> Json& { return shopDocList(doc(), "products"); };
    s.deps.label = [](const Json& p) { return shopIndustryProductTitle(p, shopIndustryLang()); };
    s.deps.subtitle = [](const Json& p) {
        QStringList facts;
        const QString prices = shopRefPricesLine(d::rd::at(p, "price"));
        if (!prices.isEmpty()) facts.append(prices);
        const qsizetype n = d::rd::list(d::rd::at(p, "sections")).size();
        if (n > 0) facts.append(zk::tr(QStringLiteral("shoplib_prod_sections_n"), {{QStringLiteral("n"), QString::number(n)}}));
        // The mere presence of the field counts, whatever it holds; the same goes for the sale
        // window below.
        if (p.contains("stock")) facts.append(zk::tr(QStringLiteral("shoplib_prod_has_stock")));
        if (p.contains("sale_window")) facts.append(zk::tr(QStringLiteral("shoplib_prod_has_window")));
        return facts.join(QStringLiteral(" · "));
    };
    s.deps.changed = std::move(changed);
    s.deps.open = openProduct;
    // The ports are copied into the callback, so the list can add products after the caller's own
    // ports are gone.
    s.deps.add = [ports, openProduct]() { return d::addProduct(ports, openProduct); };
    return s;
}

ShopIndustryProdController::ShopIndustryProdController(Json product, ShopIndustryProdChoices choices, ShopIndustryProdPorts ports,
                                                       Done done, QObject* parent)
    : ShopIndustryEntryController(std::move(product), std::move(done), parent), m_form(ShopIndProdForm::fromJson(m_entry)),
      m_choices(std::move(choices)), m_ports(std::move(ports)), m_title(m_form.title), m_resetN(m_form.resetN),
      m_prices(m_form.price) {
    namespace d = shop_industry_part_controllers_detail;
    // An embedded product has no catalog entry to name, so only a catalog product shows its id in
    // the title.
    updateTitle(m_form.embedded ? zk::tr(QStringLiteral("shoplib_prod_embedded"))
                                : zk::tr(QStringLiteral("shoplib_prod_catalog"),
                                         {{QStringLiteral("id"), d::rd::text(d::rd::at(m_entry, "catalogid"))}}));
}

QString ShopIndustryProdController::categoryText() const {
    namespace d = shop_industry_part_controllers_detail;
    const QString code = d::rd::text(d::rd::at(m_form.doc, "category"));
    // Both an empty code and "0" stand for no category and show nothing.
    if (code.isEmpty() || code == QLatin1String("0")) return {};
    const QString name = m_ports.categoryName ? m_ports.categoryName(code) : QString();
    // A code without a known name is still shown, for example as "#12", so the page does not look
    // as if no category were set.
    return name.isEmpty() ? QStringLiteral("#") + code : name;
}

QString ShopIndustryProdController::resetPer() const {
    const QString per = shop_industry_part_controllers_detail::rd::text(shop_industry_part_controllers_detail::rd::at(m_form.reset, "per"));
    // The default is only what is shown; it is not put into the form, which changes when
    // setReset() is called.
    return per.isEmpty() ? QStringLiteral("day") : per;
}

QString ShopIndustryProdController::resetHow() const {
    const QString how = shop_industry_part_controllers_detail::rd::text(shop_industry_part_controllers_detail::rd::at(m_form.reset, "how"));
    return how.isEmpty() ? QStringLiteral("fill") : how;
}

QList<ShopSeg> ShopIndustryProdController::windowDay(int d) const { return shopWeekDay(m_form.window, d); }

// A key that is not among the template's shipping choices is shown as none. The form itself keeps
// it until setShip() is called.
QString ShopIndustryProdController::ship() const { return m_choices.ships.contains(m_form.ship) ? m_form.ship : QString(); }

void ShopIndustryProdController::setSections(const QStringList& keys) { m_form.sections = keys; }
void ShopIndustryProdController::setOptgroups(const QStringList& keys) { m_form.optgroups = keys; }

void ShopIndustryProdController::setStockOn(bool on) {
    // Only the switch changes: the mode and the reset values stay in the form, so turning the
    // stock off and on again brings them back.
    if (m_form.stockOn == on) return;
    m_form.stockOn = on;
    bump();
}

void ShopIndustryProdController::setStockMode(qint64 mode) {
    // Modes run from 0 to 3; others are ignored, and choosing the present one raises no change.
    if (mode < 0 || mode > 3 || mode == m_form.stockMode) return;
    m_form.stockMode = mode;
    bump();
}

void ShopIndustryProdController::setReset(const char* key, const QString& value) {
    // The loaded value may be something other than an object, which could not take a named field;
    // it is then replaced by an empty one.
    if (!m_form.reset.is_object()) m_form.reset = Json::object();
    m_form.reset[key] = toStd(value);
}

void ShopIndustryProdController::setWindowOn(bool on) {
    if (m_form.windowOn == on) return;
    // The days stay in the form when the window is switched off, so switching it on again shows
    // the same hours.
    m_form.windowOn = on;
    bump();
}

void ShopIndustryProdController::setWindowDay(int d, const QList<ShopSeg>& segs) {
    if (d < 1 || d > 7) return;
    // Exchanges one day, 1 to 7, and leaves the other days of the window as they are.
    m_form.window = shopWeekWith(m_form.window, d, segs);
    bump();
}

// A key that is not offered clears the choice instead of being ignored, so a product cannot be
// given an unknown shipping template.
void ShopIndustryProdController::setShip(const QString& key) { m_form.ship = m_choices.ships.contains(key) ? key : QString(); }

QCoro::Task<> ShopIndustryProdController::pickCategory() {
    // The category is written into the product's own document, so a catalog product does not get
    // this choice.
    if (!m_form.embedded || !m_ports.pickCategory) co_return;
    QPointer<ShopIndustryProdController> guard = this;
    auto picking = m_ports.pickCategory();
    const std::optional<QString> code = co_await picking;
    if (!guard || isClosed() || !code) co_return;
    m_form.doc["category"] = toStd(*code);
    bump();
}

bool ShopIndustryProdController::canViewCatalog() const {
    namespace d = shop_industry_part_controllers_detail;
    // Needs three things at once: a catalog product, a page to show it on, and an id to open.
    // viewCatalog() checks the same again, so calling it without a visible button does nothing.
    return !m_form.embedded && bool(m_ports.viewCatalog) && !d::rd::text(d::rd::at(m_entry, "catalogid")).isEmpty();
}

QCoro::Task<> ShopIndustryProdController::viewCatalog() {
    namespace d = shop_industry_part_controllers_detail;
    if (!canViewCatalog()) co_return;
    // Nothing waits on the entry's page: this page keeps its edits whatever happens there.
    auto viewing = m_ports.viewCatalog(d::rd::text(d::rd::at(m_entry, "catalogid")));
    co_await viewing;
}

// Collects title, reset number and prices, then lets shopProdCheck() decide on the whole form at
// once. The single price errors stay in m_prices for their rows, while fail() shows the one text
// for the page.
void ShopIndustryProdController::confirm() {
    m_form.title = m_title.read();
    m_form.resetN = m_resetN.value();
    const std::optional<Json> price = m_prices.check();
    // The form carries the outcome of the price check as a flag, because m_form.price keeps its
    // former value when the typed prices are bad and would not reveal the failure.
    m_form.pricesValid = price.has_value();
    if (price) m_form.price = *price;
    if (const auto key = shopProdCheck(m_form)) return fail(*key);
    // Written over a copy, so fields outside the form survive as far as shopProdWrite() leaves
    // them alone, and a failed check above has not altered m_entry.
    Json product = m_entry;
    shopProdWrite(product, m_form);
    finish(std::move(product));
}

}  // namespace zk
