// What the pay method pages are built with; the composition root fills it with
// the balance client, named-route navigation with results, the confirmation
// dialog, toasts and the clock.
#pragma once

#include "core/controller/dialogs.h"
#include "platform/image/file_picker.h"
#include "platform/image/image_convert.h"
#include "routing/app_pages.h"
#include "services/money/balance/balance_api.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

namespace zk {

class DictService;

struct PayMethodPageDeps {
    std::function<BalanceApi()> api;
    // Opens a route and completes with the page's result.
    std::function<QCoro::Task<std::any>(RouteId route, std::any arguments)> navigate;
    // Opens a route without waiting.
    std::function<void(RouteId route, std::any arguments)> open;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    std::function<void(QString text)> done;  // a "successful" toast
    std::function<void(QString text)> say;   // a prompt toast
    // Unix seconds.
    std::function<qint64()> clock;
    // Leaves the page with a result (back, or fallback when nothing is below).
    std::function<void(RouteId fallback, std::any result)> back;
    // The server dictionaries (QR kind names); null: none.
    std::function<DictService*()> dict;
    // The QR add page's picture path: pick, read, convert, decode, upload ("pay_qr") and delete.
    std::function<QCoro::Task<std::optional<PickedFile>>()> pickImage;
    std::function<QCoro::Task<QByteArray>(PickedFile file)> readImage;
    std::function<QCoro::Task<std::optional<ConvertedImage>>(QByteArray bytes, QString extension)> convertImage;
    // The code in a picture's bytes (extension: their format), or "".
    std::function<QCoro::Task<QString>(QByteArray bytes, QString extension)> decodeImage;
    // The file key, or none.
    std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString name, QString mime)> uploadImage;
    std::function<QCoro::Task<>(QString filekey)> deleteUpload;
};

// Arguments of the add pages: the holder's name as the server knows it.
struct PayMethodAddArgs {
    QString holder;
};

}  // namespace zk
