// A full-page status panel: an icon (or a busy indicator), a title, an optional
// description, detail elements and action buttons.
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
    QColor iconColor;  // used when the icon is drawn by the panel itself
    QString title;
    QString description;
    QList<QWidget*> details;
    QList<QWidget*> actions;
    QString valueKey;  // the panel's objectName
};

class AppStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit AppStatusPanel(AppStatusPanelArgs args, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
};

}  // namespace zk
