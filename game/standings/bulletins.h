// The two bulletin files rewritten after every game: the month's top ten in
// the Score Card's layout, with last month's champion and the all-time
// record, as ANSI (colour and cursor sequences) and as plain text.
#pragma once

#include <string>
#include <vector>

// Writes the plain bulletin (ascii_bulletin) and the ANSI one (ansi_bulletin);
// a path that is empty, "NONE" or "none" switches its bulletin off.  When the
// ANSI file cannot be created the caller sees an error box and a key wait.
void write_bulletins();

// A warning in the log for each bulletin that is switched on and whose
// folder is missing or cannot be written (the call goes on; the plain one
// is then skipped in silence, the ANSI one brings its error box).
void warn_about_bulletin_folders();

// The lines of both bulletins (without line ends), from the roster, the
// champion file and the date, as write_bulletins writes them.
struct BulletinLines {
    std::vector<std::string> plain;
    std::vector<std::string> ansi;
};
BulletinLines build_bulletins();
