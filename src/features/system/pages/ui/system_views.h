// The system page and the display pages: themes, text size, content width.
//
// Object names: system page "system_view", each row its key ("sys_languages"),
// the group headings "sys_group_" + group key, the error-report switch
// "sys_error_report_switch"; themes "themes_view", rows "theme-" + skin;
// text size "text_scale_view", "text-scale-preview", "text-scale-label",
// "text-scale-slider"; content width "content_width_view", rows
// "content-width-" + level, "content-width-hint".
#pragma once

#include "core/rx.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;
class QVBoxLayout;

namespace zk {

class ContentWidthController;
class SystemController;
class TextScaleController;
class ThemesController;

class SystemView : public QWidget {
    Q_OBJECT
public:
    SystemView(SystemController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    SystemController& m_controller;
    QVBoxLayout* m_column = nullptr;
};

class ThemesView : public QWidget {
    Q_OBJECT
public:
    explicit ThemesView(ThemesController& controller, QWidget* parent = nullptr);
};

class TextScaleView : public QWidget {
    Q_OBJECT
public:
    explicit TextScaleView(TextScaleController& controller, QWidget* parent = nullptr);
    int pending() const { return m_pending; }

private:
    void showPending();

    TextScaleController& m_controller;
    int m_pending;
    QWidget* m_preview = nullptr;
    QList<QLabel*> m_sample;
    QLabel* m_label = nullptr;
    QSlider* m_slider = nullptr;
};

class ContentWidthView : public QWidget {
    Q_OBJECT
public:
    explicit ContentWidthView(ContentWidthController& controller, QWidget* parent = nullptr);

private:
    void rebuild(int level);

    ContentWidthController& m_controller;
    QVBoxLayout* m_rows = nullptr;
};

// The top bar of a page of its own: back and the centred title.
QWidget* systemPageBar(const QString& titleKey, std::function<void()> back, QWidget* parent);

}  // namespace zk
