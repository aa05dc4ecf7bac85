// The fiat currency picker's state: the currencies of one pick (current choice
// and the locale's default first), the search, and the checked codes of a
// multiple pick.
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "services/country/fiat_currency.h"
#include "widgets/fiat_picker.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class FiatController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // localeTag: the locale whose default currency comes second (the toolkit's when none).
    explicit FiatController(FiatPickArgs args, std::optional<QString> localeTag = std::nullopt,
                            QObject* parent = nullptr);

    void onInit() override;

    const FiatPickArgs& args() const { return m_args; }
    QString titleKey() const;
    const Rx<QList<FiatCurrency>>& shown() const { return m_shown; }
    const Rx<QStringList>& checked() const { return m_checked; }
    const Rx<QString>& search() const { return m_search; }

    QString picked() const { return m_args.value.trimmed().toUpper(); }
    const QList<FiatCurrency>& source();
    bool isChecked(const QString& code) const { return m_checked.get().contains(code.toUpper()); }
    void toggle(const QString& code);
    bool canDone() const { return !m_checked.get().isEmpty(); }
    bool noQuote(const QString& code) const;
    void onSearch(const QString& text);

private:
    FiatPickArgs m_args;
    std::optional<QString> m_localeTag;
    std::optional<QList<FiatCurrency>> m_source;
    QSet<QString> m_quotable;
    Rx<QList<FiatCurrency>> m_shown;
    Rx<QStringList> m_checked;
    Rx<QString> m_search;
};

}  // namespace zk
