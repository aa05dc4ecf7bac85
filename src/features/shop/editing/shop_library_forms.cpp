/*
 * Keeps an editable copy of an option group or custom field apart from the list's record, checks
 * it and merges it with a copy saved elsewhere. Typed text lives in the controllers and reaches
 * the working copy only through read(), which therefore has to run before a save, and before a
 * merge that should see the latest typing. merge() compares the working copy, the base and their
 * copy field by field, takes what only they changed and lists the rest as clashes. pickClash()
 * then settles one clash at a time, and syncField() brings the inputs in line with any value taken
 * from them.
 */
#include "features/shop/editing/shop_library_forms.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/product/shop_product_api.h"

#include <QTextBoundaryFinder>

#include <functional>

namespace zk {

namespace shop_library_forms_detail {

namespace rd = shop_read;

void setLabels(ShopLangControllers& controllers, const ShopLabels& labels) { controllers.set(labels); }

// -1 for anything that is not a whole number.
qint64 intOf(const TextController& text) {
    // A typed "-1" gives the same result as unreadable text, so callers can only use this for
    // numbers that must not be negative.
    bool ok = false;
    const qint64 v = text.value().trimmed().toLongLong(&ok);
    return ok ? v : -1;
}

// One unit of merging: keys decide whether it changed, copy moves it. Both must cover the same
// members, else a change would be noticed but not carried over, or carried over unnoticed. The
// name is what clashes and syncField() go by.
template <typename T>
struct LibField {
    const char* name;
    QList<const char*> keys;  // of the write form
    std::function<void(T&, const T&)> copy;
};

// A missing key becomes null, so a key absent in one copy equals a null in another instead of
// counting as a change.
Json partOf(const Json& form, const QList<const char*>& keys) {
    Json out = Json::object();
    for (const char* key : keys) out[key] = form.contains(key) ? form.at(key) : Json();
    return out;
}

// Field by field: what only they changed is taken, what both changed differently is a clash.
template <typename T>
QStringList mergeInto(T& mine, const T& base, const T& theirs, const QList<LibField<T>>& fields,
                      QList<ShopLibClash>& clashes, const std::function<QString(const T&, const QString&)>& textOf) {
    // All three write forms are taken before the loop, so copying one field into mine cannot
    // affect how a later field is judged.
    const Json b = base.toWrite(QString()), t = theirs.toWrite(QString()), m = mine.toWrite(QString());
    QStringList taken;
    clashes.clear();
    for (const LibField<T>& f : fields) {
        const Json pb = partOf(b, f.keys), pt = partOf(t, f.keys), pm = partOf(m, f.keys);
        // With a base unit_max of 5: theirs 5 keeps mine, whatever it is; theirs 8 against mine 8
        // needs nothing; theirs 8 against mine 5 is taken; theirs 8 against mine 6 is a clash.
        if (pt == pb || pt == pm) continue;
        const QString name = QString::fromLatin1(f.name);
        if (pm == pb) {
            f.copy(mine, theirs);
            taken << name;
        } else {
            // Mine stays in the working copy until the user decides, so an unsettled clash means
            // our value.
            clashes.append({name, textOf(mine, name), textOf(theirs, name)});
        }
    }
    return taken;
}

const QList<LibField<ShopOptGroup>>& ogFields() {
    using G = ShopOptGroup;
    // The pick kind and its range form one field, so a merge cannot join their kind with our
    // minimum and maximum.
    static const QList<LibField<G>> fields = {
        {"name", {"name"}, [](G& to, const G& from) { to.name = from.name; }},
        {"pick", {"pick", "min_n", "max_n"},
         [](G& to, const G& from) {
             to.pick = from.pick;
             to.minN = from.minN;
             to.maxN = from.maxN;
         }},
        {"unit_max", {"unit_max"}, [](G& to, const G& from) { to.unitMax = from.unitMax; }},
        {"options", {"options"}, [](G& to, const G& from) { to.options = from.options; }},
    };
    return fields;
}

const QList<LibField<ShopCField>>& cfFields() {
    using F = ShopCField;
    // rkind and unit go with the type they belong to, so they are merged as one field.
    static const QList<LibField<F>> fields = {
        {"label", {"label"}, [](F& to, const F& from) { to.label = from.label; }},
        {"type", {"type", "rkind", "unit"},
         [](F& to, const F& from) {
             to.type = from.type;
             to.rkind = from.rkind;
             to.unit = from.unit;
         }},
        {"options", {"options"}, [](F& to, const F& from) { to.options = from.options; }},
        {"required", {"required"}, [](F& to, const F& from) { to.required = from.required; }},
        {"apply", {"apply"}, [](F& to, const F& from) { to.apply = from.apply; }},
    };
    return fields;
}

// An option's name is either a map of labels or plain text; plain text is shown as it is in every
// language.
QString cfOptionName(const Json& option, const QString& lang) {
    const Json& name = rd::at(option, "name");
    if (!name.is_object()) return rd::str(name);
    return ShopLabels::fromJson(name).of(lang);
}

}  // namespace shop_library_forms_detail

namespace lfd = shop_library_forms_detail;

QString shopCfApplyMode(const Json& apply) {
    // Only a boolean true counts as "all"; {"all": false} or {"all": 1} falls through to the list
    // checks. An empty or unreadable map ends as "some".
    if (apply.is_object() && apply.contains("all") && apply.at("all").is_boolean() && apply.at("all").get<bool>())
        return QStringLiteral("all");
    if (apply.is_object() && apply.contains("categories") && apply.at("categories").is_array()) return QStringLiteral("cat");
    return QStringLiteral("some");
}

QString shopTextBlockedField(const Result& result) {
    const std::optional<Json> args = ShopProductApi::shopErrArgs(result);
    if (!args || !args->is_object()) return QString();
    return lfd::rd::str(lfd::rd::at(*args, "field"));
}

int shopGraphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns -1 past the end, so empty text counts 0. An emoji built
    // from several code points counts once, where QString::size() would count each UTF-16 unit.
    int n = 0;
    while (finder.toNextBoundary() > 0) ++n;
    return n;
}

