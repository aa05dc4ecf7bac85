#include "gallery/gallery_section.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_qr_image.h"

#include <QLabel>

ZK_GALLERY_SECTION(app_qr_card, "QR card and QR image") {
    auto* page = new SectionPage(QStringLiteral("QR card and QR image"));
    zk::AppQrCardArgs args;
    args.data = QStringLiteral("https://zemko.example/g/join?c=8f3kq2");
    auto* avatar = new QLabel(QStringLiteral("HC"));
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #2E7D32; color: white; border-radius: 20px; font-weight: 600;"));
    args.leading = avatar;
    args.title = QStringLiteral("Hiking club");
    args.caption = QStringLiteral("Scan the code to join the group");
    args.notes = {QStringLiteral("The code is valid for 7 days."),
                  QStringLiteral("Members can share it again from the group page.")};
    args.entries = [&env](QWidget*) {
        QList<QWidget*> out;
        for (auto [icon, label] : {std::pair{zk::AppIcon::download, "Save"}, std::pair{zk::AppIcon::share, "Share"},
                                   std::pair{zk::AppIcon::copy, "Copy link"}}) {
            zk::AppCircleEntryArgs a;
            a.icon = icon;
            a.label = QString::fromLatin1(label);
            a.onTap = [] {};
            a.time = env.time;
            out << new zk::AppCircleEntry(a);
        }
        return out;
    };
    auto* card = new zk::AppQrCard(std::move(args));
    card->setFixedWidth(360);
    auto* small = new zk::AppQrImage(QString(200, QLatin1Char('a')), 120);
    auto* tooLong = new zk::AppQrImage(QString(3000, QLatin1Char('a')), 120);
    page->add(QStringLiteral("A card with header, caption, notes and actions"), card);
    page->addRow(QStringLiteral("Version 10 at 120 (12-point quiet zone); text too long for a QR code"), {small, tooLong});
    return page;
}
