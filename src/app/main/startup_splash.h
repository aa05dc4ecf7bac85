// The launcher's start-up window: the app's mark on a small frameless card,
// drawn with nothing but Qt's widget libraries (no font, no theme). It goes
// once another window of the app has been exposed.
#pragma once

#include <QWidget>

#include <functional>

class StartupSplash : public QWidget {
public:
    // afterFirstFrame runs once, in the turn after the card's first frame.
    explicit StartupSplash(std::function<void()> afterFirstFrame);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_afterFirstFrame;
};

// Whether a running copy of the app answers on its socket: that start hands
// its link over and quits, so it shows no start-up window.
bool anotherCopyAnswers();