// Option groups.

ShopOgForm::ShopOgForm(const std::optional<ShopOptGroup>& group, QString storeLang, QString currency,
                       ShopLocalNumbers& numbers)
    : m_lang(storeLang.isEmpty() ? QStringLiteral("zh") : std::move(storeLang)), m_cur(std::move(currency)),
      m_numbers(&numbers), m_isNew(!group) {
    if (group) {
        // Through the JSON form: nothing is shared with the list's record, and each option gets a new serial.
        Json json = group->toWrite(QString());
        // These values are set from the record explicitly, so the copy has them whatever the write
        // form carries. Options are matched by position, within the shorter of the two lists.
        json["in_use"] = group->inUse;
        json["name_text"] = toStd(group->nameText);
        for (qsizetype i = 0; i < group->options.size() && i < qsizetype(json["options"].size()); ++i)
            json["options"][std::size_t(i)]["name_text"] = toStd(group->options.at(i).nameText);
        g = ShopOptGroup::fromJson(json, numbers);
        g.maxN = group->maxN;
        // The base equals the untouched copy, so the first merge can tell the user's edits from
        // theirs. A new group has no base.
        m_base = g;
    }
    name.set(g.name);
    min.setText(QString::number(g.minN));
    max.setText(QString::number(g.maxN));
    unitMax.setText(QString::number(g.unitMax));
}

// The option's name only fills a controller when it is first made; later changes to the option do
// not reach it. The reference stays valid while other options come and go, since the map holds
// pointers.
TextController& ShopOgForm::optionName(const ShopOption2& option) {
    auto& slot = m_names[option.localNo];
    if (!slot) slot = std::make_unique<TextController>(option.name.of(m_lang));
    return *slot;
}

TextController& ShopOgForm::optionPrice(const ShopOption2& option) {
    auto& slot = m_prices[option.localNo];
    if (!slot) slot = std::make_unique<TextController>(ShopMoney::input(option.addPrice, m_cur));
    return *slot;
}

void ShopOgForm::addOption() { g.options.append(ShopOption2::make(*m_numbers)); }

void ShopOgForm::removeOption(int i) {
    if (i < 0 || i >= g.options.size()) return;
    // The serial is the only link to the controllers, so it is kept from the removed option to
    // erase them. A controller that was never made is simply not found.
    const qint64 serial = g.options.takeAt(i).localNo;
    m_names.erase(serial);
    m_prices.erase(serial);
}

