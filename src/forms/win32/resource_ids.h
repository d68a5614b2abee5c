// Identifiers of the program's resources, shared by the resource script and the code.
#pragma once

// The program's icon, also the tray icon.
#define IDI_ZORVEK 1
