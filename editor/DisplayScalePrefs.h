// The editor's UI scale, remembered per user and product from one host run to the next
// in a one-line text file: "<config>/Brannholt Audio/Preferences/<name>-display-scale.txt",
// where <config> is $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config
// (the user database's home when HOME is unset or empty). The file holds the scale as
// "%.4f" and a newline, written and read in the C locale whatever the process's locale,
// and replaced whole (a temporary file renamed over it), so a reader never meets half a
// file and a failed write keeps the old value. A symbolic link is followed: what it points
// to is replaced, the link stays. Main thread; no state of its own.
#pragma once

#include <string>
#include <string_view>

namespace brannholt::prefs
{

// The preferences folder, ending with '/', or empty when no base folder can be found.
// Creates nothing.
std::string GetPreferencesDirectory();

// True, with scale set, when the file's first line is a finite number greater than 0;
// false with scale untouched otherwise. Only a regular file is read: a FIFO, a socket or
// a device there, or at the end of a link there, is no file and is not waited for.
bool LoadDisplayScale(const char* name, float& scale);

// The scale in a file's text: its first line, a number in the C locale's form with
// blanks around it, finite and greater than 0. False, with scale untouched, otherwise.
bool ParseDisplayScale(std::string_view text, float& scale);

// True when the scale (finite, greater than 0) was written and has replaced the file,
// whose permissions it keeps. Creates the missing folders of the chain (mode 0755).
// False, with the file untouched, when the file has no write permission for anyone
// (root included) or none for this user; false, with it left in place, when what is
// there (at the end of any link) is not a regular file: a FIFO, a socket, a device or a
// folder.
bool SaveDisplayScale(const char* name, float scale);

} // namespace brannholt::prefs
