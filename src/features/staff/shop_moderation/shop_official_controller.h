// The official store sheet's state: the draft with its owner and three name
// texts, the submit that runs the checks and then the creation through the
// staff step-up. A refused or cancelled creation keeps every input as it was;
// one sent without an answer may have made the store, which nothing here can
// find: the sheet says so and creates nothing more.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_official_draft.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/text_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopOfficialDeps {
    std::shared_ptr<ShopStoreAdminApi> api;
    // The "shop_category" pick; none when left.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    // The device's zone name, "" when it has no valid one.
    QString deviceTz;
    // A category's shown name.
    std::function<QString(const QString& id)> categoryName;
};

class ShopOfficialController : public BaseController {
    Q_OBJECT
public:
    explicit ShopOfficialController(ShopOfficialDeps deps, QObject* parent = nullptr);

    // Bumped when the sheet should lay its fields out again (not while typing).
    const Rx<int>& shown() const { return m_shown; }
    const Rx<bool>& busy() const { return m_busy; }
    bool tried() const { return m_tried; }
    // A creation went out without an answer: no second one from this sheet.
    bool outcomeUnknown() const { return m_unknown; }
    // The draft with the typed texts read back.
    ShopOfficialDraft draft() const;
    TextController& owner() { return m_owner; }
    ShopLangControllers& names() { return m_names; }
    const QString& deviceTz() const { return m_deps.deviceTz; }
    const std::function<QString(const QString&)>& categoryName() const { return m_deps.categoryName; }

    // Field errors, shown only once submit was pressed; "" when none.
    QString ownerError() const;
    QString nameError() const;
    QString tzError() const;
    QString placeError() const;
    bool fieldsMissing() const;  // currency or country
    bool modesMissing() const;

    void setLang(const QString& lang);
    void setCurrency(const QString& code);
    void setCountry(const QString& code);
    void setTz(const QString& zone);
    void setOnline(bool on);
    void setOffline(bool on);
    void setPlace(const ShopPlace& place);
    void removeCategory(const QString& id);
    QCoro::Task<> addCategory();
    QCoro::Task<> submit();

Q_SIGNALS:
    // The store was made ("" when the reply named no id).
    void made(QString merchantid);

private:
    void changed();

    ShopOfficialDeps m_deps;
    ShopOfficialDraft m_draft;
    TextController m_owner;
    ShopLangControllers m_names;
    Rx<int> m_shown{0};
    Rx<bool> m_busy{false};
    bool m_tried = false;
    bool m_unknown = false;
};

}  // namespace zk
