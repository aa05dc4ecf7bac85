// The add sheet of the capability switches: one capability from the
// platform's list and the countries where it goes off (none: everywhere).
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_caps_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCapOffSheetDeps {
    QList<ShopCapName> caps;
    // A region code picked, none when left.
    std::function<QCoro::Task<std::optional<QString>>()> pickCountry;
    std::function<void(AdminCapOff rule)> done;
};

class ShopCapOffSheetController : public BaseController {
    Q_OBJECT
public:
    explicit ShopCapOffSheetController(ShopCapOffSheetDeps deps, QObject* parent = nullptr);

    const Rx<int>& changes() const { return m_changes; }
    const QList<ShopCapName>& caps() const { return m_deps.caps; }
    const QString& cap() const { return m_cap; }
    const QStringList& countries() const { return m_countries; }
    bool canConfirm() const { return !m_cap.isEmpty(); }

    void setCap(const QString& code);
    // Appends the picked country unless the list has it already.
    QCoro::Task<> addCountry();
    void removeCountry(const QString& code);
    void confirm();
    void setDone(std::function<void(AdminCapOff)> done) { m_deps.done = std::move(done); }

private:
    void bump() { m_changes.set(m_changes.get() + 1); }
    ShopCapOffSheetDeps m_deps;
    Rx<int> m_changes{0};
    QString m_cap;
    QStringList m_countries;
};

}  // namespace zk
