// The full-page loading view: the app title, a subtitle and a turning logo.
#pragma once

#include <QWidget>

class QTimer;

namespace zk {

class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWidget(const QString& subtitle = {}, QWidget* parent = nullptr);
    qreal angle() const { return m_angle; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    class Spinner;
    Spinner* m_spinner;
    QTimer* m_timer;
    qreal m_angle = 0;
};

}  // namespace zk
