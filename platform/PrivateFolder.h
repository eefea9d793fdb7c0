#pragma once

#include <QString>

namespace platform {

// Makes sure `path` is a folder that only this user can enter. A missing
// folder is created with mode 0700 (its parent must exist). An existing path
// is refused unless it is a real folder (not a symbolic link) owned by this
// user with no group or other access: in a shared folder such as /tmp another
// user could have planted it first. Returns an empty string when the folder
// is safe to use, else a message saying why it is not.
QString ensurePrivateFolder(const QString &path);

} // namespace platform
