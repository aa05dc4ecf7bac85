// The messages of the banners the window showed, kept after the banner went:
// a banner hides itself after two seconds of wall-clock time, which a loaded
// machine can spend between two looks at the window.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

namespace zk::test {

class BannerLog : public QObject {
public:
    BannerLog() { qApp->installEventFilter(this); }
    ~BannerLog() override { qApp->removeEventFilter(this); }
    BannerLog(const BannerLog&) = delete;
    BannerLog& operator=(const BannerLog&) = delete;

    const QStringList& messages() const { return m_messages; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("snackbar_message")) {
            if (auto* label = qobject_cast<QLabel*>(watched)) m_messages << label->text();
        }
        return false;
    }

private:
    QStringList m_messages;
};

}  // namespace zk::test