// Values are written to the working copy as they pass, so after an error it may hold some new
// inputs and some old ones. Only a result of none means it is complete.
std::optional<QString> ShopOgForm::read() {
    g.name = name.read();
    if (std::optional<QString> e = shopLabelsError(g.name, m_lang, 32)) return e;
    const qint64 lo = lfd::intOf(min), hi = lfd::intOf(max), units = lfd::intOf(unitMax);
    const QString range = QStringLiteral("shopp_og_err_range");
    if (lo < 0) return range;
    // The upper bound is checked only for pick 2. For pick 1 the typed maximum is ignored, even if
    // unreadable, and 1 is stored. An unreadable minimum or unit limit arrives as -1 and is
    // refused.
    if ((g.pick == 2 && hi < lo) || units < 1 || units > 99) return range;
    g.minN = lo;
    g.maxN = g.pick == 1 ? 1 : hi;
    g.unitMax = units;
    if (g.options.isEmpty()) return QStringLiteral("shopp_og_err_options");
    for (ShopOption2& o : g.options) {
        const QString text = optionName(o).value().trimmed();
        if (text.isEmpty() || shopGraphemes(text) > 32) return QStringLiteral("shopp_og_err_option_name");
        // Only the store language is replaced; the option's other translations stay.
        o.name = o.name.withLang(m_lang, text);
        const QString typed = optionPrice(o).value().trimmed();
        // The sign is taken off before parsing and put back after, except on "0", so that no "-0"
        // is stored: other code here compares the price with "0" to tell whether there is one.
        const bool negative = typed.startsWith(QLatin1Char('-'));
        std::optional<QString> price = ShopMoney::parse(negative ? typed.mid(1) : typed, m_cur);
        if (!price) {
            // An input left empty is a price of 0, but text that cannot be read is an error.
            if (!typed.isEmpty()) return QStringLiteral("shopp_err_price");
            price = QStringLiteral("0");
        }
        o.addPrice = negative && *price != QLatin1String("0") ? QLatin1Char('-') + *price : *price;
    }
    return std::nullopt;
}

void ShopOgForm::merge(const ShopOptGroup& theirs) {
    const std::function<QString(const ShopOptGroup&, const QString&)> textOf = [this](const ShopOptGroup& x,
                                                                                    const QString& field) {
        if (field == QLatin1String("name")) return x.name.pick(m_lang, m_lang);
        // A pick of 2 from 1 to 3 reads as its translated kind followed by " · 1–3"; a pick of 1
        // shows 1 as its maximum, as read() stores it.
        if (field == QLatin1String("pick"))
            return zk::tr(QStringLiteral("shopp_og_pick_") + QString::number(x.pick)) + QStringLiteral(" · ") +
                   QString::number(x.minN) + QStringLiteral("–") + QString::number(x.pick == 1 ? 1 : x.maxN);
        if (field == QLatin1String("unit_max")) return QString::number(x.unitMax);
        QStringList names;
        for (const ShopOption2& o : x.options) {
            QString n = o.name.pick(m_lang, m_lang);
            if (o.addPrice != QLatin1String("0")) n += QLatin1Char(' ') + ShopMoney::input(o.addPrice, m_cur);
            names << n;
        }
        return names.join(QStringLiteral(", "));
    };
    // Without a base, theirs stands in for it, so no field looks changed by them: nothing is taken
    // and nothing clashes.
    const ShopOptGroup base = m_base.value_or(theirs);
    const QStringList taken = lfd::mergeInto(g, base, theirs, lfd::ogFields(), clashes, textOf);
    g.version = theirs.version;
    g.inUse = theirs.inUse;
    // From now on their copy is the starting point, so a field where ours was kept counts as our
    // own edit in the next merge.
    m_base = theirs;
    m_theirs = theirs;
    // Only the fields taken are refreshed; the inputs of all others keep what the user typed.
    for (const QString& field : taken) syncField(field);
}

void ShopOgForm::pickClash(const QString& field, bool takeTheirs) {
    for (qsizetype i = 0; i < clashes.size(); ++i) {
        if (clashes.at(i).field != field) continue;
        clashes.removeAt(i);
        // Keeping ours needs no more than dropping the clash, since the working copy still holds
        // our value.
        if (!takeTheirs || !m_theirs) return;
        for (const auto& f : lfd::ogFields())
            if (field == QLatin1String(f.name)) f.copy(g, *m_theirs);
        syncField(field);
        return;
    }
}

