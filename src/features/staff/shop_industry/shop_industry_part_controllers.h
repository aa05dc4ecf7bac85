// The template's part pages over the editor's live document: a generic list
// (rows, add, open, delete), the sections in two levels, and the pages of one
// option group, option, custom field or resource group. Lists edit the
// document in place and report each change through changed; an entry's page
// works on a copy and answers the edited entry on confirm, nothing on back.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_values.h"
#include "services/staff/shop_admin/shop_industry_parts.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

using ShopIndustryDocRef = std::function<Json&()>;
// Opens an entry's page: the entry as edited, none when it was left.
using ShopIndustryEntryOpen = std::function<QCoro::Task<std::optional<Json>>(Json entry)>;
// The three-language name sheet: the confirmed labels, none when dismissed.
using ShopIndustryNameAsk = std::function<QCoro::Task<std::optional<ShopLabels>>(QString title, ShopLabels start)>;

// The present interface language, "zh" when there is none.
QString shopIndustryLang();
// The translation of an error key the part checks give.
QString shopIndustryErrorText(const QString& key);

// Three per-language text controllers.
class ShopIndustryNames {
public:
    explicit ShopIndustryNames(const ShopLabels& start = {});
    QMap<QString, TextController*> fields();
    // Each text trimmed.
    ShopLabels read() const;

private:
    TextController m_zh, m_en, m_ms;
};

struct ShopIndustryRow {
    QString title;
    QString subtitle;
};

// Reference prices as typed: one row a currency, its amount in the currency's decimals.
class ShopIndustryPrices {
public:
    // stored: currency -> minor units as text.
    explicit ShopIndustryPrices(const Json& stored = Json::object());
    const QList<QPair<QString, QString>>& rows() const { return m_rows; }
    // A row's message key after the last check, "" when it passed.
    QString rowError(int index) const { return m_errors.value(index); }
    void add();
    void remove(int index);
    void setCurrency(int index, const QString& currency);
    void setAmount(int index, const QString& typed);
    // Checks every row; the map to store when all pass.
    std::optional<Json> check();

private:
    QList<QPair<QString, QString>> m_rows;
    QStringList m_errors;
};

// ---- the generic list

struct ShopIndustryListDeps {
    // The live list; asked again at every use, so a document reloaded under the page is no risk.
    ShopIndustryDocRef items;
    std::function<QString(const Json& entry)> label;
    std::function<QString(const Json& entry)> subtitle;
    std::function<void()> changed;
    std::function<QCoro::Task<std::optional<Json>>()> add;  // a new entry, none when given up
    ShopIndustryEntryOpen open;                              // the row's entry as edited
};

// What a list page shows besides its rows; object names start with prefix.
struct ShopIndustryListSpec {
    QString title;
    QString prefix;
    QString hint;
    ShopIndustryListDeps deps;
};

class ShopIndustryListController : public BaseController {
    Q_OBJECT
public:
    explicit ShopIndustryListController(ShopIndustryListDeps deps, QObject* parent = nullptr);
    const Rx<int>& changes() const { return m_changes; }
    // One row per entry; an entry that is no map reads as an empty one.
    QList<ShopIndustryRow> rows() const;
    bool canAdd() const { return bool(m_deps.add); }
    bool canOpen() const { return bool(m_deps.open); }
    QCoro::Task<> add();
    QCoro::Task<> open(int index);
    void remove(int index);
    // Moves an entry; to is counted without the moved entry.
    void move(int from, int to);

private:
    void bump() { m_changes.set(m_changes.get() + 1); }
    ShopIndustryListDeps m_deps;
    Rx<int> m_changes{0};
};

ShopIndustryListSpec shopIndustryShipList(ShopIndustryDocRef doc, std::function<void()> changed);
ShopIndustryListSpec shopIndustryOgList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openGroup);
ShopIndustryListSpec shopIndustryCfList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openField);
ShopIndustryListSpec shopIndustryRgList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryEntryOpen openGroup);

// ---- sections

struct ShopIndustrySecRow {
    QString key;
    QString name;
    int top = 0;
    int child = -1;  // -1 a top-level section
};

class ShopIndustrySectionsController : public BaseController {
    Q_OBJECT
public:
    ShopIndustrySectionsController(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryNameAsk askName,
                                   QObject* parent = nullptr);
    const Rx<int>& changes() const { return m_changes; }
    // Each top-level section followed by its children.
    QList<ShopIndustrySecRow> rows() const;
    QCoro::Task<> rename(int top, int child);
    // parent < 0: a top-level section.
    QCoro::Task<> add(int parent);
    void remove(int top, int child);

private:
    void done();
    ShopIndustryDocRef m_doc;
    std::function<void()> m_changed;
    ShopIndustryNameAsk m_askName;
    Rx<int> m_changes{0};
};

