// The field checks of the store's identifier fields, which keep what was typed
// or pasted: a text they cannot take shows the field's error at once and is
// refused by the form, never filtered or cut into another identifier ("1001,2"
// is no 10012). A blank text is left to the form.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// A user's serial number (shopSnOk): "shopm_err_sn" for anything else.
std::optional<QString> shopSnFieldError(const QString& typed);
// Whether a tracking number's text can still be one (shopTrackNoOk): letters,
// digits and hyphens only, at most 40; a blank or short one is the form's.
bool shopTrackNoTypedOk(const QString& typed);

}  // namespace zk
