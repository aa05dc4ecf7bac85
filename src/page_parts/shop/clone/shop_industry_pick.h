// Choosing an industry template: the picker lists the templates its caller
// hands over; a tap opens the template's preview, which loads the template in
// full and offers the button that takes it. Taking it closes both pages and
// hands the brief to the caller; going back from the preview leaves the picker
// open. shopIndustryCountsText is the template's one-line summary.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_industry.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// Sections, products, venues (only when there are any) and roles, joined by " · ".
QString shopIndustryCountsText(const ShopIndustryBrief& brief);
// The name the template's icon is drawn from: its category's name, else its own.
QString shopIndustryIconName(const ShopIndustryBrief& brief,
                             const std::function<QString(const QString& id)>& categoryName);

struct ShopIndustryPreviewState {
    std::optional<ShopIndustryView> detail;
    bool failed = false;
};

class ShopIndustryPreviewController : public BaseController {
    Q_OBJECT
public:
    // Throws on failure.
    using Load = std::function<QCoro::Task<ShopIndustryView>(QString industryid, QString currency)>;

    ShopIndustryPreviewController(Load load, ShopIndustryBrief brief, QString currency, QObject* parent = nullptr);

    const ShopIndustryBrief& brief() const { return m_brief; }
    const Rx<ShopIndustryPreviewState>& state() const { return m_state; }
    void start() { launch(load()); }
    void reload() { launch(load()); }
    // Takes the template: the preview closes with true.
    void use() { Q_EMIT finished(true); }

    QCoro::Task<> load();

Q_SIGNALS:
    void finished(bool taken);

private:
    Load m_load;
    ShopIndustryBrief m_brief;
    QString m_currency;
    Rx<ShopIndustryPreviewState> m_state;
};

class ShopIndustryPickController : public BaseController {
    Q_OBJECT
public:
    // The preview of a template; true when it was taken.
    using Preview = std::function<QCoro::Task<bool>(ShopIndustryBrief brief, QString currency)>;

    ShopIndustryPickController(Preview preview, QList<ShopIndustryBrief> templates, QString currency,
                               QObject* parent = nullptr);

    const QList<ShopIndustryBrief>& templates() const { return m_templates; }
    void open(const ShopIndustryBrief& brief) { launch(openTask(brief)); }
    QCoro::Task<> openTask(ShopIndustryBrief brief);

Q_SIGNALS:
    // A template was taken: the picker closes with it.
    void picked(zk::ShopIndustryBrief brief);

private:
    Preview m_preview;
    QList<ShopIndustryBrief> m_templates;
    QString m_currency;
};

struct ShopIndustryPickPorts {
    // Shows the picker page over its controller (the page takes it); what it closed with.
    std::function<QCoro::Task<std::optional<ShopIndustryBrief>>(ShopIndustryPickController* picker)> showPicker;
    // Shows the preview page over its controller (the page takes it); true when the template was taken.
    std::function<QCoro::Task<bool>(ShopIndustryPreviewController* preview)> showPreview;
    ShopIndustryPreviewController::Load load;
};

// The picker over templates; the brief taken, none when the user left it.
QCoro::Task<std::optional<ShopIndustryBrief>> shopPickIndustry(ShopIndustryPickPorts ports,
                                                               QList<ShopIndustryBrief> templates,
                                                               QString currency = {});

}  // namespace zk
