// Shared precompiled header: the standard library, the Qt modules every target
// uses, QCoro and the JSON library. Only stable third-party headers belong here.
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWidget>
#include <QLabel>
#include <QBoxLayout>
#include <QPushButton>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>
#endif
