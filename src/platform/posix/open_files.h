// How many files the program may hold open.
#pragma once

namespace zorvek {

// Raises the soft limit on open files to the hard one, as desktop programs do: the common soft
// limit of 1,024 is a leftover of select(), which nothing here uses. Left as it is where the
// system refuses.
void raise_open_file_limit();

}  // namespace zorvek
