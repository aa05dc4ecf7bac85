// Collects the messages written through Qt's logging while it lives, on top of
// whatever handler was installed (which it puts back when it goes).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zk::test {

class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };

    LogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::collect);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts of the lines that contain part.
    QStringList containing(const QString& part) const {
        QStringList out;
        for (const Line& line : lines())
            if (line.text.contains(part)) out << line.text;
        return out;
    }
    static QList<Line>& lines() {
        static QList<Line> all;
        return all;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text) { lines().append({type, text}); }

private:
    QtMessageHandler m_previous = nullptr;
};

}  // namespace zk::test
