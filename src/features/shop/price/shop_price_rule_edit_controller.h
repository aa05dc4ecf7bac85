// The price rule editor: one rule of a store made, changed or deleted. The
// form (name, scope, conditions, action, priority, exclusive group, floor,
// stop, period and on/off) is kept apart from the rule the server last sent,
// whose ruleid, version and seq every save carries. The rule is checked before
// it is sent; a failed check shows under its field and goes with the next edit.
// While a save or delete runs, or in a locked store, nothing can be changed.
//
// A save or delete answered "shop.conflict" reads the rules again and merges
// the server's copy in (shop_price_rule_form.h): fields only another staff
// member changed take their value, this user's edits stay, and a field both
// changed stays this user's and is listed with their value until the user keeps
// one, so the next save never overwrites their change unseen. A new rule whose
// save got no answer is looked for among the store's rules before it goes again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/snackbar_util.h"
#include "features/shop/price/shop_price_rule_form.h"
#include "features/shop/price/shop_price_rule_refs.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_price.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/shop/price/shop_price_check.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/app_select_option.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class DictService;

struct ShopPriceRuleEditDeps {
    ShopPriceApi* api = nullptr;  // the page's pricing client, outliving the page
    // Throw on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // The product pick page: (productid, title), none after back.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QString merchantid, QSet<QString> exclude)>
        pickProduct;
    // One choice of a pick list (title translated): the option's value, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix, AppSelectOptions<QString> options)>
        pickOne;
    // A code of a dictionary (title translated), none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString dict, QString title)> pickDict;
    // The condition page: the confirmed condition, none when left otherwise.
    std::function<QCoro::Task<std::optional<ShopPriceCond>>(ShopPriceCond cond, QList<ShopLocation> locations,
                                                            ShopManage store)>
        editCond;
    // The date-time wheel (title translated) at ms, now when 0: the picked moment, none when cancelled.
    std::function<QCoro::Task<std::optional<qint64>>(QString title, qint64 ms)> pickTime;
    std::function<QCoro::Task<bool>()> confirmDelete;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    // The interface's shop language ("zh", "en", "ms"); shopPriceUiLang() when empty.
    QString uiLang;
    // The category tree's names; none: categories read "#" and the code.
    const DictService* dicts = nullptr;
};

struct ShopPriceRuleEditState {
    QString scopeKind = QStringLiteral("all");
    QStringList scopeIds;
    QList<ShopPriceCond> conds;
    QString act = QStringLiteral("pct");
    bool stop = false;
    bool on = true;
    qint64 startMs = 0;
    qint64 endMs = 0;
    bool saving = false;
    bool dirty = false;
    bool saved = false;
    // The field and key of the last failed check.
    std::optional<ShopPriceFieldError> err;
    // Merge fields both this user and another staff member changed, until one is kept.
    QStringList clashes;
};

class ShopPriceRuleEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxConds = 8;

    // rule: none for a new one.
    ShopPriceRuleEditController(ShopPriceRuleEditDeps deps, ShopManage store, std::optional<ShopPriceRule> rule,
                                QObject* parent = nullptr);

    const Rx<ShopPriceRuleEditState>& state() const { return m_state; }
    const ShopPriceRuleRefs& refs() const { return *m_refs; }
    const ShopManage& store() const { return m_store; }
    const ShopPriceRule& orig() const { return m_orig; }
    ShopLangControllers& nameInputs() { return m_name; }
    TextController& actValueInput() { return m_actValue; }
    TextController& priorityInput() { return m_priority; }
    TextController& exclInput() { return m_excl; }
    TextController& floorInput() { return m_floor; }

    // The scope kinds in the order the select field offers them.
    static const QStringList& scopeKinds();

    bool isNew() const { return m_orig.ruleid.isEmpty() || m_orig.ruleid == QLatin1String("0"); }
    bool personal() const { return m_store.kind == 1; }
    // Neither saving nor in a locked store.
    bool editable() const;
    bool canAddCond() const { return editable() && m_state.get().conds.size() < kMaxConds; }
    // The form as it stands.
    ShopPriceRuleForm form() const;
    // The rule a save would send.
    ShopPriceRule edited() const;
    // The translated error of the last failed check when it names field.
    std::optional<QString> errAt(const QString& field) const;
    // A condition's row: its title and its one-line text; bad while the check
    // named the conditions and this one fails.
    QString condTitle(const QString& kind) const;
    QString condText(const ShopPriceCond& cond) const;
    bool condBad(const ShopPriceCond& cond) const;
    QString scopeName(const QString& id) const;
    // The other staff member's value of a clashing merge field, as text.
    QString theirText(const QString& field) const;

    void start();
    void setScopeKind(const QString& kind);
    void removeScopeId(const QString& id);
    void addScope() { launch(addScopeTask()); }
    void addCond() { launch(addCondTask()); }
    void editCond(int index);
    void removeCond(int index);
    void setAct(const QString& kind);
    void setStop(bool on);
    void setOn(bool on);
    void pickStart() { launch(pickTimeTask(true)); }
    void pickEnd() { launch(pickTimeTask(false)); }
    void clearStart();
    void clearEnd();
    void keepTheirs(const QString& field);
    void keepMine(const QString& field);
    void saveNow() { launch(save()); }
    void deleteNow() { launch(remove()); }
    void leaveNow() { launch(leave()); }

    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> leave();
    QCoro::Task<> addScopeTask();
    QCoro::Task<> addCondTask();
    QCoro::Task<> editCondTask(std::optional<int> index, ShopPriceCond cond);
    QCoro::Task<> pickTimeTask(bool start);

Q_SIGNALS:
    // The page closes with this answer (true: the rules page reloads).
    void closeWith(bool result);

private:
    // Applies an edit of the state: the form is dirty and the last error goes.
    void touch(const std::function<void(ShopPriceRuleEditState&)>& edit);
    void typed();
    void setForm(const ShopPriceRuleForm& form);
    QCoro::Task<> refreshVersion();
    // A new rule whose last save got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate();
    // The rule was deleted meanwhile: the editor closes without asking and the list reloads.
    void closeGone();
    QCoro::Task<> pickProduct(bool skus);
    void say(const QString& key, MessageType type);
    QString lang() const;
    // Another picker, sheet or page is open or a request runs: one at a time.
    bool busy() const { return m_picking || m_state.get().saving; }

    ShopPriceRuleEditDeps m_deps;
    ShopManage m_store;
    ShopPriceRule m_orig;
    // The server's copy of the last conflict, for showing their values.
    std::optional<ShopPriceRuleForm> m_theirs;
    ShopLangControllers m_name;
    TextController m_actValue;
    TextController m_priority;
    TextController m_excl;
    TextController m_floor;
    Rx<ShopPriceRuleEditState> m_state;
    ShopCreateCheck m_create;
    ShopPriceRuleRefs* m_refs;
    bool m_picking = false;
    bool m_filling = false;
    bool m_started = false;
};

}  // namespace zk
