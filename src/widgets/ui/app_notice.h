// The inline hint box of pages: an icon and a message (or a component of the
// caller's), an optional bold title, and an optional action under them, in one
// of three tones (plain, warn, danger; danger wins).
//
// Object names: the box takes valueKey; "app_notice_title", "app_notice_message",
// the action takes actionKey (a spinner, "app_inline_spinner", while busy).
#pragma once

#include "widgets/ui/app_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace zk {

class ThemeColor;

struct AppNoticeArgs {
    AppIcon icon = AppIcon::info;
    QString message;
    QWidget* child = nullptr;  // shown instead of the message
    QString title;
    bool warn = false;
    bool danger = false;
    QString actionLabel;
    QString actionKey;
    std::function<void()> onAction;
    // A second choice beside the action, before it (shown only with an action).
    QString otherActionLabel;
    QString otherActionKey;
    std::function<void()> onOtherAction;
    bool busy = false;
    QString valueKey;
};

enum class NoticeTone { info, warn, danger };

class AppNotice;

// The notice most pages show, in one expression:
//   appNotice(key, message, NoticeTone::warn).icon(AppIcon::pause).make(parent)
// The key is its object name (empty, the box's own); the icon follows the tone
// (info, warning, error) unless one is given.
class AppNoticeBuilder {
public:
    AppNoticeBuilder(const QString& key, const QString& message, NoticeTone tone = NoticeTone::info);

    AppNoticeBuilder& icon(AppIcon icon);
    AppNoticeBuilder& title(const QString& title);
    AppNoticeBuilder& action(const QString& label, const QString& key, std::function<void()> onAction);
    // Shown instead of the message; the notice takes it.
    AppNoticeBuilder& child(QWidget* child);

    AppNotice* make(QWidget* parent = nullptr) const;

private:
    AppNoticeArgs m_args;
};

inline AppNoticeBuilder appNotice(const QString& key, const QString& message, NoticeTone tone = NoticeTone::info) {
    return AppNoticeBuilder(key, message, tone);
}

class AppNotice : public QWidget {
    Q_OBJECT
public:
    explicit AppNotice(AppNoticeArgs args, QWidget* parent = nullptr);

    // The message colour of a tone, for other components that colour text like a notice.
    static QColor foreground(const ThemeColor& theme, bool warn, bool danger);
    // Background and icon colours of a tone.
    static QColor background(const ThemeColor& theme, bool warn, bool danger);
    static QColor accent(const ThemeColor& theme, bool warn, bool danger);

    bool isWarn() const { return m_warn && !m_danger; }
    bool isDanger() const { return m_danger; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_warn;
    bool m_danger;
};

}  // namespace zk
