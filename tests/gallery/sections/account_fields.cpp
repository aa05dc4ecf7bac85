#include "core/rx.h"
#include "gallery/gallery_section.h"
#include "widgets/password_controller.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/user_name_widget.h"
#include "widgets/user_name_controller.h"

#include <QLabel>

namespace zk::gallery::account_fields_demo {

// The page's flag of the agreement demo; lives with the page.
class Flags : public QObject {
public:
    using QObject::QObject;
    Rx<bool> accepted{false};
    Rx<bool> ticked{true};
};

}  // namespace zk::gallery::account_fields_demo

ZK_GALLERY_SECTION(account_fields, "Account-name, password and agreement fields") {
    auto* page = new SectionPage(QStringLiteral("Account-name, password and agreement fields"));
    auto* free = new zk::UserNameController(nullptr, nullptr, nullptr, {}, zk::UserNameController::Options{}, page);
    free->text().setText(QStringLiteral("alice_01"));
    free->onUserNameChanged(free->text().value());
    page->add(QStringLiteral("Account name, detected as a user name"), new zk::UserNameWidget(*free));

    zk::UserNameController::Options phone;
    phone.mustType = zk::UserNameType::phone;
    phone.telCode = QStringLiteral("+60");
    phone.telCountry = QStringLiteral("MY");
    auto* tel = new zk::UserNameController(nullptr, nullptr, nullptr, {}, phone, page);
    tel->text().setText(QStringLiteral("123456789"));
    page->add(QStringLiteral("Phone number with its dialing code"), new zk::UserNameWidget(*tel));

    auto* pwd = new zk::PasswordController(nullptr, nullptr, nullptr, page);
    pwd->text().setText(QStringLiteral("Secret-42"));
    zk::PasswordWidgetArgs pa;
    pa.label = QStringLiteral("Password");
    page->add(QStringLiteral("Password, hidden"), new zk::PasswordWidget(*pwd, pa));

    auto* lockedCtl = new zk::PasswordController(nullptr, nullptr, nullptr, page);
    zk::PasswordWidgetArgs la;
    la.label = QStringLiteral("Wallet password");
    la.lockedWait = new QLabel(QStringLiteral("Locked for 4 minutes after too many tries"));
    page->add(QStringLiteral("With the page's lock notice"), new zk::PasswordWidget(*lockedCtl, la));

    auto* flags = new zk::gallery::account_fields_demo::Flags(page);
    page->add(QStringLiteral("Agreement line, not ticked"), new zk::AgreementWidget(flags->accepted));
    page->add(QStringLiteral("Agreement line, ticked"), new zk::AgreementWidget(flags->ticked));
    auto* box = new zk::AuthFieldBox(new QLabel(QStringLiteral("A field at the sign-in width")));
    page->add(QStringLiteral("Sign-in field box"), box);
    return page;
}