void ShopOgForm::syncField(const QString& field) {
    if (field == QLatin1String("name")) lfd::setLabels(name, g.name);
    if (field == QLatin1String("pick")) {
        min.setText(QString::number(g.minN));
        max.setText(QString::number(g.maxN));
    }
    if (field == QLatin1String("unit_max")) unitMax.setText(QString::number(g.unitMax));
    if (field == QLatin1String("options")) {
        // Their options come with their own serials; the controllers of ours that went are dropped.
        QSet<qint64> live;
        // Controllers whose serial is no longer in the list would never be asked for again;
        // optionName() and optionPrice() make new ones for the new options.
        for (const ShopOption2& o : std::as_const(g.options)) live.insert(o.localNo);
        std::erase_if(m_names, [&](const auto& e) { return !live.contains(e.first); });
        std::erase_if(m_prices, [&](const auto& e) { return !live.contains(e.first); });
    }
}

// Custom fields.

ShopCfForm::ShopCfForm(const std::optional<ShopCField>& field, QString storeLang)
    : m_lang(storeLang.isEmpty() ? QStringLiteral("zh") : std::move(storeLang)), m_isNew(!field) {
    if (field) {
        f = *field;  // value copies: the options and the apply map are the sheet's own
        m_base = f;
    }
    label.set(f.label);
    // Options here are plain maps without a serial, so each gets an id from a counter that only
    // grows. The two lists must change together, as an id is found by its option's position.
    for (qsizetype i = 0; i < f.options.size(); ++i) m_optionIds.append(++m_nextId);
}

TextController& ShopCfForm::optionName(int i) {
    // An index out of range yields id 0, which no option has because the counter starts handing
    // out at 1.
    const qint64 id = m_optionIds.value(i, 0);
    auto& slot = m_names[id];
    if (!slot) slot = std::make_unique<TextController>(lfd::cfOptionName(f.options.value(i), m_lang));
    return *slot;
}

void ShopCfForm::addOption() {
    // Every added option has "id" 0, so that value cannot tell two new ones apart; the controllers
    // go by m_optionIds instead.
    f.options.append(Json{{"id", 0}, {"name", Json{{"zh", ""}, {"en", ""}, {"ms", ""}}}, {"state", 1}});
    m_optionIds.append(++m_nextId);
}

void ShopCfForm::removeOption(int i) {
    if (i < 0 || i >= f.options.size()) return;
    f.options.removeAt(i);
    m_names.erase(m_optionIds.takeAt(i));
}

// Options, unit and an rkind from 1 to 4 survive a change of type, so switching back before read()
// finds them again. read() clears what the final type does not use.
void ShopCfForm::setType(const QString& type) {
    f.type = type;
    if (ShopFieldTypes::hasRkind(type) && (f.rkind < 1 || f.rkind > 4)) f.rkind = 1;
}

QStringList ShopCfForm::listed(const char* key) const {
    QStringList out;
    const Json& list = lfd::rd::at(f.apply, key);
    if (list.is_array())
        for (const Json& id : list) out << lfd::rd::str(id);
    return out;
}

// The map is rebuilt with a single key. Choosing the present mode again keeps its ids, while going
// from {"sections": ["7"]} to "cat" gives an empty "categories" list and forgets the 7.
void ShopCfForm::setMode(const QString& mode) {
    Json ids = Json::array();
    if (mode == QLatin1String("all")) {
        f.apply = Json{{"all", true}};
        return;
    }
    const char* key = mode == QLatin1String("cat") ? "categories" : "sections";
    for (const QString& id : listed(key)) ids.push_back(toStd(id));
    f.apply = Json{{key, ids}};
}

void ShopCfForm::addListed(const QString& id) {
    // Any mode but "cat" writes "sections", so adding an id while the mode is "all" turns it into
    // "some" with that one id.
    const char* key = shopCfApplyMode(f.apply) == QLatin1String("cat") ? "categories" : "sections";
    QStringList ids = listed(key);
    if (ids.contains(id)) return;
    ids << id;
    Json list = Json::array();
    for (const QString& x : std::as_const(ids)) list.push_back(toStd(x));
    f.apply = Json{{key, list}};
}

void ShopCfForm::removeListed(const QString& id) {
    const char* key = shopCfApplyMode(f.apply) == QLatin1String("cat") ? "categories" : "sections";
    Json list = Json::array();
    for (const QString& x : listed(key))
        if (x != id) list.push_back(toStd(x));
    // The key stays even when its list runs empty, so the mode does not change; read() then
    // refuses the empty list.
    f.apply = Json{{key, list}};
}

