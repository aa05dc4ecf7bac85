// The fingerprint of a staff device key in groups of four that people can read
// aloud and compare, flowing onto further lines as the width asks.
//
// Object names: each group "app_fingerprint_group".
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace zk {

class AppKeyFingerprint : public QWidget {
    Q_OBJECT
public:
    explicit AppKeyFingerprint(const QString& fingerprint, QWidget* parent = nullptr);

    // The first 32 characters in groups of 4 from the start (the last may be shorter).
    static QStringList groups(const QString& fingerprint);

    // The group labels, in order.
    const QList<QLabel*>& groupLabels() const { return m_labels; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the groups out for a width; returns the height they take.
    int flow(int width, bool apply) const;

    QList<QLabel*> m_labels;
};

}  // namespace zk
