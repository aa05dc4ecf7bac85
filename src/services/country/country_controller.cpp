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
    refresh();
}

void CountryController::onTopCountry(const QStringList& keys) {
    if (keys.isEmpty()) return;
    m_top = keys;
    refresh();
}

QString CountryController::subtitleOf(const CountryLang& row) const {
    const QString key = row.getField(m_options.keyField);
    if (row.nameNative.isEmpty() || row.nameNative == countryName(row)) return key;
    return key + QStringLiteral(" · ") + row.nameNative;
}

void CountryController::refresh() {
    using country_controller_detail::mutual;
    const QString text = m_search.get();
    const QString lower = text.toLower();
    QList<CountryLang> rows;
    // A row whose own name or code holds the text comes before one that only
    // the text holds (a name typed in a longer text), so the first hit of a
    // typed name is that country.
    QList<CountryLang> looser;
    for (const CountryLang& row : source()) {
        // A code is found by its letters, never because a typed name holds
        // them: "Malaysia" holds "MA", "AL", "LA" and "SI".
        const bool byCode = row.isoCode.toLower().contains(lower) || text.trimmed().compare(row.isoCode, Qt::CaseInsensitive) == 0;
        if (!text.isEmpty() && !(mutual(row.nameEn, text) || row.nameZh.contains(text) || (!row.nameNative.isEmpty() && mutual(row.nameNative, text)) ||
                                 mutual(row.phoneCode, text) || byCode)) {
            continue;
        }
        const bool holds = text.isEmpty() || row.nameEn.toLower().contains(lower) || row.nameZh.contains(text) ||
                           row.nameNative.toLower().contains(lower) ||
                           row.phoneCode.toLower().contains(lower) || row.isoCode.toLower().contains(lower);
        if (m_top.contains(row.getField(m_options.keyField))) {
            rows.prepend(row);
        } else if (holds) {
            rows.append(row);
        } else {
            looser.append(row);
        }
    }
    m_rows.set(rows + looser);
}

}  // namespace zk
