#include "core/text/country_lang.h"

namespace zk {

// The full table (243 entries) comes with the country data; until then it holds
// the entries the phone checks rely on, in their table order. The United States
// and Canada must stay the first two entries.
const QList<CountryLang>& CountryLang::table() {
    static const QList<CountryLang> entries = {
        {QStringLiteral("+1"), QStringLiteral("美国"), QStringLiteral("United States"), QStringLiteral("USD"),
         QStringLiteral("US"), -5, QStringLiteral("en_US"), QStringLiteral("^[2-9][0-9]{9}$"), 10},
        {QStringLiteral("+1"), QStringLiteral("加拿大"), QStringLiteral("Canada"), QStringLiteral("CAD"),
         QStringLiteral("CA"), -5, QStringLiteral("en_CA"), QStringLiteral("^[2-9][0-9]{9}$"), 10},
        {QStringLiteral("+86"), QStringLiteral("中国"), QStringLiteral("China"), QStringLiteral("CNY"),
         QStringLiteral("CN"), 8, QStringLiteral("zh_CN"), QStringLiteral("^1[3-9][0-9]{9}$"), 11},
        {QStringLiteral("+60"), QStringLiteral("马来西亚"), QStringLiteral("Malaysia"), QStringLiteral("MYR"),
         QStringLiteral("MY"), 8, QStringLiteral("ms_MY"), QStringLiteral("^1[0-9]{8,9}$"), 10},
        {QStringLiteral("+65"), QStringLiteral("新加坡"), QStringLiteral("Singapore"), QStringLiteral("SGD"),
         QStringLiteral("SG"), 8, QStringLiteral("en_SG"), QStringLiteral("^[689][0-9]{7}$"), 8},
        {QStringLiteral("+44"), QStringLiteral("英国"), QStringLiteral("United Kingdom"), QStringLiteral("GBP"),
         QStringLiteral("GB"), 0, QStringLiteral("en_GB"), QStringLiteral("^7[0-9]{9}$"), 10},
        {QStringLiteral("+1340"), QStringLiteral("美属维尔京群岛"), QStringLiteral("U.S. Virgin Islands"),
         QStringLiteral("USD"), QStringLiteral("VI"), -4, QStringLiteral("en_VI"), QStringLiteral("^[2-9][0-9]{6}$"),
         7},
    };
    return entries;
}

}  // namespace zk
