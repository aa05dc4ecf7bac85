#include "services/country/country_controller.h"

#include <QSet>

#include <algorithm>

namespace zk {

namespace country_controller_detail {

bool mutual(const QString& a, const QString& b) {
    const QString x = a.toLower();
    const QString y = b.toLower();
    return x.contains(y) || y.contains(x);
}

class ControllerSession : public CountryPickSession {
public:
    explicit ControllerSession(CountryController* c) : m_controller(c) {}
    bool isOpen() const override { return m_controller && m_controller->isOpen(); }
    void onTopCountry(const QStringList& keys) override {
        if (isOpen()) m_controller->onTopCountry(keys);
    }

private:
    QPointer<CountryController> m_controller;
};

}  // namespace country_controller_detail

std::shared_ptr<CountryPickSession> CountryController::session() {
    return std::make_shared<country_controller_detail::ControllerSession>(this);
}

CountryController::CountryController(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

CountryController::Options CountryController::optionsOf(const CountryPickArgs& args) {
    Options o;
    o.value = args.selected;
    o.title = args.title;
    o.uniqueCode = !args.phoneCodes;
    o.keyField = args.phoneCodes ? QStringLiteral("tel") : QStringLiteral("code");
    return o;
}

void CountryController::onInit() { m_rows.set(source()); }

QString CountryController::titleKey() const {
    return m_options.title.isEmpty() ? QStringLiteral("country_region") : m_options.title;
}

QList<CountryLang> CountryController::source() const {
    const QList<CountryLang>& table = CountryLang::table();
    if (!m_options.uniqueCode) return table;
    QList<CountryLang> rows;
    QSet<QString> seen;
    for (const CountryLang& row : table) {
        if (seen.contains(row.isoCode)) continue;
        seen.insert(row.isoCode);
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CountryLang& a, const CountryLang& b) { return countryName(a) < countryName(b); });
    return rows;
}

void CountryController::onSearch(const QString& text) {
    m_search.set(text);
    const QList<CountryLang> base = source();
    if (text.isEmpty()) {
        m_rows.set(base);
        return;
    }
    using country_controller_detail::mutual;
    QList<CountryLang> hits;
    for (const CountryLang& row : base) {
        if (mutual(row.nameEn, text) || row.nameZh.contains(text) || mutual(row.phoneCode, text) ||
            mutual(row.isoCode, text)) {
            hits.append(row);
        }
    }
    m_rows.set(hits);
}

void CountryController::onTopCountry(const QStringList& keys) {
    if (keys.isEmpty()) return;
    QList<CountryLang> rows;
    for (const CountryLang& row : CountryLang::table()) {
        if (keys.contains(row.getField(m_options.keyField))) {
            rows.prepend(row);
        } else {
            rows.append(row);
        }
    }
    m_rows.set(rows);
}

}  // namespace zk
