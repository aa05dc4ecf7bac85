// The body the account and security pages share: a header card naming the
// signed-in account (with its anti-phishing code, so every genuine settings
// page shows the code the user chose), a title block, one card of the page's
// rows, a footer note, the page's buttons and an optional warning. Absent
// parts leave no gap. The body keeps no state and calls no server.
//
// Object names: "settings_page", "settings_page_title", "settings_page_subtitle",
// "settings_page_card", "settings_page_footer" (its text "settings_page_footer_text"),
// "settings_page_warning";
// header: "settings_header", "settings_header_name", "settings_header_sn",
// "settings_header_antiphish", "settings_header_avatar".
#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class QLabel;

namespace zk {

class ElidedLabel;

struct SettingsPageArgs {
    QString title;
    QString subtitle;             // "" for none
    QList<QWidget*> children;     // the card's rows; none for no card
    QString footer;               // "" for none
    QList<QWidget*> actions;      // the page's buttons, full width
    QString warning;              // "" for none
};

class SettingsHeaderWidget : public QFrame {
    Q_OBJECT
public:
    // Reads the registered KitSession's account as it builds, and again at
    // every change of its profile revision; asks for the profile when the
    // signed-in account's name is not known yet.
    explicit SettingsHeaderWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void fill();

    QLabel* m_name = nullptr;
    QLabel* m_sn = nullptr;
    QLabel* m_antiIcon = nullptr;
    ElidedLabel* m_anti = nullptr;
};

class SettingsPageWidget : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSide = 16;
    static constexpr int kActionsGap = 24;
    static constexpr int kActionSpacing = 12;

    explicit SettingsPageWidget(SettingsPageArgs args, QWidget* parent = nullptr);

    // The column the blocks stand in, top to bottom.
    QWidget* body() const { return widget(); }
};

}  // namespace zk