// ---- week hours

class ShopIndustryWeekController : public BaseController {
    Q_OBJECT
public:
    // week: the stored list; store takes each new one.
    ShopIndustryWeekController(std::function<Json()> week, std::function<void(Json)> store, QObject* parent = nullptr);
    const Rx<int>& changes() const { return m_changes; }
    QList<ShopSeg> day(int d) const;
    // Day d's segments replaced; the other entries stay in their order.
    void setDay(int d, const QList<ShopSeg>& segs);

private:
    std::function<Json()> m_week;
    std::function<void(Json)> m_store;
    Rx<int> m_changes{0};
};

// ---- capabilities

// The platform's capabilities in order, each a code and a name; throws when the read fails.
using ShopIndustryCapsLoad = std::function<QCoro::Task<QList<std::pair<QString, QString>>>()>;

struct ShopIndustryCapRow {
    QString code;
    QString name;  // the code when the platform gives none
    int choice = 0;
    QList<int> options;
};

class ShopIndustryCapsController : public BaseController {
    Q_OBJECT
public:
    ShopIndustryCapsController(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryCapsLoad load,
                               QObject* parent = nullptr);
    void onInit() override;
    const Rx<int>& changes() const { return m_changes; }
    bool loaded() const { return m_caps.has_value(); }
    bool failed() const { return m_failed; }
    QList<ShopIndustryCapRow> rows() const;
    QCoro::Task<> load();
    void choose(const QString& code, int choice);

private:
    void bump() { m_changes.set(m_changes.get() + 1); }
    ShopIndustryDocRef m_doc;
    std::function<void()> m_changed;
    ShopIndustryCapsLoad m_load;
    std::optional<QList<std::pair<QString, QString>>> m_caps;
    bool m_failed = false;
    Rx<int> m_changes{0};
};

// ---- one entry's page

class ShopIndustryEntryController : public BaseController {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<Json>)>;
    ShopIndustryEntryController(Json entry, Done done, QObject* parent);
    const Rx<int>& changes() const { return m_changes; }
    const QString& error() const { return m_error; }
    void setDone(Done done) { m_done = std::move(done); }

protected:
    void bump() { m_changes.set(m_changes.get() + 1); }
    void finish(Json entry);
    void fail(const QString& key);

    Json m_entry;
    Done m_done;
    QString m_error;
    Rx<int> m_changes{0};
};

class ShopIndustryOgController : public ShopIndustryEntryController {
    Q_OBJECT
public:
    ShopIndustryOgController(Json group, ShopIndustryEntryOpen openOption, Done done, QObject* parent = nullptr);
    ShopIndustryNames& name() { return m_name; }
    TextController& min() { return m_min; }
    TextController& max() { return m_max; }
    const QString& pick() const { return m_form.pick; }
    // Title and line of each option: the default mark, then its reference prices.
    QList<ShopIndustryRow> options() const;
    void setPick(const QString& pick);
    QCoro::Task<> editOption(int index);  // -1 a new one
    void removeOption(int index);
    void confirm();

private:
    ShopIndOgForm m_form;
    ShopIndustryEntryOpen m_openOption;
    ShopIndustryNames m_name;
    TextController m_min, m_max;
};

// The reference prices are shown as stored and kept.
class ShopIndustryOptController : public ShopIndustryEntryController {
    Q_OBJECT
public:
    ShopIndustryOptController(Json option, Done done, QObject* parent = nullptr);
    ShopIndustryNames& name() { return m_name; }
    bool isDefault() const { return m_form.dflt; }
    ShopIndustryPrices& prices() { return m_prices; }
    // Rows added or removed: the view draws them again.
    void pricesChanged() { bump(); }
    void setDefault(bool on) { m_form.dflt = on; }
    void confirm();

private:
    ShopIndOptForm m_form;
    ShopIndustryNames m_name;
    ShopIndustryPrices m_prices;
};

