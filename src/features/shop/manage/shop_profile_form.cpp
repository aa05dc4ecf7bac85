/*
 * Turns a stored shop record into editable profile values, checks them, builds the save body and
 * merges edits with a newer record. The merge tells an edit from an untouched field by comparing
 * two snapshots, so base, mine and fresh need the same normalisation, which ShopProfileValues::of
 * applies. No state is kept here: each function works from its arguments. shopProfileErrors only
 * reports, and shopProfileBody builds a body from invalid values too, so the check has to come
 * before the save.
 */
#include "features/shop/manage/shop_profile_form.h"

#include "core/translator.h"

#include <algorithm>

namespace zk {

namespace shop_profile_form_detail {

constexpr int kNameMax = 64;
constexpr int kIntroMax = 500;

// Picks per language, so an edit in one language does not undo another manager's change in a
// second. With two languages, base a/b, mine a2/b and fresh a/b2 give a2/b2.
ShopLabels mergeLabels(const ShopLabels& base, const ShopLabels& mine, const ShopLabels& fresh) {
    ShopLabels out;
    for (const QString& lang : ShopLabels::langs()) {
        const QString& pick = mine.of(lang) != base.of(lang) ? mine.of(lang) : fresh.of(lang);
        out = out.withLang(lang, pick);
    }
    return out;
}

// A value edited back to base counts as untouched and takes fresh's. Lists compare as a whole: one
// changed category keeps the user's entire list instead of mixing the two.
template <typename T>
const T& pick(const T& base, const T& mine, const T& fresh) {
    return mine != base ? mine : fresh;
}

}  // namespace shop_profile_form_detail

ShopProfileValues ShopProfileValues::of(const ShopManage& store) {
    ShopProfileValues v;
    v.name = store.name;
    v.intro = store.intro;
    v.logo = store.logo;
    v.cover = store.cover;
    v.categories = store.categories.mid(0, 3);
    v.lang = store.lang.isEmpty() ? QStringLiteral("zh") : store.lang;
    // One letter case for every record keeps a mere difference in case from counting as a change
    // in the merge.
    v.currency = store.currency.toUpper();
    v.viewMode = store.viewMode;
    v.tz = store.tz;
    // Bit 1 is online and bit 2 offline: modes 3 sets both flags, 2 sets offline alone. Higher
    // bits are dropped, as modes() rebuilds the number from these two flags.
    v.online = (store.modes & 1) != 0;
    v.offline = (store.modes & 2) != 0;
    v.lockMinutes = store.lockMinutes;
    return v;
}

ShopProfileValues shopProfileMerge(const ShopProfileValues& base, const ShopProfileValues& mine,
                                   const ShopProfileValues& fresh) {
    namespace d = shop_profile_form_detail;
    ShopProfileValues out;
    out.name = d::mergeLabels(base.name, mine.name, fresh.name);
    out.intro = d::mergeLabels(base.intro, mine.intro, fresh.intro);
    out.logo = d::pick(base.logo, mine.logo, fresh.logo);
    out.cover = d::pick(base.cover, mine.cover, fresh.cover);
    out.categories = d::pick(base.categories, mine.categories, fresh.categories);
    out.lang = d::pick(base.lang, mine.lang, fresh.lang);
    out.currency = d::pick(base.currency, mine.currency, fresh.currency);
    out.viewMode = d::pick(base.viewMode, mine.viewMode, fresh.viewMode);
    out.tz = d::pick(base.tz, mine.tz, fresh.tz);
    out.online = d::pick(base.online, mine.online, fresh.online);
    out.offline = d::pick(base.offline, mine.offline, fresh.offline);
    out.lockMinutes = d::pick(base.lockMinutes, mine.lockMinutes, fresh.lockMinutes);
    return out;
}

Json shopProfileBody(const QString& merchantid, const QString& version, const ShopProfileValues& values,
                     bool currencyLocked) {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["version"] = toStd(version);
    j["name"] = values.name.toJson();
    j["intro"] = values.intro.toJson();
    j["logo"] = toStd(values.logo);
    j["cover"] = toStd(values.cover);
    Json cats = Json::array();
    // Cuts to three again, since the list can have grown after ShopProfileValues::of cut it.
    for (const QString& c : values.categories.mid(0, 3)) cats.push_back(toStd(c));
    j["categories"] = std::move(cats);
    j["lang"] = toStd(values.lang);
    if (!currencyLocked) j["currency"] = toStd(values.currency);
    j["tz"] = toStd(values.tz);
    j["modes"] = values.modes();
    j["view_mode"] = values.viewMode;
    j["lock_minutes"] = values.lockMinutes;
    return j;
}

ShopProfileErrors shopProfileErrors(const ShopProfileValues& values) {
    namespace d = shop_profile_form_detail;
    ShopProfileErrors e;
    e.name = shopLabelsError(values.name, values.lang, d::kNameMax);
    e.intro = shopLabelsError(values.intro, values.lang, d::kIntroMax, false);
    e.modes = values.modes() == 0;
    return e;
}

QString shopLockMinuteLabel(qint64 minutes) {
    // 120 gives 2 hours, 90 stays 90 minutes. Zero also divides by 60, so the first test is what
    // sends it to the minutes text.
    if (minutes > 0 && minutes % 60 == 0)
        return zk::tr(QStringLiteral("shopstk_hours"), {{QStringLiteral("n"), QString::number(minutes / 60)}});
    return zk::tr(QStringLiteral("shopstk_minutes"), {{QStringLiteral("n"), QString::number(minutes)}});
}

}  // namespace zk
