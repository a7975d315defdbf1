#pragma once
// The per-user runtime folder Qt expects in XDG_RUNTIME_DIR. A session started
// from a service, cron, su or ssh often has none; Qt would then pick one itself
// and complain on standard error at every start. The programs call this before
// creating their application object.
#include <string>

namespace platform {

// Keeps XDG_RUNTIME_DIR when it names a folder of this user that only the user
// may enter (mode 0700). Otherwise creates one, private to the user, in the
// temporary folder and sets XDG_RUNTIME_DIR to it for this process and its
// children. The same user gets the same folder in every run; a folder of that
// name that is someone else's or open to others is never used (a fresh one with
// a random name is made instead). Returns the folder in use, empty when none
// could be made (Qt then falls back on its own).
std::string ensurePrivateRuntimeFolder();

} // namespace platform
