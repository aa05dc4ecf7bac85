// The user-content pages and the reach of the post menu: the system page's
// muted-users entry (signed in, while the unit "ugc" is on), the openers of
// the statistics and blocked-users pages for the hosts, and the ports every
// list's post actions use (the menu sheet, the delete question, the
// clipboard, the report hook, the toasts), kept in UgcServices.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <any>

namespace zk {

class AuthService;
class AvatarCache;
class FileService;
class UrlMediaCaches;
struct SystemPageParts;
struct UgcAreaParts;
struct UgcServices;

// What the rows of every list paint with: media previews through caches, authors' pictures through avatars.
struct UgcPicturesDeps {
    UrlMediaCaches* caches = nullptr;  // null: placeholders
    AvatarCache* avatars = nullptr;    // null: initials
};

// After registerUgc and before any page; the pages need the window's navigator when they open.
void registerUgcPagesUi(UgcServices& ugc, SystemPageParts& systemPage, AuthService* auth, FileService* files,
                        UgcPicturesDeps pictures = {});

// What every area of the app draws with (ugcAreaPartsOf), a note's source opening in the
// desktop's browser (http and https only, as the article's source link).
UgcAreaParts appUgcAreaParts(UgcServices& ugc, UrlMediaCaches* caches);

// The hosts' openers (a news article's "more" menu); each completes when its page closes.
QCoro::Task<std::any> openUgcStats(UgcServices& ugc, QString target);
QCoro::Task<std::any> openUgcBlocks(UgcServices& ugc);

}  // namespace zk
