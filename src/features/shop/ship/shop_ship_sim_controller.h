// The shipping simulation: store staff put a basket of the store's products
// together, choose express or local delivery and a destination, and the
// server prices it with the store's templates, group by group, or says why it
// would not deliver. Every edit of the input drops the shown answer and makes
// a reply still on its way count for nothing (the generation counter), and
// clears the running mark so the button can be pressed again at once. Nothing
// of the page is stored.
#pragma once

#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "widgets/app_select_option.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopShipSimDeps {
    // ShopShipApi::simulate; throws ShopManageError (or ShopFeatureOffError) for a failed read.
    std::function<QCoro::Task<ShopShipSimResult>(QString merchantid, int delivery, QList<ShopShipSimLine> lines,
                                                 Json dest)>
        simulate;
    // The product pick page: (productid, title), none after back.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QString merchantid)> pickProduct;
    // (skuid, option text) of a product's SKUs that are on; throws on failure.
    std::function<QCoro::Task<QList<QPair<QString, QString>>>(QString merchantid, QString productid)> productSkus;
    // One choice of a pick list (title as given): the option's value, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix,
                                                      AppSelectOptions<QString> options)>
        pickOne;
    // The line sheet in the store's currency: the edited line, none when dismissed.
    std::function<QCoro::Task<std::optional<ShopShipSimLine>>(ShopShipSimLine line, QString currency)> lineSheet;
    // Asks whether to remove what text names; true on yes.
    std::function<QCoro::Task<bool>(QString text)> confirmRemove;
    // Completes once the region tree is there (at once without a dictionary service).
    std::function<QCoro::Task<>()> fetchRegions;
    // The dictionary service is registered.
    std::function<bool()> regionsReady;
    // The root node of a country's region tree when it has one with children.
    std::function<std::optional<QString>(QString country)> regionRoot;
    // A country's name as the pages show it.
    std::function<QString(QString code)> countryLabel;
};

struct ShopShipSimState {
    int delivery = 1;  // 1 express, 2 local delivery
    QList<ShopShipSimLine> lines;
    QString country;  // express destination, one of the six
    QString region1;  // express destination's first-level region; "" for none
    bool running = false;
    bool tried = false;  // a run was asked for: missing input shows its error
    std::optional<ShopShipSimResult> result;
    std::optional<QString> error;  // translated
    quint64 gen = 0;
    quint64 regions = 0;  // raised when the region tree arrived
};

class ShopShipSimController : public BaseController {
    Q_OBJECT
public:
    ShopShipSimController(ShopShipSimDeps deps, ShopManage store, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopShipSimState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& currency() const { return m_store.currency; }
    TextController& postcode() { return m_postcode; }
    TextController& distance() { return m_distance; }

    // Asks for the region tree; the page is drawn again when it arrives.
    void start();
    QCoro::Task<> fetchRegions();

    void setDelivery(int delivery);
    // Clears the chosen region too.
    void setCountry(const QString& code);
    void setRegion(const QString& id);
    void addLine() { launch(addLineTask()); }
    void editLine(int index) { launch(editLineTask(index)); }
    void removeLine(int index) { launch(removeLineTask(index)); }
    void run() { launch(runTask()); }

    QCoro::Task<> addLineTask();
    QCoro::Task<> editLineTask(int index);
    QCoro::Task<> removeLineTask(int index);
    QCoro::Task<> runTask();

    // What the page shows.
    bool canAddLine() const { return m_state.get().lines.size() < ShopShipSimLimits::kLinesMax; }
    QString linesTitle() const;
    QString lineTitle(int index) const;
    QString lineText(int index) const;
    bool needLineShown() const;
    std::optional<QString> distanceError() const;
    // The six countries in the tree's order with their labels.
    QList<QPair<QString, QString>> countries() const;
    bool regionsReady() const { return m_deps.regionsReady && m_deps.regionsReady(); }
    std::optional<QString> regionRoot() const;
    QString totalText() const;
    QString groupTitle(const ShopShipGroup& group) const;
    QString groupText(const ShopShipGroup& group) const;
    QString groupFee(const ShopShipGroup& group) const;
    QString failText() const;

private:
    // Every edit of the input: the change applied, the answer dropped, a reply on its way made stale.
    void changed(const std::function<void(ShopShipSimState&)>& change);

    ShopShipSimDeps m_deps;
    ShopManage m_store;
    Rx<ShopShipSimState> m_state;
    TextController m_postcode;
    TextController m_distance;
};

}  // namespace zk
