// The name of the copy a damaged target is kept as, beside it.
#ifndef TARVO_TARGET_BACKUP_NAME_H
#define TARVO_TARGET_BACKUP_NAME_H

#include <string>

// The `n`th name tried for the copy of the file `name`, from 0: NAME.bak,
// then NAME.bak.1, NAME.bak.2, ..., the first that is free being taken; ""
// past the last one tried. `name` may be a path: the copy's is beside it.
std::string backup_name(const std::string& name, int n);

#endif
