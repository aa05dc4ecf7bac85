// One broadcast: its head, previews per language, landing, audience, times and
// delivery, and the buttons its state, the operator's permissions and the
// server's switch allow. Every action runs with the page busy, shows the
// refusal's text (the transport has shown the server's message), and reloads
// the broadcast either way. Recall, void and withdraw ask first; a send over
// its cap asks for the new cap; edit and copy open the editor, and only an
// edit reloads when it closes.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminShopBcastApi;

// A danger-styled question by its text keys.
struct ShopBcastQuestion {
    QString titleKey;
    QString textKey;
    QString okKey;
};

struct ShopBcastDetailPorts {
    std::shared_ptr<AdminShopBcastApi> api;
    // A danger-styled question: true when confirmed.
    std::function<QCoro::Task<bool>(ShopBcastQuestion question)> confirm;
    // The over-cap sheet: the new cap, none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(BcastDetail detail, qint64 maxCap)> overCap;
    // The editor over this broadcast (a copy starts a new one); done when it is closed.
    std::function<QCoro::Task<>(BcastMeta meta, BcastDetail detail, bool copy)> openEditor;
    std::function<void(QString instid)> openFlow;
    // A success toast of the text key.
    std::function<void(QString key)> toast;
};

class ShopBcastDetailController : public BaseController {
    Q_OBJECT
public:
    ShopBcastDetailController(ShopBcastDetailPorts ports, QString bcastid, BcastMeta meta, QObject* parent = nullptr);
    ~ShopBcastDetailController() override;

    void start() { launch(load()); }
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    const QString& bcastId() const { return m_id; }
    const BcastMeta& meta() const { return m_meta; }
    const std::optional<BcastDetail>& detail() const { return m_detail; }
    const std::exception_ptr& loadFailure() const { return m_loadFailure; }
    const std::optional<QString>& actionError() const { return m_actionError; }
    bool busy() const { return m_busy; }
    // The preview's languages, the default first; the shown one held within them.
    QStringList langs() const;
    int shownTab() const;
    void selectTab(int tab);
    // The buttons shown, by key, in their order.
    QStringList actions() const;

    // Runs the button of the key ("bcast_pause", ...).
    void run(const QString& key);

    QCoro::Task<> load();
    QCoro::Task<> act(std::function<QCoro::Task<WriteOutcome<Json>>()> call, QString toastKey);
    QCoro::Task<> confirmed(QString what);
    QCoro::Task<> overCap();
    QCoro::Task<> edit(bool copy);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopBcastDetailPorts m_ports;
    QString m_id;
    BcastMeta m_meta;
    std::optional<BcastDetail> m_detail;
    std::exception_ptr m_loadFailure;
    std::optional<QString> m_actionError;
    bool m_busy = false;
    int m_tab = 0;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
