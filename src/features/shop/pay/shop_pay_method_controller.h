// A store's pay methods page ("/shop/paymethod"). In store mode (location
// "0") the owner orders the store-wide methods by their handles, switches them
// on and off, deletes them, edits offline notes and adds new ones, and sees
// the locations below; in location mode a location follows every store-wide
// method or keeps only those it takes over. Anyone else sees the rows
// read-only. Every write is followed by a reload, so the page shows what the
// server holds; a moved row shows at once and its order goes to the server one
// full order at a time.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "models/shop/common/shop_pay_method.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopPayApi;

struct ShopPayMethodDeps {
    ShopPayApi* api = nullptr;  // the shop's one client; outlives the page
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // The add sheet over the store and its store-wide list; true when a method was saved.
    std::function<QCoro::Task<bool>(ShopPayStore store, ShopPayList list)> addSheet;
    // The note sheet of an offline row; true when the note was saved.
    std::function<QCoro::Task<bool>(ShopPayStore store, ShopPayMethod method)> noteSheet;
    std::function<void(RouteId route, RouteQuery query)> open;
    std::function<bool(const QString& flag)> featureOn;
    std::function<qint64()> nowMs;
};

struct ShopPayPageState {
    bool loading = true;
    std::optional<QString> error;  // translated
    std::optional<ShopPayStore> store;
    ShopPayList storeList;  // store-wide rows, none of state 0
    ShopPayList locList;    // this location's rows; empty in store mode
    bool narrow = false;
    std::optional<QList<ShopPayLocation>> locations;
    std::optional<QString> locError;
    bool busy = false;
};

class ShopPayMethodController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxMethods = 30;

    ShopPayMethodController(ShopPayMethodDeps deps, QString merchantid, QString locationid, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;

    const Rx<ShopPayPageState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    const QString& locationid() const { return m_locationid; }
    bool locationMode() const { return m_locationid != QLatin1String("0"); }
    bool owner() const;
    bool kycOk() const;
    bool canAdd() const;
    bool featureOn(const QString& flag) const;
    qint64 nowMs() const;
    // A row's switch: shown to the owner; enabled as the row's kind and the page allow.
    bool switchEnabled(const ShopPayMethod& row) const;
    bool noteEditable(const ShopPayMethod& row) const;
    // Location mode: the store-wide rows a location may take over (state 1).
    QList<ShopPayMethod> takeable() const;
    // Location mode: the location's live row repeating the store-wide row pmid.
    std::optional<ShopPayMethod> refOf(const QString& pmid) const;
    // The order still on its way to the server, or none.
    bool sorting() const { return m_sorting; }

    void reload() { launch(load()); }
    QCoro::Task<> load();
    void retryLocations() { launch(loadLocations()); }
    // newIndex counts places in the list without the moved row.
    void reorder(int oldIndex, int newIndex);
    void toggle(const ShopPayMethod& row, bool on) { launch(runToggle(row, on)); }
    void remove(const ShopPayMethod& row) { launch(runRemove(row)); }
    void add() { launch(runAdd()); }
    void editNote(const ShopPayMethod& row) { launch(runEditNote(row)); }
    void setNarrow(bool narrow) { launch(runSetNarrow(narrow)); }
    void setRef(const ShopPayMethod& row, bool on) { launch(runSetRef(row, on)); }
    void openLocation(const ShopPayLocation& location) const;
    void openKyc() const;

    // The intents' work, for whoever waits for it.
    QCoro::Task<> loadLocations();
    QCoro::Task<> runToggle(ShopPayMethod row, bool on);
    QCoro::Task<> runRemove(ShopPayMethod row);
    QCoro::Task<> runAdd();
    QCoro::Task<> runEditNote(ShopPayMethod row);
    QCoro::Task<> runSetNarrow(bool narrow);
    QCoro::Task<> runSetRef(ShopPayMethod row, bool on);

protected:
    void retranslate() override;

private:
    // One store-level action at a time; the page loads again after it.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> sendOrder();
    QCoro::Task<bool> confirm(QString title, QString text, QString ok);
    // The location's own live rows.
    QList<ShopPayMethod> ownRows() const;
    // The loaded rows in the order last moved while that order is on its way.
    QList<ShopPayMethod> inPendingOrder(QList<ShopPayMethod> rows) const;
    void update(const std::function<void(ShopPayPageState&)>& change);

    ShopPayMethodDeps m_deps;
    QString m_merchantid;
    QString m_locationid;
    Rx<ShopPayPageState> m_state;
    LoadGeneration m_gen;
    LoadGeneration m_locGen;
    bool m_sorting = false;
    bool m_sortAgain = false;
    QStringList m_order;  // the latest order moved on the page
};

}  // namespace zk
