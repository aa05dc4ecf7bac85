/*
 * Holds a fixed list that pairs locale codes with each language's own name for itself, and turns
 * codes into languages, regions and display names. A code string is split into a LangLocale, which
 * can be joined back into a string or mapped to a QLocale. Native names come from the list, while
 * English names come from Qt's locale data and never consult the list. Two small maps replace
 * outdated language and region subtags, and callers apply them as a separate step, since the
 * splitting and naming functions here do not. The shared data is constant and built on first use,
 * so no set-up call is needed.
 */
#include "locales/lang_table.h"

#include <QHash>
#include <QRegularExpression>

namespace zk {

// The list is a function-local static, so it is built once, on the first call, and the language
// makes that first call safe from several threads. Callers may keep the reference or pointers to
// its rows until static data is destroyed at exit.
const QList<LangRow>& langTable() {
    // Row order matters: for a code without a row of its own, langNativeName takes the first row
    // with the same language, so en_US has to stay ahead of the other English rows to remain their
    // fallback. Codes are matched exactly, including case and separator. Rows written with a
    // hyphen, such as "gl-rES", give a single part when split at "_", so Locales::supportedLocales
    // passes over them.
    static const QList<LangRow> rows{
        {QStringLiteral("ar_IL"), QStringLiteral("العربية (إسرائيل)")},
        {QStringLiteral("ar_EG"), QStringLiteral("العربية (مصر)")},
        {QStringLiteral("zh_CN"), QStringLiteral("中文 (简体)")},
        {QStringLiteral("zh_TW"), QStringLiteral("中文 (繁體)")},
        {QStringLiteral("zh_HK"), QStringLiteral("中文 (香港)")},
        {QStringLiteral("nl_NL"), QStringLiteral("Nederlands")},
        {QStringLiteral("nl_BE"), QStringLiteral("Nederlands (België)")},
        {QStringLiteral("en_US"), QStringLiteral("English (United States)")},
        {QStringLiteral("en_AU"), QStringLiteral("English (Australia)")},
        {QStringLiteral("en_CA"), QStringLiteral("English (Canada)")},
        {QStringLiteral("en_IN"), QStringLiteral("English (India)")},
        {QStringLiteral("en_IE"), QStringLiteral("English (Ireland)")},
        {QStringLiteral("en_NZ"), QStringLiteral("English (New Zealand)")},
        {QStringLiteral("en_SG"), QStringLiteral("English (Singapore)")},
        {QStringLiteral("en_ZA"), QStringLiteral("English (South Africa)")},
        {QStringLiteral("en_GB"), QStringLiteral("English (United Kingdom)")},
        {QStringLiteral("fr_FR"), QStringLiteral("Français")},
        {QStringLiteral("fr_BE"), QStringLiteral("Français (Belgique)")},
        {QStringLiteral("fr_CA"), QStringLiteral("Français (Canada)")},
        {QStringLiteral("fr_CH"), QStringLiteral("Français (Suisse)")},
        {QStringLiteral("de_DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("de_LI"), QStringLiteral("Deutsch (Liechtenstein)")},
        {QStringLiteral("de_AT"), QStringLiteral("Deutsch (Österreich)")},
        {QStringLiteral("de_CH"), QStringLiteral("Deutsch (Schweiz)")},
        {QStringLiteral("it_IT"), QStringLiteral("Italiano")},
        {QStringLiteral("it_CH"), QStringLiteral("Italiano (Svizzera)")},
        {QStringLiteral("pt_PT"), QStringLiteral("Português")},
        {QStringLiteral("pt_BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("es_ES"), QStringLiteral("Español")},
        {QStringLiteral("es_US"), QStringLiteral("Español (Estados Unidos)")},
        {QStringLiteral("tk_TM"), QStringLiteral("Türkmen")},
        {QStringLiteral("tg_TJ"), QStringLiteral("тоҷикӣ")},
        {QStringLiteral("dz_BT"), QStringLiteral("རྫོང་ཁ")},
        {QStringLiteral("dv_MV"), QStringLiteral("ދިވެހި")},
        {QStringLiteral("ps_AF"), QStringLiteral("پښتو")},
        {QStringLiteral("to_TO"), QStringLiteral("Faka Tonga")},
        {QStringLiteral("na_NR"), QStringLiteral("Dorerin Naoero")},
        {QStringLiteral("sq_AL"), QStringLiteral("shqip")},
        {QStringLiteral("mt_MT"), QStringLiteral("Malti")},
        {QStringLiteral("bs_BA"), QStringLiteral("bosanski jezik")},
        {QStringLiteral("bn_BD"), QStringLiteral("বাংলা")},
        {QStringLiteral("bn_IN"), QStringLiteral("বাংলা (ভারত)")},
        {QStringLiteral("hr_HR"), QStringLiteral("hrvatski")},
        {QStringLiteral("cs_CZ"), QStringLiteral("čeština")},
        {QStringLiteral("da_DK"), QStringLiteral("Dansk")},
        {QStringLiteral("el_GR"), QStringLiteral("ελληνικά")},
        {QStringLiteral("he_IL"), QStringLiteral("עברית")},
        {QStringLiteral("hi_IN"), QStringLiteral("हिंदी")},
        {QStringLiteral("hu_HU"), QStringLiteral("Magyar")},
        {QStringLiteral("in_ID"), QStringLiteral("Bahasa Indonesia")},
        {QStringLiteral("ja_JP"), QStringLiteral("日本語")},
        {QStringLiteral("ko_KR"), QStringLiteral("한국어")},
        {QStringLiteral("ms_MY"), QStringLiteral("Bahasa Melayu")},
        {QStringLiteral("fa_IR"), QStringLiteral("فارسی")},
        {QStringLiteral("pl_PL"), QStringLiteral("Polski")},
        {QStringLiteral("ro_RO"), QStringLiteral("română")},
        {QStringLiteral("ru_RU"), QStringLiteral("Русский")},
        {QStringLiteral("sr_RS"), QStringLiteral("српски")},
        {QStringLiteral("sv_SE"), QStringLiteral("Svenska")},
        {QStringLiteral("th_TH"), QStringLiteral("ไทย")},
        {QStringLiteral("tr_TR"), QStringLiteral("Türkçe")},
        {QStringLiteral("ur_PK"), QStringLiteral("اردو")},
        {QStringLiteral("vi_VN"), QStringLiteral("Tiếng Việt")},
        {QStringLiteral("ca_ES"), QStringLiteral("català")},
        {QStringLiteral("lv_LV"), QStringLiteral("latviešu")},
        {QStringLiteral("lt_LT"), QStringLiteral("Lietuvių")},
        {QStringLiteral("nb_NO"), QStringLiteral("Norsk bokmål")},
        {QStringLiteral("sk_SK"), QStringLiteral("Slovenčina")},
        {QStringLiteral("sl_SI"), QStringLiteral("Slovenščina")},
        {QStringLiteral("bg_BG"), QStringLiteral("български")},
        {QStringLiteral("uk_UA"), QStringLiteral("українська")},
        {QStringLiteral("tl_PH"), QStringLiteral("Tagalog")},
        {QStringLiteral("fi_FI"), QStringLiteral("Suomi")},
        {QStringLiteral("af_ZA"), QStringLiteral("Afrikaans")},
        {QStringLiteral("rm_CH"), QStringLiteral("Rumantsch")},
        {QStringLiteral("my_MM"), QStringLiteral("ဗမာ (တရားဝင်)")},
        {QStringLiteral("my_ZG"), QStringLiteral("ဗမာ(ရိုးရာ)")},
        {QStringLiteral("ky_KG"), QStringLiteral("Кыргызча")},
        {QStringLiteral("km_KH"), QStringLiteral("ខ្មែរ")},
        {QStringLiteral("am_ET"), QStringLiteral("አማርኛ")},
        {QStringLiteral("be_BY"), QStringLiteral("беларуская")},
        {QStringLiteral("et_EE"), QStringLiteral("eesti")},
        {QStringLiteral("sw_TZ"), QStringLiteral("Kiswahili")},
        {QStringLiteral("zu_ZA"), QStringLiteral("isiZulu")},
        {QStringLiteral("az_AZ"), QStringLiteral("azərbaycanca")},
        {QStringLiteral("hy_AM"), QStringLiteral("Հայերէն")},
        {QStringLiteral("ka_GE"), QStringLiteral("ქართული")},
        {QStringLiteral("lo_LA"), QStringLiteral("ລາວ")},
        {QStringLiteral("mn_MN"), QStringLiteral("Монгол")},
        {QStringLiteral("ne_NP"), QStringLiteral("नेपाली")},
        {QStringLiteral("kk_KZ"), QStringLiteral("қазақ тілі")},
        {QStringLiteral("gl-rES"), QStringLiteral("Galego")},
        {QStringLiteral("is-rIS"), QStringLiteral("íslenska")},
        {QStringLiteral("kn-rIN"), QStringLiteral("ಕನ್ನಡ")},
        {QStringLiteral("ky-rKG"), QStringLiteral("кыргыз тили; قىرعىز تىلى")},
        {QStringLiteral("ml-rIN"), QStringLiteral("മലയാളം")},
        {QStringLiteral("mr-rIN"), QStringLiteral("मराठी")},
        {QStringLiteral("ta-rIN"), QStringLiteral("தமிழ்")},
        {QStringLiteral("mk-rMK"), QStringLiteral("македонски јазик")},
        {QStringLiteral("te-rIN"), QStringLiteral("తెలుగు")},
        {QStringLiteral("uz-rUZ"), QStringLiteral("Ўзбек тили")},
        {QStringLiteral("eu-rES"), QStringLiteral("Euskara")},
        {QStringLiteral("sm_WS"), QStringLiteral("gagana fa'a Samoa")},
        {QStringLiteral("si_LK"), QStringLiteral("සිංහල")},
    };
    return rows;
}

namespace lang_table_detail {
// Outdated subtags still sent by some systems, with their current forms.
const QHash<QString, QString>& deprecatedLanguages() {
    // No replacement on the right is itself a key on the left, so one lookup gives the final form
    // and normalizing twice changes nothing. A new entry should keep to that, because the lookup
    // does not follow chains.
    static const QHash<QString, QString> map{
        {QStringLiteral("in"), QStringLiteral("id")},  {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},  {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},  {QStringLiteral("aam"), QStringLiteral("aas")},
        {QStringLiteral("adp"), QStringLiteral("dz")}, {QStringLiteral("drh"), QStringLiteral("khk")},
        {QStringLiteral("drw"), QStringLiteral("prs")}, {QStringLiteral("tnf"), QStringLiteral("prs")},
    };
    return map;
}
// Works like deprecatedLanguages, but with upper-case region codes. Here too no replacement is
// itself a key.
const QHash<QString, QString>& deprecatedRegions() {
    static const QHash<QString, QString> map{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return map;
}
}  // namespace lang_table_detail

// The separator is "_" whatever the source code used, so splitting "gl-rES" and joining it again
// gives "gl_rES". Locales::updateLocale publishes this joined form but keeps the code it was given
// for finding the pack.
QString LangLocale::name() const {
    return region.isEmpty() ? language : language + QLatin1Char('_') + region;
}

QLocale LangLocale::toQLocale() const {
    const QLocale::Language lang = QLocale::codeToLanguage(language);
    // An unknown or empty language ends here before the region is looked at, so a known region
    // alone never picks a locale. Locales::applyLocale makes the result the application's default
    // QLocale.
    if (lang == QLocale::AnyLanguage) return QLocale::c();
    // A region Qt does not know becomes AnyTerritory, which leaves the choice of territory to Qt.
    return QLocale(lang, QLocale::codeToTerritory(region));
}

LangLocale getLangCountry(const QString& code) {
    if (!code.isEmpty()) {
        // Empty parts are kept, so "_US" gives an empty language with the region "US";
        // Locales::updateLocale checks for that empty language.
        const QStringList parts = code.split(QRegularExpression(QStringLiteral("[_-]")));
        // Parts after the second are ignored, and neither part is checked or normalized. "in_ID"
        // therefore stays "in" and "ID" until normalizeLanguageCode is applied.
        if (parts.size() >= 2) return LangLocale{parts.at(0), parts.at(1)};
    }
    // A language without a region also ends here: "de" has one part, so the result is "en" and
    // "US", not German.
    return LangLocale{QStringLiteral("en"), QStringLiteral("US")};
}

LangLocale getLangCountry(const LangRow& item, const QString& code) {
    // The row's own code wins over the argument. If both are empty, the one-argument overload
    // supplies "en" and "US".
    return getLangCountry(item.code.isEmpty() ? code : item.code);
}

QString normalizeLanguageCode(const QString& language) {
    // The second argument is the default, so a subtag missing from the map comes back unchanged.
    // The match is case-sensitive: "iw" becomes "he", but "IW" stays as it is.
    return lang_table_detail::deprecatedLanguages().value(language, language);
}

QString normalizeRegionCode(const QString& region) {
    return lang_table_detail::deprecatedRegions().value(region, region);
}

// One pass looks for the exact row and remembers a fallback on the way. For "de_LU" no row matches
// exactly, the first "de" row is de_DE, and the result is "Deutsch". For "en_GB" the en_US row is
// remembered first, but the exact row found later wins.
QString langNativeName(const QString& code, bool shortName) {
    const QString wanted = code.section(QLatin1Char('_'), 0, 0);
    QString answer;
    QString sameLanguage;
    for (const LangRow& row : langTable()) {
        if (row.code == code) {
            answer = row.nativeName;
            break;
        }
        // The isEmpty test keeps the first row of the language; without it the last one would win.
        if (sameLanguage.isEmpty() && row.code.section(QLatin1Char('_'), 0, 0) == wanted) sameLanguage = row.nativeName;
    }
    // With no row for the language either, the code itself is returned, so a caller gets an empty
    // name only for an empty code.
    if (answer.isEmpty()) answer = sameLanguage.isEmpty() ? code : sameLanguage;
    if (shortName) {
        // Searching from index 1 means a name is never cut down to nothing. "Deutsch (Schweiz)"
        // has the match at 7 and becomes "Deutsch"; a name without " (" gives -1 and stays whole.
        const qsizetype cut = answer.indexOf(QStringLiteral(" ("), 1);
        if (cut > 0) answer = answer.left(cut);
    }
    return answer;
}

QString langEnglishName(const QString& code) {
    const QStringList parts = code.split(QRegularExpression(QStringLiteral("[_-]")));
    // value(0) yields an empty string rather than failing if the part is absent, and an empty code
    // resolves to AnyLanguage, so it returns an empty name below.
    const QLocale::Language language = QLocale::codeToLanguage(parts.value(0));
    if (language == QLocale::AnyLanguage || language == QLocale::C) return {};
    QString name = QLocale::languageToString(language);
    const QLocale::Territory territory =
        parts.size() >= 2 ? QLocale::codeToTerritory(parts.at(1)) : QLocale::AnyTerritory;
    // A missing or unknown region leaves the language name alone: "de" gives "German", and
    // "gl-rES" gives "Galician" because "rES" is not a territory code.
    if (territory != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
    return name;
}

}  // namespace zk
