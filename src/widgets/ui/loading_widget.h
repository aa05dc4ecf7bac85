// The full-page loading view: the turning logo, the app title and a subtitle.
// The logo turns only while shown and stands still with reduced motion.
#pragma once

#include "core/clock.h"

#include <QWidget>

namespace zk {

class ImageRotationWidget;

class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWidget(const QString& subtitle = {}, QWidget* parent = nullptr, TimeSource time = {});
    ImageRotationWidget* logo() const { return m_logo; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void sync();

    ImageRotationWidget* m_logo;
    bool m_shown = false;
};

}  // namespace zk
