// The merchant promotion editor: one promotion of a store made, changed,
// started, stopped or deleted. The form (shop_promo_form.h) is kept apart from
// the promotion the server last sent; what may change follows that
// promotion's action set: everything while it has not started, only the
// budget, the issue limit and the end while it runs, nothing after. A save is
// checked first (shopPromoBuild), and a failed check shows under its field
// and as a toast until the next edit. "shop.conflict" and "shop.promo_locked"
// reload the promotion and drop the edits: a running promotion's terms are the
// server's to keep. A new promotion whose save got no answer is looked for
// among the store's promotions before it goes again.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/promo/shop_promo.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/shop/promo/shop_promo_form.h"
#include "widgets/app_select_option.h"
#include "widgets/text_controller.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

struct ShopMPromoEditDeps {
    // The promotion calls; each throws ShopPromoFailure (or ShopFeatureOffError). The writes
    // are not silent: the transport has shown the server's message of a failure.
    std::function<QCoro::Task<ShopPromo>(QString merchantid, QString promoid)> get;
    // The saved promotion's id, empty when the reply names none.
    std::function<QCoro::Task<QString>(QString merchantid, ShopPromoSaveBody body)> save;
    // The store's promotions of every state (the first page); throws on failure.
    std::function<QCoro::Task<QList<ShopPromo>>(QString merchantid)> list;
    // action: "start", "stop" or "delete"; sends the promotion's id and version.
    std::function<QCoro::Task<>(QString action, QString merchantid, ShopPromo promo)> act;
    // The store's menu sections; throws on failure.
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // A product's title in lang, else fallback; throws on failure.
    std::function<QCoro::Task<QString>(QString merchantid, QString productid, QString lang, QString fallback)> productTitle;
    // (skuid, options label) of a product; throws on failure.
    std::function<QCoro::Task<QList<QPair<QString, QString>>>(QString merchantid, QString productid)> productSkus;
    // The product pick page: (productid, title), none after back.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QString merchantid, QSet<QString> exclude)>
        pickProduct;
    // One choice of a pick list (title translated): the option's value, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix, AppSelectOptions<QString> options)>
        pickOne;
    // A code of a dictionary (title translated), none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString dict, QString title)> pickDict;
    // The date-and-time wheel (title translated) at initial: the picked wall-clock time, none when cancelled.
    std::function<QCoro::Task<std::optional<QDateTime>>(QString title, QDateTime initial)> pickTime;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    // A category's name; "#" and the code when unknown.
    std::function<QString(QString code)> categoryName;
    QString uiLang = QStringLiteral("zh");  // the interface's language code
    TimeSource time;
};

struct ShopMPromoGiftView {
    QString productid;
    QString skuid;
    QString label;
};

// What the page draws from, besides the text controllers.
struct ShopMPromoEditState {
    std::optional<ShopPromo> promo;  // the loaded promotion; none while a new one is unsaved
    qint64 kind = 1;
    bool pctMode = false;
    int tiers = 1;  // rows of tierInputs()
    QList<ShopMPromoGiftView> gifts;  // rows of giftQty()
    QString scopeKind = QStringLiteral("all");
    QStringList scopeIds;
    QMap<QString, QString> names;  // "p:" and a product id: its title
    QList<ShopSection> sections;   // the store's, state not 0
    QString start;
    QString end;
    bool busy = false;
    bool dirty = false;
    bool changed = false;
    std::optional<ShopPromoFieldError> error;
    int fills = 0;  // raised by every fill: the text controllers were replaced or refilled
};

class ShopMPromoEditController : public BaseController {
    Q_OBJECT
public:
    struct TierInputs {
        TextController min;
        TextController off;
    };

    ShopMPromoEditController(ShopMPromoEditDeps deps, ShopManage store, std::optional<ShopPromo> promo,
                             QObject* parent = nullptr);

