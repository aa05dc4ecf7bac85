// A QR code that someone else is to scan, on a form card: an optional header
// (a leading picture and a title), the code on a plain background that can be
// captured as a picture, a caption, notes, and under the card a row of round
// actions that the caller builds from the capture area. AppQrPage shows such
// content on a page of its own.
//
// Object names: "app_qr_card", "app_qr_card_capture", "app_qr_card_name",
// "app_qr_card_qr", "app_qr_card_caption", "app_qr_card_note_<i>",
// "app_qr_card_entries"; the page "app_qr_page", its back button "app_qr_page_back".
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AppQrImage;
class ClampedLabel;

struct AppQrCardArgs {
    QString data;
    QWidget* leading = nullptr;  // taken over
    QString title;
    QString caption;
    QStringList notes;
    // The actions under the card, given the capture area (header and code on
    // their plain background) so that one can save it as a picture.
    std::function<QList<QWidget*>(QWidget* capture)> entries;
};

class AppQrCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kQrSize = 236;

    explicit AppQrCard(AppQrCardArgs args, QWidget* parent = nullptr);

    // The capture area; the same widget for the card's lifetime.
    QWidget* boundary() const { return m_capture; }
    AppQrImage* qrImage() const { return m_qr; }
    // The capture area as a picture at the screen's pixel ratio.
    QImage capture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The skin's colours for the capture area and the muted lines.
    void restyle();

    QWidget* m_capture;
    AppQrImage* m_qr;
    QLabel* m_caption = nullptr;
    QList<ClampedLabel*> m_notes;
    bool m_restyling = false;
};

// A full page: a bar with a back button and the title, then a scrolling form body of children.
class AppQrPage : public QWidget {
    Q_OBJECT
public:
    AppQrPage(const QString& title, const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// Pushes an AppQrPage of builder()'s children over every shell; completes when
// it is closed. Nothing happens before the window exists.
QCoro::Task<> openAppQrPage(std::function<QList<QWidget*>()> builder, QString title);

}  // namespace zk
