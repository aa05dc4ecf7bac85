// A wallet's round icon: its logo when one loads, else the initial of its name
// (given by the page's controller) on the skin's circle tint ("wc_peer_icon_placeholder").
#pragma once

#include <QWidget>

namespace zk {

class WcPeerIcon : public QWidget {
    Q_OBJECT
public:
    WcPeerIcon(const QString& asset, const QString& initial, int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_logo;
    QString m_initial;
    int m_size;
};

}  // namespace zk
