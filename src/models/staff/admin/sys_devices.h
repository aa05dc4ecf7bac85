// The registered staff devices and the registration requests of the
// "/admin/sys/device/list" reply, and the small rules their rows share.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct SysDevice {
    QString sn;
    QString deviceId;
    QString fp;
    QString devName;
    QString platform;
    QString addedBy;
    QString lastIp;
    qint64 kind = 0;
    qint64 addVia = 0;  // 2: added from the command line
    bool persisted = false;
    bool expired = false;
    bool current = false;  // the device this administrator works from
    std::optional<QDateTime> createTime;
    std::optional<QDateTime> firstUsed;
    std::optional<QDateTime> lastUsed;

    // The name, else the platform.
    QString shownName() const { return devName.isEmpty() ? platform : devName; }
    static SysDevice fromMap(const Json& map);
};

struct SysDeviceReq {
    QString instId;  // the flow instance, may be empty
    QString sn;
    QString fp;
    QString devName;
    QString platform;
    qint64 kind = 0;
    bool expired = false;
    bool renew = false;
    std::optional<QDateTime> createTime;

    QString shownName() const { return devName.isEmpty() ? platform : devName; }
    // What the row's keys end with: the instance, or "none_" + sn + "_" + fp without one.
    QString keySuffix() const;
    static SysDeviceReq fromMap(const Json& map);
};

struct SysDevicesData {
    QList<SysDevice> devices;
    QList<SysDeviceReq> requests;
    qint64 webIdleDays = 0;
    qint64 webMaxDays = 0;
    qint64 nativeIdleDays = 0;

    // The requests that have not expired.
    int openRequests() const;
    // None when the reply is no map, or a list or an entry of it is not what it must be.
    static std::optional<SysDevicesData> fromValue(const Json& value);
};

// A request opens in the flow page unless it has no instance or is the administrator's own.
bool deviceReqOpens(const SysDeviceReq& req, const QString& authSn);
inline bool deviceReqIsSelf(const SysDeviceReq& req, const QString& authSn) {
    return !authSn.isEmpty() && authSn == req.sn;
}

}  // namespace zk