class ShopIndustryCfController : public ShopIndustryEntryController {
    Q_OBJECT
public:
    ShopIndustryCfController(Json field, ShopIndustryNameAsk askName, Done done, QObject* parent = nullptr);
    ShopIndustryNames& label() { return m_label; }
    TextController& unit() { return m_unit; }
    const QString& type() const { return m_form.type; }
    bool required() const { return m_form.required; }
    bool hasUnit() const;
    bool hasChoices() const;
    QStringList choices() const;
    void setType(const QString& type);
    void setRequired(bool on) { m_form.required = on; }
    QCoro::Task<> editChoice(int index);  // -1 a new one
    void removeChoice(int index);
    void confirm();

private:
    ShopIndCfForm m_form;
    ShopIndustryNameAsk m_askName;
    ShopIndustryNames m_label;
    TextController m_unit;
};

class ShopIndustryRgController : public ShopIndustryEntryController {
    Q_OBJECT
public:
    ShopIndustryRgController(Json group, Done done, QObject* parent = nullptr);
    ShopIndustryNames& name() { return m_name; }
    ShopIndustryNames& pattern() { return m_pattern; }
    TextController& count() { return m_count; }
    TextController& seats() { return m_seats; }
    qint64 kind() const { return m_form.kind; }
    // The group names its resources one by one; the list is kept as it is.
    bool listed() const { return m_form.listed; }
    qint64 listedCount() const { return m_form.listed_n; }
    void setKind(qint64 kind);
    void confirm();

private:
    ShopIndRgForm m_form;
    ShopIndustryNames m_name, m_pattern;
    TextController m_count, m_seats;
};

// ---- preset products

// What a product can be placed in and shipped with: the template's sections
// (a child labelled "section / child"), option groups and shipping template keys.
struct ShopIndustryProdChoices {
    QList<std::pair<QString, QString>> sections;
    QList<std::pair<QString, QString>> optgroups;
    QStringList ships;
};
ShopIndustryProdChoices shopIndustryProdChoices(const Json& doc);

struct ShopIndustryProdPorts {
    // "catalog" or "doc", none when the choice was closed.
    std::function<QCoro::Task<std::optional<QString>>()> chooseKind;
    // A listed catalogue entry's id, none when left.
    std::function<QCoro::Task<std::optional<QString>>()> pickCatalog;
    // A category code, none when closed without one.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QString(const QString& code)> categoryName;
    // Shows a catalogue entry read-only; ends when it is left.
    std::function<QCoro::Task<>(QString catalogid)> viewCatalog;
};

// The list of preset products: a new one is a catalogue entry or an embedded product.
ShopIndustryListSpec shopIndustryProdList(ShopIndustryDocRef doc, std::function<void()> changed, ShopIndustryProdPorts ports,
                                          ShopIndustryEntryOpen openProduct);

class ShopIndustryProdController : public ShopIndustryEntryController {
    Q_OBJECT
public:
    ShopIndustryProdController(Json product, ShopIndustryProdChoices choices, ShopIndustryProdPorts ports, Done done,
                               QObject* parent = nullptr);
    bool embedded() const { return m_form.embedded; }
    ShopIndustryNames& titles() { return m_title; }
    // The embedded product's category name, "" while none is chosen.
    QString categoryText() const;
    const ShopIndustryProdChoices& choices() const { return m_choices; }
    const QStringList& sections() const { return m_form.sections; }
    const QStringList& optgroups() const { return m_form.optgroups; }
    ShopIndustryPrices& prices() { return m_prices; }
    void pricesChanged() { bump(); }
    bool stockOn() const { return m_form.stockOn; }
    qint64 stockMode() const { return m_form.stockMode; }
    QString resetPer() const;
    QString resetHow() const;
    TextController& resetN() { return m_resetN; }
    bool windowOn() const { return m_form.windowOn; }
    QList<ShopSeg> windowDay(int d) const;
    // The chosen shipping template when the template still has it, else "".
    QString ship() const;

    void setSections(const QStringList& keys);
    void setOptgroups(const QStringList& keys);
    void setStockOn(bool on);
    void setStockMode(qint64 mode);
    void setReset(const char* key, const QString& value);
    void setWindowOn(bool on);
    void setWindowDay(int d, const QList<ShopSeg>& segs);
    void setShip(const QString& key);
    QCoro::Task<> pickCategory();
    // A catalogue reference's entry, read-only.
    bool canViewCatalog() const;
    QCoro::Task<> viewCatalog();
    void confirm();

private:
    ShopIndProdForm m_form;
    ShopIndustryProdChoices m_choices;
    ShopIndustryProdPorts m_ports;
    ShopIndustryNames m_title;
    TextController m_resetN;
    ShopIndustryPrices m_prices;
};

}  // namespace zk
