#include "services/country/fiat_controller.h"

#include <algorithm>

namespace zk {

FiatController::FiatController(FiatPickArgs args, std::optional<QString> localeTag, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_localeTag(std::move(localeTag)) {
    for (const QString& c : normalizeFiatCodes(m_args.quotable)) m_quotable.insert(c);
}

void FiatController::onInit() {
    const QList<FiatCurrency>& all = source();
    QStringList checked;
    for (const QString& c : normalizeFiatCodes(m_args.values)) {
        const bool listed = std::any_of(all.begin(), all.end(), [&](const FiatCurrency& f) { return f.code == c; });
        if (listed) checked.append(c);
    }
    m_checked.set(checked);
    m_shown.set(all);
}

QString FiatController::titleKey() const {
    return m_args.title.isEmpty() ? QStringLiteral("fiat_currency") : m_args.title;
}

const QList<FiatCurrency>& FiatController::source() {
    if (m_source) return *m_source;
    QList<FiatCurrency> list;
    const QStringList allowed = normalizeFiatCodes(m_args.allowed);
    if (allowed.isEmpty()) {
        list = fiatCurrencies();
    } else {
        for (const QString& code : allowed) {
            std::optional<FiatCurrency> known = fiatByCode(code);
            list.append(known ? *known : FiatCurrency{code, {}});
        }
        std::sort(list.begin(), list.end(), [](const FiatCurrency& a, const FiatCurrency& b) { return a.code < b.code; });
    }
    QStringList preferred = m_args.multi ? normalizeFiatCodes(m_args.values) : QStringList{picked()};
    preferred.append(defaultFiatForLocale(m_localeTag));
    QList<FiatCurrency> front;
    for (const QString& code : preferred) {
        if (code.isEmpty()) continue;
        auto it = std::find_if(list.begin(), list.end(), [&](const FiatCurrency& f) { return f.code == code; });
        if (it == list.end()) continue;
        front.append(*it);
        list.erase(it);
    }
    front.append(list);
    m_source = std::move(front);
    return *m_source;
}

void FiatController::toggle(const QString& code) {
    const QString c = code.toUpper();
    m_checked.update([&](QStringList& list) {
        if (!list.removeOne(c)) list.append(c);
    });
}

bool FiatController::noQuote(const QString& code) const {
    return !m_quotable.isEmpty() && !m_quotable.contains(code.toUpper());
}

void FiatController::onSearch(const QString& text) {
    m_search.set(text);
    const QList<FiatCurrency>& all = source();
    if (text.trimmed().isEmpty()) {
        m_shown.set(all);
        return;
    }
    QList<FiatCurrency> hits;
    for (const FiatCurrency& f : all) {
        if (f.matches(text)) hits.append(f);
    }
    m_shown.set(hits);
}

}  // namespace zk
