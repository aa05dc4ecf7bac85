// The staff page of the points rules: the list as the server holds it, a rule
// added through the rule sheet, a rule deleted by a swipe. Every change saves
// the whole list under the version last read, through the staff step-up; the
// page never changes its list by itself: a save reloads it, and so does a
// conflict (another member saved in between), without applying the change.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "models/shop/common/shop_points.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

struct ShopPointsAdminDeps {
    // Throws the failed Result as a LoadFailError.
    std::function<QCoro::Task<ShopPointsRules>()> get;
    // Done with the reply map.
    std::function<QCoro::Task<WriteOutcome<Json>>(QList<ShopPointsRule> rules, QString version)> save;
    // The rule sheet, showing countries as countryText does; none when it was dismissed.
    std::function<QCoro::Task<std::optional<ShopPointsRule>>(std::function<QString(const QString&)> countryText)> ruleSheet;
    // The country's display name, none when the table lacks the code.
    std::function<std::optional<QString>(const QString& code)> countryName;
};

struct ShopPointsAdminState {
    bool loading = true;
    std::optional<QString> error;
    std::exception_ptr failure;
    QList<ShopPointsRule> rules;
    QString version;
    bool saving = false;
};

// A rule being composed in the sheet: the ticked kinds and the countries in the order added.
class ShopPointsRuleDraft {
public:
    void toggleKind(qint64 kind, bool on);
    bool hasKind(qint64 kind) const { return m_kinds.contains(kind); }
    // False when the code is already there.
    bool addCountry(const QString& code);
    void removeCountry(const QString& code) { m_countries.removeAll(code); }
    const QStringList& countries() const { return m_countries; }
    bool canConfirm() const { return !m_kinds.isEmpty(); }
    // Asset "PTS", the kinds ascending, the countries as added.
    ShopPointsRule rule() const;
    bool operator==(const ShopPointsRuleDraft&) const = default;

private:
    QSet<qint64> m_kinds;
    QStringList m_countries;
};

// The rule sheet's state: the draft and the country picker it adds with.
class ShopPointsRuleSheetController : public BaseController {
    Q_OBJECT
public:
    // The region code picked, none when backed out of.
    using PickCountry = std::function<QCoro::Task<std::optional<QString>>(QString title)>;
    explicit ShopPointsRuleSheetController(PickCountry pick, QObject* parent = nullptr)
        : BaseController(parent), m_pick(std::move(pick)) {}

    const Rx<ShopPointsRuleDraft>& draft() const { return m_draft; }
    void toggleKind(qint64 kind, bool on);
    void removeCountry(const QString& code);
    void addCountry() { launch(addCountryTask()); }
    QCoro::Task<> addCountryTask();

private:
    PickCountry m_pick;
    Rx<ShopPointsRuleDraft> m_draft;
};

class ShopPointsAdminController : public BaseController {
    Q_OBJECT
public:
    explicit ShopPointsAdminController(ShopPointsAdminDeps deps, QObject* parent = nullptr);

    const Rx<ShopPointsAdminState>& state() const { return m_state; }

    // A country as shown: its name and the code in brackets, the bare code without a name.
    QString countryText(const QString& code) const;
    // The kinds' labels, " · ", the countries (or "every country").
    QString ruleText(const ShopPointsRule& rule) const;
    // A store kind's label; a kind without one shows as its number.
    static QString kindLabel(qint64 kind);

    void start();
    void reload() { launch(load()); }
    void add() { launch(addTask()); }
    void remove(int index) { launch(removeTask(index)); }

    QCoro::Task<> load();
    QCoro::Task<> addTask();
    QCoro::Task<> removeTask(int index);
    QCoro::Task<> saveList(QList<ShopPointsRule> rules);

private:
    ShopPointsAdminDeps m_deps;
    Rx<ShopPointsAdminState> m_state;
    bool m_started = false;
};

}  // namespace zk