std::optional<QString> ShopCfForm::read() {
    f.label = label.read();
    if (std::optional<QString> e = shopLabelsError(f.label, m_lang, 32)) return e;
    if (ShopFieldTypes::hasOptions(f.type)) {
        if (f.options.isEmpty()) return QStringLiteral("shopp_og_err_options");
        for (int i = 0; i < f.options.size(); ++i) {
            const QString text = optionName(i).value().trimmed();
            if (text.isEmpty()) return QStringLiteral("shopp_og_err_option_name");
            Json& option = f.options[i];
            const Json& was = lfd::rd::at(option, "name");
            // A plain text name has no translations to keep, so it starts from empty labels and
            // becomes a map holding the typed text in the store language.
            const ShopLabels labels = was.is_object() ? ShopLabels::fromJson(was) : ShopLabels();
            option["name"] = labels.withLang(m_lang, text).toJson();
        }
    } else {
        // The options, their ids and their controllers go together, or the positions would no
        // longer match.
        f.options.clear();
        m_optionIds.clear();
        m_names.clear();
    }
    if (!ShopFieldTypes::hasUnit(f.type)) f.unit.clear();
    if (ShopFieldTypes::hasRkind(f.type)) {
        if (f.rkind < 1 || f.rkind > 4) return QStringLiteral("shopres_err_rkind");
    } else {
        f.rkind = 0;
    }
    if (shopCfApplyMode(f.apply) != QLatin1String("all")) {
        const Json& sections = lfd::rd::at(f.apply, "sections");
        const Json& list = f.apply.contains("sections") ? sections : lfd::rd::at(f.apply, "categories");
        // Every mode but "all" needs at least one section or category.
        if (!list.is_array() || list.empty()) return QStringLiteral("shopp_cf_err_apply");
    }
    return std::nullopt;
}

// Works on the copy as last read, like the option group's merge, with the same roles for base,
// version and clashes.
void ShopCfForm::merge(const ShopCField& theirs) {
    const std::function<QString(const ShopCField&, const QString&)> textOf = [this](const ShopCField& x,
                                                                                  const QString& field) -> QString {
        if (field == QLatin1String("label")) return x.label.pick(m_lang, m_lang);
        if (field == QLatin1String("type")) {
            QString t = zk::tr(QStringLiteral("shop_type_") + x.type);
            if (!x.unit.isEmpty()) t += QStringLiteral(" · ") + x.unit;
            return t;
        }
        if (field == QLatin1String("required")) return x.required ? zk::tr(QStringLiteral("shopp_cf_required")) : QStringLiteral("—");
        if (field == QLatin1String("apply")) {
            const QString mode = shopCfApplyMode(x.apply);
            const Json& ids = lfd::rd::at(x.apply, mode == QLatin1String("cat") ? "categories" : "sections");
            QString t = zk::tr(QStringLiteral("shopp_cf_apply_") + mode);
            // The user sees how many are listed, not which: two categories read as the mode's text
            // and " · 2".
            if (ids.is_array() && !ids.empty()) t += QStringLiteral(" · ") + QString::number(ids.size());
            return t;
        }
        QStringList names;
        for (const Json& o : x.options) names << lfd::cfOptionName(o, m_lang);
        return names.join(QStringLiteral(", "));
    };
    const ShopCField base = m_base.value_or(theirs);
    const QStringList taken = lfd::mergeInto(f, base, theirs, lfd::cfFields(), clashes, textOf);
    f.version = theirs.version;
    f.inUse = theirs.inUse;
    m_base = theirs;
    m_theirs = theirs;
    for (const QString& field : taken) syncField(field);
}

void ShopCfForm::pickClash(const QString& field, bool takeTheirs) {
    for (qsizetype i = 0; i < clashes.size(); ++i) {
        if (clashes.at(i).field != field) continue;
        clashes.removeAt(i);
        if (!takeTheirs || !m_theirs) return;
        for (const auto& x : lfd::cfFields())
            if (field == QLatin1String(x.name)) x.copy(f, *m_theirs);
        syncField(field);
        return;
    }
}

void ShopCfForm::syncField(const QString& field) {
    if (field == QLatin1String("label")) lfd::setLabels(label, f.label);
    if (field == QLatin1String("options")) {
        // Their option maps are new maps: new controllers.
        m_names.clear();
        m_optionIds.clear();
        // The counter goes on, so after options 1 to 3 their two options get 4 and 5.
        for (qsizetype i = 0; i < f.options.size(); ++i) m_optionIds.append(++m_nextId);
    }
}

}  // namespace zk
