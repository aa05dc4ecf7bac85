// The store's libraries of option groups and custom fields as their sheets
// edit them: a working copy that never touches the list's record, its text
// controllers (an option group's keyed by the option's serial, so removing an
// option moves no typed text onto another), the check that completes the copy
// before a save, and the merge with a copy someone else saved meanwhile.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_product.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace zk {

// "all", "cat" or "some".
QString shopCfApplyMode(const Json& apply);
// The input the server's text filter refused: "field" of the reply's "args", else "".
QString shopTextBlockedField(const Result& result);
// User-perceived characters.
int shopGraphemes(const QString& text);

// A field changed on both sides: both values as the user reads them.
struct ShopLibClash {
    QString field;
    QString mine;
    QString theirs;
};

// What both library forms share: the error of the last check, the input the
// server refused, the clashes of a merge and the record the copy started from.
class ShopLibFormBase {
public:
    QString error;    // a translation key, empty for none
    QString blocked;  // "name", "label" or "options[<i>].name"
    QList<ShopLibClash> clashes;
    bool isBlocked(const QString& path) const { return !blocked.isEmpty() && blocked == path; }
};

class ShopOgForm : public ShopLibFormBase {
public:
    // group none: a new one. numbers gives each option its serial and must outlive the form.
    ShopOgForm(const std::optional<ShopOptGroup>& group, QString storeLang, QString currency, ShopLocalNumbers& numbers);

    ShopOptGroup g;  // the working copy
    ShopLangControllers name;
    TextController min, max, unitMax;
    const QString& lang() const { return m_lang; }
    const QString& currency() const { return m_cur; }
    bool isNew() const { return m_isNew; }

    // Made on first use, by the option's serial.
    TextController& optionName(const ShopOption2& option);
    TextController& optionPrice(const ShopOption2& option);
    void addOption();
    void removeOption(int i);  // with its controllers
    int controllers() const { return int(m_names.size() + m_prices.size()); }

    // Completes the copy from the inputs; the first error key, else none.
    std::optional<QString> read();
    // The server's copy now (after "shop.conflict"): their changes to fields this
    // user left stay, a field both changed becomes a clash; the version is theirs.
    void merge(const ShopOptGroup& theirs);
    void pickClash(const QString& field, bool takeTheirs);

private:
    void syncField(const QString& field);

    QString m_lang, m_cur;
    ShopLocalNumbers* m_numbers;
    bool m_isNew;
    std::optional<ShopOptGroup> m_base;    // the copy as opened or last merged
    std::optional<ShopOptGroup> m_theirs;  // the server's copy of the last merge
    std::map<qint64, std::unique_ptr<TextController>> m_names, m_prices;
};

class ShopCfForm : public ShopLibFormBase {
public:
    ShopCfForm(const std::optional<ShopCField>& field, QString storeLang);

    ShopCField f;  // the working copy
    ShopLangControllers label;
    const QString& lang() const { return m_lang; }
    bool isNew() const { return m_isNew; }

    // Option i's name, by the identity of its map (made on first use).
    TextController& optionName(int i);
    void addOption();
    void removeOption(int i);
    int controllers() const { return int(m_names.size()); }

    void setType(const QString& type);
    // The sections or categories listed for the present mode.
    QStringList listed(const char* key) const;
    void setMode(const QString& mode);
    void addListed(const QString& id);
    void removeListed(const QString& id);

    std::optional<QString> read();
    void merge(const ShopCField& theirs);
    void pickClash(const QString& field, bool takeTheirs);

private:
    void syncField(const QString& field);

    QString m_lang;
    bool m_isNew;
    std::optional<ShopCField> m_base, m_theirs;
    QList<qint64> m_optionIds;  // one per option map, parallel to f.options
    qint64 m_nextId = 0;
    std::map<qint64, std::unique_ptr<TextController>> m_names;
};

}  // namespace zk
