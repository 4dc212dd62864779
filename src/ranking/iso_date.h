// A stored date as ISO 8601, for data: the games store "'YY/MM/DD".
#ifndef TARVO_RANKING_ISO_DATE_H
#define TARVO_RANKING_ISO_DATE_H

#include <string_view>

// Writes "YYYY-MM-DD" (ten bytes) at `out` and returns true when `stored`
// is exactly "'YY/MM/DD" and names a real calendar day; the century is as
// strptime's %y takes it: 69-99 are 1969-1999, 00-68 are 2000-2068.
// Otherwise writes nothing and returns false.
bool put_iso_date(char* out, std::string_view stored);

#endif
