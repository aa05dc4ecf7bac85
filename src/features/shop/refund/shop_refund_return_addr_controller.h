// The store's return address, where buyers send goods back: loaded, edited
// (name, phone with its dialing code, country, region, street, postcode) and
// saved whole. Nothing is sent while a required field is wrong; the errors
// show after the first refused save and follow every change. A failed load
// shows the error state, so an address that could not be read is never
// overwritten by an empty one.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/refund/shop_refund.h"
#include "widgets/text_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class UserNameController;

struct ShopMReturnAddrDeps {
    // None when the store has no address; throws when the call failed.
    std::function<QCoro::Task<std::optional<ShopReturnAddr>>(QString merchantid)> load;
    std::function<QCoro::Task<>(QString merchantid, ShopReturnAddr addr)> save;
    std::function<void(QString text, MessageType kind)> toast;
    // Leaves the page after a save.
    std::function<void()> close;
    QString region;  // the device's region: the phone's first dialing code
};

struct ShopMReturnAddrState {
    bool loading = true;
    bool failed = false;
    bool saving = false;
    bool tried = false;
    bool editing = false;  // the store had an address when the page loaded
    QString country;       // two capital letters, or ""
    int edits = 0;         // counts changes, so shown errors follow them

    bool operator==(const ShopMReturnAddrState&) const = default;
};

class ShopMReturnAddrController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kNameMax = 64;
    static constexpr int kPhoneMax = 24;
    static constexpr int kRegionMax = 128;
    static constexpr int kDetailMax = 256;
    static constexpr int kPostcodeMax = 16;

    ShopMReturnAddrController(ShopMReturnAddrDeps deps, QString merchantid, QObject* parent = nullptr);
    ~ShopMReturnAddrController() override;

    const Rx<ShopMReturnAddrState>& state() const { return m_state; }
    TextController& name() { return m_name; }
    TextController& phone() { return m_phone; }
    UserNameController& phoneCtl() { return *m_phoneCtl; }
    TextController& region() { return m_region; }
    TextController& detail() { return m_detail; }
    TextController& postcode() { return m_postcode; }

    // The phone's problem as a translation key, none when it may be saved.
    std::optional<QString> phoneErr() const;
    bool bad() const;
    // What each field shows under it (translated), "" until a save was refused.
    QString nameError() const;
    QString phoneError() const;
    QString countryError() const;
    QString regionError() const;
    QString detailError() const;

    // Intents. start() runs once.
    void start();
    void retry() { launch(load()); }
    void setCountry(const QString& code);
    void save();

    QCoro::Task<> load();

private:
    QCoro::Task<> saveTask();
    void touch();
    QString requiredIf(bool missing) const;

    ShopMReturnAddrDeps m_deps;
    QString m_merchantid;
    Rx<ShopMReturnAddrState> m_state;
    TextController m_name;
    TextController m_phone;
    TextController m_region;
    TextController m_detail;
    TextController m_postcode;
    std::unique_ptr<UserNameController> m_phoneCtl;
    bool m_started = false;
};

}  // namespace zk
