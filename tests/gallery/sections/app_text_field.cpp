#include "gallery/gallery_section.h"
#include "widgets/form_field_controller.h"
#include "widgets/ui/app_text_field.h"

#include <QObject>

#include <memory>

ZK_GALLERY_SECTION(app_text_field, "Text field") {
    auto* page = new SectionPage(QStringLiteral("Text field"));
    zk::AppTextFieldArgs plain;
    plain.label = QStringLiteral("Nickname");
    plain.hint = QStringLiteral("How others see you");
    plain.helperText = QStringLiteral("Shown on your profile");
    auto* nick = new zk::AppTextField(plain);
    page->add(QStringLiteral("Label, hint and helper line"), nick);

    // The field controller lives as long as the section.
    zk::FormFieldOptions o;
    o.maxLength = 32;
    o.minLength = 2;
    auto name = std::make_shared<zk::FormFieldController>(QStringLiteral("Name"), QIcon(), o);
    name->controller().setText(QStringLiteral("A"));
    auto* ruled = zk::AppTextField::rule(*name);
    QObject::connect(ruled, &QObject::destroyed, [name] {});
    ruled->validate();
    page->add(QStringLiteral("From a field controller, with the validator's error and the counter"), ruled);

    zk::AppTextFieldArgs remark;
    remark.label = QStringLiteral("Remark");
    remark.maxLines = 3;
    remark.maxLength = 120;
    remark.counterText = QStringLiteral("130 / 120");
    remark.counterOver = true;
    remark.enforceMaxLength = false;
    page->add(QStringLiteral("Three lines, counter over its limit"), new zk::AppTextField(remark));

    zk::AppTextFieldArgs locked;
    locked.label = QStringLiteral("Account");
    locked.readOnly = true;
    locked.errorText = QStringLiteral("Set by the page");
    auto* readOnly = new zk::AppTextField(locked);
    readOnly->controller().setText(QStringLiteral("read-only text (no clear button)"));
    page->add(QStringLiteral("Read-only with the page's error"), readOnly);
    // Fields as wide as a form column.
    for (auto* f : page->findChildren<zk::AppTextField*>()) f->setMinimumWidth(360);
    return page;
}
