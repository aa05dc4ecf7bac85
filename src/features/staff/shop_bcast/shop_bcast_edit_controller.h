// The broadcast editor's state and actions: the language cards with the
// default language, the landing, the audience with its reach estimate, the
// send window; validation, save and submission. The estimate keeps one
// request or poll alive: a pending answer is polled every interval on the
// TimeSource, and an audience change or a newer request drops whatever was
// under way. A save must leave a broadcast id, else it counts as failed, so a
// submission never posts an empty id and a saved-again broadcast is never a
// second one: after a create whose answer was lost or unconfirmed, the next
// save first looks the broadcast up among the drafts.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "widgets/date_time_wheel.h"
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "services/shop/kit/shop_create_check.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminShopBcastApi;
struct TimeSource;

struct ShopBcastEditPorts {
    std::shared_ptr<AdminShopBcastApi> api;
    const TimeSource* time = nullptr;  // none: the system clock and timers
    qint64 pollMs = 3000;
    QString uiLocale;  // "en_US"
    // A danger-styled question: true when confirmed.
    std::function<QCoro::Task<bool>(ShopBcastQuestion question)> confirm;
    std::function<void(QString key)> toast;
    // Closes the page with its result (true after a submission).
    std::function<void(bool submitted)> close;
    // Shows the date-time wheel; done when it closes.
    std::function<QCoro::Task<>(WheelSheetArgs args)> wheel;
    // The store picker: the stores picked, or none when left without choosing.
    std::function<QCoro::Task<std::optional<QList<BcastPickedStore>>>(QString title, bool multiple, int max,
                                                                       QList<BcastPickedStore> values)>
        pickStores;
};

class ShopBcastEditController : public BaseController {
    Q_OBJECT
public:
    ShopBcastEditController(ShopBcastEditPorts ports, BcastMeta meta, std::optional<BcastDetail> detail, bool copy,
                            QObject* parent = nullptr);
    ~ShopBcastEditController() override;
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    const BcastMeta& meta() const { return m_meta; }
    const BcastDraft& draft() const { return m_draft; }
    const BcastTexts& savedTexts() const { return m_saved; }
    bool dirty() const { return m_dirty; }
    bool busy() const { return m_busy; }
    const QMap<QString, QString>& errors() const { return m_errors; }
    const std::optional<QString>& actionError() const { return m_actionError; }
    // Counts the saves and submissions that ended refused, so the page brings the first error into view once each.
    int refusals() const { return m_refusals; }
    QString titleKey() const;
    // Back: true when the page may go at once; while dirty the page asks first, while busy never.
    bool mayLeaveNow() const { return !m_dirty && !m_busy; }
    bool blocksLeaving() const { return m_busy; }

    // Content.
    void setTitle(int card, const QString& text);
    void setBody(int card, const QString& text);
    void setLang(int card, const QString& code);
    void addLang();
    QCoro::Task<> removeLang(int card);
    void setDefLang(const QString& code);
    // Landing.
    void setLandKind(const QString& kind);
    void setLandRefText(const QString& text);
    void setLandRef(const QString& id, const QString& label);
    // The landing store's name: the picked store's, else the loaded broadcast's.
    QString landLabel() const { return m_landLabel; }
    // Names of the stores known on this page, by id.
    const QMap<QString, QString>& storeNames() const { return m_storeNames; }
    // The picker for the landing's one store, and for a store list parameter of
    // the source (filter -1) or of a filter.
    void pickLandStore() { launch(pickLandStoreTask()); }
    QCoro::Task<> pickLandStoreTask();
    void pickParamStores(int filter, const QString& param) { launch(pickParamStoresTask(filter, param)); }
    QCoro::Task<> pickParamStoresTask(int filter, QString param);
    // Schedule.
    void setSendAt(qint64 ms);
    void setExpireAt(qint64 ms);
    // Audience.
    void setSource(const QString& name);
    void setSourceParam(const QString& param, const Json& value);
    void addFilter(const QString& name);
    void removeFilter(int k);
    void setFilterParam(int k, const QString& param, const Json& value);
    QMap<QString, QString> audienceErrors() const;
    bool audienceUnsupported() const { return bcastAudienceUnsupported(audienceErrors()); }

    // The estimate.
    const std::optional<BcastEstimate>& estimate() const { return m_est; }
    bool estimating() const { return m_estimating; }
    const std::optional<QString>& estimateError() const { return m_estError; }
    bool estimateStale() const;
    bool estimateBlocks() const;
    void estimateNow() { launch(estimateTask()); }
    QCoro::Task<> estimateTask();

    bool maySubmit() const;
    bool maySave() const;
    QMap<QString, QString> validate() const;
    QCoro::Task<bool> save(bool quiet = false);
    QCoro::Task<> submit();
    // Back: leaves when clean, asks once to discard when dirty, nothing while busy.
    void back() { launch(backTask()); }
    QCoro::Task<> backTask();
    // Opens the wheel for the send time (send) or the expiry.
    void pickTime(bool send);
    // The wheel's opening value when the time is unset: send in 30 minutes; expire
    // the live days after the send time (1 to 7, else 7).
    qint64 proposedMs(bool send) const;
    // The buttons' intents.
    void removeLangNow(int card) { launch(removeLang(card)); }
    void saveNow();
    void submitNow() { launch(submit()); }

private:
    void touch();
    void audienceChanged();
    void stopPoll() { m_poll.reset(); }
    void applyEstimate(quint64 generation, BcastEstimate estimate);
    QCoro::Task<> pollOnce(quint64 generation, QString jobId, QString estKey);
    void applyFail(const std::optional<BcastFail>& fail);
    void takeSavedTexts(const BcastTexts& texts);
    // Before a create goes again after an unconfirmed one: looks for the broadcast it may
    // have made. The save's result when that settles it, none when the save goes on.
    QCoro::Task<std::optional<bool>> checkCreate();
    void removeErrorsWithPrefix(const QStringList& prefixes);
    // A typed field's message after a keystroke: gone, or once the page has been
    // validated, what validation says of it now. True when it changed.
    bool recheck(const QString& key);
    qint64 nowMs() const;
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopBcastEditPorts m_ports;
    BcastMeta m_meta;
    BcastDraft m_draft;
    BcastTexts m_saved;
    bool m_dirty = false;
    bool m_busy = false;
    bool m_asking = false;
    bool m_checked = false;  // a validation has shown its result
    QString m_landLabel;
    QMap<QString, QString> m_storeNames;
    QMap<QString, QString> m_errors;
    std::optional<QString> m_actionError;
    ShopCreateCheck m_create;
    int m_refusals = 0;
    std::optional<BcastEstimate> m_est;
    QString m_estAudience;
    bool m_estimating = false;
    std::optional<QString> m_estError;
    std::unique_ptr<OneShotTimer> m_poll;
    LoadGeneration m_estGeneration;
    Rx<int> m_revision{0};
};

}  // namespace zk
