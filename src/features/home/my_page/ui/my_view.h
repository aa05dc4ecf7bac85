// The "My" page: the header card (the own avatar with its tier badge, name,
// user number, remark; the whole card opens the profile, its QR button the own
// QR code) and the entry groups to the user's areas and the settings. The own
// QR code page holds the card others scan to add the user as a friend.
//
// Object names: "my_view", "my_appbar", "my_header_card", "my_header_tap",
// "my_header_name", "my_header_sn", "my_header_remark", "my_header_qr",
// "my_group_assets", "my_group_system", the rows "my_services", "my_pay",
// "my_shop_entry", "my_settings", "my_system"; the QR card "my_qr_card" with
// "my_qr_save" and "my_qr_share".
#pragma once

#include "widgets/kit_account.h"
#include "widgets/ui/app_icons.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zk {

class AppQrCard;
class ClampedLabel;
class ElidedLabel;
class MyController;

// Whether the header's info stands beside the avatar at this card width.
bool myHeaderSideBySide(double width, double textScale);

class MyHeaderCard : public QWidget {
    Q_OBJECT
public:
    MyHeaderCard(MyController& controller, QWidget* parent = nullptr);
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void relayout();

    QWidget* m_tap;
    QBoxLayout* m_blocks;
    QWidget* m_avatarBlock;
    QWidget* m_badgeHolder;
    ElidedLabel* m_name;
    ElidedLabel* m_sn;
    ClampedLabel* m_remark;
    bool m_sideBySide = true;
};

// One titled group of rows on a card; nothing when rows is empty.
QWidget* myEntryGroup(const QString& titleKey, const QList<QWidget*>& rows, QWidget* parent = nullptr);
// A row: icon, 14-point label on one line, chevron.
QWidget* myEntryRow(AppIcon icon, const QString& labelKey, const QString& key, std::function<void()> onTap);

// The two entry groups, rebuilt when the feature flags change.
class MyEntryGroups : public QWidget {
    Q_OBJECT
public:
    explicit MyEntryGroups(QWidget* parent = nullptr);

private:
    void rebuild();
    QVBoxLayout* m_column;
};

class MyView : public QWidget {
    Q_OBJECT
public:
    MyView(MyController& controller, QWidget* parent = nullptr);
    MyHeaderCard* header() const { return m_header; }

private:
    MyHeaderCard* m_header;
};

// What the own QR code card reads and does outside the kit.
struct MyQrDeps {
    // The signed-in account (an empty one when none).
    std::function<KitAccountInfo()> account;
    // Saves the picture of target as an image file the user picks; none: no save.
    std::function<void(QPointer<QObject> target, QString name)> saveImage;
};

// The own QR code card: "im:friend:" + sn, the own avatar and name (the sn when
// there is none), the add-friend hint, and save and share actions.
AppQrCard* myQrcodeView(const MyQrDeps& deps, QWidget* parent = nullptr);

// Opens the own QR code page over every shell; completes at once without a window.
QCoro::Task<> openMyQrcode(MyQrDeps deps);

}  // namespace zk
