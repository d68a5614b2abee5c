// How many files the program may hold open.
#pragma once

namespace zorvek {

// Raises the soft limit on open files to the hard one, as desktop programs do: the common soft
// limit of 1,024 is a leftover of select(), which nothing here uses. Left as it is where the
// system refuses.
void raise_open_file_limit();

// In a process the program starts, between fork and exec: puts back the soft limit the program was
// started with, as the programs it starts may be written for select(), which fails past 1,024.
void give_back_open_file_limit() noexcept;

}  // namespace zorvek
