// A full-width outcome panel (success, pending, failure, a refusal): the busy
// logo or an icon, a title, an optional description, detail elements and the
// action buttons at full width. The caller picks the tone through iconColor.
//
// Object names: the panel takes valueKey ("app_status_panel"); "app_status_title",
// "app_status_desc", "app_status_icon", "app_logo_busy".
//
// Beside it, the state a page shows in place of its body while it loads or
// after its load failed: the busy logo captioned "loading", or the error state
// with its retry ("msg_load_failed" unless told otherwise).
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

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

struct AppLoadStateArgs {
    bool failed = false;            // false: still loading
    std::function<void()> onRetry;  // failed: the retry button's action
    QString message{};                // failed: "" for "msg_load_failed"
    QString key;                    // the state's object name; "" keeps the kit's own
    QString captionKey{};             // loading: the caption's object name; "" keeps the kit's own
    bool fill = true;               // between two stretches, mid-page; false: at the column's top
};

// Adds the loading or failed state to column (its widget the parent) and answers it.
QWidget* addAppLoadState(QVBoxLayout* column, AppLoadStateArgs args);

}  // namespace zk
