// The form in which a store's owner submits one business licence: its kind,
// number, expiry date and one to four photographs. The photographs upload
// first, one after another; one that fails stops the submission there and is
// marked, and the next attempt starts with it, since the ones before keep
// their file keys. Every date rule counts from the time the form opened.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "features/shop/license/shop_license_rules.h"
#include "models/shop/common/shop_license.h"
#include "widgets/text_controller.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopLicenseApi;

struct ShopLicenseSubmitPorts {
    // The date wheel: title, initial value and the first day it offers; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate minimum)> pickDate;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // A failure toast of the text.
    std::function<void(const QString& text)> fail;
};

struct ShopLicensePhoto {
    ShopLicenseImage image;
    QString fileKey;  // "" until uploaded
    bool failed = false;
};

struct ShopLicenseSubmitState {
    std::optional<QString> kind;
    QList<ShopLicensePhoto> photos;
    std::optional<QDate> expire;
    bool picking = false;
    bool submitting = false;
    bool errorsShown = false;
    bool dirty = false;
};

class ShopLicenseSubmitController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 4;
    static constexpr int kMaxNumber = 64;

    ShopLicenseSubmitController(ShopLicenseApi* api, QString merchantid, ShopLicenseList list, QDateTime openedAt,
                                ShopLicenseSubmitPorts ports, QObject* parent = nullptr);

    const Rx<ShopLicenseSubmitState>& state() const { return m_state; }
    TextController& number() { return m_number; }
    const QList<ShopLicenseKindChoice>& choices() const { return m_choices; }
    QDate tomorrow() const { return m_openedAt.date().addDays(1); }
    // Empty until the first submit attempt, then as the fields stand.
    ShopLicenseFormErrors errors() const;
    bool canAdd() const;

    void setKind(const QString& code);
    void addPhoto() { launch(addPhotoTask()); }
    void removePhoto(int index);
    void chooseDate() { launch(chooseDateTask()); }
    void submit() { launch(submitTask()); }
    void back() { launch(leaveTask()); }

    QCoro::Task<> addPhotoTask();
    QCoro::Task<> chooseDateTask();
    QCoro::Task<> submitTask();
    QCoro::Task<> leaveTask();

Q_SIGNALS:
    void closeWith(std::optional<bool> submitted);

private:
    void markDirty();

    ShopLicenseApi* m_api;
    QString m_mid;
    ShopLicenseList m_list;
    QDateTime m_openedAt;
    ShopLicenseSubmitPorts m_ports;
    QList<ShopLicenseKindChoice> m_choices;
    TextController m_number;
    Rx<ShopLicenseSubmitState> m_state;
    bool m_closing = false;
};

}  // namespace zk
