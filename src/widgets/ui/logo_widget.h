// The app logo: the app's initial in a circle of the skin colour.
#pragma once

#include <QMargins>
#include <QWidget>

namespace zk {

class LogoWidget : public QWidget {
    Q_OBJECT
public:
    LogoWidget(int width, int height, QMargins paddings = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize m_size;
    QMargins m_paddings;
};

}  // namespace zk
