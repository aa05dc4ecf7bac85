// The country picker's state: the rows shown, the search over them and the
// preferred rows a caller moves to the top.
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "core/text/country_lang.h"
#include "widgets/country_picker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace zk {

class CountryController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    struct Options {
        QString value{};               // region code of the current choice, "" for none
        QString title{};               // translation key or text; "" gives "country_region"
        bool uniqueCode = true;      // each region code once
        QString keyField = QStringLiteral("code");  // "code" or "tel": subtitle and onTopCountry's key
    };

    explicit CountryController(Options options, QObject* parent = nullptr);
    // The kit's pick arguments: listing by dialing code shows every row with its code.
    static Options optionsOf(const CountryPickArgs& args);

    void onInit() override;
    void onClose() override { m_open = false; }

    const Options& options() const { return m_options; }
    const Rx<QList<CountryLang>>& rows() const { return m_rows; }
    const Rx<QString>& search() const { return m_search; }
    QString titleKey() const;
    // The subtitle of a row: its dialing code or region code.
    // The key field, then the country's own-language name when it has one.
    QString subtitleOf(const CountryLang& row) const;
    bool isPicked(const CountryLang& row) const { return !m_options.value.isEmpty() && row.isoCode == m_options.value; }

    // The rows in their base order: the whole table, or the first row of each
    // region sorted by display name.
    QList<CountryLang> source() const;
    // Shows the rows that match text (all for ""), preferred rows first.
    void onSearch(const QString& text);
    // Moves the rows whose key field is one of keys to the front (in reverse
    // order of the list), keeping the list and the search the user has; an
    // empty list changes nothing.
    void onTopCountry(const QStringList& keys);
    bool isOpen() const { return m_open; }
    // A handle for a caller's preparation step; it sees the picker closed once
    // the controller is closed or gone.
    std::shared_ptr<CountryPickSession> session();

private:
    // The source, filtered by the search, with the preferred rows first.
    void refresh();

    Options m_options;
    Rx<QList<CountryLang>> m_rows;
    Rx<QString> m_search;
    QStringList m_top;  // preferred keys, kept across searches
    bool m_open = true;
};

}  // namespace zk
