// The full-page loading view: the turning logo, the app title and a subtitle.
// The logo turns only while shown and stands still with reduced motion.
// The texts come in the turn after the logo's first paint: they start the font
// system, which costs more than the rest of a first frame, so the window shows
// the logo at once and the words a frame later. The logo sits at the centre
// either way, so nothing moves when they come.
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
    // The title and subtitle, null until they came.
    QWidget* texts() const { return m_texts; }
    // Adds the texts now (also done in the turn after the logo's first paint).
    void addTexts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();

    ImageRotationWidget* m_logo;
    QWidget* m_texts = nullptr;
    QString m_subtitle;
    bool m_shown = false;
    bool m_textsAsked = false;
};

}  // namespace zk
