// The short time of a notice, an approval or an announcement: the time alone
// today, else month-day and time; when that does not fit, the date alone,
// and what still does not fit is drawn smaller, never cut.
#pragma once

#include "core/text/time_format.h"

#include <QLabel>

namespace zk {

class NoticeTimeText : public QLabel {
    Q_OBJECT
public:
    explicit NoticeTimeText(qint64 seconds = 0, QWidget* parent = nullptr);
    void setSeconds(qint64 seconds, const TimeBasis& basis = TimeBasis::system());
    const QString& fullText() const { return m_full; }
    // How much the shown text is shrunk to fit its width (1: not at all).
    qreal shownScale() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fit();

    QString m_full;
};

}  // namespace zk
