// Small builders the apps pages share: plain-text labels in the theme's muted
// colour and the ones of the apps' texts.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace zk {

struct PublicApp;

// A plain-text label of pointSize, muted when asked, bold when asked.
QLabel* appsLabel(const QString& text, int pointSize, bool muted, bool bold = false, QWidget* parent = nullptr);
// The average to one decimal while someone has rated, else empty.
QString appsScoreText(const PublicApp& app);

}  // namespace zk
