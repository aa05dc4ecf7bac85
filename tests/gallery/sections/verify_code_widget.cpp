/*
 * Builds the gallery page that shows the verification-code input in its variants, next to the
 * request-code notice and the send channel sheet. An InstantSender answers each send itself, so a
 * press runs the path from button through controller to countdown without a network. Both
 * controllers share that sender and the clock from env; their widgets differ in the Rx flag given
 * as showSend, which decides whether a send button appears.
 */
#include "core/net/verify_code_sender.h"
#include "gallery/gallery_section.h"
#include "widgets/ui/send_channel_sheet.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/verify_code_controller.h"

namespace zk::gallery::verify_code_demo {

// Answers every send at once with the next request code; lives with the page.
class InstantSender : public QObject, public VerifyCodeSender {
public:
    using QObject::QObject;
    // There is no co_await, so the answer never waits. The post-increment makes the first send
    // answer reqcode "31415" and the second "31416", as strings, in a map with state 1.
    QCoro::Task<Result> sendVerifyCode(QString, Json, bool) override {
        const Json map = {{"state", 1}, {"key", "system.success"}, {"value", {{"reqcode", std::to_string(m_next++)}}}};
        co_return Result::fromMap(map);
    }
    Rx<bool> showSend{true};
    Rx<bool> pasteOnly{false};

private:
    int m_next = 31415;
};

}  // namespace zk::gallery::verify_code_demo

ZK_GALLERY_SECTION(verify_code_widget, "Verification-code input") {
    using zk::gallery::verify_code_demo::InstantSender;
    auto* page = new SectionPage(QStringLiteral("Verification-code input"));
    auto* sender = new InstantSender(page);
    zk::VerifyCodeOptions o;
    o.sender = sender;
    o.time = env.time;

    auto* plain = new zk::VerifyCodeController(nullptr, nullptr, o, page);
    zk::VerifyCodeWidgetArgs a;
    a.label = QStringLiteral("E-mail code");
    a.showSend = &sender->showSend;
    page->add(QStringLiteral("With a send button (one press sends and counts down)"), new zk::VerifyCodeWidget(*plain, a));

    auto* sms = new zk::VerifyCodeController(nullptr, nullptr, o, page);
    sms->text().setText(QStringLiteral("12345"));
    zk::VerifyCodeWidgetArgs b;
    b.label = QStringLiteral("Trading password");
    b.showSend = &sender->pasteOnly;
    page->add(QStringLiteral("Without a send button: paste only"), new zk::VerifyCodeWidget(*sms, b));

    auto* notice = new zk::VerifyReqCodeNotice(QStringLiteral("40213"));
    notice->setFixedWidth(300);
    page->add(QStringLiteral("The request code of a send"), notice);

    QHash<QString, QString> reasons;
    reasons.insert(QStringLiteral("device"), QStringLiteral("Your other device cannot be reached now."));
    auto* sheet = new zk::SendChannelSheet(zk::SendChannel::all(), reasons);
    sheet->setFixedSize(360, 420);
    page->add(QStringLiteral("Send channel sheet, the device disabled"), sheet);
    return page;
}