    const Rx<ShopMPromoEditState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }

    TextController& nameInput() { return m_name; }
    TextController& minInput() { return m_min; }
    TextController& offInput() { return m_off; }
    TextController& pctInput() { return m_pct; }
    TextController& capInput() { return m_cap; }
    TextController& perUserInput() { return m_perUser; }
    TextController& budgetInput() { return m_budget; }
    TextController& issueMaxInput() { return m_issueMax; }
    TextController& validDaysInput() { return m_validDays; }
    TierInputs& tierInputs(int i) { return *m_tierCtl.at(std::size_t(i)); }
    TextController& giftQty(int i) { return *m_giftQty.at(std::size_t(i)); }

    bool isNew() const { return !m_state.get().promo.has_value(); }
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    ShopPromoActs acts() const;
    // Fully editable (new, not started) and not busy.
    bool full() const;
    // Budget, issue limit and end: also while running; not busy.
    bool fullOrLimited() const;
    bool limited() const { return acts().limited; }
    // The form as it stands.
    ShopPromoForm form() const;
    // The translated error of the last failed check when it names field.
    std::optional<QString> errAt(const QString& field) const;
    QString scopeName(const QString& id) const;
    QString giftLabel(int i) const;
    // The status card: kind 1's issue count, and the spent budget when above zero.
    QString issuedText() const;
    std::optional<QString> usedText() const;
    // The saved instant of a period row: the loaded promotion's when the row's text is still its text.
    qint64 savedStartMs() const;
    qint64 savedEndMs() const;

    void start();
    void setKind(qint64 kind);
    void setPctMode(bool on);
    void setScopeKind(const QString& kind);
    void removeScopeId(const QString& id);
    void addTier();
    void removeTier(int i);
    void removeGift(int i);
    void addScope() { launch(addScopeTask()); }
    void addGift() { launch(addGiftTask()); }
    void pickStart() { launch(pickTimeTask(true)); }
    void pickEnd() { launch(pickTimeTask(false)); }
    void saveNow() { launch(save()); }
    void startNow() { launch(act(QStringLiteral("start"))); }
    void stopNow() { launch(act(QStringLiteral("stop"))); }
    void deleteNow() { launch(act(QStringLiteral("delete"))); }
    void leaveNow() { launch(leave()); }

    QCoro::Task<> loadNames();
    QCoro::Task<> addScopeTask();
    QCoro::Task<> addGiftTask();
    QCoro::Task<> pickTimeTask(bool start);
    QCoro::Task<> save();
    QCoro::Task<> act(QString action);
    QCoro::Task<> reload(QString promoid);
    QCoro::Task<> leave();

Q_SIGNALS:
    // The page closes with this answer; none (nullopt) for a plain back.
    void closeWith(std::optional<bool> result);

private:
    void fill(const std::optional<ShopPromo>& promo);
    void touch(const std::function<void(ShopMPromoEditState&)>& edit);
    void typed();
    void watch(TextController& text);
    void say(const QString& key, MessageType type);
    QString scopeNameOfSection(const ShopSection& section) const;
    // A new promotion whose last save got no answer: true when this save goes on.
    QCoro::Task<bool> checkCreate(ShopPromoSaveBody body);

    ShopMPromoEditDeps m_deps;
    ShopManage m_store;
    TextController m_name;
    TextController m_min;
    TextController m_off;
    TextController m_pct;
    TextController m_cap;
    TextController m_perUser;
    TextController m_budget;
    TextController m_issueMax;
    TextController m_validDays;
    std::vector<std::unique_ptr<TierInputs>> m_tierCtl;
    std::vector<std::unique_ptr<TextController>> m_giftQty;
    // Inputs of rows removed or refilled, kept while the page lives: fields drawn over them may still stand.
    std::vector<std::shared_ptr<void>> m_retired;
    Rx<ShopMPromoEditState> m_state;
    ShopCreateCheck m_create;
    bool m_filling = false;
    bool m_started = false;
    bool m_picking = false;
};

}  // namespace zk
