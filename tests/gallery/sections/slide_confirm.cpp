#include "gallery/gallery_section.h"
#include "widgets/ui/slide_confirm.h"

#include <QPushButton>
#include <QTextStream>

ZK_GALLERY_SECTION(slide_confirm, "Slide to confirm") {
    auto* page = new SectionPage(QStringLiteral("Slide to confirm"));
    auto make = [&env](const QString& label, bool enabled, int height) {
        zk::SlideConfirmArgs args;
        args.label = label;
        if (enabled) args.onConfirm = [label] { QTextStream(stdout) << "confirmed: " << label << Qt::endl; };
        args.height = height;
        args.time = env.time;
        auto* s = new zk::SlideConfirm(std::move(args));
        s->setFixedWidth(300);
        return s;
    };
    page->add(QStringLiteral("Enabled, 45 high (drag past 90 % or press Enter)"), make(QStringLiteral("Slide to approve"), true, 45));
    page->add(QStringLiteral("Enabled, 40 high"), make(QStringLiteral("Slide to sign in on the new device"), true, 40));
    page->add(QStringLiteral("Without an action"), make(QStringLiteral("Slide to approve"), false, 45));
    auto* narrow = make(QStringLiteral("Narrow"), true, 45);
    narrow->setFixedWidth(60);
    page->add(QStringLiteral("Very narrow: the travel is one point"), narrow);
    auto* reject = new QPushButton(QStringLiteral("Reject"));
    auto* same = zk::SlideConfirm::sameWidth(reject);
    same->setFixedWidth(420);
    page->add(QStringLiteral("sameWidth: a reject button in a 420-wide area"), same);
    return page;
}
