// A full-width outcome panel (success, pending, failure, a refusal): the busy
// logo or an icon, a title, an optional description, detail elements and the
// action buttons at full width. The caller picks the tone through iconColor.
//
// Object names: the panel takes valueKey ("app_status_panel"); "app_status_title",
// "app_status_desc", "app_status_icon", "app_logo_busy".
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;

namespace zk {

struct AppStatusPanelArgs {
    bool busy = false;
    QIcon icon;
    QColor iconColor;  // the tone; the icon is expected in it
    QString title;
    QString description;
    QList<QWidget*> details;
    QList<QWidget*> actions;
    QString valueKey;
};

class AppStatusPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 56;
    static constexpr int kBusySize = 72;

    explicit AppStatusPanel(AppStatusPanelArgs args, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
};

}  // namespace zk
