// The shipping template editor: one template of a store made or changed. It
// keeps a working copy apart from the record it was opened with, the typed
// texts in their controllers, and marks itself dirty on every edit, so leaving
// asks first. A save collects the copy (texts that do not read stop it), runs
// the template check and only then sends it under its version; the inline
// errors show from the first attempt on. A save that meets another editor's
// newer version reads the store's list again and rebases the copy on it: what
// this user changed since loading stays theirs, every other field takes the
// stored value, and the next save goes under the stored version. A save or a
// delete that went through closes the page with true. A new template whose save
// got no answer is looked for among the store's templates before it goes again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "features/shop/ship/shop_ship_sheets_forms.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"
#include "services/shop/kit/shop_create_check.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopShipEditDeps {
    // Sends the template under its version; the failure's toast is the client's ("shop.conflict" has none).
    std::function<QCoro::Task<Result>(QString merchantid, ShopShipTpl tpl)> save;
    // The store's templates read from the server, not the cache; throws on failure.
    std::function<QCoro::Task<ShopShipTplList>(QString merchantid)> list;
    // Asks first, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopShipTpl tpl)> remove;
    // The store's locations in the server's order; throws on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // Loads the region tree; completes at once without a dictionary service.
    std::function<QCoro::Task<>()> regionFetch;
    // The test of known region nodes, none before the tree is loaded.
    std::function<ShopShipTpl::RegionStateOn()> regionStateOn;
    // The sheets: the new record, none when closed.
    std::function<QCoro::Task<std::optional<ShopShipRegionRule>>(ShopShipRegionRule rule, int calc, QString currency)>
        ruleSheet;
    std::function<QCoro::Task<std::optional<ShopShipFree>>(ShopShipFree rule, QString currency, bool regional)>
        freeSheet;
    std::function<QCoro::Task<std::optional<ShopShipTier>>(ShopShipTier tier, QString currency,
                                                           std::optional<qint64> fixedTo)>
        tierSheet;
    // Asks whether the thing text describes goes; true on yes.
    std::function<QCoro::Task<bool>(QString text)> confirmRemove;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    // The texts of regions (rows of rules): the list's text, "shopship_region_all" for none.
    std::function<QString(const std::optional<QList<ShopShipRegion>>& regions)> regionsText;
    QString uiLang = QStringLiteral("zh");
};

struct ShopShipEditState {
    ShopShipTpl tpl;                               // the working copy
    std::optional<QList<ShopLocation>> locations;  // usable dispatch points; none until read
    bool locationsFailed = false;
    bool busy = false;
    bool tried = false;
    bool dirty = false;
    std::optional<QString> error;  // the last failed check's text, in the notice at the top
    int errorShown = 0;            // raised by every failed check: the notice is brought into view
    int fills = 0;                 // raised when texts were put into the controllers
    int regionsLoaded = 0;         // raised when the region tree arrived
};

class ShopShipTplEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kTiersMaxText = 10;

    ShopShipTplEditController(ShopShipEditDeps deps, ShopManage store, std::optional<ShopShipTpl> tpl,
                              QObject* parent = nullptr);

    const Rx<ShopShipEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const ShopShipTpl& tpl() const { return m_state.get().tpl; }
    const QString& currency() const { return m_store.currency; }
    // The interface's language code, for the names of the store's locations.
    const QString& uiLang() const { return m_deps.uiLang; }
    const ShopShipTpl& loaded() const { return m_base; }
    bool isNew() const { return tpl().tplid == QLatin1String("0"); }
    bool canEdit() const;

    TextController& nameInput() { return m_name; }
    TextController& radiusInput() { return m_radius; }
    TextController& minOrderInput() { return m_minOrder; }
    TextController& packFeeInput() { return m_packFee; }
    ShopShipFeeForm& dflt() { return m_dflt; }

    // The radius typed, when it is 100 to 100000 metres.
    std::optional<qint64> radiusVal() const;
    // The bound the last tier shows: the typed radius when valid, else the stored one.
    qint64 lastBound() const;
    // The working copy with the typed texts, or none when one of them does not read.
    std::optional<ShopShipTpl> build() const;

    // Inline errors, only once a save was tried.
    std::optional<QString> nameError() const;
    std::optional<QString> radiusError() const;
    std::optional<QString> minOrderError() const;
    std::optional<QString> packFeeError() const;
    std::optional<QString> fromError() const;
    std::optional<QString> dfltError(const QString& field) const;

    // Row texts: a free rule's conditions, a tier's bound and fee, a regional rule's regions and fee.
    QString freeText(const ShopShipFree& rule) const;
    QString tierText(qint64 toM, const QString& fee) const;
    QString regionsText(const std::optional<QList<ShopShipRegion>>& regions) const;
    // A fee in words, by the template's calculation, in the store's currency.
    QString feeText(const ShopShipFee& fee) const;
    // The kinds and calculation modes with their labels, in code order.
    static QList<std::pair<int, QString>> kinds();
    static QList<std::pair<int, QString>> calcs();
    int moneyMaxLen() const;

    void start();
    // A text field changed.
    void typed();
    void setKind(int kind);
    void setCalc(int calc);
    void setOn(bool on);
    void setOnly(bool only);
    void setFrom(const QString& locationid);
    void setPackPer(const QString& per);
    void setDeny(QList<ShopShipRegion> deny);
    // The dragged rule to position to, counted in the list without it.
    void moveRule(int from, int to);

    void editRule(std::optional<int> index) { launch(editRuleTask(index)); }
    void editFree(std::optional<int> index) { launch(editFreeTask(index)); }
    void editTier(std::optional<int> index) { launch(editTierTask(index)); }
    void removeRule(int index) { launch(removeRuleTask(index)); }
    void removeFree(int index) { launch(removeFreeTask(index)); }
    void removeTier(int index) { launch(removeTierTask(index)); }
    void loadLocations() { launch(loadLocationsTask()); }
    void saveNow() { launch(save()); }
    void deleteNow() { launch(remove()); }
    void leaveNow() { launch(leave()); }

    QCoro::Task<> editRuleTask(std::optional<int> index);
    QCoro::Task<> editFreeTask(std::optional<int> index);
    QCoro::Task<> editTierTask(std::optional<int> index);
    QCoro::Task<> removeRuleTask(int index);
    QCoro::Task<> removeFreeTask(int index);
    QCoro::Task<> removeTierTask(int index);
    QCoro::Task<> loadLocationsTask();
    QCoro::Task<> loadRegions();
    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> leave();

Q_SIGNALS:
    // The page closes with this answer: true after a save or a delete, none otherwise.
    void closeWith(std::optional<bool> result);

private:
    void set(const ShopShipTpl& tpl);
    void fail(const QString& text);
    void say(const QString& key, MessageType type);
    QCoro::Task<> rebase(ShopShipTpl mine);
    // A new template whose last save got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate(ShopShipTpl built);
    // Puts into the controllers the texts of the fields where merged differs from mine.
    void refill(const ShopShipTpl& mine, const ShopShipTpl& merged);

    ShopShipEditDeps m_deps;
    ShopManage m_store;
    ShopShipTpl m_base;  // what the page opened with, or the stored record after a rebase
    TextController m_name;
    TextController m_radius;
    TextController m_minOrder;
    TextController m_packFee;
    ShopShipFeeForm m_dflt;
    Rx<ShopShipEditState> m_state;
    ShopCreateCheck m_create;
    bool m_filling = false;
    bool m_started = false;
    bool m_asking = false;  // a sheet or a question is open
};

}  // namespace zk
